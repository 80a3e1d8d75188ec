#include "features/mushaf/text_edition_reader.h"

#include "core/utils/reader_motion.h"
#include "features/mushaf/edge_turn_zone.h"
#include "features/mushaf/edition_store.h"
#include "features/mushaf/mushaf_shortcuts.h"
#include "features/mushaf/surah_name.h"
#include "features/mushaf/text_edition_leaf.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/async.h"
#include "utils/log.h"
#include "widgets/zorva_navigator.h"

#include "quran/presentation/widgets/tools/tool_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>

namespace zorva {
namespace {

bool readerEnglish() { return AppLocalizations::of().isEnglish(); }

QString readerPick(const char16_t* arabic, const char16_t* english)
{
    return QString::fromUtf16(readerEnglish() ? english : arabic);
}

const ZorvaPaletteSpec& readerSpec() { return ZorvaEduTheme::specFor(AppSettings::instance().palette()); }

QLabel* readerLabel(const QString& text, const QColor& colour, int pixelSize, int weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// A bar of black at 72% over the top of the page.
class EditionBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 184));
    }
};

class KhatmahBand : public QWidget {
public:
    KhatmahBand(QColor colour, QWidget* parent) : QWidget(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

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
    static IndexOpener opener;
    return opener;
}

TextEditionReaderScreen::TextEditionReaderScreen(TextMushafSource source, int page, ProfileManager& profiles,
                                                 QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_profiles(profiles)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_source.edition().texts().title);
    m_currentPage = std::clamp(page, 1, std::max(1, m_source.edition().pageCount));
    m_leftEdge = new EdgeTurnZone(ReaderEdge::left, [this] { turnBy(+1); }, this);
    m_rightEdge = new EdgeTurnZone(ReaderEdge::right, [this] { turnBy(-1); }, this);
    rebuild();
    fireAndForget(load(), QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" unreadable"));
    fireAndForget(loadState(), QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" state unreadable"));
    record(m_currentPage);
}

TextEditionReaderScreen::~TextEditionReaderScreen() = default;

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
    fireAndForget(writeBookmark(), QStringLiteral("[edition] bookmark not saved"));
}

void TextEditionReaderScreen::retry()
{
    m_failed = false;
    rebuild();
    fireAndForget(load(), QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" unreadable"));
}

void TextEditionReaderScreen::toggleChrome()
{
    m_chromeShown = !m_chromeShown;
    rebuildChrome();
}

void TextEditionReaderScreen::openIndex()
{
    const IndexOpener& opener = indexOpener();
    if (!opener)
        return;
    QPointer<TextEditionReaderScreen> self(this);
    const std::optional<int> chosen = opener(this, m_source, m_currentPage);
    if (!self)
        return;
    if (chosen && m_data && m_leaf && !turning()) {
        const int page = std::clamp(*chosen, 1, std::max(1, m_data->pageCount()));
        if (page != m_currentPage) {
            m_leaf->deleteLater();
            m_leaf = makeLeaf(page);
            placeChildren();
            m_leaf->show();
            settle(page);
        }
    }
    // The index may have started or stopped the khatmah or changed bookmarks.
    fireAndForget(loadState(), QStringLiteral("[edition] ") + m_source.edition().id + QStringLiteral(" state unreadable"));
}

TextEditionLeaf* TextEditionReaderScreen::makeLeaf(int page)
{
    const ZorvaPaletteSpec& spec = readerSpec();
    auto* leaf = new TextEditionLeaf(m_data->page(page), *m_data, m_source.fontFamily(), spec.pageText, spec.accent, this);
    leaf->setAccessibleName(m_source.edition().texts().title + QStringLiteral(" · ")
                            + readerPick(u"الصفحة ", u"Page ")
                            + arabicDigits(page, !readerEnglish()));
    leaf->lower();
    return leaf;
}

void TextEditionReaderScreen::turnBy(int delta)
{
    if (!m_data || !m_leaf || turning())
        return;
    const int last = std::max(1, m_data->pageCount());
    const int target = std::clamp(m_currentPage + delta, 1, last);
    if (target == m_currentPage)
        return;
    TextEditionLeaf* arriving = makeLeaf(target);
    arriving->setGeometry(rect());
    arriving->show();
    m_leaving = m_leaf;
    m_leaf = arriving;
    placeChildren();
    if (mushafcore::ReaderMotion::animationsDisabled()) {
        if (m_leaving)
            m_leaving->deleteLater();
        settle(target);
        return;
    }
    // A book opened right to left: the next page comes in from the left.
    const int direction = target > m_currentPage ? -1 : 1;
    const int w = width();
    m_turn = new QVariantAnimation(this);
    m_turn->setDuration(kTurnMs);
    m_turn->setEasingCurve(QEasingCurve::OutCubic);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(1.0);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this, direction, w](const QVariant& value) {
        if (!m_turn || m_turn->state() != QAbstractAnimation::Running)
            return;
        const double t = value.toDouble();
        if (m_leaf)
            m_leaf->move(static_cast<int>(direction * w * (1 - t)), 0);
        if (m_leaving)
            m_leaving->move(static_cast<int>(-direction * w * t), 0);
    });
    connect(m_turn, &QVariantAnimation::finished, this, [this, target] {
        m_turn->deleteLater();
        m_turn = nullptr;
        if (m_leaving)
            m_leaving->deleteLater();
        placeChildren();
        settle(target);
    });
    m_leaf->move(direction * w, 0);
    m_turn->start();
}

void TextEditionReaderScreen::settle(int page)
{
    m_currentPage = page;
    record(page);
    fireAndForget(loadState(false), QStringLiteral("[edition] bookmarks unreadable"));
    rebuildChrome();
    emit pageChanged(page);
}

void TextEditionReaderScreen::back()
{
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

void TextEditionReaderScreen::rebuild()
{
    delete m_body;
    m_body = nullptr;
    const ZorvaPaletteSpec& spec = readerSpec();
    if (m_failed || !m_data) {
        delete m_leaf;
        m_leaf = nullptr;
        m_body = new QWidget(this);
        auto* column = new QVBoxLayout(m_body);
        column->setAlignment(Qt::AlignCenter);
        if (m_failed) {
            m_body->setAccessibleName(QStringLiteral("edition-error"));
            auto* icon = new mushafcore::tools::ToolIcon(QStringLiteral("error_outline"), 40, QColor(0xB3, 0x26, 0x1E), m_body);
            column->addWidget(icon, 0, Qt::AlignHCenter);
            QLabel* text = readerLabel(readerPick(u"تعذّرت قراءة ملفات هذه الطبعة. أعد تنزيلها من «المحتوى المثبَّت».",
                                                  u"This edition's files could not be read. Download it again from "
                                                  u"Installed content."),
                                       spec.pageText, 15, 400, m_body);
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignCenter);
            text->setFixedWidth(std::clamp(width() - 48, 200, 420));
            text->setAccessibleDescription(text->text());
            column->addWidget(text, 0, Qt::AlignHCenter);
            auto* retryButton = new QPushButton(readerPick(u"إعادة المحاولة", u"Retry"), m_body);
            retryButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 18px; "
                                                      "padding: 8px 22px; font-weight: 600; }")
                                           .arg(spec.accent.name()));
            connect(retryButton, &QPushButton::clicked, this, &TextEditionReaderScreen::retry);
            column->addWidget(retryButton, 0, Qt::AlignHCenter);
        } else {
            auto* progress = new QProgressBar(m_body);
            progress->setRange(0, 0);
            progress->setTextVisible(false);
            progress->setFixedSize(160, 6);
            column->addWidget(progress, 0, Qt::AlignHCenter);
        }
        m_body->show();
    } else if (!m_leaf) {
        m_leaf = makeLeaf(m_currentPage);
        m_leaf->show();
    }
    m_leftEdge->setVisible(m_data && !m_failed);
    m_rightEdge->setVisible(m_data && !m_failed);
    rebuildChrome();
    placeChildren();
    update();
}

void TextEditionReaderScreen::rebuildChrome()
{
    delete m_chrome;
    m_chrome = nullptr;
    if (!m_data || m_failed || (!m_chromeShown && !m_khatmahActive))
        return;
    const ZorvaPaletteSpec& spec = readerSpec();
    m_chrome = new QWidget(this);
    auto* column = new QVBoxLayout(m_chrome);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_khatmahActive) {
        auto* band = new KhatmahBand(spec.accent, m_chrome);
        band->setObjectName(QStringLiteral("khatmah-strip"));
        auto* row = new QHBoxLayout(band);
        row->setContentsMargins(8, 3, 8, 3);
        row->addStretch(1);
        const QColor nearBlack(0x1C, 0x1B, 0x1F);
        row->addWidget(new mushafcore::tools::ToolIcon(QStringLiteral("menu_book"), 14, nearBlack, band));
        row->addWidget(readerLabel(readerPick(u"وضع الختمة", u"Khatmah mode"), nearBlack, 12, 700, band));
        row->addStretch(1);
        column->addWidget(band);
    }
    if (m_chromeShown) {
        auto* bar = new EditionBar(m_chrome);
        bar->setObjectName(QStringLiteral("edition-top-bar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 6, 8, 6);
        const auto button = [bar](const QString& icon, const QColor& colour, const QString& tip) {
            mushafcore::tools::ToolIconButton::Look look;
            look.diameter = 38;
            look.iconSize = 22;
            look.icon = colour;
            auto* made = new mushafcore::tools::ToolIconButton(icon, look, tip, bar);
            made->setToolTip(tip);
            made->setObjectName(icon);
            return made;
        };
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        auto* backButton =
            button(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), Qt::white,
                   readerPick(u"رجوع", u"Back") + QStringLiteral(" (Esc)"));
        connect(backButton, &QAbstractButton::clicked, this, &TextEditionReaderScreen::back);
        row->addWidget(backButton);
        QLabel* titleLabel = readerLabel(title(), Qt::white, 16, 600, bar);
        titleLabel->setObjectName(QStringLiteral("edition-title"));
        titleLabel->setMinimumWidth(40);
        titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(titleLabel, 1);
        auto* bookmarkButton = button(m_bookmarked ? QStringLiteral("bookmark") : QStringLiteral("bookmark_border"),
                                      m_bookmarked ? spec.accent : QColor(Qt::white),
                                      readerPick(u"العلامات المرجعية", u"Bookmarks"));
        connect(bookmarkButton, &QAbstractButton::clicked, this, &TextEditionReaderScreen::toggleBookmark);
        row->addWidget(bookmarkButton);
        auto* indexButton = button(QStringLiteral("toc"), Qt::white, readerPick(u"الفهرس", u"Index"));
        connect(indexButton, &QAbstractButton::clicked, this, &TextEditionReaderScreen::openIndex);
        row->addWidget(indexButton);
        column->addWidget(bar);
    }
    m_chrome->show();
    placeChildren();
}

void TextEditionReaderScreen::placeChildren()
{
    if (m_body)
        m_body->setGeometry(rect());
    if (m_leaf && !turning())
        m_leaf->setGeometry(rect());
    m_leftEdge->placeIn(rect());
    m_rightEdge->placeIn(rect());
    m_leftEdge->raise();
    m_rightEdge->raise();
    if (m_chrome) {
        m_chrome->setGeometry(0, 0, width(), m_chrome->sizeHint().height());
        m_chrome->raise();
    }
}

void TextEditionReaderScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->type() == QEvent::KeyPress) {
        event->accept();
        back();
        return;
    }
    const std::optional<MushafKeyAction> action = MushafShortcuts::intentFor(*event);
    const MushafIntent* intent = action ? std::get_if<MushafIntent>(&*action) : nullptr;
    if (intent && *intent == MushafIntent::NextPage) {
        turnBy(+1);
    } else if (intent && *intent == MushafIntent::PreviousPage) {
        turnBy(-1);
    } else if (intent && *intent == MushafIntent::OpenIndex) {
        openIndex();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TextEditionReaderScreen::wheelEvent(QWheelEvent* event)
{
    // Positive is downwards; a wheel notch is 120 eighths of a degree, scrolled as 30 pixels.
    const double delta =
        event->pixelDelta().isNull() ? -event->angleDelta().y() / 4.0 : -static_cast<double>(event->pixelDelta().y());
    event->accept();
    if (std::abs(delta) < kWheelTurn)
        return;
    turnBy(delta > 0 ? +1 : -1);
}

void TextEditionReaderScreen::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_data) {
        event->accept();
        toggleChrome();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TextEditionReaderScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void TextEditionReaderScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void TextEditionReaderScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), readerSpec().pageBackground);
}

QCoro::Task<> openTextEdition(QWidget* context, TextMushafSource source, int page)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    const QString route = QStringLiteral("edition-") + source.edition().id;
    auto* screen = new TextEditionReaderScreen(std::move(source), page, ProfileManager::instance());
    co_await navigator->pushAndWait(screen, route);
}

} // namespace zorva
