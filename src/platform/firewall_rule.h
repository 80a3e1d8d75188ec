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

    // For the running program's bundle.
    static QString commandFor();
    // For the given bundle, or the default installation place without one.
    static QString commandFor(const std::optional<QString>& bundle);
};

} // namespace zorva
