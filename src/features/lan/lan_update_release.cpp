/*
 * Ties an app update passed over the network to a signed release note, on the sending and the
 * receiving side. The sender reads note and signature from the installer's folder, verifies them
 * and stores their bytes in the item; the receiver verifies those stored bytes again. Both look
 * the installer up by name in the verified release, compare size and digest, and throw
 * LanUpdateRefused on a mismatch. The receiver also demands a newer version.
 */
#include "features/lan/lan_update_release.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"

#include "content/versions.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/peer_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zorva {

namespace {

// Reads at most `limit` bytes; nothing when the file is missing, unreadable or longer.
std::optional<QByteArray> lanReadSmallFile(const QString& path, qint64 limit)
{
    std::unique_ptr<QFile> file;
    try {
        // Beside a file the person picked to offer; a link of theirs is followed,
        // but only to a plain file, so a pipe there is never waited on.
        file = openStoredFile(path, Links::Followed);
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
    // One byte past the limit is asked for so that a longer file shows itself: with a limit of
    // 100, 101 bytes back means too long, while exactly 100 is accepted. A cut-off note is thus
    // never returned as if it were whole.
    QByteArray bytes = readAtMost(*file, limit + 1);
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

std::optional<LanVouchedUpdate> lanSystemEntry(const std::optional<AppMacRelease>& offer, const QString& name)
{
    if (!offer || offer->archive.file != name)
        return std::nullopt;
    return LanVouchedUpdate{offer->version, offer->archive};
}

} // namespace

std::optional<LanVouchedUpdate> lanReleaseEntry(const AppRelease& release, LanSystem system, const QString& name)
{
    // Only the entries of the given system are searched, so a macOS archive's name finds nothing
    // when asked for as Windows. Names must match exactly, case included.
    switch (system) {
    case LanSystem::windows:
        for (const AppReleaseFile& file : {release.package, release.setup})
            if (file.file == name)
                return LanVouchedUpdate{release.version, file};
        return std::nullopt;
    case LanSystem::macos: return lanSystemEntry(release.macos, name);
    case LanSystem::linuxOs: return lanSystemEntry(release.linuxBuild, name);
    }
    return std::nullopt;
}

QString lanReleaseNoteBeside(const QString& installer)
{
    return QFileInfo(installer).dir().filePath(QStringLiteral("latest.json"));
}

QString lanReleaseSignatureBeside(const QString& installer)
{
    return QFileInfo(installer).dir().filePath(QStringLiteral("latest.json.sig"));
}

void lanAttachRelease(LanItem& item, const QString& verificationKey)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const std::optional<QByteArray> note =
        lanReadSmallFile(lanReleaseNoteBeside(item.file), LanItem::kMaxReleaseNoteBytes);
    const std::optional<QByteArray> signature =
        lanReadSmallFile(lanReleaseSignatureBeside(item.file), LanItem::kReleaseSignatureBytes);
    if (!note || !signature)
        throw LanUpdateRefused(fillIn(l10n.lanUpdateNeedsNote(), {{u"name", isolatedPeerText(item.name)}}));
    std::optional<LanVouchedUpdate> vouched;
    // A note that fails verification is only logged here; `vouched` stays empty and the check
    // below turns that into the same refusal as a wrong name, size or digest.
    try {
        vouched = lanReleaseEntry(AppRelease::verify(*note, *signature, verificationKey),
                                  item.system.value_or(LanSystem::windows), item.name);
    } catch (const AppReleaseException& error) {
        qDebug().noquote() << "lan publish: the release note beside" << item.name << "was refused:" << error.message();
    }
    if (!vouched || vouched->file.bytes != item.bytes || vouched->file.sha256 != item.sha256)
        throw LanUpdateRefused(fillIn(l10n.lanUpdateNoteRefused(), {{u"name", isolatedPeerText(item.name)}}));
    // The item is changed only after every check has passed, so a refusal leaves it as it was.
    item.releaseNote = *note;
    item.releaseSignature = *signature;
}

LanVouchedUpdate lanVerifyUpdate(const LanItem& item, LanSystem system, const QString& verificationKey,
                                 const QString& runningVersion)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    std::optional<LanVouchedUpdate> vouched;
    // An item without a system never equals `system`, so it skips verification and is refused
    // below as unsigned.
    if (item.kind == LanItemKind::appUpdate && item.system == system) {
        try {
            vouched = lanReleaseEntry(AppRelease::verify(item.releaseNote, item.releaseSignature, verificationKey),
                                      system, item.name);
        } catch (const AppReleaseException& error) {
            qDebug().noquote() << "lan receive: the release note of" << item.id << "was refused:" << error.message();
        }
    }
    if (!vouched || vouched->file.bytes != item.bytes || vouched->file.sha256 != item.sha256)
        throw LanUpdateRefused(l10n.lanUpdateUnsigned());
    // An equal version is refused too, not just an older one.
    if (compareVersions(vouched->version, runningVersion) <= 0)
        throw LanUpdateRefused(l10n.lanUpdateNotNewer());
    return *vouched;
}

} // namespace zorva
