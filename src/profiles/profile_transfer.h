#pragma once
// Saving a profile with all its tool data to a ".zorvaprofile" file, and bringing
// such a file in as a new profile. The screens that start these actions give
// them their dialogs and their short-message bar.

#include "profiles/profile_model.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace zorva {

class AppLocalizations;
class ProfileManager;

// The dialogs offer this extension under the label AppLocalizations::profileFileTypeLabel().
inline const QString kProfileFileExtension = QStringLiteral("zorvaprofile");

// The largest profile file an import reads: far above any real profile's tool
// data, far below what would strain the memory.
inline constexpr qint64 kMaxProfileFileBytes = 64 * 1024 * 1024;

// What an export or import needs from the screen that starts it.
struct ProfileFileUi {
    // The catalogue of the messages; the one in effect when none is given.
    const AppLocalizations* localizations = nullptr;
    // The save dialog for the profile file type, offering `suggestedName`;
    // nothing when the user cancels.
    std::function<std::optional<QString>(const QString& suggestedName)> chooseSavePath;
    // The open dialog for the profile file type; nothing when the user cancels.
    std::function<std::optional<QString>()> chooseOpenPath;
    // A short message at the bottom of the window.
    std::function<void(const QString& text)> showMessage;
    // Whether the screen that started the action is still shown.
    std::function<bool()> stillShown;
};

// "Imported "<name>"." in the catalogue's language.
QString profileImportedMessage(const AppLocalizations& localizations, const QString& profileName);

// Asks where to save (suggesting the display name + ".zorvaprofile"), writes the
// document and says whether it was saved.
QCoro::Task<> exportProfile(ProfileManager& manager, ProfileModel profile, ProfileFileUi ui);

// Asks for a file and imports it; every failure is reported with one message.
// Only a plain file of at most kMaxProfileFileBytes is read.
// Returns the new profile, or nothing when cancelled or failed.
QCoro::Task<std::optional<ProfileModel>> importProfile(ProfileManager& manager, ProfileFileUi ui);

} // namespace zorva
