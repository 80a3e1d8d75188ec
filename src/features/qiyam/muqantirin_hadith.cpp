/*
 * Turns the pack's hadith reference file into four display lines for one interface language.
 * load() reads the bytes through the content root and passes them to parse(), which picks and
 * checks each line separately. A bad line comes out empty without spoiling the others, and a
 * result with no line at all becomes nullopt, so callers have a single "nothing to show" case.
 */
#include "features/qiyam/muqantirin_hadith.h"

#include "base/log.h"
#include "content/content_root.h"
#include "utils/arabic_digits.h"
#include "utils/json.h"

namespace zorva {

namespace {

// Reads `stem` plus "Ar" or "En". With "narrator" in English, an absent or rejected narratorEn
// falls back to narratorAr, whose digits then stay as written.
QString muqantirinLine(const Json& document, const std::string& stem, bool arabic)
{
    const auto read = [&document](const std::string& key) {
        const auto found = document.find(key);
        if (found == document.end() || !found->is_string())
            return QString();
        // Line breaks and tabs become single spaces here, so the control check below rejects only
        // what remains. The length is measured after this step, and a line that is too long is
        // dropped, not cut.
        QString text = fromStd(found->get<std::string>()).simplified();
        if (text.size() > MuqantirinHadithReferences::kMostLine)
            return QString();
        for (const QChar c : text)
            if (c.category() == QChar::Other_Control)
                return QString();
        return text;
    };
    const QString ar = read(stem + "Ar");
    QString line = arabic ? ar : read(stem + "En");
    if (line.isEmpty())
        line = ar;
    // Every number reads in Arabic-Indic digits in the Arabic interface.
    return arabic ? shapeArabicDigits(line) : line;
}

} // namespace

std::optional<MuqantirinHadithReferences> MuqantirinHadithReferences::parse(const QByteArray& bytes, bool arabic)
{
    // Checked before parsing, so an oversized file costs no parse; exactly 65536 bytes still
    // passes.
    if (bytes.size() > kMostBytes)
        return std::nullopt;
    const std::optional<Json> document = tryParseJson(bytes);
    if (!document || !document->is_object())
        return std::nullopt;
    // The values fill the struct by position, so this order has to follow its field order.
    MuqantirinHadithReferences out{muqantirinLine(*document, "narrator", arabic), muqantirinLine(*document, "source", arabic),
                                   muqantirinLine(*document, "grading", arabic),
                                   muqantirinLine(*document, "glossReference", arabic)};
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

// `root` is held by reference across the wait, so it must live until the task ends. A file that
// cannot be read returns quietly; one that was read but gives no line is logged.
QCoro::Task<std::optional<MuqantirinHadithReferences>> MuqantirinHadithReferences::load(const ContentRoot& root,
                                                                                       bool arabic)
{
    const QString id = QString::fromLatin1(kContentId);
    QCoro::Task<std::optional<QByteArray>> reading = root.read(id);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        co_return std::nullopt;
    std::optional<MuqantirinHadithReferences> references = parse(*bytes, arabic);
    if (!references)
        logLine(QStringLiteral("[muqantirin] ") + id + QStringLiteral(" holds no reference"));
    co_return references;
}

} // namespace zorva
