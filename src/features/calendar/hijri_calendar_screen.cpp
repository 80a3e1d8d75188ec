/*
 * Draws one Hijri month and the sections about it from a small set of members: the shown year and
 * month, the selected day, the load state, the width mode and the school layer. Handlers change
 * those members and then call rebuild(), which throws the whole body away and makes a new one.
 * Loading runs as a coroutine that ends in the same rebuild(). Because a rebuild deletes the
 * widgets inside the body, actions started by those widgets that lead to one are queued to run
 * after their signal has returned.
 */
#include "features/calendar/hijri_calendar_screen.h"

#include "content/content_root.h"
#include "features/calendar/calendar_month_view.h"
#include "features/calendar/calendar_sections.h"
#include "features/calendar/calendar_style.h"
#include "features/calendar/date_converter.h"
#include "features/calendar/hijri_month_grid.h"
#include "features/calendar/islamic_occasions.h"
#include "features/calendar/school_calendar.h"
#include "features/calendar/school_calendar_layer.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "services/settings_store.h"
#include "base/async.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/text_scale.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>

namespace zorva {

namespace {

constexpr int kCalendarMargin = 24;
constexpr int kCalendarSectionGap = 32;
constexpr int kNextGap = 16;
// The narrow layout's single column stops growing at this width; the two-column layout uses the
// larger limit below.
constexpr int kReadingWidth = 960;
constexpr int kGridWidth = 1440;

// A column that keeps at most `maxWidth` and sits centred.
QWidget* bounded(QWidget* child, int maxWidth, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    child->setParent(holder);
    child->setMaximumWidth(maxWidth);
    // No alignment is given, so once the child reaches its maximum width the layout item centres
    // it in the room left over.
    row->addWidget(child, 1);
    return holder;
}

} // namespace

HijriCalendarScreen::HijriCalendarScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("hijriCalendarScreen"));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Must come before the first use of today(), which reads m_now and not the clock. If today has
    // no Hijri date, the screen opens on month 1 of kFirstStepYear, with today still selected.
    m_now = m_services.clock.now();
    const std::optional<HijriDate> h = AppHijri(m_services.settings).fromDate(today());
    m_year = h ? h->year : kFirstStepYear;
    m_month = h ? h->month : 1;
    m_selected = today();
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer.start();
    connect(&m_services.settings, &Observable::changed, this, [this] { rebuild(); });
    if (m_services.appointments.changes)
        connect(m_services.appointments.changes, &Observable::changed, this, [this] { rebuild(); });
    if (m_services.store && m_services.store->readBool(kSchoolLayerKey))
        startSchoolLayer();
    // The first build shows the progress ring. It has to precede load(), because without a content
    // root the coroutine finishes inside the call and has already rebuilt the screen as failed.
    rebuild();
    m_loading.emplace(load());
}

HijriCalendarScreen::~HijriCalendarScreen()
{
    stopSchoolLayer();
}

const SchoolCalendar* HijriCalendarScreen::schoolCalendar() const
{
    // Null both while the layer is off and while its calendar is still missing. The pointer
    // reaches into the controller, so it must not be kept past stopSchoolLayer().
    return m_school && m_school->calendar() ? &*m_school->calendar() : nullptr;
}

void HijriCalendarScreen::startSchoolLayer()
{
    // Expects m_school to be null. A second start would overwrite the pointer and leave the first
    // controller alive as a child, still triggering rebuilds.
    m_school = new SchoolCalendarController(m_services.root, this);
    connect(m_school, &Observable::changed, this, [this] { rebuild(); });
    fireAndForget(m_school->load(), QStringLiteral("school calendar"));
}

void HijriCalendarScreen::stopSchoolLayer()
{
    if (!m_school)
        return;
    m_school->dispose();
    // Deleted later: a load still running holds only a guarded pointer to it.
    m_school->deleteLater();
    // Cleared at once, although the object lives a little longer, because a non-null m_school is
    // what the rest of the screen takes to mean that the layer is on.
    m_school = nullptr;
}

void HijriCalendarScreen::setSchoolLayer(bool on)
{
    // The choice is written even if the layer is already in that state; the early return below
    // only spares the controller and the rebuild.
    if (m_services.store)
        fireAndForget(m_services.store->writeBool(kSchoolLayerKey, on), QStringLiteral("school layer setting"));
    if (on == (m_school != nullptr))
        return;
    if (on)
        startSchoolLayer();
    else
        stopSchoolLayer();
    rebuild();
}

void HijriCalendarScreen::openLayers()
{
    // The callback may run after the screen is gone, so it holds a guarded pointer instead of
    // `this`.
    QPointer<HijriCalendarScreen> self(this);
    fireAndForget(showCalendarLayers(
                      this,
                      [self](bool on) {
                          if (self)
                              self->setSchoolLayer(on);
                      },
                      m_school != nullptr),
                  QStringLiteral("calendar layers"));
}

QDate HijriCalendarScreen::today() const
{
    // Taken from the stored m_now so that all parts of one rebuild agree on the day, even if
    // midnight passes while it runs. The value moves on only in tick().
    return m_now.toLocalTime().date();
}

bool HijriCalendarScreen::isCurrentMonth() const
{
    const std::optional<HijriDate> h = AppHijri(m_services.settings).fromDate(today());
    return h && h->year == m_year && h->month == m_month;
}

bool HijriCalendarScreen::canStep(int step) const
{
    // Counts months from zero so that a step carries over the year. From month 12 of 1446, one
    // step forward gives 1446 * 12 + 11 + 1 = 17364, and 17364 / 12 is year 1447. From month 1 of
    // 1357, one step back gives 16283, which falls in 1356 and is refused.
    const int index = m_year * 12 + (m_month - 1) + step;
    const int year = index / 12;
    return year >= kFirstStepYear && year <= kLastStepYear;
}

void HijriCalendarScreen::step(int step)
{
    if (!canStep(step))
        return;
    const int index = m_year * 12 + (m_month - 1) + step;
    m_year = index / 12;
    // The remainder counts from 0 and months from 1: 17364 % 12 is 0, so the month becomes 1.
    m_month = index % 12 + 1;
    // A selection never follows into another month. It becomes today if the new month contains it,
    // otherwise it is empty and the wide layout's panel shows its hint.
    m_selected = isCurrentMonth() ? std::optional(today()) : std::nullopt;
    rebuild();
}

void HijriCalendarScreen::goToToday()
{
    // If today cannot be converted, the month and the selection both stay as they are.
    const std::optional<HijriDate> h = AppHijri(m_services.settings).fromDate(today());
    if (!h)
        return;
    m_year = h->year;
    m_month = h->month;
    m_selected = today();
    rebuild();
}

void HijriCalendarScreen::select(const QDate& date)
{
    m_selected = date;
    rebuild();
    // The wide layout shows the day in its panel, which the rebuild has just filled. The narrow
    // one has no panel, so the details open separately. They get their own copy of the school
    // calendar, which stays valid if the layer is turned off meanwhile.
    if (!m_wide && m_content)
        fireAndForget(showCalendarDay(this, m_content, AppHijri(m_services.settings), date,
                                      m_services.appointments.dayExtra,
                                      schoolCalendar() ? std::optional(*schoolCalendar()) : std::nullopt),
                      QStringLiteral("calendar day"));
}

void HijriCalendarScreen::retry()
{
    // Set before load() starts, since a load without a content root ends at once. Setting it
    // afterwards would overwrite the failed state and leave the ring turning.
    m_state = State::loading;
    rebuild();
    m_loading.emplace(load());
}

void HijriCalendarScreen::tick()
{
    const QDate before = today();
    m_now = m_services.clock.now();
    // Most of the screen depends only on the date, so a plain minute just updates m_now. The
    // appointments section and the school section are given the time itself and are built again on
    // each tick.
    if (today() != before || m_services.appointments.upcomingSection || m_school)
        rebuild();
}

QCoro::Task<> HijriCalendarScreen::load()
{
    // The screen can be destroyed while the load is suspended, so no member may be touched after
    // the co_await until this pointer has been checked.
    QPointer<HijriCalendarScreen> self(this);
    HijriCalendarPtr content;
    if (m_services.root) {
        try {
            content = co_await HijriCalendarData::load(*m_services.root);
        } catch (...) {
            // An exception leaves `content` empty, so it ends in the failed state just as a
            // missing content root does.
            logThrownType(QStringLiteral("hijri calendar"), std::current_exception());
        }
    }
    if (!self)
        co_return;
    m_content = content;
    // Keeps the rule that State::shown implies a non-null m_content; buildSections() dereferences
    // it without a check.
    m_state = content ? State::shown : State::failed;
    rebuild();
}

void HijriCalendarScreen::keyPressEvent(QKeyEvent* event)
{
    // The keys belong to the loaded calendar only.
    if (m_state != State::shown) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The arrows follow the reading direction: in a right-to-left layout Left goes to the next
    // month and Right to the previous one. Page Up and Page Down keep their meaning in both.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_PageUp: step(-1); return;
    case Qt::Key_PageDown: step(1); return;
    case Qt::Key_Left: step(rtl ? 1 : -1); return;
    case Qt::Key_Right: step(rtl ? -1 : 1); return;
    case Qt::Key_Home:
        if (!event->isAutoRepeat())
            goToToday();
        return;
    case Qt::Key_Escape:
        // Holding a paging or arrow key runs through the months, but a held Escape must pop only
        // once, or the repeats could go on to close what lies beneath.
        if (!event->isAutoRepeat())
            if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
                navigator->pop();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void HijriCalendarScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= scaledByText(kWideWidth);
    if (wide != m_wide) {
        m_wide = wide;
        // Only crossing the threshold needs a rebuild; other size changes are left to the layouts.
        // It is queued so that the body is not deleted in the middle of a resize.
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    }
}

void HijriCalendarScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    calendar_ui::rebuildAfterChange(event, this, m_rebuildQueued, [this] { rebuild(); });
}

QWidget* HijriCalendarScreen::buildBar()
{
    const AppLocalizations& l = AppLocalizations::of();
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("calendarBar"));
    auto* row = calendar_ui::screenBar(this, l.calTitle(), "calendarBack");
    bar->setLayout(row);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Also offered when today has no Hijri date, since isCurrentMonth() is then false.
    if (!isCurrentMonth()) {
        auto* today = new ZorvaButton(ZorvaButton::Kind::Text, l.calToday(), QStringLiteral("today"), bar);
        today->setObjectName(QStringLiteral("calendarToday"));
        today->setToolTip(l.calTodayTooltip());
        connect(today, &QPushButton::clicked, this, [this] {
            // goToToday() rebuilds and so deletes this very button; the queued call lets its
            // clicked signal finish first.
            QMetaObject::invokeMethod(this, [this] { goToToday(); }, Qt::QueuedConnection);
        });
        row->addWidget(today);
    }
    if (m_services.store) {
        auto* layers = calendar_ui::iconButton(QStringLiteral("layers"), l.calLayers(), scheme.ink, bar);
        layers->setObjectName(QStringLiteral("calendarLayers"));
        connect(layers, &QToolButton::clicked, this, [this] { openLayers(); });
        row->addWidget(layers);
    }
    if (m_services.appointments.openAppointments) {
        auto* mine = calendar_ui::iconButton(QStringLiteral("event_note"), l.calMarkAppointment(), scheme.ink, bar);
        mine->setObjectName(QStringLiteral("calendarAppointments"));
        connect(mine, &QToolButton::clicked, this, [this] { m_services.appointments.openAppointments(this); });
        row->addWidget(mine);
    }
    return bar;
}

QWidget* HijriCalendarScreen::buildMonthColumn(QWidget* parent)
{
    const AppHijri hijri(m_services.settings);
    const HijriMonthGrid grid = HijriMonthGrid::of(hijri, m_year, m_month);
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kCalendarMargin, kCalendarMargin, kCalendarMargin, kCalendarMargin);
    layout->setSpacing(16);
    // Wraps an action so that it runs from the event loop, after the header's own handler has
    // returned. At either end of the year range the header gets an empty Action instead.
    const auto later = [this](std::function<void()> action) {
        return [this, action] { QMetaObject::invokeMethod(this, action, Qt::QueuedConnection); };
    };
    layout->addWidget(new CalendarMonthHeader(
        grid, canStep(-1) ? later([this] { step(-1); }) : CalendarMonthHeader::Action{},
        canStep(1) ? later([this] { step(1); }) : CalendarMonthHeader::Action{},
        [this] { fireAndForget(showSacredMonths(this, m_month), QStringLiteral("sacred months")); }, column));
    const CalendarAppointmentHooks& appointments = m_services.appointments;
    // The mark test holds its own copy of the hooks. It asks hasAny only after loaded() has
    // returned true, so no day is marked before the appointments are there.
    CalendarMonthGrid::Inputs inputs{grid, m_content.get(), today(), m_selected,
                                     [appointments](const QDate& date) {
                                         return appointments.loaded && appointments.hasAny && appointments.loaded()
                                                && appointments.hasAny(date);
                                     },
                                     [this](QDate date) {
                                         QMetaObject::invokeMethod(this, [this, date] { select(date); }, Qt::QueuedConnection);
                                     },
                                     schoolCalendar()};
    layout->addWidget(new CalendarMonthGrid(std::move(inputs), column));
    // The legend goes by what is switched on, not by what has loaded: it is told of appointments
    // once the hook exists, and of the school layer while its calendar is still on the way.
    layout->addWidget(new CalendarLegend(bool(appointments.hasAny), column, m_school != nullptr));
    if (m_wide) {
        auto* panel = new calendar_ui::Panel([](const ZorvaScheme& s) { return std::pair{s.surface, s.divider}; }, 1, column);
        panel->setObjectName(QStringLiteral("calendarDayPanel"));
        auto* inside = new QVBoxLayout(panel);
        inside->setContentsMargins(20, 20, 20, 20);
        if (m_selected && m_content) {
            inside->addWidget(new CalendarDayDetails(*m_content, hijri, *m_selected, appointments.dayExtra, panel,
                                                     schoolCalendar(), m_now));
        } else {
            const ZorvaScheme scheme = ZorvaScheme::of(*this);
            auto* hint = calendar_ui::text(AppLocalizations::of().calClickHint(), ZorvaTextRole::BodyMedium, scheme.hint, panel);
            hint->setObjectName(QStringLiteral("calendarClickHint"));
            hint->setAlignment(Qt::AlignCenter);
            inside->addWidget(hint);
        }
        layout->addWidget(panel);
    }
    layout->addStretch(1);
    return column;
}

QWidget* HijriCalendarScreen::buildSections(QWidget* parent)
{
    const AppHijri hijri(m_services.settings);
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("calendarSections"));
    auto* layout = new QVBoxLayout(column);
    // In the narrow layout this column sits below the month column, whose bottom margin already
    // makes the gap. In the wide one it starts at the top of its own scroll area and needs its own
    // margin.
    layout->setContentsMargins(kCalendarMargin, m_wide ? kCalendarMargin : 0, kCalendarMargin, kCalendarMargin);
    layout->setSpacing(0);
    if (m_services.appointments.upcomingSection)
        if (QWidget* upcoming = m_services.appointments.upcomingSection(m_now, column))
            layout->addWidget(upcoming);
    layout->addWidget(new CalendarOccasionsSection(m_content->occasionsInMonth(hijri, m_year, m_month), column));
    // Counted from the present moment, not from the shown month, so the bar stays the same while
    // the user steps through months.
    const QList<UpcomingOccasion> next = IslamicOccasions::upcoming(hijri, m_content->occasions, m_now);
    if (!next.isEmpty()) {
        layout->addSpacing(kNextGap);
        layout->addWidget(new CalendarNextOccasionBar(next.first(), column));
    }
    if (m_school) {
        layout->addSpacing(kCalendarSectionGap);
        layout->addWidget(new SchoolCalendarSection(*m_school, m_now, hijri, column));
    }
    // Looked up by month alone, so the same events appear whichever year is shown.
    const QList<HistoricEvent> events = m_content->eventsInMonth(m_month);
    if (!events.isEmpty()) {
        layout->addSpacing(kCalendarSectionGap);
        layout->addWidget(new CalendarEventsSection(events, column));
    }
    layout->addSpacing(kCalendarSectionGap);
    // The converter keeps what the user set while the screen around it is built again.
    if (!m_converter)
        m_converter = new DateConverter(hijri, m_services.clock, column);
    layout->addWidget(m_converter);
    // rebuild() hides the converter explicitly, and that survives a change of parent, so it has to
    // be shown again here.
    m_converter->show();
    layout->addStretch(1);
    return column;
}

void HijriCalendarScreen::rebuild()
{
    // The scroll positions have to be read before the old body goes, and m_scrolls emptied, since
    // its pointers would dangle after the delete.
    QList<int> offsets;
    for (QScrollArea* scroll : m_scrolls)
        offsets << scroll->verticalScrollBar()->value();
    m_scrolls.clear();
    // Moved out of the body so that the delete below does not take it along. In the loading and
    // failed states it stays parked here, hidden, until the sections are next built.
    if (m_converter) {
        m_converter->hide();
        m_converter->setParent(this);
    }
    // Deletes at once, including any button whose signal is still running, which is why callers
    // inside the body must queue their calls.
    delete m_body;
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildBar());

    const AppLocalizations& l = AppLocalizations::of();
    if (m_state == State::loading) {
        column->addStretch(1);
        column->addWidget(new ZorvaProgressRing(36, m_body), 0, Qt::AlignCenter);
        column->addStretch(1);
    } else if (m_state == State::failed) {
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), l.calUnreadable(), l.calTryAgain(),
                                         [this] { QMetaObject::invokeMethod(this, [this] { retry(); }, Qt::QueuedConnection); },
                                         m_body);
        message->setObjectName(QStringLiteral("calendarFailed"));
        column->addWidget(message, 1);
    } else if (m_wide) {
        auto* columns = new QWidget;
        auto* row = new QHBoxLayout(columns);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* month = new ZorvaScrollArea(buildMonthColumn(nullptr), columns);
        auto* sections = new ZorvaScrollArea(buildSections(nullptr), columns);
        month->setObjectName(QStringLiteral("calendarMonthScroll"));
        sections->setObjectName(QStringLiteral("calendarSectionsScroll"));
        row->addWidget(month, 6);
        row->addWidget(sections, 5);
        // The order matters: offsets are restored by index, so the month comes first and the
        // sections second on every wide build.
        m_scrolls << month << sections;
        column->addWidget(bounded(columns, kGridWidth, m_body), 1);
    } else {
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
        inner->addWidget(buildMonthColumn(content));
        inner->addWidget(buildSections(content));
        auto* holder = new QWidget;
        auto* centred = new QHBoxLayout(holder);
        centred->setContentsMargins(0, 0, 0, 0);
        // The 1:100:1 stretch gives the content nearly all the width until it reaches its maximum.
        // In a row 500 wide each side gets about 5; in one 1160 wide the content stops at 960 and
        // each side gets 100.
        centred->addStretch(1);
        content->setMaximumWidth(kReadingWidth);
        centred->addWidget(content, 100);
        centred->addStretch(1);
        auto* scroll = new ZorvaScrollArea(holder, m_body);
        scroll->setObjectName(QStringLiteral("calendarScroll"));
        m_scrolls << scroll;
        column->addWidget(scroll, 1);
    }
    layout()->addWidget(m_body);
    // Positions carry over only between bodies with equally many scroll areas. A switch between
    // one and two columns, or the first build after loading, starts at the top.
    if (offsets.size() == m_scrolls.size()) {
        for (int i = 0; i < offsets.size(); ++i) {
            QScrollArea* scroll = m_scrolls[i];
            const int offset = offsets[i];
            // The new scroll bars have no range until the layout has run, so a value set now would
            // be cut to 0. With the scroll area as context, the call is dropped if another rebuild
            // deletes it first.
            QMetaObject::invokeMethod(scroll, [scroll, offset] { scroll->verticalScrollBar()->setValue(offset); },
                                      Qt::QueuedConnection);
        }
    }
    // The keys reach the screen from wherever the focus was inside the old body.
    if (m_state == State::shown && (!focusWidget() || !isAncestorOf(focusWidget())))
        setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> openHijriCalendar(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // The handed-down values are looked up from `context`, before the screen has a place in the
    // widget tree. Without a content root the screen opens in its failed state; without hooks it
    // shows no appointments.
    auto* screen = new HijriCalendarScreen(HijriCalendarScreen::Services{
        handedDown<ContentRoot*>(context).value_or(nullptr), PrayerSettings::instance(), Clock::system(),
        handedDown<CalendarAppointmentHooks>(context).value_or(CalendarAppointmentHooks{}), &SettingsStore::instance()});
    co_await navigator->pushAndWait(screen, QStringLiteral("hijri_calendar"));
}

} // namespace zorva
