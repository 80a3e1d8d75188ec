/*
 * Files a book under one of a fixed set of categories and gives the category's label. resolve()
 * first compares the trimmed, lower-cased text with the ids of the table, then searches it for the
 * Arabic keywords of the rules, and falls back to "misc". label() goes the other way, from an id
 * to the text shown. The ids in the rules have to be ids of the table too, or label() would show
 * the "misc" label for them.
 */
#include "features/zorva_library/library_categories.h"

#include "l10n/app_localizations.h"

#include <array>

namespace zorva {

namespace {

// One keyword rule. Rules with fewer than four keywords fill the rest with nullptr, which
// resolve() skips.
struct CategoryKeywords {
    const char* id;
    std::array<const char16_t*, 4> words;
};

// The first rule whose keyword occurs anywhere in the text wins: seerah before
// quran, so "السيرة" is never caught by the Quran rule's shorter keywords.
const std::array<CategoryKeywords, 7> kLibraryCategoryRules{{
    {"seerah", {u"السير", u"المغاز", u"الشمائل", u"الهدي النبوي"}},
    {"quran", {u"القر", u"التفسير", u"التجويد", u"القراءات"}},
    {"hadith", {u"الحديث", u"الأحاديث", u"السنة", nullptr}},
    {"adhkar", {u"الأذكار", u"الدعاء", u"الأدعية", u"الرقية"}},
    {"aqeedah", {u"العقيدة", u"التوحيد", u"الإيمان", nullptr}},
    {"manasik", {u"الحج", u"العمرة", u"المناسك", nullptr}},
    {"fiqh", {u"الفقه", u"الفتاوى", u"الأحكام", nullptr}},
}};

} // namespace

// The table is built once and holds functions instead of texts, so a label is looked up in the
// localizations at the time it is asked for.
const QList<LibraryCategory>& LibraryCategories::all()
{
    static const QList<LibraryCategory> table{
        {"quran", [] { return AppLocalizations::of().libraryCategoryQuran(); }},
        {"hadith", [] { return AppLocalizations::of().libraryCategoryHadith(); }},
        {"aqeedah", [] { return AppLocalizations::of().libraryCategoryAqeedah(); }},
        {"fiqh", [] { return AppLocalizations::of().libraryCategoryFiqh(); }},
        {"manasik", [] { return AppLocalizations::of().libraryCategoryManasik(); }},
        {"seerah", [] { return AppLocalizations::of().libraryCategorySeerah(); }},
        {"tarajim", [] { return AppLocalizations::of().libraryCategoryTarajim(); }},
        {"adhkar", [] { return AppLocalizations::of().libraryCategoryAdhkar(); }},
        {"raqaiq", [] { return AppLocalizations::of().libraryCategoryRaqaiq(); }},
        {"akhlaq", [] { return AppLocalizations::of().libraryCategoryAkhlaq(); }},
        {"dawah", [] { return AppLocalizations::of().libraryCategoryDawah(); }},
        {"usrah", [] { return AppLocalizations::of().libraryCategoryUsrah(); }},
        {"arabic", [] { return AppLocalizations::of().libraryCategoryArabic(); }},
        {"misc", [] { return AppLocalizations::of().libraryCategoryMisc(); }},
    };
    return table;
}

QString LibraryCategories::resolve(const QString& raw)
{
    // "  FIQH " becomes "fiqh" and matches at once. Categories without a keyword rule, such as
    // "usrah", can be reached only by this exact match.
    const QString text = raw.trimmed().toLower();
    for (const LibraryCategory& category : all()) {
        if (text == QLatin1String(category.id))
            return text;
    }
    for (const CategoryKeywords& rule : kLibraryCategoryRules) {
        for (const char16_t* word : rule.words) {
            if (word && text.contains(QString::fromUtf16(word)))
                return QString::fromLatin1(rule.id);
        }
    }
    return QStringLiteral("misc");
}

QString LibraryCategories::label(const QString& id)
{
    // Ids are compared exactly here, without the trimming and lower-casing of resolve(), so raw
    // catalogue text should go through resolve() first.
    for (const LibraryCategory& category : all()) {
        if (id == QLatin1String(category.id))
            return category.label();
    }
    return AppLocalizations::of().libraryCategoryMisc();
}

} // namespace zorva
