#pragma once
// The application's full-window Quran reader: the reader screen of the reader
// package under its header and footer bars, the edge zones that turn the page,
// the print veil, the lamp pull chain, the keyboard table, the mouse wheel's
// page turn and the way back. It opens at an ayah, a page or the stored last
// page, in a khatmah session, a tasmee drill or on a child's Braem path.

#include <QCoroTask>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QTimer;

namespace mushafcore {
class AudioPill;
class MushafPullChain;
class QuranLibraryScreen;
}

namespace zorva {

class AppExitTasks;
class BraemGoalBar;
class BraemRewardToast;
class BraemSurahBar;
class Clock;
class EdgeTurnZone;
class ProfileManager;
class SerialQueue;
struct BraemChild;
struct BraemProgress;
struct BraemToast;
template <typename T>
class ObservableValue;
class ReaderBarPresence;
class ReaderFooter;
class ReaderHeader;
class WirdToast;
struct MushafReadingSession;
enum class ReaderEdge;

class MushafScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWheelThreshold = 8;
    static constexpr int kForceAttempts = 10;
    static constexpr int kJumpSettleMs = 150;
    static constexpr int kSessionStoreMs = 900;
    static constexpr int kWirdToastMs = 4000;
    // Where the modes' toasts sit below the top edge.
    static constexpr int kOverlayTop = 68;
    static constexpr int kBraemToastMs = 1800;
    static constexpr int kSplashFadeAtMs = 3000;
    static constexpr int kSplashDoneAtMs = 3500;

    struct Options {
        std::optional<int> page{};  // 1-based
        std::optional<int> ayah{};  // unique number 1..6236
        bool tasmee = false;
        std::shared_ptr<MushafReadingSession> session{};
        // A Braem child whose path the screen follows.
        std::optional<QString> braemChildId{};
    };

    // Features that live elsewhere in the application, handed down by the
    // application root. An empty opener leaves its button out; the others then
    // do nothing.
    struct Tools {
        using Opener = std::function<void(QWidget* context, const QString& languageCode)>;
        Opener openSearch;
        Opener openIndex;
        Opener openBookmarks;
        // Where a page is typed to go to; the index when none.
        Opener openGoToPage;
        Opener openThematic;
        Opener openReaderSettings;
        Opener openNotes;
        Opener openSleepTimer;
        std::function<bool()> thematicActive;
        std::function<bool()> sleepTimerRunning;
        // Credits the shown pages (1-based) to the active profile's reading log.
        std::function<void(const std::vector<int>& pages)> recordReading;
        // The stored tasmee page (1 when none) and where a drill stopped.
        std::function<QCoro::Task<int>()> tasmeePageRead;
        std::function<void(int page)> tasmeeRecordPage;
        // The drill's bar at the foot of the screen, in the bar's foreground and background colours.
        std::function<QWidget*(QWidget* parent, const QColor& foreground, const QColor& background)> tasmeeBar;
        // The main window's full screen; by default the window of the screen.
        std::function<void(QWidget* context, bool on)> setFullScreen;
        // Whose Braem children a Braem reading steps; without it the path records nothing.
        ProfileManager* profiles = nullptr;
        // What the splash and the reward toast time themselves by; the wall clock when none.
        Clock* clock = nullptr;
        // While the screen is open it keeps the reader's place when the application
        // quits: a turn still in flight counts as ended on its page, and the quit
        // waits for `placeWritten`, which completes once the writes of the place
        // (the reading log, the profile, the reader's box) are on disk.
        AppExitTasks* exitTasks = nullptr;
        std::function<QCoro::Task<>()> placeWritten;
    };

    enum class Mode { plain, session, tasmee, braem };

    MushafScreen(Options options, Tools tools, QWidget* parent = nullptr);
    ~MushafScreen() override;

    mushafcore::QuranLibraryScreen* reader() const { return m_readerWidget ? m_reader : nullptr; }
    // The page the screen opened at (1-based), once chosen.
    std::optional<int> target() const { return m_target; }
    mushafcore::MushafPullChain* pullChain() const { return m_chain; }
    Mode mode() const;
    ReaderHeader* header() const { return m_header; }
    ReaderFooter* footer() const { return m_footer; }
    mushafcore::AudioPill* audioPill() const;
    ReaderBarPresence* headerPresence() const { return m_headerPresence; }
    ReaderBarPresence* footerPresence() const { return m_footerPresence; }
    EdgeTurnZone* edgeZone(ReaderEdge edge) const;
    WirdToast* wirdToast() const { return m_wirdToast; }
    bool isFullScreenRequested() const { return m_fullScreen; }
    bool sessionReady() const { return m_sessionReady; }
    // The veil over the first pages; null once it has gone.
    QWidget* splash() const { return m_splash; }
    // The Braem child followed, once read; none before or without one.
    std::optional<BraemChild> braemChild() const;
    bool braemReady() const;
    BraemGoalBar* braemGoalBar() const { return m_braemGoalBar; }
    BraemRewardToast* braemRewardToast() const { return m_braemRewardToast; }
    BraemSurahBar* braemSurahBar() const { return m_braemSurahBar; }
    ReaderBarPresence* braemGoalPresence() const { return m_braemGoalPresence; }
    ReaderBarPresence* braemSurahPresence() const { return m_braemSurahPresence; }
    // The tasmee bar once the drill has started; null in the other modes.
    QWidget* tasmeeBar() const { return m_tasmeeBar; }

    // +1 is the next page.
    void turnPage(int delta);
    void goToPage(int page);
    // Leaves full screen, or closes the screen.
    void escape();
    void toggleFullScreen();
    // Stores a session page still waiting for its debounce.
    void persistSession();
    // What the application's quit runs while the screen is open (see Tools::exitTasks).
    QCoro::Task<> keepPlaceAtQuit();
    // The surah bar's action: records the child's next surah once its end has been read.
    void braemFinishSurah();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildReader();
    void buildChrome();
    void layoutChrome();
    // The heights the header and footer bars take at the top and bottom edge when they show.
    QMarginsF barCover() const;
    void refreshChrome();
    static QString chainLabel();
    void start();
    void startPlain();
    QCoro::Task<> startTasmee();
    // `onDone` is optional: it runs once the page is shown and settled; empty, nothing follows.
    void forceToPage(int page, int attempt, std::function<void()> onDone = {});
    std::optional<int> pageOfAyah(int uq) const;
    bool forcedDefault() const;
    bool showsTafsirSide() const;
    bool showsSpread() const;
    void recordReading(int page);
    void onPageChanged(int index);
    void onSessionPageChanged(int page);
    // The write of a session page still waiting for its debounce, started; none when no page waits.
    std::optional<QCoro::Task<>> startSessionWrite();
    void announceWirdIfDone(int page);
    void openTool(const Tools::Opener& opener);
    Clock& clock() const;
    void buildBraemBars();
    QCoro::Task<> startBraem();
    void braemSettled(int page);
    void braemStep(std::function<QCoro::Task<std::optional<BraemProgress>>()> action);
    void braemAdopt(const BraemChild& child);
    void showBraemToast(const BraemProgress& progress);
    // The pages of a surah's first and last ayahs in the print on screen.
    std::optional<std::pair<int, int>> surahSpan(int surah) const;

    Options m_options;
    Tools m_tools;
    QPointer<QWidget> m_readerWidget;
    mushafcore::QuranLibraryScreen* m_reader = nullptr;
    std::optional<int> m_target;
    mushafcore::MushafPullChain* m_chain = nullptr;
    EdgeTurnZone* m_leftZone = nullptr;
    EdgeTurnZone* m_rightZone = nullptr;
    ReaderHeader* m_header = nullptr;
    ReaderFooter* m_footer = nullptr;
    QPointer<mushafcore::AudioPill> m_audioPill;
    ReaderBarPresence* m_headerPresence = nullptr;
    ReaderBarPresence* m_footerPresence = nullptr;
    WirdToast* m_wirdToast = nullptr;
    QPointer<QWidget> m_splash;
    QTimer* m_wirdToastTimer = nullptr;
    QTimer* m_sessionTimer = nullptr;
    QTimer* m_sleepPoll = nullptr;
    bool m_fullScreen = false;
    bool m_closing = false;
    bool m_sleepArmed = false;
    bool m_sessionReady = false;
    std::optional<int> m_pendingSessionPage;
    std::set<int> m_announcedWirdPages;
    std::optional<int> m_tasmeePage;
    QPointer<QWidget> m_tasmeeBar;
    ObservableValue<std::optional<BraemChild>>* m_braemChild = nullptr;
    ObservableValue<std::optional<BraemToast>>* m_braemToast = nullptr;
    ObservableValue<bool>* m_braemReady = nullptr;
    int m_braemToastGeneration = 0;
    bool m_braemReachedEnd = false;
    // Eighths of a degree of Ctrl and the wheel not yet a whole zoom step (a notch).
    int m_zoomWheel = 0;
    std::optional<int> m_braemPage;
    std::shared_ptr<SerialQueue> m_braemChain;
    BraemGoalBar* m_braemGoalBar = nullptr;
    BraemRewardToast* m_braemRewardToast = nullptr;
    BraemSurahBar* m_braemSurahBar = nullptr;
    ReaderBarPresence* m_braemGoalPresence = nullptr;
    ReaderBarPresence* m_braemSurahPresence = nullptr;
};

// Has what the first mushaf opened over `over` (at its size, in the app's look) would
// make in its first paint made on the thread pool ahead of it.
void prepareMushafAhead(const QWidget& over);
// Pushes the mushaf as the route "mushaf", with the tools handed down to
// `context`; completes when it closes.
QCoro::Task<> openMushaf(QWidget* context, std::optional<int> page = std::nullopt, std::optional<int> ayah = std::nullopt);
// Opens the mushaf in a khatmah session, a tasmee drill or on a Braem path.
QCoro::Task<> openMushaf(QWidget* context, MushafScreen::Options options);
// The same under another route name (the tasmee drill's "tasmee-drill").
QCoro::Task<> openMushaf(QWidget* context, MushafScreen::Options options, QString route);

} // namespace zorva
