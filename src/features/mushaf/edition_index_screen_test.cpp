/*
 * Drives the edition index as a user would: it opens the screen over a source held in memory,
 * types or clicks, and checks the page the chosen signal carries. The free functions are tested
 * first, without a window. The fixture then swaps the asset root and the facts loader, which are
 * shared by the whole process, and puts both back after each test. Data set up for a screen must
 * be in place before open(), which returns once loading has ended. Expected texts come in pairs,
 * since the screen tests run in both layout directions.
 */
#include "features/mushaf/edition_index_screen.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/mushaf/edition_store.h"
#include "features/mushaf/image_edition_pack_test.h"
#include "features/mushaf/mushaf_edition.h"
#include "features/mushaf/mushaf_source.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/testing/quran_fixture.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QAction>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(EditionIndexRules, CurrentJuzQuarterPagesPerDayAndAyahCounts)
{
    // The list holds first pages, so juz 1 starts on page 3, juz 2 on 10 and juz 3 on 20. Page 19
    // still belongs to juz 2, and page 500 stays in the last juz, as there is no upper end.
    const QList<int> juz{3, 10, 20};
    EXPECT_EQ(editionCurrentJuz(juz, 1), 1); // before the first juz starts
    EXPECT_EQ(editionCurrentJuz(juz, 3), 1);
    EXPECT_EQ(editionCurrentJuz(juz, 10), 2);
    EXPECT_EQ(editionCurrentJuz(juz, 19), 2);
    EXPECT_EQ(editionCurrentJuz(juz, 500), 3);

    // Pairs are first and last page, and the result is an index, not a number from 1. Page 6 lies
    // in both {2, 6} and {6, 8}, and the later start wins. Page 400 is past every range but still
    // gives index 3, because only the starts decide.
    const QList<QPair<int, int>> quarters{{2, 6}, {6, 8}, {8, 9}, {10, 11}};
    EXPECT_EQ(editionCurrentQuarter(quarters, 1), std::nullopt);
    EXPECT_EQ(editionCurrentQuarter(quarters, 2), std::optional<int>(0));
    EXPECT_EQ(editionCurrentQuarter(quarters, 6), std::optional<int>(1)); // begins where the first ends
    EXPECT_EQ(editionCurrentQuarter(quarters, 9), std::optional<int>(2));
    EXPECT_EQ(editionCurrentQuarter(quarters, 400), std::optional<int>(3));

    // The division rounds up so that the plan ends in time: 604 / 30 is 20.1 and gives 21, 522 /
    // 365 is 1.4 and gives 2. Zero days must not divide; it counts as a single day and gives the
    // whole edition.
    EXPECT_EQ(editionPagesPerDay(604, 30), 21);
    EXPECT_EQ(editionPagesPerDay(604, 1), 604);
    EXPECT_EQ(editionPagesPerDay(522, 365), 2);
    EXPECT_EQ(editionPagesPerDay(604, 0), 604);

    // Arabic chooses its noun by the last two digits. 103 ends in 03 and takes the plural, like 7
    // and 10, while 286 ends in 86 and takes the singular, like 11. One and two have words of
    // their own without a digit.
    const struct {
        int count;
        bool english;
        QString text;
    } counts[] = {
        {1, true, u"1 ayah"_qs},       {7, true, u"7 ayahs"_qs},     {286, true, u"286 ayahs"_qs},
        {1, false, u"آية واحدة"_qs},    {2, false, u"آيتان"_qs},      {7, false, u"٧ آيات"_qs},
        {10, false, u"١٠ آيات"_qs},     {11, false, u"١١ آية"_qs},    {103, false, u"١٠٣ آيات"_qs},
        {286, false, u"٢٨٦ آية"_qs},
    };
    for (const auto& c : counts)
        EXPECT_EQ(editionAyahCount(c.count, c.english), c.text) << c.count;
}

// Contents handed over without files: the edition's surahs "S1".."S114" and, when asked, 30 juz.
class FixedSource : public MushafSource {
public:
    FixedSource(const MushafEdition& edition, const ContentRoot& root, MushafContents contents, bool fails = false)
        : MushafSource(edition, root), m_contents(std::move(contents)), m_fails(fails)
    {
    }
    // The co_return makes this a coroutine, so the exception is stored in the task and rethrown
    // where the task is awaited, not at the call itself.
    QCoro::Task<MushafContents> contents() const override
    {
        if (m_fails)
            throw std::runtime_error("edition meta missing");
        co_return m_contents;
    }

private:
    MushafContents m_contents;
    bool m_fails;
};

// Surah n starts on page 1 + (n - 1) * 5, so surah 2 is on page 6 and surah 114 on page 566, below
// the cap of 604. Juz n starts on page 2 + 20 * (n - 1): juz 2 on page 22, juz 30 on page 582.
// Tests expect these pages, so a change here moves them.
MushafContents surahTable(bool withJuz)
{
    MushafContents contents;
    for (int n = 1; n <= 114; ++n)
        contents.surahs.append({n, std::min(604, 1 + (n - 1) * 5), u"S"_qs + QString::number(n)});
    if (withJuz)
        for (int j = 0; j < 30; ++j)
            contents.juzPages.append(2 + 20 * j);
    return contents;
}

// One EditionTestContent serves a test, and the references below it are bound to its members, so
// it has to stay declared before them.
class EditionIndexTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The surah-name glyph font comes from the packaged assets.
        savedAssets = mushafcore::PackagedAssets::root();
        mushafcore::PackagedAssets::setRoot(mushafcore::test::generatedAssets());
        savedFacts = EditionIndexScreen::factsLoader();
        // Reads the fixture's facts when the screen calls the loader, so a test fills them before
        // open(). While they are empty the screen has only the surah names of its source.
        EditionIndexScreen::factsLoader() = [this]() -> QCoro::Task<std::vector<mushafcore::SurahNamesModel>> {
            co_return facts;
        };
    }
    void TearDown() override
    {
        // The loader captured this fixture, so it must not stay installed once the fixture is
        // gone.
        EditionIndexScreen::factsLoader() = savedFacts;
        mushafcore::PackagedAssets::setRoot(savedAssets);
        WindowScreenTest::TearDown();
    }

    // Shows a new screen and waits until it has loaded. The spy is replaced on each call, so
    // lastChosen() answers for the screen opened last and knows nothing of earlier ones.
    EditionIndexScreen* open(const MushafSource& source, int page)
    {
        auto* screen = new EditionIndexScreen(source, page, &profiles);
        // Connected before the screen is shown, so that no choice can be missed.
        spy = std::make_unique<QSignalSpy>(screen, &EditionIndexScreen::chosen);
        showInWindow(screen, {}, QSize(700, 900));
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->isLoaded(); }, 20000));
        test::settle();
        return screen;
    }
    // Empty means that no page was chosen since the spy was made or cleared, which is how tests
    // prove that an input was ignored.
    std::optional<int> lastChosen() const
    {
        if (spy->isEmpty())
            return std::nullopt;
        return spy->last().at(0).toInt();
    }

    test::EditionTestContent content;
    test::TempDir& dir = content.dir;
    test::TestKeyPair& key = content.key;
    ContentRoot& root = content.root;
    ProfileManager& profiles = content.profiles;
    std::unique_ptr<QSignalSpy> spy;
    std::vector<mushafcore::SurahNamesModel> facts;
    EditionIndexScreen::FactsLoader savedFacts;
    QString savedAssets;
};

TEST_P(EditionIndexTest, GoToPageTakesEitherDigitsAndClampsToTheEdition)
{
    FixedSource source(warshEdition(), root, surahTable(false));
    EditionIndexScreen* screen = open(source, 1);
    ASSERT_NE(screen->goToPageField(), nullptr);
    EXPECT_EQ(screen->goToPageField()->placeholderText(), rtl() ? u"١ – ٦٠٤"_qs : u"1 – 604"_qs);
    // Numbers outside the edition are clamped, 705 to 604 and 0 to 1, and spaces around a number
    // are dropped. Text that is no number chooses nothing at all.
    const struct {
        QString typed;
        std::optional<int> page;
    } cases[] = {
        {u"705"_qs, 604}, {u"0"_qs, 1}, {u"١٢"_qs, 12}, {u" 33 "_qs, 33}, {u"abc"_qs, std::nullopt}, {u""_qs, std::nullopt},
    };
    for (const auto& c : cases) {
        // Without this, the page of the case before would still be the last one and hide an
        // ignored input.
        spy->clear();
        screen->goToPageField()->setText(c.typed);
        QTest::keyClick(screen->goToPageField(), Qt::Key_Return);
        EXPECT_EQ(lastChosen(), c.page) << c.typed.toStdString();
    }
    // The arrow button does the same.
    spy->clear();
    screen->goToPageField()->setText(u"١٢"_qs);
    QTest::mouseClick(screen->findChild<ZorvaButton*>(u"editionGoToPageButton"_qs), Qt::LeftButton);
    EXPECT_EQ(lastChosen(), std::optional<int>(12));
    // Only the surahs view without juz pages or quarters.
    EXPECT_EQ(screen->views(), QStringList{u"surahs"_qs});
}

TEST_P(EditionIndexTest, TheFilterRanksSurahsEnterOpensTheFirstAndEscapeClearsIt)
{
    mushafcore::SurahNamesModel fatihah;
    fatihah.number = 1;
    fatihah.name = u"سُورَةُ الفَاتِحَةِ"_qs;
    fatihah.englishName = u"Al-Fatihah"_qs;
    fatihah.englishNameTranslation = u"The Opening"_qs;
    fatihah.revelationType = u"Meccan"_qs;
    fatihah.ayahsNumber = 7;
    facts = {fatihah};
    FixedSource source(warshEdition(), root, surahTable(false));
    EditionIndexScreen* screen = open(source, 1);
    // The facts arrive after the surahs and the rows are made again with them.
    ZorvaActionTile* first = nullptr;
    // Rows are made more than once, so several tiles may carry this name for a while. The subtitle
    // shows that a tile was built with the facts, and the visibility test passes over tiles no
    // longer on show.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (ZorvaActionTile* tile : screen->findChildren<ZorvaActionTile*>(u"editionSurah_1"_qs))
            if (tile->isVisibleTo(screen) && tile->subtitleText())
                first = tile;
        return first != nullptr;
    }, 20000));
    EXPECT_EQ(first->subtitleText()->text(), en("Meccan · 7 ayahs", "مكية، ٧ آيات"));
    // The facts' names match too.
    screen->surahFilter()->setText(u"Opening"_qs);
    test::settle();
    // The table calls this surah "S1", so "Opening" can match only through the translated name in
    // the facts.
    EXPECT_EQ(screen->listedSurahs(), QList<int>{1});
    screen->surahFilter()->clear();
    test::settle();
    QLineEdit* filter = screen->surahFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(screen->listedSurahs().size(), 114);

    // Enter in the empty field: the first surah of the table.
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(lastChosen(), std::optional<int>(1));

    filter->setText(u"2"_qs);
    test::settle();
    ASSERT_GE(screen->listedSurahs().size(), 11);
    // The exact number comes first, then the numbers that begin with 2 in rising order. Weaker
    // matches may follow, so only the first eleven are compared.
    EXPECT_EQ(screen->listedSurahs().mid(0, 11), (QList<int>{2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(lastChosen(), std::optional<int>(6)); // surah 2 starts on page 6 of the fixture

    filter->setText(u"zzzz"_qs);
    test::settle();
    EXPECT_TRUE(screen->listedSurahs().isEmpty());
    EXPECT_NE(screen->findChild<ZorvaMessage*>(u"editionNoSurah"_qs), nullptr);

    // Escape in a filled field empties it and is consumed; in an empty field it is not.
    QKeyEvent filled(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The override is protected in the screen but public in QObject. The cast gives access, and
    // the virtual call still reaches the screen's own filter.
    EXPECT_TRUE(static_cast<QObject*>(screen)->eventFilter(filter, &filled));
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(screen->listedSurahs().size(), 114);
    QKeyEvent empty(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(static_cast<QObject*>(screen)->eventFilter(filter, &empty));

    // The clear button says what it does; a click on it empties the field.
    auto* clear = filter->findChild<QAction*>(u"_q_qlineeditclearaction"_qs);
    // The action is found by an object name internal to QLineEdit, so a Qt that renames it stops
    // the test here.
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->toolTip(), en("Clear search", "مسح البحث"));
    // The field needs text again, as its clear button is shown only while there is something to
    // clear.
    QTest::keyClicks(filter, u"zz"_qs);
    test::settle();
    QWidget* clearButton = nullptr;
    // The action lists each object it was added to, the field itself included, so the field is
    // skipped to reach the button that draws it.
    for (QObject* shownFor : clear->associatedObjects())
        if (auto* widget = qobject_cast<QWidget*>(shownFor); widget && widget != filter && widget->isVisible())
            clearButton = widget;
    ASSERT_NE(clearButton, nullptr);
    QTest::mouseClick(clearButton, Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(screen->listedSurahs().size(), 114);
}

TEST_P(EditionIndexTest, JuzAndQuarterViewsSelectWhereTheReaderIs)
{
    // The printed ranges of the first quarters, then two pages a quarter.
    MushafEdition quartered = shamarlyEdition();
    quartered.quarterPages = {{2, 6}, {6, 8}, {8, 9}, {10, 11}};
    // Each added quarter starts on the page after the last one ends: index 4 is {12, 13} and index
    // 239 is {482, 483}. The count must reach 240 for a full set.
    while (quartered.quarterPages.size() < 240) {
        const int from = quartered.quarterPages.last().second + 1;
        quartered.quarterPages.append({from, from + 1});
    }
    FixedSource source(quartered, root, surahTable(true));
    {
        EditionIndexScreen* screen = open(source, 1);
        EXPECT_EQ(screen->views(), (QStringList{u"surahs"_qs, u"juz"_qs, u"quarters"_qs}));
        // Page 1 lies before both the first juz and the first quarter, which start on page 2. The
        // juz falls back to 1, while the quarter stays empty.
        EXPECT_EQ(screen->selectedJuz(), 1);
        EXPECT_EQ(screen->selectedQuarter(), std::nullopt);
        screen->showView(u"quarters"_qs);
        test::settle();
        // Quarter names count from 0, so this is the second quarter, {6, 8}, and opens page 6. Juz
        // names count from 1.
        auto* second = screen->findChild<ZorvaActionTile*>(u"editionQuarter_1"_qs);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->titleText()->text(), en("Quarter of the hizb", "ربع الحزب"));
        EXPECT_EQ(second->subtitleText()->text(), en("S2 · Ayah 26", "S2، الآية ٢٦"));
        QTest::mouseClick(second->tapArea(), Qt::LeftButton);
        EXPECT_EQ(lastChosen(), std::optional<int>(6));
        shoot(u"b27_edition_index_quarters"_qs);
    }
    EditionIndexScreen* screen = open(source, 6);
    EXPECT_EQ(screen->selectedQuarter(), std::optional<int>(1));
    screen->showView(u"juz"_qs);
    test::settle();
    auto* juz2 = screen->findChild<ZorvaButton*>(u"editionJuz_2"_qs);
    ASSERT_NE(juz2, nullptr);
    QTest::mouseClick(juz2, Qt::LeftButton);
    EXPECT_EQ(lastChosen(), std::optional<int>(22));
    shoot(u"b27_edition_index_juz"_qs);

    // Contents that cannot be read leave the quarters, without juz.
    FixedSource broken(quartered, root, {}, true);
    // Quarters belong to the edition, surahs and juz to the contents, so a failed read costs only
    // the latter two. open() also proves that loading ends after a failure; the surahs view stays,
    // with a message in place of rows.
    EditionIndexScreen* unread = open(broken, 6);
    EXPECT_EQ(unread->views(), (QStringList{u"surahs"_qs, u"quarters"_qs}));
    EXPECT_NE(unread->findChild<ZorvaMessage*>(u"editionNoSurah"_qs), nullptr);
}

TEST_P(EditionIndexTest, TheKhatmahCardChangesTheStoredKhatmahAndBookmarksJump)
{
    const MushafEdition& edition = warshEdition();
    // Stored as 40 then 7 and expected as 7, 40: the screen lists bookmarks by page, not by the
    // time they were added.
    test::wait(EditionStore::toggleBookmark(profiles, edition, 40));
    test::wait(EditionStore::toggleBookmark(profiles, edition, 7));
    test::wait(EditionStore::updateKhatmah(profiles, edition, [](const EditionKhatmah& k) { return k.copyWith(0, 3); }));
    FixedSource source(edition, root, surahTable(false));
    EditionIndexScreen* screen = open(source, 1);
    EXPECT_EQ(screen->bookmarks(), (QList<int>{7, 40}));
    auto* perDay = screen->findChild<ZorvaText*>(u"editionKhatmahPerDay"_qs);
    ASSERT_NE(perDay, nullptr);
    // 604 pages over 3 days is 201.3, rounded up to 202.
    EXPECT_EQ(perDay->text(), en("≈ 202 pages/day", "≈ ٢٠٢ صفحة/يوم"));
    EXPECT_EQ(screen->findChild<QToolButton*>(u"editionKhatmahReset"_qs), nullptr); // nothing reached yet
    shoot(u"b27_edition_index"_qs);

    // The button is looked up in the current card on each click, so no pointer is kept across a
    // change. A failed assertion leaves only this lambda; the wait after the click then ends the
    // test.
    auto click = [&](const char* name) {
        QAbstractButton* button = screen->khatmahCard()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    const EditionKhatmah before = screen->khatmah();
    click("editionKhatmahDecrease");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(screen->khatmah() == before); }, 20000));
    // Three days less a step of 5 would be -2, so the target is held at 1.
    EXPECT_EQ(screen->khatmah().targetDays, 1);
    click("editionKhatmahToggle");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->khatmah().active; }, 20000));
    // Read back from the store, to prove that the change was saved and not only shown.
    EXPECT_TRUE(test::wait(EditionStore::read(profiles, edition)).khatmah.active);

    // Written past the screen, which still holds 1 day. The change that follows must start from
    // the stored 363: 363 + 5 is capped at 365, whereas the screen's own value would give 6.
    test::wait(EditionStore::updateKhatmah(profiles, edition, [](const EditionKhatmah& k) { return k.copyWith(std::nullopt, 363); }));
    test::wait(screen->changeKhatmah([](const EditionKhatmah& k) {
        return k.copyWith(std::nullopt, std::min(k.targetDays + EditionIndexScreen::kDaysStep, 365));
    }));
    EXPECT_EQ(screen->khatmah().targetDays, 365);

    QTest::mouseClick(screen->findChild<ZorvaButton*>(u"editionBookmark_40"_qs), Qt::LeftButton);
    EXPECT_EQ(lastChosen(), std::optional<int>(40));

    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    open(source, 1);
    shoot(u"b27_edition_index_dark"_qs);
    // The theme belongs to the application and would otherwise carry over into later tests.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
}

// Parameterized tests do not run until they are instantiated. The direction decides what rtl()
// returns and which text of each en() pair is expected.
ZORVA_IN_BOTH_DIRECTIONS(EditionIndexTest);

} // namespace
} // namespace zorva
