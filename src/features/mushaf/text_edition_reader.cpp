/*
 * Runs a reading window whose body is a loading mark, an error panel or a deck of page leaves,
 * depending on whether the edition's text has arrived. Construction shows the loading mark, then
 * starts two independent coroutines, one for the text and one for the profile's stored state; each
 * rebuilds what depends on it when it resumes. Page turns, index jumps and a change in the shared
 * recitation player all meet in the deck and the current page number, from which title, bookmark
 * and highlight are derived. The screen can be destroyed while a coroutine waits, so each one that
 * touches members afterwards checks a guarded pointer first. Pages are counted from 1 here and
 * from 0 in the deck.
 */
#include "features/mushaf/text_edition_reader.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "features/audio/riwayah_recitation.h"
#include "features/mushaf/edition_deck.h"
#include "features/mushaf/edition_index_screen.h"
#include "features/mushaf/edition_recitation_bar.h"
#include "features/mushaf/edition_reader_chrome.h"
#include "features/mushaf/edition_store.h"
#include "features/mushaf/surah_name.h"
#include "features/mushaf/text_edition_leaf.h"
#include "l10n/app_localizations.h"
#include "mushafcore/reciter_artwork.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/ui/reciter_avatar.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/user_action.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_navigator.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace zorva {
namespace {

bool textReaderEnglish() { return AppLocalizations::of().isEnglish(); }

// Looks the palette up on each call instead of keeping it, so the next repaint or rebuild picks up
// a changed setting.
const ZorvaPaletteSpec& textReaderSpec() { return ZorvaEduTheme::specFor(AppSettings::instance().palette()); }

// The edition is the frame's own copy, as the screen may close first. The
// khatmah that comes back is read afresh when the screen needs it.
QCoro::Task<> recordPlace(ProfileManager& profiles, MushafEdition edition, int page)
{
    QCoro::Task<EditionKhatmah> recording = EditionStore::recordPage(profiles, edition, page);
    co_await std::move(recording);
}

// Digits follow the interface language, not the edition: the flag is true for any language other
// than English.
QString textReaderDigits(int n) { return arabicDigits(n, !textReaderEnglish()); }

// A reciter's row in the picker: picture, name, and a check on the current choice.
QToolButton* textReaderReciterTile(const RiwayahReciter& reciter, bool chosen, const QColor& accent, bool rightToLeft,
                                   std::function<void()> pick)
{
    // Created without a parent; the picker's column layout gives it one when the tile is added.
    auto* tile = new QToolButton;
    tile->setObjectName(QStringLiteral("reciterTile"));
    tile->setCheckable(true);
    tile->setChecked(chosen);
    tile->setAutoRaise(true);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tile->setMinimumHeight(56);
    const QString name = mushafcore::ReciterNames::display(reciter.name, AppLocalizations::of().localeName());
    tile->setAccessibleName(name);
    // The checked background is the accent at alpha 40 of 255, about 16 percent. The HexArgb form
    // is needed because the default colour name drops the alpha and would give a solid fill.
    tile->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 12px; text-align: left; }"
                                       "QToolButton:checked { background: %1; }")
                            .arg(QColor(accent.red(), accent.green(), accent.blue(), 40).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(12);
    auto* portrait = new mushafcore::ReciterAvatar(reciter.name, accent, 40, tile);
    // The picture, the name and the check let mouse events through, so a click anywhere on the row
    // reaches the button beneath them.
    portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(portrait);
    auto* label = new QLabel(name, tile);
    label->setWordWrap(true);
    // A reciter's name in Latin letters still starts at the reading side of the row.
    label->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                        | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label, 1);
    if (chosen) {
        auto* check = new QLabel(tile);
        check->setObjectName(QStringLiteral("reciterChosen"));
        check->setPixmap(ZorvaIcons::pixmap(QStringLiteral("check_circle"), accent, 22));
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(check);
    }
    // The tile is also the connection's context, so the callback goes away together with it.
    QObject::connect(tile, &QToolButton::clicked, tile, std::move(pick));
    return tile;
}

// Edition and id are taken by value so they live in the coroutine frame; the caller starts this
// without waiting and may be gone before the write ends.
QCoro::Task<> storeTextReaderReciter(ProfileManager& profiles, MushafEdition edition, QString id)
{
    QCoro::Task<> storing = EditionStore::setReciter(profiles, edition, std::move(id));
    co_await std::move(storing);
}

} // namespace

// Returns a reference to one function shared by the process, so assigning to the result replaces
// the player. A screen calls it once, in its constructor, so a replacement must be set before the
// screen is made.
TextEditionReaderScreen::RecitationSource& TextEditionReaderScreen::recitationSource()
{
    static RecitationSource source = []() -> RiwayahRecitation& { return RiwayahRecitation::instance(); };
    return source;
}

// Shared and replaceable like the recitation source, but looked up each time the index is opened,
// so a replacement also takes effect for screens that already exist.
TextEditionReaderScreen::IndexOpener& TextEditionReaderScreen::indexOpener()
{
    static IndexOpener opener = [](QWidget* context, const MushafSource& source, int page, ProfileManager* profiles) {
        return openEditionIndex(context, source, page, profiles);
    };
    return opener;
}

// The source is moved into the member, so the body must read m_source and not the emptied
// parameter. The profile manager and the player are held by reference and must outlive the screen.
TextEditionReaderScreen::TextEditionReaderScreen(TextMushafSource source, int page, ProfileManager& profiles,
                                                 QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_profiles(profiles), m_recitation(recitationSource()())
{
    setAccessibleName(m_source.edition().texts().title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_body = new ZorvaBodySlot;
    column->addWidget(m_body, 1);
    column->setSpacing(0);
    // Keeps the page within the edition: page 700 of a 604-page edition becomes 604, and 0 becomes
    // 1. The inner max keeps the upper bound at 1 when the page count is 0, since clamp requires
    // low not to exceed high.
    m_currentPage = std::clamp(page, 1, std::max(1, m_source.edition().pageCount));
    // Puts up the loading mark and the chrome before the coroutines start, because a task runs at
    // once up to its first suspension and may already rebuild them.
    rebuild();
    fireAndForget(load(), QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" unreadable"));
    fireAndForget(loadState(), QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" state unreadable"));
    // Opening counts as visiting the page. This comes after the clamp, so an out-of-range request
    // is never stored.
    record(m_currentPage);
    // An edition without reciters never listens to the player, so playback started elsewhere
    // causes no work here.
    if (recites())
        connect(&m_recitation, &Observable::changed, this, &TextEditionReaderScreen::onRecitationChanged);
}

TextEditionReaderScreen::~TextEditionReaderScreen() = default;

bool TextEditionReaderScreen::turning() const { return m_deck && m_deck->isTurning(); }

// Null while there is no deck, and also when the deck's widget at the current index is not a text
// leaf.
TextEditionLeaf* TextEditionReaderScreen::leaf() const
{
    return m_deck ? qobject_cast<TextEditionLeaf*>(m_deck->leaf(m_deck->currentIndex())) : nullptr;
}

// Languages other than Arabic try the localized name first. Arabic, or a language with no name for
// the surah, falls back to the name in the edition's data, so the result can be empty until the
// data is loaded.
QString TextEditionReaderScreen::surahName(int surah) const
{
    QString name;
    const QString language = AppLocalizations::of().localeName();
    if (language != u"ar")
        name = surahNameIn(language, surah);
    if (name.isEmpty() && m_data)
        name = m_data->nameOf(surah);
    return name;
}

QString TextEditionReaderScreen::title() const
{
    QString text = m_source.edition().texts().title;
    if (!m_data)
        return text;
    // Uses the surah the data gives for the current page, so the title must be rebuilt after each
    // page change.
    const QString name = surahName(m_data->surahAt(m_currentPage));
    if (!name.isEmpty())
        text += detailJoiner(!AppLocalizations::of().isEnglish()) + name;
    return text;
}

// The player is shared, so it may be playing a reciter of another edition. Matching by id against
// this edition's list decides whether the bar, the highlight and page following apply here.
bool TextEditionReaderScreen::recitingHere() const
{
    const std::optional<RiwayahReciter>& playing = m_recitation.reciter();
    if (!playing)
        return false;
    const QList<RiwayahReciter>& reciters = m_source.edition().reciters;
    return std::any_of(reciters.begin(), reciters.end(),
                       [&](const RiwayahReciter& reciter) { return reciter.id == playing->id; });
}

RiwayahReciter TextEditionReaderScreen::chosenReciter() const
{
    const QList<RiwayahReciter>& reciters = m_source.edition().reciters;
    if (m_reciterId)
        for (const RiwayahReciter& reciter : reciters)
            if (reciter.id == *m_reciterId)
                return reciter;
    // Reached when nothing is stored or the stored id is no longer listed. With an empty list
    // value(0) yields a default-built reciter instead of failing, so callers check recites()
    // first.
    return reciters.value(0);
}

// Gives an ayah only if one of this edition's reciters is set and the player's ayah number is not
// 0. With ayah 0 nothing is highlighted and no page is followed.
std::optional<SurahAyah> TextEditionReaderScreen::recitedHere() const
{
    if (!recitingHere() || m_recitation.ayah() == 0)
        return std::nullopt;
    return SurahAyah{m_recitation.surah(), m_recitation.ayah()};
}

void TextEditionReaderScreen::reciteFrom(int surah, int ayah)
{
    if (!m_data || !recites())
        return;
    // Forgets the last followed ayah so that restarting at that same ayah can bring its page back;
    // otherwise followRecitation would treat it as already handled.
    m_followed.reset();
    fireAndForget(m_recitation.play(chosenReciter(), surah, ayah), QStringLiteral("[riwayah] play"));
}

// Does nothing before the data is in or on a page that lists no ayat. The check for reciters is
// left to reciteFrom.
void TextEditionReaderScreen::reciteThisPage()
{
    if (!m_data)
        return;
    const QList<SurahAyah> ayat = m_data->ayatOn(m_currentPage);
    if (ayat.isEmpty())
        return;
    reciteFrom(ayat.first().surah, ayat.first().ayah);
}

// Asks in a dialog whether to listen from the ayah, and starts playback only after the dialog has
// closed with true. The ayah is passed by value because it is used again after the wait.
QCoro::Task<> TextEditionReaderScreen::openAyah(MushafAyah ayah)
{
    if (!m_data)
        co_return;
    QPointer<TextEditionReaderScreen> self(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString heading =
        surahName(ayah.surah) + fillIn(l10n.textReaderAyahSuffix(), {{u"ayah", textReaderDigits(ayah.ayah)}});
    ZorvaDialogOptions options;
    options.maxWidth = 420;
    options.semanticLabel = heading;
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(
        this,
        [heading, &l10n](ZorvaDialog& dialog) -> QWidget* {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("textReaderAyahDialog"));
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(24, 20, 24, 20);
            column->setSpacing(16);
            auto* title = new QLabel(heading, content);
            title->setAlignment(Qt::AlignCenter);
            QFont font = title->font();
            font.setWeight(QFont::Bold);
            title->setFont(font);
            column->addWidget(title);
            auto* listen = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.textReaderListenFromHere(),
                                           QStringLiteral("headphones"), content);
            listen->setObjectName(QStringLiteral("textReaderListenHere"));
            // The click handler outlives this builder function, so it holds the dialog through a
            // guarded pointer and does nothing if the dialog is gone.
            QPointer<ZorvaDialog> owner(&dialog);
            QObject::connect(listen, &ZorvaButton::clicked, content, [owner] {
                if (owner)
                    owner->done(true);
            });
            column->addWidget(listen, 0, Qt::AlignCenter);
            return content;
        },
        options);
    const std::optional<QVariant> answer = co_await std::move(shown);
    // A dialog dismissed without a choice gives no answer and leaves the recitation as it was. The
    // self check comes first because reciteFrom uses members.
    if (self && answer && answer->toBool())
        reciteFrom(ayah.surah, ayah.ayah);
}

// Shows the edition's reciters with the chosen one checked, stores a different choice, and
// restarts playback with the new voice if this edition is being recited. The list and the current
// reciter are copied into the frame, so the returned index still refers to the rows that were
// shown.
QCoro::Task<> TextEditionReaderScreen::pickReciter()
{
    if (!recites())
        co_return;
    QPointer<TextEditionReaderScreen> self(this);
    const RiwayahReciter current = chosenReciter();
    const QList<RiwayahReciter> reciters = m_source.edition().reciters;
    const QColor accent = textReaderSpec().accent;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    options.semanticLabel = AppLocalizations::of().textReaderReciters();
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(
        this,
        [&](ZorvaDialog& dialog) -> QWidget* {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("textReaderReciterPicker"));
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(4);
            auto* heading = new QLabel(AppLocalizations::of().textReaderReciters(), content);
            QFont font = heading->font();
            font.setWeight(QFont::Bold);
            // A font sized in pixels reports a point size of -1, so the heading is enlarged in
            // whichever unit the font uses. The pixel branch multiplies before dividing to keep
            // integer arithmetic from losing the factor: 20 becomes 120 / 5 = 24, while 6 / 5
            // alone would be 1.
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * 1.2);
            else
                font.setPixelSize(font.pixelSize() * 6 / 5);
            heading->setFont(font);
            column->addWidget(heading);
            QPointer<ZorvaDialog> owner(&dialog);
            for (int i = 0; i < reciters.size(); ++i) {
                // The handler copies the row number, since the loop variable is gone by the time
                // of a click. Clicking the third row closes the dialog with 2.
                column->addWidget(textReaderReciterTile(reciters[i], reciters[i].id == current.id, accent, rightToLeft, [owner, i] {
                    if (owner)
                        owner->done(i);
                }));
            }
            return content;
        },
        options);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!self || !answer)
        co_return;
    const int index = answer->toInt();
    // Picking the reciter already in use writes nothing and does not interrupt playback.
    if (index < 0 || index >= reciters.size() || reciters[index].id == current.id)
        co_return;
    // Set before the restart below, because reciteFrom asks chosenReciter for the voice. The store
    // runs on its own, so playback does not wait for it.
    m_reciterId = reciters[index].id;
    fireAndForget(storeTextReaderReciter(m_profiles, m_source.edition(), *m_reciterId),
                  QStringLiteral("[edition] reciter not saved"));
    // Continues at the same place with the new voice. When the player's ayah number is 0, the
    // surah starts from ayah 1.
    if (recitingHere())
        reciteFrom(m_recitation.surah(), m_recitation.ayah() == 0 ? 1 : m_recitation.ayah());
}

// Runs for each change the player reports, and once more from load(), since the player may already
// have been reciting when the data arrived.
void TextEditionReaderScreen::onRecitationChanged()
{
    highlightLeaves();
    rebuildBar();
    followRecitation();
}

void TextEditionReaderScreen::highlightLeaves()
{
    if (!m_deck)
        return;
    const std::optional<SurahAyah> recited = recitedHere();
    // Sets the mark on each leaf under the deck, not just the current one, so neighbouring leaves
    // neither keep an old highlight nor lack the new one. Passing no ayah clears it.
    for (TextEditionLeaf* leaf : m_deck->findChildren<TextEditionLeaf*>())
        leaf->setHighlight(recited);
}

// Moves the deck to the page of a newly recited ayah, using the map built in load(). It acts once
// per ayah, remembering the last one in m_followed.
void TextEditionReaderScreen::followRecitation()
{
    const std::optional<SurahAyah> recited = recitedHere();
    if (!recited)
        return;
    const std::pair<int, int> key{recited->surah, recited->ayah};
    // The same ayah again (a pause, a status change) leaves a page the user turned to.
    if (m_followed == key)
        return;
    m_followed = key;
    const auto found = m_ayahPages.find(key);
    if (found == m_ayahPages.end() || found->second == m_currentPage || !m_deck)
        return;
    // A neighbouring page is turned to; anything further, or a turn the deck declines, is a jump.
    // From page 10, an ayah on page 11 gives delta 1 and turnBy(1), while one on page 50 gives
    // delta 40 and jumpTo(49).
    const int delta = found->second - m_currentPage;
    if (std::abs(delta) == 1 && m_deck->turnBy(delta))
        return;
    m_deck->jumpTo(found->second - 1);
}

// Builds the bar anew on each change instead of updating it. The bar exists only while the data is
// loaded and one of this edition's reciters is set in the player.
void TextEditionReaderScreen::rebuildBar()
{
    if (m_bar) {
        // A bar button may be what changed the recitation: its handler is still running.
        m_bar->hide();
        // Deleting at once would destroy the object whose handler is on the call stack. It is
        // hidden first because a hidden widget takes no room in the layout, so old and new bars do
        // not show together.
        m_bar->deleteLater();
        m_bar = nullptr;
    }
    if (!recites() || !m_data || !recitingHere())
        return;
    // The dereference relies on recitingHere() above, which is false when the player has no
    // reciter.
    const RiwayahReciter playing = *m_recitation.reciter();
    const QString language = AppLocalizations::of().localeName();
    EditionRecitationBar::Props props;
    props.reciterName = mushafcore::ReciterNames::display(playing.name, language);
    props.position = surahName(m_recitation.surah());
    if (m_recitation.ayah() != 0)
        props.position +=
            fillIn(AppLocalizations::of().textReaderAyahSuffix(), {{u"ayah", textReaderDigits(m_recitation.ayah())}});
    props.accent = textReaderSpec().accent;
    props.onPick = [this] { runUserAction(this, pickReciter(), QStringLiteral("[edition] reciter")); };
    // Goes through reciteFrom, so it plays with the chosen reciter, which need not be the one the
    // bar names.
    props.onPlayHere = [this] {
        reciteFrom(m_recitation.surah(), m_recitation.ayah() == 0 ? 1 : m_recitation.ayah());
    };
    m_bar = new EditionRecitationBar(m_recitation, std::move(props), this);
    // The cast holds because the constructor installs a vertical layout. Appending puts the bar
    // below the body, whose stretch of 1 takes the remaining height.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_bar);
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    m_bar->show();
}

// Reads the edition's text and ends in one of two states: m_data set, or m_failed set. Both then
// go through rebuild(), which picks the matching body. Used at construction and again by retry().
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
        m_ayahPages.clear();
        // Inverts the pages into a lookup from ayah to page, needed only for following a
        // recitation. If an ayah is listed on more than one page the later one wins: listed on 7
        // and 8, it maps to 8.
        if (recites())
            for (int page = 1; page <= m_data->pageCount(); ++page)
                for (const MushafAyah& ayah : m_data->page(page).ayat)
                    m_ayahPages[{ayah.surah, ayah.ayah}] = page;
    } catch (const std::exception& error) {
        // Logs from the local id, because the screen may already be gone and its members must not
        // be read before the check below.
        logLine(QStringLiteral("[edition] ") + id + QStringLiteral(" unreadable: ") + QString::fromUtf8(error.what()));
        if (!self)
            co_return;
        m_failed = true;
    }
    rebuild();
    // Comes after rebuild(), since highlighting and page following need the new deck and the bar
    // needs the loaded data.
    if (m_data)
        onRecitationChanged();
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
    // Looks up the page that is current now, not the one current when the read began, so a turn
    // made during the wait gets its own bookmark state.
    m_bookmarked = state.bookmarks.contains(m_currentPage);
    // Page turns pass false, which leaves the khatmah flag and the chosen reciter as they are and
    // refreshes only the bookmark.
    if (khatmahToo) {
        m_khatmahActive = state.khatmah.active;
        m_reciterId = state.reciter;
    }
    rebuildChrome();
    emit stateChanged();
}

// The store does the toggling and returns the resulting state, so the mark in the chrome changes
// only after the write has finished.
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
    // Must be cleared before rebuild(), which tests the failure first and would otherwise show the
    // error again in place of the loading mark.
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
    // Source and opener are copied into the frame: the opener takes the source by reference and
    // may still be using it after the screen has closed, and the shared opener may be replaced
    // meanwhile.
    const TextMushafSource source = m_source;
    const IndexOpener opener = indexOpener();
    if (!opener)
        co_return;
    QCoro::Task<std::optional<int>> opened = opener(this, source, m_currentPage, &m_profiles);
    const std::optional<int> page = co_await std::move(opened);
    if (!self)
        co_return;
    // The index answers with a page counted from 1. Closing it without a choice leaves the page
    // alone, but the stored state is still read again below.
    if (page && m_deck)
        m_deck->jumpTo(*page - 1);
    // The index may have started or stopped the khatmah or changed bookmarks.
    QCoro::Task<> reading = loadState();
    co_await std::move(reading);
}

void TextEditionReaderScreen::onPageChanged(int index)
{
    // Updated first because the recording, the bookmark lookup, the title and the signal all use
    // it. Deck index 0 is page 1.
    m_currentPage = index + 1;
    record(m_currentPage);
    fireAndForget(loadState(false), QStringLiteral("[edition] bookmarks unreadable"));
    rebuildChrome();
    emit pageChanged(m_currentPage);
}

// Asks the enclosing navigator to remove this screen; without one nothing happens.
void TextEditionReaderScreen::back()
{
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// Chooses the body from m_failed and m_data, so callers set those first. A failure takes
// precedence over data.
void TextEditionReaderScreen::rebuild()
{
    // Cleared before choosing, so that during loading or after an error the methods that test
    // m_deck find none and do nothing.
    m_deck = nullptr;
    if (m_failed) {
        m_body->setBody(new EditionReaderError([this] { retry(); }));
    } else if (!m_data) {
        m_body->setBody(zorvaLoadingBody());
    } else {
        const MushafTextData data = *m_data;
        // The deck calls this with an index from 0 to build a leaf. The text is captured by copy,
        // so leaf building does not depend on m_data staying unchanged; the other settings are
        // read through the screen when the leaf is made.
        m_deck = new EditionDeck(data.pageCount(), m_currentPage - 1, [this, data](int index) -> QWidget* {
            const ZorvaPaletteSpec& spec = textReaderSpec();
            const int page = index + 1;
            auto* leaf = new TextEditionLeaf(data.page(page), data, m_source.fontFamily(), spec.pageText, spec.accent);
            if (recites()) {
                // highlightLeaves() reaches only leaves that already exist, so one built during a
                // recitation must take the current ayah here.
                leaf->setHighlight(recitedHere());
                leaf->setOnAyah([this](const MushafAyah& ayah) {
                    runUserAction(this, openAyah(ayah), QStringLiteral("[edition] ayah"));
                });
            }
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
    // The deck needs keyboard focus for its page keys, and replacing the body does not give it
    // that.
    if (m_deck)
        m_deck->setFocus();
    // Last, because the title depends on the loaded data and the chrome is told whether a deck
    // exists.
    rebuildChrome();
}

// Hands the chrome a full set of values and callbacks each time, so any change to page, bookmark,
// khatmah or loading state must be followed by a call to this.
void TextEditionReaderScreen::rebuildChrome()
{
    EditionTopBar::Props props;
    props.title = title();
    props.bookmarked = m_bookmarked;
    props.bookmarkColor = textReaderSpec().accent;
    props.onBack = [this] { back(); };
    props.onBookmark = [this] { toggleBookmark(); };
    props.onIndex = [this] { fireAndForget(openIndex(), QStringLiteral("[edition] index")); };
    // Left unset for an edition without reciters, so the chrome gets no listen action.
    if (recites())
        props.onListen = [this] { reciteThisPage(); };
    m_chrome.rebuild(m_deck != nullptr, m_khatmahActive, std::move(props));
}

void TextEditionReaderScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The chrome is not in the column layout, so it has to be positioned again after each size
    // change.
    m_chrome.place();
}

void TextEditionReaderScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole window with the page colour, so areas that the body and bar leave unpainted
    // match the page.
    painter.fillRect(rect(), textReaderSpec().pageBackground);
}

} // namespace zorva
