#pragma once
// The Quran text model: surahs, ayahs (also known by their unique number
// 1..6236 in mushaf order), the surah metadata for lists, and the user's
// bookmarks as the reader stores them.

#include "mushafcore/gzip_json_asset_service.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace mushafcore {

using QuranJson = nlohmann::ordered_json;

struct AyahModel {
    int number = 0;
    int numberInSurah = 0;
    QString text;
    QString ayaTextEmlaey;
    int juz = 0;
    // Page in the built-in print.
    int storedPage = 0;
    int surahNumber = 0;
    int hizbQuarter = 0;
    QString surahEnglishName;
    QString surahArabicName;
    // As read: false/absent, true, or {"recommended", "obligatory"}; null for the placeholder.
    AssetJson sajda;

    // The page in the print on screen (the print manager's answer).
    int page() const;
    bool hasSajda() const;

    static AyahModel empty() { return {}; }
    static AyahModel fromDownloadedFontsJson(const AssetJson& object, const QString& surahArabicName,
                                             const QString& surahEnglishName, int surahNumber);
    bool operator==(const AyahModel&) const = default;
};

struct SurahModel {
    int number = 0;
    QString name;
    QString englishName;
    std::vector<AyahModel> ayahs;

    static SurahModel fromDownloadedFontsJson(const AssetJson& object);
    bool operator==(const SurahModel&) const = default;
};

struct SurahNamesModel {
    int number = 0;
    QString name;
    QString englishName;
    QString englishNameTranslation;
    QString revelationType;
    int ayahsNumber = 0;
    QString surahInfo;
    QString surahInfoFromBook;
    QString surahNames;
    QString surahNamesFromBook;

    static SurahNamesModel fromJson(const AssetJson& object);
    bool operator==(const SurahNamesModel&) const = default;
};

struct BookmarkModel {
    qint64 id = 0;
    int ayahId = -1;
    int ayahNumber = -1;
    int page = -1;
    quint32 color = 0;
    QString name;
    std::optional<QString> label;

    // Throws on a missing "id" or "color" or a value of the wrong type.
    static BookmarkModel fromJson(const QuranJson& object);
    QuranJson toJson() const;

    // Trimmed, white space runs folded to one space, cut to 40 user-perceived
    // characters; nothing left gives no label.
    static std::optional<QString> normalizeLabel(const std::optional<QString>& text);
    BookmarkModel withLabel(const std::optional<QString>& text) const;
    bool operator==(const BookmarkModel&) const = default;
};

} // namespace mushafcore
