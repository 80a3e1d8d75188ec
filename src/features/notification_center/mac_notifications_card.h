#pragma once
// The warning at the top of the notification center while the host cannot show
// the application's notifications (on this desktop: no notification service
// answers). It reads the permission again when it is made, follows every change
// of it, opens the desktop's notification settings and checks again on request.

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zorva {

class MacNotificationAccess;

class MacNotificationsCard : public QWidget {
    Q_OBJECT
public:
    explicit MacNotificationsCard(MacNotificationAccess& access, QWidget* parent = nullptr);

    // Shown only while the permission is denied.
    bool isWarning() const { return m_warning; }
    QPushButton* openSettingsButton() const { return m_openSettings; }
    QPushButton* checkAgainButton() const { return m_checkAgain; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showStatus();
    void retranslate();
    QCoro::Task<> openSettings();

    MacNotificationAccess& m_access;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_body;
    QLabel* m_note;
    QPushButton* m_openSettings;
    QPushButton* m_checkAgain;
    bool m_warning = false;
};

} // namespace zorva
