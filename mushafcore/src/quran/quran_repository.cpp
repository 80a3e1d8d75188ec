/*
 * Loads the Quran text and surah names from packaged assets, and keeps the last page, bookmarks
 * and stopped ayahs in the current ReaderBox. Asset loads carry a shape check that throws on the
 * wrong kind of document. A parse of the text can be started ahead on a worker; the next
 * loadSurahModels takes its result or falls back to an ordinary load. Each save writes the box
 * first and then calls its hook, if one is set and account state is not being applied. A malformed
 * last page throws on reading, while unreadable bookmarks and stopped ayahs are skipped.
 */
#include "mushafcore/quran_repository.h"

#include "base/json_number.h"
#include "base/strict_json.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/reader_box.h"
#include "quran/reader_log.h"

#include <QCoroFuture>
#include <QFuture>

#include <cmath>
#include <memory>
#include <utility>
#include <limits>

namespace mushafcore {

namespace {

// One stored bookmark element; throws when it cannot be read.
BookmarkModel readStoredBookmark(const QuranJson& element)
{
    // Two stored forms are accepted: a plain object, and a string holding the object's JSON text,
    // which is the form saveBookmarks writes.
    if (element.is_object())
        return BookmarkModel::fromJson(element);
    if (element.is_string()) {
        std::string error;
        const std::optional<QuranJson> decoded =
            zorva::decodeStrictJson<QuranJson>(element.get_ref<const std::string&>(), &error);
        if (!decoded)
            throw FormatError(QStringLiteral("bookmark text refused: ") + QString::fromStdString(error));
        if (!decoded->is_object())
            throw FormatError(QStringLiteral("bookmark text is not an object"));
        return BookmarkModel::fromJson(*decoded);
    }
    throw FormatError(QStringLiteral("Unexpected bookmark type: ") + QString::fromUtf8(element.type_name()));
}

// The result points into object, so the document must stay alive while it is used.
const AssetJson& requireMember(const AssetJson& object, const char* key)
{
    if (!object.is_object() || !object.contains(key))
        throw FormatError(QStringLiteral("missing member \"%1\"").arg(QLatin1String(key)));
    return object.at(key);
}

} // namespace

// Returning a reference lets the application assign the hook through the same call that
// saveLastPage reads it with. The slot is empty until then, and calling an empty std::function
// throws, so it is tested before use.
std::function<void(int)>& ReaderStateHooks::lastPage()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<void(const QString&)>& ReaderStateHooks::bookmarks()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& ReaderStateHooks::stoppedAyahs()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// While this is true the saves still write to the box but call no hook, so state that is being
// applied is not reported out again as a new change.
bool& ReaderStateHooks::applyingAccountState()
{
    static bool applying = false;
    return applying;
}

namespace {

// "data"."surahs" of the Quran text, checked to be a list.
const AssetJson& surahList(const AssetJson& document)
{
    const AssetJson& data = requireMember(document, "data");
    if (!data.is_object())
        throw FormatError(QStringLiteral("\"data\" is not an object"));
    const AssetJson& surahs = requireMember(data, "surahs");
    if (!surahs.is_array())
        throw FormatError(QStringLiteral("\"surahs\" is not a list"));
    return surahs;
}

// The surahs read from the text's document.
std::vector<SurahModel> surahModelsOf(const AssetJson& document)
{
    if (!document.is_object())
        throw FormatError(QStringLiteral("Expected JSON Map in ") + QuranRepository::kQuranAsset);
    const AssetJson& list = surahList(document);
    std::vector<SurahModel> surahs;
    surahs.reserve(list.size());
    for (const AssetJson& surah : list)
        surahs.push_back(SurahModel::fromDownloadedFontsJson(surah));
    // Because an empty list throws, an empty vector can only mean that nothing was read, and
    // loadSurahModels relies on that.
    if (surahs.empty())
        throw FormatError(QStringLiteral("\"surahs\" is empty"));
    return surahs;
}

// A reading of the surahs started ahead, with what it was started over.
struct SurahsReadAhead {
    // The root and disk path are recorded at the start so that loadSurahModels can tell whether
    // the reading still matches the assets in use.
    QString root;
    std::optional<QString> diskPath;
    // A null pointer means success; otherwise it holds what the reading failed with.
    QFuture<std::exception_ptr> done;
    // Shared with the reader closure on the worker, so the vector survives even if this record is
    // dropped or replaced while the worker still runs.
    std::shared_ptr<std::vector<SurahModel>> surahs;
};

// Holds one reading at most. Starting another replaces the record, and loadSurahModels empties it.
std::optional<SurahsReadAhead>& surahsReadAhead()
{
    static std::optional<SurahsReadAhead> held;
    return held;
}

} // namespace

QCoro::Task<AssetJson> QuranRepository::getQuranDataV3() const
{
    GzipJsonAssetService::ShapeCheck check = [](const AssetJson& document) { surahList(document); };
    AssetJson document = co_await m_assets.loadJsonMap(kQuranAsset, std::move(check));
    // On a non-const document, operator[] would insert null for a missing key; the shape check
    // demands both keys beforehand. The list is then moved out, which avoids copying the whole
    // text.
    AssetJson& data = document["data"];
    co_return std::move(data["surahs"]);
}

QCoro::Task<AssetJson> QuranRepository::getSurahs() const
{
    // Every surah name entry is an object; a copy without one is another document.
    GzipJsonAssetService::ShapeCheck check = [](const AssetJson& document) {
        const AssetJson& surahs = surahList(document);
        if (surahs.empty())
            throw FormatError(QStringLiteral("\"surahs\" is empty"));
        for (const AssetJson& surah : surahs) {
            if (!surah.is_object())
                throw FormatError(QStringLiteral("a surah entry is not an object"));
        }
    };
    // The whole document is returned here, whereas getQuranDataV3 returns only the list inside it.
    co_return co_await m_assets.loadJsonMap(kSurahNamesAsset, std::move(check));
}

void QuranRepository::readSurahModelsAhead(const QString& root) const
{
    auto surahs = std::make_shared<std::vector<SurahModel>>();
    // Text that does not decode is reported through the returned string, and nullopt means
    // success. A document of the wrong shape makes surahModelsOf throw instead.
    GzipJsonAssetService::TextReader reader = [surahs](std::string_view utf8) -> std::optional<std::string> {
        std::string error;
        const std::optional<AssetJson> document = zorva::decodeStrictJson<AssetJson>(utf8, &error);
        if (!document)
            return error;
        *surahs = surahModelsOf(*document);
        return std::nullopt;
    };
    // Braced initializers run from left to right, so the disk path is noted before the worker is
    // started.
    surahsReadAhead() = SurahsReadAhead{root, m_assets.useDiskCache ? m_assets.diskCopyPath(kQuranAsset) : std::nullopt,
                                        m_assets.readAheadInWorker(root, kQuranAsset, std::move(reader)), surahs};
}

QCoro::Task<std::vector<SurahModel>> QuranRepository::loadSurahModels() const
{
    // The slot is emptied before the first wait. A second call made during that wait finds nothing
    // and does its own load, instead of moving from the same vector.
    if (std::optional<SurahsReadAhead> ahead = std::exchange(surahsReadAhead(), std::nullopt)) {
        QFuture<std::exception_ptr> done = ahead->done;
        // The worker fills the shared vector, so it must not be touched before this wait ends. A
        // refusal arrives as a value and is not thrown, which leaves the ordinary load below to
        // report the problem.
        const std::exception_ptr refused = co_await done;
        // Read from other assets, or refused: read again the usual way, which also
        // replaces a damaged disk copy and says what failed.
        const std::optional<QString> diskPath = m_assets.useDiskCache ? m_assets.diskCopyPath(kQuranAsset) : std::nullopt;
        if (!refused && ahead->root == PackagedAssets::root() && ahead->diskPath == diskPath && !ahead->surahs->empty())
            co_return std::move(*ahead->surahs);
    }
    std::vector<SurahModel> surahs;
    // Read inside the shape check, so a cached copy that reads as no surahs (an
    // empty list, another document) is replaced from the asset.
    GzipJsonAssetService::ShapeCheck read = [&surahs](const AssetJson& document) { surahs = surahModelsOf(document); };
    // The check writes to surahs by reference, and the coroutine frame keeps that vector alive
    // across the wait. It assigns instead of appending, so a further run on another copy would
    // replace the earlier result. The returned document itself is not needed.
    co_await m_assets.loadJsonMap(kQuranAsset, std::move(read));
    // The models hold what the reader needs of the text.
    GzipJsonAssetService::releaseText(kQuranAsset);
    co_return surahs;
}

std::optional<int> QuranRepository::getLastPage() const
{
    const std::optional<QuranJson> value = ReaderBox::current().get(QString::fromLatin1(StorageConstants::kLastPage));
    // Never stored and stored as null both mean that there is no last page; another value that is
    // not an integer throws.
    if (!value || value->is_null())
        return std::nullopt;
    const std::optional<int> page = zorva::jsonIntegral<int>(*value);
    if (!page)
        throw FormatError(QStringLiteral("\"last_page\" is not an integer"));
    return page;
}

void QuranRepository::saveLastPage(int page) const
{
    ReaderBox::current().put(QString::fromLatin1(StorageConstants::kLastPage), page);
    if (ReaderStateHooks::lastPage() && !ReaderStateHooks::applyingAccountState())
        ReaderStateHooks::lastPage()(page);
}

std::vector<BookmarkModel> QuranRepository::decodeBookmarks(const QuranJson& list)
{
    std::vector<BookmarkModel> bookmarks;
    if (!list.is_array())
        return bookmarks;
    for (const QuranJson& element : list) {
        // The try sits inside the loop so that one unreadable element costs only itself. The rest
        // are kept in their stored order.
        try {
            bookmarks.push_back(readStoredBookmark(element));
        } catch (const std::exception& error) {
            readerLog(QStringLiteral("QuranRepository"),
                      QStringLiteral("Error parsing bookmarks: ") + QString::fromUtf8(error.what()));
        }
    }
    return bookmarks;
}

std::vector<BookmarkModel> QuranRepository::getBookmarks() const
{
    const std::optional<QuranJson> stored = ReaderBox::current().get(QString::fromLatin1(StorageConstants::kBookmarks));
    if (!stored || !stored->is_array())
        return {};
    return decodeBookmarks(*stored);
}

void QuranRepository::saveBookmarks(const std::vector<BookmarkModel>& bookmarks) const
{
    const QString key = QString::fromLatin1(StorageConstants::kBookmarks);
    QuranJson texts = QuranJson::array();
    for (const BookmarkModel& bookmark : bookmarks)
        texts.push_back(bookmark.toJson().dump());
    // Elements that cannot be read are missing from getBookmarks, so a caller cannot pass them
    // back. They are carried over here, after the given bookmarks, or the save would erase them.
    // With A, B and an unreadable X stored, saving only A writes A and X, and B is gone.
    if (const std::optional<QuranJson> stored = ReaderBox::current().get(key); stored && stored->is_array()) {
        for (const QuranJson& element : *stored) {
            try {
                // Called only to see whether it throws; the decoded bookmark is dropped.
                readStoredBookmark(element);
            } catch (const std::exception&) {
                texts.push_back(element);
            }
        }
    }
    ReaderBox::current().put(key, texts);
    // The hook gets the list exactly as stored, including the carried-over elements.
    if (ReaderStateHooks::bookmarks() && !ReaderStateHooks::applyingAccountState())
        ReaderStateHooks::bookmarks()(QString::fromStdString(texts.dump()));
}

std::vector<int> QuranRepository::getStoppedAyahs() const
{
    const std::optional<QuranJson> stored =
        ReaderBox::current().get(QString::fromLatin1(StorageConstants::kStoppedAyahs));
    std::vector<int> numbers;
    if (!stored || !stored->is_array())
        return numbers;
    for (const QuranJson& element : *stored) {
        // An element that gives no number is left out without a log line, so the result can be
        // shorter than the stored list.
        if (const std::optional<int> number = decodeStoppedAyah(element))
            numbers.push_back(*number);
    }
    return numbers;
}

std::optional<int> QuranRepository::decodeStoppedAyah(const QuranJson& element)
{
    return zorva::jsonIntegral<int>(element, zorva::JsonWhole::Truncate);
}

void QuranRepository::saveStoppedAyahs(const std::vector<int>& numbers) const
{
    // The stored list is replaced as a whole. An empty vector becomes [], which clears the list
    // and is also the text the hook receives.
    const QuranJson list = numbers;
    ReaderBox::current().put(QString::fromLatin1(StorageConstants::kStoppedAyahs), list);
    if (ReaderStateHooks::stoppedAyahs() && !ReaderStateHooks::applyingAccountState())
        ReaderStateHooks::stoppedAyahs()(QString::fromStdString(list.dump()));
}

} // namespace mushafcore
