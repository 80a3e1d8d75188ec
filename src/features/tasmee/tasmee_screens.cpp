/*
 * Builds the pages over recorded tasmee sessions: a hub, a log and one session's page, plus the
 * label and average helpers they share. Every list comes from tasmeeListed, which turns a failed
 * read into an empty list, and each screen keeps its own copy and builds its body from it anew on
 * a load or a palette change. The hub pushes the log and the log pushes a session page; each waits
 * for the pushed page to close and then loads again, which is how a deletion below reaches the
 * page above. Since a screen can be destroyed while it waits, each coroutine checks a QPointer to
 * itself before it touches its members again.
 */
#include "features/tasmee/tasmee_screens.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/tasmee/tasmee_session_bar.h"
#include "features/tasmee/tasmee_session_store.h"
#include "features/worship_tracker/worship_widgets.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace zorva {

namespace {

const AppLocalizations& tasmeeTexts() { return AppLocalizations::of(); }
// Any language but English counts as Arabic here, and this flag decides the digits the screens
// show.
bool tasmeeArabicUi() { return !AppLocalizations::of().isEnglish(); }

QVBoxLayout* tasmeePageColumn(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    return column;
}

// The three figures of the hub and the log.
ZorvaStatStrip* tasmeeStatStrip(const std::vector<TasmeeSession>& sessions, const QPalette& palette)
{
    const AppLocalizations& t = tasmeeTexts();
    const bool arabic = tasmeeArabicUi();
    // The average and the last score take the colour of the grade they fall in, so the figures
    // change colour with the results; the session count keeps a fixed one.
    const int average = tasmeeAverageScore(sessions);
    // Needs at least one session, as front() on an empty vector is undefined; both callers check
    // first. The first entry counts as the last session, so the list has to arrive newest first.
    const int last = sessions.front().score();
    auto* strip = new ZorvaStatStrip({
        {arabicDigits(int(sessions.size()), arabic), t.tasmeeStatSessions(), ZorvaEduTheme::emeraldOn(palette)},
        {arabicPercent(average, arabic), t.tasmeeStatAverage(), tasmeeGradeColor(tasmeeGradeOf(average), palette)},
        {arabicPercent(last, arabic), t.tasmeeStatLast(), tasmeeGradeColor(tasmeeGradeOf(last), palette)},
    });
    strip->setObjectName(u"tasmeeStats"_qs);
    return strip;
}

// Starts from the style that the role gave the label and changes the weight alone, so size and
// colour stay those of the role and the caller.
ZorvaText* tasmeeHeavy(const QString& text, ZorvaTextRole role, const QColor& color)
{
    ZorvaText* label = content_ui::text(text, role, color);
    ZorvaTextStyle style = label->textStyle();
    style.weight = 800;
    label->setTextStyle(style);
    return label;
}

// The active profile's sessions; none when they cannot be read, which the log line tells.
QCoro::Task<std::vector<TasmeeSession>> tasmeeListed(ProfileManager* profiles)
{
    std::vector<TasmeeSession> sessions;
    if (!profiles)
        co_return sessions;
    // The store is a local of this coroutine, so it lives until the listing below has finished.
    const TasmeeSessionStore store(*profiles);
    try {
        QCoro::Task<std::vector<TasmeeSession>> listing = store.list();
        // An exception thrown while listing comes out at this co_await, so the await has to stay
        // inside the try block. On failure the vector is still empty and the caller shows its page
        // without sessions.
        sessions = co_await std::move(listing);
    } catch (...) {
        logLine(u"[tasmee] reading the sessions failed: "_qs + errorText(std::current_exception()));
    }
    co_return sessions;
}

// std::round takes halves away from zero, so 84.5 becomes 85, where a plain cast to int would give
// 84.
int tasmeeRounded(double value) { return int(std::round(value)); }

} // namespace

// --- labels ---

QString formatTasmeeDate(const QDateTime& time, bool arabic)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Month, day, hour and minute are padded to two digits to keep the labels equally long. The
    // text is put together with Latin digits and shaped once at the end, which leaves the
    // separators alone.
    const QString text = QString::number(d.year()) + u'/' + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) + u'/'
                         + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')) + u"  "_qs
                         + QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0')) + u':'
                         + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
    return arabic ? shapeArabicDigits(text) : text;
}

QString tasmeePagesLabel(const std::vector<int>& pages, bool arabic)
{
    const AppLocalizations& t = tasmeeTexts();
    QString text;
    if (pages.empty()) {
        text = t.tasmeeNoPages();
    } else if (pages.size() == 1) {
        text = fillIn(t.tasmeePageOne(), {{u"n", QString::number(pages.front())}});
    } else {
        // The pages need not be sorted, as the smallest and largest are searched for. Gaps between
        // them don't show: pages 12 and 3 read as the range 3 to 12.
        const auto [low, high] = std::minmax_element(pages.begin(), pages.end());
        text = fillIn(t.tasmeePageRange(), {{u"from", QString::number(*low)}, {u"to", QString::number(*high)}});
    }
    return arabicDigits(text, arabic);
}

// Adds the scores up as a double so that the half survives the division: 84 and 85 make 169,
// halved to 84.5, and tasmeeRounded turns that into 85.
int tasmeeAverageScore(const std::vector<TasmeeSession>& sessions)
{
    // Without this the division below would be by zero.
    if (sessions.empty())
        return 0;
    double sum = 0;
    for (const TasmeeSession& session : sessions)
        sum += session.score();
    return tasmeeRounded(sum / double(sessions.size()));
}

// A session has one score for all its pages, so that score counts in full for each page it covers.
// If page 12 was in a session with 60 and in another with 97, its average is 78.5, rounded to 79.
std::vector<TasmeeWeakPage> tasmeeWeakestPages(const std::vector<TasmeeSession>& sessions)
{
    // Keyed by page, so a page recited in several sessions gathers all its scores in one entry.
    std::map<int, std::vector<int>> scores;
    for (const TasmeeSession& session : sessions)
        for (const int page : session.pages)
            scores[page].push_back(session.score());
    std::vector<TasmeeWeakPage> pages;
    // This counts distinct pages, not sessions: ten sessions on the same page still give no
    // ranking, since there is nothing to compare the page with.
    if (scores.size() < 2)
        return pages;
    for (const auto& entry : scores) {
        double sum = 0;
        for (const int score : entry.second)
            sum += score;
        // The average is rounded before the sort, so the order agrees with the figures on show:
        // 65.5 and 66 both count as 66 and the lower page number comes first.
        pages.push_back({tasmeeRounded(sum / double(entry.second.size())), entry.first});
    }
    std::stable_sort(pages.begin(), pages.end(), [](const TasmeeWeakPage& a, const TasmeeWeakPage& b) {
        return a.average != b.average ? a.average < b.average : a.page < b.page;
    });
    // Cut only after sorting, or the lowest averages could be lost. With two or three pages the
    // list stays as it is.
    if (pages.size() > 3)
        pages.resize(3);
    return pages;
}

QString tasmeeTakeLength(qint64 ms, bool arabic)
{
    if (ms <= 0)
        return {};
    // Whole seconds only, the rest is dropped: 59,999 ms gives 0:59, not 1:00. Minutes run on past
    // the hour, so 3,600,000 ms gives 60:00.
    const qint64 seconds = ms / 1000;
    const QString text = QString::number(seconds / 60) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return arabic ? shapeArabicDigits(text) : text;
}

// --- screens over the sessions ---

TasmeeSessionsScreen::TasmeeSessionsScreen(TasmeeScreenServices services, const QString& title, bool sweeps,
                                           QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_sweeps(sweeps)
{
    m_holder = content_ui::pageWithBar(this, title);
    // The spinner stays until the first load() has finished. The holder has to exist before that,
    // because rebuild() writes into it.
    m_holder->setBody(zorvaLoadingBody());
    // Once the screen is whole: the body comes from the screen's own kind.
    QMetaObject::invokeMethod(
        this, [this] { fireAndForget(load(), u"[tasmee] load sessions"_qs); }, Qt::QueuedConnection);
}

// The built widgets are given colours taken from the palette at build time, so a new palette needs
// a new body. The rebuild is queued to run after the event has been delivered, not in the middle
// of it. During the first load it is skipped, as load() builds with the palette of that moment
// anyway.
void TasmeeSessionsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_loading)
        QMetaObject::invokeMethod(this, &TasmeeSessionsScreen::rebuild, Qt::QueuedConnection);
}

// Runs once after construction and again whenever a page opened from here closes. m_loading is not
// set back to true, so a reload leaves the old body on view until the new list is there.
QCoro::Task<> TasmeeSessionsScreen::load()
{
    // Taken before the first wait; afterwards this pointer alone tells whether the screen still
    // exists.
    QPointer<TasmeeSessionsScreen> self(this);
    if (m_sweeps && m_services.profiles) {
        // Take files that no session names are cleared while the list loads.
        fireAndForget(TasmeeSessionStore(*m_services.profiles).sweepOrphans(), u"[tasmee] sweep"_qs);
    }
    QCoro::Task<std::vector<TasmeeSession>> listing = tasmeeListed(m_services.profiles);
    std::vector<TasmeeSession> sessions = co_await std::move(listing);
    if (!self)
        co_return;
    // List and flag are set before rebuild(), which picks the spinner or the body by the flag and
    // builds from the list. The signal goes out last, so a listener finds the new body in place.
    m_sessions = std::move(sessions);
    m_loading = false;
    rebuild();
    emit loaded();
}

void TasmeeSessionsScreen::rebuild()
{
    // buildBody() is pure virtual here, and it is first reached through the queued load, when the
    // derived screen has been constructed.
    m_holder->setBody(m_loading ? zorvaLoadingBody() : buildBody());
}

// --- hub ---

TasmeeHubScreen::TasmeeHubScreen(TasmeeScreenServices services, QWidget* parent)
    : TasmeeSessionsScreen(std::move(services), tasmeeTexts().tasmeeTitle(), true, parent)
{
    // The hub asks its base to sweep, so files without a session are cleared at each load of the
    // hub; the log passes false and only reads.
    setObjectName(u"tasmeeHubScreen"_qs);
}

// Waits until the drill has closed and then loads again, so that sessions saved during the drill
// show up in the figures. Without an openDrill service a tap does nothing.
QCoro::Task<> TasmeeHubScreen::startDrill()
{
    if (!m_services.openDrill)
        co_return;
    QPointer<TasmeeHubScreen> self(this);
    co_await m_services.openDrill(this);
    // The hub itself may have been closed while the drill was open.
    if (self)
        co_await self->load();
}

QCoro::Task<> TasmeeHubScreen::openLog()
{
    QPointer<TasmeeHubScreen> self(this);
    // The log gets its own copy of the services. Sessions can be deleted from within it, so the
    // hub loads again once it closes.
    co_await openTasmeeLog(this, m_services);
    if (self)
        co_await self->load();
}

QWidget* TasmeeHubScreen::buildBody()
{
    const AppLocalizations& t = tasmeeTexts();
    auto* page = new QWidget;
    page->setObjectName(u"tasmeeHubList"_qs);
    QVBoxLayout* column = tasmeePageColumn(page);
    column->addWidget(content_ui::text(t.tasmeeIntro(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint));
    // The strip reads the first session, so it is left out while the list is empty; the two tiles
    // below are there in either case.
    if (!sessions().empty())
        column->addWidget(tasmeeStatStrip(sessions(), palette()));
    QPointer<TasmeeHubScreen> self(this);
    // The helper may capture by reference because it is called only inside this function. The tap
    // handler it stores lives on with the tile, so that one copies the QPointer and the member
    // function pointer instead.
    const auto tile = [&](const char* name, const QString& icon, const QString& title, const QString& subtitle,
                          const QString& tooltip, QCoro::Task<> (TasmeeHubScreen::*step)()) {
        ZorvaActionTile::Props props;
        props.icon = icon;
        props.title = title;
        props.subtitle = subtitle;
        props.semanticLabel = tooltip;
        props.onTap = [self, step] {
            if (self)
                fireAndForget((self.data()->*step)(), u"[tasmee] hub"_qs);
        };
        auto* made = new ZorvaActionTile(props);
        made->setObjectName(QString::fromLatin1(name));
        made->setToolTip(tooltip);
        column->addWidget(made);
    };
    // The step is passed as a member function pointer and called on the guarded screen, so a tap
    // that arrives after the hub has gone is ignored.
    tile("tasmeeStartDrill", u"play_circle"_qs, fillIn(t.tasmeeStartTitle(), {{u"tasmee", t.tasmeeWord()}}),
         t.tasmeeStartSubtitle(), t.tasmeeStartTooltip(),
         &TasmeeHubScreen::startDrill);
    tile("tasmeeOpenLogTile", u"history"_qs, t.tasmeeSessionLog(), t.tasmeeLogSubtitle(), t.tasmeeLogTooltip(),
         &TasmeeHubScreen::openLog);
    // The stretch takes the spare height and keeps the tiles at the top.
    column->addStretch(1);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page));
}

// --- log ---

namespace {

// A box tinted with a colour at 10 %, with rounded corners.
class TasmeeTintedBox : public QWidget {
public:
    explicit TasmeeTintedBox(const QColor& color) : m_color(color) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = m_color;
        // Replaces the colour's own alpha and does not multiply it, so a half transparent colour
        // is also drawn at 10 %.
        fill.setAlphaF(0.10f);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    QColor m_color;
};

QWidget* tasmeeWeakPageChip(const TasmeeWeakPage& weak, const QColor& color, bool arabic)
{
    auto* chip = new TasmeeTintedBox(color);
    // The object name carries the page in Latin digits whatever the language, so a lookup by name
    // works in both.
    chip->setObjectName(u"tasmeeWeakPage-"_qs + QString::number(weak.page));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(content_ui::text(fillIn(tasmeeTexts().tasmeePageOne(), {{u"n", arabicDigits(weak.page, arabic)}}),
                                    ZorvaTextRole::BodyMedium));
    ZorvaText* figure = content_ui::text(arabicPercent(weak.average, arabic), ZorvaTextRole::BodyMedium, color);
    // As in tasmeeHeavy only the weight changes, here to 700; the page label beside the figure
    // keeps its normal weight and colour.
    ZorvaTextStyle bold = figure->textStyle();
    bold.weight = 700;
    figure->setTextStyle(bold);
    row->addWidget(figure);
    return chip;
}

} // namespace

TasmeeLogScreen::TasmeeLogScreen(TasmeeScreenServices services, QWidget* parent)
    : TasmeeSessionsScreen(std::move(services), tasmeeTexts().tasmeeSessionLog(), false, parent)
{
    setObjectName(u"tasmeeLogScreen"_qs);
}

// The id is taken by value because a coroutine keeps its value parameters in its frame, while a
// reference could dangle once the caller has gone on.
QCoro::Task<> TasmeeLogScreen::open(QString sessionId)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    // The session screen is created only after this check, so none is left without an owner when
    // there is no navigator.
    if (!navigator)
        co_return;
    QPointer<TasmeeLogScreen> self(this);
    co_await navigator->pushAndWait(new TasmeeSessionScreen(m_services, sessionId), u"tasmee-session"_qs);
    // The session may have been deleted on its page, so the list is read again once that page has
    // closed.
    if (self)
        co_await self->load();
}

QWidget* TasmeeLogScreen::buildBody()
{
    // buildList() relies on this check, since its stat strip needs at least one session.
    if (sessions().empty()) {
        const AppLocalizations& t = tasmeeTexts();
        const QColor hint = ZorvaScheme::of(*this).hint;
        auto* empty = new QWidget;
        empty->setObjectName(u"tasmeeEmptyLog"_qs);
        auto* centre = new QVBoxLayout(empty);
        centre->setContentsMargins(32, 32, 32, 32);
        centre->setSpacing(10);
        // The spare height is shared one part above and two below, which sets the block above the
        // middle: of 300 spare pixels, 100 go above it and 200 below.
        centre->addStretch(1);
        auto* icon = new ZorvaIconView(u"mic_none"_qs, 64);
        icon->setColor(hint);
        centre->addWidget(icon, 0, Qt::AlignHCenter);
        ZorvaText* title = content_ui::text(t.tasmeeNoSessions(), ZorvaTextRole::TitleMedium);
        title->setAlignment(Qt::AlignHCenter);
        centre->addWidget(title);
        ZorvaText* body = content_ui::text(t.tasmeeNoSessionsHint(), ZorvaTextRole::BodyMedium, hint);
        body->setAlignment(Qt::AlignHCenter);
        centre->addWidget(body);
        centre->addStretch(2);
        return new ZorvaContentBounds(ZorvaContentWidth::Reading, empty);
    }
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, buildList()));
}

QWidget* TasmeeLogScreen::buildList()
{
    const AppLocalizations& t = tasmeeTexts();
    const bool arabic = tasmeeArabicUi();
    auto* page = new QWidget;
    page->setObjectName(u"tasmeeLogList"_qs);
    QVBoxLayout* column = tasmeePageColumn(page);
    column->addWidget(tasmeeStatStrip(sessions(), palette()));

    // Can be empty although there are sessions, when they all cover one page or none; then the
    // heading is left out together with the chips.
    const std::vector<TasmeeWeakPage> weakest = tasmeeWeakestPages(sessions());
    if (!weakest.empty()) {
        auto* heading = new ZorvaSectionHeading(t.tasmeeWeakestPages());
        heading->setObjectName(u"tasmeeWeakestHeading"_qs);
        column->addWidget(heading);
        auto* chipsHolder = new QWidget;
        chipsHolder->setObjectName(u"tasmeeWeakestPages"_qs);
        auto* chips = new ZorvaFlow(8, false, chipsHolder);
        // The chip's colour comes from the grade of the page's average, not from that of a single
        // session.
        for (const TasmeeWeakPage& weak : weakest)
            chips->addWidget(tasmeeWeakPageChip(weak, tasmeeGradeColor(tasmeeGradeOf(weak.average), palette()), arabic));
        column->addWidget(chipsHolder);
    }

    QPointer<TasmeeLogScreen> self(this);
    for (const TasmeeSession& session : sessions()) {
        const QColor color = tasmeeGradeColor(session.grade(), palette());
        ZorvaActionTile::Props props;
        props.icon = u"mic_none"_qs;
        props.color = color;
        props.title = tasmeePagesLabel(session.pages, arabic);
        // The start time is stored as milliseconds since the epoch and shown in local time; the
        // number in the line is the count of marked words.
        props.subtitle = fillIn(t.tasmeeLogLine(), {{u"date", formatTasmeeDate(QDateTime::fromMSecsSinceEpoch(session.from), arabic)},
                                                    {u"n", arabicDigits(int(session.marks.size()), arabic)}});
        ZorvaText* figure = tasmeeHeavy(arabicPercent(session.score(), arabic), ZorvaTextRole::TitleMedium, color);
        props.trailing = figure;
        // The id is copied for the tap handler: the loop's reference points into the list that the
        // next load() replaces.
        const QString id = session.id;
        props.onTap = [self, id] {
            if (self)
                fireAndForget(self->open(id), u"[tasmee] open session"_qs);
        };
        auto* tile = new ZorvaActionTile(props);
        tile->setObjectName(u"tasmeeSession-"_qs + id);
        column->addWidget(tile);
    }
    column->addStretch(1);
    return page;
}

// --- one session ---

TasmeeSessionScreen::TasmeeSessionScreen(TasmeeScreenServices services, QString sessionId, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_id(std::move(sessionId))
{
    setObjectName(u"tasmeeSessionScreen"_qs);
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_holder = frame.body;
    // Shows the bar and the spinner at once. Unlike in the list screens nothing virtual is called
    // here, so neither this nor load() has to be queued.
    rebuild();
    fireAndForget(load(), u"[tasmee] load session"_qs);
}

TasmeeSessionScreen::~TasmeeSessionScreen()
{
    // The recorder is handed over to releaseTasmeeRecorder and not simply destroyed with the
    // members. The pointer is null if no session was found or no recorder could be made.
    releaseTasmeeRecorder(std::move(m_recorder));
}

void TasmeeSessionScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Runs during loading too, unlike in the list screens, because the bar is already on view and
    // has to follow the palette; the body then just gets a spinner again.
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &TasmeeSessionScreen::rebuild, Qt::QueuedConnection);
}

// Reads the whole list and picks its own session by id. An id that is not in the list, or a list
// that could not be read, leaves m_session empty and leads to the page that says so.
QCoro::Task<> TasmeeSessionScreen::load()
{
    QPointer<TasmeeSessionScreen> self(this);
    QCoro::Task<std::vector<TasmeeSession>> listing = tasmeeListed(m_services.profiles);
    std::vector<TasmeeSession> sessions = co_await std::move(listing);
    if (!self)
        co_return;
    const auto found = std::find_if(sessions.begin(), sessions.end(), [this](const TasmeeSession& s) { return s.id == m_id; });
    // The session is copied out, as the list it was found in ends with this coroutine.
    m_session = found == sessions.end() ? std::nullopt : std::optional<TasmeeSession>(*found);
    m_loading = false;
    // The recorder is made once, after the session has been found, and kept over later loads, so
    // loading again does not cut off a take that is playing.
    if (m_session && !m_recorder && m_services.makeRecorder && m_services.profiles) {
        m_recorder = m_services.makeRecorder(m_id, TasmeeSessionStore(*m_services.profiles));
        // Each change in the recorder builds the page again, which is what switches the take tiles
        // between play and stop.
        if (m_recorder)
            connect(m_recorder.get(), &TasmeeRecorder::changed, this, &TasmeeSessionScreen::rebuild);
    }
    rebuild();
    emit loaded();
}

QCoro::Task<> TasmeeSessionScreen::deleteSession()
{
    // Checked before the dialog, so the user is never asked about a session that can't be deleted.
    if (!m_session || !m_services.profiles)
        co_return;
    QPointer<TasmeeSessionScreen> self(this);
    const AppLocalizations& t = tasmeeTexts();
    QList<content_ui::DialogAction> actions;
    actions.append({t.tasmeeCancel(), false, false});
    actions.append({t.tasmeeDeleteSession(), true, true});
    const std::optional<QVariant> answer =
        co_await content_ui::showMessage(this, t.tasmeeDeleteTitle(), t.tasmeeDeleteBody(), std::move(actions));
    // No answer and a cancel both end here. The check of self belongs to the same line because the
    // page may have closed under the dialog, and the lines below use its members.
    if (!answer || !answer->toBool() || !self)
        co_return;
    // The store outlives the removal: it stays in this frame while the removal runs.
    const TasmeeSessionStore store(*m_services.profiles);
    co_await content_ui::removeAndLeave(this, store.remove(m_id), u"[tasmee] deleting a session failed: "_qs,
                                        tasmeeTexts().tasmeeSessionNotSaved());
}

void TasmeeSessionScreen::rebuild()
{
    const AppLocalizations& t = tasmeeTexts();
    QList<QWidget*> actions;
    // While the session is loading or was not found there is nothing to delete, so the bar has no
    // button.
    if (m_session) {
        QAbstractButton* remove = worship_ui::iconButton(u"delete_outline"_qs, t.tasmeeDeleteSession());
        remove->setObjectName(u"tasmeeDeleteSession"_qs);
        QPointer<TasmeeSessionScreen> self(this);
        connect(remove, &QAbstractButton::clicked, this, [self] {
            if (self)
                fireAndForget(self->deleteSession(), u"[tasmee] delete session"_qs);
        });
        actions << remove;
    }
    m_bar->setBody(content_ui::pageBar(this, t.tasmeeSessionDetail(), actions));

    // Has to come before the check for a missing session: m_session is empty during loading too,
    // and the page would say that the session no longer exists.
    if (m_loading) {
        m_holder->setBody(zorvaLoadingBody());
        return;
    }
    if (!m_session) {
        ZorvaText* missing = content_ui::text(t.tasmeeSessionMissing(), ZorvaTextRole::BodyLarge);
        missing->setObjectName(u"tasmeeSessionMissing"_qs);
        missing->setAlignment(Qt::AlignCenter);
        m_holder->setBody(missing);
        return;
    }
    m_holder->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, buildBody(*m_session))));
}

QWidget* TasmeeSessionScreen::buildBody(const TasmeeSession& session)
{
    const AppLocalizations& t = tasmeeTexts();
    const bool arabic = tasmeeArabicUi();
    const QColor hint = ZorvaScheme::of(*this).hint;
    auto* page = new QWidget;
    page->setObjectName(u"tasmeeSessionBody"_qs);
    QVBoxLayout* column = tasmeePageColumn(page);

    const QColor color = tasmeeGradeColor(session.grade(), palette());
    auto* head = new QHBoxLayout;
    head->setSpacing(16);
    ZorvaText* score = tasmeeHeavy(arabicPercent(session.score(), arabic), ZorvaTextRole::DisplaySmall, color);
    score->setObjectName(u"tasmeeSessionScore"_qs);
    head->addWidget(score, 0, Qt::AlignVCenter);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(2);
    facts->addWidget(content_ui::text(tasmeeGradeLabel(session.grade()), ZorvaTextRole::TitleMedium, color));
    facts->addWidget(content_ui::text(tasmeePagesLabel(session.pages, arabic), ZorvaTextRole::BodyMedium));
    facts->addWidget(content_ui::text(formatTasmeeDate(QDateTime::fromMSecsSinceEpoch(session.from), arabic),
                                      ZorvaTextRole::BodySmall, hint));
    // The stretch factor gives the facts all the width that the score leaves over.
    head->addLayout(facts, 1);
    column->addLayout(head);

    column->addWidget(new ZorvaSectionHeading(t.tasmeeRecordings()));
    if (session.takes.empty()) {
        ZorvaText* none = content_ui::text(t.tasmeeNoRecording(), ZorvaTextRole::BodyMedium, hint);
        none->setObjectName(u"tasmeeNoRecording"_qs);
        column->addWidget(none);
    } else {
        // One state for the whole page: while any take plays, every tile offers to stop. The value
        // is fixed at build time and copied into the handlers, and the rebuild on the recorder's
        // change signal keeps it up to date.
        const bool playing = m_recorder && m_recorder->state() == TasmeeRecorderState::playing;
        QPointer<TasmeeSessionScreen> self(this);
        for (size_t i = 0; i < session.takes.size(); ++i) {
            // Copied, because the tap handler can run long after the session passed in here has
            // been replaced by another load.
            const TasmeeTake take = session.takes[i];
            ZorvaActionTile::Props props;
            props.icon = u"graphic_eq"_qs;
            props.title = arabicDigits(fillIn(t.tasmeeTakeTitle(), {{u"n", QString::number(i + 1)}}), arabic);
            props.subtitle = tasmeeTakeLength(take.ms, arabic);
            auto* action = new ZorvaIconView(playing ? u"stop"_qs : u"play_arrow"_qs, 24);
            props.trailing = action;
            props.onTap = [self, take, playing] {
                // Without a recorder the tiles still list the takes, but a tap does nothing.
                if (!self || !self->m_recorder)
                    return;
                // A tap during playback only stops it, also on the tile of another take; starting
                // that one needs a second tap.
                if (playing) {
                    fireAndForget(self->m_recorder->stopPlayback(), u"[tasmee] stop"_qs);
                    return;
                }
                // A take whose file went plays nothing; the user hears why.
                const std::optional<QString> path =
                    self->m_services.profiles ? TasmeeSessionStore(*self->m_services.profiles).takeFile(take.file)
                                              : std::nullopt;
                // Looked up at the moment of the tap, since the file can disappear while the page
                // is open. A directory of that name is refused as well.
                if (!path || !QFileInfo(*path).isFile()) {
                    content_ui::notice(self, tasmeeTexts().tasmeeTakeMissing());
                    return;
                }
                fireAndForget(self->m_recorder->play(take), u"[tasmee] play"_qs);
            };
            auto* tile = new ZorvaActionTile(props);
            tile->setObjectName(u"tasmeeTake-"_qs + QString::number(i + 1));
            column->addWidget(tile);
        }
    }

    column->addWidget(new ZorvaSectionHeading(t.tasmeeMarkedWords()));
    if (session.marks.empty()) {
        column->addWidget(content_ui::text(t.tasmeeNoMarks(), ZorvaTextRole::BodyMedium, hint));
    } else {
        auto* chipsHolder = new QWidget;
        chipsHolder->setObjectName(u"tasmeeMarks"_qs);
        auto* chips = new ZorvaFlow(8, false, chipsHolder);
        for (const TasmeeMarkedWord& mark : session.marks) {
            auto* chip = new TasmeeTintedBox(ZorvaEduTheme::errorOn(palette()));
            auto* lines = new QVBoxLayout(chip);
            lines->setContentsMargins(12, 6, 12, 6);
            lines->setSpacing(0);
            const QString location = arabicDigits(
                fillIn(t.tasmeeMarkLocation(), {{u"s", QString::number(mark.surah)}, {u"a", QString::number(mark.ayah)}}), arabic);
            // A mark saved without its word shows its place in both lines, so the chip never has
            // an empty title.
            lines->addWidget(content_ui::text(mark.text.isEmpty() ? location : mark.text, ZorvaTextRole::TitleSmall));
            lines->addWidget(content_ui::text(location, ZorvaTextRole::LabelSmall, hint));
            chips->addWidget(chip);
        }
        column->addWidget(chipsHolder);
    }

    // An empty note leaves out the heading as well.
    if (!session.note.isEmpty()) {
        column->addWidget(new ZorvaSectionHeading(t.tasmeeNoteHeading()));
        ZorvaText* note = content_ui::text(session.note, ZorvaTextRole::BodyLarge);
        note->setObjectName(u"tasmeeSessionNote"_qs);
        column->addWidget(note);
    }
    column->addStretch(1);
    return page;
}

// --- entries ---

QCoro::Task<> openTasmeeLog(QWidget* context, TasmeeScreenServices services)
{
    // Without a navigator around the context the call ends quietly and no page is created.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new TasmeeLogScreen(std::move(services)), u"tasmee-log"_qs);
}

QCoro::Task<> openTasmee(QWidget* context, TasmeeScreenServices services)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new TasmeeHubScreen(std::move(services)), u"tasmee"_qs);
}

TasmeeScreenServices tasmeeScreenServices(ProfileManager& profiles)
{
    TasmeeScreenServices services;
    // Only the address is kept, so the profile manager has to outlive the screens that use these
    // services.
    services.profiles = &profiles;
    // The session screen's recorder only plays stored takes: no take is timed by it.
    services.makeRecorder = tasmeeAudioRecorders(Clock::system(), VoiceTakeDevices::desktop());
    // This lambda is a coroutine and captures nothing. Captures would live in the lambda object
    // and not in the coroutine's frame, and could be gone before the mushaf closes; the context
    // parameter is copied into the frame.
    services.openDrill = [](QWidget* context) -> QCoro::Task<> {
        MushafScreen::Options options;
        options.tasmee = true;
        co_await openMushaf(context, std::move(options), u"tasmee-drill"_qs);
    };
    return services;
}

QCoro::Task<> openTasmee(QWidget* context)
{
    // Passes the application's one profile manager on, so callers need no services of their own.
    co_await openTasmee(context, tasmeeScreenServices(ProfileManager::instance()));
}

} // namespace zorva
