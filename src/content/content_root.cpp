/*
 * Turns content ids into file paths or packaged asset paths, and those into bytes. A lookup walks
 * the sources in turn and stops at the first that has the file; read joins that lookup to
 * readBytes, where the two kinds of reference part ways. Whether a prefix is provided is a
 * separate question, answered from pack declarations, machine folders and the asset tables, not
 * from a single file. The pack list is as fresh as the registry's last scan, while files and
 * folders are checked on disk at each call. Installing and uninstalling are handed to a
 * short-lived PackInstaller that shares this object's paths, registry and key.
 */
#include "content/content_root.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "content/content_id.h"
#include "content/content_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zorva {

// The list is built once, on the first call, and the reference stays valid for the rest of the
// run. A new enumerator has to be added here by hand as well as to contentFeaturePrefix; the tests
// pin the size at 19.
const QList<ContentFeature>& allContentFeatures()
{
    static const QList<ContentFeature> features = {
        ContentFeature::mushafReader,     ContentFeature::tafsir,          ContentFeature::wordInfo,
        ContentFeature::hadith,           ContentFeature::library,         ContentFeature::audioTafsir,
        ContentFeature::mushafWarsh,      ContentFeature::mushafQaloon,    ContentFeature::mushafIndopak,
        ContentFeature::mushafShamarly,   ContentFeature::mushafMadinah1405, ContentFeature::mushafMadinah1421,
        ContentFeature::mushafThematic,   ContentFeature::wordMeaning,     ContentFeature::waqfImams,
        ContentFeature::adhkarAudio,      ContentFeature::surahRecitations, ContentFeature::prayerRecognizer,
        ContentFeature::hadithNineBooks,
    };
    return features;
}

QString contentFeaturePrefix(ContentFeature feature)
{
    // There is no default case, so a compiler with switch warnings on can point out an enumerator
    // that has no prefix.
    switch (feature) {
    case ContentFeature::mushafReader: return QStringLiteral("quran");
    case ContentFeature::tafsir: return QStringLiteral("tafsir");
    case ContentFeature::wordInfo: return QStringLiteral("word/info");
    case ContentFeature::hadith: return QStringLiteral("hadith");
    case ContentFeature::library: return QStringLiteral("library");
    // Built from the shared constant so that the id is spelled in one place; with "sarmad" it
    // gives "audio/tafsir/sarmad".
    case ContentFeature::audioTafsir: return QStringLiteral("audio/tafsir/") + QLatin1String(kAudioTafsirId);
    case ContentFeature::mushafWarsh: return QStringLiteral("mushaf/warsh");
    case ContentFeature::mushafQaloon: return QStringLiteral("mushaf/qaloon");
    case ContentFeature::mushafIndopak: return QStringLiteral("mushaf/indopak");
    case ContentFeature::mushafShamarly: return QStringLiteral("mushaf/shamarly");
    case ContentFeature::mushafMadinah1405: return QStringLiteral("mushaf/madinah1405");
    case ContentFeature::mushafMadinah1421: return QStringLiteral("mushaf/madinah1421");
    case ContentFeature::mushafThematic: return QStringLiteral("mushaf/thematic");
    case ContentFeature::wordMeaning: return QStringLiteral("word/meaning");
    case ContentFeature::waqfImams: return QStringLiteral("waqf/imams");
    case ContentFeature::adhkarAudio: return QStringLiteral("audio/adhkar");
    case ContentFeature::surahRecitations: return QStringLiteral("audio/surah");
    case ContentFeature::prayerRecognizer: return QStringLiteral("speech/quran");
    case ContentFeature::hadithNineBooks: return QStringLiteral("hadith/nine-books");
    }
    // Reached only by a value that is none of the enumerators, since each of them returns above.
    return {};
}

bool isBaseContentFeature(ContentFeature feature)
{
    switch (feature) {
    case ContentFeature::mushafReader:
    case ContentFeature::tafsir:
    case ContentFeature::wordInfo:
    case ContentFeature::hadith:
    case ContentFeature::library:
        return true;
    // A feature added later counts as optional until it is listed above.
    default:
        return false;
    }
}

const QList<QPair<QString, QString>>& ContentRoot::packagedAssets()
{
    // Each pair is the content id, then the asset path relative to the asset root. File names
    // often differ between the two, so the path cannot be worked out from the id:
    // "quran/data/quran.json.gz" is stored as quranV4.json.gz.
    static const QList<QPair<QString, QString>> assets = {
        {QStringLiteral("quran/data/quran.json.gz"), QStringLiteral("packages/mushafcore/assets/jsons/quranV4.json.gz")},
        {QStringLiteral("quran/data/pages.json.gz"), QStringLiteral("packages/mushafcore/assets/jsons/qpc-v4.json.gz")},
        {QStringLiteral("quran/data/ayah-info.json.gz"),
         QStringLiteral("packages/mushafcore/assets/jsons/qpc_v4_ayah_info.json.gz")},
        {QStringLiteral("quran/data/words.json.gz"),
         QStringLiteral("packages/mushafcore/assets/jsons/qpc-hafs-word-by-word.json.gz")},
        {QStringLiteral("quran/data/surah-names.json.gz"),
         QStringLiteral("packages/mushafcore/assets/jsons/surahs_name.json.gz")},
        {QStringLiteral("tajweed/lessons.json"), QStringLiteral("assets/tajweed/lessons.json")},
        {QStringLiteral("calendar/school_calendar.json"), QStringLiteral("assets/calendar/school_calendar.json")},
        {QStringLiteral("tafsir/") + QLatin1String(kPackagedArabicTafsirId) + QStringLiteral(".json.gz"),
         QStringLiteral("packages/mushafcore/assets/") + QLatin1String(kPackagedArabicTafsirId)
             + QStringLiteral(".json.gz")},
        {QStringLiteral("tafsir/en.json.gz"), QStringLiteral("packages/mushafcore/assets/en.json.gz")},
        // The translations of the meanings the set-up makes from a package beside English.
        {QStringLiteral("tafsir/es.json.gz"), QStringLiteral("packages/mushafcore/assets/tafsir/es.json.gz")},
        {QStringLiteral("tafsir/be.json.gz"), QStringLiteral("packages/mushafcore/assets/tafsir/be.json.gz")},
        {QStringLiteral("tafsir/in.json.gz"), QStringLiteral("packages/mushafcore/assets/tafsir/in.json.gz")},
        {QStringLiteral("tafsir/fr.json.gz"), QStringLiteral("packages/mushafcore/assets/tafsir/fr.json.gz")},
        {QStringLiteral("tafsir/ru.json.gz"), QStringLiteral("packages/mushafcore/assets/tafsir/ru.json.gz")},
        {QStringLiteral("tafsir/zh.json.gz"), QStringLiteral("packages/mushafcore/assets/tafsir/zh.json.gz")},
        {QStringLiteral("quran/asbab.json.gz"), QStringLiteral("packages/mushafcore/assets/asbab.json.gz")},
    };
    return assets;
}

const QList<QPair<QString, QString>>& ContentRoot::packagedPrefixes()
{
    // Neither side ends in a slash; locate and providesPrefix add it themselves and skip one extra
    // character when cutting the prefix off. "library/books/x.json" becomes
    // "assets/content/data/books/x.json".
    static const QList<QPair<QString, QString>> prefixes = {
        {QStringLiteral("library"), QStringLiteral("assets/content/data")},
    };
    return prefixes;
}

// The registry is held by reference and must outlive this object. Nothing is scanned here, so
// packs are found only once the registry has been scanned.
ContentRoot::ContentRoot(ContentPaths paths, ContentRegistry& registry, QString verificationKey, QString assetRoot)
    : m_paths(std::move(paths))
    , m_registry(registry)
    , m_verificationKey(std::move(verificationKey))
    , m_assetRoot(std::move(assetRoot))
{
}

std::optional<ContentRef> ContentRoot::locate(const QString& id) const
{
    // Checked before the id is joined to any folder, because everything below builds paths from
    // it.
    if (!ContentId::isValid(id))
        return std::nullopt;
    // What a pack declares is not consulted: any installed pack that holds the file can answer,
    // and the registry's order by id settles ties.
    for (const InstalledPack& pack : m_registry.installed()) {
        const QString file = ContentId::pathIn(pack.directory, id);
        // Looked up on disk each time, so a pack deleted since the last scan is passed over and
        // the next source gets its turn.
        if (QFileInfo(file).isFile())
            return FileContent{file};
    }
    const QString machineFile = ContentId::pathIn(m_paths.machineContent, id);
    if (QFileInfo(machineFile).isFile())
        return FileContent{machineFile};
    for (const auto& [assetId, assetPath] : packagedAssets()) {
        // A match settles the search either way: an id in this table whose asset is absent gives
        // nothing and is not tried against the packaged prefixes.
        if (assetId == id)
            return carries(assetPath) ? std::optional<ContentRef>(BundledContent{assetPath}) : std::nullopt;
    }
    // The packaged folder holds a few files of its prefix, not the whole of it: an
    // id it does not carry is not installed, which the screens tell from unreadable.
    for (const auto& [prefix, folder] : packagedPrefixes()) {
        // The length test asks for at least one character after the slash and keeps the index in
        // range. For "library" (7 characters), "library/" has 8 and fails, "library/x" has 9 and
        // passes, and "libraryx/y" fails on the slash.
        if (id.size() > prefix.size() + 1 && id.startsWith(prefix) && id[prefix.size()] == u'/') {
            const QString assetPath = folder + u'/' + id.mid(prefix.size() + 1);
            return carries(assetPath) ? std::optional<ContentRef>(BundledContent{assetPath}) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> ContentRoot::readBytes(const ContentRef& ref) const
{
    // The asset root may come with or without a final slash: ":/" is used as it is, while a plain
    // folder path gets one added.
    const QString path = std::holds_alternative<FileContent>(ref)
                             ? std::get<FileContent>(ref).file
                             : m_assetRoot + (m_assetRoot.endsWith(u'/') ? QString() : QStringLiteral("/"))
                                   + std::get<BundledContent>(ref).assetPath;
    std::unique_ptr<QFile> file;
    if (std::holds_alternative<FileContent>(ref)) {
        try {
            file = openStoredFile(path);
        } catch (const FileSystemError&) {
            // A pipe, link or folder in an installed file's place reads as a file that is not there.
            return std::nullopt;
        }
    } else {
        // The application's own assets may be installed as links; they are read as they stand.
        file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return std::nullopt;
    }
    QByteArray bytes = file->readAll();
    // readAll returns whatever it managed to read, so the error state is what tells a broken read
    // from a complete one. An empty file is no error and gives an empty array, not nothing.
    if (file->error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The id is taken by value, so the coroutine owns it and does not depend on the caller's string.
// Nothing is awaited inside: the lookup and the whole file read run without yielding, which a
// caller on the UI thread will feel with large files.
QCoro::Task<std::optional<QByteArray>> ContentRoot::read(QString id) const
{
    const std::optional<ContentRef> ref = locate(id);
    if (!ref)
        co_return std::nullopt;
    // A file that disappears between the lookup and this read also ends as nothing.
    co_return readBytes(*ref);
}

bool ContentRoot::providesPrefix(const QString& prefix) const
{
    // Answered from the last scan, and by declaration alone: the pack need not hold any file under
    // the prefix.
    if (m_registry.provides(prefix))
        return true;
    // The prefix must be a folder here; a plain file of that name does not count.
    if (ContentId::isValid(prefix) && QFileInfo(ContentId::pathIn(m_paths.machineContent, prefix)).isDir())
        return true;
    for (const auto& [assetId, assetPath] : packagedAssets()) {
        // The table holds files, so a prefix is provided when one of them lies under it:
        // "quran/data/quran.json.gz" answers for both "quran" and "quran/data". The disk is asked
        // only after the text matches.
        if (ContentId::isUnder(assetId, prefix) && carries(assetPath))
            return true;
    }
    // The packaged folder provides what lies in it, never its whole prefix: a build
    // that carries two library files has no library until a pack brings it.
    for (const auto& [packagedPrefix, folder] : packagedPrefixes()) {
        // For "library/hijri_calendar.json" the rest after "library/" is looked up as
        // "assets/content/data/hijri_calendar.json". With the prefix itself that rest would be
        // empty and the check would fall on the asset folder as a whole.
        if (prefix != packagedPrefix && ContentId::isUnder(prefix, packagedPrefix)
            && carries(folder + u'/' + prefix.mid(packagedPrefix.size() + 1)))
            return true;
    }
    return false;
}

// A folder passes as well as a file, which providesPrefix needs for a prefix such as
// "library/books".
bool ContentRoot::carries(const QString& assetPath) const
{
    // Some packaged content (the Arabic tafsir, the occasions of revelation) has a
    // place among the assets but no package to fill it, so a build may lack it.
    return QFileInfo::exists(m_assetRoot + (m_assetRoot.endsWith(u'/') ? QString() : QStringLiteral("/")) + assetPath);
}

// Looks at the machine content folder alone, so a prefix that a pack or a packaged asset provides
// can still give nothing here.
std::optional<QString> ContentRoot::baseDirectoryFor(const QString& prefix) const
{
    if (!ContentId::isValid(prefix))
        return std::nullopt;
    const QString folder = ContentId::pathIn(m_paths.machineContent, prefix);
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

QCoro::Task<PackInstallResult> ContentRoot::installPack(QString file, QString appVersion, bool force,
                                                        PackInstallProgressCallback onProgress)
{
    // The installer is a local of this coroutine, so it stays alive until the awaited work is
    // done. Returning its task directly would destroy it while that work might still be using it.
    PackInstaller installer(m_paths, m_registry, m_verificationKey);
    QCoro::Task<PackInstallResult> installing =
        installer.install(std::move(file), std::move(appVersion), force, std::move(onProgress));
    PackInstallResult result = co_await std::move(installing);
    co_return result;
}

QCoro::Task<PackInstallResult> ContentRoot::uninstallPack(QString packId)
{
    // Awaited here for the same reason as in installPack: the installer has to outlive its own
    // task.
    PackInstaller installer(m_paths, m_registry, m_verificationKey);
    QCoro::Task<PackInstallResult> removing = installer.uninstall(std::move(packId));
    PackInstallResult result = co_await std::move(removing);
    co_return result;
}

} // namespace zorva
