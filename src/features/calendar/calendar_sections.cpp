/*
 * Builds the calendar's occasion list, countdown bar, history cards, day details and information
 * dialogs. The widgets lay out their children once, in the constructor, from the data passed in
 * and the palette of that moment, while card and badge backgrounds are worked out again at each
 * paint. A history card opens its dialog itself, from a copy of its event. The two show functions
 * are coroutines that give a builder to showZorvaDialog and wait for it, so the builders capture
 * what they need by value. dialogBody frames the event and sacred months dialogs; the day dialog
 * makes its own scrolling body.
 */
#include "features/calendar/calendar_sections.h"

#include "features/calendar/calendar_style.h"
#include "features/calendar/school_calendar_layer.h"
#include "features/calendar/hijri_conversion.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_button.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace zorva {

namespace {

constexpr double kSectionTint = 0.12;
constexpr double kLargeLineHeight = 1.7;
constexpr int kDialogMargin = 24;
const QColor kFastLight{0xC9, 0xA2, 0x4B};
const QColor kFastDark{0xD8, 0xB8, 0x6A};

// Paints a rounded card over the whole widget. The path is inset by half a pixel because a 1 pixel
// pen is centred on it: in a widget 100 pixels wide the path runs from 0.5 to 99.5, so the stroke
// covers 0 to 100 and is not clipped. An invalid border colour leaves just the fill.
void paintCard(QWidget& widget, const QColor& fill, const QColor& border)
{
    QPainter p(&widget);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), calendar_ui::kPanelRadius,
                        calendar_ui::kPanelRadius);
    p.fillPath(path, fill);
    if (border.isValid())
        p.strokePath(path, QPen(border, 1));
}

ZorvaIconView* sectionIcon(const QString& name, const QColor& color, int size, QWidget* parent)
{
    auto* view = new ZorvaIconView(name, size, parent);
    view->setColor(color);
    return view;
}

// The calendar's dialog body: icon and title, an optional subtitle, the body and
// a Close button on the end side that holds the focus.
QWidget* dialogBody(ZorvaDialog& dialog, const QString& iconName, const QColor& accent, const QString& title,
                    const QString& subtitle, QWidget* body)
{
    const ZorvaScheme scheme = ZorvaScheme::of(dialog);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, 16);
    column->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(sectionIcon(iconName, accent, 28, content));
    auto* titleText = calendar_ui::text(title, ZorvaTextRole::TitleLarge, scheme.ink, content);
    titleText->setObjectName(QStringLiteral("calendarDialogTitle"));
    // The title takes the stretch, so it gets all the width left beside the icon.
    head->addWidget(titleText, 1);
    column->addLayout(head);
    if (!subtitle.isEmpty())
        column->addWidget(calendar_ui::text(subtitle, ZorvaTextRole::BodyMedium, accent, content));
    // Ownership of the body passes to content here, so the builders below create it without a
    // parent.
    body->setParent(content);
    column->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().commonClose(), QString(), content);
    close->setObjectName(QStringLiteral("calendarDialogClose"));
    // With the dialog as context object the connection is dropped when the dialog is destroyed, so
    // the raw pointer in the lambda is not used after that.
    QObject::connect(close, &QPushButton::clicked, &dialog, [d = &dialog] { d->dismiss(); });
    buttons->addWidget(close);
    column->addLayout(buttons);
    dialog.setInitialFocus(close);
    return content;
}

// Copies the BodyLarge style and changes just its line height, for the running text of the event
// and sacred months dialogs.
ZorvaTextStyle largeText(const ZorvaScheme& scheme)
{
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyLarge);
    style.height = kLargeLineHeight;
    return style;
}

// One line of the day's details: icon, bold title and an optional subtitle.
QWidget* detailLine(const QString& iconName, const QColor& color, const QString& title, const QString& subtitle,
                    QWidget* parent)
{
    // The palette is read from the parent, which therefore must not be null; CalendarDayDetails
    // passes itself.
    const ZorvaScheme scheme(parent->palette());
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("calendarDayLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    // Top alignment keeps the icon level with the title when a long subtitle makes the row taller.
    row->addWidget(sectionIcon(iconName, color, 22, line), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleText = calendar_ui::text(title, ZorvaTextRole::TitleSmall, color, line);
    // Starting from the label's current style keeps the colour and role that text() applied; the
    // weight alone is replaced.
    ZorvaTextStyle bold = titleText->textStyle();
    bold.weight = QFont::Bold;
    titleText->setTextStyle(bold);
    texts->addWidget(titleText);
    if (!subtitle.isEmpty()) {
        auto* sub = calendar_ui::text(subtitle, ZorvaTextRole::BodySmall, scheme.ink, line);
        ZorvaTextStyle style = sub->textStyle();
        style.height = 1.6;
        sub->setTextStyle(style);
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    // Gives screen readers the whole line as one phrase. Without a subtitle the separator is left
    // out too, so the name does not end in a dangling one.
    line->setAccessibleName(subtitle.isEmpty() ? title : title + AppLocalizations::of().commonListSeparator() + subtitle);
    return line;
}

} // namespace

// Makes the file-local dialogBody callable from other source files; the dialogs in this one call
// it directly.
QWidget* calendarDialogBody(ZorvaDialog& dialog, const QString& iconName, const QColor& accent, const QString& title,
                            const QString& subtitle, QWidget* body)
{
    return dialogBody(dialog, iconName, accent, title, subtitle, body);
}

// The day is optional. An event with day 17, month 9 and year 2 passes all three to hijriFull;
// without a day, the month's name and 2 fill the calHijriMonthYear pattern instead, and shaped()
// then converts the digits for an Arabic interface.
QString historicEventDateLine(const HistoricEvent& event)
{
    const AppLocalizations& l = AppLocalizations::of();
    const QString month = HijriConversion::monthName(event.month, calendar_ui::language());
    if (event.day)
        return calendar_ui::hijriFull(*event.day, event.month, event.year);
    return calendar_ui::shaped(fillIn(l.calHijriMonthYear(), {{u"month", month}, {u"year", QString::number(event.year)}}));
}

// --- occasions section ---

CalendarOccasionsSection::CalendarOccasionsSection(const QList<MonthOccasion>& occasions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarOccasionsSection"));
    const AppLocalizations& l = AppLocalizations::of();
    const ZorvaScheme scheme(parent ? parent->palette() : palette());
    const bool ar = calendar_ui::arabic();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new ZorvaSectionHeading(l.calOccasionsHeading(), this));
    // An empty month keeps the heading and shows one centred notice; the early return skips the
    // cards.
    if (occasions.isEmpty()) {
        auto* none = calendar_ui::text(l.calNoOccasions(), ZorvaTextRole::BodyMedium, scheme.hint, this);
        none->setObjectName(QStringLiteral("calendarNoOccasions"));
        none->setAlignment(Qt::AlignHCenter);
        column->addWidget(none);
        return;
    }
    for (const MonthOccasion& entry : occasions) {
        // Eid occasions are gold and the others take the primary colour. This value colours the
        // badge's texts; the badge's tint repeats the same choice at paint time.
        const QColor accent = entry.occasion.isEid() ? ZorvaEduTheme::goldOn(scheme.context) : scheme.primary;
        auto* card = new calendar_ui::Panel(
            [](const ZorvaScheme& s) { return std::pair{s.surface, s.divider}; }, 1, this);
        card->setObjectName(QStringLiteral("calendarOccasion-") + entry.occasion.id);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        // Captures whether the occasion is an Eid rather than the accent colour, so that Panel can
        // work out the tint from the scheme in force at each paint. With border width 0 no outline
        // is stroked, whatever the second colour is.
        auto* badge = new calendar_ui::Panel(
            [eid = entry.occasion.isEid()](const ZorvaScheme& s) {
                const QColor a = eid ? ZorvaEduTheme::goldOn(s.context) : s.primary;
                return std::pair{withOpacity(a, kSectionTint), QColor(Qt::transparent)};
            },
            0, card);
        // The shared minimum width makes the names of all cards start at the same position, as
        // long as no badge needs more room than this.
        badge->setMinimumWidth(58);
        auto* badgeColumn = new QVBoxLayout(badge);
        badgeColumn->setContentsMargins(6, 4, 6, 4);
        badgeColumn->setSpacing(0);
        // The badge shows the Hijri day and month from the occasion itself, while the Gregorian
        // date from the entry goes under the name.
        auto* day = calendar_ui::text(calendar_ui::number(entry.occasion.day), ZorvaTextRole::TitleLarge, accent, badge);
        day->setAlignment(Qt::AlignHCenter);
        auto* month = calendar_ui::text(HijriConversion::monthName(entry.occasion.month, calendar_ui::language()),
                                        ZorvaTextRole::LabelSmall, accent, badge);
        month->setAlignment(Qt::AlignHCenter);
        badgeColumn->addWidget(day);
        badgeColumn->addWidget(month);
        row->addWidget(badge);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(calendar_ui::text(entry.occasion.name(ar), ZorvaTextRole::TitleSmall, scheme.ink, card));
        texts->addWidget(
            calendar_ui::text(calendar_ui::gregorianLong(entry.date), ZorvaTextRole::BodySmall, scheme.hint, card));
        row->addLayout(texts, 1);
        // The trailing icon depends on the occasion's type alone, so it is independent of the Eid
        // test that chose the accent.
        if (entry.occasion.type == QLatin1String("fast"))
            row->addWidget(sectionIcon(QStringLiteral("nightlight"), ZorvaEduTheme::goldOn(scheme.context), 20, card));
        column->addWidget(card);
    }
}

// --- next occasion bar ---

CalendarNextOccasionBar::CalendarNextOccasionBar(const UpcomingOccasion& next, QWidget* parent)
    : QWidget(parent), m_countdown(IslamicOccasions::countdown(next.days))
{
    // The countdown was already turned into text in the initializer list, and the label, the
    // accessible name and countdownText() share that one string. Nothing here refreshes it, so a
    // different number of days needs a new bar.
    setObjectName(QStringLiteral("calendarNextOccasion"));
    const ZorvaScheme scheme(parent ? parent->palette() : palette());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(sectionIcon(QStringLiteral("event"), scheme.primary, 24, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(
        calendar_ui::text(AppLocalizations::of().calNextOccasion(), ZorvaTextRole::LabelSmall, scheme.hint, this));
    texts->addWidget(
        calendar_ui::text(next.occasion.name(calendar_ui::arabic()), ZorvaTextRole::TitleSmall, scheme.ink, this));
    row->addLayout(texts, 1);
    auto* count = calendar_ui::text(m_countdown, ZorvaTextRole::TitleSmall, scheme.primary, this);
    count->setObjectName(QStringLiteral("calendarNextOccasionCountdown"));
    row->addWidget(count, 0, Qt::AlignVCenter);
    // Joins caption, occasion and countdown in reading order, because on screen they are three
    // separate labels and the bar itself would otherwise have no name.
    setAccessibleName(AppLocalizations::of().calNextOccasion() + AppLocalizations::of().commonListSeparator()
                      + next.occasion.name(calendar_ui::arabic()) + AppLocalizations::of().commonListSeparator()
                      + m_countdown);
}

// Fill and border are the same primary colour at 8 and 30 percent opacity. Reading the scheme at
// each paint lets the card follow a palette change without being rebuilt.
void CalendarNextOccasionBar::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    paintCard(*this, withOpacity(scheme.primary, 0.08), withOpacity(scheme.primary, 0.3));
}

// --- historic events ---

HistoricEventCard::HistoricEventCard(const HistoricEvent& event, QWidget* parent) : QWidget(parent), m_event(event)
{
    setObjectName(QStringLiteral("historicEventCard"));
    const ZorvaScheme scheme(parent ? parent->palette() : palette());
    const QColor info = ZorvaEduTheme::infoOn(scheme.context);
    const bool ar = calendar_ui::arabic();
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the card be reached with Tab as well as by click; without focus,
    // keyPressEvent would not receive the keys that open it.
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* disc = new calendar_ui::Panel(
        [](const ZorvaScheme& s) { return std::pair{withOpacity(ZorvaEduTheme::infoOn(s.context), kSectionTint), QColor(Qt::transparent)}; },
        0, this);
    auto* discLayout = new QVBoxLayout(disc);
    discLayout->setContentsMargins(8, 8, 8, 8);
    discLayout->addWidget(sectionIcon(QStringLiteral("history_edu"), info, 22, disc));
    row->addWidget(disc);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(calendar_ui::text(event.name(ar), ZorvaTextRole::TitleSmall, scheme.ink, this));
    texts->addWidget(calendar_ui::text(historicEventDateLine(event), ZorvaTextRole::BodySmall, info, this));
    row->addLayout(texts, 1);
    row->addWidget(sectionIcon(QStringLiteral("info"), scheme.hint, 20, this));
    // The name carries the same title and date line as the two labels, so the focused card is
    // announced as one item.
    setAccessibleName(event.name(ar) + AppLocalizations::of().commonListSeparator() + historicEventDateLine(event));
}

void HistoricEventCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    paintCard(*this, scheme.surface, scheme.divider);
}

// Opens on release instead of press. Qt sends the release to the widget that took the press, so
// the position test lets the user cancel by dragging off the card before letting go.
void HistoricEventCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

// Key_Return is the main key and Key_Enter the one on the keypad, so both are listed. Other keys
// go to QWidget, which ignores them and so lets them travel on to the parent.
void HistoricEventCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HistoricEventCard::open()
{
    // The builder works on a local copy, not on m_event, so it holds no pointer to the card and
    // stays valid if the section replaces its cards while the dialog is open.
    const HistoricEvent event = m_event;
    ZorvaDialog::Builder builder = [event](ZorvaDialog& dialog) {
        const ZorvaScheme scheme = ZorvaScheme::of(dialog);
        const bool ar = calendar_ui::arabic();
        // Created without a parent because dialogBody, called at the end of the builder, takes it
        // over.
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        QuranQuotedText::Props props;
        props.text = event.desc(ar);
        props.style = largeText(scheme);
        props.selectable = true;
        column->addWidget(new QuranQuotedText(props, body));
        const QString source = event.source(ar);
        // The source is optional; without one neither the label nor its caption is created.
        if (!source.isEmpty()) {
            auto* line = new ZorvaText(QString(), scheme.text(ZorvaTextRole::BodySmall), body);
            ZorvaTextStyle bold = scheme.text(ZorvaTextRole::BodySmall);
            bold.weight = QFont::Bold;
            // One label holds two spans, so caption and source wrap together as running text. The
            // caption gets the bold style, while the source passes no style of its own.
            line->setSpans({{AppLocalizations::of().calSource() + QStringLiteral(": "), bold}, {source, std::nullopt}});
            line->setObjectName(QStringLiteral("historicEventSource"));
            column->addWidget(line);
        }
        return dialogBody(dialog, QStringLiteral("history_edu"), ZorvaEduTheme::infoOn(scheme.context), event.name(ar),
                          historicEventDateLine(event), body);
    };
    ZorvaDialog::open(this, builder);
}

CalendarEventsSection::CalendarEventsSection(const QList<HistoricEvent>& events, QWidget* parent) : QWidget(parent)
{
    // Adds one card per event in the order of the list. An empty list still leaves the heading, so
    // a caller that wants nothing shown must not create the section.
    setObjectName(QStringLiteral("calendarEventsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new ZorvaSectionHeading(AppLocalizations::of().calHistoryHeading(), this));
    for (const HistoricEvent& event : events)
        column->addWidget(new HistoricEventCard(event, this));
}

// --- day details ---

CalendarDayDetails::CalendarDayDetails(const HijriCalendarData& content, const AppHijri& hijri, const QDate& day,
                                       const Extra& extra, QWidget* parent, const SchoolCalendar* school,
                                       const QDateTime& now)
    : QWidget(parent)
{
    // Fills the column from top to bottom: dates, observances, school events, history, then the
    // extra widget. Everything is read from the arguments during construction, so none of the
    // references or the school pointer is kept afterwards.
    setObjectName(QStringLiteral("calendarDayDetails"));
    const AppLocalizations& l = AppLocalizations::of();
    const ZorvaScheme scheme(parent ? parent->palette() : palette());
    const bool ar = calendar_ui::arabic();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The conversion can yield nothing. The Hijri headline is then left out and the Gregorian line
    // becomes the first one.
    const std::optional<HijriDate> h = hijri.fromDate(day);
    if (h) {
        auto* hijriLine = calendar_ui::text(calendar_ui::hijriFull(h->day, h->month, h->year), ZorvaTextRole::HeadlineSmall,
                                            scheme.primary, this);
        ZorvaTextStyle heavy = hijriLine->textStyle();
        heavy.weight = 800;
        hijriLine->setTextStyle(heavy);
        hijriLine->setObjectName(QStringLiteral("calendarDayHijri"));
        column->addWidget(hijriLine);
    }
    auto* gregorian = calendar_ui::text(
        calendar_ui::shaped(fillIn(l.calGregorianEra(), {{u"date", calendar_ui::gregorianLong(day)}})),
        ZorvaTextRole::BodyMedium, scheme.hint, this);
    gregorian->setObjectName(QStringLiteral("calendarDayGregorian"));
    column->addWidget(gregorian);
    column->addSpacing(8);

    // The lookup needs a Hijri month and day, so a date without them gets a default
    // CalendarDayInfo and the code below runs unchanged.
    const CalendarDayInfo info = h ? content.dayInfo(h->month, h->day, day) : CalendarDayInfo{};
    // Adds the visible line and records its title in one step, which keeps lineTitles() in display
    // order. The date labels, the history heading and its cards, and the extra widget do not pass
    // through here and are therefore not in that list.
    const auto add = [&](const QString& iconName, const QColor& color, const QString& title, const QString& subtitle) {
        column->addWidget(detailLine(iconName, color, title, subtitle, this));
        m_lines << title;
    };
    if (info.occasion) {
        const QString type = info.occasion->type;
        // Eid is tested first, so it wins over the type: an occasion that is an Eid gets the
        // celebration icon even if its type were "fast".
        add(info.occasion->isEid() ? QStringLiteral("celebration")
                                   : type == QLatin1String("fast") ? QStringLiteral("nightlight") : QStringLiteral("event"),
            info.occasion->isEid() ? ZorvaEduTheme::goldOn(scheme.context) : scheme.primary, info.occasion->name(ar),
            info.occasion->desc(ar));
    }
    if (info.noFast)
        add(QStringLiteral("block"), ZorvaEduTheme::errorOn(scheme.context), info.noFast->reason(ar), QString());
    // Each rule gets a line of its own, so a day that matches two rules shows two.
    if (info.fastingRecommended())
        for (const HijriFastRule& rule : info.rules)
            add(QStringLiteral("nightlight"), scheme.dark ? kFastDark : kFastLight, rule.name(ar), QString());
    // Looks at the occasion, the fasting ban and the recommended fasts only. A day whose sole
    // entry is a historic or school event still shows this line, with that event listed below it.
    if (!info.occasion && !info.noFast && !info.fastingRecommended())
        add(QStringLiteral("wb_sunny"), scheme.hint, l.calNothingToObserve(), QString());
    // A null pointer means no school calendar was given. The subtitle is the event's status at the
    // moment passed in as now, so it does not change while the widget is shown.
    if (school)
        for (const SchoolEvent& event : school->on(day))
            add(QStringLiteral("school"), ZorvaEduTheme::amberOn(scheme.context), schoolEventTitle(event, calendar_ui::language()),
                schoolStatusLabel(event, event.statusOn(now), calendar_ui::language()));
    // The heading is tied to the events, so a day without any shows no empty history block.
    if (info.hasEvent()) {
        column->addSpacing(8);
        auto* heading = calendar_ui::text(l.calOnThisDay(), ZorvaTextRole::LabelLarge, scheme.ink, this);
        ZorvaTextStyle bold = heading->textStyle();
        bold.weight = QFont::Bold;
        heading->setTextStyle(bold);
        column->addWidget(heading);
        for (const HistoricEvent& event : info.events)
            column->addWidget(new HistoricEventCard(event, this));
    }
    // Two tests are needed: the function may be empty, and a function that is present may still
    // return null when it has nothing to add for the day.
    if (extra)
        if (QWidget* more = extra(day, this))
            column->addWidget(more);
}

// The data parameters are taken by value because the coroutine suspends while the dialog is open,
// and references to a caller's temporaries could dangle by then.
QCoro::Task<> showCalendarDay(QWidget* context, HijriCalendarPtr content, AppHijri hijri, QDate day,
                              CalendarDayDetails::Extra extra, std::optional<SchoolCalendar> school)
{
    // Without calendar data there is nothing to look the day up in, so the task ends without
    // opening a dialog.
    if (!content)
        co_return;
    ZorvaDialog::Builder builder = [content, hijri, day, extra, school](ZorvaDialog& dialog) -> QWidget* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, 16);
        // The pointer leads into the builder's own copy of the optional, which is enough because
        // the details read it only while being constructed. The current time is taken here, when
        // the dialog is built, not when the function was called.
        column->addWidget(new CalendarDayDetails(*content, hijri, day, extra, body, school ? &*school : nullptr,
                                                 QDateTime::currentDateTime()));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* close = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().commonClose(), QString(), body);
        close->setObjectName(QStringLiteral("calendarDayClose"));
        QObject::connect(close, &QPushButton::clicked, &dialog, [d = &dialog] { d->dismiss(); });
        buttons->addWidget(close);
        column->addLayout(buttons);
        // The column of details has no fixed length, so it is wrapped in a scroll area. The Close
        // button belongs to the same body and scrolls with it.
        return new ZorvaScrollArea(body);
    };
    co_await showZorvaDialog(context, std::move(builder));
}

// shownMonth is a Hijri month number from 1 to 12. It just decides which row is highlighted; the
// four rows are the same for any value.
QCoro::Task<> showSacredMonths(QWidget* context, int shownMonth)
{
    ZorvaDialog::Builder builder = [shownMonth](ZorvaDialog& dialog) {
        const AppLocalizations& l = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(dialog);
        const QColor gold = ZorvaEduTheme::goldOn(scheme.context);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* text = new ZorvaText(l.calSacredText(), largeText(scheme), body);
        column->addWidget(text);
        // The order is deliberate: 11, 12 and 1 follow one another across the turn of the year,
        // and 7 stands apart. With shownMonth 12 the second row gets the check icon, gold colour,
        // heavy weight and "this month" mark; with shownMonth 9 no row does.
        for (const int month : {11, 12, 1, 7}) {
            const bool current = month == shownMonth;
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            row->addWidget(sectionIcon(current ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                                current ? gold : scheme.hint, 22, body));
            auto* name = calendar_ui::text(HijriConversion::monthName(month, calendar_ui::language()),
                                           ZorvaTextRole::TitleMedium, current ? gold : scheme.ink, body);
            ZorvaTextStyle style = name->textStyle();
            // Sets the weight in both cases, since the TitleMedium role may bring one of its own
            // that would blur the contrast with the current month.
            style.weight = current ? 800 : QFont::Normal;
            name->setTextStyle(style);
            name->setObjectName(current ? QStringLiteral("sacredMonthCurrent") : QStringLiteral("sacredMonth"));
            row->addWidget(name, 1);
            if (current) {
                auto* mark = calendar_ui::text(l.calThisMonth(), ZorvaTextRole::LabelSmall, gold, body);
                ZorvaTextStyle bold = mark->textStyle();
                bold.weight = QFont::Bold;
                mark->setTextStyle(bold);
                row->addWidget(mark);
            }
            column->addLayout(row);
        }
        return dialogBody(dialog, QStringLiteral("shield_moon"), gold, l.calSacredTitle(), QString(), body);
    };
    // The task finishes when the dialog's task does; its result is not used, as the dialog is for
    // reading only.
    co_await showZorvaDialog(context, std::move(builder));
}

} // namespace zorva
