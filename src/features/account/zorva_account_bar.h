#pragma once
// The line that names the signed-in account of a profile and offers to sign out,
// the sign-out confirmation it asks, and the switch that screens use to show one
// part while the account session loads, another while no account is signed in and
// a third while one is.

#include "content/live/zorva_account.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

class QPushButton;

namespace zorva {

class ZorvaIconView;
class ZorvaText;

// Nothing, taking no room, while no account is signed in; else the method's icon,
// "Signed in as" the account's label on one line, and "Sign out". It follows the
// session as it changes.
class ZorvaAccountBar : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 24;
    static constexpr int kSpacing = 8;

    explicit ZorvaAccountBar(ZorvaAccountSession* session, QWidget* parent = nullptr);

    ZorvaText* labelText() const { return m_label; }
    ZorvaIconView* methodIcon() const { return m_icon; }
    QPushButton* signOutButton() const { return m_signOut; }

protected:
    void restyle() override;

private:
    void follow();

    QPointer<ZorvaAccountSession> m_session;
    ZorvaIconView* m_icon;
    ZorvaText* m_label;
    QPushButton* m_signOut;
};

// Asks "Sign out on this computer?" over `context`; only a yes signs the session
// out, and the task ends once that is done.
QCoro::Task<void> confirmZorvaSignOut(QWidget* context, ZorvaAccountSession& session);

// Shows the part that fits the session's state, made anew only when the state
// changes (so a sign-in running inside the signed-out part is not disturbed by
// the session's other notifications). Starts the session's load when it has not
// loaded. Without a session it stays signed out.
class ZorvaAccountSwitch : public QWidget {
    Q_OBJECT
public:
    enum class Phase { Loading, SignedOut, SignedIn };
    // May answer null: nothing shows in that phase.
    using Builder = std::function<QWidget*(Phase phase)>;

    ZorvaAccountSwitch(ZorvaAccountSession* session, Builder builder, QWidget* parent = nullptr);

    Phase phase() const { return m_phase; }
    QWidget* current() const { return m_current; }
    // What a dialog shows while its session reads its file: a progress ring, centred.
    static QWidget* loadingView();

signals:
    void phaseChanged(Phase phase);

private:
    Phase phaseNow() const;
    void follow();
    QCoro::Task<> load();

    QPointer<ZorvaAccountSession> m_session;
    Builder m_builder;
    Phase m_phase;
    QPointer<QWidget> m_current;
};

} // namespace zorva
