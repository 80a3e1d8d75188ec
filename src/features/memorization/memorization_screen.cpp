/*
 * Draws the memorization schedule: a list of plans, the setup of a new one and a daily dashboard
 * with pacing, recording and listening. The screen keeps a local copy of the plans; a change
 * awaits the store, updates that copy and calls rebuild(), which makes the body anew. Dialog
 * bodies close their ZorvaDialog with a value that the waiting coroutine reads. The screen can be
 * gone after an await, so coroutines that go on hold a QPointer and test it first. guarded()
 * catches what a change throws, frees the busy flag and shows a notice.
 */
#include "features/memorization/memorization_screen.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/media_backend.h"

#include "base/detail_joiner.h"
#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "features/memorization/memorization_record_transport.h"
#include "features/mushaf/mushaf_screen.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "utils/clock.h"
#include "utils/day_key.h"
#include "base/log.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

ZorvaTextStyle memInColor(ZorvaTextStyle style, const QColor& color)
{
    style.color = color;
    return style;
}

constexpr int kMemGap = 12;
constexpr int kMemPad = 16;
constexpr int kMemBarButton = 40;
constexpr int kMemBarIcon = 24;

const AppLocalizations& memTexts() { return AppLocalizations::of(); }

// Anything but English counts as Arabic here, and that decides which digits the texts are written
// with.
bool memArabicUi() { return !content_ui::english(); }

QString memShaped(const QString& text) { return arabicDigits(text, memArabicUi()); }

// Gives Western digits. The text that takes the number is shaped as a whole afterwards.
QString memNum(int value) { return QString::number(value); }

// The arguments go in first and the finished text is shaped after, so inserted numbers get the
// same digits as numbers already in the text. Shaping first would leave the inserted ones in
// Western digits.
QString memFilled(const QString& text, std::initializer_list<MessageArg> args) { return memShaped(fillIn(text, args)); }

// A round button with an icon and no text, so the tip serves as its accessible name too. The icon
// lets the mouse through to the button and is placed by hand: (40 - 24) / 2 leaves 8 pixels on
// each side. mirrored turns the icon round in a right to left interface, as the back arrow needs.
QAbstractButton* memBarButton(const QString& icon, const QString& tip, const QString& name, bool mirrored = false)
{
    auto* button = new ZorvaInkWell(kMemBarButton / 2.0);
    button->setObjectName(name);
    button->setFixedSize(kMemBarButton, kMemBarButton);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    auto* view = new ZorvaIconView(icon, kMemBarIcon, button);
    view->setMirroredInRightToLeft(mirrored);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->move((kMemBarButton - kMemBarIcon) / 2, (kMemBarButton - kMemBarIcon) / 2);
    return button;
}

// A rounded bar: a track in the divider colour and a fill of `share` from the start edge.
class MemBar : public QWidget {
public:
    // The share is held to 0..1 here and in setShare(), so the fill cannot grow past the bar.
    // Without a colour of its own the bar takes the scheme's primary at each paint.
    MemBar(double share, int height, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr)
        : QWidget(parent), m_share(std::clamp(share, 0.0, 1.0)), m_color(color)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Replaces all the painted values at once, so a call without bandFrom takes an earlier band
    // away. bandFrom is a share of the width too; the band runs from there to the end.
    void setShare(double share, const QColor& color, std::optional<double> bandFrom = std::nullopt)
    {
        m_share = std::clamp(share, 0.0, 1.0);
        m_color = color;
        m_band = bandFrom;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double r = height() / 2.0;
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), r, r);
        // The rounded track becomes the clip, so the plain rectangles filled after it get round
        // ends without shapes of their own.
        painter.setClipPath(track);
        painter.fillRect(rect(), withOpacity(scheme.divider, 0.6));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Turns two shares into a rectangle measured from the start edge. On a bar 200 wide, 0 to
        // 0.25 covers x 0 to 50 in a left to right layout and x 150 to 200 in a right to left one.
        const auto span = [&](double from, double to) {
            const double a = from * width();
            const double b = to * width();
            return rtl ? QRectF(width() - b, 0, b - a, height()) : QRectF(a, 0, b - a, height());
        };
        // Painted before the fill, so the fill covers the band once it reaches it.
        if (m_band)
            painter.fillRect(span(*m_band, 1.0), withOpacity(ZorvaEduTheme::successOn(palette()), 0.35));
        painter.fillRect(span(0, m_share), m_color.value_or(scheme.primary));
    }

private:
    double m_share;
    std::optional<QColor> m_color;
    // Set through the pacing sheet alone. The progress bars of the list and the dashboard leave it
    // empty and show no band.
    std::optional<double> m_band;
};

// The 14 days up to today: a dot filled for each day the plan's log holds.
class MemDayDots : public QWidget {
public:
    // days runs from the oldest to the newest, and its length sets the number of dots.
    MemDayDots(std::vector<bool> days, QWidget* parent = nullptr) : QWidget(parent), m_days(std::move(days))
    {
        setFixedHeight(16);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const int n = int(m_days.size());
        // The dots are 12 wide and spread so that the first and the last touch the edges: 14 dots
        // in a width of 272 give a step of 260 / 13 = 20. A single dot gets step 0, which avoids
        // the division by n - 1 = 0.
        const double step = n > 1 ? (width() - 12.0) / (n - 1) : 0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < n; ++i) {
            // In a right to left layout the oldest day starts at the right edge: with the same
            // numbers, dot 0 stands at x 260 and dot 13 at x 0.
            const double x = rtl ? width() - 12.0 - i * step : i * step;
            painter.setBrush(m_days[size_t(i)] ? scheme.primary : withOpacity(scheme.divider, 0.4));
            painter.drawEllipse(QRectF(x, 2, 12, 12));
        }
    }

private:
    std::vector<bool> m_days;
};

// A box that paints itself as a card tinted with the primary colour. The scheme is looked up at
// each paint, so the colours are those of the moment.
class MemTintBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, 16, withOpacity(scheme.primary, 0.06), withOpacity(scheme.primary, 0.12));
    }
};

} // namespace

// --- texts ---

QString memPaceName(MemorizationPace pace, int perDay)
{
    const AppLocalizations& t = memTexts();
    // perDay matters to the pages pace alone. The return after the switch serves a value outside
    // the enum, for instance one cast from an integer, and names it like the pace of one page.
    switch (pace) {
    case MemorizationPace::page:
        return t.memSchedPacePage();
    case MemorizationPace::halfPage:
        return t.memSchedPaceHalf();
    case MemorizationPace::hizbQuarter:
        return t.memSchedPaceQuarter();
    case MemorizationPace::pages:
        return memShaped(t.memSchedPaceCustomName(perDay));
    }
    return t.memSchedPacePage();
}

QString memFinishEstimate(int days) { return memShaped(memTexts().memSchedFinishEstimate(days)); }

// The two ends may come in either order: 25 and 22 read as 22 to 25. Equal ends read as a single
// page.
QString memPageRange(int a, int b)
{
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    if (lo == hi)
        return memFilled(memTexts().memDashPage(), {{u"p", memNum(lo)}});
    return memFilled(memTexts().memDashPages(), {{u"lo", memNum(lo)}, {u"hi", memNum(hi)}});
}

// Names the portion in hand in the terms of the plan's pace and adds the juz of its current page.
// The quarter and pages paces take their range from the printed pages; the page and half page
// paces name the current page.
QString memPortionLabel(const MemorizationPlan& plan)
{
    const AppLocalizations& t = memTexts();
    const int p = plan.currentPage();
    const QString juz = memFilled(t.memDashJuzSuffix(), {{u"j", memNum(memJuzOfPage(p))}});
    const MemPageRange printed = plan.currentPortionPrintedPages();
    switch (plan.pace) {
    case MemorizationPace::page:
        return memFilled(t.memDashPage(), {{u"p", memNum(p)}}) + juz;
    // completed counts portions, two of them to a page: with 7 done, 7 % 2 is 1 and the second
    // half is named; with 8 done it is a first half again.
    case MemorizationPace::halfPage:
        return memFilled(t.memDashHalfPage(),
                      {{u"p", memNum(p)}, {u"half", plan.completed % 2 ? t.memDashSecondHalf() : t.memDashFirstHalf()}}) +
               juz;
    case MemorizationPace::hizbQuarter: {
        // Quarters count from 0, four to a hizb: q 7 gives quarter 7 % 4 + 1 = 4 of hizb 7 / 4 + 1
        // = 2. A plan that has no current quarter reads as q 0.
        const int q = plan.currentQuarter().value_or(0);
        return memFilled(t.memDashQuarter(), {{u"r", memNum(q % 4 + 1)},
                                           {u"h", memNum(q / 4 + 1)},
                                           {u"pages", memPageRange(printed.start, printed.end)}}) +
               juz;
    }
    case MemorizationPace::pages:
        return memPageRange(printed.start, printed.end) + juz;
    }
    return {};
}

QString memPacingHint(const MemorizationPlan& plan)
{
    const AppLocalizations& t = memTexts();
    QString range;
    // The half page is asked for first, as it has a range text of its own. The limits in minutes
    // are worked out for portions of several pages, while one page has a fixed text.
    if (plan.pace == MemorizationPace::halfPage) {
        range = t.memDashRangeHalf();
    } else if (!plan.isMultiPage()) {
        range = t.memDashRangePage();
    } else {
        const auto [lower, upper] = plan.pacingSeconds();
        // Seconds are rounded up to whole minutes: 90 gives (90 + 59) / 60 = 2, and 120 stays 2.
        // fillIn() is enough here, because memFilled() shapes the digits of the full sentence on
        // the way out.
        range = fillIn(t.memDashRangeMinutes(), {{u"lo", memNum((lower + 59) / 60)}, {u"hi", memNum((upper + 59) / 60)}});
    }
    return memFilled(plan.isMultiPage() ? t.memDashPacingMulti() : t.memDashPacingSingle(), {{u"range", range}});
}

QString memStepLabel(MemStep step)
{
    const AppLocalizations& t = memTexts();
    switch (step) {
    case MemStep::repeat:
        return t.memStepRepeat();
    case MemStep::memorize:
        return t.memStepMemorize();
    case MemStep::listen:
        return t.memStepListen();
    case MemStep::tafsir:
        return t.memStepTafsir();
    case MemStep::record:
        return t.memStepRecord();
    case MemStep::link:
        return t.memStepLink();
    case MemStep::review:
        return t.memStepReview();
    }
    return {};
}

// Gives the line under a step's title, worded for one page or for several. page is used by the
// link step alone; the review step takes its pages from the plan.
QString memStepHint(MemStep step, const MemorizationPlan& plan, int page)
{
    const AppLocalizations& t = memTexts();
    const bool multi = plan.isMultiPage();
    switch (step) {
    case MemStep::repeat:
        return multi ? t.memStepRepeatMulti() : t.memStepRepeatSingle();
    case MemStep::memorize:
        return multi ? t.memStepMemorizeMulti() : t.memStepMemorizeSingle();
    case MemStep::listen:
        return multi ? t.memStepListenMulti() : t.memStepListenSingle();
    case MemStep::tafsir:
        return multi ? t.memStepTafsirMulti() : t.memStepTafsirSingle();
    case MemStep::record:
        return t.memStepRecordHint();
    case MemStep::link:
        return memFilled(multi ? t.memStepLinkMulti() : t.memStepLinkSingle(), {{u"p", memNum(page)}});
    case MemStep::review: {
        // What to review is said in one of three ways: a general text without a slice, the first
        // and last page for a slice in one run, and a number of pages otherwise, since a start and
        // an end would then take in pages that do not belong to it.
        const std::optional<MemPageRange> slice = plan.reviewSlice();
        if (!slice)
            return t.memStepReviewSoFar();
        if (plan.reviewSliceIsContiguous())
            return memFilled(t.memStepReviewPages(), {{u"start", memNum(slice->start)}, {u"end", memNum(slice->end)}});
        return memShaped(t.memStepReviewHintCount(plan.reviewSliceLength()));
    }
    }
    return {};
}

// A page under 1 counts as juz 1 and is not handed on to memJuzOfPage().
int memJuzForHint(int page) { return page < 1 ? 1 : memJuzOfPage(page); }

// The order of the pushes is the order of the tiles on the dashboard. The steps from memorize to
// record are there for each portion; repeat needs a previous page, link a completed portion and
// review a slice. Each entry also carries the page its tile opens, such as the previous page for
// repeat and the first page of the slice for review.
std::vector<MemVisibleStep> memVisibleSteps(const MemorizationPlan& plan)
{
    std::vector<MemVisibleStep> steps;
    const int current = plan.currentPage();
    if (const std::optional<int> previous = plan.previousPage())
        steps.push_back({u"replay"_qs, *previous, MemStep::repeat});
    steps.push_back({u"auto_stories"_qs, current, MemStep::memorize});
    steps.push_back({u"headphones"_qs, current, MemStep::listen});
    steps.push_back({u"lightbulb"_qs, current, MemStep::tafsir});
    steps.push_back({u"mic"_qs, current, MemStep::record});
    if (plan.completed > 0)
        steps.push_back({u"link"_qs, plan.linkStartPage(), MemStep::link});
    if (const std::optional<MemPageRange> slice = plan.reviewSlice())
        steps.push_back({u"history"_qs, slice->start, MemStep::review});
    return steps;
}

// Both limits belong to the good range: with 40 and 60, 39 seconds are still waiting, 40 and 60
// are on pace and 61 is over. The first test keeps a stopped clock at 0 waiting even when lower is
// 0.
MemPacingStatus memPacingStatus(int seconds, bool running, int lower, int upper)
{
    if (seconds == 0 && !running)
        return MemPacingStatus::waiting;
    if (seconds > upper)
        return MemPacingStatus::overPace;
    if (seconds < lower)
        return MemPacingStatus::waiting;
    return MemPacingStatus::onPace;
}

// --- number prompt ---

MemNumberPrompt::MemNumberPrompt(const QString& title, const QString& message, const QString& label,
                                 const QString& confirm, int maximum, std::function<QString(int)> hint,
                                 QWidget* parent)
    : QWidget(parent), m_maximum(maximum), m_hintOf(std::move(hint))
{
    // The prompt closes its dialog with the number as an int, or dismisses it on cancel. Numbers
    // from 1 to maximum are accepted, and the hint function turns an accepted number into the line
    // below the field.
    setObjectName(u"memNumberPrompt"_qs);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                               content_ui::kDialogPadding);
    column->setSpacing(8);
    column->addWidget(content_ui::text(title, ZorvaTextRole::TitleMedium));
    column->addWidget(content_ui::text(message, ZorvaTextRole::BodySmall));
    column->addSpacing(8);
    column->addWidget(content_ui::text(label, ZorvaTextRole::LabelMedium));
    m_field = new QLineEdit;
    m_field->setObjectName(u"memNumberField"_qs);
    // Meant for input methods such as on-screen keyboards. Other characters can still be typed, so
    // revalidate() judges the text itself.
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field->setAccessibleName(label);
    column->addWidget(m_field);
    m_hint = content_ui::text(u" "_qs, ZorvaTextRole::BodySmall);
    m_hint->setObjectName(u"memNumberHint"_qs);
    column->addWidget(m_hint);
    column->addSpacing(16);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, memTexts().memSchedCancel());
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    m_confirm = new ZorvaButton(ZorvaButton::Kind::Filled, confirm);
    m_confirm->setObjectName(u"memNumberConfirm"_qs);
    connect(m_confirm, &QAbstractButton::clicked, this, &MemNumberPrompt::submit);
    row->addWidget(cancel);
    row->addWidget(m_confirm);
    column->addLayout(row);
    connect(m_field, &QLineEdit::textChanged, this, &MemNumberPrompt::revalidate);
    connect(m_field, &QLineEdit::returnPressed, this, &MemNumberPrompt::submit);
    // Called once by hand, as the untouched field sends no textChanged: the confirm button starts
    // out disabled.
    revalidate();
}

// m_value holds a number exactly when the field has one from 1 to the maximum, and the button and
// the hint follow it. The text is read as 64 bits and compared before the cast, so 4294967297 is
// refused and does not wrap round to 1. With a maximum of 604, both 0 and 605 leave no value.
void MemNumberPrompt::revalidate()
{
    const std::optional<qint64> typed = parseTypedInt(m_field->text().trimmed());
    m_value.reset();
    if (typed && *typed >= 1 && *typed <= m_maximum)
        m_value = int(*typed);
    m_confirm->setEnabled(m_value.has_value());
    m_hint->setText(m_value ? m_hintOf(*m_value) : u" "_qs);
}

void MemNumberPrompt::submit()
{
    // Return in the field leads here as well, even while the confirm button is disabled, so the
    // value is tested again.
    if (!m_value)
        return;
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(*m_value);
}

// --- start picker ---

namespace {

// A selectable card for one direction.
class MemOrderOption : public QAbstractButton {
public:
    MemOrderOption(bool selected, const QString& title, const QString& description, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_selected(selected)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        setCheckable(true);
        setChecked(selected);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto* radio = new ZorvaIconView(selected ? u"radio_button_checked"_qs : u"radio_button_unchecked"_qs, 22);
        row->addWidget(radio, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        ZorvaText* heading = content_ui::text(title, ZorvaTextRole::TitleSmall);
        texts->addWidget(heading);
        texts->addWidget(content_ui::text(description, ZorvaTextRole::BodySmall));
        row->addLayout(texts, 1);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        if (selected) {
            radio->setColor(scheme.primary);
            heading->setTextStyle(memInColor(scheme.text(ZorvaTextRole::TitleSmall), scheme.primary));
        }
        // Must come after row->addLayout(): the texts get the card as their parent when their
        // layout joins the row, and findChildren() would miss them before that. With the mouse let
        // through, the whole card takes the click.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = m_selected ? 2 : 1;
        painter.setPen(QPen(m_selected ? scheme.primary : scheme.divider, w));
        painter.setBrush(m_selected ? withOpacity(scheme.primary, 0.06) : Qt::transparent);
        // The rectangle is drawn in by half the pen's width on each side, 1 for the selected card
        // and 0.5 for the other, so the stroke is not cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 14, 14);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

private:
    // Fixed at construction and read by the painting in place of isChecked(). A click flips the
    // checked state of the button, but the look changes when the picker builds its cards anew.
    bool m_selected;
};

} // namespace

namespace {

// What the start picker closes with: the order and the first page.
QVariant memStartChoice(MemorizationOrder order, int page)
{
    // The list has two entries, the order as an int and then the page. choosePace() reads them by
    // position and gives up on a list of another length, so both places must change together.
    QVariantList choice;
    choice.append(int(order));
    choice.append(page);
    return choice;
}

} // namespace

MemStartPicker::MemStartPicker(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"memStartPicker"_qs);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The scroll area keeps this one widget for the picker's whole life. rebuild() empties and
    // refills its layout and does not replace the widget.
    m_body = new QWidget;
    new QVBoxLayout(m_body);
    auto* scroll = new ZorvaScrollArea(m_body);
    column->addWidget(scroll);
    rebuild();
}

void MemStartPicker::setOrder(MemorizationOrder order)
{
    m_order = order;
    // Queued, because rebuild() takes away the very card whose click is being delivered. It runs
    // once control is back in the event loop.
    QMetaObject::invokeMethod(this, &MemStartPicker::rebuild, Qt::QueuedConnection);
}

// Closes the picker with the first page of the juz and the order selected at that moment. Choosing
// a direction alone does not close it.
void MemStartPicker::chooseJuz(int juz)
{
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(memStartChoice(m_order, memJuzFirstPage(juz)));
}

// Fills the picker from m_order: the two direction cards, the button for an exact page and a tile
// for each juz. The old widgets go first, as the selected card and the order of the tiles both
// depend on the direction.
void MemStartPicker::rebuild()
{
    const AppLocalizations& t = memTexts();
    // The cast rests on the constructor, which gave m_body a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(m_body->layout());
    clearLayout(column, LayoutWidgets::hideThenDeleteLater);
    column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                               content_ui::kDialogPadding);
    column->setSpacing(10);
    column->addWidget(content_ui::text(t.memSchedStartTitle(), ZorvaTextRole::TitleMedium));
    column->addWidget(content_ui::text(t.memSchedDirection(), ZorvaTextRole::LabelLarge));
    const auto option = [&](MemorizationOrder order, const QString& title, const QString& text, const char* name) {
        auto* card = new MemOrderOption(m_order == order, title, text);
        card->setObjectName(QLatin1String(name));
        // order is captured by value, since the click comes after this call has returned.
        connect(card, &QAbstractButton::clicked, this, [this, order] { setOrder(order); });
        column->addWidget(card);
    };
    option(MemorizationOrder::forward, t.memSchedForwardTitle(), t.memSchedForwardHint(), "memOrderForward");
    option(MemorizationOrder::descendingJuz, t.memSchedDownTitle(), t.memSchedDownHint(), "memOrderDown");
    auto* exact = new ZorvaButton(ZorvaButton::Kind::Outlined, t.memSchedExactPage(), u"description"_qs);
    exact->setObjectName(u"memExactPage"_qs);
    connect(exact, &QAbstractButton::clicked, this, [this] {
        QPointer<MemStartPicker> self(this);
        // The pointer is passed as a parameter and not captured. The lambda object is gone at the
        // end of the statement, while the coroutine still waits for the prompt; its parameters are
        // kept in its own frame, captures are not.
        fireAndForget(
            [](QPointer<MemStartPicker> self) -> QCoro::Task<> {
                const AppLocalizations& t = memTexts();
                ZorvaDialog* dialog = ZorvaDialog::open(self, [](ZorvaDialog& dialog) {
                    const AppLocalizations& t = memTexts();
                    auto* prompt = new MemNumberPrompt(
                        t.memSchedExactPage(),
                        memFilled(t.memSchedExactMessage(), {{u"min", memNum(1)}, {u"max", memNum(604)}}),
                        t.memSchedPageNumber(), t.memSchedStartHere(), 604, [](int page) {
                            return memFilled(memTexts().memSchedJuz(), {{u"n", memNum(memJuzForHint(page))}});
                        });
                    // The page is the one thing asked: typing starts at once.
                    dialog.setInitialFocus(prompt->field());
                    return prompt;
                });
                Q_UNUSED(t);
                const std::optional<QVariant> page = co_await dialog->result();
                // Without a page the picker stays open for another choice. With one, the picker
                // behind the prompt is closed too, together with the order it holds at this point.
                if (!self || !page)
                    co_return;
                if (ZorvaDialog* picker = ZorvaDialog::of(self))
                    picker->done(memStartChoice(self->m_order, page->toInt()));
            }(self),
            u"memorization: exact page"_qs);
    });
    column->addWidget(exact);
    m_listed.clear();
    // Lists the 30 juz in the chosen direction: forward gives 1 to 30, while 31 - i puts 30 first
    // and 1 last.
    for (int i = 1; i <= 30; ++i)
        m_listed.push_back(m_order == MemorizationOrder::forward ? i : 31 - i);
    for (int juz : m_listed) {
        QString title = memFilled(t.memSchedJuz(), {{u"n", memNum(juz)}});
        // Juz 1 and juz 30 carry an extra name in the title. The number is tested and not the
        // place in the list, so the names stay with them in both directions.
        if (juz == 1)
            title += detailJoiner(!t.isEnglish()) + t.memSchedJuzFirst();
        if (juz == 30)
            title += detailJoiner(!t.isEnglish()) + t.memSchedJuzAmma();
        auto* badge = new QWidget;
        badge->setFixedSize(36, 36);
        auto* badgeText = content_ui::text(memShaped(memNum(juz)), ZorvaTextRole::LabelLarge, std::nullopt, badge);
        badgeText->setAlignment(Qt::AlignCenter);
        badgeText->setGeometry(0, 0, 36, 36);
        auto* tile = new ZorvaActionTile({.leading = badge,
                                          .title = title,
                                          .subtitle = memFilled(t.memSchedJuzStarts(), {{u"page", memNum(memJuzFirstPage(juz))}}),
                                          .onTap = [this, juz] { chooseJuz(juz); }});
        tile->setObjectName(u"memJuz"_qs + memNum(juz));
        column->addWidget(tile);
    }
    column->addStretch(1);
}

// --- rename ---

MemRenameDialog::MemRenameDialog(const QString& name, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& t = memTexts();
    setObjectName(u"memRenameDialog"_qs);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                               content_ui::kDialogPadding);
    column->setSpacing(8);
    column->addWidget(content_ui::text(t.memSchedRename(), ZorvaTextRole::TitleMedium));
    column->addWidget(content_ui::text(t.memSchedPlanName(), ZorvaTextRole::LabelMedium));
    m_field = new QLineEdit(name);
    m_field->setObjectName(u"memRenameField"_qs);
    m_field->setMaxLength(40);
    m_field->setAccessibleName(t.memSchedPlanName());
    column->addWidget(m_field);
    column->addSpacing(16);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.memSchedCancel());
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    auto* save = new ZorvaButton(ZorvaButton::Kind::Filled, t.memSchedSave());
    save->setObjectName(u"memRenameSave"_qs);
    connect(save, &QAbstractButton::clicked, this, &MemRenameDialog::submit);
    connect(m_field, &QLineEdit::returnPressed, this, &MemRenameDialog::submit);
    row->addWidget(cancel);
    row->addWidget(save);
    column->addLayout(row);
}

// Reached from the save button and from Return. The name is trimmed first, so spaces alone count
// as empty; the dialog then stays open and nothing is handed back.
void MemRenameDialog::submit()
{
    const QString name = m_field->text().trimmed();
    if (name.isEmpty())
        return;
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(name);
}

// --- pacing sheet ---

MemPacingSheet::MemPacingSheet(int lower, int upper, const QString& hint, QWidget* parent)
    : QWidget(parent), m_lower(lower), m_upper(upper)
{
    const AppLocalizations& t = memTexts();
    setObjectName(u"memPacingSheet"_qs);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                               content_ui::kDialogPadding);
    column->setSpacing(10);
    column->addWidget(content_ui::text(fillIn(t.memDashPacingTitle(), {{u"hadr", t.memDashHadr()}}), ZorvaTextRole::TitleMedium));
    column->addWidget(content_ui::text(hint, ZorvaTextRole::BodySmall));
    m_time = content_ui::text(u"00:00"_qs, ZorvaTextRole::DisplaySmall);
    m_time->setObjectName(u"memPacingTime"_qs);
    m_time->setAlignment(Qt::AlignCenter);
    // Fixed, so that minutes stand before seconds in a right to left interface as well.
    m_time->setTextDirection(Qt::LeftToRight);
    column->addWidget(m_time);
    m_bar = new MemBar(0, 12);
    column->addWidget(m_bar);
    m_status = content_ui::text({}, ZorvaTextRole::TitleSmall);
    m_status->setObjectName(u"memPacingStatus"_qs);
    m_status->setAlignment(Qt::AlignCenter);
    column->addWidget(m_status);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* resetButton = new ZorvaButton(ZorvaButton::Kind::Outlined, t.memPacingReset(), u"replay"_qs);
    resetButton->setObjectName(u"memPacingReset"_qs);
    connect(resetButton, &QAbstractButton::clicked, this, &MemPacingSheet::reset);
    m_toggle = new ZorvaButton(ZorvaButton::Kind::Filled, t.memPacingStart(), u"play_arrow"_qs);
    m_toggle->setObjectName(u"memPacingToggle"_qs);
    connect(m_toggle, &QAbstractButton::clicked, this, &MemPacingSheet::toggle);
    row->addWidget(resetButton, 1);
    row->addWidget(m_toggle, 1);
    column->addLayout(row);
    // The tick redraws and measures nothing: elapsedMs() asks the watch, so a late or missed tick
    // loses no time. The timer runs while the clock runs.
    m_tick = new QTimer(this);
    m_tick->setInterval(100);
    connect(m_tick, &QTimer::timeout, this, &MemPacingSheet::refresh);
    refresh();
}

MemPacingSheet::~MemPacingSheet() { m_tick->stop(); }

// The time kept from finished runs plus the run under way: 12 s, a pause and 5 s more make 17 s.
// The watch is read here only while m_running is set, so a pause does not count.
qint64 MemPacingSheet::elapsedMs() const { return m_kept + (m_running ? m_watch.elapsed() : 0); }

void MemPacingSheet::toggle()
{
    if (m_running) {
        // The finished run moves into m_kept, because the next start() sets the watch back to
        // zero.
        m_kept += m_watch.elapsed();
        m_running = false;
        m_tick->stop();
    } else {
        m_watch.start();
        m_running = true;
        m_tick->start();
    }
    refresh();
}

// Stops the clock as well as clearing it: after a reset during a run the sheet stands at 00:00
// until it is started again.
void MemPacingSheet::reset()
{
    m_running = false;
    m_kept = 0;
    m_tick->stop();
    refresh();
}

void MemPacingSheet::refresh()
{
    const AppLocalizations& t = memTexts();
    const qint64 ms = elapsedMs();
    // Whole seconds, rounded down, give the shown time and the status, while the bar gets the
    // milliseconds and moves evenly. 95 s read 01:35. Minutes are not turned into hours, so 3700 s
    // read 61:40.
    const int s = int(ms / 1000);
    m_time->setText(QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0')));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QColor color = scheme.primary;
    QString status = t.memPacingPress();
    switch (memPacingStatus(s, m_running, m_lower, m_upper)) {
    case MemPacingStatus::waiting:
        break;
    case MemPacingStatus::overPace:
        color = ZorvaEduTheme::amberOn(palette());
        status = t.memPacingOver();
        break;
    case MemPacingStatus::onPace:
        color = ZorvaEduTheme::successOn(palette());
        status = t.memPacingOn();
        break;
    }
    m_status->setText(status);
    m_status->setTextStyle(memInColor(scheme.text(ZorvaTextRole::TitleSmall), color));
    m_time->setTextStyle(memInColor(scheme.text(ZorvaTextRole::DisplaySmall), color));
    // The full width of the bar stands for the upper limit. With limits of 40 and 60, 30 s fill
    // half of it and the band starts at about 0.67. max(1, ...) avoids a division by zero when
    // upper is 0, and past the limit setShare() holds the fill at the full width. The cast rests
    // on the constructor, which made m_bar a MemBar.
    static_cast<MemBar*>(m_bar)->setShare(double(ms) / 1000.0 / std::max(1, m_upper), color,
                                          double(m_lower) / std::max(1, m_upper));
    m_toggle->setText(m_running ? t.memPacingPause() : t.memPacingStart());
    m_toggle->setIconName(m_running ? u"pause"_qs : u"play_arrow"_qs);
}

// --- the screen ---

MemorizationScreen::MemorizationScreen(ProfileToolData& profiles, Clock& clock,
                                       std::function<QCoro::Task<>(QWidget*, int)> openPage,
                                       MemorizationRecorderMaker makeRecorder, QWidget* parent)
    : QWidget(parent)
    , m_store(profiles, clock)
    , m_profiles(profiles)
    , m_openPage(std::move(openPage))
    , m_makeRecorder(std::move(makeRecorder))
{
    setObjectName(u"memorizationScreen"_qs);
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    auto* bar = new QWidget;
    bar->setFixedHeight(content_ui::kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(content_ui::kBarPadding, 0, content_ui::kBarPadding, 0);
    m_back = memBarButton(u"arrow_back"_qs, memTexts().memSchedBack(), u"pageBack"_qs, true);
    connect(static_cast<QAbstractButton*>(m_back), &QAbstractButton::clicked, this, &MemorizationScreen::goBack);
    m_title = content_ui::text(QString(), ZorvaTextRole::TitleLarge);
    m_title->setObjectName(u"pageTitle"_qs);
    m_title->setMaxLines(1);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_actions = new QWidget;
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_back);
    row->addSpacing(content_ui::kBarPadding);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addWidget(m_actions, 0, Qt::AlignVCenter);
    screen->addWidget(bar);
    m_holder = new ZorvaBodySlot;
    screen->addWidget(m_holder, 1);
    // The body is filled at once, before the store has answered. load() rebuilds it when the plans
    // or a failure come in.
    rebuild();
    fireAndForget(load(), u"memorization: load"_qs);
}

MemorizationScreen::~MemorizationScreen() { dropRecorder(); }

void MemorizationScreen::dropRecorder()
{
    if (!m_recorder)
        return;
    // dispose() comes before the release: it ends what is running, keeps what a recording under
    // way has taken in and stops the recorder's notices.
    m_recorder->dispose();
    m_recorder.reset();
}

// Makes m_recorder fit the open plan and the active profile. If neither has changed the recorder
// stays, so a further call does not cut off a recording or a playback. Otherwise the old one goes
// first, and without a plan, a profile or a maker the screen has none.
void MemorizationScreen::followRecorder()
{
    const std::optional<QString> profile = m_profiles.activeId();
    if (m_recorder && m_openId && profile && m_recorder->planId() == *m_openId && m_recorder->profileId() == *profile)
        return;
    dropRecorder();
    // The recording's file is named after the plan id, so an id that isSafePlanId() turns down
    // gets no recorder and the plan has no record controls.
    if (!m_openId || !profile || !m_makeRecorder || !isSafePlanId(*m_openId))
        return;
    m_recorder = m_makeRecorder(*m_openId, *profile);
    if (!m_recorder)
        return;
    try {
        m_recorder->init();
    } catch (...) {
        // Without its folder the plan has nothing to record into: no record controls.
        logLine(u"memorization: the recording folder is not there: "_qs + errorText(std::current_exception()));
        dropRecorder();
    }
}

// The result points into m_plans and holds until that list next changes, so it has to be fetched
// again after an await. Null when no plan is open or the open id is not in the list.
const MemorizationPlan* MemorizationScreen::openPlan() const
{
    if (!m_openId)
        return nullptr;
    for (const MemorizationPlan& plan : m_plans)
        if (plan.id == *m_openId)
            return &plan;
    return nullptr;
}

QCoro::Task<> MemorizationScreen::load()
{
    QPointer<MemorizationScreen> self(this);
    std::exception_ptr failure;
    std::vector<MemorizationPlan> plans;
    try {
        plans = co_await m_store.list();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        logLine(u"memorization: plans unreadable: "_qs + errorText(failure));
        // m_loading stays set on a failure. rebuild() looks at m_loadFailed inside its loading
        // branch, so clearing m_loading here would show the setup page as if there were no plans.
        m_loadFailed = true;
    } else {
        m_plans = std::move(plans);
        m_loading = false;
    }
    rebuild();
}

// Texts and colours are read while the body is built, so a new language or palette needs a new
// body. The call is queued, so the children are replaced after the event has been dealt with and
// not in the middle of it.
void MemorizationScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &MemorizationScreen::rebuild, Qt::QueuedConnection);
}

// Without an id the screen shows the list, or the setup when creating is set or there are no
// plans. The recorder is settled before rebuild(), since buildDashboard() gives the record step
// its controls according to m_recorder.
void MemorizationScreen::openPlanId(std::optional<QString> id, bool creating)
{
    m_openId = std::move(id);
    m_creating = creating;
    followRecorder();
    rebuild();
}

void MemorizationScreen::newPlan() { openPlanId(std::nullopt, true); }

// Goes one level up: from an open plan, or from a setup reached while there are plans, back to the
// list. A setup shown because there are no plans is itself the first level, so from there, as from
// the list, the screen's route is removed.
void MemorizationScreen::goBack()
{
    if (m_openId || (m_creating && !m_plans.empty())) {
        openPlanId(std::nullopt);
        return;
    }
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// Puts a changed plan in the place of the one with the same id. A plan whose id is not in the list
// is not added, so a change that ends after its plan was deleted does not bring it back.
void MemorizationScreen::replaceLocal(const MemorizationPlan& plan)
{
    std::vector<MemorizationPlan> next = m_plans;
    for (MemorizationPlan& p : next)
        if (p.id == plan.id)
            p = plan;
    m_plans = std::move(next);
}

// Awaits a task and takes an exception of whatever type. It is logged under the given name even if
// the screen has gone meanwhile; the rebuild and the notice need the screen to be still there.
void MemorizationScreen::guarded(QCoro::Task<> task, const QString& what)
{
    QPointer<MemorizationScreen> self(this);
    // The task, the pointer and the name are parameters of the inner coroutine and so live in its
    // frame. The closure itself ends with this statement.
    fireAndForget(
        [](QCoro::Task<> task, QPointer<MemorizationScreen> self, QString what) -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (...) {
                logLine(what + u" failed: "_qs + errorText(std::current_exception()));
                if (self) {
                    // toggle() and finish() throw past their own reset of the flag; left up, it
                    // would block each later tick and finish. The rebuild then sets a check box
                    // that flipped itself on the click back to what the plan in m_plans says.
                    self->m_busy = false;
                    self->rebuild();
                    content_ui::notice(self, memTexts().memSchedActionFailed());
                }
            }
        }(std::move(task), self, what),
        what);
}

// Asks in one or two dialogs, creates the plan and opens it. The pages pace first asks for a
// number from 1 to 20, while the other paces keep perDay at 1. Leaving either dialog without an
// answer ends the coroutine before anything is stored.
QCoro::Task<> MemorizationScreen::choosePace(MemorizationPace pace)
{
    QPointer<MemorizationScreen> self(this);
    int perDay = 1;
    if (pace == MemorizationPace::pages) {
        ZorvaDialog* prompt = ZorvaDialog::open(this, [](ZorvaDialog& dialog) {
            const AppLocalizations& t = memTexts();
            // The estimate rounds 604 pages up to whole days: 3 a day give (3 + 603) / 3 = 202,
            // and 20 a day give 623 / 20 = 31. v cannot be 0, as the prompt asks for the hint with
            // accepted numbers alone.
            auto* numberPrompt = new MemNumberPrompt(
                t.memSchedPaceCustom(), memFilled(t.memSchedPerDayMessage(), {{u"min", memNum(1)}, {u"max", memNum(20)}}),
                t.memSchedPerDayLabel(), t.memSchedContinue(), 20, [](int v) { return memFinishEstimate((v + 603) / v); });
            dialog.setInitialFocus(numberPrompt->field());
            return numberPrompt;
        });
        const std::optional<QVariant> chosen = co_await prompt->result();
        if (!self || !chosen)
            co_return;
        perDay = chosen->toInt();
    }
    ZorvaDialog* picker = ZorvaDialog::open(this, [](ZorvaDialog&) { return new MemStartPicker; });
    const std::optional<QVariant> start = co_await picker->result();
    if (!self || !start)
        co_return;
    const QVariantList pair = start->toList();
    if (pair.size() != 2)
        co_return;
    const auto order = MemorizationOrder(pair[0].toInt());
    const int page = pair[1].toInt();
    const MemorizationPlan plan = co_await m_store.create(memPaceName(pace, perDay), order, pace, perDay, page);
    if (!self)
        co_return;
    // The plan must be in the list before it is opened: openPlan() looks the id up there, and
    // rebuild() gives up an id it cannot find.
    m_plans.push_back(plan);
    openPlanId(plan.id);
}

// The plan is taken by value, so the coroutine has its own copy while the dialog is open, whatever
// happens to m_plans meanwhile. The store's answer, and not that copy, goes into the list.
QCoro::Task<> MemorizationScreen::rename(MemorizationPlan plan)
{
    QPointer<MemorizationScreen> self(this);
    ZorvaDialog* dialog = ZorvaDialog::open(this, [name = plan.name](ZorvaDialog& dialog) {
        auto* renameDialog = new MemRenameDialog(name);
        dialog.setInitialFocus(renameDialog->field());
        return renameDialog;
    });
    const std::optional<QVariant> result = co_await dialog->result();
    if (!self || !result || result->toString().trimmed().isEmpty())
        co_return;
    const MemorizationPlan renamed = co_await m_store.rename(plan, result->toString().trimmed());
    if (!self)
        co_return;
    replaceLocal(renamed);
    rebuild();
}

QCoro::Task<> MemorizationScreen::remove(MemorizationPlan plan)
{
    QPointer<MemorizationScreen> self(this);
    const AppLocalizations& t = memTexts();
    // Cancel answers false and Delete answers true. A message closed without an answer counts as a
    // cancel.
    QList<content_ui::DialogAction> actions;
    actions.append({t.memSchedCancel(), false});
    actions.append({t.memSchedDelete(), true, true});
    const std::optional<QVariant> answer =
        co_await content_ui::showMessage(this, t.memSchedDeleteTitle(), t.memSchedDeleteText(), std::move(actions));
    if (!self || !answer || !answer->toBool())
        co_return;
    co_await m_store.remove(plan.id);
    if (!self)
        co_return;
    // Comes after the store has removed the plan: a failed removal throws past these lines, and
    // the plan stays in the list and open if it was.
    std::erase_if(m_plans, [&plan](const MemorizationPlan& p) { return p.id == plan.id; });
    if (m_openId == plan.id)
        m_openId.reset();
    rebuild();
}

QCoro::Task<> MemorizationScreen::toggle(MemStep step)
{
    const MemorizationPlan* open = openPlan();
    // m_busy lets one change run at a time. A second click before the store has answered would
    // start from the same old plan, and its result could overwrite the first. finish() shares the
    // flag, so a tick and a finish do not run side by side either.
    if (!open || m_busy)
        co_return;
    QPointer<MemorizationScreen> self(this);
    m_busy = true;
    const MemorizationPlan next = co_await m_store.toggleStep(*open, step);
    if (!self)
        co_return;
    m_busy = false;
    replaceLocal(next);
    rebuild();
}

QCoro::Task<> MemorizationScreen::finish()
{
    const MemorizationPlan* open = openPlan();
    // The finish button is enabled by the same test for the memorize step; it is made again here
    // on the plan as it stands at the click. A finished plan has no further portion to complete.
    if (!open || m_busy || !open->todaySteps.contains(MemStep::memorize) || open->isFinished())
        co_return;
    QPointer<MemorizationScreen> self(this);
    m_busy = true;
    const MemorizationPlan next = co_await m_store.completePortion(*open);
    if (!self)
        co_return;
    m_busy = false;
    replaceLocal(next);
    rebuild();
    // A plan that has just been finished gets a page of its own from rebuild(), so the notice is
    // for the portions on the way there.
    if (!next.isFinished())
        content_ui::notice(this, memTexts().memDashWellDone());
}

QWidget* MemorizationScreen::planMenuButton(const MemorizationPlan& plan)
{
    QAbstractButton* button = memBarButton(u"more_vert"_qs, memTexts().memSchedMore(), u"memPlanMenu"_qs);
    // The plan is copied into the handler, because the reference given here can point into
    // m_plans, which changes. The menu deletes itself on closing, so each click makes a new one.
    connect(button, &QAbstractButton::clicked, this, [this, button, plan] {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(memTexts().memSchedRename(), this,
                        [this, plan] { guarded(rename(plan), u"memorization: rename"_qs); });
        menu->addAction(memTexts().memSchedDelete(), this,
                        [this, plan] { guarded(remove(plan), u"memorization: delete"_qs); });
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    return button;
}

// Builds header and body from the members, so a change of state ends with a call here. The first
// case that fits wins: loading or its failure, an open plan, the setup, the list. The widgets of
// the last build are replaced, so a state that must survive has to be kept in the members.
void MemorizationScreen::rebuild()
{
    const AppLocalizations& t = memTexts();
    clearLayout(m_actions->layout(), LayoutWidgets::hideThenDeleteLater);
    const MemorizationPlan* open = openPlan();
    // An open id that no plan in the list carries is given up, and the recorder made for it goes
    // as well. The title and the body below then fall back to the list or the setup.
    if (m_openId && !open) {
        m_openId.reset();
        dropRecorder();
    }
    m_title->setText(open && !open->name.isEmpty() ? open->name : t.memSchedTitle());
    m_back->setToolTip(t.memSchedBack());

    QWidget* body = nullptr;
    if (m_loading) {
        auto* box = new QWidget;
        auto* centre = new QVBoxLayout(box);
        if (m_loadFailed) {
            ZorvaText* message = content_ui::text(t.memSchedLoadFailed(), ZorvaTextRole::BodyLarge);
            message->setObjectName(u"memLoadFailed"_qs);
            message->setAlignment(Qt::AlignCenter);
            centre->addWidget(message, 0, Qt::AlignCenter);
        } else {
            centre->addWidget(new ZorvaProgressRing, 0, Qt::AlignCenter);
        }
        body = box;
    } else if (open) {
        m_actions->layout()->addWidget(planMenuButton(*open));
        body = open->isFinished() ? buildFinished() : buildDashboard(*open);
    } else if (m_plans.empty() || m_creating) {
        body = buildSetup();
    } else {
        auto* add = new ZorvaButton(ZorvaButton::Kind::Filled, t.memSchedNewPlan(), u"add"_qs);
        add->setObjectName(u"memNewPlan"_qs);
        connect(add, &QAbstractButton::clicked, this, &MemorizationScreen::newPlan);
        m_actions->layout()->addWidget(add);
        body = buildList();
    }
    m_holder->setBody(body);
}

QWidget* MemorizationScreen::buildList()
{
    const AppLocalizations& t = memTexts();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kMemPad, kMemPad, kMemPad, kMemPad);
    layout->setSpacing(kMemGap);
    for (const MemorizationPlan& plan : m_plans) {
        const int total = plan.totalPortions();
        const QString paceName = memPaceName(plan.pace, plan.perDay);
        QStringList parts{paceName};
        if (plan.order == MemorizationOrder::descendingJuz)
            parts << t.memSchedDownwards();
        parts << memFilled(t.memSchedProgressOf(), {{u"done", memNum(plan.completed)}, {u"total", memNum(total)}});
        auto* badge = new QWidget;
        badge->setFixedSize(44, 44);
        auto* badgeIcon = new ZorvaIconView(plan.completed < total ? u"event_note"_qs : u"military_tech"_qs, 24, badge);
        badgeIcon->move(10, 10);
        badgeIcon->setColorRole(QPalette::Highlight);
        auto* holder = new QWidget;
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        // The tap keeps the id and not the plan: the plan is looked up when it is opened and shows
        // as it is then.
        const QString id = plan.id;
        auto* tile = new ZorvaActionTile({.leading = badge,
                                          .title = plan.name.isEmpty() ? paceName : plan.name,
                                          .subtitle = joinDetails(parts, !AppLocalizations::of().isEnglish()),
                                          .trailing = planMenuButton(plan),
                                          .onTap = [this, id] { openPlanId(id); }});
        tile->setObjectName(u"memPlanTile"_qs);
        stack->addWidget(tile);
        // A plan without portions gets an empty bar and no division by zero.
        stack->addWidget(new MemBar(total > 0 ? double(plan.completed) / total : 0, 6));
        layout->addWidget(holder);
    }
    layout->addStretch(1);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
}

QWidget* MemorizationScreen::buildSetup()
{
    const AppLocalizations& t = memTexts();
    auto* column = new QWidget;
    column->setObjectName(u"memSetup"_qs);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kMemPad, kMemPad, kMemPad, kMemPad);
    layout->setSpacing(kMemGap);
    ZorvaText* intro = content_ui::text(t.memSchedIntro(), ZorvaTextRole::BodyLarge);
    intro->setAlignment(Qt::AlignCenter);
    layout->addWidget(intro);
    layout->addWidget(content_ui::text(t.memSchedChoosePace(), ZorvaTextRole::TitleMedium));
    struct PaceTile {
        const char* icon;
        QString title;
        QString line;
        // Days to the end at one portion a day. 0 marks the pace whose number has not been asked
        // for yet, and its tile shows no estimate.
        int days;
        MemorizationPace pace;
        const char* name;
    };
    // At one portion a day the days equal the portions: 604 pages, 604 * 2 = 1208 half pages or
    // 240 quarters.
    const PaceTile tiles[] = {
        {"menu_book", t.memSchedPacePage(), t.memSchedPagePaceHint(), 604, MemorizationPace::page, "memPacePage"},
        {"auto_stories", t.memSchedPaceHalf(), t.memSchedHalfPaceHint(), 1208, MemorizationPace::halfPage, "memPaceHalf"},
        {"pie_chart", t.memSchedPaceQuarter(), t.memSchedQuarterPaceHint(), 240, MemorizationPace::hizbQuarter,
         "memPaceQuarter"},
        {"tune", t.memSchedPaceCustom(), t.memSchedCustomPaceHint(), 0, MemorizationPace::pages, "memPaceCustom"},
    };
    for (const PaceTile& p : tiles) {
        // A copy for the tap handler, since p belongs to a local array that is gone by the time
        // the tile is tapped.
        const MemorizationPace pace = p.pace;
        auto* tile = new ZorvaActionTile(
            {.icon = QLatin1String(p.icon),
             .title = p.title,
             .subtitle = p.days ? p.line + u"\n"_qs + memFinishEstimate(p.days) : p.line,
             .onTap = [this, pace] { guarded(choosePace(pace), u"memorization: create"_qs); }});
        tile->setObjectName(QLatin1String(p.name));
        layout->addWidget(tile);
    }
    layout->addStretch(1);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
}

QWidget* MemorizationScreen::buildDashboard(const MemorizationPlan& plan)
{
    const AppLocalizations& t = memTexts();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QWidget;
    column->setObjectName(u"memDashboard"_qs);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kMemPad, kMemPad, kMemPad, kMemPad);
    layout->setSpacing(kMemGap);

    // Progress header.
    const int total = plan.totalPortions();
    // The counter names the portion in hand and not the ones done, so 4 completed portions show as
    // 5. The bar below shows the completed share.
    ZorvaText* counter = content_ui::text(
        memFilled(t.memDashCounter(), {{u"n", memNum(plan.completed + 1)}, {u"m", memNum(total)}}), ZorvaTextRole::LabelLarge);
    counter->setObjectName(u"memCounter"_qs);
    layout->addWidget(counter);
    ZorvaText* portion = content_ui::text(memPortionLabel(plan), ZorvaTextRole::HeadlineSmall, scheme.primary);
    portion->setObjectName(u"memPortion"_qs);
    layout->addWidget(portion);
    layout->addWidget(new MemBar(total > 0 ? double(plan.completed) / total : 0, 8));

    // Pacing.
    auto* pacing = new ZorvaActionTile({.icon = u"timer"_qs,
                                        .title = fillIn(t.memDashPacingTitle(), {{u"hadr", t.memDashHadr()}}),
                                        .subtitle = memPacingHint(plan),
                                        .onTap = [this, plan] { openPacing(plan); }});
    pacing->setObjectName(u"memPacing"_qs);
    layout->addWidget(pacing);

    // Streaks and the last 14 days.
    const QDate today = m_store.clock().now().date();
    const MemStreakStats stats = plan.streakStats(today);
    layout->addWidget(new ZorvaStatStrip({{u"🔥 "_qs + memShaped(memNum(stats.current)), t.memDashStreak(),
                                           ZorvaEduTheme::goldOn(palette())},
                                          {memShaped(memNum(stats.best)), t.memDashBestStreak(), scheme.primary},
                                          {memShaped(memNum(stats.activeDays)), t.memDashActiveDays(), scheme.primary}}));
    auto* recent = new MemTintBox;
    auto* recentColumn = new QVBoxLayout(recent);
    recentColumn->setContentsMargins(kMemPad, 12, kMemPad, 12);
    recentColumn->addWidget(content_ui::text(t.memDashLast14(), ZorvaTextRole::LabelMedium));
    std::vector<bool> days;
    // Counts from 13 days back down to 0, which is today: 14 entries with the oldest first, the
    // order in which MemDayDots draws them. A day is filled when the log has its key.
    for (int back = 13; back >= 0; --back)
        days.push_back(plan.log.contains(dayKey(today.addDays(-back))));
    recentColumn->addWidget(new MemDayDots(days));
    layout->addWidget(recent);

    // Steps.
    for (const MemVisibleStep& row : memVisibleSteps(plan)) {
        const bool ticked = plan.todaySteps.contains(row.step);
        auto* check = new QCheckBox;
        check->setChecked(ticked);
        check->setAccessibleName(memStepLabel(row.step));
        const MemStep step = row.step;
        // clicked comes from the user's click and not from setChecked(), so showing a stored tick
        // does not store it again. The box flips at once, and the rebuild after the store's answer
        // confirms it.
        connect(check, &QCheckBox::clicked, this, [this, step] { guarded(toggle(step), u"memorization: tick"_qs); });
        const int page = row.page;
        // The tile puts its start control against its outline; the box keeps clear of it
        // on both sides, whichever way the interface runs.
        auto* checkHolder = new QWidget;
        auto* checkLayout = new QHBoxLayout(checkHolder);
        checkLayout->setContentsMargins(12, 0, 12, 0);
        checkLayout->addWidget(check);
        QWidget* footer = nullptr;
        // The record step gets controls when followRecorder() has made a recorder. The listen step
        // gets them when the reader facade can both play an ayah and give its player. The other
        // steps keep a null footer.
        if (row.step == MemStep::record && m_recorder)
            footer = new MemRecordTransport(*m_recorder, scheme.primary, [this](QCoro::Task<> action, const QString& what) {
                guarded(std::move(action), what);
            });
        const bool listenControls = row.step == MemStep::listen && m_reader.player && m_reader.playAyah;
        if (listenControls)
            footer = new MemListenTransport(m_reader.player, scheme.primary,
                                            [this] { guarded(listenStop(), u"memorization: stop listening"_qs); });
        // A tap on tafsir or listen goes to the reader through a coroutine of its own, and the
        // other steps open their page. The handler holds copies of the page, the step and the
        // start ayah, so it does not lean on the plan reference after this call.
        auto* tile = new ZorvaActionTile({.icon = row.icon,
                                          .startControl = checkHolder,
                                          .title = memStepLabel(row.step),
                                          .subtitle = memStepHint(row.step, plan, row.page),
                                          .footer = footer,
                                          .strikeTitle = ticked,
                                          .onTap = [this, page, step, start = plan.currentStartAyah()] {
                                              if (step == MemStep::tafsir)
                                                  guarded(openTafsirStep(page, start), u"memorization: tafsir"_qs);
                                              else if (step == MemStep::listen)
                                                  guarded(openListenStep(page, start), u"memorization: listen"_qs);
                                              else if (m_openPage)
                                                  fireAndForget(m_openPage(this, page), u"memorization: open page"_qs);
                                          }});
        tile->setObjectName(u"memStep_"_qs + toName(row.step));
        // The members are pointed at the controls of the new tile, as those of the last build go
        // away with their body. m_listening decides whether they show, so a rebuild during a
        // recitation keeps them on screen.
        if (listenControls) {
            m_listenControls = footer;
            m_listenDivider = tile->footerDivider();
            footer->setVisible(m_listening);
            if (m_listenDivider)
                m_listenDivider->setVisible(m_listening);
        }
        layout->addWidget(tile);
    }
    auto* finishButton = new ZorvaButton(ZorvaButton::Kind::Filled, t.memDashFinish(), u"check"_qs);
    finishButton->setObjectName(u"memFinish"_qs);
    finishButton->setFixedHeight(52);
    finishButton->setEnabled(plan.todaySteps.contains(MemStep::memorize));
    connect(finishButton, &QAbstractButton::clicked, this, [this] { guarded(finish(), u"memorization: finish"_qs); });
    layout->addWidget(finishButton);
    layout->addStretch(1);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
}

QWidget* MemorizationScreen::buildFinished()
{
    const AppLocalizations& t = memTexts();
    auto* box = new QWidget;
    box->setObjectName(u"memFinished"_qs);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    for (ZorvaText* line : {content_ui::text(u"🎉"_qs, ZorvaTextRole::DisplayMedium),
                            content_ui::text(t.memFinishedTitle(), ZorvaTextRole::HeadlineSmall),
                            content_ui::text(t.memFinishedText(), ZorvaTextRole::BodyLarge)}) {
        line->setAlignment(Qt::AlignCenter);
        column->addWidget(line);
    }
    auto* again = new ZorvaButton(ZorvaButton::Kind::Filled, t.memSchedNewPlan(), u"add"_qs);
    again->setObjectName(u"memFinishedNewPlan"_qs);
    connect(again, &QAbstractButton::clicked, this, &MemorizationScreen::newPlan);
    column->addSpacing(16);
    column->addWidget(again, 0, Qt::AlignCenter);
    column->addStretch(1);
    return box;
}

void MemorizationScreen::openPacing(const MemorizationPlan& plan)
{
    // The dialog stays open after this call has returned, so its builder gets copies of the limits
    // and the hint and not the plan reference. The result is not awaited, as the sheet hands
    // nothing back.
    const auto pacing = plan.pacingSeconds();
    const auto lower = pacing.first;
    const auto upper = pacing.second;
    const QString hint = memPacingHint(plan);
    ZorvaDialog::open(this, [lower, upper, hint](ZorvaDialog&) { return new MemPacingSheet(lower, upper, hint); });
}

// Picks the ayah a step begins with: the plan's start if it is on the page, otherwise the page's
// first. With surah 2, ayah 142 as the start and a page that does not hold it, the first ayah of
// the page is taken. An empty page gives no value, and the callers then open the page instead.
std::optional<mushafcore::AyahModel> memFirstAyah(const std::vector<mushafcore::AyahModel>& pageAyahs,
                                                  std::optional<MemAyahPosition> start)
{
    if (pageAyahs.empty())
        return std::nullopt;
    if (start) {
        for (const mushafcore::AyahModel& ayah : pageAyahs)
            if (ayah.surahNumber == start->surah && ayah.numberInSurah == start->ayah)
                return ayah;
    }
    return pageAyahs.front();
}

// Ties the screen to the real reader. The entries are filled by position, so their order must
// match the fields of MemReaderFacade. Tests of the screen's steps can put other functions in
// their place.
MemReaderFacade MemReaderFacade::reader()
{
    return {[](int page) { return mushafcore::QuranLibrary::getPageAyahsByPageNumber(page); },
            [](QWidget* context, int numberInSurah, int uniqueNumber, bool dark, int pageIndex) {
                return mushafcore::QuranLibrary::showTafsir(numberInSurah, uniqueNumber, context, dark, pageIndex);
            },
            [](QWidget* context, int uniqueNumber, bool singleAyah) {
                return mushafcore::QuranLibrary::playAyah(context, uniqueNumber, singleAyah);
            },
            []() -> mushafcore::MediaBackend* {
                mushafcore::AudioCtrl* audio = mushafcore::AudioCtrl::instance();
                // Without an audio controller there is no player, so callers have to test the
                // pointer.
                return audio ? &audio->player() : nullptr;
            },
            [] {
                if (mushafcore::AudioCtrl* audio = mushafcore::AudioCtrl::instance())
                    audio->state().playing.set(false);
            }};
}

// The flag is kept apart from the widgets, because these may be missing or replaced by a rebuild.
// buildDashboard() reads it to show or hide the new ones in the same way.
void MemorizationScreen::setListening(bool on)
{
    m_listening = on;
    if (m_listenControls)
        m_listenControls->setVisible(on);
    if (m_listenDivider)
        m_listenDivider->setVisible(on);
}

// Ends the watch on the player. Both connections go and m_listenStarted falls, so the next
// recitation must be seen playing before its end can count.
void MemorizationScreen::cancelListenWatch()
{
    for (const QMetaObject::Connection& watch : std::as_const(m_listenWatch))
        disconnect(watch);
    m_listenWatch.clear();
    m_listenStarted = false;
}

// Shows the listen controls and watches the player for the end of the recitation. openListenStep()
// calls this before playAyah(), so the changes that the start brings are not missed. Without a
// player the controls show and nothing is watched.
void MemorizationScreen::beginListenTransport()
{
    setListening(true);
    // Ends the watch of an earlier tap; otherwise its connections would stay beside the new ones
    // and m_listenStarted might still be set from the last recitation.
    cancelListenWatch();
    if (auto* controls = qobject_cast<MemListenTransport*>(m_listenControls.data()))
        controls->followPlayer();
    mushafcore::MediaBackend* player = m_reader.player ? m_reader.player() : nullptr;
    if (!player)
        return;
    QPointer<mushafcore::MediaBackend> watched(player);
    // The recitation's own end turns the controls off; a pause leaves them, and the
    // idle player before the recitation starts does not count as an end.
    const auto onChange = [this, watched] {
        if (!watched)
            return;
        // The playing flag stays up through a completed recitation: the state tells the end.
        if (watched->playing())
            m_listenStarted = true;
        const mushafcore::ProcessingState state = watched->processingState();
        if (m_listenStarted
            && (state == mushafcore::ProcessingState::completed || state == mushafcore::ProcessingState::idle)) {
            cancelListenWatch();
            setListening(false);
        }
    };
    // Both signals lead to the same check, as the playing flag and the state change separately and
    // either may come last.
    m_listenWatch << connect(player, &mushafcore::MediaBackend::playingChanged, this, onChange)
                  << connect(player, &mushafcore::MediaBackend::processingStateChanged, this, onChange);
}

QCoro::Task<> MemorizationScreen::listenStop()
{
    // The watch goes first, so what stop() changes in the player no longer reaches it and the end
    // is handled once, here.
    cancelListenWatch();
    if (m_reader.clearPlaying)
        m_reader.clearPlaying();
    if (mushafcore::MediaBackend* player = m_reader.player ? m_reader.player() : nullptr)
        player->stop();
    setListening(false);
    // Nothing is awaited in this function. The co_return makes it a coroutine, so that it gives a
    // Task for guarded() to take.
    co_return;
}

// Recites from the step's ayah, and opens the page instead when there is no ayah, the facade
// cannot play or the start fails. A std::exception from the start is therefore logged here and
// leads to the page, without the failure notice of guarded(); anything else thrown goes on to
// guarded().
QCoro::Task<> MemorizationScreen::openListenStep(int page, std::optional<MemAyahPosition> start)
{
    QPointer<MemorizationScreen> self(this);
    const std::optional<mushafcore::AyahModel> ayah = stepAyah(page, start);
    bool played = false;
    if (ayah && m_reader.playAyah) {
        beginListenTransport();
        content_ui::notice(this, memTexts().memListening());
        try {
            // The last argument is singleAyah: false lets the recitation go on past the ayah it
            // starts with.
            QCoro::Task<> playing = m_reader.playAyah(this, ayah->number, false);
            co_await std::move(playing);
            played = true;
        } catch (const std::exception& error) {
            qWarning("[memorization] the recitation could not start: %s", error.what());
        }
        // The controls went up before the start was tried, so a failure has to take them down
        // again together with the watch.
        if (!played && self) {
            self->cancelListenWatch();
            self->setListening(false);
        }
    }
    if (!played && self && self->m_openPage) {
        QCoro::Task<> opening = self->m_openPage(self, page);
        co_await std::move(opening);
    }
}

// Finds the ayah that the listen and tafsir steps begin with. An error while reading the page is
// logged and gives no value, just like a page without ayat, so the callers have a single case to
// handle.
std::optional<mushafcore::AyahModel> MemorizationScreen::stepAyah(int page, std::optional<MemAyahPosition> start) const
{
    try {
        if (m_reader.pageAyahs)
            return memFirstAyah(m_reader.pageAyahs(page), start);
    } catch (const std::exception& error) {
        qWarning("[memorization] the page's ayat could not be read: %s", error.what());
    }
    return std::nullopt;
}

// Follows the same course as openListenStep(): show the tafsir of the step's ayah, and open the
// page if there is no ayah, no function to show it or a std::exception on the way.
QCoro::Task<> MemorizationScreen::openTafsirStep(int page, std::optional<MemAyahPosition> start)
{
    QPointer<MemorizationScreen> self(this);
    const std::optional<mushafcore::AyahModel> ayah = stepAyah(page, start);
    bool shown = false;
    if (ayah && m_reader.showTafsir) {
        try {
            // The facade takes a page index that starts at 0, hence page - 1: page 5 is index 4.
            QCoro::Task<> showing = m_reader.showTafsir(this, ayah->numberInSurah, ayah->number,
                                                        ZorvaEduTheme::isDark(palette()), page - 1);
            co_await std::move(showing);
            shown = true;
        } catch (const std::exception& error) {
            qWarning("[memorization] the tafsir could not be shown: %s", error.what());
        }
    }
    if (!shown && self && self->m_openPage) {
        QCoro::Task<> opening = self->m_openPage(self, page);
        co_await std::move(opening);
    }
}

QCoro::Task<> openMemorizationSchedule(QWidget* context)
{
    // Without a navigator around context there is nowhere to put the screen, so the call ends
    // before one is made.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Gives the screen a way to make a recorder for whichever plan is opened. The folder is passed
    // as a function of the profile id, so the profile manager is asked when the recorder wants it
    // and not when the screen opens.
    MemorizationRecorderMaker makeRecorder = [](const QString& planId, const QString& profileId) {
        return std::make_unique<MemorizationRecorder>(
            planId, profileId, [](const QString& id) { return ProfileManager::instance().assetDirFor(id); },
            VoiceTakeDevices::desktop());
    };
    // Here the screen gets the application's own profiles, the system clock and the mushaf as the
    // place to open pages. The class takes them as parameters, so it can be built with others.
    auto* screen = new MemorizationScreen(ProfileManager::instance(), Clock::system(),
                                          [](QWidget* from, int page) { return openMushaf(from, page); },
                                          std::move(makeRecorder));
    co_await navigator->pushAndWait(screen, u"memorization-schedule"_qs);
}

} // namespace zorva
