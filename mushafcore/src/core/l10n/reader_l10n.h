#pragma once
// The reader's own choice of text, writing direction and interface font by
// language code. Every reader text is written at its call site in Arabic and
// English, with the further languages' texts given where they exist.

#include <QString>

namespace mushafcore {

// The texts beyond Arabic and English; an empty text counts as missing.
struct QlTexts {
    // Defaulted, so that a table names only the languages it has.
    QString am{}, bn{}, de{}, es{}, fa{}, fil{}, fr{}, ha{}, hi{}, id{}, ko{}, ms{}, ne{}, ru{}, so{}, sw{}, tr{}, ur{}, zh{};
};

// Codes are compared exactly: "EN", "en-GB" or no code give the Arabic text.
QString qlPick(const QString& languageCode, const QString& arabic, const QString& english,
               const QlTexts& others = {});
bool qlIsRtl(const QString& languageCode);
// The family name without the package prefix.
QString qlUiFont(const QString& languageCode);
// The packaged Quran text font ("hafs").
inline const QString kQuranTextFontAsset = QStringLiteral("packages/mushafcore/assets/fonts/hafs.ttf");
// "packages/mushafcore/" + the family; for "hafs", the family the packaged Quran
// text font registered under.
QString qlFontFamily(const QString& family);
// Whether a text itself (a language's, tafsir's or translation's name) reads right to left.
bool isRtlLanguage(const QString& text);

} // namespace mushafcore
