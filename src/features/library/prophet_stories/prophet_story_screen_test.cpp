// The story reader over a signed pack of placeholder stories and a small Quran
// model of placeholder ayat, in both directions: the text size kept within its
// range and across a new store, previous and next, ayah blocks quoting and
// opening the mushaf, the Arabic note, and a story that is not there.

#include "features/library/prophet_stories/prophet_story_screen.h"
#include "features/library/prophet_stories/story_blocks.h"

#include "base/async.h"
#include "features/prayer/guide_pack_fixture.h"
#include "mushafcore/quran_models.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Two surahs of letters without meaning; the second holds 260 ayat.
std::vector<mushafcore::SurahModel> storyTestSurahs()
{
    // Built in the shape storyAyahText expects: surah n sits at index n - 1 and ayah a at index a
    // - 1. The first surah has 7 ayat.
    std::vector<mushafcore::SurahModel> surahs(2);
    for (int s = 0; s < 2; ++s) {
        surahs[size_t(s)].number = s + 1;
        // The names carry vowel marks on purpose: the references expected below are written
        // without them.
        surahs[size_t(s)].name = s == 0 ? QStringLiteral("تَتَت") : QStringLiteral("بَبَب");
        const int count = s == 0 ? 7 : 260;
        for (int a = 1; a <= count; ++a) {
            mushafcore::AyahModel ayah;
            ayah.numberInSurah = a;
            // Numbers run on from one surah to the next, so ayah 1 of the second surah is 8 and
            // its ayah 255 is 262.
            ayah.number = (s == 0 ? 0 : 7) + a;
            // Integer division puts ayat 1 to 9 on page 2, ayat 10 to 19 on page 3 and ayah 255 on
            // page 27.
            ayah.storedPage = 2 + a / 10;
            // The spaces at both ends must be gone from the quotations the tests expect.
            ayah.text = QStringLiteral(" ثثث%1 ").arg(a);
            surahs[size_t(s)].ayahs.push_back(ayah);
        }
    }
    return surahs;
}

// Gives the bytes of one valid story numbered n. The tests rely on the order of its blocks, so a
// new ayah block changes the indexes used in the ayah test.
QByteArray storyTestFile(int n, const char* lang)
{
    // The three ayah blocks are a single ayah without "to", a range inside its surah, and a range
    // 6 to 9 that runs past the 7 ayat of surah 1.
    Json blocks = Json::array({{{"type", "heading"}, {"text", "Fixture chapter one"}},
                               {{"type", "para"}, {"text", "Fixture para ﴿ببب﴾ end"}},
                               {{"type", "ayah"}, {"surah", 2}, {"from", 255}},
                               {{"type", "ayah"}, {"surah", 2}, {"from", 1}, {"to", 5}},
                               {{"type", "ayah"}, {"surah", 1}, {"from", 6}, {"to", 9}},
                               {{"type", "heading"}, {"text", "Fixture chapter two"}},
                               {{"type", "lessons"}, {"items", {"Fixture lesson 1", "Fixture lesson 2", "Fixture lesson 3"}}}});
    // Twelve fillers after the seven blocks above give a story of 19 blocks.
    for (int i = 0; i < 12; ++i)
        blocks.push_back({{"type", "para"}, {"text", "Fixture filler paragraph that takes some room on the page."}});
    return jsonBytes(Json{{"n", n}, {"lang", lang}, {"name", "Fixture prophet " + std::to_string(n)}, {"blocks", blocks}});
}

// Each test runs once per layout direction. The screens get pointers to members of the fixture and
// callbacks that capture it, so what they show and report can be read from here.
class ProphetStoryScreenTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // Number 4 is neither listed nor packed, which the failure test needs. Only Arabic files
        // are packed, so a shelf in another language is filled by the Arabic fallback.
        ASSERT_TRUE(packs.install({{QStringLiteral("library/prophets.json"), R"([{"n": 1}, {"n": 3}, {"n": 5}, {"n": 9}])"},
                                   {ProphetStoryService::storyId(1, QStringLiteral("ar")), storyTestFile(1, "ar")},
                                   {ProphetStoryService::storyId(3, QStringLiteral("ar")), storyTestFile(3, "ar")},
                                   {ProphetStoryService::storyId(5, QStringLiteral("ar")), storyTestFile(5, "ar")},
                                   {ProphetStoryService::storyId(9, QStringLiteral("ar")), storyTestFile(9, "ar")}}));
        settings = std::make_unique<SettingsStore>(folder.path(), clock);
        // Waited for here, so that no screen is opened over a store that is still loading.
        test::wait(settings->ensureLoaded());
        navigator = new ZorvaNavigator;
        showInWindow(navigator, {}, QSize(800, 700));
        // The home widget is the "/" entry in the route names; story pages are pushed above it.
        navigator->setHome(new QWidget);
    }

    // Pushes a reader for one prophet and returns it after the pending work has run. The default
    // names leave out 9, although its story is packed, so that a story outside the list can be
    // opened.
    ProphetStoryScreen* open(int number, std::map<int, QString> names = {{1, "One"}, {3, "Three"}, {5, "Five"}})
    {
        // Instead of opening a mushaf, the callback notes the page it was asked for.
        ProphetStoryScreen::Inputs inputs{number, std::move(names), std::nullopt,
                                          [this](QWidget*, int page) -> QCoro::Task<> {
                                              openedPages.append(page);
                                              co_return;
                                          }};
        ProphetStoryScreen::Services services{packs.root.get(), &stories, settings.get(),
                                              [this]() -> QCoro::Task<const std::vector<mushafcore::SurahModel>*> {
                                                  co_return &surahs;
                                              }};
        auto* screen = new ProphetStoryScreen(std::move(inputs), std::move(services));
        navigator->push(screen, QStringLiteral("prophet_story"));
        // The story arrives through coroutines; without draining, the caller would look at a page
        // that has not finished loading.
        test::drain();
        return screen;
    }

    test::GuidePackRoot packs;
    test::TempDir folder;
    test::FakeClock clock;
    // Declared after the folder and the clock it is built from, so it is destroyed before them.
    std::unique_ptr<SettingsStore> settings;
    // An instance of the fixture's own and not the shared one, so a shelf kept in one test cannot
    // answer in another.
    ProphetStoryService stories;
    std::vector<mushafcore::SurahModel> surahs = storyTestSurahs();
    ZorvaNavigator* navigator = nullptr;
    // Pages the screens asked to open, in the order of the clicks.
    QList<int> openedPages;
};

TEST_P(ProphetStoryScreenTest, AyahBlocksQuoteTheirAyatAndOpenTheMushaf)
{
    // Equal ends mean one ayah, so the reference shows a single number and no dash.
    const StoryAyahText one = storyAyahText(AyahBlock{2, 255, 255}, surahs);
    EXPECT_EQ(one.quotation, u"ثثث255 ﴿٢٥٥﴾");
    EXPECT_EQ(one.reference, u"[ببب: ٢٥٥]");
    const StoryAyahText five = storyAyahText(AyahBlock{2, 1, 5}, surahs);
    EXPECT_EQ(five.quotation, u"ثثث1 ﴿١﴾ ثثث2 ﴿٢﴾ ثثث3 ﴿٣﴾ ثثث4 ﴿٤﴾ ثثث5 ﴿٥﴾");
    EXPECT_EQ(five.reference, u"[ببب: ١–٥]");
    // Surah 1 has 7 ayat. Ayat 6 and 7 exist, but a range that is not wholly there is not quoted
    // in part.
    EXPECT_TRUE(storyAyahText(AyahBlock{1, 6, 9}, surahs).quotation.isEmpty()) << "past the surah's end";
    // With no surahs there is no name to show, so the surah's number takes its place.
    EXPECT_EQ(storyAyahText(AyahBlock{2, 255, 255}, {}).reference, u"[2: ٢٥٥]") << "before the Quran is loaded";

    ProphetStoryScreen* screen = open(1);
    ASSERT_TRUE(screen->story());
    QList<StoryAyahView*> views = screen->findChildren<StoryAyahView*>();
    // The views come in block order: 2:255, then 2:1 to 5, then 1:6 to 9, the unavailable one.
    ASSERT_EQ(views.size(), 3);
    EXPECT_TRUE(views[0]->opens());
    EXPECT_FALSE(views[2]->opens());
    EXPECT_NE(views[2]->findChild<QWidget*>(QStringLiteral("storyAyahUnavailable")), nullptr);
    EXPECT_EQ(views[2]->findChild<QWidget*>(QStringLiteral("storyAyahBook")), nullptr);
    // The unavailable view is clicked first, so a page opened by mistake would be an extra entry
    // before the expected one.
    QTest::mouseClick(views[2], Qt::LeftButton);
    QTest::mouseClick(views[1], Qt::LeftButton);
    test::settle();
    EXPECT_EQ(openedPages, QList<int>{views[1]->shown().page}) << "the unavailable one does not react";
    // Ayah 1 was stored with page 2 + 1 / 10 = 2.
    EXPECT_EQ(views[1]->shown().page, 2) << "ayah 1's page (no print is active here)";
    // Lesson numbers are Arabic-Indic in every language.
    QStringList lessons;
    for (const auto* number : screen->findChildren<ZorvaText*>(QStringLiteral("storyLessonNumber")))
        lessons << number->text();
    EXPECT_EQ(lessons, (QStringList{"١", "٢", "٣"}));
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("storyInArabic")) != nullptr, !rtl())
        << "the Arabic note shows outside Arabic";
    shoot(QStringLiteral("prophet_story"));
}

TEST_P(ProphetStoryScreenTest, TheSirahLinkOpensTheSirahAndAnUnknownLinkTakesNoSpace)
{
    ProphetStoryScreen* screen = open(1);
    ASSERT_TRUE(screen);
    // Built directly, because the fixture's story has no feature block. The empty function stands
    // for a caller that does not open the mushaf.
    QWidget* sirah = storyBlockView(FeatureBlock{u"prophet_seerah_events"_qs, u"placeholder label"_qs}, surahs, 1.0,
                                    GetParam(), {});
    QWidget* unknown = storyBlockView(FeatureBlock{u"not_a_feature"_qs, u"placeholder label"_qs}, surahs, 1.0,
                                      GetParam(), {});
    // Adding the views to the layout makes them children of the screen, which places the link
    // inside the navigator whose routes are checked below.
    screen->layout()->addWidget(sirah);
    screen->layout()->addWidget(unknown);
    test::settle();
    EXPECT_EQ(unknown->height(), 0);
    auto* link = sirah->findChild<QAbstractButton*>(QStringLiteral("storyFeature"));
    ASSERT_NE(link, nullptr);
    link->click();
    // The click only starts a task, so the route may appear later; the wait ends as soon as it
    // does, or after 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return navigator->routeNames().contains(u"seerah"_qs); }, 5000));
}

TEST_P(ProphetStoryScreenTest, TheTextSizeStaysInItsRangeAndIsKept)
{
    ProphetStoryScreen* screen = open(3);
    ASSERT_TRUE(screen->story());
    EXPECT_DOUBLE_EQ(screen->scale(), 1.0);
    for (int i = 0; i < 6; ++i)
        screen->resize(ProphetStoryScreen::kScaleStep);
    // Six steps up from 1.0 end at the top of the range.
    EXPECT_DOUBLE_EQ(screen->scale(), 1.6);
    test::settle();
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("storyLarger"))->isEnabled());
    test::drain();
    // A value that was never stored reads as 0 here and fails the comparison.
    EXPECT_DOUBLE_EQ(settings->readDouble(QString::fromLatin1(ProphetStoryScreen::kScaleKey)).value_or(0), 1.6);
    // One more step at the top must change nothing, which shows a limit and not a sum that
    // happened to reach 1.6.
    screen->resize(ProphetStoryScreen::kScaleStep);
    EXPECT_DOUBLE_EQ(screen->scale(), 1.6);

    // A store over the same folder, as after a restart.
    settings = std::make_unique<SettingsStore>(folder.path(), clock);
    // The new store has to finish loading before the size saved by the old one can be read from
    // it.
    test::wait(settings->ensureLoaded());
    EXPECT_DOUBLE_EQ(open(3)->scale(), 1.6);
    // The range holds for stored values too: 2.0 comes down to 1.6 and 0.5 goes up to 0.85.
    for (const auto& [stored, used] : std::vector<std::pair<double, double>>{{2.0, 1.6}, {0.5, 0.85}}) {
        test::wait(settings->writeDouble(QString::fromLatin1(ProphetStoryScreen::kScaleKey), stored));
        EXPECT_DOUBLE_EQ(open(3)->scale(), used) << stored;
    }
}

TEST_P(ProphetStoryScreenTest, PreviousAndNextFollowTheNamesAndReplaceThePage)
{
    // Neighbours are the nearest numbers among the names 1, 3 and 5, not n - 1 and n + 1, so 3
    // follows 1.
    ProphetStoryScreen* first = open(1);
    EXPECT_EQ(first->previousNumber(), std::nullopt);
    EXPECT_EQ(first->nextNumber(), 3);
    // At the start of the list the button is left out altogether, not shown disabled.
    EXPECT_EQ(first->findChild<QWidget*>(QStringLiteral("storyPreviousButton")), nullptr);
    auto* next = first->findChild<QAbstractButton*>(QStringLiteral("storyNextButton"));
    ASSERT_NE(next, nullptr);
    // The label takes the name from the map given to the screen, not the "Fixture prophet 3" of
    // the story file.
    EXPECT_EQ(next->text(), en("Next: Three", "التالي: Three"));
    next->click();
    test::drain();
    auto* second = qobject_cast<ProphetStoryScreen*>(navigator->top());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->story()->n, 3);
    // A push would have left three routes, and going back would then walk through every story
    // read.
    EXPECT_EQ(navigator->routeNames(), (QStringList{"/", "prophet_story"})) << "the page was replaced";
    EXPECT_EQ(second->previousNumber(), 1);
    EXPECT_EQ(second->nextNumber(), 5);
    EXPECT_EQ(open(5)->nextNumber(), std::nullopt);

    // Story 9 is in the pack but not among the names, so it opens without neighbours and takes its
    // title from the story itself.
    ProphetStoryScreen* outside = open(9);
    EXPECT_EQ(outside->previousNumber(), std::nullopt);
    EXPECT_EQ(outside->nextNumber(), std::nullopt);
    EXPECT_EQ(outside->pageTitle(), u"Fixture prophet 9");
}

TEST_P(ProphetStoryScreenTest, AStoryThatIsNotThereOffersToTryAgain)
{
    // No list entry and no file exist for 4, so the shelf loads without it and the screen reports
    // a failure.
    ProphetStoryScreen* screen = open(4);
    EXPECT_TRUE(screen->failed());
    auto* message = screen->findChild<ZorvaMessage*>(QStringLiteral("storyFailed"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), en("The story could not be opened. Try again.", "تعذّر فتح القصة. أعد المحاولة."));
    // Adds the story under a higher pack version while the failed page is still open.
    ASSERT_TRUE(packs.install({{QStringLiteral("library/prophets.json"), R"([{"n": 4}])"},
                               {ProphetStoryService::storyId(4, QStringLiteral("ar")), storyTestFile(4, "ar")}},
                              QStringLiteral("1.0.1")));
    // The service still keeps the shelf it read without story 4, so the second try can succeed
    // only by asking for a reload.
    message->actionButton()->click();
    test::drain();
    EXPECT_FALSE(screen->failed());
    ASSERT_TRUE(screen->story());
    EXPECT_EQ(screen->story()->n, 4);
}

// Runs every test of the fixture left to right and right to left; the expected texts switch
// between English and Arabic with it.
INSTANTIATE_TEST_SUITE_P(Directions, ProphetStoryScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
