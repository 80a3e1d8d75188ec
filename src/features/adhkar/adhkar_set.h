#pragma once
// The adhkar sets: ordered dhikrs read from content ("library/" set files), with
// per-language overlays for the explanatory texts and one shared file of Quran
// passages quoted inside dhikrs. Parsed files are kept for the whole process, so
// a pack installed while the application runs changes only what had not been read.

#include "utils/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorva {

class ContentRoot;

// A plain line (surah and ayah 0) or one ayah of a Quran passage.
struct DhikrQuranPart {
    QString text;
    int surah = 0;
    int ayah = 0;
    bool number = true; // the ayah number follows the text

    bool isAyah() const { return surah > 0; }
    // Consecutive ayahs that show their numbers run on in one paragraph; a plain
    // line, or an ayah whose number is hidden, closes its paragraph.
    static QList<QList<DhikrQuranPart>> rowsOf(const QList<DhikrQuranPart>& parts);
    static std::optional<DhikrQuranPart> fromJson(const Json& value);
    bool operator==(const DhikrQuranPart&) const = default;
};

struct Dhikr {
    QString id;
    QString set;
    QString text;
    int repeat = 1;
    std::optional<QString> label;
    std::optional<QString> note;
    std::optional<QString> transliteration;
    std::optional<QString> translation;
    std::optional<QString> source;
    std::optional<QString> virtue;
    std::optional<QString> labelFajrMaghrib;
    QStringList rewards;
    QList<DhikrQuranPart> quran;

    // Names the dhikr across the system: clips, play controls, saved duas.
    QString audioKey() const { return set + QLatin1Char('/') + id; }

    // Nothing when the item is not an object or has no usable text.
    static std::optional<Dhikr> fromJson(const Json& item, QList<DhikrQuranPart> quranParts, const QString& setKey);
    // The Arabic text, transliteration, repeat and Quran parts are never overlaid.
    Dhikr withOverlay(const std::optional<Json>& overlay) const;
    // A string that is not blank once trimmed, trimmed; nothing otherwise.
    static std::optional<QString> optionalText(const Json& value);

    bool operator==(const Dhikr&) const = default;
};

namespace AdhkarSets {

// The set file of a set id; nothing for an id no table lists.
std::optional<QString> fileFor(const QString& setId);
// The set ids the home screen offers, in their order.
const QStringList& homeSetIds();

// The set's dhikrs in the interface language ("ar" applies no overlay); an empty
// list for an unknown id or a file that is missing or unreadable.
QCoro::Task<QList<Dhikr>> load(const ContentRoot& root, QString setId, QString language);
// The dhikrs of a set file, overlaid for the language.
QCoro::Task<QList<Dhikr>> loadFile(const ContentRoot& root, QString file, QString language);
// The overlay object of a file in a language; a missing or broken overlay is
// remembered as nothing.
QCoro::Task<std::optional<Json>> overlay(const ContentRoot& root, QString file, QString language);
// The object at a content id; nothing when absent, not UTF-8 JSON or not an object.
QCoro::Task<std::optional<Json>> readObject(const ContentRoot& root, QString contentId);

// The content ids of the files a set reads.
QString baseContentId(const QString& file);
QString overlayContentId(const QString& file, const QString& language);
inline const QString kQuranMarkupId = QStringLiteral("library/adhkar_quran.json");

// Tests start each case from a process that has read nothing.
void forgetCaches();

} // namespace AdhkarSets

} // namespace zorva
