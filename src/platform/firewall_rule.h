#pragma once
// The command a teacher runs in a terminal so that other computers on the
// network can reach the application. The application shows it; it never runs it.

#include <QString>

#include <optional>

namespace zorva {

class FirewallRule {
public:
    static constexpr const char* kTool = "/usr/libexec/ApplicationFirewall/socketfilterfw";
    static constexpr const char* kDefaultBundle = "/Applications/Zorva Duvirirar.app";

    // For this computer: the macOS firewall's rule for the running program's bundle
    // there; elsewhere the desktop firewall's (ufw) rule for the sharing port.
    static QString commandFor();
    // The macOS rule for the given bundle, or the default installation place without one.
    static QString commandFor(const std::optional<QString>& bundle);
    // The ufw rule that lets other computers reach the sharing server on `port`.
    static QString desktopCommandFor(quint16 port = kSharingPort);

    static constexpr quint16 kSharingPort = 47611;
};

} // namespace zorva
