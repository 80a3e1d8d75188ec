#pragma once
// The student's screen for taking packs and updates from a teacher's computer:
// the computers heard announcing, the address, port and pairing code, the files
// offered, and each file's download and install with its progress.

#include "features/lan/lan_discovery.h"
#include "features/lan/lan_receive_service.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>

#include <memory>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

namespace zorva {

class Clock;
class ContentRoot;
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

    QCoro::Task<> connectToTeacher();
    QCoro::Task<> download(LanItem item);

protected:
    void restyle() override;

private:
    void showDevices(const QList<DiscoveredDevice>& devices);
    void fillItems();

    ContentRoot* m_root;
    LanReceiveOptions m_receiveOptions;
    std::unique_ptr<LanListener> m_listener;
    std::unique_ptr<LanReceiveService> m_service;
    bool m_connecting = false;
    bool m_listed = false;
    QList<LanItem> m_items;
    QHash<QString, LanTransferProgress> m_progress;
    QHash<QString, QString> m_errors;
    QHash<QString, QString> m_saved;
    QSet<QString> m_transferring;

    QWidget* m_chips = nullptr;
    ZorvaText* m_noDevices = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_code = nullptr;
    ZorvaButton* m_connect = nullptr;
    ZorvaText* m_available = nullptr;
    QVBoxLayout* m_itemList = nullptr;
    ZorvaText* m_hint = nullptr;
};

} // namespace zorva
