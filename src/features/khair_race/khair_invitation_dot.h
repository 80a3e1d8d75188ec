#pragma once
// The dot on a home card while race invitations wait for the active profile's
// account. It asks the app-wide watcher when its card shows (the watcher asks the
// server at most once every 30 minutes per account) and again when that time is
// up, while the card stays shown.

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace zorva {

class KhairInvitations;
class ProfileManager;
class ZorvaAccountSession;
class ZorvaAccounts;

class KhairInvitationDot : public QWidget {
    Q_OBJECT
public:
    struct Place {
        int size = 26;
        int top = 12;
        std::optional<int> start = 46;
        std::optional<int> end;
        // The offsets are from this widget's edges (it lies inside the card) rather
        // than the card's: a tool tile's dot sits on its glyph's corner, outside the
        // glyph, which would clip it as a parent.
        QPointer<QWidget> anchor;
    };

    // Only a card whose features include the race gets one (nothing is made otherwise).
    static KhairInvitationDot* place(QWidget* card, const QStringList& featureIds, ZorvaAccounts* accounts,
                                     ProfileManager& profiles, KhairInvitations& invitations, Place where);
    ~KhairInvitationDot() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KhairInvitationDot(QWidget* card, QStringList featureIds, ZorvaAccounts* accounts, ProfileManager& profiles,
                       KhairInvitations& invitations, Place where);
    void follow();
    void check();
    void refresh();
    void reposition();

    QStringList m_ids;
    ZorvaAccounts* m_accounts;
    ProfileManager& m_profiles;
    KhairInvitations& m_invitations;
    Place m_where;
    QPointer<ZorvaAccountSession> m_session;
    QTimer m_timer;
    bool m_running = false;
};

} // namespace zorva
