#pragma once
// Keeps the status item's labels, direction and presence in step with the
// interface language and the keep-running choice. It tells the host only when
// something changed (the first time always).

#include "widgets/root_chain_link.h"

#include <optional>

namespace zorva {

class AppShell;
class KeepRunningChoice;

class ShellSync : public RootChainLink {
    Q_OBJECT
public:
    ShellSync(AppShell& shell, KeepRunningChoice& keepRunning, QWidget* parent = nullptr);

    // What was last sent: tray, rtl, tooltip, open and quit joined with "|".
    std::optional<QString> lastSignature() const { return m_lastSignature; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void apply();

    AppShell& m_shell;
    KeepRunningChoice& m_keepRunning;
    std::optional<QString> m_lastSignature;
};

} // namespace zorva
