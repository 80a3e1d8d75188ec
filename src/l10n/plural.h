#pragma once
// The selection machinery shared by every message of the catalogues: plural forms
// chosen by a count, texts chosen by a key, and {name} placeholders filled in.
// AppLocalizations wraps these for messages written in both languages at once;
// they are free functions so that they can be checked on their own.

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <span>

namespace zorva {

enum class PluralCategory { zero, one, two, few, many, other };

QString toName(PluralCategory category);

// The count's plural category under the language's rules: for "ar" zero, one, two,
// few (n % 100 in 3..10), many (n % 100 in 11..99) or other; for "en" one or other.
// Any other language has only other.
PluralCategory pluralCategory(qint64 count, QStringView localeName);

// The texts of one plural message in one language. A null view means the message
// has no text for that form; `other` is always given.
struct PluralForms {
    QStringView zero = {};
    QStringView one = {};
    QStringView two = {};
    QStringView few = {};
    QStringView many = {};
    QStringView other = {};
};

// Explicit 0, 1 and 2 first (when the message has that text), then the text of
// the count's category, falling back to the other text.
QStringView selectPluralForm(qint64 count, QStringView localeName, const PluralForms& forms);

// One case of a select message, with its text in both languages.
struct SelectCase {
    QStringView key;
    QStringView en;
    QStringView ar;
};

// The case of the key itself, else of the part after its last "." (so a qualified
// enumeration name such as "Prayer.fajr" finds "fajr"), else the "other" case;
// nullptr when none of them is present.
const SelectCase* selectCase(QStringView key, std::span<const SelectCase> cases);

// A value for a {name} placeholder.
struct MessageArg {
    QStringView name;
    QString value;
};

// The text with every {name} of a given argument replaced by its value, in one pass,
// so a value that itself contains braces is inserted as it stands. Braces that name
// no argument are kept.
QString fillIn(QStringView text, std::span<const MessageArg> args);
inline QString fillIn(QStringView text, std::initializer_list<MessageArg> args)
{
    return fillIn(text, std::span<const MessageArg>(args.begin(), args.size()));
}

} // namespace zorva
