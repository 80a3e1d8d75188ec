/*
 * Reads the written tafsir into a hash of raw texts, divides a span of ayat into groups that share
 * a text, and fetches the ayat themselves. Loading goes from the content root through a worker
 * thread that runs the decoder, then back to the awaiting coroutine, which builds the object.
 * Texts stay raw in the hash: grouping compares them as stored, and the markup is stripped at each
 * request for one ayah's commentary. The ayat come by a separate, replaceable loader that does not
 * need the tafsir file.
 */
#include "features/audio_tafsir/written_tafsir.h"

#include "base/gzip.h"
#include "content/content_root.h"
#include "utils/json.h"

#include "mushafcore/quran_ctrl.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFutureWatcher>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <limits>

namespace zorva {

namespace {

struct WrittenDecoding {
    QHash<int, QString> texts;
    std::exception_ptr error;
};

// Exceptions are carried back as a value because QtConcurrent passes on only types derived from
// QException; a WrittenTafsirFormatError thrown through the future would reach the caller as a
// different type. The loader rethrows it with its type intact.
WrittenDecoding decodeOnWorker(QByteArray bytes)
{
    WrittenDecoding outcome;
    try {
        outcome.texts = WrittenTafsir::decode(bytes);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

bool writtenIsBlank(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace

QString AyahSpan::toString() const
{
    return QStringLiteral("AyahSpan(") + QString::number(first) + QChar(0x2013) + QString::number(last) +
           QLatin1Char(')');
}

bool WrittenTafsir::installed(const ContentRoot& root) { return root.has(QString::fromLatin1(kContentId)); }

QCoro::Task<std::optional<WrittenTafsir>> WrittenTafsir::load(const ContentRoot& root)
{
    const std::optional<QByteArray> bytes = co_await root.read(QString::fromLatin1(kContentId));
    if (!bytes)
        co_return std::nullopt;
    // The file is large: it is inflated and parsed on a worker with its own copy.
    QFutureWatcher<WrittenDecoding> watcher;
    const QFuture<WrittenDecoding> running = QtConcurrent::run(&decodeOnWorker, *bytes);
    watcher.setFuture(running);
    // An already finished run skips the wait. If it finishes just after this check, the signal is
    // not lost, since the watcher delivers it through this thread's event loop.
    if (!running.isFinished())
        co_await qCoro(&watcher, &QFutureWatcher<WrittenDecoding>::finished);
    WrittenDecoding outcome = running.result();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return WrittenTafsir(std::move(outcome.texts));
}

QHash<int, QString> WrittenTafsir::decode(const QByteArray& bytes)
{
    QByteArray text = bytes;
    // The two leading gzip signature bytes decide the path, not the file name; anything else goes
    // to the JSON parser unchanged.
    if (bytes.size() > 2 && quint8(bytes[0]) == 0x1F && quint8(bytes[1]) == 0x8B) {
        std::optional<QByteArray> inflated = gunzip(bytes);
        if (!inflated)
            throw WrittenTafsirFormatError("the written tafsir is not a readable gzip file");
        text = std::move(*inflated);
    }
    Json document;
    try {
        document = parseJson(text);
    } catch (const JsonDecodeError& error) {
        throw WrittenTafsirFormatError(error.what());
    }
    if (!document.is_array())
        throw WrittenTafsirFormatError("the written tafsir is not a list of entries");
    QHash<int, QString> texts;
    for (const Json& entry : document) {
        if (!entry.is_object())
            continue;
        const auto sura = entry.find("sura");
        const auto aya = entry.find("aya");
        const auto body = entry.find("text");
        if (sura == entry.end() || aya == entry.end() || body == entry.end() || !body->is_string())
            continue;
        const auto suraNumber = jsonIntegral<int>(*sura);
        const auto ayaNumber = jsonIntegral<int>(*aya);
        if (!suraNumber || !ayaNumber)
            continue;
        // Surah 2, ayah 255 gives 2 * 1000 + 255 = 2255, so keys stay distinct while ayah numbers
        // are below 1000. The 64-bit product lets a surah of 3000000 come out as 3000000000 and be
        // skipped rather than overflow an int.
        const qint64 key = qint64(*suraNumber) * kKeyFactor + *ayaNumber;
        if (key > std::numeric_limits<int>::max() || key < std::numeric_limits<int>::min())
            continue;
        // A later entry for the same ayah replaces the earlier one.
        texts.insert(int(key), QString::fromStdString(body->get<std::string>()));
    }
    if (texts.isEmpty())
        throw WrittenTafsirFormatError("the written tafsir holds no entry");
    return texts;
}

// Line breaks must be converted before the markup is removed, or the general tag pattern would
// swallow them. "<p>A<br/> <br>B</p>" becomes "A", newline, space, newline, "B", and the last
// pattern then leaves exactly one blank line between A and B.
QString WrittenTafsir::plain(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("[ \\t\\x{00A0}]+|&nbsp;|&#160;"));
    static const QRegularExpression blankLines(QStringLiteral("[ \\t]*\\n\\s*\\n\\s*"));
    QString result = text;
    result.replace(lineBreak, QStringLiteral("\n"));
    result.replace(markup, QString());
    result.replace(space, QStringLiteral(" "));
    result.replace(blankLines, QStringLiteral("\n\n"));
    return result.trimmed();
}

std::optional<QString> WrittenTafsir::raw(int surah, int ayah) const
{
    const auto found = m_texts.constFind(surah * kKeyFactor + ayah);
    if (found == m_texts.cend())
        return std::nullopt;
    return *found;
}

// Joins neighbours only when their raw texts are equal and not blank, so ayat without commentary
// each stand alone. For span 1–5 with the same text on 1 and 2, none on 3 and 4, and another on 5,
// the groups are 1–2, 3–3, 4–4 and 5–5.
QList<AyahSpan> WrittenTafsir::groups(int surah, AyahSpan span) const
{
    QList<AyahSpan> groups;
    int open = span.first;
    std::optional<QString> groupText = raw(surah, span.first);
    for (int ayah = span.first + 1; ayah <= span.last; ++ayah) {
        std::optional<QString> text = raw(surah, ayah);
        if (groupText && !writtenIsBlank(*groupText) && text == groupText)
            continue;
        groups.append({open, ayah - 1});
        open = ayah;
        groupText = std::move(text);
    }
    // The loop closes a group only on meeting the next one, so the last is added here; a span of
    // one ayah gets its single group from this line.
    groups.append({open, span.last});
    return groups;
}

std::optional<QString> WrittenTafsir::of(int surah, int ayah) const
{
    const std::optional<QString> text = raw(surah, ayah);
    if (!text)
        return std::nullopt;
    QString cleaned = plain(*text);
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned;
}

// --- the pane's ayat

TafsirAyatSource::Loader& TafsirAyatSource::load()
{
    static Loader loader = [](int surah) { return fromMushaf(surah); };
    return loader;
}

QCoro::Task<QList<TafsirAyah>> TafsirAyatSource::fromMushaf(int surah)
{
    mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    co_await quran.ensureCoreDataLoaded();
    QList<TafsirAyah> ayat;
    const std::vector<mushafcore::SurahModel>& surahs = quran.surahs();
    // A surah number outside the loaded list yields an empty list, not an error.
    if (surah < 1 || surah > int(surahs.size()))
        co_return ayat;
    for (const mushafcore::AyahModel& ayah : surahs[size_t(surah - 1)].ayahs) {
        QString text = ayah.text;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        ayat.append(TafsirAyah{ayah.numberInSurah, text.trimmed(), ayah.number});
    }
    co_return ayat;
}

} // namespace zorva
