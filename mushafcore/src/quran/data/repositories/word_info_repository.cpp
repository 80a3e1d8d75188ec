/*
 * Loads word files from the current content source and keeps each parsed surah in memory by kind
 * and surah number. getWordInfo and prewarmRecitationsSurah both go through ensureSurahLoaded,
 * which suspends while the bytes are read. getRecitationWordInfoSync looks only in the cache, so
 * it finds nothing until one of them has loaded the surah. A missing or unusable file leaves no
 * cache entry, and the next request reads it again.
 */
#include "mushafcore/word_info_repository.h"

#include "mushafcore/quran_content.h"
#include "quran/reader_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <stdexcept>

namespace mushafcore {

namespace {

int kindKey(WordInfoKind kind) { return static_cast<int>(kind); }

} // namespace

WordInfoRepository::WordInfoRepository()
{
    for (WordInfoKind kind : kWordInfoKinds) {
        m_cache.insert(kindKey(kind), {});
        m_prewarming.insert(kindKey(kind), {});
    }
}

// The tajweed check comes first, so asking for that kind throws even when no real source is set.
bool WordInfoRepository::isKindAvailable(WordInfoKind kind) const
{
    if (kind == WordInfoKind::tajweed)
        throw std::logic_error(
            "WordInfoKind.tajweed is served by TajweedAyaRepository, not WordInfoRepository.");
    if (!QuranContent::hasRealSource())
        return false;
    return QuranContent::source().providesPrefix(wordInfoKindPrefix(kind));
}

bool WordInfoRepository::isCached(WordInfoKind kind, int surah) const
{
    return m_cache.value(kindKey(kind)).contains(surah);
}

QCoro::Task<std::shared_ptr<const QiraatSurahWords>> WordInfoRepository::ensureSurahLoaded(WordInfoKind kind,
                                                                                           int surah)
{
    if (auto cached = m_cache[kindKey(kind)].value(surah))
        co_return cached;
    const QString id = wordInfoContentId(kind, surah);
    if (id.isEmpty())
        co_return std::shared_ptr<const QiraatSurahWords>();
    const std::optional<QByteArray> bytes = co_await QuranContent::source().read(id);
    if (!bytes)
        co_return std::shared_ptr<const QiraatSurahWords>();
    // Decoding first lets bad bytes be reported as such. Stateless makes a sequence cut off at the
    // end of the file an error too, instead of waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*bytes);
    QString error;
    QJsonDocument document;
    if (utf8.hasError()) {
        error = QStringLiteral("invalid UTF-8");
    } else {
        QJsonParseError parse{};
        document = QJsonDocument::fromJson(text.toUtf8(), &parse);
        if (parse.error != QJsonParseError::NoError)
            error = parse.errorString() + QStringLiteral(" at offset ") + QString::number(parse.offset);
    }
    if (!error.isEmpty()) {
        readerLog(QStringLiteral("WordInfoRepository"),
                  QStringLiteral("WordInfoRepository: ") + id + QStringLiteral(" is not valid JSON — ") + error);
        co_return std::shared_ptr<const QiraatSurahWords>();
    }
    // Valid JSON of the wrong shape gives null like the failures above, but without a log line.
    if (!document.isArray())
        co_return std::shared_ptr<const QiraatSurahWords>();
    // fromJson can throw WordInfoTypeError; as the insert comes after it, a failed file is never
    // cached and the exception reaches the awaiting caller.
    auto parsed = std::make_shared<const QiraatSurahWords>(QiraatSurahWords::fromJson(document.array()));
    m_cache[kindKey(kind)].insert(surah, parsed);
    co_return parsed;
}

QCoro::Task<std::optional<QiraatWordInfo>> WordInfoRepository::getWordInfo(WordInfoKind kind, WordRef word)
{
    const auto surah = co_await ensureSurahLoaded(kind, word.surah);
    if (!surah)
        co_return std::nullopt;
    co_return surah->lookup(word);
}

std::optional<QiraatWordInfo> WordInfoRepository::getRecitationWordInfoSync(const WordRef& word) const
{
    const auto surah = m_cache.value(kindKey(WordInfoKind::recitations)).value(word.surah);
    return surah ? surah->lookup(word) : std::nullopt;
}

// True only when this call brought the surah into the cache; false when it was cached already, is
// being prewarmed, or its file is unusable.
QCoro::Task<bool> WordInfoRepository::prewarmRecitationsSurah(int surah)
{
    const int key = kindKey(WordInfoKind::recitations);
    if (m_cache[key].contains(surah) || m_prewarming[key].contains(surah))
        co_return false;
    m_prewarming[key].insert(surah);
    // A destructor removes the mark, so it also goes when the load throws. A mark left behind
    // would make every later prewarm of that surah return false.
    struct Done {
        QSet<int>& set;
        int surah;
        ~Done() { set.remove(surah); }
    } done{m_prewarming[key], surah};
    co_await ensureSurahLoaded(WordInfoKind::recitations, surah);
    co_return m_cache[key].contains(surah);
}

// Empties the meaning cache alone. Surahs already handed out stay valid through their shared
// pointers.
void WordInfoRepository::clearKind()
{
    m_cache[kindKey(WordInfoKind::meaning)].clear();
}

} // namespace mushafcore
