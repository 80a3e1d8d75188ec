#include "mushafcore/testing/quran_fixture.h"

#include "mushafcore/mushaf_print_layout.h"
#include "quran/reader_directories.h"

#include "support/wait.h"


namespace mushafcore::test {

const std::vector<SurahModel>& generatedSurahs()
{
    // As with the layout below: the wait may run a reader that asks again.
    static std::vector<SurahModel> surahs;
    static bool ready = false;
    if (!ready) {
        PackagedAssets::setRoot(generatedAssets());
        std::vector<SurahModel> loaded = zorva::test::wait(QuranRepository().loadSurahModels());
        if (!ready) {
            surahs = std::move(loaded);
            ready = true;
        }
    }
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

std::shared_ptr<const QpcV4AssetsStore> generatedLayout()
{
    // Not a guarded static: the wait runs the event loop, and a reader posted
    // earlier may ask for the layout from inside it. A guarded static would
    // then wait on its own initialisation forever; here the inner call loads
    // too, and the first store kept is the one every caller gets.
    static std::shared_ptr<const QpcV4AssetsStore> store;
    if (!store) {
        PackagedAssets::setRoot(generatedAssets());
        std::shared_ptr<const QpcV4AssetsStore> loaded = zorva::test::wait(QpcV4AssetsLoader::load());
        if (!store)
            store = std::move(loaded);
    }
    return store;
}

QCoro::Task<std::vector<SurahModel>> loadGeneratedSurahs() { co_return generatedSurahs(); }
QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> loadGeneratedLayout() { co_return generatedLayout(); }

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
    ReaderDirectories::setStandardFolders(
        {.applicationSupport = [support] { return support; }, .documents = [documents] { return documents; }});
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
