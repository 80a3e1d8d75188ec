#pragma once
// Numbers for display and numbers typed by the user. Arabic-Indic digits are only
// ever produced for display, after a text has been composed; everything stored or
// computed uses ASCII digits. All functions are pure and safe on any thread.

#include <QString>
#include <QStringView>

#include <concepts>
#include <optional>

namespace zorva {

// Every ASCII digit replaced by the Arabic-Indic digit of the same value; every
// other character (points, signs, digits already Arabic) stays as it is.
QString shapeArabicDigits(QStringView text);

// Arabic-Indic (U+0660..U+0669) and extended Arabic-Indic (U+06F0..U+06F9) digits
// replaced by ASCII digits.
QString westernDigits(QStringView text);

// The text itself, shaped when `arabic` is true.
QString arabicDigits(QStringView text, bool arabic);

// The integer's decimal text, shaped when `arabic` is true (-5 -> -٥).
template <std::integral T>
QString arabicDigits(T value, bool arabic)
{
    return arabicDigits(QString::number(value), arabic);
}

// arabicDigits followed by "٪" in Arabic and "%" otherwise, without a space.
QString arabicPercent(qint64 value, bool arabic);

// A whole number typed with either kind of digit and an optional sign, blanks
// around it allowed; nothing for anything else (letters, a point, an overflow).
std::optional<qint64> parseTypedInt(QStringView text);

// A non-negative decimal typed with either kind of digit, where ",", "." and "٫"
// all mark the decimal point; nothing for a sign, grouping, or an infinite value.
std::optional<double> parseTypedDecimal(QStringView text);

} // namespace zorva
