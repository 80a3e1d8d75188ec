#include "mushafcore/quran_repository.h"

#include "mushafcore/reader_box.h"
#include "quran/reader_log.h"

namespace mushafcore {

namespace {

// One stored bookmark element; throws when it cannot be read.
BookmarkModel readStoredBookmark(const QuranJson& element)
{
    if (element.is_object())
        return BookmarkModel::fromJson(element);
    if (element.is_string()) {
        const QuranJson decoded = QuranJson::parse(element.get<std::string>());
        if (!decoded.is_object())
            throw FormatError(QStringLiteral("bookmark text is not an object"));
        return BookmarkModel::fromJson(decoded);
    }
    throw FormatError(QStringLiteral("Unexpected bookmark type: ") + QString::fromUtf8(element.type_name()));
}

const AssetJson& requireMember(const AssetJson& object, const char* key)
{
    if (!object.is_object() || !object.contains(key))
        throw FormatError(QStringLiteral("missing member \"%1\"").arg(QLatin1String(key)));
    return object.at(key);
}

} // namespace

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

bool& ReaderStateHooks::applyingAccountState()
{
    static bool applying = false;
    return applying;
}

QCoro::Task<AssetJson> QuranRepository::getQuranDataV3() const
{
    const AssetJson document = co_await m_assets.loadJsonMap(kQuranAsset);
    const AssetJson& data = requireMember(document, "data");
    if (!data.is_object())
        throw FormatError(QStringLiteral("\"data\" is not an object"));
    const AssetJson& surahs = requireMember(data, "surahs");
    if (!surahs.is_array())
        throw FormatError(QStringLiteral("\"surahs\" is not a list"));
    co_return surahs;
}

QCoro::Task<AssetJson> QuranRepository::getSurahs() const
{
    co_return co_await m_assets.loadJsonMap(kSurahNamesAsset);
}

QCoro::Task<std::vector<SurahModel>> QuranRepository::loadSurahModels() const
{
    const AssetJson list = co_await getQuranDataV3();
    std::vector<SurahModel> surahs;
    surahs.reserve(list.size());
    for (const AssetJson& surah : list)
        surahs.push_back(SurahModel::fromDownloadedFontsJson(surah));
    co_return surahs;
}

std::optional<int> QuranRepository::getLastPage() const
{
    const std::optional<QuranJson> value = ReaderBox::current().get(QString::fromLatin1(StorageConstants::kLastPage));
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_number_integer())
        throw FormatError(QStringLiteral("\"last_page\" is not an integer"));
    return value->get<int>();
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
    if (const std::optional<QuranJson> stored = ReaderBox::current().get(key); stored && stored->is_array()) {
        for (const QuranJson& element : *stored) {
            try {
                readStoredBookmark(element);
            } catch (const std::exception&) {
                texts.push_back(element);
            }
        }
    }
    ReaderBox::current().put(key, texts);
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
        if (element.is_number())
            numbers.push_back(static_cast<int>(element.get<double>()));
    }
    return numbers;
}

void QuranRepository::saveStoppedAyahs(const std::vector<int>& numbers) const
{
    const QuranJson list = numbers;
    ReaderBox::current().put(QString::fromLatin1(StorageConstants::kStoppedAyahs), list);
    if (ReaderStateHooks::stoppedAyahs() && !ReaderStateHooks::applyingAccountState())
        ReaderStateHooks::stoppedAyahs()(QString::fromStdString(list.dump()));
}

} // namespace mushafcore
