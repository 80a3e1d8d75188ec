/*
 * Checks the parsers on small inline JSON, then a full load of the packaged assets against the
 * monajat-data database. The parser tests touch no files. The last test needs the sqlite3 program
 * and the installed package, and fails at its row count check when no rows come back.
 */
#include "features/notification_center/reminder_content.h"

#include "support/city_picker_fixture.h"
#include "support/wait.h"
#include "utils/build_info.h"
#include "utils/json.h"

#include <QHash>
#include <QProcess>

#include <gtest/gtest.h>

namespace zorva {
namespace {

Json contentJson(const char* text)
{
    return parseJson(QByteArray(text));
}

TEST(ReminderContent, DhikrSkipsBlankItemsAndReadsTheOverlay)
{
    // Of five elements three survive: "b" has blank text and the last is a bare string. "a" has
    // padding that must be trimmed, "c" meets an overlay entry of the wrong type, and "d" has no
    // overlay entry.
    const Json base = contentJson(R"({"items": [
        {"id": "a", "text": "  سبحان الله  ", "source": "مسلم"},
        {"id": "b", "text": "   "},
        {"id": "c", "text": "الحمد لله"},
        {"id": "d", "text": "الله أكبر"},
        "not an object"]})");
    const Json overlay = contentJson(R"({"items": {"a": {"translation": " Glory be to Allah ", "source": "Muslim"},
                                              "c": "a text, not an object"}})");
    const auto list = ReminderContent::parseDhikr(&base, &overlay);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], (RandomDhikr{"a", "سبحان الله", "مسلم", QString("Glory be to Allah"), QString("Muslim")}));
    EXPECT_EQ(list[1], (RandomDhikr{"c", "الحمد لله", "", std::nullopt, std::nullopt}));
    EXPECT_EQ(list[2].id, "d");
    // The base decides which items exist: an overlay alone yields nothing, and a missing overlay
    // costs only the translations.
    EXPECT_TRUE(ReminderContent::parseDhikr(nullptr, &overlay).isEmpty());
    EXPECT_EQ(ReminderContent::parseDhikr(&base, nullptr).size(), 3);
}

TEST(ReminderContent, VersesNeedWholeNumbers)
{
    // Only the first row is complete. The others fail on a number given as a string, an empty
    // surah and a fractional ayah.
    const Json json = contentJson(R"([
        {"surah": "البقرة", "n": 2, "ayah": 255, "text": "آية الكرسي"},
        {"surah": "البقرة", "n": "2", "ayah": 255, "text": "x"},
        {"surah": "", "n": 2, "ayah": 1, "text": "x"},
        {"surah": "الفاتحة", "n": 1, "ayah": 1.5, "text": "x"}])");
    EXPECT_EQ(ReminderContent::parseVerses(&json), (QList<DailyVerse>{{"البقرة", 2, 255, "آية الكرسي"}}));
    const Json object = contentJson(R"({"surah": "x"})");
    EXPECT_TRUE(ReminderContent::parseVerses(&object).isEmpty());
}

TEST(ReminderContent, BenefitSectionsAreReadInOrder)
{
    // The orders are 2, none, 1 and 0. The section without one counts as 0 and comes first, the
    // last section is skipped because its items are not an array, and "bad" falls out for blank
    // text.
    const Json seed = contentJson(R"({"sections": [
        {"order": 2, "items": [{"id": "s2", "textAr": "ب"}]},
        {"items": [{"id": "s0a", "textAr": "أ"}, {"id": "s0b", "textAr": "أأ"}]},
        {"order": 1, "items": [{"id": "s1", "textAr": "ت"}, {"id": "bad", "textAr": " "}]},
        {"order": 0, "items": "none"}]})");
    const Json overlay = contentJson(R"({"items": {"s1": {"translation": "One"}}})");
    QStringList ids;
    const auto list = ReminderContent::parseBenefits(&seed, &overlay);
    for (const DailyBenefit& b : list)
        ids << b.id;
    EXPECT_EQ(ids, (QStringList{"s0a", "s0b", "s1", "s2"}));
    EXPECT_EQ(list[2].translation, QString("One"));
    EXPECT_EQ(list[0].translation, std::nullopt);
}

// monajat-data's Arabic and English rows in the file's order, read by the sqlite3 program.
Json monajatRows()
{
    QProcess sqlite;
    // Rows are compared by index later, so the query has to fix their order.
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), QStringLiteral("-json"), QStringLiteral("/usr/share/monajat/data.db"),
                  QStringLiteral("SELECT lang, id, text FROM monajat WHERE lang IN ('ar', 'en') ORDER BY rowid")});
    // A program that doesn't start or finish in time gives an empty array, which the caller's
    // ASSERT_GT turns into a failure.
    if (!sqlite.waitForStarted(20000) || !sqlite.waitForFinished(60000))
        return Json::array();
    // This has to be EXPECT, since the ASSERT macros work only in functions returning void.
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString()
                                    << "\n(the set-up installs Debian's sqlite3 and monajat-data)";
    const std::optional<Json> rows = tryParseJson(sqlite.readAllStandardOutput());
    return rows && rows->is_array() ? *rows : Json::array();
}

// What the set-up made of monajat-data is what the package holds: every Arabic row a
// dhikr in the file's order, the English row of its id its translation, each text
// with its line wrapping undone.
TEST(ReminderContent, ThePackagedRandomDhikrIsMonajatDatasRows)
{
    test::PickerRoot packaged{QString::fromUtf8(buildinfo::packagedAssetsDir())};
    test::wait(packaged.registry.scan());
    const ReminderContent content = test::wait(ReminderContent::load(packaged.root));

    QList<std::pair<QString, QString>> arabic;
    QHash<QString, QString> english;
    for (const Json& row : monajatRows()) {
        const QString id = fromStd(row.value("id", std::string()));
        // simplified() also collapses inner whitespace, so "a\n  b" becomes "a b". The parser
        // trims only the ends, so the packaged file must already hold the unwrapped text.
        const QString text = fromStd(row.value("text", std::string())).simplified();
        // The query returns just two languages, so whatever isn't "ar" is English.
        if (row.value("lang", std::string()) == "ar")
            arabic.append({id, text});
        else
            english.insert(id, text);
    }
    // Without this lower bound, two empty lists would compare as equal and the test would pass
    // with nothing checked.
    ASSERT_GT(arabic.size(), 40) << "monajat-data holds 49 Arabic supplications";
    // Stops the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(content.dhikr.size(), arabic.size());
    int translated = 0;
    for (qsizetype i = 0; i < arabic.size(); ++i) {
        const RandomDhikr& dhikr = content.dhikr[i];
        SCOPED_TRACE(arabic[i].first.toStdString());
        EXPECT_EQ(dhikr.id, arabic[i].first);
        EXPECT_EQ(dhikr.text, arabic[i].second);
        EXPECT_EQ(dhikr.source, QString()) << "the package names no source in words";
        const auto translation = english.constFind(dhikr.id);
        EXPECT_EQ(dhikr.translation, translation == english.constEnd() ? std::nullopt : std::optional(*translation));
        EXPECT_EQ(dhikr.translationSource, std::nullopt);
        translated += dhikr.translation ? 1 : 0;
    }
    // Catches an English row whose id matches no dhikr, which the checks inside the loop can't
    // notice.
    EXPECT_EQ(translated, english.size()) << "every English row belongs to an Arabic one";
}

} // namespace
} // namespace zorva
