// The reward pool over the pack's set files: categories and their overlay, one
// entry per dhikr across files, and the screen that lists them and opens a deck.

#include "features/adhkar/reward_adhkar.h"
#include "features/adhkar/adhkar_test_pack.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_ink_well.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::adhkarFile;
using test::AdhkarPackRoot;

// The padded id and titles must come out trimmed. "untitled" has no text but stays a category,
// "nobody_names_it" is listed though no dhikr names it, and the last two entries must be dropped:
// a blank id and an element that is not an object.
const char* kCategories = R"({"categories": [
  {"id": " first ", "titleAr": " عنوان أول ", "titleEn": "File title", "subtitleAr": "وصف أول", "subtitleEn": "File subtitle"},
  {"id": "arabic_only", "titleAr": "عنوان عربي فقط"},
  {"id": "untitled"},
  {"id": "nobody_names_it", "titleAr": "فئة بلا أذكار"},
  {"id": "   ", "titleAr": "dropped"},
  "not an object"
]})";
// Keyed by the trimmed id. It covers one category, and its blank subtitle must not hide the
// subtitle in the file.
const char* kCategoriesEnglish = R"({"items": {"first": {"title": " Overlay title ", "subtitle": "  "}}})";

// The same dhikr appears in three files: once with marks, said once; then bare,
// said three times; then bare again, also three times.
const char* kMorning = R"({"items": [
  {"id": "m1", "text": "نَصٌّ تَجْرِيبِيٌّ", "repeat": 1, "rewards": ["first", "not_listed"]},
  {"id": "m2", "text": "نص ثان", "rewards": ["first", "arabic_only"]},
  {"id": "m3", "text": "نص ثالث", "rewards": ["untitled"]},
  {"id": "m4", "text": "نص بلا فئة"}
]})";
// e1 shares its search key with m1 and has the higher repeat, so it must take m1's place. e2 is
// new and goes behind the morning entries.
const char* kEvening = R"({"items": [
  {"id": "e1", "text": "نص تجريبي", "repeat": 3, "label": "عنوان", "rewards": ["first"]},
  {"id": "e2", "text": "نص رابع", "rewards": ["first"]}
]})";
// Reaches the deck only if the loader passes its language on to the pool files.
const char* kEveningEnglish = R"({"items": {"e1": {"label": "English label"}}})";
// Equal to e1 in key and repeat, so it tests that a tie keeps the earlier copy.
const char* kQuranDuas = R"({"items": [
  {"id": "q1", "text": "نص تجريبي", "repeat": 3, "rewards": ["first"]}
]})";
// Not one of the pooled files.
const char* kNightDuas = R"({"items": [{"id": "n1", "text": "نص الليل", "rewards": ["first"]}]})";

// Three of the twelve pool files are installed, so the tests also rely on an absent pool file
// adding no dhikrs and not ending the merge. The overlays sit in the adhkar folder, with the
// language before the extension.
QList<test::TestPackFile> rewardPack()
{
    return {
        adhkarFile(QStringLiteral("library/reward_categories.json"), kCategories),
        adhkarFile(QStringLiteral("library/adhkar/reward_categories.en.json"), kCategoriesEnglish),
        adhkarFile(QStringLiteral("library/adhkar_morning.json"), kMorning),
        adhkarFile(QStringLiteral("library/adhkar_evening.json"), kEvening),
        adhkarFile(QStringLiteral("library/adhkar/adhkar_evening.en.json"), kEveningEnglish),
        adhkarFile(QStringLiteral("library/dua_quran.json"), kQuranDuas),
        adhkarFile(QStringLiteral("library/dua_night_prayer.json"), kNightDuas),
    };
}

// The set tells which file the kept copy came from, so a wrong winner among merged copies shows up
// in the comparison.
QStringList rewardIdsOf(const QList<Dhikr>& items)
{
    QStringList ids;
    for (const Dhikr& dhikr : items)
        ids.append(dhikr.set + QLatin1Char('/') + dhikr.id);
    return ids;
}

TEST(RewardAdhkarTest, EachDhikrIsPooledOnceWithItsHighestRepeat)
{
    AdhkarPackRoot pack;
    pack.install(rewardPack());
    const RewardIndex index = test::wait(AdhkarSets::rewards(pack.root(), QStringLiteral("ar")));

    QStringList categories;
    for (const RewardCategory& category : index.categories)
        categories.append(category.id);
    // "nobody_names_it" has no dhikr; the blank id was dropped.
    EXPECT_EQ(categories, (QStringList{"first", "arabic_only", "untitled"}));

    // The marked morning copy said once gives way to the evening copy said three
    // times, in the morning copy's place; the dua copy, equal at three, does not.
    const QList<Dhikr> first = index.itemsFor(QStringLiteral("first"));
    // Five pooled entries name this category: m1, m2, e1, e2 and q1. Three of them share one key,
    // which leaves three dhikrs. n1 names it too, but its file is outside the pool.
    EXPECT_EQ(rewardIdsOf(first), (QStringList{"adhkar_evening/e1", "adhkar_morning/m2", "adhkar_evening/e2"}));
    EXPECT_EQ(first.value(0).repeat, 3);
    EXPECT_EQ(rewardIdsOf(index.itemsFor(QStringLiteral("arabic_only"))), QStringList{"adhkar_morning/m2"});
    // m1 names this id, but the category file does not list it.
    EXPECT_TRUE(index.itemsFor(QStringLiteral("not_listed")).isEmpty());
    EXPECT_TRUE(index.itemsFor(QStringLiteral("nobody_names_it")).isEmpty());
}

TEST(RewardAdhkarTest, TitlesFallBackFromOverlayToEnglishToArabic)
{
    AdhkarPackRoot pack;
    pack.install(rewardPack());
    struct Case {
        const char* language;
        const char* id;
        const char* title;
        const char* subtitle;
    };
    // The French row has neither an overlay nor an English title in the file, so it falls through
    // to the Arabic. The last row expects an untitled category to be found with empty texts.
    const Case cases[] = {
        {"ar", "first", "عنوان أول", "وصف أول"},
        {"en", "first", "Overlay title", "File subtitle"}, // a blank overlay subtitle falls to the file's English
        {"en", "arabic_only", "عنوان عربي فقط", ""},
        {"fr", "arabic_only", "عنوان عربي فقط", ""},
        {"en", "untitled", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.id);
        const QList<RewardCategory> categories =
            test::wait(AdhkarSets::rewardCategories(pack.root(), QString::fromLatin1(c.language)));
        const auto found = std::find_if(categories.begin(), categories.end(),
                                        [&](const RewardCategory& category) { return category.id == c.id; });
        // An assertion that ends the test, because the iterator is dereferenced next.
        ASSERT_NE(found, categories.end());
        EXPECT_EQ(found->title, QString::fromUtf8(c.title));
        EXPECT_EQ(found->subtitle, QString::fromUtf8(c.subtitle));
    }
}

TEST(RewardAdhkarTest, ACategoriesFileWithoutAListGivesNothing)
{
    // An object in place of the list, a file that is an array, and text that is not JSON. The
    // morning file is valid and names categories, so an empty result can come from the category
    // file alone.
    for (const char* file : {R"({"categories": {"id": "x"}})", "[1, 2]", "not json"}) {
        SCOPED_TRACE(file);
        AdhkarPackRoot pack;
        pack.install({adhkarFile(QStringLiteral("library/reward_categories.json"), file),
                      adhkarFile(QStringLiteral("library/adhkar_morning.json"), kMorning)});
        EXPECT_TRUE(test::wait(AdhkarSets::rewards(pack.root(), QStringLiteral("ar"))).categories.isEmpty());
    }
}

// Opens the screen with an opener that records what a tap asks for and shows no deck, so a test
// can examine the request and run its loader itself.
class RewardAdhkarScreenTest : public test::WindowScreenTest {
protected:
    struct Opened {
        AdhkarDeckSpec spec;
        QString route;
    };

    RewardAdhkarScreen* open()
    {
        auto* screen = new RewardAdhkarScreen(pack.root(), [this](QWidget*, AdhkarDeckSpec spec, QString route) {
            opened.append({std::move(spec), std::move(route)});
        });
        showInWindow(screen);
        // Bounded, so a load that does not finish leads to failed expectations and not to a hang.
        for (int round = 0; round < 100 && screen->isLoading(); ++round)
            test::drain();
        return screen;
    }

    // The palette is applied to the whole application, so it is set back after the dark picture;
    // otherwise later tests would run in the dark one.
    void shootBoth(const QString& name)
    {
        test::settle();
        shoot(name);
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
        test::settle();
        shoot(name + QStringLiteral("_dark"));
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
        test::settle();
    }

    AdhkarPackRoot pack;
    QList<Opened> opened;
};

TEST_P(RewardAdhkarScreenTest, TilesCountWhatTheirDeckShows)
{
    pack.install(rewardPack());
    RewardAdhkarScreen* screen = open();
    const QList<QWidget*> tiles = screen->tiles();
    // Checked before the tiles are indexed. The fourth valid category has no dhikrs and gets no
    // tile.
    ASSERT_EQ(tiles.size(), 3);
    auto* first = static_cast<ZorvaActionTile*>(tiles[0]);
    EXPECT_EQ(first->titleText()->text(), en("Overlay title", "عنوان أول"));
    // The count is painted, so the test reads it from the badge's accessible name.
    EXPECT_EQ(first->startElement()->accessibleName(), en("3", "٣"));
    shootBoth(QStringLiteral("reward_adhkar"));

    first->tapArea()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].route, QStringLiteral("reward_adhkar/first"));
    EXPECT_EQ(opened[0].spec.title, first->titleText()->text());
    // A reward deck leaves the reminder and play-all fields at their defaults.
    EXPECT_FALSE(opened[0].spec.reminderSet.has_value());
    EXPECT_FALSE(opened[0].spec.playAll);
    // The deck's loader runs in the deck's language: English reads the overlays.
    const QList<Dhikr> deck = test::wait(opened[0].spec.load(pack.root(), QStringLiteral("en")));
    ASSERT_EQ(deck.size(), 3);
    // e1 comes first because it took m1's place. The label must be English in the Arabic run of
    // this test too, since the language is the one given to the loader and not the screen's.
    EXPECT_EQ(deck[0].label.value_or(QString()), QStringLiteral("English label"));
}

// The categories load with their titles, but no pool file is installed, so the index is empty and
// the screen must report it as a failed load.
TEST_P(RewardAdhkarScreenTest, NoCategoryWithDhikrsShowsTheLoadMessage)
{
    pack.install({adhkarFile(QStringLiteral("library/reward_categories.json"), kCategories)});
    RewardAdhkarScreen* screen = open();
    EXPECT_TRUE(screen->showsFailure());
    EXPECT_TRUE(screen->tiles().isEmpty());
    shootBoth(QStringLiteral("reward_adhkar_failed"));
}

// Runs each screen test twice, once in each layout direction.
INSTANTIATE_TEST_SUITE_P(Directions, RewardAdhkarScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
