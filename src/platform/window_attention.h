#pragma once
// Calls the user to the window (an incoming call rings) and takes that back.

#include <QCoroTask>
#include <QString>

#include <optional>

namespace zorva {

class AppShell;

class WindowAttention {
public:
    explicit WindowAttention(AppShell& shell) : m_shell(shell) {}

    // Makes the window's icon ask for attention and posts a notification.
    QCoro::Task<> summon(QString title, QString body);
    QCoro::Task<> dismiss();
    // Nothing until the host has said.
    std::optional<bool> isInFront() const;

private:
    AppShell& m_shell;
};

} // namespace zorva
