/*
 * Loads the book of narrations from a content root, groups it by surah and turns the HTML of a
 * report into styled runs. load() reads the file, parse() unpacks, decodes, filters and sorts it,
 * and the resulting map is kept in the service and shared by later calls. Reports stay raw HTML in
 * that map; parseAsbabHtml is a separate step for whoever shows one. A file that is absent or not
 * a JSON list raises AsbabLoadException, while a bad element inside the list is just skipped.
 */
#include "features/asbab/asbab_service.h"

#include "base/gzip.h"
#include "content/content_root.h"
#include "utils/json.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorva {

namespace {

const QString kAsbabId = QString::fromLatin1(AsbabService::kContentId);

// A JSON number as the surah or ayah it names: truncated, and only when it fits in
// an int (a cast of 1e300 would be undefined).
std::optional<int> asbabNumber(const Json& value)
{
    return jsonIntegral<int>(value, JsonWhole::Truncate);
}

} // namespace

// what() carries the class name as a prefix, message() is the bare text.
AsbabLoadException::AsbabLoadException(const QString& message)
    : std::runtime_error(("AsbabLoadException: " + message).toStdString()), m_message(message)
{
}

// Splits at tags and keeps three flags while walking. "a<br><strong>b</strong>" gives the
// paragraphs [a] and [b, strong]. Unknown tags vanish, their text stays.
QList<AsbabParagraph> parseAsbabHtml(QStringView text)
{
    static const QRegularExpression tagPattern(QStringLiteral("<[^>]+>"));
    // Starts with one empty paragraph, so paragraphs.last() is valid before the first break.
    QList<AsbabParagraph> paragraphs{AsbabParagraph()};
    bool quran = false;
    bool strong = false;
    bool grade = false;
    // Takes the flags as they stand, so it must run before a tag changes them. Line ends are
    // removed, not turned into spaces: "al\r\npha" becomes "alpha".
    const auto emitRun = [&](QStringView piece) {
        QString cleaned = piece.toString();
        cleaned.remove(u'\r');
        cleaned.remove(u'\n');
        if (!cleaned.isEmpty())
            paragraphs.last().append(AsbabRun{grade, quran, strong, cleaned});
    };
    qsizetype at = 0;
    QRegularExpressionMatchIterator tags = tagPattern.globalMatch(text);
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        emitRun(text.mid(at, tag.capturedStart() - at));
        at = tag.capturedEnd();
        const QString name = tag.captured().toLower();
        if (name.startsWith(u"<br")) {
            paragraphs.append(AsbabParagraph());
        } else if (name.startsWith(u"<span")) {
            // book-ayah is tested first, so a class naming both gives a quotation without a grade.
            if (name.contains(u"book-ayah"))
                quran = true;
            else if (name.contains(u"grade"))
                grade = true;
        } else if (name == u"</span>") {
            // The closing tag does not say which span it ends, so both flags drop; strong is left
            // alone.
            quran = false;
            grade = false;
        } else if (name == u"<strong>") {
            strong = true;
        } else if (name == u"</strong>") {
            strong = false;
        }
    }
    // The text after the last tag, or the whole report when it has no tags.
    emitRun(text.mid(at));
    QList<AsbabParagraph> kept;
    for (AsbabParagraph& paragraph : paragraphs) {
        const bool hasText = std::any_of(paragraph.cbegin(), paragraph.cend(),
                                         [](const AsbabRun& run) { return !run.text.trimmed().isEmpty(); });
        if (hasText)
            kept.append(std::move(paragraph));
    }
    return kept;
}

AsbabService& AsbabService::instance()
{
    static AsbabService service;
    return service;
}

AsbabBySurah AsbabService::parse(const QByteArray& compressed)
{
    const std::optional<QByteArray> plain = gunzip(compressed);
    if (!plain)
        throw AsbabLoadException(kAsbabId + QStringLiteral(" is not the book: not a whole gzip stream"));
    Json document;
    try {
        document = parseJson(*plain);
    } catch (const JsonDecodeError& error) {
        throw AsbabLoadException(kAsbabId + QStringLiteral(" is not the book: ") + QString::fromUtf8(error.what()));
    }
    if (!document.is_array())
        throw AsbabLoadException(kAsbabId + QStringLiteral(" is not a list"));
    AsbabBySurah bySurah;
    for (const Json& element : document) {
        if (!element.is_object())
            continue;
        const auto sura = element.find("sura");
        const auto aya = element.find("aya");
        const auto text = element.find("text");
        if (sura == element.end() || aya == element.end() || text == element.end() || !text->is_string())
            continue;
        // 5.9 counts as ayah 5, while the text "3" or 1e300 gives nothing and the element is
        // skipped.
        const std::optional<int> surah = asbabNumber(*sura);
        const std::optional<int> ayah = asbabNumber(*aya);
        if (!surah || !ayah)
            continue;
        // Trimmed for the test alone; the narration keeps its outer spaces.
        const QString report = fromStd(text->get<std::string>());
        if (report.trimmed().isEmpty())
            continue;
        bySurah[*surah].append(AsbabNarration{*ayah, report});
    }
    for (QList<AsbabNarration>& narrations : bySurah) {
        // Stable, so reports of one ayah stay in file order.
        std::stable_sort(narrations.begin(), narrations.end(),
                         [](const AsbabNarration& a, const AsbabNarration& b) { return a.ayah < b.ayah; });
    }
    return bySurah;
}

// The service must outlive the task, which uses m_loaded again after the read.
QCoro::Task<std::shared_ptr<const AsbabBySurah>> AsbabService::load(const ContentRoot& root)
{
    // Copies: the task's return moves from what it is given.
    if (m_loaded)
        co_return std::shared_ptr<const AsbabBySurah>(m_loaded);
    QCoro::Task<std::optional<QByteArray>> reading = root.read(kAsbabId);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        throw AsbabLoadException(kAsbabId + QStringLiteral(" is not installed"));
    auto loaded = std::make_shared<const AsbabBySurah>(parse(*bytes));
    // Two loads may overlap in the await. The first to finish sets the map and the later one
    // returns that same map, so callers share one object.
    if (!m_loaded)
        m_loaded = loaded;
    co_return std::shared_ptr<const AsbabBySurah>(m_loaded);
}

} // namespace zorva
