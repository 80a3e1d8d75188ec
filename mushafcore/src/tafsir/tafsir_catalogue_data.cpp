// The catalogue as data. The works' own titles are not carried: slugs stand in
// for them, and no entry names a person.
#include "tafsir/tafsir_catalogue.h"

namespace mushafcore {

namespace {

// The stored file's name is derived from fileName, so "muyassar" is read from "muyassar.json.gz".
// Renaming an entry therefore also changes which file it looks for. The names are decoded as UTF-8
// because many are not in Latin script.
TafsirNameModel entry(const char* fileName, const char* name, const char* bookName, bool isTranslation, bool hasType)
{
    TafsirNameModel model;
    model.fileName = QString::fromUtf8(fileName);
    model.name = QString::fromUtf8(name);
    model.bookName = QString::fromUtf8(bookName);
    model.databaseName = model.fileName + QStringLiteral(".json.gz");
    model.isTranslation = isTranslation;
    model.hasType = hasType;
    return model;
}

// The name equals the file name here, and tafsirShownName relies on that equality to know that it
// holds a slug and not a title. translationFormat sets isTranslation, so that flag alone does not
// mark a translation: hasType must be false as well.
TafsirNameModel tafsir(const char* slug, bool translationFormat)
{
    return entry(slug, slug, slug, translationFormat, true);
}

// isTranslation without hasType is what tells a plain translation from a tafsir kept in
// translation format.
TafsirNameModel translation(const char* code, const char* name)
{
    return entry(code, name, code, true, false);
}

} // namespace

// The order is part of the data. A reader's selection is stored as a position, the shown numbers
// of Arabic tafsirs are counted from it, and the accessors at the end of the file pick entries by
// index. Removing an entry needs a migration step giving its old position, and inserting one in
// the middle would shift stored selections that no step corrects.
const std::vector<TafsirNameModel>& TafsirCatalogue::defaults()
{
    static const std::vector<TafsirNameModel> list = {
        tafsir("arabic-tafsir-01", false),
        tafsir("arabic-tafsir-02", false),
        tafsir("arabic-tafsir-03", false),
        tafsir("muyassar", false),
        tafsir("sarmad", false),
        tafsir("arabic-tafsir-06", true),
        tafsir("arabic-tafsir-07", true),
        tafsir("arabic-tafsir-08", true),
        tafsir("arabic-tafsir-09", true),
        tafsir("arabic-tafsir-10", true),
        tafsir("arabic-tafsir-11", true),
        tafsir("arabic-tafsir-12", true),
        tafsir("arabic-tafsir-13", true),
        tafsir("arabic-tafsir-14", true),
        tafsir("arabic-tafsir-15", true),
        tafsir("arabic-tafsir-16", true),
        tafsir("arabic-tafsir-17", true),
        tafsir("arabic-tafsir-18", true),
        tafsir("arabic-tafsir-19", true),
        tafsir("arabic-tafsir-20", true),
        tafsir("arabic-tafsir-21", true),
        tafsir("arabic-tafsir-22", true),
        tafsir("arabic-tafsir-23", true),
        tafsir("arabic-tafsir-24", true),
        tafsir("arabic-tafsir-25", true),
        translation("en", "English"),
        translation("es", "Español"),
        translation("be", "বাংলা"),
        translation("so", "Soomaali"),
        translation("in", "bahasa Indonesia"),
        translation("ku", "کوردی"),
        translation("fr", "French"),
        translation("am", "አማርኛ"),
        translation("fa", "فارسی"),
        translation("ms", "Bahasa Melayu (penterjemah)"),
        translation("hi", "हिन्दी"),
        translation("ha", "Hausa"),
        translation("sw", "Kiswahili"),
        translation("fil", "Filipino"),
        translation("ru", "Русский"),
        translation("zh", "中文"),
        translation("ko", "한국어"),
        translation("ne", "नेपाली"),
        translation("de", "Deutsch"),
        entry("en-tafsir", "Tafsir (EN)", "en-tafsir", true, true),
        entry("tr-tafsir", "Tafsir (TR)", "tr-tafsir", true, true),
        entry("ur-tafsir", "Tafsir (UR)", "ur-tafsir", true, true),
        entry("id-tafsir", "Tafsir (ID)", "id-tafsir", true, true),
        entry("ur-tafsir-2", "Tafsir 2 (UR)", "ur-tafsir-2", true, true),
        entry("in-tafsir", "Tafsir (IN)", "in-tafsir", true, true),
        entry("tr-tafsir-2", "Tafsir 2 (TR)", "tr-tafsir-2", true, true),
        translation("tr-centre", "Türkçe (Tercüme Merkezi)"),
        translation("ur-translator", "اردو (مترجم)"),
        translation("id-complex", "Bahasa Indonesia (Kompleks Percetakan)"),
    };
    return list;
}

// Each index is a position in the catalogue as the previous step left it, not in today's list. A
// selection of 55 at version 1 loses two places in step 2, one in step 3, two in step 4 and one in
// step 5, and ends at 49, "in-tafsir". Steps are appended in rising order, since the last one
// gives the current version.
const std::vector<TafsirCatalogStep>& TafsirCatalogMigration::steps()
{
    static const std::vector<TafsirCatalogStep> list = {
        {2,
         {{27, QStringLiteral("withdrawn-tafsir-a"), QStringLiteral("muyassar")},
          {54, QStringLiteral("withdrawn-translated-tafsir"), QStringLiteral("ur-tafsir-2")}}},
        {3, {{22, QStringLiteral("al-durr-al-manthur"), QStringLiteral("arabic-tafsir-01")}}},
        {4,
         {{29, QStringLiteral("urdu"), QStringLiteral("ur-translator")},
          {33, QStringLiteral("tr"), QStringLiteral("tr-centre")}}},
        {5, {{5, QStringLiteral("withdrawn-tafsir-b"), QStringLiteral("arabic-tafsir-01")}}},
    };
    return list;
}

// This index and the four below are tied to the order of the list above; a change before one of
// these places must change its number too.
QString TafsirCatalogue::preferredFileName() { return defaults()[0].fileName; }
// Index 3 is "muyassar", so this gives "muyassar.json.gz". It is the database name, not the file
// name, that marks the built-in entry in searches.
QString TafsirCatalogue::builtInDatabaseName() { return defaults()[3].databaseName; }
QString TafsirCatalogue::turkishFileName() { return defaults()[51].fileName; }
QString TafsirCatalogue::urduFileName() { return defaults()[52].fileName; }
QString TafsirCatalogue::indonesianFileName() { return defaults()[53].fileName; }

} // namespace mushafcore
