/*
 * Fills named placeholders in reader texts and generates one function per text, each passing its
 * languages to qlPick().
 */
#include "mushafcore/reader_texts.h"

#include "core/l10n/reader_l10n.h"

#include <algorithm>

namespace mushafcore {

QString qlFill(QStringView text, std::initializer_list<std::pair<QStringView, QString>> values)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close > i) {
                const QStringView name = text.mid(i + 1, close - i - 1);
                // The first value with the name wins. Inserted text is not scanned again, so
                // braces inside a value stay as they are.
                const auto found = std::find_if(values.begin(), values.end(),
                                                [name](const auto& value) { return value.first == name; });
                if (found != values.end()) {
                    out += found->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown or unclosed placeholder is copied one character at a time: "{n} of {m}" with
        // only n = 3 gives "3 of {m}", and in "{a{n}" the inner {n} is still filled.
        out += text[i];
        ++i;
    }
    return out;
}

namespace ql {
// Arguments after the English text become the initialisers of QlTexts; QStringLiteral requires the
// first two texts to be string literals.
#define READER_TEXT(name, arabic, english, ...)                                                    \
    QString name(const QString& languageCode)                                                      \
    {                                                                                              \
        return qlPick(languageCode, QStringLiteral(arabic), QStringLiteral(english), QlTexts{__VA_ARGS__}); \
    }
#include "core/l10n/reader_all_texts.inc"
#undef READER_TEXT
} // namespace ql

} // namespace mushafcore
