/*
 * Scrolls a column of Quran pages at a pace set in minutes per juz, driven by a frame ticker that
 * reports elapsed time. Starting resets the state, makes a new scroll controller and waits for one
 * frame before the ticker runs. A tick turns the time passed into a distance, moves the column by
 * whole device pixels and keeps the remainder in a carry. Ticks also work out the page being read
 * from the column's offset, and pause at the target page or the end of the column. While the
 * reader scrolls or a page step is animated, a shared flag holds the movement back. Settings are
 * loaded on construction and written back when the pace is updated.
 */
#include "mushafcore/auto_scroll_ctrl.h"

#include "base/json_number.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "quran/presentation/controllers/auto_scroll/pixel_snapped_step.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mushafcore {

namespace {

constexpr int kColumnLastPage = kQuranPageCount;
// Pages a juz is taken to have when its real span cannot be worked out.
constexpr int kFallbackJuzSpan = 20;

// Reports the time since start() rather than a count of ticks, so a late timeout gives a longer
// step instead of losing distance.
class TimerFrameTicker final : public FrameTicker {
public:
    explicit TimerFrameTicker(Tick tick)
        : m_tick(std::move(tick))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_tick(std::chrono::microseconds(m_clock.nsecsElapsed() / 1000));
        });
    }
    void start() override
    {
        // The clock restarts with the timer, so elapsed time counts from zero again after a stop.
        // The controller relies on this when it resets its last time to zero.
        m_clock.start();
        m_timer.start();
    }
    void stop() override { m_timer.stop(); }

private:
    Tick m_tick;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Gives nullopt both for a missing key and for a value that is not an int, so callers apply one
// default to both.
std::optional<int> storedInt(const char* key)
{
    const std::optional<nlohmann::ordered_json> value = ReaderBox::current().get(QString::fromLatin1(key));
    if (!value)
        return std::nullopt;
    return zorva::jsonIntegral<int>(*value);
}

struct Registration {
    std::function<std::unique_ptr<AutoScrollCtrl>()> make;
    std::unique_ptr<AutoScrollCtrl> instance;
};

// The function-local static is built on first use, so it does not depend on the order in which
// other globals are initialised.
Registration& registration()
{
    static Registration r;
    return r;
}

} // namespace

std::unique_ptr<FrameTicker> makeTimerFrameTicker(FrameTicker::Tick tick)
{
    return std::make_unique<TimerFrameTicker>(std::move(tick));
}

// Reads the settings at once, so the current ReaderBox must be set before a controller is made.
// The reader is kept by reference and has to outlive the controller.
AutoScrollCtrl::AutoScrollCtrl(AutoScrollReader& reader, FrameTickerFactory tickers, QObject* parent)
    : QObject(parent)
    , m_reader(reader)
    , m_tickers(std::move(tickers))
{
    loadSettings();
}

AutoScrollCtrl::~AutoScrollCtrl()
{
    m_state.setRunning(false);
    m_state.setPaused(false);
    stopTicker(true);
    // Deleted here while this object's members still exist. The pointer may be null, which delete
    // accepts.
    delete m_scrollController.data();
}

void AutoScrollCtrl::registerLazily(std::function<std::unique_ptr<AutoScrollCtrl>()> make)
{
    registration().make = std::move(make);
}

bool AutoScrollCtrl::isRegistered() { return static_cast<bool>(registration().make) || registration().instance; }

bool AutoScrollCtrl::hasInstance() { return static_cast<bool>(registration().instance); }

// Calls the registered factory on first use and returns the same object until release(). Throws
// logic_error when there is neither an instance nor a factory.
AutoScrollCtrl& AutoScrollCtrl::instance()
{
    Registration& r = registration();
    if (!r.instance) {
        if (!r.make)
            throw std::logic_error("auto-scroll is not registered");
        r.instance = r.make();
    }
    return *r.instance;
}

void AutoScrollCtrl::release()
{
    registration().instance.reset();
    registration().make = nullptr;
}

AutoScrollScrollController* AutoScrollCtrl::scrollController()
{
    if (!m_scrollController)
        m_scrollController = new AutoScrollScrollController(this);
    return m_scrollController;
}

// Brings stored numbers into range instead of rejecting them: a page count of 0 becomes 1 and 700
// becomes the last page. An index that names no stop condition ends as manual.
void AutoScrollCtrl::loadSettings()
{
    using namespace StorageConstants;
    m_state.setMinutesPerJuz(std::clamp(storedInt(kAutoScrollMinutesPerJuz).value_or(15), AutoScrollState::kMinMinutesPerJuz,
                                        AutoScrollState::kMaxMinutesPerJuz));
    m_state.setStopCondition(stopConditionFromIndex(storedInt(kAutoScrollStopCondition).value_or(3))
                                 .value_or(AutoScrollStopCondition::manual));
    m_state.setPageCount(std::clamp(storedInt(kAutoScrollPageCount).value_or(10), 1, kColumnLastPage));
}

void AutoScrollCtrl::saveSettings()
{
    using namespace StorageConstants;
    ReaderBox& box = ReaderBox::current();
    box.put(QString::fromLatin1(kAutoScrollMinutesPerJuz), m_state.minutesPerJuz());
    box.put(QString::fromLatin1(kAutoScrollStopCondition), static_cast<int>(m_state.stopCondition()));
    box.put(QString::fromLatin1(kAutoScrollPageCount), m_state.pageCount());
}

void AutoScrollCtrl::updateMinutesPerJuz(int minutes)
{
    m_state.setMinutesPerJuz(std::clamp(minutes, AutoScrollState::kMinMinutesPerJuz, AutoScrollState::kMaxMinutesPerJuz));
    saveSettings();
}

// Begins a run at a page, clamped into the print. Measured extents of an earlier run are dropped,
// so pages count as one viewport high until they are recorded again.
void AutoScrollCtrl::startAutoScroll(int page)
{
    page = std::clamp(page, 1, kColumnLastPage);
    m_pageExtents.fill(0);
    m_state.setStartPage(page);
    m_state.setCurrentPage(page);
    m_state.setRunning(true);
    m_state.setPaused(false);
    m_userScrolling = false;
    m_reader.setShowControl(false, false);
    m_state.setTargetPage(stopTargetFor(page));
    // A fresh controller: the column is rebuilt around it at offset 0, the top of the page.
    if (m_scrollController)
        m_scrollController->deleteLater();
    // The old controller is deleted later, from the event loop, and the member is replaced before
    // the signal, so listeners that ask for the controller get the new one.
    m_scrollController = new AutoScrollScrollController(this);
    emit scrollControllerChanged();
    QPointer<AutoScrollCtrl> self(this);
    // The ticker waits for the frame that lays out the new column. Running is checked again
    // because a stop may come first, and the QPointer covers destruction in between.
    m_reader.afterFrame([self] {
        if (self && self->m_state.isRunning())
            self->startTicker();
    });
}

void AutoScrollCtrl::stopAutoScroll()
{
    // Read before the flags are cleared: they decide whether this call lands the reader on a page.
    // A second stop finds wasRunning false and returns without saving or jumping.
    const int reached = m_state.currentPage();
    const bool wasRunning = m_state.isRunning();
    m_state.setRunning(false);
    m_state.setPaused(false);
    m_userScrolling = false;
    stopTicker(true);
    if (!wasRunning || reached <= 0)
        return;
    m_reader.setCurrentPage(reached);
    m_reader.saveLastPage(reached);
    // Only once the reader screen has put the normal page view back.
    AutoScrollReader* reader = &m_reader;
    QPointer<AutoScrollCtrl> self(this);
    // The raw reader pointer is used only while the controller still exists. jumpToPage takes a
    // zero-based index, so page 37 is passed as 36.
    m_reader.afterFrame([self, reader, reached] {
        if (self)
            reader->jumpToPage(reached - 1);
    });
}

// Drops the previous ticker and resets time and carry together, so time spent paused is not
// scrolled on resuming.
void AutoScrollCtrl::startTicker()
{
    stopTicker(true);
    m_lastElapsed = std::chrono::microseconds(0);
    m_carry = 0;
    m_ticker = m_tickers([this](std::chrono::microseconds elapsed) { onTick(elapsed); });
    m_ticker->start();
}

// Without dispose the ticker is stopped but kept alive. Pausing needs that, because it can be
// called from inside the ticker's own callback, which must not be destroyed while it runs.
void AutoScrollCtrl::stopTicker(bool dispose)
{
    if (!m_ticker)
        return;
    m_ticker->stop();
    if (dispose)
        m_ticker.reset();
}

void AutoScrollCtrl::pauseAutoScroll()
{
    if (!m_state.isRunning())
        return;
    m_state.setPaused(true);
    stopTicker(false);
    m_reader.setShowControl(true, true);
}

void AutoScrollCtrl::resumeAutoScroll()
{
    if (!m_state.isRunning())
        return;
    m_state.setPaused(false);
    m_reader.setShowControl(false, true);
    // Worked out again from the page reached. With the old target, which that page may already
    // meet, scrolling would pause again at once.
    m_state.setTargetPage(stopTargetFor(m_state.currentPage()));
    startTicker();
}

void AutoScrollCtrl::togglePause()
{
    if (m_state.isPaused())
        resumeAutoScroll();
    else
        pauseAutoScroll();
}

// A recorded extent of 0 means not measured, and the viewport height stands in for it. A page
// outside the print gets the same answer without touching the array.
double AutoScrollCtrl::extentOf(int page, double viewport) const
{
    const double recorded = page >= 1 && page <= kColumnLastPage ? m_pageExtents[static_cast<size_t>(page)] : 0;
    return recorded > 0 ? recorded : viewport;
}

void AutoScrollCtrl::onTick(std::chrono::microseconds elapsed)
{
    // A last time of zero marks the first tick, which records the time and moves nothing.
    const std::chrono::microseconds dt = m_lastElapsed.count() == 0 ? std::chrono::microseconds(0) : elapsed - m_lastElapsed;
    // Set ahead of the later returns, so time without a column or under the reader's own scrolling
    // is not made up in one leap.
    m_lastElapsed = elapsed;
    if (dt.count() <= 0)
        return;
    AutoScrollColumn* position = m_scrollController ? m_scrollController->position() : nullptr;
    if (!position)
        return;
    const double pixels = position->pixels();
    const double viewport = position->viewportExtent();
    // Written as a negation so that NaN is turned away as well as zero and negatives.
    if (!(viewport > 0))
        return;
    const auto extent = [this, viewport](int page) { return extentOf(page, viewport); };
    // Updated before the user-scroll check, so the page number follows a drag too.
    m_state.setCurrentPage(pageAt(extent, m_state.startPage(), pixels));
    if (m_userScrolling)
        return;
    if (pixels >= position->maxScrollExtent()) {
        pauseAutoScroll();
        return;
    }
    // A target of 0 is the manual condition: no page stops the run.
    if (m_state.targetPage() >= 1 && m_state.currentPage() >= m_state.targetPage()) {
        pauseAutoScroll();
        return;
    }
    const double speed = pixelsPerSecondFor(juzPageSpan(m_state.currentPage()), m_state.minutesPerJuz(),
                                            extentOf(m_state.currentPage(), viewport));
    // Steps are often smaller than a device pixel. At 26.67 pixels a second, 16 ms adds about
    // 0.43, which at ratio 2 is under one device pixel, so it stays in the carry for a later tick.
    m_carry += speed * std::chrono::duration<double>(dt).count();
    const PixelSnappedStep::Step step = PixelSnappedStep::advance(m_carry, pixels, m_pixelRatio);
    m_carry = step.carry;
    if (step.target)
        position->jumpTo(std::clamp(*step.target, position->minScrollExtent(), position->maxScrollExtent()));
}

// Gives pages of one juz equal time whatever their height. With 15 minutes and 20 pages a page
// takes 45 s, so a 1200 pixel page moves at 26.67 pixels a second. Input that is zero or negative
// gives speed 0.
double AutoScrollCtrl::pixelsPerSecondFor(int juzPages, int minutesPerJuz, double pageExtent)
{
    const double secondsPerPage = minutesPerJuz < 1 || juzPages < 1 ? 0.0 : minutesPerJuz * 60.0 / juzPages;
    return pageExtent > 0 && secondsPerPage > 0 ? pageExtent / secondsPerPage : 0.0;
}

int AutoScrollCtrl::juzPageSpan(int page) const
{
    page = std::clamp(page, 1, kColumnLastPage);
    const QuranGetters* quran = m_reader.quran();
    // Returns before the cache is touched, so a missing model leaves no fallback stored.
    if (!quran)
        return kFallbackJuzSpan;
    // Ticks ask every frame: each page's span is worked out once per print.
    if (m_spansRevision != Mushaf1405::instance().revision()) {
        m_spans.fill(0);
        m_spansRevision = Mushaf1405::instance().revision();
    }
    // Zero means not yet worked out; both a real span and the fallback are above zero, so either
    // is kept until the print's revision changes.
    int& span = m_spans[static_cast<size_t>(page)];
    if (span != 0)
        return span;
    const int juz = quran->getJuzByPage(page - 1).juz;
    if (juz < 1 || juz > 30) {
        span = kFallbackJuzSpan;
        return span;
    }
    const int start = quran->getJuzStartPage(juz).page();
    // Juz 30 has no successor, so the page after the last one closes it: a start on page 582 of
    // 604 gives 605 - 582 = 23 pages.
    const int end = juz == 30 ? kColumnLastPage + 1 : quran->getJuzStartPage(juz + 1).page();
    const int found = end - start;
    span = found >= 1 && found <= 40 ? found : kFallbackJuzSpan;
    return span;
}

// Offset of a page's top from the top of firstPage, which lies at 0. Earlier pages come out
// negative: with 1000 pixel pages, two pages back is -2000.
double AutoScrollCtrl::offsetOf(const ExtentOf& extentOf, int page, int firstPage)
{
    double sum = 0;
    if (page > firstPage) {
        for (int p = firstPage; p < page; ++p)
            sum += extentOf(p);
    } else if (page < firstPage) {
        for (int p = page; p < firstPage; ++p)
            sum -= extentOf(p);
    }
    return sum;
}

// Inverse of offsetOf: finds the page that holds an offset. A page owns its top edge but not its
// bottom one, so with an 800 pixel first page, 799 is still on it and 800 is on the next. A page
// without a positive extent ends the walk.
int AutoScrollCtrl::pageAt(const ExtentOf& extentOf, int firstPage, double pixels)
{
    int p = std::clamp(firstPage, 1, kColumnLastPage);
    double sum = 0;
    if (pixels >= 0) {
        while (true) {
            const double extent = extentOf(p);
            if (!(extent > 0))
                return p;
            sum += extent;
            if (sum > pixels || p == kColumnLastPage)
                return p;
            ++p;
        }
    }
    while (p > 1 && sum > pixels && extentOf(p - 1) > 0) {
        --p;
        sum -= extentOf(p);
    }
    return p;
}

int AutoScrollCtrl::nextHizbPage(int page) const
{
    const QuranGetters* quran = m_reader.quran();
    const std::optional<int> highest = quran ? quran->maxHizbQuarterOnPage(page) : std::nullopt;
    if (!highest)
        return kColumnLastPage;
    // Quarters count from 1, four to a hizb, so this is the first quarter of the next hizb.
    // Quarter 6 gives 5 / 4 * 4 + 5 = 9; quarter 238 gives 241, past the last one, 240.
    const int next = (*highest - 1) / 4 * 4 + 5;
    if (next > 240)
        return kColumnLastPage;
    const int found = quran->getHizbStartPage(next).page();
    return found > 0 ? found : kColumnLastPage;
}

int AutoScrollCtrl::nextJuzPage(int page) const
{
    const QuranGetters* quran = m_reader.quran();
    if (!quran)
        return kColumnLastPage;
    const int juz = quran->getJuzByPage(page - 1).juz;
    // A page with no ayah has no juz: nothing to find, so run to the end.
    if (juz < 1 || juz >= 30)
        return kColumnLastPage;
    const int found = quran->getJuzStartPage(juz + 1).page();
    return found > 0 ? found : kColumnLastPage;
}

int AutoScrollCtrl::stopTargetFor(int page) const
{
    switch (m_state.stopCondition()) {
    case AutoScrollStopCondition::nextHizb: return nextHizbPage(page);
    case AutoScrollStopCondition::nextJuz: return nextJuzPage(page);
    case AutoScrollStopCondition::pageCount: return std::clamp(page + m_state.pageCount(), 1, kColumnLastPage);
    case AutoScrollStopCondition::manual: break;
    }
    return 0;
}

// Animates to the top of another page and returns true when a movement was started. It refuses
// while another step or a drag is under way.
bool AutoScrollCtrl::stepPages(int delta)
{
    AutoScrollColumn* position = m_scrollController ? m_scrollController->position() : nullptr;
    if (delta == 0 || m_userScrolling || !position)
        return false;
    const double viewport = position->viewportExtent();
    if (!(viewport > 0))
        return false;
    const auto extent = [this, viewport](int page) { return extentOf(page, viewport); };
    const double pixels = position->pixels();
    const int start = m_state.startPage();
    const int current = pageAt(extent, start, pixels);
    const double top = offsetOf(extent, current, start);
    int target = current + delta;
    // The first step back returns to the top of the page being read.
    if (delta < 1 && pixels - top > 1)
        target += 1;
    target = std::clamp(target, 1, kColumnLastPage);
    const double destination = std::clamp(offsetOf(extent, target, start), position->minScrollExtent(),
                                          position->maxScrollExtent());
    // Checked before the flag is set, so a step that would go nowhere does not hold ticks back.
    if (std::abs(destination - pixels) < 1)
        return false;
    // Ticks leave the column alone until the animation's callback clears this flag.
    m_userScrolling = true;
    m_carry = 0;
    QPointer<AutoScrollCtrl> self(this);
    position->animateTo(destination, kStepDuration, QEasingCurve(QEasingCurve::OutCubic), [self] {
        if (self)
            self->endUserScroll();
    });
    return true;
}

void AutoScrollCtrl::beginUserScroll()
{
    if (m_userScrolling)
        return;
    m_userScrolling = true;
    m_carry = 0;
}

void AutoScrollCtrl::endUserScroll()
{
    if (!m_userScrolling)
        return;
    m_userScrolling = false;
    m_carry = 0;
}

// Stores a measured height for later ticks and steps. Zero, negative and NaN heights are ignored,
// so the earlier value stays.
void AutoScrollCtrl::recordPageExtent(int page, double extent)
{
    if (page < 1 || page > kColumnLastPage || !(extent > 0))
        return;
    m_pageExtents[static_cast<size_t>(page)] = extent;
}

} // namespace mushafcore
