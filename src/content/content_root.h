#pragma once
// The one place where a content id becomes bytes or a file. It looks in the
// installed packs (smallest pack id first), then the machine-wide content
// folder, then the content packaged inside the application.

#include "content/content_paths.h"
#include "content/pack_installer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace zorva {

class ContentRegistry;

// Content in a local file.
struct FileContent {
    QString file;
    bool operator==(const FileContent&) const = default;
};
// Content packaged in the application, by its asset path.
struct BundledContent {
    QString assetPath;
    bool operator==(const BundledContent&) const = default;
};
using ContentRef = std::variant<FileContent, BundledContent>;

// The content-backed features and the prefix each needs.
enum class ContentFeature {
    mushafReader,
    tafsir,
    wordInfo,
    hadith,
    library,
    audioTafsir,
    mushafWarsh,
    mushafQaloon,
    mushafIndopak,
    mushafShamarly,
    mushafMadinah1405,
    mushafMadinah1421,
    mushafThematic,
    wordMeaning,
    waqfImams,
    adhkarAudio,
    surahRecitations,
    prayerRecognizer,
    hadithNineBooks,
};

// The packaged Arabic tafsir ("tafsir/<id>.json.gz") and the audio tafsir
// ("audio/tafsir/<id>"); the tafsir features use the same ids.
inline constexpr const char* kPackagedArabicTafsirId = "muyassar";
inline constexpr const char* kAudioTafsirId = "sarmad";

const QList<ContentFeature>& allContentFeatures();
QString contentFeaturePrefix(ContentFeature feature);
// Part of the base content every installation must have.
bool isBaseContentFeature(ContentFeature feature);

class ContentRoot {
public:
    // assetRoot is where packaged assets are read from: the application's
    // resources (":/") unless a test points it at a folder.
    ContentRoot(ContentPaths paths, ContentRegistry& registry, QString verificationKey,
                QString assetRoot = QStringLiteral(":/"));
    virtual ~ContentRoot() = default;

    const ContentPaths& paths() const { return m_paths; }
    ContentRegistry& registry() const { return m_registry; }
    const QString& verificationKey() const { return m_verificationKey; }

    // Nothing for an invalid id or when no source has it.
    std::optional<ContentRef> locate(const QString& id) const;
    // Nothing when nothing is located or the located file or asset cannot be read.
    QCoro::Task<std::optional<QByteArray>> read(QString id) const;
    std::optional<QByteArray> readBytes(const ContentRef& ref) const;
    bool has(const QString& id) const { return locate(id).has_value(); }
    // An installed pack declares exactly this prefix, or the machine content
    // folder has it, or packaged content that this build carries lies under it.
    // The packaged folder answers only for files and folders it has below its
    // prefix ("library/x.json"), not for the prefix itself ("library").
    bool providesPrefix(const QString& prefix) const;
    // The machine content folder's folder for the prefix, when it exists.
    std::optional<QString> baseDirectoryFor(const QString& prefix) const;

    bool isAvailable(ContentFeature feature) const { return providesPrefix(contentFeaturePrefix(feature)); }

    // appVersion is the running version, "version+build".
    virtual QCoro::Task<PackInstallResult> installPack(QString file, QString appVersion, bool force = false,
                                                       PackInstallProgressCallback onProgress = {});
    virtual QCoro::Task<PackInstallResult> uninstallPack(QString packId);

    // Content ids carried inside the application, and the asset path of each.
    static const QList<QPair<QString, QString>>& packagedAssets();
    // Prefixes whose whole subtree is packaged, and their asset folders.
    static const QList<QPair<QString, QString>>& packagedPrefixes();

private:
    // The asset file or folder is there under the asset root.
    bool carries(const QString& assetPath) const;

    ContentPaths m_paths;
    ContentRegistry& m_registry;
    QString m_verificationKey;
    QString m_assetRoot;
};

} // namespace zorva
