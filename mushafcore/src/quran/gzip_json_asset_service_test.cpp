#include "mushafcore/gzip_json_asset_service.h"

#include "mushafcore/testing/quran_fixture.h"
#include "quran/reader_directories.h"

#include "support/wait.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::wait;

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
