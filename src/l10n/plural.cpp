/*
 * Turns a count or a key into the text of a message and puts argument values into it.
 * selectPluralForm relies on pluralCategory once its explicit texts are ruled out, selectCase
 * looks a key up, and fillIn works on any text, whoever chose it. No state is kept between calls.
 * The chosen views and the SelectCase pointer refer to the caller's data, which must outlive them.
 */
#include "l10n/plural.h"

#include <cstdlib>

namespace zorva {

QString toName(PluralCategory category)
{
    // There is no default label, so a compiler can warn about a category left out; other, and a
    // value outside the enumeration, reach the last return.
    switch (category) {
    case PluralCategory::zero:
        return QStringLiteral("zero");
    case PluralCategory::one:
        return QStringLiteral("one");
    case PluralCategory::two:
        return QStringLiteral("two");
    case PluralCategory::few:
        return QStringLiteral("few");
    case PluralCategory::many:
        return QStringLiteral("many");
    case PluralCategory::other:
        break;
    }
    return QStringLiteral("other");
}

PluralCategory pluralCategory(qint64 count, QStringView localeName)
{
    // The rules look at the absolute value, as plural operands do.
    const quint64 n = count < 0 ? 0 - quint64(count) : quint64(count);
    if (localeName == u"ar") {
        if (n == 0)
            return PluralCategory::zero;
        if (n == 1)
            return PluralCategory::one;
        if (n == 2)
            return PluralCategory::two;
        // Only the last two digits matter from here: 103 leaves 3 and is few, 111 leaves 11 and is
        // many, 102 leaves 2 and is other.
        const quint64 rest = n % 100;
        if (rest >= 3 && rest <= 10)
            return PluralCategory::few;
        if (rest >= 11)
            return PluralCategory::many;
        return PluralCategory::other;
    }
    if (localeName == u"en")
        return n == 1 ? PluralCategory::one : PluralCategory::other;
    return PluralCategory::other;
}

QStringView selectPluralForm(qint64 count, QStringView localeName, const PluralForms& forms)
{
    // These tests use the signed count, so -1 skips them, yet in English it still gets the one
    // text through its absolute value.
    if (count == 0 && !forms.zero.isNull())
        return forms.zero;
    if (count == 1 && !forms.one.isNull())
        return forms.one;
    if (count == 2 && !forms.two.isNull())
        return forms.two;
    QStringView chosen;
    switch (pluralCategory(count, localeName)) {
    case PluralCategory::zero:
        chosen = forms.zero;
        break;
    case PluralCategory::one:
        chosen = forms.one;
        break;
    case PluralCategory::two:
        chosen = forms.two;
        break;
    case PluralCategory::few:
        chosen = forms.few;
        break;
    case PluralCategory::many:
        chosen = forms.many;
        break;
    case PluralCategory::other:
        break;
    }
    return chosen.isNull() ? forms.other : chosen;
}

const SelectCase* selectCase(QStringView key, std::span<const SelectCase> cases)
{
    const auto find = [&](QStringView wanted) -> const SelectCase* {
        for (const SelectCase& c : cases) {
            if (c.key == wanted)
                return &c;
        }
        return nullptr;
    };
    if (const SelectCase* exact = find(key))
        return exact;
    // For "fajr." the part after the dot is empty, so it matches only a case with an empty key.
    if (const qsizetype dot = key.lastIndexOf(u'.'); dot >= 0) {
        if (const SelectCase* last = find(key.mid(dot + 1)))
            return last;
    }
    return find(u"other");
}

QString fillIn(QStringView text, std::span<const MessageArg> args)
{
    QString out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'{', i);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        out.append(text.mid(i, open - i));
        const QStringView name = text.mid(open + 1, close - open - 1);
        const MessageArg* arg = nullptr;
        for (const MessageArg& a : args) {
            if (a.name == name) {
                arg = &a;
                break;
            }
        }
        if (arg) {
            out.append(arg->value);
            i = close + 1;
        } else {
            // Not a placeholder of ours: keep the brace and look again after it.
            out.append(u'{');
            // Moving past a single brace lets an inner placeholder match: in "{{a}}" the name "{a"
            // fails, then {a} is found on the next round.
            i = open + 1;
        }
    }
    out.append(text.mid(i));
    return out;
}

} // namespace zorva
