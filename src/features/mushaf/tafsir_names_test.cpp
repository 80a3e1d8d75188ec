// The chooser's names of the translations against ICU's names of their languages.
#include "mushafcore/tafsir_name_model.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QString>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Gives the name of the language iso as written in the language in, so "de" in "en" is "German".
// The expected values come from here, which spares the table a translated name for each row and
// language.
QString icuLanguageName(const char* iso, const char* in)
{
    icu::UnicodeString name;
    icu::Locale(iso).getDisplayLanguage(icu::Locale(in), name);
    std::string utf8;
    name.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

// Sets only the four fields these tests vary. The others keep the model's defaults, so a test for
// a user's own entry has to set isCustom itself afterwards. The name is decoded as UTF-8 because
// rows pass names in many scripts; the file names are plain ASCII.
mushafcore::TafsirNameModel tafsirNamesEntry(const char* fileName, const char* name, bool translation, bool hasType)
{
    mushafcore::TafsirNameModel entry;
    entry.fileName = QString::fromLatin1(fileName);
    entry.name = QString::fromUtf8(name);
    entry.isTranslation = translation;
    entry.hasType = hasType;
    return entry;
}

TEST(TafsirShownNames, TranslationsAreNamedByTheirLanguageInTheInterfaceLanguage)
{
    // The catalogue's codes, its own names, and the ISO code of their language.
    struct Case {
        const char* code;
        const char* ownName;
        const char* iso;
    };
    // The catalogue's code is not always the ISO one: "be" is Bengali here, while ISO gives that
    // code to Belarusian, and "in" is Indonesian. The iso column therefore drives the expectation,
    // and handing the code straight to ICU would fail the "be" row.
    const Case cases[] = {{"en", "English", "en"}, {"es", "Español", "es"},   {"be", "বাংলা", "bn"},
                          {"so", "Soomaali", "so"}, {"in", "bahasa Indonesia", "id"}, {"ku", "کوردی", "ku"},
                          {"fr", "French", "fr"},   {"am", "አማርኛ", "am"},    {"fa", "فارسی", "fa"},
                          {"hi", "हिन्दी", "hi"},   {"ha", "Hausa", "ha"},     {"sw", "Kiswahili", "sw"},
                          {"fil", "Filipino", "fil"}, {"ru", "Русский", "ru"}, {"zh", "中文", "zh"},
                          {"ko", "한국어", "ko"},   {"ne", "नेपाली", "ne"},    {"de", "Deutsch", "de"}};
    for (const Case& c : cases)
        for (const char* language : {"ar", "en"}) {
            const auto entry = tafsirNamesEntry(c.code, c.ownName, true, false);
            EXPECT_EQ(mushafcore::tafsirShownName(entry, QString::fromLatin1(language)), icuLanguageName(c.iso, language))
                << c.code << " in " << language;
        }
    // Two of one language keep what sets them apart.
    const auto malay = tafsirNamesEntry("ms", "Bahasa Melayu (penterjemah)", true, false);
    // The bracketed part is translated as well, not copied: "penterjemah" becomes the Arabic or
    // the English word for translator, after the language's name.
    EXPECT_EQ(mushafcore::tafsirShownName(malay, QStringLiteral("ar")), icuLanguageName("ms", "ar") + QStringLiteral(" (مترجم)"));
    EXPECT_EQ(mushafcore::tafsirShownName(malay, QStringLiteral("en")), QStringLiteral("Malay (translator)"));
    // The language is found although the code has a suffix after "tr".
    const auto turkish = tafsirNamesEntry("tr-centre", "Türkçe (Tercüme Merkezi)", true, false);
    EXPECT_EQ(mushafcore::tafsirShownName(turkish, QStringLiteral("en")), QStringLiteral("Turkish (Translation Centre)"));
}

TEST(TafsirShownNames, TheArabicTafsirHasItsTitleAndOthersKeepTheirNames)
{
    const auto muyassar = tafsirNamesEntry("muyassar", "muyassar", false, true);
    EXPECT_EQ(mushafcore::tafsirShownName(muyassar, QStringLiteral("ar")), QStringLiteral("التفسير الميسّر"));
    // Only rules out the bare slug; the exact English title is left open.
    EXPECT_NE(mushafcore::tafsirShownName(muyassar, QStringLiteral("en")), QStringLiteral("muyassar"));
    // Marked as a translation but with hasType set, unlike the rows of the first test, so it is
    // shown as a tafsir with its language in brackets. The 2 turns into an Arabic ordinal word,
    // not a digit.
    const auto urdu2 = tafsirNamesEntry("ur-tafsir-2", "Tafsir 2 (UR)", true, true);
    EXPECT_EQ(mushafcore::tafsirShownName(urdu2, QStringLiteral("ar")),
              QStringLiteral("تفسير ثانٍ (") + icuLanguageName("ur", "ar") + QStringLiteral(")"));
    // No number in the name, none in the result; only the code "EN" is replaced by the language's
    // name.
    EXPECT_EQ(mushafcore::tafsirShownName(tafsirNamesEntry("en-tafsir", "Tafsir (EN)", true, true), QStringLiteral("en")),
              QStringLiteral("Tafsir (English)"));
    // A user's own entry stays as it is, even when its name looks like a slug.
    auto custom = tafsirNamesEntry("fr", "My notes", true, false);
    // The same code "fr" without this flag is expected to show ICU's name for French in the first
    // test. With it, the entry's own name comes back, even in an Arabic interface.
    custom.isCustom = true;
    EXPECT_EQ(mushafcore::tafsirShownName(custom, QStringLiteral("ar")), QStringLiteral("My notes"));
    // Shaped like the slugs that the next test expects to be numbered, so isCustom has to win over
    // the slug handling too.
    auto sluglike = tafsirNamesEntry("arabic-tafsir-02", "arabic-tafsir-02", false, true);
    sluglike.isCustom = true;
    EXPECT_EQ(mushafcore::tafsirShownName(sluglike, QStringLiteral("en")), QStringLiteral("arabic-tafsir-02"));
}

TEST(TafsirShownNames, AnArabicTafsirKnownOnlyByItsSlugIsNumberedByItsPlaceInTheCatalogue)
{
    // Without installed packs: the work's place among the Arabic tafsirs, never its slug.
    const struct {
        // The number is a place in the catalogue, not digits read from the slug: "sarmad" has none
        // and still gives 5. Arabic output uses Arabic-Indic digits, and the rows with
        // translationFormat set are numbered in the same way.
        const char* slug;
        bool translationFormat;
        const char* language;
        QString shown;
    } cases[] = {
        {"arabic-tafsir-01", false, "en", u"Arabic tafsir 1"_qs},
        {"arabic-tafsir-01", false, "ar", u"تفسير عربي ١"_qs},
        {"sarmad", false, "en", u"Arabic tafsir 5"_qs},
        {"sarmad", false, "ar", u"تفسير عربي ٥"_qs},
        {"arabic-tafsir-25", true, "en", u"Arabic tafsir 25"_qs},
        {"arabic-tafsir-13", true, "ar", u"تفسير عربي ١٣"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mushafcore::tafsirShownName(tafsirNamesEntry(c.slug, c.slug, c.translationFormat, true),
                                              QString::fromLatin1(c.language)),
                  c.shown)
            << c.slug << " in " << c.language;
    // A slug the catalogue does not hold has no number to take.
    EXPECT_EQ(mushafcore::tafsirShownName(tafsirNamesEntry("unknown-work", "unknown-work", false, true), u"en"_qs),
              u"unknown-work"_qs);
}

} // namespace
} // namespace zorva
