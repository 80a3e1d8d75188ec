#pragma once
// The Quran's two search groups, surahs and ayat, from the reader's Quran text.

#include "features/search/global_search_service.h"

#include "mushafcore/quran_models.h"

#include <functional>

namespace zorva {

// What opening a surah or an ayah hit needs: the ayah's unique number (1..6236)
// and its page in the built-in print (the mushaf maps it to the print on screen).
struct SearchAyahRef {
    int number = 0;
    int storedPage = 0;
};

class QuranSearchSource final : public SearchSource {
public:
    using Loader = std::function<QCoro::Task<std::vector<mushafcore::SurahModel>>()>;

    // Without a loader, the reader's packaged Quran text.
    explicit QuranSearchSource(Loader loader = {});

    QString logName() const override;
    QCoro::Task<std::shared_ptr<const SearchGroup>> build(QString languageCode) override;

    // The finished group, made on any thread (the keys of 6,236 ayat are made here).
    static std::shared_ptr<const SearchGroup> index(const std::vector<mushafcore::SurahModel>& surahs);

private:
    Loader m_loader;
};

} // namespace zorva
