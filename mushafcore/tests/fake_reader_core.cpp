/*
 * Backs the fake reader with the generated surahs and, on request, a page renderer. The Quran
 * model and the print's asset store are each loaded once and then shared by the whole process,
 * while the ayah index and the block cache belong to one fake. Both loads need the packaged-asset
 * root pointed at the generated assets, and the earlier root is put back afterwards.
 */
#include "tests/fake_reader_core.h"

#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/testing/quran_fixture.h"

#include "support/wait.h"

namespace mushafcore::test {

std::shared_ptr<const QuranGetters> generatedQuranModel()
{
    static const std::shared_ptr<const QuranGetters> quran = [] {
        const QString previous = PackagedAssets::root();
        PackagedAssets::setRoot(generatedAssets());
        GzipJsonAssetService noDisk;
        noDisk.useDiskCache = false;
        const AssetJson document = zorva::test::wait(noDisk.loadJsonMap(QuranRepository::kQuranAsset));
        std::vector<SurahModel> surahs;
        for (const AssetJson& surah : document["data"]["surahs"])
            surahs.push_back(SurahModel::fromDownloadedFontsJson(surah));
        PackagedAssets::setRoot(previous);
        return std::make_shared<const QuranGetters>(std::move(surahs));
    }();
    return quran;
}

FakeReaderCore::FakeReaderCore(std::shared_ptr<const QuranGetters> quran)
    : m_quran(std::move(quran))
{
    // Keyed by the ayah's running number, so getAyahByUq needs no scan; an unknown number gives
    // AyahModel::empty().
    for (const AyahModel& ayah : m_quran->allAyahs())
        m_byUq.insert(ayah.number, ayah);
}

AyahModel FakeReaderCore::getAyahByUq(int uniqueNumber) const { return m_byUq.value(uniqueNumber, AyahModel::empty()); }

std::vector<QpcV4RenderBlock> FakeReaderCore::pageBlocksNow(int page)
{
    // Until useGeneratedPrint() has run there is no cache, and a page has no blocks.
    if (!m_blocks)
        return {};
    return m_blocks->blocksFor(page);
}

void FakeReaderCore::useGeneratedPrint()
{
    const QString previous = PackagedAssets::root();
    PackagedAssets::setRoot(generatedAssets());
    // Loaded on the first call only, so it must stand between the two root changes.
    static const std::shared_ptr<const QpcV4AssetsStore> store = zorva::test::wait(QpcV4AssetsLoader::load());
    PackagedAssets::setRoot(previous);
    m_blocks = std::make_unique<PageBlockCache>(QpcV4PageRenderer::forActivePrint(store, m_quran));
}

} // namespace mushafcore::test
