#include "profiles/profile_transfer.h"

#include "l10n/app_localizations.h"

#include "base/async.h"
#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "profiles/profile_manager.h"
#include "utils/json.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace zorva {

QString profileImportedMessage(const AppLocalizations& localizations, const QString& profileName)
{
    return localizations.profileImportedPrefix() + QStringLiteral(" \"") + profileName + QStringLiteral("\".");
}

namespace {
const AppLocalizations& catalogueOf(const ProfileFileUi& ui)
{
    return ui.localizations ? *ui.localizations : AppLocalizations::of();
}

void tell(const ProfileFileUi& ui, const QString& text)
{
    if (ui.showMessage && (!ui.stillShown || ui.stillShown()))
        ui.showMessage(text);
}

// The chosen file's bytes; anything that is not a plain file of a sane size is
// refused before it is read, so a device or a huge file never fills the memory.
QByteArray readProfileFile(const QString& path)
{
    const QString tooLarge = QStringLiteral("the file is larger than %1 bytes").arg(kMaxProfileFileBytes);
    const QFileInfo info(path);
    if (!info.exists())
        throw FileSystemError(path, QStringLiteral("no such file"));
    if (!info.isFile())
        throw FileSystemError(path, QStringLiteral("not a plain file"));
    if (info.size() > kMaxProfileFileBytes)
        throw FileSystemError(path, tooLarge);
    // What stands there now, not what was looked at: a pipe put in its place since
    // is refused, never waited on, and one that grew is read no further than its cap.
    // A link the person made is followed.
    StoredRead read = readStoredFile(path, kMaxProfileFileBytes, Links::Followed);
    switch (read.kind) {
    case StoredRead::Kind::Bytes:
        return std::move(read.bytes);
    case StoredRead::Kind::TooLarge:
        throw FileSystemError(path, tooLarge);
    case StoredRead::Kind::Missing:
        throw FileSystemError(path, QStringLiteral("no file there"));
    case StoredRead::Kind::Link:
    case StoredRead::Kind::NotRegular:
        break;
    }
    throw FileSystemError(path, QStringLiteral("not a plain file"));
}
} // namespace

QCoro::Task<> exportProfile(ProfileManager& manager, ProfileModel profile, ProfileFileUi ui)
{
    const QString suggested =
        ProfileDisplayName::displayName(profile, catalogueOf(ui)) + QLatin1Char('.') + kProfileFileExtension;
    const std::optional<QString> path = ui.chooseSavePath(suggested);
    if (!path)
        co_return;
    std::exception_ptr failure;
    try {
        const Json document = co_await manager.exportDocument(profile);
        writeFileAtomic(*path, jsonBytes(document));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The user chose a file and must not believe it holds the profile.
        logLine(QStringLiteral("profiles: export failed: ") + errorText(failure));
        tell(ui, catalogueOf(ui).profileFileNotSaved());
        co_return;
    }
    tell(ui, catalogueOf(ui).profileFileSaved());
}

QCoro::Task<std::optional<ProfileModel>> importProfile(ProfileManager& manager, ProfileFileUi ui)
{
    const std::optional<QString> path = ui.chooseOpenPath();
    if (!path)
        co_return std::nullopt;
    std::optional<ProfileModel> profile;
    try {
        const QByteArray text = readProfileFile(*path);
        profile = co_await manager.importDocument(text);
    } catch (...) {
        logLine(QStringLiteral("profiles: import failed: ") + errorText(std::current_exception()));
    }
    tell(ui, profile ? profileImportedMessage(catalogueOf(ui), profile->name)
                     : catalogueOf(ui).profileImportInvalid());
    co_return profile;
}

} // namespace zorva
