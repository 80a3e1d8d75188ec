/*
 * Converts library books between JSON and LibraryBook, and picks titles and authors by language.
 * Reading is lenient about optional members, which fall back to empty text or 0, but refuses a
 * book that lacks a usable id, a title or a part. A book's files form one list of parts: the
 * top-level pdfUrl comes first and the "parts" array follows, and toJson() writes the list in the
 * same layout.
 */
#include "features/zorva_library/library_book.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorva {

namespace {

// A member's text: strings as they are, missing or null as empty, any other value as its JSON text; trimmed.
QString bookMemberText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>()).trimmed();
    // A numeric id such as 12 is thus read as the text "12".
    return QString::fromStdString(found->dump()).trimmed();
}

// A JSON number truncated toward zero; 0 for anything else (a numeral in a string included).
qint64 bookMemberWhole(const Json& object, const char* key, qint64 low, qint64 high)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return 0;
    if (found->is_number_integer()) {
        // Capped while still unsigned: the largest 64-bit value would turn into -1 if it were cast
        // first. This needs a high that is not negative, which both callers pass.
        if (found->is_number_unsigned())
            return std::clamp<qint64>(qint64(std::min<quint64>(found->get<quint64>(), quint64(high))), low, high);
        return std::clamp<qint64>(found->get<qint64>(), low, high);
    }
    // Drops the fraction toward zero, so 2.7 gives 2 and -2.7 gives -2.
    const double value = std::trunc(found->get<double>());
    if (!std::isfinite(value))
        return 0;
    return qint64(std::clamp(value, double(low), double(high)));
}

qint64 bookPdfSize(const Json& object)
{
    return bookMemberWhole(object, "pdfSize", 0, LibraryBook::kMaxPdfSize);
}

} // namespace

bool isSafeLibraryBookId(const QString& id)
{
    // Only the whole names "." and ".." are refused, so "a..b" passes.
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") && !id.contains(QLatin1Char('/'))
           && !id.contains(QLatin1Char('\\'));
}

QString libraryPartKey(const QString& bookId, const LibraryBookPart& part)
{
    // An id accepted by fromJson() has no slash, so the first slash ends the id even if the part's
    // key contains more: "b1/p/2" is part "p/2" of book "b1".
    return bookId + QLatin1Char('/') + part.key;
}

std::optional<LibraryBookPart> libraryBookPartFromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    LibraryBookPart part;
    part.key = bookMemberText(value, "key");
    part.pdfUrl = bookMemberText(value, "pdfUrl");
    // Key and address are required; a missing title or size still gives a part.
    if (part.key.isEmpty() || part.pdfUrl.isEmpty())
        return std::nullopt;
    part.title = bookMemberText(value, "title");
    part.pdfSize = bookPdfSize(value);
    return part;
}

Json libraryBookPartToJson(const LibraryBookPart& part)
{
    Json out = Json::object();
    out["key"] = part.key;
    out["pdfUrl"] = part.pdfUrl;
    // An empty title and an unknown size are left out and read back as empty and 0.
    if (!part.title.isEmpty())
        out["title"] = part.title;
    if (part.pdfSize > 0)
        out["pdfSize"] = part.pdfSize;
    return out;
}

std::optional<LibraryBook> LibraryBook::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    LibraryBook book;
    book.id = bookMemberText(value, "id");
    // The id names the book's download folder: a dot name or a path is refused here, before any path exists.
    if (!isSafeLibraryBookId(book.id))
        return std::nullopt;
    book.titleAr = bookMemberText(value, "titleAr");
    book.titleEn = bookMemberText(value, "titleEn");
    if (book.titleAr.isEmpty() && book.titleEn.isEmpty())
        return std::nullopt;
    const QString pdfUrl = bookMemberText(value, "pdfUrl");
    // The file named at the top level has no key of its own, so it takes the book's id as its key,
    // with an empty title.
    if (!pdfUrl.isEmpty())
        book.parts.append(LibraryBookPart{book.id, pdfUrl, bookPdfSize(value), {}});
    if (const auto parts = value.find("parts"); parts != value.end() && parts->is_array()) {
        for (const Json& element : *parts) {
            // An unreadable element is skipped alone; the others keep their order.
            if (auto part = libraryBookPartFromJson(element))
                book.parts.append(std::move(*part));
        }
    }
    if (book.parts.isEmpty())
        return std::nullopt;
    book.order = bookMemberWhole(value, "order", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    book.authorAr = bookMemberText(value, "authorAr");
    book.authorEn = bookMemberText(value, "authorEn");
    book.descAr = bookMemberText(value, "descAr");
    book.category = bookMemberText(value, "category");
    book.coverUrl = bookMemberText(value, "coverUrl");
    return book;
}

Json LibraryBook::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["order"] = order;
    out["titleAr"] = titleAr;
    out["titleEn"] = titleEn;
    out["authorAr"] = authorAr;
    out["authorEn"] = authorEn;
    out["descAr"] = descAr;
    out["category"] = category;
    out["coverUrl"] = coverUrl;
    // Without parts no pdfUrl is written, and fromJson() would refuse the result.
    if (parts.isEmpty())
        return out;
    out["pdfUrl"] = parts.first().pdfUrl;
    if (parts.first().pdfSize > 0)
        out["pdfSize"] = parts.first().pdfSize;
    // Three parts give an array of two, since the first is already written at the top level; a
    // single part gives no array.
    if (parts.size() >= 2) {
        Json rest = Json::array();
        for (qsizetype i = 1; i < parts.size(); ++i)
            rest.push_back(libraryBookPartToJson(parts[i]));
        out["parts"] = std::move(rest);
    }
    return out;
}

QString LibraryBook::title(const QString& languageCode) const
{
    // Only the exact code "ar" prefers Arabic; "ar-EG" or any other code prefers English. Either
    // falls back to the other language, so a book from fromJson() always has a title to show.
    if (languageCode == QLatin1String("ar"))
        return titleAr.isEmpty() ? titleEn : titleAr;
    return titleEn.isEmpty() ? titleAr : titleEn;
}

QString LibraryBook::author(const QString& languageCode) const
{
    // Unlike the title, both names may be missing, and the result is then empty.
    if (languageCode == QLatin1String("ar"))
        return authorAr.isEmpty() ? authorEn : authorAr;
    return authorEn.isEmpty() ? authorAr : authorEn;
}

} // namespace zorva
