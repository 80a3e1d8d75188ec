#pragma once
// The teacher's screen for publishing over the local network: pick packs and
// update installers, start a session, read out the code, the addresses and the
// port, watch each receiver, stop. The screen owns its publishing service, so
// closing it ends the session.

#include "features/lan/lan_publish_service.h"
#include "utils/clock_timer.h"
#include "utils/paced_once.h"
#include "widgets/keyed_widgets.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace zorva {

class Clock;
class LanReceiverTile;
class ZorvaButton;
class ZorvaIconView;
class ZorvaSelectableText;
class ZorvaText;

// The files the teacher picks: several packs, or one update for a system.
struct LanPublishPickers {
    std::function<QCoro::Task<QStringList>(QWidget* context)> packs;
    std::function<QCoro::Task<QStringList>(QWidget* context, LanSystem system)> update;
};

// Pushes the screen (route "lan-publish"); ends when it is closed.
QCoro::Task<void> openLanPublish(QWidget* context);

class LanPublishScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kGap = 12;
    static constexpr int kCodeLetterSpacing = 4;
    static constexpr int kCodePixelSize = 40;
    static constexpr int kBoxRadius = 12;
    static constexpr double kFirewallTint = 0.08;
    // The receivers are drawn at most this often, however fast they report.
    static constexpr std::chrono::milliseconds kDrawInterval{250};
    static constexpr std::chrono::milliseconds kTickInterval{1000};

    LanPublishScreen(Clock& clock, LanPublishOptions options = {}, LanPublishPickers pickers = {},
                     QWidget* parent = nullptr);
    ~LanPublishScreen() override;

    LanPublishService& service() { return m_service; }
    ZorvaButton* addPackButton() const { return m_addPack; }
    ZorvaButton* addUpdateButton(LanSystem system) const;
    ZorvaButton* startButton() const { return m_start; }
    ZorvaButton* stopButton() const { return m_stop; }
    QLabel* codeText() const { return m_code; }
    QWidget* setupView() const { return m_setup; }
    QWidget* runningView() const { return m_running; }
    bool isBusy() const { return m_busy; }
    QList<QWidget*> receiverTiles() const;
    // How many times the receivers were drawn.
    int receiverDraws() const { return m_drawReceivers.runs(); }
    QWidget* guessWarning() const { return m_guessWarning; }

    // The files, hashed one by one; a file that cannot be read ends the adding.
    QCoro::Task<> addFiles(QStringList files, LanItemKind kind, std::optional<LanSystem> system);
    // h:mm:ss from now to `stopsAt`, "0:00:00" once past.
    static QString formatRemaining(const QDateTime& now, const QDateTime& stopsAt);

protected:
    void restyle() override;

private:
    void refresh();
    void fillItems();
    void drawReceivers();
    void showTimeLeft();
    void fillAddresses();
    QCoro::Task<> pickPacks();
    QCoro::Task<> pickUpdate(LanSystem system);
    QCoro::Task<> startSession();

    Clock& m_clock;
    LanPublishService m_service;
    LanPublishPickers m_pickers;
    bool m_busy = false;
    QWidget* m_setup = nullptr;
    QWidget* m_running = nullptr;
    ZorvaButton* m_addPack = nullptr;
    ZorvaButton* m_addWindows = nullptr;
    ZorvaButton* m_addMac = nullptr;
    ZorvaButton* m_addLinux = nullptr;
    QProgressBar* m_busyBar = nullptr;
    QVBoxLayout* m_itemList = nullptr;
    ZorvaText* m_noItems = nullptr;
    ZorvaButton* m_start = nullptr;
    QLabel* m_code = nullptr;
    ZorvaSelectableText* m_command = nullptr;
    QWidget* m_addresses = nullptr;
    ZorvaText* m_port = nullptr;
    ZorvaText* m_timeLeft = nullptr;
    QVBoxLayout* m_receiverList = nullptr;
    ZorvaText* m_noReceivers = nullptr;
    QWidget* m_guessWarning = nullptr;
    ZorvaIconView* m_guessIcon = nullptr;
    ZorvaText* m_guessText = nullptr;
    ZorvaButton* m_stop = nullptr;
    QList<ZorvaText*> m_hints;
    // What is drawn: the items listed, whether the running view was shown, and one
    // tile per receiver and item, in table order.
    QList<LanItem> m_shownItems;
    bool m_shownRunning = false;
    KeyedWidgets<LanReceiverTile> m_receiverTiles;
    ClockTimer m_tick;
    PacedOnce m_drawReceivers{this, kDrawInterval, [this] { drawReceivers(); }};
};

} // namespace zorva
