#pragma once
// The reader controller as its components see it, over the generated Quran text
// (loaded once per test binary): a current page, a closed flag, and a record of
// every notification. Page blocks come from a renderer a test may set.

#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_core.h"
#include "quran/render/page_assembly.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace mushafcore::test {

// The generated text's 114 surahs, read once.
std::shared_ptr<const QuranGetters> generatedQuranModel();

class FakeReaderCore final : public ReaderCore {
public:
    explicit FakeReaderCore(std::shared_ptr<const QuranGetters> quran = generatedQuranModel());

    bool isClosed() const override { return closed; }
    int currentPage() const override { return page; }
    void update() override { ++updates; }
    void update(const QStringList& names) override { channels.push_back(names); }
    const std::vector<SurahModel>& surahs() const override { return m_quran->surahs(); }
    const std::vector<AyahModel>& allAyahs() const override { return m_quran->allAyahs(); }
    std::shared_ptr<const std::vector<AyahModel>> heldAyahs() const override
    {
        return {m_quran, &m_quran->allAyahs()};
    }
    AyahModel getAyahByUq(int uniqueNumber) const override;
    QuranRepository& repository() override { return m_repository; }
    std::vector<QpcV4RenderBlock> pageBlocksNow(int page) override;

    const QuranGetters& quran() const { return *m_quran; }
    // Pages drawn by the generated built-in print.
    void useGeneratedPrint();

    bool closed = false;
    int page = 1;
    int updates = 0;
    std::vector<QStringList> channels;

private:
    std::shared_ptr<const QuranGetters> m_quran;
    QHash<int, AyahModel> m_byUq;
    QuranRepository m_repository;
    std::unique_ptr<PageBlockCache> m_blocks;
};

} // namespace mushafcore::test
