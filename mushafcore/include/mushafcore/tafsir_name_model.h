#pragma once
// One entry of the tafsir and translation catalogue.

#include <QString>

#include <nlohmann/json.hpp>

namespace mushafcore {

enum class TafsirFileType { json };

struct TafsirNameModel {
    QString name;
    // The entry's identifier: a language code for a translation, a slug for a tafsir.
    QString fileName;
    QString bookName{};
    // Always fileName + ".json.gz"; the content id is "tafsir/" + databaseName.
    QString databaseName{};
    bool isCustom = false;
    // Read with the translation format rather than the row list of a tafsir.
    bool isTranslation = false;
    bool hasType = false; // type json when set

    bool operator==(const TafsirNameModel&) const = default;

    // The stored form of a custom entry: isTranslation is never written.
    nlohmann::ordered_json toJson() const;
    // Throws nlohmann::json::exception for a field of the wrong kind.
    static TafsirNameModel fromJson(const nlohmann::ordered_json& json);
};

// The entry's name as the chooser shows it in the interface language: a
// translation by its language's name in that language (with what tells two of one
// language apart), the packaged Arabic tafsir by its title, an Arabic tafsir known
// only by its slug by its installed pack's title or else by its number ("Arabic
// tafsir 2"); a custom entry or one with no such name by its own name.
QString tafsirShownName(const TafsirNameModel& entry, const QString& languageCode);

} // namespace mushafcore
