#pragma once
// Whether the microphone may be opened, from the last state the host reported.

#include <QString>

namespace zorva {

class AppShell;

enum class MicrophoneAccess { Allowed, DeniedForUser, DeniedForDevice, DeniedForDesktopApps };
QString toName(MicrophoneAccess access);

class MicrophonePrivacy {
public:
    explicit MicrophonePrivacy(AppShell& shell) : m_shell(shell) {}

    static MicrophonePrivacy& instance();

    // Answers at once. While the user has not decided, the first check of the
    // process asks the host to prompt; the answer arrives later as host state.
    MicrophoneAccess check();
    bool asked() const { return m_asked; }

private:
    AppShell& m_shell;
    bool m_asked = false;
};

} // namespace zorva
