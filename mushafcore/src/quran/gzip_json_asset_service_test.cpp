#include "mushafcore/gzip_json_asset_service.h"

#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/testing/quran_fixture.h"
#include "quran/reader_directories.h"

#include "support/pipe_answerer.h"
#include "support/wait.h"

#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mushafcore {
namespace {

using zorva::test::wait;

void plant(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

class GzipJsonAssets : public test::ReaderFoldersFixture {
protected:
    void SetUp() override
    {
        ReaderFoldersFixture::SetUp();
        PackagedAssets::setRoot(m_assets.path());
    }
    void putAsset(const QString& path, const QByteArray& plain)
    {
        m_assets.write(path, path.endsWith(QStringLiteral(".gz")) ? test::gzipBytes(plain) : plain);
    }
    QStringList cacheFiles() const
    {
        QStringList files;
        QDirIterator it(m_home.path(QStringLiteral("support/mushafcore")), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    zorva::test::TempDir m_assets;
    GzipJsonAssetService m_service;
};

TEST_F(GzipJsonAssets, DecodesOnceKeepsAnUrlSafeNamedCopyAndSharesConcurrentLoads)
{
    putAsset(QStringLiteral("a/b.json.gz"), R"({"k":[1,2]})");
    const int before = GzipJsonAssetService::innerLoadCount();
    QCoro::Task<QString> first = m_service.loadText(QStringLiteral("a/b.json.gz"));
    QCoro::Task<QString> second = m_service.loadText(QStringLiteral("a/b.json.gz"));
    EXPECT_EQ(wait(std::move(first)), QStringLiteral(R"({"k":[1,2]})"));
    EXPECT_EQ(wait(std::move(second)), QStringLiteral(R"({"k":[1,2]})"));
    EXPECT_EQ(GzipJsonAssetService::innerLoadCount(), before + 1);
    // base64url("a/b.json.gz") with padding, worked out by hand from RFC 4648.
    const QString copy = m_home.path(QStringLiteral("support/mushafcore/mushafcore_json_cache/v1/YS9iLmpzb24uZ3o=.json"));
    ASSERT_EQ(cacheFiles(), QStringList{copy});
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(R"({"k":[1,2]})"));
}

TEST_F(GzipJsonAssets, LaterRunsReadTheCopyAndADamagedCopyIsReplacedFromTheAsset)
{
    putAsset(QStringLiteral("q.json.gz"), R"({"surahs":[1,2,3]})");
    EXPECT_EQ(wait(m_service.loadJsonMap(QStringLiteral("q.json.gz")))["surahs"].size(), 3u);
    const QString copy = cacheFiles().value(0);
    ASSERT_FALSE(copy.isEmpty());

    struct Case {
        const char* name;
        QByteArray copyBytes;
    };
    const Case cases[] = {
        {"cut short by a crash mid-write", R"({"surahs":[1,2)"},
        {"empty", ""},
        {"not UTF-8", "\xff\xfe{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GzipJsonAssetService::clearMemory();
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.copyBytes);
        out.close();
        const AssetJson value = wait(m_service.loadJsonMap(QStringLiteral("q.json.gz")));
        EXPECT_EQ(value["surahs"].size(), 3u);
        QFile in(copy);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), QByteArray(R"({"surahs":[1,2,3]})"));
    }

    // A good copy is served without touching the asset, even when the asset has gone.
    GzipJsonAssetService::clearMemory();
    QFile::remove(m_assets.path(QStringLiteral("q.json.gz")));
    EXPECT_EQ(wait(m_service.loadJsonMap(QStringLiteral("q.json.gz")))["surahs"].size(), 3u);
}

// What stands at a copy's place and is no file of the copy's own is never read:
// a pipe (opened for reading, it held the start until some writer came, for ever
// when none did), a link to a file elsewhere, a folder. The asset is decoded
// again and, where the place allows, its copy written there.
TEST_F(GzipJsonAssets, ACopyThatIsNoRegularFileIsNotReadAndHoldsNothing)
{
    const QString asset = QStringLiteral("p.json.gz");
    const QByteArray text = R"({"surahs":[4,5]})";
    putAsset(asset, text);
    const QString copy = *m_service.diskCopyPath(asset);
    zorva::test::TempDir elsewhere;
    const QString foreign = elsewhere.path(QStringLiteral("foreign.json"));
    plant(foreign, R"({"planted":1})");

    const struct {
        const char* name;
        std::function<void()> put;
        bool replaced;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(copy).constData(), 0600), 0); }, true},
        {"a link to a file elsewhere", [&] { ASSERT_TRUE(QFile::link(foreign, copy)); }, true},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(copy)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GzipJsonAssetService::clearMemory();
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::remove(copy);
        QDir(copy).removeRecursively();
        c.put();
        // Stands in for the writer that never comes: should the pipe be opened for
        // reading, it is answered with a text that is not the asset's, so a load
        // that waited on it fails here rather than holding the test for ever.
        zorva::test::PipeAnswerer writer(copy, QByteArrayLiteral(R"({"planted":1})"));
        const QString loadedText = wait(m_service.loadText(asset));
        EXPECT_FALSE(writer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        EXPECT_EQ(loadedText, QString::fromUtf8(text));
        const QFileInfo info(copy);
        if (c.replaced) {
            // Opened only once it is a file of its own: a pipe left there would hold the test.
            ASSERT_TRUE(info.isFile() && !info.isSymLink());
            QFile in(copy);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), text);
        } else {
            EXPECT_TRUE(info.isDir());
        }
        QFile kept(foreign);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray(R"({"planted":1})"));
    }
}

// A copy that decodes but is not the asset's document (another object, an empty
// list, brackets nested past the decoder's limit) once made every later start
// fail the same way; it must go like a copy that does not decode.
TEST_F(GzipJsonAssets, ACopyOfTheWrongShapeIsReplacedFromTheAsset)
{
    putAsset(QStringLiteral("q.json.gz"), R"({"surahs":[1,2,3]})");
    GzipJsonAssetService::ShapeCheck needsSurahs = [](const AssetJson& document) {
        if (!document.contains("surahs") || !document.at("surahs").is_array() || document.at("surahs").empty())
            throw FormatError(QStringLiteral("no surahs"));
    };
    EXPECT_EQ(wait(m_service.loadJsonMap(QStringLiteral("q.json.gz"), needsSurahs))["surahs"].size(), 3u);
    const QString copy = cacheFiles().value(0);
    ASSERT_FALSE(copy.isEmpty());

    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const struct {
        const char* name;
        QByteArray copyBytes;
    } cases[] = {
        {"another object", R"({"a":1})"},
        {"an empty list", "[]"},
        {"an empty surah list", R"({"surahs":[]})"},
        {"a list nested 100000 deep", deep},
        {"surahs nested 300 deep", "{\"surahs\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GzipJsonAssetService::clearMemory();
        plant(copy, c.copyBytes);
        const AssetJson value = wait(m_service.loadJsonMap(QStringLiteral("q.json.gz"), needsSurahs));
        EXPECT_EQ(value["surahs"], AssetJson::parse("[1,2,3]"));
        QFile in(copy);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), QByteArray(R"({"surahs":[1,2,3]})"));
    }

    // What the asset itself fails with reaches the caller: no loop, no copy kept.
    putAsset(QStringLiteral("empty.json.gz"), R"({"surahs":[]})");
    EXPECT_THROW(wait(m_service.loadJsonMap(QStringLiteral("empty.json.gz"), needsSurahs)), FormatError);
    putAsset(QStringLiteral("deep.json.gz"), deep);
    EXPECT_THROW(wait(m_service.loadJsonDynamic(QStringLiteral("deep.json.gz"))), FormatError);
}

// A load started under another packaged root (a file missing there) is not the
// one a reader under this root waits for.
TEST_F(GzipJsonAssets, ALoadUnderAnotherRootIsNotShared)
{
    zorva::test::TempDir other;
    other.write(QStringLiteral("c.json.gz"), test::gzipBytes(R"({"k":3})"));
    QCoro::Task<QString> missing = m_service.loadText(QStringLiteral("c.json.gz"));
    PackagedAssets::setRoot(other.path());
    QCoro::Task<QString> found = m_service.loadText(QStringLiteral("c.json.gz"));
    EXPECT_EQ(wait(std::move(found)), QStringLiteral(R"({"k":3})"));
    EXPECT_ANY_THROW(wait(std::move(missing)));
}

// The same for the reader's own assets, read as they are at start-up: the Quran
// text and the printed lines and words, each with a copy of the wrong shape.
TEST_F(GzipJsonAssets, TheReadersAssetsComeBackFromCopiesOfTheWrongShape)
{
    PackagedAssets::setRoot(test::generatedAssets());
    const QString assets[] = {QuranRepository::kQuranAsset, QpcV4AssetsLoader::kLinesAsset,
                              QpcV4AssetsLoader::kWordsAsset};
    const QByteArray copies[] = {R"({"a":1})", "[]", QByteArray(5000, '[') + QByteArray(5000, ']'),
                                 R"({"data":{"surahs":[]}})", "[[1]]"};
    for (const QByteArray& bytes : copies) {
        SCOPED_TRACE(bytes.left(30).toStdString());
        GzipJsonAssetService::clearMemory();
        for (const QString& asset : assets)
            plant(*m_service.diskCopyPath(asset), bytes);
        const std::vector<SurahModel> surahs = wait(QuranRepository().loadSurahModels());
        EXPECT_EQ(surahs.size(), 114u);
        const std::shared_ptr<const QpcV4AssetsStore> layout = wait(QpcV4AssetsLoader::load());
        EXPECT_EQ(layout->lines.size(), 604);
        EXPECT_EQ(layout->lines.firstKey(), 1);
        EXPECT_FALSE(layout->words.isEmpty());
        for (const QString& asset : assets) {
            QFile copy(*m_service.diskCopyPath(asset));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_NE(copy.readAll(), bytes) << asset.toStdString();
        }
    }
}

// The Quran text and the printed layout are kept as models: their texts, the
// largest in the reader, do not stay in memory beside them, and a later reading
// comes from the disk copy.
TEST_F(GzipJsonAssets, TheReadersLargestTextsGoOnceTheirModelsAreBuilt)
{
    PackagedAssets::setRoot(test::generatedAssets());
    GzipJsonAssetService::clearMemory();
    const QString assets[] = {QuranRepository::kQuranAsset, QpcV4AssetsLoader::kLinesAsset,
                              QpcV4AssetsLoader::kWordsAsset};
    EXPECT_EQ(wait(QuranRepository().loadSurahModels()).size(), 114u);
    EXPECT_EQ(wait(QpcV4AssetsLoader::load())->lines.size(), 604);
    for (const QString& asset : assets) {
        EXPECT_FALSE(GzipJsonAssetService::holdsText(asset)) << asset.toStdString();
        EXPECT_TRUE(QFileInfo::exists(*m_service.diskCopyPath(asset))) << asset.toStdString();
    }
    // Read again: each from its copy, whose text then stays for the callers of loadText.
    const int before = GzipJsonAssetService::innerLoadCount();
    const QString text = wait(m_service.loadText(QuranRepository::kQuranAsset));
    EXPECT_TRUE(text.startsWith(u'{'));
    EXPECT_EQ(GzipJsonAssetService::innerLoadCount(), before + 1);
    EXPECT_TRUE(GzipJsonAssetService::holdsText(QuranRepository::kQuranAsset));
    GzipJsonAssetService::releaseText(QuranRepository::kQuranAsset);
    EXPECT_FALSE(GzipJsonAssetService::holdsText(QuranRepository::kQuranAsset));
}

// A caller's own reading of a large text runs on a worker thread, under the copy
// rules of the decoded documents: a copy it refuses goes and the asset is read
// again; the asset's own text that is not JSON is named with the reader's reason.
TEST_F(GzipJsonAssets, ACallersOwnReaderRunsOffTheUiThreadUnderTheCopyRules)
{
    putAsset(QStringLiteral("words.json.gz"), R"({"w":1})");
    struct Seen {
        std::vector<std::string> texts;
        bool offUiThread = true;
    };
    // Written by the worker, read here once each reading has ended.
    auto seen = std::make_shared<Seen>();
    QThread* const ui = QThread::currentThread();
    const GzipJsonAssetService::TextReader reader = [seen, ui](std::string_view utf8) -> std::optional<std::string> {
        seen->texts.emplace_back(utf8);
        seen->offUiThread = seen->offUiThread && QThread::currentThread() != ui;
        if (utf8 == "damaged")
            return std::string("cut short");
        if (utf8 == "[]")
            throw FormatError(QStringLiteral("no words"));
        return std::nullopt;
    };
    wait(m_service.readTextInWorker(QStringLiteral("words.json.gz"), reader));
    EXPECT_EQ(seen->texts, std::vector<std::string>{R"({"w":1})"});
    const QString copy = cacheFiles().value(0);
    ASSERT_FALSE(copy.isEmpty());
    for (const char* bytes : {"damaged", "[]"}) {
        SCOPED_TRACE(bytes);
        GzipJsonAssetService::clearMemory();
        plant(copy, bytes);
        seen->texts.clear();
        wait(m_service.readTextInWorker(QStringLiteral("words.json.gz"), reader));
        EXPECT_EQ(seen->texts, (std::vector<std::string>{bytes, R"({"w":1})"}));
        QFile in(copy);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), QByteArray(R"({"w":1})"));
    }
    EXPECT_TRUE(seen->offUiThread);

    putAsset(QStringLiteral("bad.json.gz"), "damaged");
    try {
        wait(m_service.readTextInWorker(QStringLiteral("bad.json.gz"), reader));
        FAIL() << "the asset's own text was refused";
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "Invalid JSON in bad.json.gz: cut short");
    }
    putAsset(QStringLiteral("empty.json.gz"), "[]");
    EXPECT_THROW(wait(m_service.readTextInWorker(QStringLiteral("empty.json.gz"), reader)), FormatError);
}

TEST_F(GzipJsonAssets, FailuresAreNotRememberedAndNamedPlainly)
{
    EXPECT_THROW(wait(m_service.loadText(QStringLiteral("missing.json.gz"))), AssetLoadError);
    putAsset(QStringLiteral("missing.json.gz"), "[1]");
    EXPECT_EQ(wait(m_service.loadText(QStringLiteral("missing.json.gz"))), QStringLiteral("[1]"));

    putAsset(QStringLiteral("list.json.gz"), "[1,2]");
    try {
        wait(m_service.loadJsonMap(QStringLiteral("list.json.gz")));
        FAIL() << "a list is not a map";
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "Expected JSON Map in list.json.gz");
    }

    m_assets.write(QStringLiteral("broken.json.gz"), test::gzipBytes("{}").left(10));
    EXPECT_THROW(wait(m_service.loadText(QStringLiteral("broken.json.gz"))), AssetLoadError);
    putAsset(QStringLiteral("bad.json.gz"), "{not json");
    EXPECT_THROW(wait(m_service.loadJsonDynamic(QStringLiteral("bad.json.gz"))), FormatError);
}

TEST_F(GzipJsonAssets, FallbackTextIsCachedUnderTheFirstAssetsName)
{
    putAsset(QStringLiteral("packages/mushafcore/assets/en.json"), R"({"en":true})");
    EXPECT_EQ(wait(m_service.loadText(QStringLiteral("packages/mushafcore/assets/en.json.gz"),
                                      QStringLiteral("packages/mushafcore/assets/en.json"))),
              QStringLiteral(R"({"en":true})"));
    const QString expected =
        QString::fromLatin1(QByteArray("packages/mushafcore/assets/en.json.gz")
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::KeepTrailingEquals));
    ASSERT_EQ(cacheFiles().size(), 1);
    EXPECT_TRUE(cacheFiles().front().endsWith(expected + QStringLiteral(".json")));
}

// A load whose caller went away still ends in its worker: forgetting the texts waits
// for it, so its disk copy is written before a test removes the folders it writes to.
TEST_F(GzipJsonAssets, ForgettingTheTextsWaitsForALoadItsCallerGaveUp)
{
    // Large enough that its decoding is still under way when the caller gives up.
    QByteArray plain = "[\"" + QByteArray(8 << 20, 'x') + "\"]";
    putAsset(QStringLiteral("large.json.gz"), plain);
    {
        QCoro::Task<QString> abandoned = m_service.loadText(QStringLiteral("large.json.gz"));
    }
    GzipJsonAssetService::clearMemory();
    const QStringList files = cacheFiles();
    ASSERT_EQ(files.size(), 1) << "the worker had not ended";
    EXPECT_EQ(QFileInfo(files.front()).size(), plain.size());
}

TEST_F(GzipJsonAssets, WithoutTheDiskCacheNothingIsWritten)
{
    putAsset(QStringLiteral("asbab.json.gz"), "{}");
    GzipJsonAssetService noDisk;
    noDisk.useDiskCache = false;
    EXPECT_EQ(wait(noDisk.loadText(QStringLiteral("asbab.json.gz"))), QStringLiteral("{}"));
    EXPECT_FALSE(QFileInfo::exists(m_home.path(QStringLiteral("support/mushafcore"))));
    // Served from memory from now on, even with the asset gone.
    QFile::remove(m_assets.path(QStringLiteral("asbab.json.gz")));
    EXPECT_EQ(wait(noDisk.loadText(QStringLiteral("asbab.json.gz"))), QStringLiteral("{}"));
}

} // namespace
} // namespace mushafcore
