#include "features/mushaf/text_edition_reader.h"

#include "base/async.h"
#include "base/log.h"
#include "features/mushaf/edition_deck.h"
#include "features/mushaf/edition_index_screen.h"
#include "features/mushaf/edition_reader_chrome.h"
#include "features/mushaf/edition_store.h"
#include "features/mushaf/surah_name.h"
#include "features/mushaf/text_edition_leaf.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/user_action.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_navigator.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {
namespace {

bool textReaderEnglish() { return AppLocalizations::of().isEnglish(); }

const ZorvaPaletteSpec& textReaderSpec() { return ZorvaEduTheme::specFor(AppSettings::instance().palette()); }

// The edition is the frame's own copy, as the screen may close first. The
// khatmah that comes back is read afresh when the screen needs it.
QCoro::Task<> recordPlace(ProfileManager& profiles, MushafEdition edition, int page)
{
    QCoro::Task<EditionKhatmah> recording = EditionStore::recordPage(profiles, edition, page);
    co_await std::move(recording);
}

} // namespace

TextEditionReaderScreen::IndexOpener& TextEditionReaderScreen::indexOpener()
{
    static IndexOpener opener = [](QWidget* context, const MushafSource& source, int page, ProfileManager* profiles) {
        return openEditionIndex(context, source, page, profiles);
    };
    return opener;
}

TextEditionReaderScreen::TextEditionReaderScreen(TextMushafSource source, int page, ProfileManager& profiles,
                                                 QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_profiles(profiles)
{
    setAccessibleName(m_source.edition().texts().title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_body = new ZorvaBodySlot;
    column->addWidget(m_body);
    m_currentPage = std::clamp(page, 1, std::max(1, m_source.edition().pageCount));
    rebuild();
    fireAndForget(load(), QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" unreadable"));
    fireAndForget(loadState(), QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" state unreadable"));
    record(m_currentPage);
}

TextEditionReaderScreen::~TextEditionReaderScreen() = default;

bool TextEditionReaderScreen::turning() const { return m_deck && m_deck->isTurning(); }

TextEditionLeaf* TextEditionReaderScreen::leaf() const
{
    return m_deck ? qobject_cast<TextEditionLeaf*>(m_deck->leaf(m_deck->currentIndex())) : nullptr;
}

QString TextEditionReaderScreen::title() const
{
    QString text = m_source.edition().texts().title;
    if (!m_data)
        return text;
    const int surah = m_data->surahAt(m_currentPage);
    QString name;
    const QString language = AppLocalizations::of().localeName();
    if (language != u"ar")
        name = surahNameIn(language, surah);
    if (name.isEmpty())
        name = m_data->nameOf(surah);
    if (!name.isEmpty())
        text += QStringLiteral(" · ") + name;
    return text;
}

QCoro::Task<> TextEditionReaderScreen::load()
{
    QPointer<TextEditionReaderScreen> self(this);
    // The frame's own copies: the screen may close while the steps run.
    const TextMushafSource source = m_source;
    const QString id = source.edition().id;
    try {
        QCoro::Task<MushafTextData> loading = source.load();
        MushafTextData data = co_await std::move(loading);
        if (!self)
            co_return;
        m_data = std::move(data);
        m_failed = false;
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[edition] ") + id + QStringLiteral(" unreadable: ") + QString::fromUtf8(error.what()));
        if (!self)
            co_return;
        m_failed = true;
    }
    rebuild();
    emit stateChanged();
}

QCoro::Task<> TextEditionReaderScreen::loadState(bool khatmahToo)
{
    QPointer<TextEditionReaderScreen> self(this);
    const MushafEdition edition = m_source.edition();
    QCoro::Task<EditionState> reading = EditionStore::read(m_profiles, edition);
    const EditionState state = co_await std::move(reading);
    if (!self)
        co_return;
    m_bookmarked = state.bookmarks.contains(m_currentPage);
    if (khatmahToo)
        m_khatmahActive = state.khatmah.active;
    rebuildChrome();
    emit stateChanged();
}

QCoro::Task<> TextEditionReaderScreen::writeBookmark()
{
    QPointer<TextEditionReaderScreen> self(this);
    const MushafEdition edition = m_source.edition();
    QCoro::Task<bool> toggling = EditionStore::toggleBookmark(m_profiles, edition, m_currentPage);
    const bool now = co_await std::move(toggling);
    if (!self)
        co_return;
    m_bookmarked = now;
    rebuildChrome();
    emit stateChanged();
}

void TextEditionReaderScreen::record(int page)
{
    fireAndForget(recordPlace(m_profiles, m_source.edition(), page),
                  QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" place not saved"));
}

void TextEditionReaderScreen::toggleBookmark()
{
    runUserAction(this, writeBookmark(), QStringLiteral("[edition] bookmark not saved"));
}

void TextEditionReaderScreen::retry()
{
    m_failed = false;
    rebuild();
    fireAndForget(load(), QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" unreadable"));
}

void TextEditionReaderScreen::toggleChrome()
{
    m_chrome.toggle();
    rebuildChrome();
}

QCoro::Task<> TextEditionReaderScreen::openIndex()
{
    QPointer<TextEditionReaderScreen> self(this);
    const TextMushafSource source = m_source;
    const IndexOpener opener = indexOpener();
    if (!opener)
        co_return;
    QCoro::Task<std::optional<int>> opened = opener(this, source, m_currentPage, &m_profiles);
    const std::optional<int> page = co_await std::move(opened);
    if (!self)
        co_return;
    if (page && m_deck)
        m_deck->jumpTo(*page - 1);
    // The index may have started or stopped the khatmah or changed bookmarks.
    QCoro::Task<> reading = loadState();
    co_await std::move(reading);
}

void TextEditionReaderScreen::onPageChanged(int index)
{
    m_currentPage = index + 1;
    record(m_currentPage);
    fireAndForget(loadState(false), QStringLiteral("[edition] bookmarks unreadable"));
    rebuildChrome();
    emit pageChanged(m_currentPage);
}

void TextEditionReaderScreen::back()
{
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

void TextEditionReaderScreen::rebuild()
{
    m_deck = nullptr;
    if (m_failed) {
        m_body->setBody(new EditionReaderError([this] { retry(); }));
    } else if (!m_data) {
        m_body->setBody(zorvaLoadingBody());
    } else {
        const MushafTextData data = *m_data;
        m_deck = new EditionDeck(data.pageCount(), m_currentPage - 1, [this, data](int index) -> QWidget* {
            const ZorvaPaletteSpec& spec = textReaderSpec();
            const int page = index + 1;
            auto* leaf = new TextEditionLeaf(data.page(page), data, m_source.fontFamily(), spec.pageText, spec.accent);
            leaf->setAccessibleName(fillIn(AppLocalizations::of().textReaderPage(),
                                           {{u"title", m_source.edition().texts().title},
                                            {u"page", arabicDigits(page, !textReaderEnglish())}}));
            return leaf;
        });
        connect(m_deck, &EditionDeck::pageChanged, this, &TextEditionReaderScreen::onPageChanged);
        connect(m_deck, &EditionDeck::tapped, this, &TextEditionReaderScreen::toggleChrome);
        connect(m_deck, &EditionDeck::openIndexRequested, this,
                [this] { fireAndForget(openIndex(), QStringLiteral("[edition] index")); });
        connect(m_deck, &EditionDeck::backRequested, this, &TextEditionReaderScreen::back);
        m_body->setBody(m_deck);
    }
    m_body->body()->show();
    if (m_deck)
        m_deck->setFocus();
    rebuildChrome();
}

void TextEditionReaderScreen::rebuildChrome()
{
    EditionTopBar::Props props;
    props.title = title();
    props.bookmarked = m_bookmarked;
    props.bookmarkColor = textReaderSpec().accent;
    props.onBack = [this] { back(); };
    props.onBookmark = [this] { toggleBookmark(); };
    props.onIndex = [this] { fireAndForget(openIndex(), QStringLiteral("[edition] index")); };
    m_chrome.rebuild(m_deck != nullptr, m_khatmahActive, std::move(props));
}

void TextEditionReaderScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_chrome.place();
}

void TextEditionReaderScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), textReaderSpec().pageBackground);
}

} // namespace zorva
