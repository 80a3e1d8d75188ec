#pragma once
// features/zorva_library/ holds the book library: the catalogue of PDF books
// (this file and library_catalog), the opened PDF (library_pdf_document), what
// the reader remembers per book part (library_reader_store), pen and highlighter
// marks (library_annotation_layer, library_highlights), and the two screens.
//
// LibraryBook is one book of the catalogue as the service, the packaged seed
// and the saved copy all write it; its parts are the downloader's records.

#include "content/download/library_book_downloads.h"
#include "utils/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zorva {

struct LibraryBook {
    // Sizes beyond this are clamped to it: the downloader refuses larger files anyway.
    static constexpr qint64 kMaxPdfSize = 2147483648LL;

    QString id;
    qint64 order = 0;
    QString titleAr;
    QString titleEn;
    QString authorAr;
    QString authorEn;
    QString descAr;
    QString category;
    QString coverUrl;
    QList<LibraryBookPart> parts; // at least one

    bool operator==(const LibraryBook&) const = default;

    // Nothing for a value that is not an acceptable book object.
    static std::optional<LibraryBook> fromJson(const Json& value);
    // The saved-copy form: the first part at book level, the others under "parts".
    Json toJson() const;

    // "ar" picks the Arabic text, anything else the English one; each falls back to the other.
    QString title(const QString& languageCode) const;
    QString author(const QString& languageCode) const;
};

// A part's key across the application: the book's id, "/" and the part's key.
QString libraryPartKey(const QString& bookId, const LibraryBookPart& part);
// A book id that can name a folder: not ".", not "..", no slash or backslash.
bool isSafeLibraryBookId(const QString& id);

std::optional<LibraryBookPart> libraryBookPartFromJson(const Json& value);
Json libraryBookPartToJson(const LibraryBookPart& part);

} // namespace zorva
