// The teaching-content screen over signed packs of placeholder seeds: the night
// prayer's entry with its header leading to the supplications, the Hajj / Umrah
// choice with the cards' open state kept across it, digits in Arabic, a seed
// that does not decode and its retry, and a missing seed.

#include "features/library/teaching_content_screen.h"

#include "base/async.h"
#include "features/prayer/guide_pack_fixture.h"
#include "features/prayer/night_prayer_duas_screen.h"
#include "features/prayer/night_prayers_header.h"
#include "l10n/install_localizations.h"
#include "mushafcore/ui/arabic_prose.h"
#include "features/content_status/content_missing.h"
#include "support/shown_texts.h"
#include "support/window_screen_test.h"
#include "widgets/handed_down.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_number_badge.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The array lists s2 before s1, so a screen that shows s1 first must have sorted by `order`. Only
// the first item of s1 has an id, and the overlay below uses it as its key.
const char* kTeachingNightSeed = R"({"sections": [
  {"id": "s2", "order": 2, "titleAr": "Fixture title B", "titleEn": "Fixture section B",
   "items": [{"textAr": "Fixture text B1"}]},
  {"id": "s1", "order": 1, "titleAr": "Fixture title A", "titleEn": "Fixture section A",
   "items": [{"id": "a1", "textAr": "Fixture text A1", "note": "Fixture note", "source": "Fixture source"},
             {"textAr": "Fixture text A2"}, {"textAr": "Fixture text A3"}]}]})";
const char* kTeachingNightEnglish = R"({"items": {"a1": {"translation": "Fixture translation A1"}}})";
// This seed is a bare array, while the one above wraps its sections in an object; both forms load.
// Only u1 names a track: h1 and h2 name none and belong to the Hajj choice. h2 has an empty item
// list, which gives a section with a count of 0.
const char* kTeachingTracksSeed = R"([
  {"id": "h1", "order": 1, "titleEn": "Fixture main 1", "items": [{"textAr": "Fixture main item"}]},
  {"id": "u1", "order": 2, "track": "umrah", "titleEn": "Fixture umrah 1", "items": [{"textAr": "Fixture umrah item"}]},
  {"id": "h2", "order": 3, "titleEn": "Fixture main 2", "items": []}])";

// Each test runs once per layout direction. `en(a, b)` gives the expected text for the run: the
// first in the English, left-to-right run, the second in the Arabic, right-to-left one.
class TeachingContentScreenTest : public test::WindowScreenTest {
protected:
    // The caches and the shared service outlive a single test, so they are emptied before and
    // after each one. Otherwise a seed loaded by one test could answer the next one, which
    // installs different bytes under the same path.
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        AdhkarSets::forgetCaches();
        TeachingContentService::instance().clear();
    }
    // The window goes first, so its screens are gone before the caches and the service they read
    // from are emptied.
    void TearDown() override
    {
        window.reset();
        AdhkarSets::forgetCaches();
        TeachingContentService::instance().clear();
        WindowScreenTest::TearDown();
    }

    // Returns the page at the bottom of the stack. Tests open further pages from it and find the
    // navigator again through it.
    QWidget* navigatorHome() { return showNavigator(packs.root.get())->top(); }

    QStringList shownTexts(const QWidget* root, const char* name) const
    {
        return test::shownTextsIn(root, name, window.get());
    }

    // findChildren returns every card still parented under the screen, including one that waits
    // for deleteLater. After a change that rebuilds the list, call test::settle() first, or old
    // cards may be counted with the new ones.
    QList<TeachingSectionCard*> cards(const QWidget* screen) const
    {
        return screen->findChildren<TeachingSectionCard*>();
    }

    // Screens are handed the raw pointer `packs.root.get()`, so the root has to outlive them.
    // TearDown resets the window while this member is still alive.
    test::GuidePackRoot packs;
};

TEST_P(TeachingContentScreenTest, TheNightPrayerEntryLeadsThroughItsHeaderToTheSupplications)
{
    // The first two files feed the teaching screen. The third feeds the supplications screen that
    // the header leads to at the end of the test.
    ASSERT_TRUE(packs.install({
        {QStringLiteral("library/night_prayers_seed.json"), QByteArray(kTeachingNightSeed)},
        {QStringLiteral("library/content/night_prayers.en.json"), QByteArray(kTeachingNightEnglish)},
        {QStringLiteral("library/night_prayer_duas.json"),
         QByteArray(R"({"items": [{"id": "np_istiftah_layl", "text": "Fixture first dua"}]})")},
    }));
    QWidget* home = navigatorHome();
    const TeachingContentSpec* spec = teachingContentSpec(QStringLiteral("night_prayers"));
    ASSERT_NE(spec, nullptr);
    // The whole catalog is counted here, so adding or removing a collection means changing this
    // number too.
    EXPECT_EQ(teachingContentCatalog().size(), 9);
    // The returned task is not awaited; test::settle() gives the push of the route and the load of
    // the seed time to finish.
    fireAndForget(openTeachingContent(home, *spec), QStringLiteral("teaching"));
    test::settle();
    ZorvaNavigator* navigator = ZorvaNavigator::of(home);
    // Route 0 is the home page, so the page just opened is route 1 and the supplications later
    // become route 2.
    EXPECT_EQ(navigator->routeNames().value(1), QStringLiteral("library/night_prayers"));
    auto* screen = qobject_cast<TeachingContentScreen*>(navigator->top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(), en("Night Prayer", "صلاة الليل"));

    // The header is the first row; the sections follow in their order, the first one open.
    auto* header = screen->findChild<NightPrayersHeader*>();
    ASSERT_NE(header, nullptr);
    QList<TeachingSectionCard*> shown = cards(screen);
    ASSERT_EQ(shown.size(), 2);
    // Both positions are mapped into the screen's coordinates, because y values relative to
    // different parents could not be compared.
    EXPECT_LT(header->mapTo(screen, QPoint()).y(), shown[0]->mapTo(screen, QPoint()).y());
    EXPECT_EQ(shown[0]->sectionId(), QStringLiteral("s1"));
    EXPECT_TRUE(shown[0]->isExpanded());
    EXPECT_FALSE(shown[1]->isExpanded());
    // The badge counts the items of the section, and s1 has three. Its digits follow the language,
    // like the item numbers below.
    EXPECT_EQ(shown[0]->findChild<ZorvaNumberBadge*>()->text(), en("3", "٣"));
    // Only the open section contributes numbers: s1 gives 1 to 3, and the single item of the
    // closed s2 is absent.
    EXPECT_EQ(shownTexts(screen, "teachingItemNumber"), (QStringList{en("1.", "١."), en("2.", "٢."), en("3.", "٣.")}));
    // Arabic shows the Arabic text even where an overlay translates it.
    EXPECT_EQ(shownTexts(screen, "teachingItemBody").value(0),
              en("Fixture translation A1", "Fixture text A1"));
    EXPECT_EQ(shownTexts(screen, "teachingSectionTitle"),
              (QStringList{en("Fixture section A", "Fixture title A"), en("Fixture section B", "Fixture title B")}));
    shootBothThemes(QStringLiteral("teaching_night_prayers"));

    // A change of theme built the list again.
    test::settle();
    // The earlier card pointers may belong to deleted widgets after the rebuild, so the cards are
    // looked up again, and so is the header further down.
    shown = cards(screen);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0]->isExpanded());
    shown[1]->toggle()->click();
    test::settle();
    EXPECT_TRUE(shown[1]->isExpanded());
    // With both sections open, the three items of s1 and the one of s2 make four. This also shows
    // that opening one card leaves the other open.
    EXPECT_EQ(shownTexts(screen, "teachingItemBody").size(), 4);

    header = screen->findChild<NightPrayersHeader*>();
    ASSERT_NE(header, nullptr);
    header->duasTile()->tapArea()->click();
    test::settle();
    EXPECT_EQ(navigator->routeNames().value(2), QStringLiteral("night_prayer_duas"));
    auto* duas = qobject_cast<NightPrayerDuasScreen*>(navigator->top());
    ASSERT_NE(duas, nullptr);
    ASSERT_FALSE(duas->failed());
    auto* first = duas->findChild<mushafcore::ArabicProse*>(QStringLiteral("nightDuaText"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->paragraphs(), QStringList{QStringLiteral("Fixture first dua")});
}

TEST_P(TeachingContentScreenTest, TheUmrahChoiceShowsItsTrackAndKeepsWhatWasClosed)
{
    ASSERT_TRUE(packs.install({{QStringLiteral("library/hajj_rituals_seed.json"), QByteArray(kTeachingTracksSeed)}}));
    // A local service starts empty and is independent of the shared instance that SetUp clears.
    TeachingContentService service;
    auto* screen = new TeachingContentScreen(*teachingContentSpec(QStringLiteral("hajj_rituals")), packs.root.get(), service);
    showInWindow(screen, {}, QSize(900, 800));
    test::settle();
    ASSERT_NE(screen->findChild<QWidget*>(QStringLiteral("teachingTracks")), nullptr);
    EXPECT_EQ(screen->findChild<QAbstractButton*>(QStringLiteral("teachingHajj"))->text(), en("Hajj", "الحج"));
    EXPECT_EQ(screen->findChild<NightPrayersHeader*>(), nullptr) << "only the night prayer has a header";
    QList<TeachingSectionCard*> shown = cards(screen);
    // The seed has three sections, but u1 belongs to the other track, so two cards remain and h2
    // follows h1 directly.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->sectionId(), QStringLiteral("h1"));
    EXPECT_EQ(shown[1]->sectionId(), QStringLiteral("h2"));
    // A section without items still gets its card, with a zero in the digits of the language.
    EXPECT_EQ(shown[1]->findChild<ZorvaNumberBadge*>()->text(), en("0", "٠"));
    EXPECT_TRUE(shown[0]->isExpanded());
    shootBothThemes(QStringLiteral("teaching_tracks"));
    test::settle();
    // h1 was open, so this click closes it. The closed state has to survive the switch to Umrah
    // and back, which the last assertion checks. The card is fetched anew because the theme change
    // rebuilt the list.
    cards(screen).value(0)->toggle()->click();

    // The chosen pill does nothing; the other shows its track, whose first card opens.
    screen->findChild<QAbstractButton*>(QStringLiteral("teachingHajj"))->click();
    test::settle();
    EXPECT_FALSE(screen->umrahChosen());
    screen->findChild<QAbstractButton*>(QStringLiteral("teachingUmrah"))->click();
    test::settle();
    EXPECT_TRUE(screen->umrahChosen());
    // The switch of track replaces the cards, so the list is read again. u1 is open although the
    // first card of the other track was closed: the open state belongs to a section, not to a
    // position in the list.
    shown = cards(screen);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->sectionId(), QStringLiteral("u1"));
    EXPECT_TRUE(shown[0]->isExpanded());
    screen->findChild<QAbstractButton*>(QStringLiteral("teachingHajj"))->click();
    test::settle();
    shown = cards(screen);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[0]->isExpanded()) << "closed by the user, it stays closed";
}

// A seed no pack brings is content not installed, with no retry; one that does not
// decode is a failed read, whose retry reads it again.
TEST_P(TeachingContentScreenTest, AMissingSeedIsNotInstalledAndOneThatDoesNotDecodeOffersARetry)
{
    TeachingContentService service;
    // No pack has been installed at this point, so the seed is absent rather than unreadable.
    auto* missing = new TeachingContentScreen(*teachingContentSpec(QStringLiteral("night_prayers")), packs.root.get(),
                                              service);
    showInWindow(missing, {}, QSize(900, 700));
    test::settle();
    auto* notInstalled = missing->findChild<ContentNotInstalledView*>(QStringLiteral("contentNotInstalled"));
    ASSERT_NE(notInstalled, nullptr);
    // isVisibleTo asks whether the button would show if the screen itself were shown, so the
    // answer does not depend on the state of the window.
    EXPECT_TRUE(notInstalled->installButton()->isVisibleTo(missing));
    // The three outcomes exclude each other: not installed is reported neither as an empty
    // collection nor as a failed load.
    EXPECT_EQ(missing->findChild<ZorvaMessage*>(QStringLiteral("teachingEmpty")), nullptr);
    EXPECT_EQ(missing->findChild<ZorvaMessage*>(QStringLiteral("teachingFailed")), nullptr);
    EXPECT_EQ(missing->findChild<NightPrayersHeader*>(), nullptr) << "nothing installed shows no header";
    shootBothThemes(QStringLiteral("teaching_not_installed"));

    // The file is present but its bytes are not JSON, which takes the screen to its failed state
    // instead of the not-installed one.
    ASSERT_TRUE(packs.install({{QStringLiteral("library/dawah_seed.json"), QByteArray("{not json")}}));
    auto* screen = new TeachingContentScreen(*teachingContentSpec(QStringLiteral("dawah")), packs.root.get(), service);
    showInWindow(screen, {}, QSize(900, 700));
    test::settle();
    ASSERT_TRUE(screen->failed());
    auto* failure = screen->findChild<ZorvaMessage*>(QStringLiteral("teachingFailed"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->messageText()->text(), en("The content could not be loaded.", "تعذّر تحميل المحتوى."));
    EXPECT_EQ(failure->actionButton()->text(), en("Try again", "إعادة المحاولة"));
    shootBothThemes(QStringLiteral("teaching_failed"));

    // The same path comes again under version 1.0.1, now with a seed that decodes. The screen does
    // not change by itself in this test; the click on the retry below makes it load again.
    ASSERT_TRUE(packs.install({{QStringLiteral("library/dawah_seed.json"), QByteArray(kTeachingTracksSeed)}},
                              QStringLiteral("1.0.1")));
    failure->actionButton()->click();
    test::settle();
    EXPECT_FALSE(screen->failed());
    // The seed holds three sections, and two cards appear because u1 carries the umrah track.
    EXPECT_EQ(cards(screen).size(), 2) << "the retry reads the file again";
}

TEST_P(TeachingContentScreenTest, ASwitchOfLanguageLoadsTheCollectionInTheOtherOne)
{
    ASSERT_TRUE(packs.install({
        {QStringLiteral("library/night_prayers_seed.json"), QByteArray(kTeachingNightSeed)},
        {QStringLiteral("library/content/night_prayers.en.json"), QByteArray(kTeachingNightEnglish)},
    }));
    TeachingContentService service;
    auto* screen = new TeachingContentScreen(*teachingContentSpec(QStringLiteral("night_prayers")), packs.root.get(),
                                             service);
    showInWindow(screen, {}, QSize(900, 700));
    test::settle();
    EXPECT_EQ(shownTexts(screen, "teachingItemBody").value(0), en("Fixture translation A1", "Fixture text A1"));
    // Each run switches to the language it did not start in: the English run goes to Arabic and
    // the Arabic run to English.
    installAppLocalizations(QLocale(rtl() ? QStringLiteral("en") : QStringLiteral("ar")));
    test::settle();
    // `en()` still chooses by the direction the run started with, not by the language now
    // installed. The expected pairs are therefore swapped from here on: the English run expects
    // "ar", the Arabic text and Arabic digits.
    EXPECT_EQ(screen->contentLanguage(), en("ar", "en"));
    EXPECT_EQ(shownTexts(screen, "teachingItemBody").value(0), en("Fixture text A1", "Fixture translation A1"));
    EXPECT_EQ(shownTexts(screen, "teachingItemNumber").value(0), en("١.", "1."));
}

// Left-to-right stands for the English run and right-to-left for the Arabic one, so every
// expectation above is checked twice.
INSTANTIATE_TEST_SUITE_P(Directions, TeachingContentScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
