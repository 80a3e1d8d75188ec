#pragma once
// Whether the microphone may be opened, from the last state the host reported.

#include <QString>

namespace zorva {

class AppShell;

enum class MicrophoneAccess { Allowed, DeniedForUser, DeniedForDevice, DeniedForDesktopApps };
QString toName(MicrophoneAccess access);

class MicrophonePrivacy {
public:
    explicit MicrophonePrivacy(AppShell& shell) : m_shell(&shell) {}

    // Follows the shell the entry point installs, if it installs one.
    static MicrophonePrivacy& instance();

    // Answers at once. While the user has not decided, the first check of the
    // process asks the host to prompt; the answer arrives later as host state.
    // With no shell the state is unknown, as is one the host never reported:
    // opening the device is what tells.
    MicrophoneAccess check();
    bool asked() const { return m_asked; }

private:
    MicrophonePrivacy() = default;
    AppShell* shell() const;

    // None: the installed one.
    AppShell* m_shell = nullptr;
    bool m_asked = false;
};

} // namespace zorva
