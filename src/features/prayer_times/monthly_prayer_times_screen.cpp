/*
 * Shows one month of prayer times as a table, lets the user step through months and switch
 * calendars, and exports the table as an image. The month shown is the state that navigation
 * changes: go() and showCalendar() replace it and call refresh(), which rebuilds rows, note, zone
 * line and title and hands them to the card to paint. A change in the prayer or alert settings
 * ends in refresh() too, so choosing a city merely has to store it. Icons, text styles and fixed
 * labels are set apart from this by restyle(), which also follows palette and direction changes.
 * Saving and city choice are coroutines started from the buttons.
 */
#include "features/prayer_times/monthly_prayer_times_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "widgets/feature_unavailable.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alerts_panel.h"
#include "features/prayer_times/app_hijri.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "features/prayer_times/city_picker.h"
#include "features/prayer_times/prayer_countdown.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "platform/umm_al_qura_calendar.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace zorva {

namespace {

constexpr int kMonthCardPadding = 16;
constexpr int kMonthCardRadius = 16;
constexpr int kMonthRowHeight = 34;
constexpr int kMonthHeaderHeight = 40;
constexpr int kHeavy = 800;
constexpr int kMonthBold = 700;
constexpr int kMonthBarGap = 12;
// Opacity of the primary colour laid over today's row. It stays low because the row's text is
// drawn on top in that same colour.
constexpr double kTodayFill = 0.10;
// Relative widths, not pixels. They add up to 9.7, so an inner width of 970 gives about 110 to the
// weekday, 140 to the Hijri date, 120 to the Gregorian date and 100 to each time. The order has to
// match the cells in paintEvent() and the headers built in refresh().
constexpr std::array<double, 9> kColumnWeights = {1.1, 1.4, 1.2, 1, 1, 1, 1, 1, 1};

// Language code for the helpers that take one as a string. Whatever is not English counts as
// Arabic.
QString monthLanguage()
{
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

// Returned without a parent: the layout the button is put in reparents it to the widget that
// layout belongs to, which then owns it.
QToolButton* barButton(const QString& name)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

// ---------------------------------------------------------------------------

// The table card: title, timetable note and the nine-column table, drawn in one
// pass so the exported image is exactly what the screen shows.
class MonthlyPrayerTimesScreen::TableCard : public QWidget {
public:
    using QWidget::QWidget;

    // Takes everything the card shows in one call, so a title is not painted over the rows of
    // another month. Besides update(), updateGeometry() is needed because the height depends on
    // the number of rows and on whether note and zone are empty; without it the layout would keep
    // the old height.
    void set(QString title, QString note, QString zone, QList<Row> rows, QStringList headers)
    {
        m_title = std::move(title);
        m_note = std::move(note);
        m_zone = std::move(zone);
        m_rows = std::move(rows);
        m_headers = std::move(headers);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override { return {900, heightForWidth(900)}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        Q_UNUSED(width);
        // Has to add up the same heights by which paintEvent() moves down, or the last rows would
        // be cut off. With 31 rows, a zone line and no note: 32 + 36 + 24 + 0 + 40 + 31 * 34 =
        // 1186.
        return kMonthCardPadding * 2 + titleHeight() + zoneHeight() + noteHeight() + kMonthHeaderHeight + int(m_rows.size()) * kMonthRowHeight;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        const ZorvaScheme scheme(pal);
        QPainterPath shape;
        // A pen one pixel wide is centred on its path, so the half pixel inset puts the outline on
        // whole pixels inside the widget instead of blurring it or clipping its outer half.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kMonthCardRadius, kMonthCardRadius);
        painter.fillPath(shape, scheme.surface);
        painter.setPen(QPen(scheme.divider, 1));
        painter.drawPath(shape);

        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRect inner = rect().adjusted(kMonthCardPadding, kMonthCardPadding, -kMonthCardPadding, -kMonthCardPadding);
        // Running top edge of the next block. Each block below adds its own height after drawing,
        // so their order here is their order on the card.
        int y = inner.top();
        const ZorvaTextStyle title = prayerUiStyle(pal, ZorvaTextRole::TitleMedium, scheme.ink, kMonthBold);
        painter.setPen(title.color);
        // The city's name may have letters the face lacks: drawn as every text of the program draws them.
        paintZorvaTextLine(painter, QRect(inner.left(), y, inner.width(), titleHeight()), Qt::AlignHCenter, m_title,
                           title, layoutDirection());
        y += titleHeight();
        if (!m_zone.isEmpty()) {
            const ZorvaTextStyle zone = prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.ink);
            painter.setFont(zone.font());
            painter.setPen(zone.color);
            painter.drawText(QRect(inner.left(), y, inner.width(), zoneHeight()), Qt::AlignCenter, m_zone);
            y += zoneHeight();
        }
        if (!m_note.isEmpty()) {
            const ZorvaTextStyle note = prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.ink);
            painter.setFont(note.font());
            painter.setPen(note.color);
            painter.drawText(QRect(inner.left(), y, inner.width(), noteHeight()), Qt::AlignCenter | Qt::TextWordWrap, m_note);
            y += noteHeight();
        }

        // Column edges in reading order, mirrored in right to left.
        double total = 0;
        for (const double w : kColumnWeights)
            total += w;
        std::array<QRect, 9> columns;
        double x = 0;
        // x stays fractional and is cut to whole pixels per column, so rounding losses do not add
        // up across the table. On a card 900 wide the inner area runs from 16 to 883 and the first
        // column is about 98 wide: it starts at 16 left to right, and at 785 right to left,
        // counted back from 884. The + 1 is there because QRect::right() is the last pixel inside,
        // not the edge after it.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const double w = inner.width() * kColumnWeights[i] / total;
            const int left = rtl ? int(inner.right() + 1 - x - w) : int(inner.left() + x);
            columns[i] = QRect(left, 0, int(w), 0);
            x += w;
        }
        // The stored columns hold just a left edge and a width; top and height are supplied per
        // line here.
        const auto cell = [&](std::size_t column, int top, int height) {
            return QRect(columns[column].left(), top, columns[column].width(), height);
        };

        const ZorvaTextStyle header = prayerUiStyle(pal, ZorvaTextRole::LabelLarge, scheme.primary, kHeavy);
        painter.setFont(header.font());
        painter.setPen(header.color);
        // Bounded by both lists, so a card painted before its first set(), when there are no
        // headers yet, draws none instead of reading past the end.
        for (std::size_t i = 0; i < columns.size() && i < std::size_t(m_headers.size()); ++i)
            painter.drawText(cell(i, y, kMonthHeaderHeight), Qt::AlignCenter, m_headers[qsizetype(i)]);
        y += kMonthHeaderHeight;

        const ZorvaTextStyle body = prayerUiStyle(pal, ZorvaTextRole::BodyMedium, scheme.ink);
        const ZorvaTextStyle today = prayerUiStyle(pal, ZorvaTextRole::BodyMedium, scheme.primary, kHeavy);
        for (const Row& row : m_rows) {
            painter.setPen(QPen(scheme.divider, 1));
            // The divider takes the row's first pixel line and the tint starts one pixel lower, so
            // the line keeps its colour above today's row. Both come before the text, which would
            // otherwise be painted over.
            painter.drawLine(inner.left(), y, inner.right(), y);
            if (row.today)
                painter.fillRect(QRect(inner.left(), y + 1, inner.width(), kMonthRowHeight - 1),
                                 withOpacity(scheme.primary, kTodayFill));
            const ZorvaTextStyle& style = row.today ? today : body;
            painter.setFont(style.font());
            painter.setPen(style.color);
            const QStringList cells = QStringList{row.weekday, row.hijri, row.gregorian} + row.times;
            for (std::size_t i = 0; i < columns.size() && i < std::size_t(cells.size()); ++i)
                painter.drawText(cell(i, y, kMonthRowHeight), Qt::AlignCenter, cells[qsizetype(i)]);
            y += kMonthRowHeight;
        }
    }

private:
    // This height and the two below serve both measuring and painting. A missing note or zone
    // counts as zero, so the card closes up by 26 or 24 pixels instead of leaving a gap.
    int titleHeight() const { return 36; }
    int noteHeight() const { return m_note.isEmpty() ? 0 : 26; }
    int zoneHeight() const { return m_zone.isEmpty() ? 0 : 24; }

    QString m_title;
    QString m_note;
    QString m_zone;
    QList<Row> m_rows;
    QStringList m_headers;
};

// ---------------------------------------------------------------------------

MonthlyPrayerTimesScreen::MonthlyPrayerTimesScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("monthlyPrayerTimes"));
    // The screen handles the month keys itself, so it has to be able to hold the keyboard focus;
    // showEvent() then takes it.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // Opens on the Gregorian month that contains the given today, whatever calendar was shown the
    // last time.
    m_month = PrayerMonth::of(m_services.today, false, AppHijri(m_services.settings));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    // App bar: back, title, settings & alerts, save.
    auto* bar = new QHBoxLayout;
    m_back = barButton(QStringLiteral("monthlyBack"));
    connect(m_back, &QToolButton::clicked, this, [this] {
        // There may be no navigator above the screen, for instance when it is placed directly in a
        // window; the button then does nothing.
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
    });
    bar->addWidget(m_back);
    m_barTitle = new ZorvaText;
    bar->addWidget(m_barTitle, 1, Qt::AlignVCenter);
    m_alerts = barButton(QStringLiteral("monthlyAlerts"));
    connect(m_alerts, &QToolButton::clicked, this, [this] {
        // The opener is optional. With an empty function the button shows a notice instead, as
        // calling an empty std::function would throw.
        if (m_services.openAlerts)
            m_services.openAlerts(this);
        else
            fireAndForget(showFeatureUnavailable(this, AppLocalizations::of().prayerMonthSettingsAlerts()),
                          QStringLiteral("prayer alerts notice"));
    });
    bar->addWidget(m_alerts);
    m_save = barButton(QStringLiteral("monthlySave"));
    // A signal handler cannot await, so the coroutine is started detached. Repeated clicks are
    // sorted out inside save().
    connect(m_save, &QToolButton::clicked, this, [this] { fireAndForget(save(), QStringLiteral("monthly table save")); });
    bar->addWidget(m_save);
    column->addLayout(bar);

    auto* bodyHolder = new QWidget;
    m_body = new QStackedLayout(bodyHolder);

    m_noPlace = new QWidget;
    auto* message = new QVBoxLayout(m_noPlace);
    message->addStretch();
    auto* pin = new ZorvaIconView(QStringLiteral("location_on"), 48);
    pin->setColorRole(QPalette::Highlight);
    message->addWidget(pin, 0, Qt::AlignHCenter);
    m_noPlaceText = new ZorvaText;
    m_noPlaceText->setAlignment(Qt::AlignHCenter);
    message->addWidget(m_noPlaceText);
    m_chooseCity = new QPushButton;
    m_chooseCity->setObjectName(QStringLiteral("monthlyChooseCity"));
    m_chooseCity->setCursor(Qt::PointingHandCursor);
    connect(m_chooseCity, &QPushButton::clicked, this,
            [this] { fireAndForget(chooseCity(), QStringLiteral("monthly table city")); });
    message->addWidget(m_chooseCity, 0, Qt::AlignHCenter);
    message->addStretch();
    // Has to be the first page: refresh() shows the table with setCurrentIndex(1), while this page
    // is selected by its pointer.
    m_body->addWidget(m_noPlace);

    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    m_previous = barButton(QStringLiteral("monthlyPrevious"));
    m_next = barButton(QStringLiteral("monthlyNext"));
    m_monthTitle = new ZorvaText;
    m_monthTitle->setObjectName(QStringLiteral("monthlyMonthTitle"));
    m_thisMonth = new QPushButton;
    m_thisMonth->setObjectName(QStringLiteral("monthlyThisMonth"));
    // The calendar shown is told by the tint alone: a check mark beside it would
    // read as one more thing to choose.
    m_calendars = new ZorvaSegmented({QString(), QString()}, 0);
    m_calendars->setObjectName(QStringLiteral("monthlyCalendars"));
    m_calendars->setCheckMark(false);
    m_calendars->segment(0)->setObjectName(QStringLiteral("monthlyGregorian"));
    m_calendars->segment(1)->setObjectName(QStringLiteral("monthlyHijri"));
    // A focused button receives key presses before the screen does, so these refuse focus and the
    // arrow keys go on changing the month after a click on them.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{m_thisMonth, m_calendars->segment(0), m_calendars->segment(1)}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_previous, &QToolButton::clicked, this, [this] { go(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { go(1); });
    // Keeps the calendar in use and goes back to the month that holds today, the same as the Home
    // key.
    connect(m_thisMonth, &QPushButton::clicked, this, [this] { showCalendar(m_month.hijri); });
    // Segment 1 is Hijri and 0 Gregorian, the numbering refresh() uses when it marks the selected
    // segment.
    connect(m_calendars, &ZorvaSegmented::chosen, this, [this](int index) { showCalendar(index == 1); });
    // The month and its arrows stay together; on a narrow window "This month" and
    // the calendar choice wrap under them.
    auto* stepper = new QWidget;
    stepper->setObjectName(QStringLiteral("monthlyStepper"));
    auto* stepperRow = new QHBoxLayout(stepper);
    stepperRow->setContentsMargins(0, 0, 0, 0);
    stepperRow->addWidget(m_previous);
    stepperRow->addWidget(m_monthTitle);
    stepperRow->addWidget(m_next);
    auto* monthBarBox = new QWidget;
    monthBarBox->setObjectName(QStringLiteral("monthlyMonthBar"));
    auto* monthBar = new ZorvaFlow(kMonthBarGap, false, monthBarBox);
    monthBar->addWidget(stepper);
    monthBar->addWidget(m_thisMonth);
    monthBar->addWidget(m_calendars);
    content->addWidget(monthBarBox);
    m_card = new TableCard;
    m_card->setObjectName(QStringLiteral("monthlyTableCard"));
    content->addWidget(m_card);
    content->addStretch();
    // The bar and the table keep to the width of a grid page and stand centred on a wide window.
    m_body->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Grid, m_content)));
    column->addWidget(bodyHolder, 1);

    // These two connections are how stored changes reach the table: place, source, timetable and
    // Hijri offset through the first, shifts of the shown times through the second. Both objects
    // are held by reference, so they have to outlive the screen.
    connect(&m_services.settings, &Observable::changed, this, [this] { refresh(); });
    connect(&m_services.alertSettings, &Observable::changed, this, [this] { refresh(); });
    restyle();
    refresh();
}

// Steps within the calendar in use. Where shifted() finds no month nothing changes: from 1500/12
// in the Hijri calendar, go(1) keeps both the month and the table.
void MonthlyPrayerTimesScreen::go(int delta)
{
    if (const std::optional<PrayerMonth> next = m_month.shifted(delta)) {
        m_month = *next;
        refresh();
    }
}

// Goes to the month of today in the given calendar, not to the counterpart of the month on view.
// From March 2027, with today in December 2026, choosing Hijri shows the Hijri month that contains
// that December day.
void MonthlyPrayerTimesScreen::showCalendar(bool hijri)
{
    m_month = PrayerMonth::of(m_services.today, hijri, AppHijri(m_services.settings));
    refresh();
}

QString MonthlyPrayerTimesScreen::zoneLabel(const QDateTime& at, const QString& languageCode)
{
    // An empty result makes the card leave out the zone line and its height.
    if (!at.isValid())
        return {};
    const bool arabic = languageCode == QLatin1String("ar");
    const QTimeZone zone = at.timeZone();
    // The name is asked for at the moment `at`, since a zone with summer time can be called
    // differently over the year. If there is no localized name, the zone's id stands in.
    QString name = zone.displayName(at, QTimeZone::LongName, QLocale(arabic ? QLocale::Arabic : QLocale::English));
    if (name.isEmpty())
        name = QString::fromUtf8(zone.id());
    // The C locale yields plain digits, such as UTC+03:00. They are turned into Arabic ones below
    // for Arabic alone, between the marks U+2066 and U+2069, which isolate the offset from the
    // text around it.
    QString offset = zone.displayName(at, QTimeZone::OffsetName, QLocale::c());
    if (offset.isEmpty())
        offset = at.timeZoneAbbreviation();
    // In an Arabic line the offset is still read left to right, sign before digits.
    if (arabic)
        offset = QChar(0x2066) + shapeArabicDigits(offset) + QChar(0x2069);
    // forLanguage() takes a flag for English, so a code other than "ar" gives the English
    // sentence.
    return fillIn(AppLocalizations::forLanguage(!arabic).prayerMonthZone(), {{u"zone", name}, {u"offset", offset}});
}

// Rebuilds all that follows from the month, the place and the settings. It may run at any time,
// even during an export, and changes neither the month nor a setting, so it cannot set off another
// change.
void MonthlyPrayerTimesScreen::refresh()
{
    const bool english = AppLocalizations::of().isEnglish();
    const QString language = monthLanguage();
    const AppLocalizations& l10n = AppLocalizations::of();
    // Follows the running export, so a settings change during a save does not enable the button
    // too early.
    m_save->setEnabled(!m_saving);
    const std::optional<PrayerPlace>& place = m_services.settings.place();
    // Everything below needs a place. Without one the city prompt is shown and no days are loaded.
    if (!place) {
        m_body->setCurrentWidget(m_noPlace);
        return;
    }
    m_body->setCurrentIndex(1);

    m_monthTitle->setText(m_month.title(language));
    // The arrows ask the same shifted() as go(), so an arrow is disabled exactly where its step
    // would do nothing.
    m_previous->setEnabled(m_month.shifted(-1).has_value());
    m_next->setEnabled(m_month.shifted(1).has_value());
    m_calendars->setSelected(m_month.hijri ? 1 : 0);

    const AppHijri calendar(m_services.settings);
    // Taken as consecutive days in ascending order: the loader is given the first day and a count.
    // From 1 to 31 December it is 30 days, plus 1 for the first, so 31 are requested.
    const QList<QDate> days = m_month.days(calendar);
    const std::optional<PrayerTimetable>& stored = m_services.settings.timetable();
    // Null unless a timetable is both stored and chosen as the source, so one that is stored but
    // not in use brings neither note nor stars. The pointer leads into the settings' own optional
    // and is not kept beyond this call.
    const PrayerTimetable* timetable =
        m_services.settings.timesSource() == PrayerTimesSource::timetable && stored ? &*stored : nullptr;
    int covered = 0;
    if (timetable) {
        for (const QDate& day : days)
            covered += timetable->days().covers(day) ? 1 : 0;
    }
    QString note;
    if (timetable) {
        // With a timetable for 1 to 10 December, 10 of 31 days are covered and the partial note is
        // used; in January the count is 0 and the month is reported as outside.
        if (covered == days.size())
            note = AppLocalizations::of().prayerMonthFromTimetable();
        else if (covered > 0)
            note = AppLocalizations::of().prayerMonthPartlyFromTimetable();
        else
            note = AppLocalizations::of().prayerMonthOutsideTimetable();
    }

    const QLocale locale(english ? QLocale::English : QLocale::Arabic);
    const bool arabic = !english;
    // The month's days as one run of days.
    const PrayerDays loaded = days.isEmpty() ? PrayerDays()
                                             : m_services.loadDays(*place, days.first(),
                                                                   int(days.first().daysTo(days.last())) + 1);
    m_rows.clear();
    for (const QDate& day : days) {
        Row row;
        row.date = day;
        row.weekday = locale.dayName(day.dayOfWeek(), QLocale::LongFormat);
        // With the user's Hijri offset, as the month's title and days are.
        if (const std::optional<HijriDate> h = calendar.fromDate(day))
            row.hijri = arabicDigits(h->day, arabic) + u' ' + UmmAlQuraCalendar::monthName(h->month, language);
        // Single days are marked just in a partly covered month. In the December example the 11th
        // to the 31st get a star; in January the note already speaks for the whole month, so no
        // row does.
        row.computed = timetable && covered > 0 && !timetable->days().covers(day);
        row.gregorian = arabicDigits(day.day(), arabic) + u' ' + locale.standaloneMonthName(day.month(), QLocale::LongFormat)
                        + (row.computed ? QStringLiteral(" *") : QString());
        // Compared with the date handed in at construction, which is also the one showCalendar()
        // returns to.
        row.today = day == m_services.today;
        const std::optional<PrayerData> data = loaded.on(day);
        // The shown time includes the shift set in the alert settings, which is why their changes
        // refresh the table: 5 minutes on dhuhr turn 12:00 into 12:05.
        for (const PrayerEvent event : kPrayerCycle) {
            // Stays empty for a day without data. The cell is appended all the same, so the later
            // times remain under their own headers.
            std::optional<QDateTime> time;
            if (data)
                time = displayedAdhan(event, data->times, m_services.alertSettings.countdownConfigs());
            row.times.append(formatClock(time, language));
        }
        m_rows.append(row);
    }
    QStringList headers = {AppLocalizations::of().prayerMonthDay(), AppLocalizations::of().prayerMonthHijri(), AppLocalizations::of().prayerMonthGregorian()};
    for (const PrayerEvent event : kPrayerCycle)
        headers.append(l10n.prayerName(toName(event)));
    m_note = note;
    // A middle dot beside Arabic-Indic digits reads as their zero.
    m_cardTitle = place->displayName(language)
                  + AppLocalizations::forLanguage(language == QLatin1String("en")).prayerTitlePartsSeparator()
                  + m_month.title(language);
    // The times are clock times of one zone, which need not be this computer's nor the city's: named.
    m_zone.clear();
    // The first day with data names the zone, through the zone its dhuhr time carries. The text is
    // cleared beforehand, so a month without any data does not keep the label of the month shown
    // before.
    for (const QDate& day : days)
        if (const std::optional<PrayerData> data = loaded.on(day)) {
            m_zone = zoneLabel(data->times.at(PrayerEvent::dhuhr), language);
            break;
        }
    m_card->set(m_cardTitle, note, m_zone, m_rows, headers);
}

// The icons are rendered in a fixed colour, so a new palette means making them again. Texts that
// depend on the month are left to refresh().
void MonthlyPrayerTimesScreen::restyle()
{
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    m_barTitle->setText(AppLocalizations::of().prayerMonthTitle());
    m_barTitle->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleLarge, scheme.ink, kMonthBold));
    // Back and previous point to the side where reading starts, which is the right in a right to
    // left layout. keyPressEvent() swaps the arrow keys by the same rule.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_back->setIcon(ZorvaIcons::icon(rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"), scheme.ink, 24));
    m_alerts->setIcon(ZorvaIcons::icon(QStringLiteral("notifications_active"), scheme.ink, 24));
    m_alerts->setToolTip(AppLocalizations::of().prayerMonthSettingsAlerts());
    m_save->setIcon(ZorvaIcons::icon(QStringLiteral("save_alt"), scheme.ink, 24));
    m_save->setToolTip(AppLocalizations::of().prayerMonthSaveImage() + QStringLiteral(" (")
                       + QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText) + u')');
    m_noPlaceText->setText(AppLocalizations::of().prayerMonthNoPlace());
    m_noPlaceText->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.ink));
    m_chooseCity->setText(AppLocalizations::of().prayerMonthChooseCity());
    m_previous->setIcon(ZorvaIcons::icon(rtl ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"), scheme.ink, 24));
    m_previous->setToolTip(AppLocalizations::of().prayerMonthPreviousMonth());
    m_next->setIcon(ZorvaIcons::icon(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), scheme.ink, 24));
    m_next->setToolTip(AppLocalizations::of().prayerMonthNextMonth());
    m_monthTitle->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleLarge, scheme.ink, kMonthBold));
    m_thisMonth->setText(AppLocalizations::of().prayerMonthThisMonth());
    m_calendars->setLabels({AppLocalizations::of().prayerMonthGregorianCalendar(), AppLocalizations::of().prayerMonthHijriCalendar()});
}

void MonthlyPrayerTimesScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Change events can arrive while the constructor is still building. The card is created after
    // the other widgets that restyle() touches, so once it exists they do too.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange) && m_card)
        restyle();
}

void MonthlyPrayerTimesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Lets the keys work as soon as the screen appears, without a click on it first.
    setFocus();
}

void MonthlyPrayerTimesScreen::keyPressEvent(QKeyEvent* event)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Tested before the switch because it is a key combination that depends on the platform, not a
    // single key code.
    if (event->matches(QKeySequence::Save)) {
        fireAndForget(save(), QStringLiteral("monthly table save"));
        return;
    }
    switch (event->key()) {
    // Page Up and Page Down mean earlier and later in both directions, while the arrows follow the
    // layout: right to left, the Right key goes back a month.
    case Qt::Key_PageUp: go(-1); return;
    case Qt::Key_PageDown: go(1); return;
    case Qt::Key_Right: go(rtl ? -1 : 1); return;
    case Qt::Key_Left: go(rtl ? 1 : -1); return;
    case Qt::Key_Home: showCalendar(m_month.hijri); return;
    // Other keys go to the base class, which ignores them so that a parent widget can handle them.
    default: QWidget::keyPressEvent(event);
    }
}

QCoro::Task<> MonthlyPrayerTimesScreen::save()
{
    // Ends at once while another export runs, without a place, as there is no table then, or
    // without a chooser to ask for the file.
    if (m_saving || !m_services.settings.place() || !m_services.saveChooser)
        co_return;
    // Set before the first co_await, so a second request made while the chooser is open stops at
    // the check above.
    m_saving = true;
    m_save->setEnabled(false);
    // The screen can be closed and deleted while the export is suspended; after the await its
    // members are touched only if this pointer is still set.
    QPointer<MonthlyPrayerTimesScreen> self(this);
    // The month is padded to two digits so that files sort by date: December 2026 gives
    // zorva-prayer-times-2026-12.png, and Ramadan 1447 gives zorva-prayer-times-1447-09-hijri.png.
    const QString name = QStringLiteral("zorva-prayer-times-%1-%2%3.png")
                             .arg(m_month.year)
                             .arg(m_month.month, 2, 10, QLatin1Char('0'))
                             .arg(m_month.hijri ? QStringLiteral("-hijri") : QString());
    co_await saveCardImage(this, QPointer<QWidget>(m_card), name, m_services.saveChooser);
    if (self) {
        m_saving = false;
        m_save->setEnabled(true);
    }
}

QCoro::Task<> MonthlyPrayerTimesScreen::chooseCity()
{
    if (!m_services.cityPicker)
        co_return;
    // Taken before the wait, so that storing the city afterwards does not go through the screen,
    // which may be gone by then.
    PrayerSettings& settings = m_services.settings;
    const std::optional<PrayerPlace> chosen = co_await m_services.cityPicker(this);
    // A cancelled choice leaves the old place. The screen is not refreshed here: the settings
    // report the change and the constructor's connection does that.
    if (chosen)
        co_await settings.setPlace(*chosen);
}

bool MonthlyPrayerTimesScreen::showsChooseCity() const { return m_body->currentWidget() == m_noPlace; }
QString MonthlyPrayerTimesScreen::titleText() const { return m_monthTitle->text(); }
QString MonthlyPrayerTimesScreen::cardTitle() const { return m_cardTitle; }
QString MonthlyPrayerTimesScreen::noteText() const { return m_note; }
QString MonthlyPrayerTimesScreen::zoneText() const { return m_zone; }
QAbstractButton* MonthlyPrayerTimesScreen::previousButton() const { return m_previous; }
QAbstractButton* MonthlyPrayerTimesScreen::nextButton() const { return m_next; }
QAbstractButton* MonthlyPrayerTimesScreen::thisMonthButton() const { return m_thisMonth; }
QAbstractButton* MonthlyPrayerTimesScreen::gregorianButton() const { return m_calendars->segment(0); }
QAbstractButton* MonthlyPrayerTimesScreen::hijriButton() const { return m_calendars->segment(1); }
QAbstractButton* MonthlyPrayerTimesScreen::saveButton() const { return m_save; }
QAbstractButton* MonthlyPrayerTimesScreen::chooseCityButton() const { return m_chooseCity; }
QWidget* MonthlyPrayerTimesScreen::tableCard() const { return m_card; }

QCoro::Task<> openMonthlyPrayerTimes(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Without a navigator the task completes straight away and no screen is created.
    if (!navigator)
        co_return;
    PrayerTimesService& service = PrayerTimesService::instance();
    // The values follow the member order of Services. Today is the date in the service's zone, not
    // the computer's: at 22:30 UTC on the 15th a zone three hours ahead is already on the 16th,
    // and that row has to be marked.
    auto* screen = new MonthlyPrayerTimesScreen(MonthlyPrayerTimesScreen::Services{
        PrayerSettings::instance(), PrayerAlertSettings::instance(),
        [&service](const PrayerPlace& place, const QDate& first, int count) {
            return service.days(place, first, count);
        },
        Clock::system().now().toTimeZone(service.zone()).date(), [](QWidget* c) { return showCityPicker(c); },
        pickCardSaveLocation,
        [](QWidget* c) { fireAndForget(openPrayerAlerts(c), QStringLiteral("prayer alerts")); }});
    co_await navigator->pushAndWait(screen, QStringLiteral("monthly_prayer_times"));
}

} // namespace zorva
