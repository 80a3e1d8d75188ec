#pragma once
// An app update passes between computers only with the makers' signed release
// note that names it. The teacher's computer reads the note kept beside the
// installer ("latest.json" and "latest.json.sig", as the content server's updates
// folder holds them) and sends it with the item; the receiver verifies the note
// with the release key and takes the file only when the note names it, with its
// size and digest, in a release newer than its own. A digest that the sender
// chose proves nothing on its own.

#include "content/update/app_release.h"
#include "features/lan/lan_item.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace zorva {

// Worded in the interface language.
class LanUpdateRefused : public std::runtime_error {
public:
    explicit LanUpdateRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct LanVouchedUpdate {
    QString version;      // the release the note offers to the item's system
    AppReleaseFile file;  // the note's entry for the installer
};

// The note's entry for an installer named `name` for `system`: the package or
// the setup program for Windows, the archive of the macOS or Linux build.
std::optional<LanVouchedUpdate> lanReleaseEntry(const AppRelease& release, LanSystem system, const QString& name);

// The note and signature kept beside an installer.
QString lanReleaseNoteBeside(const QString& installer);
QString lanReleaseSignatureBeside(const QString& installer);

// The teacher's side: reads the note beside the item's file, checks that it is
// signed and names the file with its size and digest, and puts it in the item.
// Throws LanUpdateRefused.
void lanAttachRelease(LanItem& item, const QString& verificationKey);

// The receiver's side: what the item's note vouches for, when it verifies and
// offers something newer than `runningVersion` to `system`. Throws LanUpdateRefused.
LanVouchedUpdate lanVerifyUpdate(const LanItem& item, LanSystem system, const QString& verificationKey,
                                 const QString& runningVersion);

} // namespace zorva
