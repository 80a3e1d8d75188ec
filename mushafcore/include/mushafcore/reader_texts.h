#pragma once
// The reader's texts, one function a text: `ql::bookmarksTitle(languageCode)`.
//
// Adding a text: put one line in the file of its area under src/core/l10n/texts/
// (every *.def there is picked up by the build):
//     READER_TEXT(bookmarksTitle, "الفواصل", "Bookmarks")
// name, then Arabic, then English, then optionally the further languages' texts as
// designated fields of QlTexts: `.fa = "..."`, `.ur = "..."`. The language is chosen
// by qlPick (core/l10n/reader_l10n.h), so a missing further language falls back as
// qlPick says.
// A text that takes values names them in braces ("Page {page}") and is filled with
// qlFill at its call site.

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

namespace mushafcore {

// The text with every {name} replaced by its value, in one pass, so a value that
// itself holds braces is inserted as it stands.
QString qlFill(QStringView text, std::initializer_list<std::pair<QStringView, QString>> values);

namespace ql {
#define READER_TEXT_NAME(name) QString name(const QString& languageCode);
#include "mushafcore/reader_text_names.inc"
#undef READER_TEXT_NAME
} // namespace ql

} // namespace mushafcore
