/*
 * Lists the reciters found on disk with the size of each. scan() gathers loose folders and
 * installed packs, starts one worker per folder to measure it, then awaits the sizes in the same
 * order and joins each with its catalogue entry. reciterOf() decides which packs count, from the
 * prefixes their manifests provide. Nothing is cached, so each scan reads the disk again.
 */
#include "features/audio/installed_reciters.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "utils/directory_size.h"
#include "base/log.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_names.h"

#include <QCoroFuture>
#include <QFile>
#include <QFuture>
#include <QRegularExpression>
#include <QtConcurrent>

#include <filesystem>

namespace zorva {

namespace {

using mushafcore::ReaderInfo;
using mushafcore::ReciterKind;

// The folder must match exactly, case included; the first match wins and is copied out.
std::optional<ReaderInfo> activeReaderFor(ReciterKind kind, const QString& folder)
{
    for (const ReaderInfo& reader : mushafcore::ReadersConstants::active(kind)) {
        if (reader.readerNamePath == folder)
            return reader;
    }
    return std::nullopt;
}

// The folders directly inside `base`, in the order the file system lists them.
QStringList looseFoldersIn(const QString& base)
{
    namespace fs = std::filesystem;
    QStringList folders;
    try {
        // Goes one level deep and gives full paths, which is why scan() passes them through
        // basename().
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QFile::encodeName(base).toStdString()))) {
            if (entry.is_directory())
                folders << QFile::decodeName(entry.path().c_str());
        }
    } catch (const fs::filesystem_error& error) {
        // Drops the folders found so far too, so an unreadable base lists no loose reciters while
        // packs are still listed.
        logLine(QStringLiteral("installed reciters: base folder unreadable: ") + QString::fromLocal8Bit(error.what()));
        return {};
    }
    return folders;
}

// A size, or the error that stopped the measuring, carried out of the worker.
struct MeasuredSize {
    qint64 bytes = 0;
    std::exception_ptr error;
};

// Runs in a worker. QtConcurrent would deliver an exception not derived from QException as
// QUnhandledException, so the original is caught here and carried as a value.
MeasuredSize measureFolder(const QString& folder)
{
    try {
        return {sumDirectorySize(folder), nullptr};
    } catch (...) {
        return {0, std::current_exception()};
    }
}

qint64 sizeOrThrow(const MeasuredSize& size)
{
    if (size.error)
        std::rethrow_exception(size.error);
    return size.bytes;
}

} // namespace

// The catalogue wins even over a pack's own names. A pack named in "ar" and "en" and asked for
// "fr" gives its Arabic name.
QString InstalledReciter::nameFor(const QString& language) const
{
    if (reader)
        return mushafcore::ReciterNames::display(reader->name, language);
    // An empty translation counts as none.
    if (const std::optional<QString> text = textFor(names, language); text && !text->isEmpty())
        return *text;
    for (const auto& [code, text] : names) {
        if (code == u"ar" && !text.isEmpty())
            return text;
    }
    return folder;
}

// "/a/b\c//" gives "c"; a path of separators alone gives an empty string.
QString InstalledReciters::basename(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = path.split(separators, Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

std::optional<InstalledReciters::PackReciter> InstalledReciters::reciterOf(const PackManifest& manifest)
{
    const std::pair<ReciterKind, QString> roots[] = {{ReciterKind::ayah, QStringLiteral("audio/reciter")},
                                                     {ReciterKind::surah, QStringLiteral("audio/surah")}};
    // The order of the manifest decides, not the kind: the first prefix that names a folder is the
    // answer.
    for (const QString& prefix : manifest.provides) {
        for (const auto& [kind, root] : roots) {
            // The slash keeps "audio/reciters/f" from matching "audio/reciter".
            if (prefix != root && !prefix.startsWith(root + QLatin1Char('/')))
                continue;
            // For "audio/surah/b/c" the rest is "/b/c", then "b/c", and its first section "b" is
            // the reciter. A bare root leaves nothing and the search goes on.
            QString rest = prefix.mid(root.size());
            while (rest.startsWith(QLatin1Char('/')))
                rest.remove(0, 1);
            if (rest.isEmpty())
                continue;
            return PackReciter{rest.section(QLatin1Char('/'), 0, 0), kind};
        }
    }
    return std::nullopt;
}

QCoro::Task<QList<InstalledReciter>> InstalledReciters::scan(const ContentRoot& root)
{
    QStringList loose;
    if (const std::optional<QString> base = root.baseDirectoryFor(QStringLiteral("audio/reciter")))
        loose = looseFoldersIn(*base);

    // Holds the pack by value, so the loops below do not need the registry after a suspension.
    struct PackEntry {
        PackReciter reciter;
        InstalledPack pack;
    };
    QList<PackEntry> packs;
    for (const InstalledPack& pack : root.registry().installed()) {
        if (const std::optional<PackReciter> reciter = reciterOf(pack.manifest))
            packs.append({*reciter, pack});
    }

    // Every folder measured at once, each in a worker of its own.
    QList<QFuture<MeasuredSize>> sizes;
    for (const QString& folder : loose)
        sizes.append(QtConcurrent::run(&measureFolder, folder));
    for (const PackEntry& entry : packs)
        sizes.append(QtConcurrent::run(&measureFolder, entry.pack.directory));

    QList<InstalledReciter> found;
    // Runs on through both loops. With two loose folders and four packs, indexes 0 and 1 are the
    // loose ones and 2 to 5 the packs, so the loops must keep the order in which the workers were
    // started.
    int next = 0;
    for (const QString& path : loose) {
        // A measuring error is rethrown here and ends the scan without a partial list.
        const qint64 bytes = sizeOrThrow(co_await sizes[next++]);
        const QString folder = basename(path);
        const std::optional<ReaderInfo> reader = activeReaderFor(ReciterKind::ayah, folder);
        // No pack id and not removable, since no pack stands behind a loose folder.
        found.append(InstalledReciter{ReciterKind::ayah, folder, reader,
                                      LanguageTexts{{QStringLiteral("ar"), reader ? reader->name : folder}}, bytes,
                                      std::nullopt, false});
    }
    for (const PackEntry& entry : packs) {
        const qint64 bytes = sizeOrThrow(co_await sizes[next++]);
        found.append(InstalledReciter{entry.reciter.kind, entry.reciter.folder,
                                      activeReaderFor(entry.reciter.kind, entry.reciter.folder),
                                      entry.pack.manifest.name, bytes, entry.pack.manifest.id,
                                      !entry.pack.machineWide});
    }
    co_return found;
}

} // namespace zorva
