/*
 * Answers lookups of tajweed notes by surah and ayah from one JSON list per surah, read through
 * the current Quran content source. The controller forwards to its repository, which looks in a
 * cache first; a miss reads the file, decodes it strictly and keeps the result only when the top
 * level is an array. Unusable files give no value and are read again on the next ask, while an
 * exception from the read passes to the caller. Prewarming fills the same cache ahead of lookups
 * and ends with a notification.
 */
#include "mushafcore/tajweed_aya_ctrl.h"

#include "base/json_number.h"

#include "audio/constants/quran_content_ids.h"
#include "base/strict_json.h"
#include "mushafcore/quran_content.h"
#include "quran/reader_log.h"

#include <QPointer>

#include <cmath>
#include <limits>

namespace mushafcore {

namespace {

const QString kTajweedLog = QStringLiteral("TajweedAyaRepository");

// Zero stands for "no usable number", and the surah parser drops such elements. 6.9 is cut to 6; a
// string must be wholly decimal once trimmed, so " 4 " gives 4 and "3a" gives 0.
int tajweedAyahNumberOf(const nlohmann::json& value)
{
    if (value.is_number())
        return zorva::jsonIntegral<int>(value, zorva::JsonWhole::Truncate).value_or(0);
    if (value.is_string()) {
        bool ok = false;
        const int number = QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok, 10);
        return ok ? number : 0;
    }
    return 0;
}

} // namespace

TajweedAyahInfo TajweedAyahInfo::fromJson(const nlohmann::json& element)
{
    TajweedAyahInfo info;
    if (const auto number = element.find("aya_number"); number != element.end())
        info.ayahNumber = tajweedAyahNumberOf(*number);
    // Missing or null content leaves an empty text but still a note; a value that is not a string
    // is kept as its JSON text, so 17 becomes "17".
    if (const auto content = element.find("content"); content != element.end() && !content->is_null())
        info.content = QString::fromStdString(content->is_string() ? content->get<std::string>() : content->dump());
    return info;
}

TajweedSurahAyahs TajweedSurahAyahs::fromJson(const nlohmann::json& array)
{
    TajweedSurahAyahs surah;
    for (const nlohmann::json& element : array) {
        if (!element.is_object())
            continue;
        TajweedAyahInfo info = TajweedAyahInfo::fromJson(element);
        if (info.ayahNumber == 0)
            continue;
        // Assigning through the key lets a later element replace an earlier one for the same ayah.
        surah.ayahs[info.ayahNumber] = std::move(info);
    }
    return surah;
}

std::optional<TajweedAyahInfo> TajweedSurahAyahs::lookup(int ayahNumber) const
{
    const auto found = ayahs.find(ayahNumber);
    if (found == ayahs.end())
        return std::nullopt;
    return found->second;
}

bool TajweedAyaRepository::isAvailable() const
{
    // The prefix is asked for only when a real source is installed.
    return QuranContent::hasRealSource()
        && QuranContent::source().providesPrefix(QString::fromLatin1(TajweedAyaCtrl::kContentPrefix));
}

QCoro::Task<std::optional<TajweedSurahAyahs>> TajweedAyaRepository::ensureSurahLoaded(int surahNumber)
{
    // Named locals in every co_return: this GCC destroys a temporary there twice.
    if (const auto cached = m_cache.find(surahNumber); cached != m_cache.end()) {
        std::optional<TajweedSurahAyahs> hit = cached->second;
        co_return hit;
    }
    const std::optional<QByteArray> bytes = co_await QuranContent::source().read(QuranContentIds::tajweedAyah(surahNumber));
    // Nothing is stored for a missing file, so a later call looks for it again.
    if (!bytes)
        co_return std::nullopt;
    std::string error;
    // The decoder refuses malformed UTF-8 inside strings as it refuses bad JSON.
    const std::optional<nlohmann::json> document =
        zorva::decodeStrictJson<nlohmann::json>(std::string_view(bytes->constData(), size_t(bytes->size())), &error);
    if (!document) {
        readerLog(kTajweedLog, QStringLiteral("TajweedAyaRepository: surah %1 is not valid JSON — %2")
                                   .arg(surahNumber)
                                   .arg(QString::fromStdString(error)));
        co_return std::nullopt;
    }
    // An empty array passes this check and is cached as a surah without notes.
    if (!document->is_array())
        co_return std::nullopt;
    std::optional<TajweedSurahAyahs> surah = TajweedSurahAyahs::fromJson(*document);
    // The cache takes its own copy, since the caller gets this one.
    m_cache[surahNumber] = *surah;
    co_return surah;
}

QCoro::Task<std::optional<TajweedAyahInfo>> TajweedAyaRepository::getAyahInfo(int ayahNumber, int surahNumber)
{
    const std::optional<TajweedSurahAyahs> surah = co_await ensureSurahLoaded(surahNumber);
    std::optional<TajweedAyahInfo> found;
    if (surah)
        found = surah->lookup(ayahNumber);
    co_return found;
}

QCoro::Task<> TajweedAyaRepository::prewarmSurah(int surahNumber)
{
    // A prewarm that finds another one running for the same surah returns at once; it does not
    // wait for that load.
    if (isCached(surahNumber) || m_prewarming.contains(surahNumber))
        co_return;
    m_prewarming.insert(surahNumber);
    // The mark has to go on failure too, or each later prewarm of this surah would return without
    // reading.
    try {
        co_await ensureSurahLoaded(surahNumber);
    } catch (...) {
        m_prewarming.remove(surahNumber);
        throw;
    }
    m_prewarming.remove(surahNumber);
}

TajweedAyaCtrl::TajweedAyaCtrl(std::unique_ptr<TajweedAyaRepository> repository, QObject* parent)
    : QObject(parent), m_repository(repository ? std::move(repository) : std::make_unique<TajweedAyaRepository>())
{
}

TajweedAyaCtrl::~TajweedAyaCtrl() = default;

TajweedAyaCtrl& TajweedAyaCtrl::instance()
{
    // Lives until the process ends, like the reader's other controllers.
    static TajweedAyaCtrl* ctrl = new TajweedAyaCtrl;
    return *ctrl;
}

QCoro::Task<std::optional<TajweedAyahInfo>> TajweedAyaCtrl::getAyahInfo(int ayahNumber, int surahNumber)
{
    std::optional<TajweedAyahInfo> info = co_await m_repository->getAyahInfo(ayahNumber, surahNumber);
    co_return info;
}

// The notification follows whenever the repository call returns normally, also when the surah was
// already cached or its file was unusable; an exception skips it.
QCoro::Task<> TajweedAyaCtrl::prewarmSurah(int surahNumber)
{
    QPointer<TajweedAyaCtrl> self(this);
    co_await m_repository->prewarmSurah(surahNumber);
    if (self)
        emit self->notified({kDataId});
}

} // namespace mushafcore
