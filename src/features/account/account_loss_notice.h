#pragma once
// Tells the user, over the window, when a profile's saved sign-in could not be
// read and was deleted, so that its profile is signed out: without it, account
// sync stops without a word. A loss found before the window (a session read at
// start-up) is told once the window is there; one notice at a time.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zorva {

class AppLocalizations;
class ProfileManager;
class ZorvaAccounts;

class AccountLossNotice : public QObject {
    Q_OBJECT
public:
    AccountLossNotice(ZorvaAccounts& accounts, const ProfileManager& profiles, QWidget* window,
                      QObject* parent = nullptr);

    // Tells the losses found so far, then each new one.
    void start();

    // The notice's message: whose sign-in was lost, then what happened.
    static QString messageOf(const QString& profileId, const ProfileManager& profiles, const AppLocalizations& l10n);

private:
    void enqueue(const QString& profileId);
    void showNext();

    ZorvaAccounts& m_accounts;
    const ProfileManager& m_profiles;
    QPointer<QWidget> m_window;
    QList<QString> m_pending;
    bool m_showing = false;
    bool m_started = false;
};

} // namespace zorva
