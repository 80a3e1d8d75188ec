#pragma once
// A reader with no Quran model and no pages, for tests of whole-surah playback,
// which needs neither: recitation shows nothing on it. A reader with surahs but
// no pages overrides `surahs`.

#include "mushafcore/recitation_reader.h"

namespace mushafcore::testing {

class BlankRecitationReader : public RecitationReader {
public:
    const std::vector<SurahModel>& surahs() const override { return m_surahs; }
    const std::vector<std::vector<AyahModel>>& pages() const override { return m_pages; }
    ReaderValue<int>& currentPage() override { return m_page; }
    void setReciting(bool) override {}
    void selectAyah(int, bool) override {}
    void turnTo(int) override {}
    void showControls() override {}

private:
    std::vector<SurahModel> m_surahs;
    std::vector<std::vector<AyahModel>> m_pages;
    ReaderValue<int> m_page{1};
};

} // namespace mushafcore::testing
