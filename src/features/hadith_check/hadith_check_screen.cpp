/*
 * Shows a search screen whose body follows one state, m_phase. The button, the Enter key, a recent
 * query and an opening query all go through search, which sets the phase, awaits the answer,
 * stores it and rebuilds. rebuildBody makes a new page from m_phase, m_result, m_filter and
 * m_recent, so these must be set before it is called. The screen may be destroyed during a wait,
 * so a coroutine that touches members afterwards checks a QPointer first. Recent queries are
 * stored per profile and are absent without one.
 */
#include "features/hadith_check/hadith_check_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "features/hadith_check/hadith_check_history.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "theme/zorva_theme_data.h"
#include "utils/arabic_digits.h"
#include "widgets/browser_link.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>

namespace zorva {

namespace {

constexpr int kCheckGap = 16;
constexpr int kCheckRadius = 16;

// The locale name must be exactly "ar" for arabicDigits to be told to convert; a name such as
// "ar_EG" would not match.
QString checkDigits(int n)
{
    return arabicDigits(QString::number(n), AppLocalizations::of().localeName() == u"ar");
}

// The whole text, for the user to select and copy.
ZorvaSelectableText* checkSelectable(const QString& text, const ZorvaTextStyle& style, Qt::Alignment alignment)
{
    // defaultTextOption returns a copy, so the alignment takes effect only once the changed option
    // is set back on the document.
    auto* shown = new ZorvaSelectableText;
    QTextOption option = shown->document()->defaultTextOption();
    option.setAlignment(alignment);
    shown->document()->setDefaultTextOption(option);
    shown->setText(text, style);
    // Sized to the whole text; a scroll bar would only show rounding.
    shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return shown;
}

QString checkGradeIcon(DorarGrade grade)
{
    // The switch has no default, so a compiler can warn when a new grade is not handled. An
    // unknown grade leaves the switch and gets the icon below it.
    switch (grade) {
    case DorarGrade::sahih:
        return QStringLiteral("verified");
    case DorarGrade::hasan:
        return QStringLiteral("check_circle");
    case DorarGrade::daif:
        return QStringLiteral("warning");
    case DorarGrade::mawdu:
        return QStringLiteral("dangerous");
    case DorarGrade::unknown:
        break;
    }
    return QStringLiteral("help");
}

QString checkGradeMeaning(DorarGrade grade)
{
    // An unknown grade has a meaning text of its own, so the legend can explain each grade it
    // lists.
    const AppLocalizations& t = AppLocalizations::of();
    switch (grade) {
    case DorarGrade::sahih:
        return t.hadithCheckMeaningSahih();
    case DorarGrade::hasan:
        return t.hadithCheckMeaningHasan();
    case DorarGrade::daif:
        return t.hadithCheckMeaningDaif();
    case DorarGrade::mawdu:
        return t.hadithCheckMeaningMawdu();
    case DorarGrade::unknown:
        break;
    }
    return t.hadithCheckMeaningUnknown();
}

// A box drawn with a rounded fill and outline of its own.
class CheckTintBox : public QWidget {
public:
    // An invalid border colour means no outline; the legend's chips pass QColor() for that.
    CheckTintBox(QColor fill, QColor border, double radius = kCheckRadius)
        : m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
        painter.setBrush(m_fill);
        // A 1-pixel pen is centred on its path, so the path is moved in by half a pixel. In a box
        // 100 wide it runs from 0.5 to 99.5 and the outline covers 0 to 100, with nothing clipped
        // at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_fill;
    QColor m_border;
    double m_radius;
};

// The result card's band: the brand gradient behind the wording and its grade.
class CheckBrandBand : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The gradient runs from the top left to the bottom right corner, light to deep. Its
        // colours are taken from the palette at each paint, so the band needs no stored colours.
        QLinearGradient fill(rect().topLeft(), rect().bottomRight());
        fill.setColorAt(0, ZorvaEduTheme::brandFillLightOn(palette()));
        fill.setColorAt(0.5, ZorvaEduTheme::brandFillOn(palette()));
        fill.setColorAt(1, ZorvaEduTheme::brandFillDeepOn(palette()));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kCheckRadius, kCheckRadius);
        painter.fillPath(shape, fill);
    }
};

// A filter chip in its grade's colour: filled at 20% and outlined at 80% while
// chosen, outlined at 30% otherwise; no check mark.
class CheckGradeChip : public QAbstractButton {
public:
    // The checked state is only a picture of the screen's filter at the time of building. A click
    // goes to setGradeFilter, which rebuilds the page with new chips, so m_filter stays the one
    // record of the choice.
    CheckGradeChip(const QString& label, QColor colour, bool selected) : m_colour(std::move(colour))
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
        // The bold font is set on the widget itself because sizeHint measures with it; a chosen
        // chip is then wide enough for its heavier text.
        QFont f = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelLarge).font();
        f.setBold(selected);
        setFont(f);
    }
    // The text gets 14 pixels on either side: a label 60 wide makes a chip of 88 by 34.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 28, 34}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(withOpacity(m_colour, isChecked() ? 0.8 : 0.3), 1));
        painter.setBrush(isChecked() ? withOpacity(m_colour, 0.2) : QColor(Qt::transparent));
        painter.drawRoundedRect(box, 8, 8);
        painter.setPen(isChecked() ? m_colour : ZorvaScheme::of(*this).ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_colour;
};

// One recent query: a card that is a button.
class CheckRecentCard : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    // The card's content is a layout added after construction, so its size comes from that layout
    // once there is one.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(scheme.divider, 1));
        painter.setBrush(underMouse() ? scheme.hoverOverlay : scheme.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // The focus ring is 2 pixels wide on a path 1.5 pixels in, so it covers 0.5 to 2.5 from
        // the edge. Its path lies one pixel inside the outline's, hence the radius 11 against 12.
        if (hasFocus()) {
            painter.setPen(QPen(scheme.primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 11, 11);
        }
    }
};

// A row of wrapping children.
QWidget* checkFlowOf(const QList<QWidget*>& items, int gap = 8, bool centred = false)
{
    // The row is made first and given to the flow as its parent; the items are then added in list
    // order, which is also the order on screen.
    auto* row = new QWidget;
    auto* flow = new ZorvaFlow(gap, centred, row);
    for (QWidget* item : items)
        flow->addWidget(item);
    return row;
}

// The icon and the text of one line, side by side.
QWidget* checkIconLine(const QString& icon, const QColor& colour, ZorvaText* text, int iconSize = 20)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* view = new ZorvaIconView(icon, iconSize);
    view->setColor(colour);
    // Aligned to the top, the icon stays beside the first line when the text wraps, while the text
    // takes the remaining width.
    row->addWidget(view, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return line;
}

// A scrolling page of the body: its column, 16 apart, in reading padding.
QVBoxLayout* checkPageColumn(QWidget* page, const QString& name)
{
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(kCheckGap);
    return column;
}

} // namespace

// The short name of a grade, shared by the filter chips, the verdict, the legend and a card whose
// ruling is empty, so that they all use the same word.
QString hadithCheckGradeLabel(DorarGrade grade)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (grade) {
    case DorarGrade::sahih:
        return t.hadithCheckGradeSahih();
    case DorarGrade::hasan:
        return t.hadithCheckGradeHasan();
    case DorarGrade::daif:
        return t.hadithCheckGradeDaif();
    case DorarGrade::mawdu:
        return t.hadithCheckGradeMawdu();
    case DorarGrade::unknown:
        break;
    }
    return t.hadithCheckGradeUnknown();
}

// The values are alpha, red, green, blue, with full alpha first. The pill and the legend use the
// colour as a fill under white text; where it colours text on the page, the callers pass it
// through gradeInk first.
QColor hadithCheckGradeColour(DorarGrade grade)
{
    switch (grade) {
    case DorarGrade::sahih:
        return QColor::fromRgba(0xFF2E7D53);
    case DorarGrade::hasan:
        return QColor::fromRgba(0xFF2E8B8B);
    case DorarGrade::daif:
        return QColor::fromRgba(0xFFC77A19);
    case DorarGrade::mawdu:
        return QColor::fromRgba(0xFFB3392E);
    case DorarGrade::unknown:
        break;
    }
    return QColor::fromRgba(0xFF6B7280);
}

// Ties the screen to the running app's client and profiles. The screen itself uses only what it is
// handed, so other services can be passed to its constructor. The profiles pointer is borrowed and
// must outlive the screen.
HadithCheckServices HadithCheckServices::app()
{
    HadithCheckServices services;
    services.search = [](QString query) { return DorarClient::instance().search(std::move(query)); };
    services.source = DorarClient::instance().source();
    services.profiles = &ProfileManager::instance();
    return services;
}

// The order of building matters: the field, the buttons and the body slot must exist before
// onQueryChanged and rebuildBody run at the end, because both use them without a check.
HadithCheckScreen::HadithCheckScreen(HadithCheckServices services, std::optional<QString> query, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("hadithCheckScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // The profile active now is kept for the life of the screen. Without a profile store or an
    // active profile m_history stays null, and loadHistory, search and clearHistory each test for
    // that.
    if (m_services.profiles)
        if (const std::optional<QString> active = m_services.profiles->activeId())
            m_history = std::make_unique<HadithCheckHistory>(*m_services.profiles, *active);

    auto* legend = new QToolButton;
    legend->setObjectName(QStringLiteral("hadithCheckLegend"));
    legend->setIcon(ZorvaIcons::icon(QStringLiteral("info"), scheme.ink, 22));
    legend->setToolTip(t.hadithCheckLegendTip());
    legend->setAccessibleName(t.hadithCheckLegendTip());
    legend->setAutoRaise(true);
    connect(legend, &QToolButton::clicked, this, [this] { showLegend(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, t.hadithCheckTitle(), {legend}));

    auto* panel = new QWidget;
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(16, 12, 16, 12);
    panelColumn->setSpacing(10);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(6);
    auto* searchIcon = new ZorvaIconView(QStringLiteral("search"), 22);
    searchIcon->setColor(scheme.hint);
    fieldRow->addWidget(searchIcon, 0, Qt::AlignTop);
    m_field = new QPlainTextEdit;
    m_field->setObjectName(QStringLiteral("hadithCheckQuery"));
    m_field->setPlaceholderText(t.hadithCheckHint());
    // Tab moves on to the buttons and is not typed into the query, so the field can be left by
    // keyboard.
    m_field->setTabChangesFocus(true);
    // One to four lines show; more text scrolls inside the field.
    const auto fitField = [field = m_field] {
        const int line = field->fontMetrics().lineSpacing();
        // QPlainTextEdit's layout reports the document height in lines, not pixels, so it can be
        // clamped as a count: an empty field shows 1 line and seven wrapped lines show 4.
        const int lines = std::clamp(int(field->document()->size().height()), 1, 4);
        // The theme's input padding and border sit around the text as well.
        const int chrome = 2 * int(field->document()->documentMargin()) + 2 * field->frameWidth()
                           + 2 * (ZorvaThemeData::kInputPaddingV + ZorvaThemeData::kInputBorderWidth);
        // With a line of 20 pixels, two lines and 18 pixels of chrome the field is 2 * 20 + 18 =
        // 58 high. Leaving out the chrome would cut into the last line.
        field->setFixedHeight(lines * line + chrome);
    };
    // The size changes when lines wrap as well as when they are typed, so the field also adjusts
    // to a new width. The field is the connection's context, which ends the connection with the
    // field.
    connect(m_field->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, m_field, fitField);
    fitField();
    // Sends the field's key presses through eventFilter, which turns Enter into a search.
    m_field->installEventFilter(this);
    // Set before textChanged is connected: onQueryChanged uses m_verify, m_paste and m_clearField,
    // and these are created further down.
    if (query)
        m_field->setPlainText(*query);
    fieldRow->addWidget(m_field, 1);
    auto* clear = new QToolButton;
    clear->setObjectName(QStringLiteral("hadithCheckClear"));
    clear->setIcon(ZorvaIcons::icon(QStringLiteral("close"), scheme.hint, 20));
    clear->setToolTip(t.hadithCheckClear());
    clear->setAccessibleName(t.hadithCheckClear());
    clear->setAutoRaise(true);
    // Focus goes back to the field, so a new query can be typed at once; the button itself hides
    // when the text is gone.
    connect(clear, &QToolButton::clicked, this, [this] {
        m_field->clear();
        m_field->setFocus();
    });
    m_clearField = clear;
    fieldRow->addWidget(clear, 0, Qt::AlignTop);
    panelColumn->addLayout(fieldRow);
    m_verify = new ZorvaButton(ZorvaButton::Kind::Filled, t.hadithCheckVerify(), QStringLiteral("verified"));
    m_verify->setObjectName(QStringLiteral("hadithCheckVerify"));
    // Called without a query, search reads the field, so the button always acts on the text on
    // show.
    connect(m_verify, &QAbstractButton::clicked, this, [this] { fireAndForget(search(), QStringLiteral("hadith check: search")); });
    m_paste = new ZorvaButton(ZorvaButton::Kind::Outlined, t.hadithCheckPaste(), QStringLiteral("content_paste"));
    m_paste->setObjectName(QStringLiteral("hadithCheckPaste"));
    connect(m_paste, &QAbstractButton::clicked, this, [this] { paste(); });
    ZorvaText* note = content_ui::text(t.hadithCheckNeedsInternet(), ZorvaTextRole::BodySmall, scheme.hint);
    panelColumn->addWidget(
        checkFlowOf({m_verify, m_paste, checkIconLine(QStringLiteral("public"), scheme.hint, note, 18)}, 10));
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] { onQueryChanged(); });

    ZorvaRule* divider = ZorvaRule::horizontal();

    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    contentColumn->addWidget(panel);
    contentColumn->addWidget(divider);
    m_body = new ZorvaBodySlot;
    contentColumn->addWidget(m_body, 1);
    column->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, content), 1);

    // Brings the buttons in line with an opening query, which was set before the signal was
    // connected.
    onQueryChanged();
    rebuildBody();
    // The page just built has no recent queries yet. loadHistory fetches them and rebuilds the
    // page if it is still the idle one.
    fireAndForget(loadHistory(), QStringLiteral("hadith check: history"));
    // The opening search is queued, so it starts from the event loop after the constructor has
    // returned. A blank opening query starts none and leaves the idle page.
    if (query && !query->trimmed().isEmpty()) {
        QPointer<HadithCheckScreen> self(this);
        QMetaObject::invokeMethod(
            this, [self] { if (self) fireAndForget(self->search(), QStringLiteral("hadith check: search")); },
            Qt::QueuedConnection);
    }
}

// Defined here because the unique_ptr can delete the history only where HadithCheckHistory is a
// complete type, as it is in this file.
HadithCheckScreen::~HadithCheckScreen() = default;

// Without a history there is nothing to read and the idle page stays as it was built.
QCoro::Task<> HadithCheckScreen::loadHistory()
{
    if (!m_history)
        co_return;
    QPointer<HadithCheckScreen> self(this);
    QCoro::Task<QStringList> loading = m_history->load();
    const QStringList items = co_await std::move(loading);
    // The screen may have been closed during the wait, so self is tested before a member is
    // touched.
    if (!self)
        co_return;
    m_recent = items;
    // Only the idle page lists recent queries. In another phase the list is just stored, and the
    // page on show keeps its widgets and scroll position.
    if (m_phase == HadithCheckPhase::idle)
        rebuildBody();
}

// The buttons depend on the text and on the phase, so this runs on each text change and again
// after search changes m_phase.
void HadithCheckScreen::onQueryChanged()
{
    const bool loading = m_phase == HadithCheckPhase::loading;
    // Spaces alone cannot be searched but can be cleared: with three spaces in the field the
    // verify button is off while the clear button shows.
    m_verify->setEnabled(!loading && !m_field->toPlainText().trimmed().isEmpty());
    m_paste->setEnabled(!loading);
    m_clearField->setVisible(!m_field->toPlainText().isEmpty());
}

// Enter without modifiers starts a search and is kept from the field, so it adds no line break.
// Shift with Enter passes through and breaks the line.
bool HadithCheckScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier. It is masked out, since the test
        // for no modifiers would otherwise fail for that key.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            fireAndForget(search(), QStringLiteral("hadith check: search"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HadithCheckScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The pages take their colours from the palette while they are built, so a new palette needs a
    // new page. The rebuild is queued to run after this event, and after the constructor if the
    // change comes while it is still running.
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, [this] { rebuildBody(); }, Qt::QueuedConnection);
}

// Takes an answer from the service to the page. A given query first replaces the field's text, so
// the field remains the source of what is searched. Blank text, a search already running or an
// absent search function ends the call before the phase changes.
QCoro::Task<> HadithCheckScreen::search(std::optional<QString> query)
{
    if (query)
        m_field->setPlainText(*query);
    const QString q = m_field->toPlainText().trimmed();
    if (q.isEmpty() || m_phase == HadithCheckPhase::loading || !m_services.search)
        co_return;
    // The number marks this request. After the wait an answer is used only if m_request still
    // holds the same number.
    const int request = ++m_request;
    m_field->clearFocus();
    // Set before the first wait, so a second press or Enter finds the phase loading and returns.
    m_phase = HadithCheckPhase::loading;
    // Kept apart from the field, whose text can be edited later; openDorar uses it to open the
    // search that was really made.
    m_searched = q;
    // A filter belongs to the answer it was chosen on. Kept, it could hide every result of the
    // next one.
    m_filter.reset();
    onQueryChanged();
    rebuildBody();
    QPointer<HadithCheckScreen> self(this);
    DorarSearchResult answer;
    // Stays empty unless the search throws DorarUnavailable; the code after the try block tells
    // failure from answer by it.
    std::optional<DorarUnavailable> failure;
    try {
        QCoro::Task<DorarSearchResult> searching = m_services.search(q);
        answer = co_await std::move(searching);
    } catch (const DorarUnavailable& error) {
        failure = error;
    }
    if (failure) {
        // Logged before the screen is checked: the failure lives in the coroutine and not in the
        // screen, so it reaches the log even after the screen has closed.
        qDebug().noquote() << QStringLiteral("hadith check: ") + failure->text();
        if (!self || self->m_request != request)
            co_return;
        // Offline and too large have notices of their own; any other reason is shown as refused.
        m_phase = failure->reason == DorarFailure::offline  ? HadithCheckPhase::offline
                  : failure->reason == DorarFailure::tooLarge ? HadithCheckPhase::tooLarge
                                                               : HadithCheckPhase::refused;
        onQueryChanged();
        rebuildBody();
        co_return;
    }
    // The same check as on the failure path: nothing below may run for a screen that has gone or a
    // request that has been replaced.
    if (!self || self->m_request != request)
        co_return;
    m_result = std::move(answer);
    // An answer without results is a phase of its own and not a failure, so it gets its own notice
    // and is still added to the history below.
    m_phase = m_result.isEmpty() ? HadithCheckPhase::empty : HadithCheckPhase::results;
    // A new answer is read out even when it counts as many as the last.
    m_countRegion.forget();
    // The phase has just left loading, so this switches the verify and paste buttons on again.
    onQueryChanged();
    rebuildBody();
    // Only an answered query gets this far; after a failure the coroutine has already returned.
    // The results are on screen before the history is written, so a slow write does not delay
    // them.
    if (!m_history)
        co_return;
    QCoro::Task<QStringList> adding = m_history->add(q);
    const QStringList items = co_await std::move(adding);
    // The body is not rebuilt, since it shows the answer and not the recent list.
    if (self)
        self->m_recent = items;
}

// No new request is made. The rebuild filters the stored answer through shownHadiths, and an empty
// value shows all of it again.
void HadithCheckScreen::setGradeFilter(std::optional<DorarGrade> grade)
{
    m_filter = grade;
    rebuildBody();
}

QList<DorarHadith> HadithCheckScreen::shownHadiths() const
{
    // m_result still holds the previous answer while a new search runs or after one fails, so the
    // phase decides whether it may be shown.
    if (m_phase != HadithCheckPhase::results)
        return {};
    QList<DorarHadith> shown;
    // The order of the answer is kept. With five results, two of them daif, a daif filter gives
    // those two in their own order.
    for (const DorarHadith& hadith : m_result.hadiths)
        if (!m_filter || hadith.grade() == *m_filter)
            shown << hadith;
    return shown;
}

void HadithCheckScreen::paste()
{
    const QString text = QApplication::clipboard()->text().trimmed();
    // A clipboard without text leaves the field as it was and does not empty it.
    if (text.isEmpty())
        return;
    // The pasted text replaces the whole query. No search starts, so it can still be edited, with
    // the cursor at its end.
    m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
    m_field->setFocus();
}

// The stored list is cleared first and the copy in the screen after it, so the page does not drop
// the queries before the update has finished.
QCoro::Task<> HadithCheckScreen::clearHistory()
{
    QPointer<HadithCheckScreen> self(this);
    if (m_history) {
        QCoro::Task<> clearing = m_history->clear();
        co_await std::move(clearing);
    }
    if (!self)
        co_return;
    m_recent.clear();
    // The rebuild also removes the heading and its clear button, which buildIdle adds only for a
    // list with entries.
    if (m_phase == HadithCheckPhase::idle)
        rebuildBody();
}

void HadithCheckScreen::copyTakhrij(const DorarHadith& hadith)
{
    const AppLocalizations& t = AppLocalizations::of();
    // A refused copy is told as the other copy buttons tell it, not left in the log.
    content_ui::notice(this, SystemClipboard::writeOrLog(hadith.takhrijLine()) ? t.hadithCheckCopied() : t.copyTextFailed());
}

// A hadith with an id is opened on its own page. Without a hadith, an id or an address for it, the
// site's search page for the last searched text is opened instead.
QCoro::Task<> HadithCheckScreen::openDorar(std::optional<DorarHadith> hadith)
{
    std::optional<QUrl> address;
    if (hadith && hadith->id)
        address = m_services.source.hadithPage(*hadith->id);
    if (!address)
        address = m_services.source.searchPage(m_searched);
    const AppLocalizations& t = AppLocalizations::of();
    // The address is passed on fully encoded, so Arabic letters in a query become percent codes: ح
    // is sent as %D8%AD.
    co_await BrowserLink::open(this, address->toString(QUrl::FullyEncoded), t.hadithCheckOpenFailed(),
                               t.hadithCheckOpenFailedTitle());
}

void HadithCheckScreen::showLegend()
{
    ZorvaDialog::open(this, [this](ZorvaDialog& dialog) {
        const AppLocalizations& t = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("hadithCheckLegendWindow"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                                   content_ui::kDialogPadding);
        column->setSpacing(12);
        column->addWidget(content_ui::text(t.hadithCheckLegendTip(), ZorvaTextRole::TitleLarge));
        auto* rows = new QWidget;
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(12);
        // The rows come from the same list of grades as the filter chips, so both show the grades
        // in one order.
        for (DorarGrade grade : kDorarGrades) {
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            auto* chip = new CheckTintBox(hadithCheckGradeColour(grade), QColor(), 8);
            auto* chipRow = new QHBoxLayout(chip);
            chipRow->setContentsMargins(10, 4, 10, 4);
            ZorvaTextStyle chipStyle = scheme.text(ZorvaTextRole::LabelMedium);
            chipStyle.color = Qt::white;
            chipStyle.weight = 700;
            chipRow->addWidget(new ZorvaText(hadithCheckGradeLabel(grade), chipStyle));
            row->addWidget(chip, 0, Qt::AlignTop);
            row->addWidget(content_ui::text(checkGradeMeaning(grade), ZorvaTextRole::BodyMedium), 1);
            rowColumn->addLayout(row);
        }
        // Only the rows scroll; the title above and the close button below stay in view in a low
        // window.
        column->addWidget(new ZorvaScrollArea(rows), 1);
        auto* foot = new QHBoxLayout;
        foot->addWidget(content_ui::text(fillIn(t.hadithCheckSourceLink(), {{u"domain", m_services.source.domain()}}),
                                         ZorvaTextRole::BodySmall, scheme.hint),
                        1);
        auto* close = new ZorvaButton(ZorvaButton::Kind::Text, t.hadithCheckClose());
        close->setObjectName(QStringLiteral("hadithCheckLegendClose"));
        // The click can come at a time when the dialog has already gone, so the button holds a
        // guarded pointer and not the reference.
        QPointer<ZorvaDialog> shown(&dialog);
        connect(close, &QAbstractButton::clicked, box, [shown] {
            if (shown)
                shown->dismiss();
        });
        foot->addWidget(close);
        column->addLayout(foot);
        return box;
    });
}

// Takes a button already built, gives it its name and click action and hands the same button back,
// so it can be used inside an action list. With no hadith passed, openDorar goes to the search
// page.
ZorvaButton* HadithCheckScreen::openOnButton(ZorvaButton* button)
{
    button->setObjectName(QStringLiteral("hadithCheckOpenOn"));
    connect(button, &QAbstractButton::clicked, this, [this] { fireAndForget(openDorar(), QStringLiteral("hadith check: open")); });
    return button;
}

// A retry searches the text now in the field, which may have been edited since the failure, and
// not the stored m_searched.
ZorvaButton* HadithCheckScreen::retryButton()
{
    auto* retry = new ZorvaButton(ZorvaButton::Kind::Tonal, AppLocalizations::of().hadithCheckRetry(), QStringLiteral("refresh"));
    retry->setObjectName(QStringLiteral("hadithCheckRetry"));
    connect(retry, &QAbstractButton::clicked, this, [this] { fireAndForget(search(), QStringLiteral("hadith check: retry")); });
    return retry;
}

// One layout serves waiting, empty and failed states. An empty icon name stands for waiting and
// puts a progress ring in the icon's place; an empty detail or action list leaves out its row.
QWidget* HadithCheckScreen::buildNotice(const QString& icon, const QString& message, const QString& detail,
                                        const QList<QWidget*>& actions)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* notice = new QWidget;
    notice->setObjectName(QStringLiteral("hadithCheckNotice"));
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(12);
    // Equal stretches here and at the end keep the notice in the middle of the height.
    column->addStretch(1);
    if (icon.isEmpty()) {
        column->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignHCenter);
    } else {
        auto* view = new ZorvaIconView(icon, 56);
        view->setColor(scheme.hint);
        column->addWidget(view, 0, Qt::AlignHCenter);
    }
    ZorvaText* text = content_ui::text(message, ZorvaTextRole::TitleMedium);
    text->setObjectName(QStringLiteral("hadithCheckNoticeMessage"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    if (!detail.isEmpty()) {
        ZorvaText* more = content_ui::text(detail, ZorvaTextRole::BodyMedium, scheme.hint);
        more->setAlignment(Qt::AlignHCenter);
        column->addWidget(more);
    }
    if (!actions.isEmpty())
        column->addWidget(checkFlowOf(actions, 8, true));
    column->addStretch(1);
    // The name joins message and detail, and is set before the alert below is sent, so a screen
    // reader that looks it up finds the whole text.
    notice->setAccessibleName(detail.isEmpty() ? message : message + QLatin1Char(' ') + detail);
    // A live region: a screen reader announces the state as it comes.
    QAccessibleEvent announced(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&announced);
    return new ZorvaScrollArea(notice);
}

// Each page is built from nothing and replaces the last one. A change to the phase, result, filter
// or recent list therefore shows only after this is called.
void HadithCheckScreen::rebuildBody()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Made once for the empty, refused and too large notices, whose button names the site.
    const QString openOn = fillIn(t.hadithCheckOpenOn(), {{u"domain", m_services.source.domain()}});
    switch (m_phase) {
    case HadithCheckPhase::idle:
        m_body->setBody(buildIdle());
        return;
    case HadithCheckPhase::loading:
        // The empty icon asks buildNotice for the progress ring. There is no action to offer, as
        // search ignores a second call while one runs.
        m_body->setBody(buildNotice({}, t.hadithCheckSearching(), {}, {}));
        return;
    case HadithCheckPhase::results:
        m_body->setBody(buildResults());
        return;
    case HadithCheckPhase::empty:
        m_body->setBody(buildNotice(QStringLiteral("search_off"), t.hadithCheckNothing(), t.hadithCheckNothingDetail(),
                                    {openOnButton(new ZorvaButton(ZorvaButton::Kind::Outlined, openOn, QStringLiteral("open_in_new")))}));
        return;
    case HadithCheckPhase::offline:
        // Offline offers a retry and no link to the site. Refused below offers both, and too large
        // only the link.
        m_body->setBody(buildNotice(QStringLiteral("wifi_off"), t.hadithCheckOffline(), {}, {retryButton()}));
        return;
    case HadithCheckPhase::refused:
        m_body->setBody(buildNotice(QStringLiteral("cloud_off"), t.hadithCheckRefused(), {},
                                    {retryButton(), openOnButton(new ZorvaButton(ZorvaButton::Kind::Outlined, openOn,
                                                                                 QStringLiteral("open_in_new")))}));
        return;
    case HadithCheckPhase::tooLarge:
        m_body->setBody(buildNotice(QStringLiteral("cloud_off"), t.hadithCheckTooLarge(), {},
                                    {openOnButton(new ZorvaButton(ZorvaButton::Kind::Outlined, openOn,
                                                                  QStringLiteral("open_in_new")))}));
        return;
    }
}

QWidget* HadithCheckScreen::buildIdle()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* page = new QWidget;
    // The column already belongs to the page, so each widget added to it goes with the page when
    // the body is replaced.
    QVBoxLayout* column = checkPageColumn(page, QStringLiteral("hadithCheckIdle"));
    auto* intro = new CheckTintBox(withOpacity(scheme.primary, 0.08), withOpacity(scheme.primary, 0.25));
    auto* introRow = new QVBoxLayout(intro);
    introRow->setContentsMargins(16, 14, 16, 14);
    introRow->addWidget(checkIconLine(QStringLiteral("shield"), scheme.primary,
                                      content_ui::text(t.hadithCheckIntro(), ZorvaTextRole::BodyMedium), 24));
    column->addWidget(intro);
    column->addWidget(checkIconLine(QStringLiteral("lightbulb"), scheme.hint,
                                    content_ui::text(t.hadithCheckTip(), ZorvaTextRole::BodySmall, scheme.hint)));
    // Without recent queries the heading goes too, and with it the button that would clear an
    // empty list.
    if (!m_recent.isEmpty()) {
        auto* heading = new QHBoxLayout;
        heading->addWidget(content_ui::text(t.hadithCheckRecent(), ZorvaTextRole::TitleSmall), 1, Qt::AlignVCenter);
        auto* clear = new ZorvaButton(ZorvaButton::Kind::Text, t.hadithCheckClearRecent());
        clear->setObjectName(QStringLiteral("hadithCheckClearRecent"));
        connect(clear, &QAbstractButton::clicked, this, [this] { fireAndForget(clearHistory(), QStringLiteral("hadith check: clear")); });
        heading->addWidget(clear, 0, Qt::AlignVCenter);
        column->addLayout(heading);
        for (const QString& item : std::as_const(m_recent)) {
            auto* card = new CheckRecentCard;
            card->setObjectName(QStringLiteral("hadithCheckRecentItem"));
            card->setAccessibleName(item);
            // Qt then repaints the card when the pointer enters or leaves, which the hover fill in
            // its paintEvent relies on.
            card->setAttribute(Qt::WA_Hover);
            // Reachable by Tab as well as by click; the card draws its own focus ring.
            card->setFocusPolicy(Qt::StrongFocus);
            card->setCursor(Qt::PointingHandCursor);
            card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            auto* row = new QHBoxLayout(card);
            row->setContentsMargins(12, 10, 12, 10);
            auto* history = new ZorvaIconView(QStringLiteral("history"), 20);
            history->setColor(scheme.hint);
            // The icon, the text and the arrow all let the mouse through, so a click on them
            // reaches the card, which is the button.
            history->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(history);
            ZorvaText* text = content_ui::text(item, ZorvaTextRole::BodyMedium);
            // A long query is cut after two lines here, while the accessible name and the search
            // below keep all of it.
            text->setMaxLines(2);
            text->setOverflow(ZorvaTextOverflow::Ellipsis);
            text->setObjectName(QStringLiteral("checkRecentText"));
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(text, 1);
            // The arrow points along the reading direction: to the left when the layout runs from
            // right to left.
            auto* arrow = new ZorvaIconView(layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_back")
                                                                                 : QStringLiteral("arrow_forward"),
                                            18);
            arrow->setColor(scheme.hint);
            arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(arrow);
            // The row must be complete before it is measured; the minimum then stops the page from
            // squeezing the card below its content.
            card->setMinimumHeight(row->sizeHint().height());
            // The query is captured by value, because the search replaces this page and later the
            // recent list as well.
            connect(card, &QAbstractButton::clicked, this,
                    [this, item] { fireAndForget(search(item), QStringLiteral("hadith check: recent")); });
            column->addWidget(card);
        }
    }
    column->addStretch(1);
    return new ZorvaScrollArea(page);
}

QWidget* HadithCheckScreen::buildResults()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* page = new QWidget;
    QVBoxLayout* column = checkPageColumn(page, QStringLiteral("hadithCheckResults"));
    // Counts the whole answer. The count line, the verdict and the chips use it, so they stay the
    // same while a filter hides some of the cards.
    const int all = int(m_result.hadiths.size());
    ZorvaText* count = content_ui::text(t.hadithCheckResultCount(all), ZorvaTextRole::BodySmall, scheme.hint);
    count->setObjectName(QStringLiteral("hadithCheckCount"));
    column->addWidget(count);
    // The label is new at each rebuild, so the region is given the current one together with its
    // text.
    m_countRegion.say(count, count->text());
    const DorarGrade majority = m_result.majorityGrade();
    // With no majority grade to name, the verdict box is left out.
    if (majority != DorarGrade::unknown) {
        const QColor colour = hadithCheckGradeColour(majority);
        auto* verdict = new CheckTintBox(withOpacity(colour, 0.12), withOpacity(colour, 0.4), 12);
        auto* row = new QHBoxLayout(verdict);
        row->setContentsMargins(14, 10, 14, 10);
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::TitleSmall);
        style.weight = 700;
        // The tinted box uses the plain grade colour, while text and icon use the ink that
        // gradeInk derives from it for the current palette.
        style.color = ZorvaEduTheme::gradeInk(palette(), colour);
        auto* line = new ZorvaText(fillIn(t.hadithCheckVerdict(), {{u"grade", hadithCheckGradeLabel(majority)},
                                                                    {u"count", checkDigits(m_result.majorityCount())},
                                                                    {u"all", checkDigits(all)}}),
                                   style);
        line->setObjectName(QStringLiteral("hadithCheckVerdict"));
        row->addWidget(checkIconLine(checkGradeIcon(majority), style.color, line, 22));
        column->addWidget(verdict);
    }
    QList<QWidget*> chips;
    // Checked when no filter is set; a click on it empties the filter.
    auto* allChip = new CheckGradeChip(fillIn(t.hadithCheckAll(), {{u"count", checkDigits(all)}}), scheme.primary,
                                       !m_filter);
    allChip->setObjectName(QStringLiteral("hadithCheckFilterAll"));
    connect(allChip, &QAbstractButton::clicked, this, [this] { setGradeFilter(std::nullopt); });
    chips << allChip;
    const QMap<DorarGrade, int> counts = m_result.countsByGrade();
    for (DorarGrade grade : kDorarGrades) {
        // A grade missing from the map counts as 0 and gets no chip, so a filter chosen here
        // always has at least one card to show.
        const int n = counts.value(grade);
        if (n == 0)
            continue;
        // An empty m_filter equals no grade, so without a filter none of these chips is checked.
        auto* chip = new CheckGradeChip(
            fillIn(t.hadithCheckGradeCount(), {{u"grade", hadithCheckGradeLabel(grade)}, {u"count", checkDigits(n)}}),
            ZorvaEduTheme::gradeInk(palette(), hadithCheckGradeColour(grade)), m_filter == grade);
        chip->setObjectName(QStringLiteral("hadithCheckFilter_") + toName(grade));
        connect(chip, &QAbstractButton::clicked, this, [this, grade] { setGradeFilter(grade); });
        chips << chip;
    }
    column->addWidget(checkFlowOf(chips));
    // The cards alone follow the filter.
    for (const DorarHadith& hadith : shownHadiths())
        column->addWidget(resultCard(hadith));
    auto* source = new ZorvaButton(ZorvaButton::Kind::Text,
                                   fillIn(t.hadithCheckSourceLink(), {{u"domain", m_services.source.domain()}}),
                                   QStringLiteral("open_in_new"));
    source->setObjectName(QStringLiteral("hadithCheckSource"));
    connect(source, &QAbstractButton::clicked, this, [this] { fireAndForget(openDorar(), QStringLiteral("hadith check: open")); });
    // The leading edge is the left one, or the right one in a right-to-left layout.
    column->addWidget(source, 0, Qt::AlignLeading);
    column->addStretch(1);
    return new ZorvaScrollArea(page);
}

// The card shows one hadith on two levels: a band with the wording and its ruling at a glance,
// then the details as fields. Colour and icon come from grade(), while the words of the ruling are
// the site's own.
QWidget* HadithCheckScreen::resultCard(const DorarHadith& hadith)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const DorarGrade grade = hadith.grade();
    const QColor colour = hadithCheckGradeColour(grade);
    auto* card = new CheckTintBox(scheme.surface, scheme.divider);
    card->setObjectName(QStringLiteral("hadithCheckCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    auto* band = new CheckBrandBand;
    auto* bandColumn = new QVBoxLayout(band);
    bandColumn->setContentsMargins(18, 18, 18, 18);
    bandColumn->setSpacing(12);
    auto* wording = checkSelectable(hadith.text, ZorvaEduTheme::quranStyle(QColor(0xFF, 0xF6, 0xE5), 21),
                                    Qt::AlignHCenter);
    wording->setObjectName(QStringLiteral("hadithCheckWording"));
    bandColumn->addWidget(wording);
    // The white outline sets the pill apart from the gradient, whatever the grade's colour.
    auto* pill = new CheckTintBox(colour, Qt::white, 16);
    pill->setObjectName(QStringLiteral("hadithCheckPill"));
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(12, 6, 12, 6);
    ZorvaTextStyle pillStyle = scheme.text(ZorvaTextRole::LabelLarge);
    pillStyle.color = Qt::white;
    pillStyle.weight = 700;
    // The site's own words are preferred. Only an empty ruling falls back to the grade's label, so
    // the pill is not left blank.
    auto* pillText = new ZorvaText(hadith.ruling.isEmpty() ? hadithCheckGradeLabel(grade) : hadith.ruling, pillStyle);
    pillText->setObjectName(QStringLiteral("hadithCheckPillText"));
    pillRow->addWidget(checkIconLine(checkGradeIcon(grade), Qt::white, pillText, 18));
    bandColumn->addWidget(pill, 0, Qt::AlignHCenter);
    // The pill's colour and icon depend on the grade alone and cannot tell this case, so a line of
    // its own says it.
    if (hadith.isRulingAboutNarrator()) {
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        ZorvaText* onNarrator = content_ui::text(t.hadithCheckOnNarrator(), ZorvaTextRole::BodySmall, gold);
        onNarrator->setObjectName(QStringLiteral("hadithCheckOnNarrator"));
        bandColumn->addWidget(checkIconLine(QStringLiteral("info"), gold, onNarrator, 18));
    }
    column->addWidget(band);

    column->addWidget(content_ui::text(t.hadithCheckDetails(), ZorvaTextRole::TitleSmall));
    // Each entry is an icon, a label and a value. The last one names the site, which is the same
    // for each card; the others come from the hadith and may be empty.
    const std::pair<QString, std::pair<QString, QString>> fields[] = {
        {QStringLiteral("person"), {t.hadithCheckNarrator(), hadith.narrator}},
        {QStringLiteral("school"), {t.hadithCheckScholar(), hadith.scholar}},
        {QStringLiteral("menu_book"), {t.hadithCheckSource(), hadith.source}},
        {QStringLiteral("tag"), {t.hadithCheckPage(), hadith.pageNumber}},
        {QStringLiteral("account_tree"), {t.hadithCheckTakhrij(), hadith.takhrij}},
        {QStringLiteral("storage"), {t.hadithCheckDatabase(), t.hadithCheckSiteName()}}};
    QList<QWidget*> boxes;
    for (const auto& [icon, field] : fields) {
        auto* box = new QWidget;
        // The bounds keep the boxes alike, so the flow can line them up. Three at their least
        // width, with gaps of 12, need 3 * 200 + 2 * 12 = 624 pixels.
        box->setMinimumWidth(200);
        box->setMaximumWidth(260);
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* fieldColumn = new QVBoxLayout(box);
        fieldColumn->setContentsMargins(0, 0, 0, 0);
        fieldColumn->setSpacing(2);
        fieldColumn->addWidget(checkIconLine(icon, scheme.primary,
                                             content_ui::text(field.first, ZorvaTextRole::LabelMedium, scheme.hint), 18));
        // A dash marks a value the site did not give, so the label does not stand over an empty
        // space.
        ZorvaText* value = content_ui::text(field.second.isEmpty() ? QStringLiteral("—") : field.second,
                                            ZorvaTextRole::BodyMedium);
        // Longer values end in an ellipsis after three lines, which keeps one long entry from
        // stretching its row.
        value->setMaxLines(3);
        value->setOverflow(ZorvaTextOverflow::Ellipsis);
        value->setObjectName(QStringLiteral("checkFieldValue"));
        fieldColumn->addWidget(value);
        boxes << box;
    }
    column->addWidget(checkFlowOf(boxes, 12));
    // The pill shows the ruling too, but here it can be selected and copied in full. When it is
    // empty the section goes, since the pill then holds only the grade's label.
    if (!hadith.ruling.isEmpty()) {
        auto* ruling = new QVBoxLayout;
        ruling->setSpacing(2);
        ruling->addWidget(checkIconLine(QStringLiteral("gavel"), scheme.primary,
                                        content_ui::text(t.hadithCheckRuling(), ZorvaTextRole::LabelMedium, scheme.hint), 18));
        ZorvaSelectableText* full = checkSelectable(hadith.ruling, scheme.text(ZorvaTextRole::BodyMedium), Qt::AlignLeading);
        full->setObjectName(QStringLiteral("hadithCheckRuling"));
        ruling->addWidget(full);
        column->addLayout(ruling);
    }
    ZorvaRule* divider = ZorvaRule::horizontal();
    column->addWidget(divider);
    auto* actions = new QHBoxLayout;
    auto* copy = new ZorvaButton(ZorvaButton::Kind::Text, t.hadithCheckCopyTakhrij(), QStringLiteral("content_copy"));
    copy->setObjectName(QStringLiteral("hadithCheckCopy"));
    // The hadith is captured by value: the parameter refers to an entry of the list shownHadiths
    // made for the loop, which is gone long before a click.
    connect(copy, &QAbstractButton::clicked, this, [this, hadith] { copyTakhrij(hadith); });
    auto* open = new ZorvaButton(ZorvaButton::Kind::Text,
                                 fillIn(t.hadithCheckOpenOn(), {{u"domain", m_services.source.domain()}}),
                                 QStringLiteral("open_in_new"));
    open->setObjectName(QStringLiteral("hadithCheckOpenHadith"));
    // Passes the hadith along, so its own page can open when it has an id; the button at the foot
    // of the page passes none.
    connect(open, &QAbstractButton::clicked, this,
            [this, hadith] { fireAndForget(openDorar(hadith), QStringLiteral("hadith check: open")); });
    actions->addWidget(copy);
    actions->addWidget(open);
    actions->addStretch(1);
    column->addLayout(actions);
    return card;
}

QCoro::Task<> openHadithCheck(QWidget* context, std::optional<QString> query)
{
    // The navigator is looked up before the screen is created. Without one the call ends quietly
    // and no screen is left without an owner.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new HadithCheckScreen(HadithCheckServices::app(), std::move(query));
    co_await navigator->pushAndWait(screen, QStringLiteral("hadith-check"));
}

} // namespace zorva
