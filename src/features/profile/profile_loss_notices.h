#pragma once
// Tells the user of every loss the profile manager reports (a profile list or a
// data file set aside with its backup, a refused text of a profile's data): one
// notice at a time over the window, saying what was set aside and where. Losses
// found before the window was there (the profile list, read at start-up) are
// told once it is.

#include "profiles/profile_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace zorva {

class AppLocalizations;
class ProfileManager;

class ProfileLossNotices : public QObject {
    Q_OBJECT
public:
    ProfileLossNotices(ProfileManager& manager, QWidget* window, QObject* parent = nullptr);

    // Tells the losses reported so far, then each new one.
    void start();

    // The notice's message: what was lost (and whose), then each set-aside file on
    // a line of its own (lines end in QChar::LineSeparator, paths are isolated
    // left to right).
    static QString messageOf(const ProfileDataLoss& loss, const ProfileManager& manager,
                             const AppLocalizations& l10n);

private:
    void enqueue(const ProfileDataLoss& loss);
    void showNext();
    QCoro::Task<> tell(ProfileDataLoss loss);

    ProfileManager& m_manager;
    QPointer<QWidget> m_window;
    QList<ProfileDataLoss> m_pending;
    bool m_showing = false;
    bool m_started = false;
};

} // namespace zorva
