#pragma once
// The race screen: whether the user may take part, the invitations waiting, the
// user's groups, and the ways to make, join and open a group. The link host
// beside it turns an app link carrying a group code into the race screen's join.

#include "content/live/khair_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zorva {

class AppShell;
class ChallengeService;
class KhairInvitations;
class ProfileManager;
class ZorvaAccountSession;
class ZorvaBodySlot;
class ZorvaSignInCard;

class KhairRaceScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, signIn, problem, setup, list };

    KhairRaceScreen(ZorvaAccountSession* session, std::optional<QString> code, KhairInvitations& invitations,
                    QWidget* parent = nullptr);
    ~KhairRaceScreen() override;

    Body body() const { return m_body; }
    const std::optional<KhairList>& list() const { return m_list; }
    std::optional<KhairRefusal> refusal() const { return m_refusal; }
    bool busy() const { return m_busy; }
    bool loading() const { return m_loading; }
    KhairService* service() const { return m_service.get(); }

    void reload();
    // The join flow for typed or linked text.
    QCoro::Task<> join(QString text);

signals:
    void stateChanged();

private:
    void onSession();
    QCoro::Task<> load();
    // Runs one server action at a time; nothing when refused or already busy.
    template <typename T>
    QCoro::Task<std::optional<T>> guarded(std::function<QCoro::Task<T>()> action);
    QCoro::Task<> create();
    // The Rovez profile the race shows to members, set up in the online challenge's dialog.
    QCoro::Task<> setUpProfile();
    QCoro::Task<> askCode();
    QCoro::Task<> respond(KhairInvite invite, bool accept);
    QCoro::Task<> openGroup(QString id, QString name);
    void rebuild();
    QWidget* listBody();

    QPointer<ZorvaAccountSession> m_session;
    KhairInvitations& m_invitations;
    std::unique_ptr<KhairService> m_service;
    std::shared_ptr<ChallengeService> m_profiles;
    std::optional<QString> m_joinWaiting;
    std::optional<QString> m_uid;
    std::optional<KhairList> m_list;
    std::optional<KhairRefusal> m_refusal;
    bool m_loading = false;
    bool m_busy = false;
    Body m_body = Body::loading;
    ZorvaBodySlot* m_slot = nullptr;
    // Shown while signed out; kept through rebuilds, so a sign-in in it carries on.
    QPointer<ZorvaSignInCard> m_signIn;
};

// Pushes the race screen for the active profile; nothing without one.
QCoro::Task<> openKhairRace(QWidget* context, std::optional<QString> code = std::nullopt);

// Follows the app's pending link while the home screen is up: a link with the
// host "khair" opens the race screen's join with its code; every other pending
// link is dropped. A code that comes before any profile waits for one.
class KhairLinkHost : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<void(QWidget* context, QString code)>;
    KhairLinkHost(QWidget* home, AppShell& shell, ProfileManager& profiles, Opener open = {});

    // The code that a link carries, if it is a race link.
    static std::optional<QString> codeOf(const QUrl& link);

private:
    void follow();

    QPointer<QWidget> m_home;
    AppShell& m_shell;
    ProfileManager& m_profiles;
    Opener m_open;
};

} // namespace zorva
