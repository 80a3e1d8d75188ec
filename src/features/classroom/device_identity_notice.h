#pragma once
// Tells the user, over the window, when this computer's classroom key had to be
// made anew because no copy of the old one could be read: its new fingerprint,
// that those who knew the old one will refuse its files, and where the unreadable
// copies were set aside. A renewal made at start-up, before the window, is told
// once the window is there.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace zorva {

class AppLocalizations;
class DeviceIdentityKeeper;
struct DeviceIdentityRenewal;

class DeviceIdentityNotice : public QObject {
    Q_OBJECT
public:
    DeviceIdentityNotice(DeviceIdentityKeeper& keeper, QWidget* window, QObject* parent = nullptr);

    // Tells a renewal made so far, then a later one.
    void start();

    // The notice's message: the renewal, then each set-aside file on a line of its
    // own (paths and the fingerprint isolated left to right).
    static QString messageOf(const DeviceIdentityRenewal& renewal, const QString& fingerprint,
                             const AppLocalizations& l10n);

private:
    void tell();

    DeviceIdentityKeeper& m_keeper;
    QPointer<QWidget> m_window;
    bool m_started = false;
    bool m_told = false;
};

} // namespace zorva
