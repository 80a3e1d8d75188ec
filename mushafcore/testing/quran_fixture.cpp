#include "mushafcore/testing/quran_fixture.h"

#include "mushafcore/mushaf_print_layout.h"
#include "quran/reader_directories.h"

#include "support/wait.h"

#include <zlib.h>

namespace mushafcore::test {

const std::vector<SurahModel>& generatedSurahs()
{
    static const std::vector<SurahModel> surahs = [] {
        PackagedAssets::setRoot(generatedAssets());
        return zorva::test::wait(QuranRepository().loadSurahModels());
    }();
    return surahs;
}

const std::vector<SurahNamesModel>& generatedSurahNames()
{
    static const std::vector<SurahNamesModel> names = [] {
        PackagedAssets::setRoot(generatedAssets());
        GzipJsonAssetService noDisk;
        noDisk.useDiskCache = false;
        const auto document =
            zorva::test::wait(noDisk.loadJsonMap(QStringLiteral("packages/mushafcore/assets/jsons/surahs_name.json.gz")));
        std::vector<SurahNamesModel> list;
        for (const auto& surah : document["data"]["surahs"])
            list.push_back(SurahNamesModel::fromJson(surah));
        return list;
    }();
    return names;
}

QByteArray gunzipBytes(const QByteArray& packed)
{
    z_stream stream{};
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = static_cast<uInt>(packed.size());
    QByteArray plain;
    char chunk[1 << 15];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        plain.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? plain : QByteArray();
}

std::shared_ptr<const QpcV4AssetsStore> generatedLayout()
{
    static const std::shared_ptr<const QpcV4AssetsStore> store = [] {
        PackagedAssets::setRoot(generatedAssets());
        return zorva::test::wait(QpcV4AssetsLoader::load());
    }();
    return store;
}

QCoro::Task<std::vector<SurahModel>> loadGeneratedSurahs() { co_return generatedSurahs(); }
QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> loadGeneratedLayout() { co_return generatedLayout(); }

QByteArray gzipBytes(const QByteArray& plain)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(plain.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

nlohmann::json packLayoutJson()
{
    using Json = nlohmann::json;
    Json words = Json::array();
    for (int i = 0; i < kQuranAyahCount; ++i)
        words.push_back(Json::array({i / 60 + 1, i % 60 + 1, 1, "w"}));
    Json lines = Json::array();
    for (int p = 1; p <= 604; ++p) {
        const int first = (p - 1) * kQuranAyahCount / 604 + 1;
        const int last = p * kQuranAyahCount / 604;
        lines.push_back(Json::array({p, 2, 0, 0, 0, first, last, 15.0}));
        lines.push_back(Json::array({p, 1, 1, 1, p, 0, 0, 3.0}));
    }
    Json widths = Json::array();
    for (int p = 0; p < 604; ++p)
        widths.push_back(16.0);
    return Json{{"version", 1}, {"words", words}, {"lines", lines}, {"line_em", widths}};
}

void ReaderFoldersFixture::SetUp()
{
    const QString support = m_home.path(QStringLiteral("support"));
    const QString documents = m_home.path(QStringLiteral("documents"));
    QDir().mkpath(support);
    QDir().mkpath(documents);
    ReaderDirectories::setStandardFolders({[support] { return support; }, [documents] { return documents; }});
    GzipJsonAssetService::clearMemory();
    m_previousAssetRoot = PackagedAssets::root();
}

void ReaderFoldersFixture::TearDown()
{
    GzipJsonAssetService::clearMemory();
    ReaderDirectories::reset();
    PackagedAssets::setRoot(m_previousAssetRoot);
}

} // namespace mushafcore::test
