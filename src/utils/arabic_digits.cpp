#include "utils/arabic_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace zorva {

namespace {

constexpr char16_t kArabicIndicZero = 0x0660;
constexpr char16_t kExtendedArabicIndicZero = 0x06F0;

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An ASCII copy of text that holds only ASCII characters, or nothing.
std::optional<std::string> asciiOnly(QStringView text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        out.push_back(char(c.unicode()));
    }
    return out;
}

} // namespace

QString shapeArabicDigits(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (isAsciiDigit(c.unicode()))
            c = QChar(char16_t(kArabicIndicZero + (c.unicode() - u'0')));
    }
    return out;
}

QString westernDigits(QStringView text)
{
    // Every digit lies in the basic plane, so surrogate pairs pass through untouched.
    QString out = text.toString();
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= kArabicIndicZero && u <= kArabicIndicZero + 9)
            c = QChar(char16_t(u - 0x0630));
        else if (u >= kExtendedArabicIndicZero && u <= kExtendedArabicIndicZero + 9)
            c = QChar(char16_t(u - 0x06C0));
    }
    return out;
}

QString arabicDigits(QStringView text, bool arabic)
{
    return arabic ? shapeArabicDigits(text) : text.toString();
}

QString arabicPercent(qint64 value, bool arabic)
{
    return arabicDigits(value, arabic) + (arabic ? QStringLiteral(u"\u066A") : QStringLiteral("%"));
}

std::optional<qint64> parseTypedInt(QStringView text)
{
    const auto ascii = asciiOnly(westernDigits(text.trimmed()));
    if (!ascii || ascii->empty())
        return std::nullopt;
    std::string_view digits = *ascii;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars takes no "+" and would take a second sign; only digits may follow.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Parsed with the sign so that the most negative value still fits.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    qint64 value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseTypedDecimal(QStringView text)
{
    QString western = westernDigits(text.trimmed());
    western.replace(QLatin1Char(','), QLatin1Char('.'));
    western.replace(QChar(0x066B), QLatin1Char('.'));
    const auto ascii = asciiOnly(western);
    if (!ascii || ascii->empty())
        return std::nullopt;

    // Digits with at most one point, and at least one digit (".", "5." and ".5" alike).
    int points = 0;
    int digits = 0;
    for (char c : *ascii) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return std::nullopt;
    }
    if (points > 1 || digits == 0)
        return std::nullopt;

    double value = 0;
    const auto [end, error] = std::from_chars(ascii->data(), ascii->data() + ascii->size(), value);
    if (error != std::errc() || end != ascii->data() + ascii->size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace zorva
