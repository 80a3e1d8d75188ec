/*
 * Turns a JSON file from the content root into two bounded lists of titles and addresses. load
 * fetches the bytes, parse checks their size and shape, and zakatSourceList filters each array
 * through zakatSourceText. A bad entry is skipped alone, whereas an oversized or non-object
 * document gives nothing at all.
 */
#include "features/zakat/zakat_sources.h"

#include "base/log.h"
#include "content/content_root.h"
#include "utils/json.h"

#include <QRegularExpression>

namespace zorva {

namespace {

std::optional<QString> zakatSourceText(const Json& object, const char* key, int most)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    // Line breaks and tabs inside the text become single spaces here, before the length and the
    // control characters are checked.
    QString text = fromStd(found->get<std::string>()).simplified();
    if (text.isEmpty() || text.size() > most)
        return std::nullopt;
    // The format category holds invisible marks such as direction overrides, so a text with one is
    // refused whole.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return std::nullopt;
    return text;
}

QList<ZakatSource> zakatSourceList(const Json& document, const char* key)
{
    // A host with a dot, then an optional path: what a reader types into a browser.
    static const QRegularExpression address(QStringLiteral(R"(^[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+(/[A-Za-z0-9._~%!$&'()*+,;=:@/?#-]*)?$)"));
    QList<ZakatSource> out;
    const auto found = document.find(key);
    if (found == document.end() || !found->is_array())
        return out;
    for (const Json& entry : *found) {
        // The cap counts accepted entries, so skipped ones use up no places.
        if (out.size() >= ZakatSources::kMostPerList)
            break;
        if (!entry.is_object())
            continue;
        const std::optional<QString> title = zakatSourceText(entry, "title", ZakatSources::kMostTitle);
        const std::optional<QString> where = zakatSourceText(entry, "address", ZakatSources::kMostAddress);
        if (!title || !where || !address.match(*where).hasMatch())
            continue;
        out.append({*title, *where});
    }
    return out;
}

} // namespace

std::optional<ZakatSources> ZakatSources::parse(const QByteArray& bytes)
{
    if (bytes.size() > kMostBytes)
        return std::nullopt;
    const std::optional<Json> document = tryParseJson(bytes);
    if (!document || !document->is_object())
        return std::nullopt;
    // A missing list is no failure: an empty object gives two empty lists.
    return ZakatSources{zakatSourceList(*document, "livestock"), zakatSourceList(*document, "crops")};
}

QCoro::Task<std::optional<ZakatSources>> ZakatSources::load(const ContentRoot& root)
{
    const QString id = QString::fromLatin1(kContentId);
    QCoro::Task<std::optional<QByteArray>> reading = root.read(id);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        co_return std::nullopt;
    std::optional<ZakatSources> sources = parse(*bytes);
    // Only a file that was read and then refused is logged; an absent one returns silently above.
    if (!sources)
        logLine(QStringLiteral("[zakat] ") + id + QStringLiteral(" is not a list of references"));
    co_return sources;
}

} // namespace zorva
