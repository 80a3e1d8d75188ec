#include "profiles/profile_transfer.h"

#include "profiles/profile_manager.h"
#include "utils/async.h"
#include "utils/atomic_file.h"
#include "utils/json.h"
#include "utils/log.h"

#include <QFile>

namespace zorva {

QString ProfileFileType::label(bool english)
{
    return english ? QStringLiteral("Zorva files") : QStringLiteral("ملفات زورفا");
}

QString ProfileTransferText::saved(bool english)
{
    return english ? QStringLiteral("File saved.") : QStringLiteral("تم حفظ الملف.");
}

QString ProfileTransferText::notSaved(bool english)
{
    return english ? QStringLiteral("The file could not be saved.") : QStringLiteral("تعذّر حفظ الملف.");
}

QString ProfileTransferText::imported(bool english, const QString& profileName)
{
    const QString quoted = QLatin1Char('"') + profileName + QStringLiteral("\".");
    return (english ? QStringLiteral("Imported ") : QStringLiteral("تم استيراد الملف ")) + quoted;
}

QString ProfileTransferText::notAProfile(bool english)
{
    return english ? QStringLiteral("That file isn't a valid Zorva profile.")
                   : QStringLiteral("هذا الملف ليس ملفَّ ملفٍّ صالحًا لزورفا.");
}

namespace {
void tell(const ProfileFileUi& ui, const QString& text)
{
    if (ui.showMessage && (!ui.stillShown || ui.stillShown()))
        ui.showMessage(text);
}
} // namespace

QCoro::Task<> exportProfile(ProfileManager& manager, ProfileModel profile, ProfileFileUi ui)
{
    const QString suggested =
        ProfileDisplayName::displayName(profile, ui.english) + QLatin1Char('.') + ProfileFileType::kExtension;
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
        tell(ui, ProfileTransferText::notSaved(ui.english));
        co_return;
    }
    tell(ui, ProfileTransferText::saved(ui.english));
}

QCoro::Task<std::optional<ProfileModel>> importProfile(ProfileManager& manager, ProfileFileUi ui)
{
    const std::optional<QString> path = ui.chooseOpenPath();
    if (!path)
        co_return std::nullopt;
    std::optional<ProfileModel> profile;
    try {
        const std::optional<QByteArray> text = readWholeFile(*path);
        if (!text)
            throw std::runtime_error("the file cannot be read");
        profile = co_await manager.importDocument(*text);
    } catch (...) {
        logLine(QStringLiteral("profiles: import failed: ") + errorText(std::current_exception()));
    }
    tell(ui, profile ? ProfileTransferText::imported(ui.english, profile->name)
                     : ProfileTransferText::notAProfile(ui.english));
    co_return profile;
}

} // namespace zorva
