#pragma once
// The qiyam mushaf: the whole Quran as one continuous text for the night prayer,
// scrolled by hand, by itself at a chosen pace, or following a reciter. It keeps the
// profile's place, text size, pace and rak'ah marks (QiyamStore), jumps through its
// surah index, and can stop the recitation at the end of each marked rak'ah. The
// text itself is the reader's QuranQiyamView; this screen owns the state around it.

#include "features/qiyam/qiyam_store.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;

namespace mushafcore {
class QuranCtrl;
class QuranQiyamView;
class QiyamRecitation;
} // namespace mushafcore

namespace zorva {

class Clock;
class ProfileToolData;
class ZorvaText;
class ZorvaBodySlot;

struct QiyamMushafServices {
    ProfileToolData* profiles = nullptr;
    mushafcore::QuranCtrl* ctrl = nullptr;
    // Null: no recitation strip.
    mushafcore::QiyamRecitation* recitation = nullptr;
    Clock* clock = nullptr;
    // The page of an ayah in the active print, below 1 when none.
    std::function<int(int uq)> pageOf;
    // Holds the display awake while the screen is open (hold true, release false).
    std::function<void(bool hold)> keepAwake;
    // The surah picked in the index, or none; empty: the index dialog.
    std::function<QCoro::Task<std::optional<int>>(QWidget* context, int currentSurah)> pickSurah;
    // The rak'ah dialog's choice for an ayah: "play", "save" or "remove" with the
    // number, none when closed; empty: the dialog.
    std::function<QCoro::Task<std::optional<std::pair<QString, int>>>(QWidget* context, std::optional<int> existing,
                                                                      int proposed)>
        editMark;

    // These services with every empty field filled from the application.
    QiyamMushafServices resolved() const;
};

class QiyamMushafScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPlaceDelay{3000};
    static constexpr double kFontStep = 2;
    static constexpr int kSideMargin = 20;

    QiyamMushafScreen(QiyamMushafServices services, std::optional<int> startAyahUq, QWidget* parent = nullptr);
    ~QiyamMushafScreen() override;

    // "pending", "failed" or "ready".
    QString state() const { return m_state; }
    mushafcore::QuranQiyamView* view() const { return m_view; }
    std::optional<int> startAyah() const { return m_start; }
    int currentAyah() const { return m_current; }
    double fontSize() const { return m_fontSize; }
    double scrollSpeed() const { return m_speed; }
    bool autoScroll() const { return m_autoScroll; }
    bool following() const { return m_following; }
    bool stopAtRakaa() const { return m_stopAtRakaa; }
    std::optional<int> endedRakaa() const { return m_endedRakaa; }
    const QiyamMarks& marks() const { return m_marks; }
    int viewGeneration() const { return m_generation; }
    bool placeTimerRunning() const { return m_placeRunning; }
    QString pageLine() const;
    QString statusLine() const;

    QAbstractButton* indexButton() const { return m_indexButton; }
    QAbstractButton* autoScrollButton() const { return m_autoButton; }
    QAbstractButton* smallerButton() const { return m_smaller; }
    QAbstractButton* largerButton() const { return m_larger; }
    QWidget* speedBar() const { return m_speedBar; }
    QSlider* speedSlider() const { return m_slider; }
    QAbstractButton* playButton() const { return m_play; }
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    QAbstractButton* backToRecitedButton() const { return m_backToRecited; }
    // The entries of "More options" as they stand now.
    QMenu* optionsMenu();

    void step(double delta);
    void toggleAutoScroll();
    void setSpeed(double speed);
    QCoro::Task<> openIndex();
    QCoro::Task<> play(std::optional<int> from = std::nullopt);
    QCoro::Task<> editRakaa(int ayah);
    void setStopAtRakaa(bool on);
    QCoro::Task<> clearRakaat();
    void showIntro(bool markSeen);
    // The application left the foreground (any state but active): the place is written now.
    void applicationLeft();

signals:
    void viewReady();
    // Something was said to the worshipper.
    void said(const QString& text);

private:
    QCoro::Task<> load(std::optional<int> startAyahUq);
    void retry();
    void showBody();
    void buildReady();
    void placeView();
    mushafcore::QuranQiyamView* makeView();
    void refreshView();
    void refreshChrome();
    void refreshRecitation();
    void onAyahChanged(int ayah);
    void onRecited();
    void onRakaaEnd(int ayah);
    void onReachedEnd();
    void onUserScroll();
    void onOutOfReach(int ayah);
    void armRakaaStop();
    void startPlaceTimer();
    QCoro::Task<> placeTimer(int serial);
    void cancelPlaceTimer();
    void flush();
    void say(const QString& text);
    void keep(QCoro::Task<> write, const QString& label);
    std::optional<int> recitedAyah() const;

    QiyamMushafServices m_services;
    std::unique_ptr<QiyamStore> m_store;
    std::optional<int> m_startInput;
    std::optional<int> m_start;
    QString m_state = QStringLiteral("pending");
    int m_current = 1;
    double m_fontSize = QiyamStore::kDefaultFont;
    double m_speed = QiyamStore::kDefaultSpeed;
    bool m_autoScroll = false;
    QiyamMarks m_marks;
    bool m_following = true;
    bool m_stopAtRakaa = true;
    std::optional<int> m_endedRakaa;
    std::optional<int> m_pendingPlace;
    bool m_placeRunning = false;
    int m_placeSerial = 0;
    int m_generation = 0;
    // The (font size, generation) the view was made for.
    std::optional<std::pair<double, int>> m_viewIdentity;
    bool m_closing = false;

    ZorvaBodySlot* m_body = nullptr;
    ZorvaText* m_page = nullptr;
    QWidget* m_readingArea = nullptr;
    // Owned by the reading area; reset whenever the body is replaced.
    mushafcore::QuranQiyamView* m_view = nullptr;
    QAbstractButton* m_backToRecited = nullptr;
    QAbstractButton* m_indexButton = nullptr;
    QAbstractButton* m_autoButton = nullptr;
    QAbstractButton* m_smaller = nullptr;
    QAbstractButton* m_larger = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
    QWidget* m_speedBar = nullptr;
    QSlider* m_slider = nullptr;
    ZorvaText* m_paceLabel = nullptr;
    QWidget* m_recitationBar = nullptr;
    QAbstractButton* m_play = nullptr;
    QWidget* m_preparingRing = nullptr;
    QAbstractButton* m_readerBlock = nullptr;
    ZorvaText* m_readerName = nullptr;
    ZorvaText* m_status = nullptr;
    QAbstractButton* m_previous = nullptr;
    QAbstractButton* m_next = nullptr;
    QList<QMetaObject::Connection> m_recitationWatch;
};

// Pushes "qiyam" over the context's navigator; completes when it closes.
QCoro::Task<> openQiyamMushaf(QWidget* context, std::optional<int> startAyahUq);

} // namespace zorva
