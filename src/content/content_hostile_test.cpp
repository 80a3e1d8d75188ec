// Hostile documents in every reader of the content subsystem: each is refused
// with the reader's own exception and its "not valid UTF-8 JSON" message, and an
// installed pack whose stored manifest is hostile is rejected by the registry
// while the others load.

#include "content/content_catalog.h"
#include "content/content_registry.h"
#include "content/pack_manifest.h"
#include "content/update/app_release.h"
#include "support/hostile_json.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace zorva {
namespace {

// The reader's own refusal with the decoding message, and nothing else.
template <typename Refusal>
void expectDecodingRefusal(const std::function<void()>& parse, const QString& prefix)
{
    try {
        parse();
        // Reached only when parse returned normally. The macro records a failure and does not
        // throw, so neither handler below runs for it.
        ADD_FAILURE() << "accepted";
    } catch (const Refusal& refusal) {
        // This handler has to come before the general one. CatalogException derives from
        // std::runtime_error, so the order decides whether it counts as the expected refusal or as
        // a foreign exception.
        EXPECT_TRUE(refusal.message().startsWith(prefix)) << refusal.message().toStdString();
    } catch (const std::exception& other) {
        // Names the foreign type and lets the loop go on to the next document.
        ADD_FAILURE() << "threw " << typeid(other).name() << ": " << other.what();
    }
}

// Each reader gets documents derived from its own kind of input. The prefix check matters as much
// as the type: a refusal over a missing field would have the right type but would show that
// decoding had succeeded.
TEST(ContentHostileTest, SignedDocumentsRefuseHostileBytesWithTheirOwnException)
{
    const QByteArray manifest = jsonBytes(test::manifestJson(QStringLiteral("quran.a"), QStringLiteral("1"),
                                                             {QStringLiteral("quran")}, {}));
    // An empty packs array is a valid catalog, so the base document gives the reader no reason of
    // its own to refuse.
    const QByteArray catalog = jsonBytes(Json{{"formatVersion", 1}, {"packs", Json::array()}});
    const QByteArray note = R"({"formatVersion":1,"version":"1.0.0"})";
    for (const test::HostileDocument& document : test::hostileDocuments(manifest)) {
        // Adds the document's name to failures reported inside the helper, whose own location is
        // the same for all of them.
        SCOPED_TRACE(document.name);
        expectDecodingRefusal<PackManifestException>([&] { PackManifest::fromBytes(document.bytes); },
                                                     QStringLiteral("manifest is not valid UTF-8 JSON: "));
    }
    for (const test::HostileDocument& document : test::hostileDocuments(catalog)) {
        SCOPED_TRACE(document.name);
        expectDecodingRefusal<CatalogException>([&] { ContentCatalog::parse(document.bytes); },
                                                QStringLiteral("the catalog is not valid UTF-8 JSON: "));
    }
    for (const test::HostileDocument& document : test::hostileDocuments(note)) {
        SCOPED_TRACE(document.name);
        expectDecodingRefusal<AppReleaseException>([&] { AppRelease::parse(document.bytes); },
                                                   QStringLiteral("the note is not valid UTF-8 JSON: "));
    }
}

TEST(ContentHostileTest, AHostileStoredManifestRejectsOnlyItsPack)
{
    // All documents derive from a manifest with id p0, though they are later stored in folders p0,
    // p1 and so on. The id does not matter, because decoding must fail before it can be read.
    const QList<test::HostileDocument> documents = test::hostileDocuments(
        jsonBytes(test::manifestJson(QStringLiteral("p0"), QStringLiteral("1"), {QStringLiteral("quran")}, {})));
    test::TempDir dir;
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    // The one intact pack, which shows that the scan carries on past the rejected ones.
    const PackManifest good = PackManifest::fromBytes(
        jsonBytes(test::manifestJson(QStringLiteral("good"), QStringLiteral("1"), {QStringLiteral("tafsir")}, {})));
    QDir().mkpath(QDir(paths.packs).filePath(QStringLiteral("good")));
    ContentRegistry::markInstalled(QDir(paths.packs).filePath(QStringLiteral("good")), good);
    for (int i = 0; i < documents.size(); ++i) {
        const QString folder = QDir(paths.packs).filePath(QStringLiteral("p%1").arg(i));
        // markInstalled takes a parsed manifest, which hostile bytes cannot become. So a valid one
        // is installed first and its stored file is then overwritten.
        const PackManifest placeholder = PackManifest::fromBytes(jsonBytes(
            test::manifestJson(QStringLiteral("p%1").arg(i), QStringLiteral("1"), {QStringLiteral("quran")}, {})));
        QDir().mkpath(folder);
        ContentRegistry::markInstalled(folder, placeholder);
        QFile manifest(QDir(folder).filePath(QLatin1String(ContentRegistry::kManifestFile)));
        // Truncating matters: leftover bytes of a longer placeholder would otherwise follow the
        // hostile ones. The file closes at the end of each pass, before the scan reads it.
        ASSERT_TRUE(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
        manifest.write(documents[i].bytes);
    }

    ContentRegistry registry(paths);
    EXPECT_NO_THROW(test::wait(registry.scan()));
    // Must stop the test on failure, because first() on the next line needs a non-empty list.
    ASSERT_EQ(registry.installed().size(), 1);
    EXPECT_EQ(registry.installed().first().manifest.id, QStringLiteral("good"));
    const QMap<QString, QString> rejected = registry.rejected();
    ASSERT_EQ(rejected.size(), documents.size());
    for (int i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(documents[i].name);
        // A missing key yields an empty string, which fails the prefix test, so this also proves
        // that each folder was rejected under its own name.
        EXPECT_TRUE(rejected.value(QStringLiteral("p%1").arg(i)).startsWith(QStringLiteral("manifest is not valid UTF-8 JSON: ")))
            << rejected.value(QStringLiteral("p%1").arg(i)).toStdString();
    }
}

} // namespace
} // namespace zorva
