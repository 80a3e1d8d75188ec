/*
 * Looks up entries of the tafsir catalogue, maps interface languages to translation codes, and
 * chooses the name an entry is shown under. The lookups take the catalogue as an argument, because
 * custom entries can be inserted into the live list and shift positions; they return -1 when
 * nothing fits. A locale name goes first through canonicalLanguage and then through
 * translationEditionCodeFor, whose result is checked against the catalogue before it is used.
 * Names are resolved from the most specific rule to the most general, ending with the entry's own
 * name.
 */
#include "tafsir/tafsir_catalogue.h"

#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/tafsir_packs.h"

#include <QHash>
#include <QRegularExpression>

namespace mushafcore {

// isTranslation is not written, so it does not survive a round trip through fromJson. hasType is
// stored as the text "json" or as null under "type".
nlohmann::ordered_json TafsirNameModel::toJson() const
{
    return {{"name", name.toStdString()},
            {"fileName", fileName.toStdString()},
            {"bookName", bookName.toStdString()},
            {"databaseName", databaseName.toStdString()},
            {"isCustom", isCustom},
            {"type", hasType ? nlohmann::ordered_json("json") : nlohmann::ordered_json(nullptr)}};
}

// The four names are required, and a missing or non-string one throws. The two flags are lenient:
// an isCustom that is absent or not a boolean reads as false, and a "type" of any value but null
// sets hasType.
TafsirNameModel TafsirNameModel::fromJson(const nlohmann::ordered_json& json)
{
    TafsirNameModel model;
    model.name = QString::fromStdString(json.at("name").get<std::string>());
    model.fileName = QString::fromStdString(json.at("fileName").get<std::string>());
    model.bookName = QString::fromStdString(json.at("bookName").get<std::string>());
    model.databaseName = QString::fromStdString(json.at("databaseName").get<std::string>());
    const auto custom = json.find("isCustom");
    model.isCustom = custom != json.end() && custom->is_boolean() && custom->get<bool>();
    const auto type = json.find("type");
    model.hasType = type != json.end() && !type->is_null();
    return model;
}

// Relies on the steps being in rising order of version and on there being at least one.
int TafsirCatalogMigration::currentVersion() { return steps().back().version; }

// The steps a stored catalogue still has to go through, oldest first: from version 3 these are 4
// and 5. The order matters to the caller, since the positions in a step refer to the catalogue the
// step before it left.
std::vector<TafsirCatalogStep> TafsirCatalogMigration::pending(int fromVersion)
{
    std::vector<TafsirCatalogStep> out;
    for (const TafsirCatalogStep& step : steps()) {
        if (step.version > fromVersion)
            out.push_back(step);
    }
    return out;
}

int TafsirCatalogue::indexOfFileName(const std::vector<TafsirNameModel>& catalogue, const QString& fileName)
{
    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].fileName == fileName)
            return int(i);
    }
    return -1;
}

int TafsirCatalogue::preferredIndex(const std::vector<TafsirNameModel>& catalogue)
{
    return indexOfFileName(catalogue, preferredFileName());
}

int TafsirCatalogue::builtInIndex(const std::vector<TafsirNameModel>& catalogue)
{
    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].databaseName == builtInDatabaseName())
            return int(i);
    }
    return -1;
}

// The flag is tested together with the name, so an entry called "en" that is not in translation
// format is passed over.
int TafsirCatalogue::translationsStartIndex(const std::vector<TafsirNameModel>& catalogue)
{
    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].isTranslation && catalogue[i].fileName == QLatin1String("en"))
            return int(i);
    }
    return -1;
}

QString TafsirCatalogue::canonicalLanguage(const QString& code)
{
    static const QHash<QString, QString> deprecated = {
        {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")}, {QStringLiteral("tl"), QStringLiteral("fil")},
    };
    // Keeps what stands before the first separator, in lower case: "in_ID" gives "in", which the
    // table turns into "id". A code not in the table comes back unchanged.
    QString language = code.section(QRegularExpression(QStringLiteral("[-_.@]")), 0, 0).toLower();
    return deprecated.value(language, language);
}

// Expects a code that canonicalLanguage has already treated: "id" is matched here, "in_ID" is not.
// Codes without a rule of their own pass through, so "fr" stays "fr" and "ja" stays "ja" although
// the catalogue has no such translation.
QString TafsirCatalogue::translationEditionCodeFor(const QString& language)
{
    if (language == QLatin1String("id"))
        return QStringLiteral("in");
    if (language == QLatin1String("bn"))
        return QStringLiteral("be");
    if (language == QLatin1String("ur"))
        return urduFileName();
    if (language == QLatin1String("tr"))
        return turkishFileName();
    if (language == QLatin1String("ms"))
        return indonesianFileName();
    return language;
}

// The mapped code is returned after it is found: "bn" becomes "be", which exists, while "ja" finds
// nothing and gives "en". The fallback itself is not looked up, so a caller must still handle a
// catalogue without "en".
QString TafsirCatalogue::firstRunTranslationCode(const std::vector<TafsirNameModel>& catalogue, const QString& language)
{
    const QString code = translationEditionCodeFor(language);
    for (const TafsirNameModel& model : catalogue) {
        if (model.isTranslation && model.fileName == code)
            return code;
    }
    return QStringLiteral("en");
}

namespace {

// A translation's language, and what sets it apart from another of that language.
struct TafsirLanguageRow {
    const char* code;
    QString (*language)(const QString&);
    QString (*qualifier)(const QString&);
};

// The rows hold functions instead of texts because the name depends on the interface language
// asked for at the time. A null qualifier means the language name alone is shown.
const TafsirLanguageRow kTafsirLanguageRows[] = {
    {"en", ql::languageEnglish, nullptr},         {"es", ql::languageSpanish, nullptr},
    {"be", ql::languageBengali, nullptr},         {"so", ql::languageSomali, nullptr},
    {"in", ql::languageIndonesian, nullptr},      {"ku", ql::languageKurdish, nullptr},
    {"fr", ql::languageFrench, nullptr},          {"am", ql::languageAmharic, nullptr},
    {"fa", ql::languagePersian, nullptr},         {"ms", ql::languageMalay, ql::tafsirByTranslator},
    {"hi", ql::languageHindi, nullptr},           {"ha", ql::languageHausa, nullptr},
    {"sw", ql::languageSwahili, nullptr},         {"fil", ql::languageFilipino, nullptr},
    {"ru", ql::languageRussian, nullptr},         {"zh", ql::languageChinese, nullptr},
    {"ko", ql::languageKorean, nullptr},          {"ne", ql::languageNepali, nullptr},
    {"de", ql::languageGerman, nullptr},          {"tr-centre", ql::languageTurkish, ql::tafsirByTranslationCentre},
    {"ur-translator", ql::languageUrdu, ql::tafsirByTranslator},
    {"id-complex", ql::languageIndonesian, ql::tafsirByPrintingComplex},
};

// The language of a "<code>-tafsir" entry.
QString (*tafsirWorkLanguage(const QString& code))(const QString&)
{
    static const std::pair<const char*, QString (*)(const QString&)> rows[] = {
        {"en", ql::languageEnglish}, {"tr", ql::languageTurkish}, {"ur", ql::languageUrdu},
        {"id", ql::languageIndonesian}, {"in", ql::languageIndonesian}};
    for (const auto& [c, language] : rows)
        if (code == QLatin1String(c))
            return language;
    return nullptr;
}

} // namespace

// The order of the tests matters. A custom entry keeps its own name even if its file name equals a
// built-in one, and the fixed entries are matched by file name before the general patterns are
// tried.
QString tafsirShownName(const TafsirNameModel& entry, const QString& languageCode)
{
    if (entry.isCustom)
        return entry.name;
    if (entry.fileName == QLatin1String("muyassar"))
        return ql::tafsirNameMuyassar(languageCode);
    if (entry.isTranslation && !entry.hasType)
        for (const TafsirLanguageRow& row : kTafsirLanguageRows)
            if (entry.fileName == QLatin1String(row.code)) {
                const QString language = row.language(languageCode);
                return row.qualifier ? qlFill(ql::tafsirLanguageWithQualifier(languageCode),
                                              {{u"language", language}, {u"qualifier", row.qualifier(languageCode)}})
                                     : language;
            }
    // "en-tafsir", "ur-tafsir-2": a tafsir in a language, the second of it.
    static const QRegularExpression work(QStringLiteral("^([a-z]+)-tafsir(-2)?\\z"));
    // "ur-tafsir-2" captures "ur" and "-2" and is shown as the second Urdu tafsir;
    // "arabic-tafsir-01" does not match, as only "-2" may follow. A matching code without a known
    // language falls through to the rules below.
    if (const QRegularExpressionMatch match = work.match(entry.fileName); match.hasMatch())
        if (const auto language = tafsirWorkLanguage(match.captured(1)))
            return qlFill(match.capturedLength(2) ? ql::tafsirSecondInLanguage(languageCode) : ql::tafsirInLanguage(languageCode),
                          {{u"language", language(languageCode)}});
    // A slug standing in for a work's title is no name to show: the installed pack's own
    // title, else the work's number among the catalogue's Arabic tafsirs (which come first).
    if (entry.name == entry.fileName) {
        if (const std::optional<QString> title = TafsirPacks::instance().titleOf(entry, languageCode))
            return *title;
        // Counts in the fixed list, not the live one, so inserted custom entries do not change the
        // numbers: "sarmad" at index 4 is number 5. The loop stops at the first plain translation,
        // "en".
        const std::vector<TafsirNameModel>& catalogue = TafsirCatalogue::defaults();
        for (size_t i = 0; i < catalogue.size() && !(catalogue[i].isTranslation && !catalogue[i].hasType); ++i)
            if (catalogue[i].fileName == entry.fileName)
                return qlFill(ql::tafsirArabicNumbered(languageCode),
                              {{u"number", convertNumbersAccordingToLang(QString::number(i + 1), languageCode)}});
    }
    return entry.name;
}

} // namespace mushafcore
