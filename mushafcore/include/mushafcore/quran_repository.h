#pragma once
// The reader package's one way to the Quran text assets and to the reader's own
// saved state: last page, bookmarks and stop marks in the reader's box. Every
// save also tells the application through the reader's state hooks, so the
// change reaches the user's profile.

#include "mushafcore/gzip_json_asset_service.h"
#include "mushafcore/quran_models.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace mushafcore {

// The application's listeners for saved reader state; silent while an account
// state received from sync is being applied, so it is not reported back.
class ReaderStateHooks {
public:
    static std::function<void(int)>& lastPage();
    static std::function<void(const QString&)>& bookmarks();
    static std::function<void(const QString&)>& stoppedAyahs();
    static bool& applyingAccountState();
};

class QuranRepository {
public:
    static inline const QString kQuranAsset = QStringLiteral("packages/mushafcore/assets/jsons/quranV4.json.gz");
    static inline const QString kSurahNamesAsset = QStringLiteral("packages/mushafcore/assets/jsons/surahs_name.json.gz");

    // "data"."surahs" of the Quran text.
    QCoro::Task<AssetJson> getQuranDataV3() const;
    // The whole surah metadata document.
    QCoro::Task<AssetJson> getSurahs() const;
    // All 114 surahs, read. Taken from the reading ahead when one from the same
    // assets is held, else read now.
    QCoro::Task<std::vector<SurahModel>> loadSurahModels() const;
    // Starts reading the surahs under `root` (the packaged assets' root) in a worker,
    // so that a start-up can overlap it with its other steps; the next
    // loadSurahModels() takes what it read. A newer start replaces an older one.
    void readSurahModelsAhead(const QString& root) const;

    std::optional<int> getLastPage() const;
    void saveLastPage(int page) const;

    std::vector<BookmarkModel> getBookmarks() const;
    // Decodes element by element: what cannot be read is logged and skipped.
    static std::vector<BookmarkModel> decodeBookmarks(const QuranJson& list);
    // A stored stopped-ayah number: a number's whole part when it fits an int,
    // else nothing (a stored 1e300 must not turn into undefined behaviour).
    static std::optional<int> decodeStoppedAyah(const QuranJson& element);
    // Stored elements that cannot be read are kept after the saved bookmarks, so
    // that one damaged entry never costs the user the others, nor itself.
    void saveBookmarks(const std::vector<BookmarkModel>& bookmarks) const;

    std::vector<int> getStoppedAyahs() const;
    void saveStoppedAyahs(const std::vector<int>& numbers) const;

private:
    GzipJsonAssetService m_assets;
};

} // namespace mushafcore
