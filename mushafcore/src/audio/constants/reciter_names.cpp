/*
 * Turns a reciter's Arabic name into the text shown for a language code. An override with text for
 * the script wins; otherwise the name is split into base and suffix, each is looked up by
 * language, and the two are joined again. A base without a label falls back to the whole Arabic
 * form. The override table is shared mutable state, read afresh on each call.
 */
#include "mushafcore/reciter_names.h"

#include "audio/constants/reciter_catalogue_data.h"

namespace mushafcore {

namespace {

bool isArabicScript(const QString& langCode)
{
    return langCode == u"ar" || langCode == u"ur" || langCode == u"fa";
}

// The first table entry that matches wins, so table order decides when one ending contains
// another. The pointer refers into the shared table.
const reciter_data::Suffix* suffixOf(const QString& name)
{
    for (const reciter_data::Suffix& suffix : reciter_data::suffixes()) {
        if (name.endsWith(suffix.arabic))
            return &suffix;
    }
    return nullptr;
}

} // namespace

QHash<QString, ReciterNameOverride>& ReciterNames::overrides()
{
    static QHash<QString, ReciterNameOverride> table;
    return table;
}

QString ReciterNames::baseName(const QString& name)
{
    const reciter_data::Suffix* suffix = suffixOf(name);
    if (!suffix)
        return name;
    return name.left(name.size() - suffix->arabic.size()).trimmed();
}

QString ReciterNames::display(const QString& name, const QString& langCode)
{
    const bool arabicScript = isArabicScript(langCode);
    if (const auto found = overrides().constFind(name); found != overrides().cend()) {
        const QString& text = arabicScript ? found->ar : found->en;
        if (!text.isEmpty())
            return text;
    }
    // Corrected before the lookups, whose keys carry the correct spelling. Overrides above are
    // keyed by the uncorrected name.
    QString lookup = name;
    lookup.replace(reciter_data::kMisspeltSurname, reciter_data::kCorrectSurname);
    QString shownArabic = lookup;
    shownArabic.replace(QStringLiteral("عبد ال"), QStringLiteral("عبدال"));
    if (arabicScript)
        return shownArabic;

    const reciter_data::Suffix* suffix = suffixOf(lookup);
    if (suffix)
        lookup = baseName(lookup);

    QString label;
    if (const auto meanings = reciter_data::meaningsTitles().constFind(lookup);
        meanings != reciter_data::meaningsTitles().cend())
        label = meanings->value(langCode);
    if (label.isEmpty()) {
        const auto table = reciter_data::nameTables().constFind(langCode);
        label = table != reciter_data::nameTables().cend() ? table->value(lookup)
                                                           : reciter_data::englishNames().value(lookup);
    }
    if (label.isEmpty())
        return shownArabic;
    if (!suffix)
        return label;
    // A suffix without a label in this language keeps its English one.
    return label + QStringLiteral(" - ") + suffix->labels.value(langCode, suffix->english);
}

} // namespace mushafcore
