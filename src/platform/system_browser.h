#pragma once
// Opens web addresses in the user's browser. Only https addresses with a host
// are ever handed over, so no other scheme (file:, javascript:, app links)
// can be launched through it.

#include "utils/argument_error.h"

#include <QCoroTask>
#include <QString>

namespace zorva {

class AppShell;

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
