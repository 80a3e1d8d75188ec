#pragma once
// Hands-free reading: the pages, stacked in one column, move up so that one
// juz passes in the chosen number of minutes whatever the pages' heights; the
// column pauses at a stop target (next hizb, next juz, some pages ahead) or at
// the end, yields to the reader's own dragging, and on stop the normal page
// view comes back on the page reached. One per process.
//
// The column view attaches its scroll position (AutoScrollColumn) to the
// controller's scroll controller; the reader controller is reached through
// AutoScrollReader; frames come from a FrameTicker.

#include "mushafcore/auto_scroll_state.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mushafcore {

class QuranGetters;

// The column's scroll position, as the auto-scroll page view exposes it.
class AutoScrollColumn {
public:
    virtual ~AutoScrollColumn() = default;
    virtual double pixels() const = 0;
    virtual double minScrollExtent() const = 0;
    virtual double maxScrollExtent() const = 0;
    virtual double viewportExtent() const = 0;
    virtual void jumpTo(double pixels) = 0;
    // `done` runs when the animation completes or is interrupted.
    virtual void animateTo(double pixels, std::chrono::milliseconds duration, const QEasingCurve& curve,
                           std::function<void()> done) = 0;
};

// The controller of one column: made by the auto-scroll controller at every
// start; the column attaches its position to it while laid out.
class AutoScrollScrollController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void attach(AutoScrollColumn* position) { m_position = position; }
    void detach(AutoScrollColumn* position)
    {
        if (m_position == position)
            m_position = nullptr;
    }
    // Null while no column is laid out.
    AutoScrollColumn* position() const { return m_position; }

private:
    AutoScrollColumn* m_position = nullptr;
};

// What auto-scroll needs of the reader controller.
class AutoScrollReader {
public:
    virtual ~AutoScrollReader() = default;
    // The Quran model; null until it is loaded.
    virtual const QuranGetters* quran() const = 0;
    // The reader's chrome flag; `notify` also raises its "isShowControl" channel.
    virtual void setShowControl(bool shown, bool notify) = 0;
    virtual void setCurrentPage(int page) = 0;
    virtual void saveLastPage(int page) = 0;
    virtual void jumpToPage(int pageIndex) = 0;
    // Runs the callback once the next frame has been drawn.
    virtual void afterFrame(std::function<void()> callback) = 0;
};

// Calls back once per displayed frame with the time since it started.
class FrameTicker {
public:
    using Tick = std::function<void(std::chrono::microseconds elapsed)>;
    virtual ~FrameTicker() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};
using FrameTickerFactory = std::function<std::unique_ptr<FrameTicker>(FrameTicker::Tick)>;
// A precise timer at the display's usual 60 frames a second.
std::unique_ptr<FrameTicker> makeTimerFrameTicker(FrameTicker::Tick tick);

class AutoScrollCtrl : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kStepDuration{420};
    using ExtentOf = std::function<double(int page)>;

    // Loads the three stored settings from the reader's box.
    explicit AutoScrollCtrl(AutoScrollReader& reader, FrameTickerFactory tickers = makeTimerFrameTicker,
                            QObject* parent = nullptr);
    // Stops auto-scroll and releases the scroll controller.
    ~AutoScrollCtrl() override;

    // The facade registers how to make the controller; it is made on first use.
    static void registerLazily(std::function<std::unique_ptr<AutoScrollCtrl>()> make);
    static bool isRegistered();
    // Whether the controller was made (first use happened).
    static bool hasInstance();
    // Throws std::logic_error when nothing was registered.
    static AutoScrollCtrl& instance();
    static void release();

    AutoScrollState& state() { return m_state; }
    const AutoScrollState& state() const { return m_state; }
    // Made when none exists.
    AutoScrollScrollController* scrollController();

    void startAutoScroll(int page);
    void stopAutoScroll();
    void pauseAutoScroll();
    void resumeAutoScroll();
    void togglePause();
    void updateMinutesPerJuz(int minutes);
    bool stepPages(int delta);
    void beginUserScroll();
    void endUserScroll();
    void recordPageExtent(int page, double extent);
    // The column's device pixel ratio, set at each of its builds.
    void setPixelRatio(double ratio) { m_pixelRatio = ratio; }
    bool isUserScrolling() const { return m_userScrolling; }
    double carry() const { return m_carry; }

    static double pixelsPerSecondFor(int juzPages, int minutesPerJuz, double pageExtent);
    int juzPageSpan(int page) const;
    static double offsetOf(const ExtentOf& extentOf, int page, int firstPage);
    static int pageAt(const ExtentOf& extentOf, int firstPage, double pixels);

    // The page at which a start from `page` pauses under the stop rule (0: none).
    int stopTargetFor(int page) const;

signals:
    // A new scroll controller replaced the old one: the column is rebuilt around it.
    void scrollControllerChanged();

private:
    void loadSettings();
    void saveSettings();
    void startTicker();
    void stopTicker(bool dispose);
    void onTick(std::chrono::microseconds elapsed);
    double extentOf(int page, double viewport) const;
    int nextHizbPage(int page) const;
    int nextJuzPage(int page) const;

    AutoScrollReader& m_reader;
    FrameTickerFactory m_tickers;
    AutoScrollState m_state;
    QPointer<AutoScrollScrollController> m_scrollController;
    std::unique_ptr<FrameTicker> m_ticker;
    std::chrono::microseconds m_lastElapsed{0};
    double m_carry = 0;
    double m_pixelRatio = 1;
    bool m_userScrolling = false;
    // By 1-based page; 0 when not measured.
    std::array<double, 605> m_pageExtents{};
    // Juz spans by page, worked out once per print (0: not yet).
    mutable std::array<int, 605> m_spans{};
    mutable int m_spansRevision = -1;
};

} // namespace mushafcore
