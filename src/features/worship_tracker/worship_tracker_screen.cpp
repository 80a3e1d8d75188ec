/*
 * Shows one worship store as a page that is rebuilt as a whole, and turns taps into store changes.
 * A tap starts a coroutine that runs its store call through guard; when the store signals a
 * change, onChanged redraws the page and compares today's completion set with the previous one to
 * pick a celebration. Building reads the store afresh, apart from the streak figures, which are
 * cached by day, language and record version. The day dialog listens to the same store and redraws
 * itself. Since a save can outlast the page, the coroutines hold weak pointers to the screen and
 * the store.
 */
#include "features/worship_tracker/worship_tracker_screen.h"

#include "base_ui/clear_layout.h"
#include "content/content_root.h"
#include "features/calendar/hijri_calendar_data.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/reading_log.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/worship_tracker/worship_customize.h"
#include "features/worship_tracker/worship_day_board.h"
#include "features/worship_tracker/worship_excuse.h"
#include "features/worship_tracker/worship_history.h"
#include "features/worship_tracker/worship_labels.h"
#include "features/worship_tracker/worship_widgets.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "base/async.h"
#include "utils/clock.h"
#include "base/log.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/handed_down.h"
#include "widgets/notice_host.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollBar>

namespace zorva {

namespace {

const AppLocalizations& screenTexts() { return AppLocalizations::of(); }

// The pattern is taken by value because replace edits the string in place.
QString worshipWithTitle(QString pattern, const QString& title) { return pattern.replace(u"{title}"_qs, title); }

bool worshipHasWhiteFast(const WorshipDayContext& context)
{
    return std::any_of(context.fasts.begin(), context.fasts.end(),
                       [](const WorshipFast& f) { return f.kind == WorshipFastKind::whiteDay; });
}

} // namespace

// An empty plan has no sections to fail the test, so "day" starts out false for it; otherwise one
// incomplete section is enough to hold "day" back. "white" is independent of the plan: it needs a
// white-day fast in today's context and the store's word that the white days are done.
std::set<QString> worshipCompletionOf(const WorshipTrackerStore& store, const QDate& today, bool arabic)
{
    std::set<QString> done;
    const WorshipPlan plan = store.planOn(today, arabic);
    const WorshipDayLog logged = store.loggedOn(today);
    bool all = !plan.empty();
    for (const WorshipPlanSection& s : plan) {
        if (s.completeIn(logged))
            done.insert(toName(s.section));
        else
            all = false;
    }
    if (all)
        done.insert(u"day"_qs);
    if (worshipHasWhiteFast(store.contextOn(today, arabic)) && store.whiteDaysDone(today))
        done.insert(u"white"_qs);
    return done;
}

// One text is chosen however much became complete at once: the whole day comes first, then the
// white days, then a section. If two sections are fresh, the later one in worshipSections() order
// is named. An empty string means there is nothing to celebrate.
QString worshipCelebration(const std::set<QString>& fresh, const QDate& today, bool female)
{
    const AppLocalizations& t = screenTexts();
    if (fresh.count(u"day"_qs))
        return t.worshipDayDone();
    if (fresh.count(u"white"_qs))
        return t.worshipWhiteDaysDone();
    std::optional<WorshipSection> last;
    for (WorshipSection s : worshipSections())
        if (fresh.count(toName(s)))
            last = s;
    if (!last)
        return QString();
    return worshipWithTitle(t.worshipSectionDone(), worshipSectionTitle(t, *last, today, female));
}

// The order matters: rebuild draws into the action box and the page holder and reads the store, so
// these three must exist before the last line. The month card starts on the first day of the
// current month.
WorshipTrackerScreen::WorshipTrackerScreen(ProfileToolData& profiles, Clock& clock, WorshipTrackerStore::Sources sources,
                                           std::function<bool()> female, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_female(std::move(female))
{
    setObjectName(u"worshipTrackerScreen"_qs);
    m_passedAt = [](const QDateTime& now) { return worshipExcusePassedAt(now); };
    const QDate now = clock.now().date();
    m_month = QDate(now.year(), now.month(), 1);
    m_actionBox = content_ui::actionRow(8);
    m_holder = content_ui::pageWithBar(this, screenTexts().worshipTrackerTitle(), {m_actionBox});
    m_store = std::make_unique<WorshipTrackerStore>(profiles, clock, std::move(sources));
    connect(m_store.get(), &Observable::changed, this, &WorshipTrackerScreen::onChanged);
    rebuild();
}

WorshipTrackerScreen::~WorshipTrackerScreen()
{
    // Disconnecting comes before dispose so that a change signalled from here on can't rebuild a
    // page that is being destroyed.
    disconnect(m_store.get(), nullptr, this, nullptr);
    m_store->dispose();
}

QDate WorshipTrackerScreen::today() const { return m_clock.now().date(); }

bool WorshipTrackerScreen::offersExcuse() const
{
    // A running excuse keeps the switch on offer even when m_female is unset or answers false, so
    // it can still be ended.
    return (m_female && m_female()) || m_store->settings().excuse.isOpen();
}

void WorshipTrackerScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Texts and colours are fixed when the widgets are built, so a new language or palette needs a
    // rebuild. It is queued to run after this event has been handled, not in the midst of it.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &WorshipTrackerScreen::rebuild, Qt::QueuedConnection);
}

// Redraws first, then looks for what is newly complete. The first loaded state only sets the
// baseline, so things already complete when the page opens are not celebrated. The baseline is the
// last set seen, not the whole day's history: a section that is undone and completed again counts
// as fresh again.
void WorshipTrackerScreen::onChanged()
{
    rebuild();
    if (!m_store->loaded()) {
        // Without a loaded record there is nothing to compare with; clearing the baseline makes
        // the next loaded state a silent one.
        m_lastCompletion.reset();
        return;
    }
    const QDate day = today();
    const std::set<QString> now = worshipCompletionOf(*m_store, day, worship_ui::arabic());
    const std::optional<std::set<QString>> before = m_lastCompletion;
    // Stored before the early returns below, so that a change which celebrates nothing, such as an
    // item being undone, still moves the baseline.
    m_lastCompletion = now;
    if (!before)
        return;
    // Only additions count: from {"white"} to {"white", "day"} the fresh set is {"day"}, while the
    // way back leaves it empty.
    std::set<QString> fresh;
    for (const QString& text : now)
        if (!before->count(text))
            fresh.insert(text);
    if (fresh.empty())
        return;
    const QString message = worshipCelebration(fresh, day, m_female && m_female());
    // A sparkle in the gold accent beside the words; the notice on show gives way to it.
    if (!message.isEmpty())
        if (NoticeHost* host = NoticeHost::of(this))
            host->showIconNotice(QStringLiteral("auto_awesome"), ZorvaEduTheme::goldOn(palette()), message);
}

void WorshipTrackerScreen::rebuildActions()
{
    // The old buttons are hidden now and deleted later, because this can run while one of them is
    // still handling its click. The list is cleared with them so that actions() hands out no
    // button that is going away.
    clearLayout(m_actionBox->layout(), LayoutWidgets::hideThenDeleteLater);
    m_actions.clear();
    // Before the record is loaded the bar stays empty, as the actions would have no settings or
    // items to work on.
    if (!m_store->loaded())
        return;
    const AppLocalizations& t = screenTexts();
    auto* row = static_cast<QHBoxLayout*>(m_actionBox->layout());
    if (offersExcuse()) {
        const bool running = m_store->settings().excuse.isOpen();
        QAbstractButton* excuse = worship_ui::iconButton(running ? u"pause_circle"_qs : u"pause_circle_outline"_qs,
                                                         t.worshipExcuse());
        excuse->setObjectName(u"excuseToggle"_qs);
        excuse->setCheckable(true);
        excuse->setChecked(running);
        if (auto* icon = excuse->findChild<ZorvaIconView*>(); icon && running)
            icon->setColor(ZorvaScheme::of(*this).primary);
        // The state is captured as it was when the button was built, so a click asks for the
        // opposite of what the button shows; a store change builds a new button with the new
        // state.
        connect(excuse, &QAbstractButton::clicked, this, [this, running] {
            fireAndForget(setExcuse(!running), u"[worship-tracker] excuse"_qs);
        });
        row->addWidget(excuse);
        m_actions.append(excuse);
    }
    QAbstractButton* customise = worship_ui::iconButton(u"tune"_qs, t.worshipCustomizeList());
    customise->setObjectName(u"customizeList"_qs);
    connect(customise, &QAbstractButton::clicked, this,
            [this] { fireAndForget(customize(), u"[worship-tracker] customise"_qs); });
    row->addWidget(customise);
    m_actions.append(customise);
    auto* add = new ZorvaButton(ZorvaButton::Kind::Filled, t.worshipAddWorship(), u"add"_qs);
    add->setObjectName(u"addWorship"_qs);
    connect(add, &QAbstractButton::clicked, this, [this] { fireAndForget(addWorship(), u"[worship-tracker] add"_qs); });
    row->addWidget(add);
    m_actions.append(add);
}

// Replaces the bar's actions and the body together. A failed store is tested before an unloaded
// one, so that a failure shows the retry message and not the loading body. The tracker itself, and
// with it figuresFor, is built only once the record is loaded.
void WorshipTrackerScreen::rebuild()
{
    int scrolled = 0;
    // The offset must be read while m_content still points at the old body. It is 0 on the first
    // build and when the old body was the message or the loading view, which have no scroll area
    // of their own here.
    if (auto* scroll = m_content ? m_content->findChild<ZorvaScrollArea*>() : nullptr)
        scrolled = scroll->verticalScrollBar()->value();
    rebuildActions();
    m_content = nullptr;
    QWidget* body = nullptr;
    if (m_store->failed()) {
        body = new ZorvaMessage(u"error_outline"_qs, screenTexts().worshipOpenFailed(), screenTexts().worshipRetry(), [this] {
            fireAndForget(m_store->reload(), u"[worship-tracker] load"_qs);
        });
        body->setObjectName(u"worshipFailed"_qs);
    } else if (!m_store->loaded()) {
        body = zorvaLoadingBody();
        body->setObjectName(u"worshipLoading"_qs);
    } else {
        body = new QWidget;
        auto* wrap = new QVBoxLayout(body);
        wrap->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Grid, buildTracker()));
        scroll->setObjectName(u"worshipScroll"_qs);
        wrap->addWidget(scroll);
        scroll->verticalScrollBar()->setValue(scrolled);
    }
    m_content = body;
    m_holder->setBody(body);
}

std::pair<WorshipDayLog, WorshipPlan> WorshipTrackerScreen::dayOf(const QDate& date) const
{
    return {m_store->loggedOn(date), m_store->planOn(date, worship_ui::arabic())};
}

// Computes the streaks, portion and group shares up to `day`, or returns the cached result if day,
// language and record version are all the same. The language is part of the key because the group
// labels are stored in the result. Walking up to a year of plans on each rebuild would be
// wasteful, for instance when just the month card turns a page.
WorshipFigures WorshipTrackerScreen::figuresFor(const QDate& day, const QString& language)
{
    const QString key = worshipDayKey(day) + u"|"_qs + language;
    if (m_figures && m_figures->key == key && m_figures->version == m_store->recordVersion())
        return m_figures->figures;
    ++m_figuresComputed;
    const bool arabic = language == u"ar";
    const WorshipRecord& record = m_store->record();
    QDate start = m_store->sinceOr(day);
    // The run includes both ends, so it has at most 366 days. A record begun 400 days ago starts
    // 365 days back; one begun today gives a single day.
    if (start < day.addDays(-365))
        start = day.addDays(-365);
    std::vector<WorshipDayRecord> days;
    for (QDate d = start; d <= day; d = d.addDays(1)) {
        const WorshipDayLog logged = m_store->loggedOn(d);
        days.push_back({d, logged, worshipPlanFor(m_store->contextOn(d, arabic), record.settings, record.customs, logged)});
    }
    // The due test is made from the whole run and then shared by the prayer streaks and the
    // seven-day shares.
    const WorshipDueTest due = worshipDueBy(day, days);
    // The shares look at the last seven days: a run of ten starts at index 3, while a run of five
    // is used whole.
    const std::vector<WorshipDayRecord> recent(days.size() > 7 ? days.end() - 7 : days.begin(), days.end());
    WorshipFigures f;
    f.start = start;
    f.prayers = worshipPrayerStats(days, due);
    // With the portion hidden this stays empty, which tells buildTracker to leave out its streak
    // figure.
    if (!record.settings.hidden.count(u"quran_wird"_qs))
        f.portion = worshipItemStats(days);
    const AppLocalizations& t = AppLocalizations::forLanguage(!arabic);
    // A group without a share is left out, not listed with 0.
    const auto group = [&](const QString& label, std::function<bool(const WorshipPlanItem&)> test) {
        if (const std::optional<double> share = worshipGroupShare(recent, test, due))
            f.groups.append({label, *share});
    };
    const auto among = [](QStringList ids) {
        // The returned test outlives this call, so it keeps its own copy of the ids.
        return [ids](const WorshipPlanItem& item) { return ids.contains(item.id); };
    };
    group(t.worshipGroupRegularSunnah(), among({u"sunnah_fajr_before"_qs, u"sunnah_dhuhr_before"_qs, u"sunnah_dhuhr_after"_qs,
                                                u"sunnah_maghrib_after"_qs, u"sunnah_isha_after"_qs}));
    group(t.worshipGroupDuhaNight(), among({u"duha"_qs, u"qiyam"_qs, u"witr"_qs}));
    group(t.worshipCardAdhkar(), among({u"adhkar_morning"_qs, u"adhkar_evening"_qs, u"adhkar_fajr"_qs, u"adhkar_dhuhr"_qs,
                                        u"adhkar_asr"_qs, u"adhkar_maghrib"_qs, u"adhkar_isha"_qs}));
    group(t.worshipSectionMine(), [](const WorshipPlanItem& item) { return item.kind == WorshipKind::custom; });
    // Excused days are counted over the whole run, not just the last seven days.
    for (const WorshipDayRecord& d : days)
        if (record.settings.excuse.covers(d.date))
            ++f.excusedDays;
    m_figures = FiguresCache{key, m_store->recordVersion(), f};
    return f;
}

// Builds the page from one reading of the day, so the figures, board and cards agree on what today
// is even if midnight passes meanwhile. The plan and counts are read once for the strip and the
// board; the week and month cards fetch other days through callbacks.
QWidget* WorshipTrackerScreen::buildTracker()
{
    const AppLocalizations& t = screenTexts();
    const bool arabic = worship_ui::arabic();
    const bool female = m_female && m_female();
    const QDate day = today();
    const WorshipFigures figures = figuresFor(day, content_ui::languageCode());
    const auto [logged, plan] = dayOf(day);
    const WorshipDayContext context = m_store->contextOn(day, arabic);

    auto* page = new QWidget;
    page->setObjectName(u"worshipTracker"_qs);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    int prayersDone = 0;
    int prayersTotal = 0;
    // Prayers are counted from today's plan, so the total follows the plan and is not a fixed
    // number. An item counts once however high its count is: counts of 1, 2 and 0 give two of
    // three.
    for (const WorshipPlanItem& item : worshipPlanItems(plan))
        if (item.kind == WorshipKind::prayer) {
            ++prayersTotal;
            if (worshipCount(logged, item.id) > 0)
                ++prayersDone;
        }
    const QColor primary = ZorvaScheme::of(*page).primary;
    const QColor gold = ZorvaEduTheme::goldOn(page->palette());
    QList<ZorvaStat> stats = {
        {worship_ui::percentText(worshipDayShare(plan, logged).value_or(0)), t.worshipTodayProgress(), primary},
        {worship_ui::digits(prayersDone) + u" / "_qs + worship_ui::digits(prayersTotal), t.worshipTodayPrayers(), gold},
        {worship_ui::digits(figures.prayers.currentStreak), t.worshipPrayerStreak(), primary},
    };
    if (figures.portion)
        stats.append({worship_ui::digits(figures.portion->currentStreak), t.worshipPortionStreak(), gold});
    auto* strip = new ZorvaStatStrip(stats);
    strip->setObjectName(u"worshipStats"_qs);
    column->addWidget(strip);
    column->addWidget(new ZorvaSectionHeading(
        QString(t.worshipTodayHeading()).replace(u"{date}"_qs, worship_ui::date(day, worship_ui::DateForm::longWithYear))));

    // Here the test is whether an excuse is open now; the day dialog instead asks whether its date
    // is covered, since a past day can lie in an excuse that has ended.
    if (m_store->settings().excuse.isOpen())
        column->addWidget(new WorshipExcuseSwitch(true, [this](bool on) {
            fireAndForget(setExcuse(on), u"[worship-tracker] excuse"_qs);
        }));

    if (!plan.empty()) {
        QWidget* badge = worshipHasWhiteFast(context) && m_store->whiteDaysDone(day) ? worshipBadge(t.worshipWhiteDaysDone())
                                                                              : nullptr;
        // The board's callback can be called with the page gone, hence the weak pointer. `day` is
        // captured too, so a tap after midnight still writes to the day the board was drawn for.
        QPointer<WorshipTrackerScreen> self(this);
        column->addWidget(new WorshipDayBoard(
            context, plan, logged, female, WorshipWird{m_store->wirdReadOn(day), m_store->settings().wirdPages,
                                                       m_store->pagesReadOn(day)},
            [self, day](const QString& id, int count) {
                if (!self)
                    return;
                // The save holds the store and not the screen, and tests it again when it starts,
                // because it runs inside a coroutine.
                QPointer<WorshipTrackerStore> store(&self->store());
                fireAndForget(self->guard([store, day, id, count]() -> QCoro::Task<> {
                                  if (store)
                                      co_await store->setCount(day, id, count);
                              }),
                              u"[worship-tracker] count"_qs);
            },
            badge, m_boardLooks));
    } else if (context.excused.empty()) {
        column->addWidget(worshipEmptyList(t.worshipAllHidden()));
    }

    auto* week = new WorshipWeekCard(day, [this](const QDate& d) { return dayOf(d); });
    auto* figuresCard = new WorshipFiguresCard(figures);
    // The month card gets its own copy of the excuse; a later change reaches it through the
    // rebuild that makes a new card.
    const WorshipExcuse excuse = m_store->settings().excuse;
    auto* monthCard = new WorshipMonthCard(WorshipMonthCard::Inputs{
        m_month, day, m_store->sinceOr(day),
        [this](const QDate& d) {
            const auto [counts, dayPlan] = dayOf(d);
            return worshipDayShare(dayPlan, counts);
        },
        [excuse](const QDate& d) { return excuse.covers(d); },
        [this](const QDate& month) {
            m_month = month;
            // Queued because the rebuild replaces the very card whose callback is running.
            QMetaObject::invokeMethod(this, &WorshipTrackerScreen::rebuild, Qt::QueuedConnection);
        },
        [this](const QDate& d) { fireAndForget(openDay(d), u"[worship-tracker] day"_qs); }, m_monthLooks});
    column->addWidget(new WorshipColumns({{week, figuresCard}, {monthCard}}, {week, figuresCard, monthCard}));
    column->addStretch(1);
    return page;
}

// The action is taken by value and must stay so: a lambda coroutine reads its captures from the
// closure, and the parameter keeps that closure alive in this frame until the await ends. Whatever
// the action throws stops here, so callers can start it with fireAndForget or await it without a
// handler of their own.
QCoro::Task<> WorshipTrackerScreen::guard(std::function<QCoro::Task<>()> action)
{
    QPointer<WorshipTrackerScreen> self(this);
    try {
        co_await action();
    } catch (...) {
        logLine(QStringLiteral("[worship-tracker] save failed: ") + errorText(std::current_exception()));
        // The log line is written in either case, but the notice needs a screen that still exists
        // after the await.
        if (self)
            content_ui::notice(self, AppLocalizations::of().worshipNotSaved());
    }
}

// Starts or ends the excuse through guard, so a failed save shows the notice. If the store is gone
// when the save begins, nothing happens.
QCoro::Task<> WorshipTrackerScreen::setExcuse(bool on)
{
    QPointer<WorshipTrackerStore> store(m_store.get());
    if (on) {
        std::function<QCoro::Task<>()> save = [store]() -> QCoro::Task<> {
            if (store)
                co_await store->startExcuse();
        };
        co_await guard(std::move(save));
    } else {
        // What has passed is worked out from the clock before the save starts, so the set matches
        // the moment the excuse was ended, however long the save takes.
        const WorshipIdSet passed = m_passedAt(m_clock.now());
        std::function<QCoro::Task<>()> save = [store, passed]() -> QCoro::Task<> {
            if (store)
                co_await store->endExcuse(passed);
        };
        co_await guard(std::move(save));
    }
}

QCoro::Task<> WorshipTrackerScreen::addWorship()
{
    QPointer<WorshipTrackerScreen> self(this);
    Clock* clock = &m_clock;
    std::optional<CustomWorship> adding = std::nullopt;
    // This captures the clock's address and not `this`, so the editor can ask for the time without
    // touching the screen.
    std::function<QDateTime()> clockNow = [clock] { return clock->now(); };
    const std::optional<CustomWorship> worship =
        co_await showCustomWorshipEditor(this, std::move(adding), std::move(clockNow));
    // The editor may be closed without a result, and the page may have gone while it was open.
    // Both are tested before m_store is touched, since after the await `this` may no longer be
    // valid.
    if (!worship || !self)
        co_return;
    QPointer<WorshipTrackerStore> store(m_store.get());
    const CustomWorship value = *worship;
    std::function<QCoro::Task<>()> save = [store, value]() -> QCoro::Task<> {
        if (store)
            co_await store->saveCustom(value);
    };
    co_await guard(std::move(save));
}

QCoro::Task<> WorshipTrackerScreen::customize()
{
    QPointer<WorshipTrackerScreen> self(this);
    ZorvaDialogOptions options;
    options.maxWidth = 640;
    ZorvaDialog::Builder builder = [self](ZorvaDialog&) -> QWidget* {
            // The dialog saves through the screen's guard and so shares its log line and notice.
            // If the screen has gone, the action is not run.
            const WorshipGuard guard = [self](std::function<QCoro::Task<>()> action) -> QCoro::Task<> {
                if (self)
                    co_await self->guard(std::move(action));
            };
            return new WorshipCustomizeDialog(self->store(), guard, self->m_female && self->m_female());
        };
    co_await showZorvaDialog(
        this, std::move(builder),
        options);
}

namespace {

// The dialog of one day: how much of it was done, the excuse switch where it
// applies and the same board as the screen's; it redraws with the store.
class WorshipDayDialog : public QWidget {
public:
    // The title and close button are made once; redraw refills only m_body. The dialog follows the
    // store by itself, so a count set here shows at once in the dialog as well as on the page
    // behind it. Both setters come from openDay, already tied to this date.
    WorshipDayDialog(WorshipTrackerStore& store, QDate date, bool female, WorshipCountSetter setCount,
                     std::function<void(bool)> setExcused)
        : m_store(&store), m_date(date), m_female(female), m_setCount(std::move(setCount)),
          m_setExcused(std::move(setExcused))
    {
        setObjectName(u"worshipDayDialog"_qs);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 20, 24, 24);
        column->setSpacing(12);
        auto* header = new QHBoxLayout;
        ZorvaText* title = worship_ui::text(
            QString(screenTexts().worshipDayTitle()).replace(u"{date}"_qs, worship_ui::date(date, worship_ui::DateForm::longNoYear)),
            int(ZorvaTextRole::TitleMedium));
        title->setObjectName(u"dayTitle"_qs);
        header->addWidget(title, 1);
        QAbstractButton* close = worship_ui::iconButton(u"close"_qs, screenTexts().worshipClose());
        close->setObjectName(u"dayClose"_qs);
        connect(close, &QAbstractButton::clicked, this, [this] {
            if (ZorvaDialog* d = ZorvaDialog::of(this))
                d->dismiss();
        });
        header->addWidget(close);
        column->addLayout(header);
        m_body = new QWidget;
        new QVBoxLayout(m_body);
        m_body->layout()->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new ZorvaScrollArea(m_body), 1);
        connect(&store, &Observable::changed, this, &WorshipDayDialog::redraw);
        redraw();
    }

private:
    // Reads the date's plan, counts and context afresh and replaces the content below the header.
    // Old widgets are deleted later because the change may come from a tap on one of them.
    void redraw()
    {
        if (!m_store)
            return;
        clearLayout(m_body->layout(), LayoutWidgets::hideThenDeleteLater);
        const bool arabic = worship_ui::arabic();
        const WorshipPlan plan = m_store->planOn(m_date, arabic);
        const WorshipDayLog counts = m_store->loggedOn(m_date);
        const WorshipDayContext context = m_store->contextOn(m_date, arabic);
        const bool excused = m_store->settings().excuse.covers(m_date);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        ZorvaText* share = worship_ui::text(
            QString(screenTexts().worshipDayCompleted())
                .replace(u"{percent}"_qs, worship_ui::percentText(worshipDayShare(plan, counts).value_or(0))),
            int(ZorvaTextRole::TitleSmall), ZorvaEduTheme::goldOn(palette()));
        share->setObjectName(u"dayShare"_qs);
        column->addWidget(share);
        // An excused day shows the switch whatever m_female says, so that the excuse can be taken
        // off this day again.
        if (m_female || excused)
            column->addWidget(new WorshipExcuseSwitch(excused, m_setExcused));
        // There are three cases: an empty plan without excused items gives the message, an empty
        // plan with them gives neither message nor board, and a plan with items gives the board.
        if (plan.empty() && context.excused.empty())
            column->addWidget(worshipEmptyList(screenTexts().worshipAllHidden()));
        else if (!plan.empty())
            column->addWidget(new WorshipDayBoard(context, plan, counts, m_female,
                                                  WorshipWird{m_store->wirdReadOn(m_date), m_store->settings().wirdPages,
                                                              m_store->pagesReadOn(m_date)},
                                                  m_setCount, nullptr, m_boardLooks));
        m_body->layout()->addWidget(content);
    }

    QPointer<WorshipTrackerStore> m_store;
    QDate m_date;
    bool m_female;
    WorshipCountSetter m_setCount;
    std::function<void(bool)> m_setExcused;
    QWidget* m_body;
    // The day's cards fade from what they showed before each rebuild.
    std::shared_ptr<WorshipBoardLooks> m_boardLooks = std::make_shared<WorshipBoardLooks>();
};

} // namespace

// Opens the day dialog and finishes when the dialog does. The flag is read once here, so the
// dialog keeps it for as long as it is open.
QCoro::Task<> WorshipTrackerScreen::openDay(QDate date)
{
    QPointer<WorshipTrackerScreen> self(this);
    ZorvaDialogOptions options;
    options.maxWidth = 820;
    const bool female = m_female && m_female();
    ZorvaDialog::Builder builder = [self, date, female](ZorvaDialog&) -> QWidget* {
            QPointer<WorshipTrackerStore> store(&self->store());
            return new WorshipDayDialog(
                self->store(), date, female,
                [self, store, date](const QString& id, int count) {
                    // Each setter tests the screen, whose guard it needs, when it is called; the
                    // save then tests the store when it starts.
                    if (self)
                        fireAndForget(self->guard([store, date, id, count]() -> QCoro::Task<> {
                                          if (store)
                                              co_await store->setCount(date, id, count);
                                      }),
                                      u"[worship-tracker] count"_qs);
                },
                [self, store, date](bool excused) {
                    if (self)
                        fireAndForget(self->guard([store, date, excused]() -> QCoro::Task<> {
                                          if (store)
                                              co_await store->setDayExcused(date, excused);
                                      }),
                                      u"[worship-tracker] excuse"_qs);
                });
        };
    co_await showZorvaDialog(
        this, std::move(builder),
        options);
}

namespace {

// A coroutine of its own, not a capturing lambda: the lambda may go before the load ends.
QCoro::Task<HijriCalendarPtr> worshipCalendarContent(const ContentRoot* root)
{
    // Without a content root the result is an empty pointer and no load is tried.
    if (!root)
        co_return HijriCalendarPtr{};
    co_return co_await HijriCalendarData::load(*root);
}

} // namespace

// Gathers the store's sources, pushes the page and waits for the navigator. Without a navigator
// around `context` it returns before building anything.
QCoro::Task<> openWorshipTracker(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Static, so it is built on the first call and outlives the pages whose sources are made from
    // it.
    static const AppHijri hijri(PrayerSettings::instance());
    ProfileManager& profiles = ProfileManager::instance();
    // The voluntary fasts and the days not to fast come from the calendar's content.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    WorshipTrackerStore::Sources sources{
        [&profiles](QString id) { return ReadingLog::pagesPerDay(profiles, std::move(id)); },
        [root] { return worshipCalendarContent(root); },
        WorshipHijri::of(hijri)};
    auto* screen = new WorshipTrackerScreen(profiles, Clock::system(), std::move(sources), [&profiles] {
        // The active profile is looked up at each call, so a later rebuild sees a switch of
        // profile. With no active profile the answer is false.
        const std::optional<ProfileModel> profile = profiles.activeProfile();
        return profile && profile->gender == ProfileGender::Female;
    });
    co_await navigator->pushAndWait(screen, QStringLiteral("worship_tracker"));
}

} // namespace zorva
