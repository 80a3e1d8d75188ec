#pragma once
// The student's screen for taking packs and updates from a teacher's computer:
// the computers heard announcing, the address, port and pairing code, the files
// offered, and each file's download and install with its progress.

#include "features/lan/lan_discovery.h"
#include "features/lan/lan_receive_service.h"
#include "utils/paced_once.h"
#include "widgets/keyed_widgets.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

namespace zorva {

class Clock;
class ContentRoot;
class LanReceivedItemTile;
class ZorvaButton;
class ZorvaText;

// Pushes the screen (route "lan-receive"); ends when it is closed.
QCoro::Task<void> openLanReceive(QWidget* context);

class LanReceiveScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kGap = 12;
    static constexpr int kFieldWidth = 420;
    // The computers heard and the files' progress are drawn at most this often.
    static constexpr std::chrono::milliseconds kDrawInterval{250};

    LanReceiveScreen(Clock& clock, ContentRoot* contentRoot, LanReceiveOptions receive = {},
                     LanDiscoveryOptions discovery = {}, QWidget* parent = nullptr);
    ~LanReceiveScreen() override;

    QLineEdit* addressField() const { return m_address; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* codeField() const { return m_code; }
    ZorvaButton* connectButton() const { return m_connect; }
    QList<QAbstractButton*> deviceChips() const;
    QList<QWidget*> itemTiles() const;
    const QList<LanItem>& offered() const { return m_items; }
    LanReceiveService& service();
    // How many times the computers heard were drawn.
    int deviceDraws() const { return m_drawDevices.runs(); }

    QCoro::Task<> connectToTeacher();
    QCoro::Task<> download(LanItem item);

protected:
    void restyle() override;

private:
    void drawDevices();
    // A new list: one tile per offered file.
    void fillItems();
    // The tiles follow their file's progress, error and kept update.
    void drawItems();

    ContentRoot* m_root;
    LanReceiveOptions m_receiveOptions;
    std::unique_ptr<LanListener> m_listener;
    std::unique_ptr<LanReceiveService> m_service;
    bool m_connecting = false;
    bool m_listed = false;
    QList<LanItem> m_items;
    QHash<QString, LanTransferProgress> m_progress;
    QHash<QString, QString> m_errors;
    // Items whose error fetching them again cannot change: offered no retry.
    QSet<QString> m_finalErrors;
    QHash<QString, LanKeptUpdate> m_saved;
    QSet<QString> m_transferring;

    QWidget* m_chips = nullptr;
    KeyedWidgets<QAbstractButton> m_chipsByKey;
    QList<LanReceivedItemTile*> m_itemTiles;
    ZorvaText* m_noDevices = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_code = nullptr;
    ZorvaButton* m_connect = nullptr;
    ZorvaText* m_available = nullptr;
    QVBoxLayout* m_itemList = nullptr;
    ZorvaText* m_hint = nullptr;
    PacedOnce m_drawDevices{this, kDrawInterval, [this] { drawDevices(); }};
    PacedOnce m_drawItems{this, kDrawInterval, [this] { drawItems(); }};
};

} // namespace zorva
