// The sirah read from signed packs of placeholder content: the Arabic base decides
// what exists and the overlays only replace texts, language by language; the battle
// accounts' rows and pages; the three failures and the cache.

#include "features/seerah/seerah_service.h"
#include "features/seerah/seerah_battle_story_screen.h"
#include "features/seerah/seerah_widgets.h"

#include "l10n/install_localizations.h"
#include "support/signed_pack_root.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Carries deliberate oddities: spaces around the lineage, a string among the eras, the number 7
// among the events, the number 40 among the cells and a row with nothing in it. The size checks
// below depend on each of them.
const char* kSeerahBase = R"({
  "lineage": " Base lineage ", "birth": "Base birth", "death": "Base death", "compiler": "Base compiler",
  "eras": [
    {"id": "before", "years": [
      {"id": "y1", "label": "Year 1", "events": [
        {"t": "Base event 1.1", "n": "Base note 1.1"}, {"t": "Base event 1.2"}, {"t": "Base event 1.3"}, 7]}]},
    "not an era",
    {"id": "madinah", "years": [{"id": "y9", "label": "Year 9", "events": [{"t": "Base event 9.1"}]}]}],
  "tables": [
    {"id": "wives", "rows": [{"name": "Base row A", "cells": ["12", 40]}, {"name": "", "cells": []}]},
    {"id": "battles", "rows": [{"name": "Base battle", "cells": ["2"]}]}]
})";

// Both shorter and longer than the base: two events against four in y1, but three rows against two
// in "wives" and three cells against two in its first row. It has no "battles" table.
const char* kSeerahEnglish = R"({
  "lineage": "English lineage", "birth": "  ",
  "years": {
    "y1": {"label": "English year 1", "events": [{"t": "English event 1.1"}, {"t": "English event 1.2", "n": "English note 1.2"}]},
    "y_only_here": {"label": "Overlay-only year", "events": [{"t": "x"}]}},
  "tables": {"wives": {"rows": [{"name": "English row A", "cells": ["English 12", "English 40", "English extra"]},
                                 {"name": "English row B"}, {"name": "English row C"}]}}
})";

// The blank lineage and blank first event must fall through to English, while the death and the
// second event must win over it.
const char* kSeerahFrench = R"({
  "lineage": "  ", "death": "French death",
  "years": {"y1": {"events": [{"t": ""}, {"t": "French event 1.2"}]}}
})";

// GoogleTest builds a new fixture for each test, so packs are not shared. The tests also make
// their own SeerahService, since the cache of the shared instance would carry over from one test
// to another.
class SeerahServiceTest : public ::testing::Test {
protected:
    // The battle test switches the installed language; this sets it back to Arabic for whatever
    // runs next in the process.
    void TearDown() override { installAppLocalizations(QLocale(QStringLiteral("ar"))); }

    // Stores the English overlay under the "ar" name as well. If Arabic ever read an overlay, its
    // lineage would come out as "English lineage" and the test would notice.
    bool installEvents(const QList<test::TestPackFile>& more = {}, const QString& packId = QStringLiteral("sirah.test"))
    {
        QList<test::TestPackFile> files{{QStringLiteral("library/seerah_events.json"), QByteArray(kSeerahBase)},
                                  {QStringLiteral("library/seerah_events.en.json"), QByteArray(kSeerahEnglish)},
                                  {QStringLiteral("library/seerah_events.ar.json"), QByteArray(kSeerahEnglish)}};
        files << more;
        return packs.install(packId, {QStringLiteral("library")}, files);
    }

    // Gives the message of a failed load, or an empty string when the load succeeds. Arabic is
    // used because it needs the base file alone.
    QString loadError(SeerahService& service, bool battles)
    {
        try {
            if (battles)
                test::wait(service.battles(packs.root()));
            else
                test::wait(service.timeline(packs.root(), QStringLiteral("ar")));
        } catch (const SeerahLoadException& error) {
            return error.message();
        }
        return {};
    }

    test::SignedPackRoot packs;
};

// All four languages go through one service, so reads() grows from load to load and the checks on
// it depend on the order of the calls.
TEST_F(SeerahServiceTest, OverlaysReplaceTextsItemByItemButNeverAddOrDropAnything)
{
    ASSERT_TRUE(installEvents({{QStringLiteral("library/seerah_events.fr.json"), QByteArray(kSeerahFrench)}}));
    SeerahService service;

    // Arabic reads no overlay, not even one written for "ar".
    const auto arabic = test::wait(service.timeline(packs.root(), QStringLiteral("ar")));
    EXPECT_EQ(service.reads(), QStringList{QStringLiteral("library/seerah_events.json")});
    EXPECT_EQ(arabic->lineage, QStringLiteral("Base lineage")) << "texts are trimmed";
    ASSERT_EQ(arabic->eras.size(), 3) << "an era that is not an object still counts";
    EXPECT_EQ(arabic->eras[1].id, QString());
    EXPECT_TRUE(arabic->eras[1].years.isEmpty());
    ASSERT_EQ(arabic->eras[0].years[0].events.size(), 4) << "an event that is not an object still counts";
    EXPECT_EQ(arabic->eras[0].years[0].events[3]->text, QString());

    const auto english = test::wait(service.timeline(packs.root(), QStringLiteral("en")));
    // Has to stand before the French load, which reads the English file again as its fallback and
    // would raise the count to 2.
    EXPECT_EQ(service.reads().count(QStringLiteral("library/seerah_events.en.json")), 1);
    const SeerahYear& year = english->eras[0].years[0];
    EXPECT_EQ(year.label, QStringLiteral("English year 1"));
    QStringList texts;
    QStringList notes;
    for (const SeerahEventPtr& event : year.events) {
        texts << event->text;
        notes << event->note;
    }
    // The overlay lacks the third event: only that one keeps the base text.
    EXPECT_EQ(texts, (QStringList{"English event 1.1", "English event 1.2", "Base event 1.3", ""}));
    // Text and note are chosen separately. The first event takes its text from the overlay but its
    // note from the base; the second has a note in the overlay only.
    EXPECT_EQ(notes, (QStringList{"Base note 1.1", "English note 1.2", "", ""}));
    EXPECT_EQ(english->lineage, QStringLiteral("English lineage"));
    EXPECT_EQ(english->birth, QStringLiteral("Base birth")) << "a blank overlay text falls back";
    // The base has one year in the first era, none in the malformed one and one in the last, which
    // makes 2.
    int years = 0;
    for (const SeerahEra& era : english->eras)
        years += int(era.years.size());
    EXPECT_EQ(years, 2) << "a year only in the overlay is ignored";

    const SeerahTable* wives = english->table(QStringLiteral("wives"));
    ASSERT_NE(wives, nullptr);
    ASSERT_EQ(wives->rows.size(), 2) << "overlay rows beyond the base are ignored";
    EXPECT_EQ(wives->rows[0].name, QStringLiteral("English row A"));
    EXPECT_EQ(wives->rows[0].cells, (QStringList{"English 12", "English 40"})) << "the base fixes the cells";
    EXPECT_EQ(wives->rows[1].name, QStringLiteral("English row B")) << "an empty base row still counts";
    // The same cell was "English 40" above: an overlay can fill a cell whose base value is
    // unusable, because the cell still counts.
    EXPECT_EQ(arabic->table(QStringLiteral("wives"))->rows[0].cells, (QStringList{"12", ""}))
        << "a base cell written as a number is empty";
    EXPECT_EQ(english->table(QStringLiteral("nothing")), nullptr);

    // Another language: its own text, then English, then the base.
    const auto french = test::wait(service.timeline(packs.root(), QStringLiteral("fr")));
    EXPECT_EQ(french->death, QStringLiteral("French death"));
    EXPECT_EQ(french->lineage, QStringLiteral("English lineage")) << "a blank text falls through to English";
    // Fallback works inside one list: the French event 0 is blank and gives way to English, while
    // event 1 of the same list is used.
    EXPECT_EQ(french->eras[0].years[0].events[0]->text, QStringLiteral("English event 1.1"));
    EXPECT_EQ(french->eras[0].years[0].events[1]->text, QStringLiteral("French event 1.2"));
    EXPECT_EQ(french->eras[0].years[0].label, QStringLiteral("English year 1"));
    // No "de" file is installed, so that overlay is an empty object and English is the first
    // source with a text.
    const auto german = test::wait(service.timeline(packs.root(), QStringLiteral("de")));
    EXPECT_EQ(german->eras[0].years[0].events[1]->text, QStringLiteral("English event 1.2"))
        << "a missing language overlay gives the English texts";

    // Compares the pointers, not the contents, so it passes only if the cached object itself comes
    // back.
    EXPECT_EQ(test::wait(service.timeline(packs.root(), QStringLiteral("en"))).get(), english.get())
        << "a language loads once";
}

TEST_F(SeerahServiceTest, BattleAccountsKeepWholeRowsAndTheirPagesInOrderOfAppearance)
{
    // Rows 0 to 2 vary the page labels, and the two entries for row 3 test replacement. The rest
    // must vanish: a fractional number, a row given as text, an account of blank quotes and an
    // entry that is not an object.
    ASSERT_TRUE(installEvents({{QStringLiteral("library/seerah_battles.json"), QByteArray(R"({
      "source": {"book": " Fixture book ", "author": "Fixture author"},
      "battles": [
        {"row": 0, "heading": "First", "paragraphs": [{"t": "Quote A", "p": "12"}, {"t": "Quote B", "p": "12", "pe": "13"},
                                                      {"t": "Quote C", "p": "13", "pe": "15"}]},
        {"row": 1, "paragraphs": [{"t": "Quote D", "p": "12"}, {"t": "Quote E", "p": "15"}, {"t": "Quote F", "p": "13"}]},
        {"row": 2, "paragraphs": [{"t": "Unpaged"}]},
        {"row": 3, "paragraphs": [{"t": "Early"}]},
        {"row": 3, "paragraphs": [{"t": "  "}, {"t": "Later"}, 5]},
        {"row": 4.0, "paragraphs": [{"t": "Written with a fraction"}]},
        {"row": "5", "paragraphs": [{"t": "Written as text"}]},
        {"row": 6, "paragraphs": [{"t": " "}, {"t": ""}]},
        "not a battle"]})")}}));
    // The page label follows the installed language, so English is set before the "p." texts are
    // compared.
    installAppLocalizations(QLocale(QStringLiteral("en")));
    SeerahService service;
    const auto stories = test::wait(service.battles(packs.root()));
    EXPECT_EQ(stories->book, QStringLiteral("Fixture book"));
    EXPECT_EQ(stories->byRow.keys(), (QList<int>{0, 1, 2, 3}));
    const SeerahBattleStory* first = stories->forRow(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pages(), (QStringList{"12", "13", "15"}));
    EXPECT_EQ(first->heading, QStringLiteral("First"));
    // The pages 12, 13 and 15 shrink to a range of the first and last label.
    EXPECT_EQ(seerahSourceParts(*stories, *first), QStringLiteral("Fixture book · Fixture author · p. 12–15"));
    // First and last as they appear, not the lowest and the highest.
    EXPECT_EQ(stories->forRow(1)->pages(), (QStringList{"12", "15", "13"}));
    EXPECT_EQ(seerahPageLabel(stories->forRow(1)->pages()), QStringLiteral("p. 12–13"));
    // The only quote of row 2 has no page, so the page part is left out together with its
    // separator.
    EXPECT_EQ(seerahSourceParts(*stories, *stories->forRow(2)), QStringLiteral("Fixture book · Fixture author"));
    // Of the three paragraphs in the later entry, the blank one and the number 5 give no text,
    // which leaves one quote.
    ASSERT_EQ(stories->forRow(3)->quotes.size(), 1);
    EXPECT_EQ(stories->forRow(3)->quotes[0].text, QStringLiteral("Later")) << "the later account of a row wins";
    EXPECT_EQ(stories->forRow(4), nullptr);
    EXPECT_EQ(stories->forRow(6), nullptr) << "an account of blank quotes is none";

    installAppLocalizations(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(seerahPageLabel({QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("13")}),
              QStringLiteral("ص ١٢–١٣"));
    // A single page is written without a dash, and no pages at all give an empty label.
    EXPECT_EQ(seerahPageLabel({QStringLiteral("7")}), QStringLiteral("ص ٧"));
    EXPECT_EQ(seerahPageLabel({}), QString());
}

// One service lives through every stage, since the point is what it remembers: nothing after a
// failure, the timeline after a success.
TEST_F(SeerahServiceTest, AFailedLoadIsNamedAndNotKeptWhileALoadedOneIsKept)
{
    SeerahService service;
    EXPECT_EQ(loadError(service, false), QStringLiteral("library/seerah_events.json is not installed"));
    EXPECT_EQ(loadError(service, true), QStringLiteral("library/seerah_battles.json is not installed"));
    // The first file is valid JSON with an array at its root, the second breaks off after a key,
    // so they reach different errors.
    ASSERT_TRUE(packs.install(QStringLiteral("bad.test"), {QStringLiteral("library")},
                              {{QStringLiteral("library/seerah_events.json"), QByteArray("[1, 2]")},
                               {QStringLiteral("library/seerah_battles.json"), QByteArray("{\"source\": ")}}));
    EXPECT_EQ(loadError(service, false), QStringLiteral("library/seerah_events.json is not an object"));
    // Only the start is compared, because the rest of the message comes from the JSON parser.
    EXPECT_TRUE(loadError(service, true).startsWith(QStringLiteral("library/seerah_battles.json is not valid JSON: ")));
    const SeerahLoadException thrown(QStringLiteral("why"));
    // what() puts the type name in front, while message(), used by loadError, gives the bare text.
    EXPECT_STREQ(thrown.what(), "SeerahLoadException: why");

    // Installed now: the next call reads it again, without a restart.
    ASSERT_TRUE(packs.uninstall(QStringLiteral("bad.test")));
    ASSERT_TRUE(installEvents());
    const auto loaded = test::wait(service.timeline(packs.root(), QStringLiteral("ar")));
    EXPECT_EQ(loaded->birth, QStringLiteral("Base birth"));
    // Changed after a successful load: the kept timeline stays until the next start.
    ASSERT_TRUE(packs.uninstall(QStringLiteral("sirah.test")));
    // With the pack gone a fresh read would fail, so this value can only come from the cache.
    EXPECT_EQ(test::wait(service.timeline(packs.root(), QStringLiteral("ar")))->birth, QStringLiteral("Base birth"));
}

} // namespace
} // namespace zorva
