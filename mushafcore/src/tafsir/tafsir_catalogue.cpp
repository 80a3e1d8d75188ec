#include "tafsir/tafsir_catalogue.h"

#include <QHash>
#include <QRegularExpression>

namespace mushafcore {

nlohmann::ordered_json TafsirNameModel::toJson() const
{
    return {{"name", name.toStdString()},
            {"fileName", fileName.toStdString()},
            {"bookName", bookName.toStdString()},
            {"databaseName", databaseName.toStdString()},
            {"isCustom", isCustom},
            {"type", hasType ? nlohmann::ordered_json("json") : nlohmann::ordered_json(nullptr)}};
}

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

int TafsirCatalogMigration::currentVersion() { return steps().back().version; }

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
    QString language = code.section(QRegularExpression(QStringLiteral("[-_.@]")), 0, 0).toLower();
    return deprecated.value(language, language);
}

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

QString TafsirCatalogue::firstRunTranslationCode(const std::vector<TafsirNameModel>& catalogue, const QString& language)
{
    const QString code = translationEditionCodeFor(language);
    for (const TafsirNameModel& model : catalogue) {
        if (model.isTranslation && model.fileName == code)
            return code;
    }
    return QStringLiteral("en");
}

} // namespace mushafcore
