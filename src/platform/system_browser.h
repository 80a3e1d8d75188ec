#pragma once
// Opens web addresses in the user's browser. Only https addresses with a host
// are ever handed over, so no other scheme (file:, javascript:, app links)
// can be launched through it.

#include <QCoroTask>
#include <QString>

#include <stdexcept>

namespace zorva {

class AppShell;

// A call was given an argument it cannot take; what() is the message.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(QString name, const QString& message)
        : std::invalid_argument(message.toStdString()), m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

class SystemBrowser {
public:
    explicit SystemBrowser(AppShell& shell) : m_shell(shell) {}

    static bool accepts(const QString& address);
    // Yields whether the browser opened it; throws ArgumentError("address") at
    // once for an address that accepts() refuses.
    QCoro::Task<bool> open(const QString& address);

private:
    AppShell& m_shell;
};

} // namespace zorva
