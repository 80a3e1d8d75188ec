// The sirah screens over a signed pack of placeholder content, in both
// directions: the timeline era by era, its search (label, text and note, Latin
// punctuation), the shortcuts, the tables with their pills, and an expedition's
// account with its source line, or the word that it has none yet.

#include "features/seerah/seerah_screen.h"

#include "base/async.h"
#include "features/seerah/seerah_battle_story_screen.h"
#include "features/seerah/seerah_service.h"
#include "features/seerah/seerah_tables_screen.h"
#include "mushafcore/ui/arabic_prose.h"
#include "support/signed_pack_root.h"
#include "support/window_screen_test.h"
#include "widgets/handed_down.h"
#include "widgets/motion.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Three eras with four years and five events in all, so a search across eras can be told from one
// era's view. The tables cover the odd cases: an empty cell, a cell beyond the known columns, an
// unknown id and a table without rows.
const char* kSeerahScreenEvents = R"({
  "lineage": "Fixture lineage", "birth": "Fixture birth 570", "death": "Fixture passing", "compiler": "Fixture compiler",
  "eras": [
    {"id": "before", "years": [{"id": "b1", "label": "Year 40", "events": [{"t": "Placeholder alpha"}, {"t": "Placeholder beta"}]}]},
    {"id": "makkah", "years": [{"id": "m1", "label": "Year 41", "events": [{"t": "Placeholder gamma", "n": "delta note"}]}]},
    {"id": "madinah", "years": [{"id": "d1", "label": "Year 53", "events": [{"t": "Placeholder epsilon"}]},
                                {"id": "d2", "label": "Year 54", "events": [{"t": "Placeholder zeta"}]}]}],
  "tables": [
    {"id": "battles", "rows": [{"name": "Battle one", "cells": ["2"]}, {"name": "Battle two", "cells": [""]}]},
    {"id": "wives", "rows": [{"name": "Wife row", "cells": ["", "25", "3"]}]},
    {"id": "custom", "rows": [{"name": "Custom row", "cells": ["x"]}]},
    {"id": "children", "rows": []}]
})";

// Only row 0 has an account, which leaves row 1 to test the missing one. The pages run 12, 15, 13,
// out of order on purpose for the source line checked below.
const char* kSeerahScreenBattles = R"({"source": {"book": "Fixture book", "author": "Fixture author"},
  "battles": [{"row": 0, "heading": "Heading 2", "paragraphs": [
    {"t": "Quote one", "p": "12"}, {"t": "Quote two", "p": "15"}, {"t": "Quote three", "p": "13"}]}]})";

// Each test runs once per layout direction. The helpers install the content, open the timeline
// through its real route and read back what is visible by object name.
class SeerahScreensTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        // The window comes from the base class, whose members outlive those of this class. The
        // screens in it refer to the service and the content root, so it is closed while both
        // still exist.
        window.reset();
        WindowScreenTest::TearDown();
    }

    // A test may pass its own events; the battle accounts are the same each time. Returns whether
    // the pack was installed, so callers assert it first.
    bool installSirah(const char* events = kSeerahScreenEvents)
    {
        return packs.install(QStringLiteral("sirah.test"), {QStringLiteral("library")},
                             {{QStringLiteral("library/seerah_events.json"), QByteArray(events)},
                              {QStringLiteral("library/seerah_battles.json"), QByteArray(kSeerahScreenBattles)}});
    }

    // Opens the timeline as the app does, through openSeerah() from a home page. The content root
    // and the service are handed down from the window before that call, because it looks them up
    // from its context. The second settle lets the load finish, so tests can check the result at
    // once.
    ZorvaNavigator* openTimeline(const QString& query = {})
    {
        auto* navigator = new ZorvaNavigator;
        showInWindow(navigator, {}, QSize(900, 1000));
        new HandedDown<ContentRoot*>(&packs.root(), window.get());
        new HandedDown<SeerahService*>(&service, window.get());
        auto* home = new QWidget;
        navigator->setHome(home);
        test::settle();
        fireAndForget(openSeerah(home, query), QStringLiteral("seerah"));
        test::settle();
        return navigator;
    }

    // Collects the texts of the visible widgets with that name. Hidden ones are skipped, and so is
    // a widget of another type than the two tested here. A quoted text is read from its props,
    // after shaping, so its digits are those on screen.
    QStringList shown(const QWidget* root, const char* name) const
    {
        QStringList out;
        for (const QWidget* widget : root->findChildren<QWidget*>(QLatin1String(name))) {
            if (!widget->isVisibleTo(window.get()))
                continue;
            if (const auto* text = qobject_cast<const ZorvaText*>(widget))
                out << text->text();
            else if (const auto* quoted = qobject_cast<const QuranQuotedText*>(widget))
                out << quoted->props().text;
        }
        return out;
    }

    // False both for a widget that is hidden and for one that was never built, so a test can't
    // tell the two apart by this alone.
    bool visible(const QWidget* root, const char* name) const
    {
        const auto* widget = root->findChild<QWidget*>(QLatin1String(name));
        return widget && widget->isVisibleTo(window.get());
    }

    test::SignedPackRoot packs;
    SeerahService service;
};

TEST_P(SeerahScreensTest, TheTimelineIsBrowsedEraByEraAndSearchedAcrossAllOfThem)
{
    ASSERT_TRUE(installSirah());
    ZorvaNavigator* navigator = openTimeline();
    // Position 0 is the home page. value() gives an empty string when there is no such route, so
    // the check fails without a crash.
    EXPECT_EQ(navigator->routeNames().value(1), QStringLiteral("seerah"));
    auto* screen = qobject_cast<SeerahScreen*>(navigator->top());
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->timeline(), nullptr);
    // The first era is selected at the start, so only its single year is on show, with its digits
    // in the language of the interface.
    EXPECT_EQ(shown(screen, "seerahYearLabel"), QStringList{en("Year 40", "Year ٤٠")});
    EXPECT_EQ(shown(screen, "seerahEventText"), (QStringList{"Placeholder alpha", "Placeholder beta"}));
    EXPECT_EQ(shown(screen, "seerahBirthText"), QStringList{en("Fixture birth 570", "Fixture birth ٥٧٠")});
    EXPECT_FALSE(visible(screen, "seerahLineageText")) << "the lineage starts folded";
    EXPECT_FALSE(visible(screen, "seerahDeathCard")) << "the passing follows the last era only";
    EXPECT_EQ(shown(screen, "seerahCompiler"), QStringList{en("Source: Fixture compiler", "المصدر: Fixture compiler")});
    auto* lineage = screen->findChild<QAbstractButton*>(QStringLiteral("seerahLineageToggle"));
    ASSERT_NE(lineage, nullptr);
    auto* fold = screen->findChild<QWidget*>(QStringLiteral("seerahLineageFold"));
    ASSERT_NE(fold, nullptr);
    EXPECT_EQ(fold->height(), 0);
    QTest::mouseClick(lineage, Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(visible(screen, "seerahLineageText"));
    // The height opens over the fold's time: part-way after half of it, whole at its end.
    auto* text = screen->findChild<QWidget*>(QStringLiteral("seerahLineageText"));
    // The height the text needs at the fold's width is the end point the animation is measured
    // against. The check below keeps it large enough for a quarter and three quarters of it to be
    // clearly apart.
    const int full = text->heightForWidth(fold->width());
    ASSERT_GT(full, 10);
    // Moves the animation clock by hand, 180 / 2 = 90 ms, so the test doesn't depend on real time.
    // The wide bounds below leave room for easing.
    ZorvaAnimationController::advanceClock(SeerahScreen::kLineageFoldMs / 2);
    test::settle();
    EXPECT_GT(fold->height(), full / 4);
    EXPECT_LT(fold->height(), full * 3 / 4);
    shoot(QStringLiteral("seerah_lineage_unfolding"));
    // Another 90 + 20 ms brings the total to 200, past the end at 180.
    ZorvaAnimationController::advanceClock(SeerahScreen::kLineageFoldMs / 2 + 20);
    test::settle();
    EXPECT_EQ(fold->height(), full);
    // Folding again closes the same way.
    QTest::mouseClick(lineage, Qt::LeftButton);
    test::settle();
    // The text is hidden right at the click, while the height has yet to close.
    EXPECT_FALSE(visible(screen, "seerahLineageText"));
    ZorvaAnimationController::advanceClock(SeerahScreen::kLineageFoldMs / 2);
    test::settle();
    EXPECT_GT(fold->height(), full / 4);
    EXPECT_LT(fold->height(), full * 3 / 4);
    ZorvaAnimationController::advanceClock(SeerahScreen::kLineageFoldMs / 2 + 20);
    test::settle();
    EXPECT_EQ(fold->height(), 0);
    // With motion reduced it opens at once.
    Motion::instance().setReduceMotion(true);
    QTest::mouseClick(lineage, Qt::LeftButton);
    test::settle();
    EXPECT_EQ(fold->height(), full);
    // The setting lives in a shared instance, so it is put back for the tests that follow.
    Motion::instance().setReduceMotion(false);
    shootBothThemes(QStringLiteral("seerah_first_era"));

    // The third and last era. Its click is handled through a queued connection, so the events must
    // settle before the selection is checked.
    screen->findChild<QAbstractButton*>(QStringLiteral("seerahEra_2"))->click();
    test::settle();
    EXPECT_EQ(screen->selectedEra(), 2);
    EXPECT_EQ(shown(screen, "seerahEventText"), (QStringList{"Placeholder epsilon", "Placeholder zeta"}));
    EXPECT_EQ(shown(screen, "seerahDeathText"), QStringList{"Fixture passing"});
    shootBothThemes(QStringLiteral("seerah_last_era"));

    // A label match keeps its whole year; text and note are matched as one.
    QLineEdit* field = screen->searchField();
    // Lower case finds "Year 41". The match is made on the stored label, so it works as well when
    // the screen shows Arabic digits.
    field->setText(QStringLiteral("year 41"));
    test::settle();
    EXPECT_EQ(shown(screen, "seerahEventText"), QStringList{"Placeholder gamma"});
    EXPECT_FALSE(visible(screen, "seerahEras"));
    EXPECT_FALSE(visible(screen, "seerahDeathCard"));
    EXPECT_FALSE(visible(screen, "seerahTablesCard"));
    // The words stand on either side of the join: "gamma" ends the text and "delta" begins the
    // note.
    field->setText(QStringLiteral("gamma delta"));
    test::settle();
    EXPECT_EQ(shown(screen, "seerahEventNote"), QStringList{"delta note"});
    field->setText(QStringLiteral("Placeholder"));
    test::settle();
    EXPECT_EQ(shown(screen, "seerahYearLabel").size(), 4) << "a search spans every era";
    shootBothThemes(QStringLiteral("seerah_search"));
    // The normalised query is empty and so contained in each label, which brings back all five
    // events.
    field->setText(QStringLiteral("?"));
    test::settle();
    EXPECT_EQ(shown(screen, "seerahEventText").size(), 5) << "Latin punctuation normalises to nothing";
    EXPECT_FALSE(visible(screen, "seerahEras")) << "but it still counts as searching";
    field->setText(QStringLiteral("nothing like it"));
    test::settle();
    EXPECT_TRUE(visible(screen, "seerahNoMatch"));

    // Escape clears the search and brings back the era chosen before.
    field->setFocus();
    // Sent to the field, the key is taken by the screen's shortcut, which covers its children too.
    QTest::keyClick(field, Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(field->hasFocus());
    // The search left the selected era untouched, so the third one is back.
    EXPECT_EQ(shown(screen, "seerahEventText"), (QStringList{"Placeholder epsilon", "Placeholder zeta"}));
    QTest::keyClick(screen, Qt::Key_F, Qt::ControlModifier);
    test::settle();
    EXPECT_TRUE(field->hasFocus()) << "the find key goes to the search box";
}

// Covers a query given at opening and a timeline whose era list is empty. Lineage, birth and death
// are absent from this content as well.
TEST_P(SeerahScreensTest, AnOpeningQueryFiltersAndATimelineWithoutErasStillShowsItsFrame)
{
    ASSERT_TRUE(installSirah(R"({"compiler": "Fixture compiler", "eras": [], "tables": []})"));
    ZorvaNavigator* navigator = openTimeline(QStringLiteral("alpha"));
    auto* screen = qobject_cast<SeerahScreen*>(navigator->top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->searchField()->text(), QStringLiteral("alpha"));
    EXPECT_TRUE(visible(screen, "seerahNoMatch"));
    QTest::keyClick(screen->searchField(), Qt::Key_Escape);
    test::settle();
    EXPECT_TRUE(visible(screen, "seerahNoMatch")) << "no era: nothing to show";
    EXPECT_TRUE(visible(screen, "seerahTablesCard"));
    EXPECT_FALSE(visible(screen, "seerahEras"));
    EXPECT_TRUE(visible(screen, "seerahCompiler"));
}

// Nothing is installed at first, so the load fails. The pack is added while the screen is open,
// and the retry goes through the same screen and content root.
TEST_P(SeerahScreensTest, AMissingTimelineOffersARetryThatSucceedsOnceItIsInstalled)
{
    ZorvaNavigator* navigator = openTimeline();
    auto* screen = qobject_cast<SeerahScreen*>(navigator->top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->failed());
    auto* failure = screen->findChild<ZorvaMessage*>(QStringLiteral("seerahFailed"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->messageText()->text(), en("Couldn't load the sīrah", "تعذّر تحميل وقائع السيرة"));
    shootBothThemes(QStringLiteral("seerah_failed"));
    ASSERT_TRUE(installSirah());
    // The button calls load() again, which puts another body in place of the message, so the
    // pointer to it isn't used after this.
    failure->actionButton()->click();
    test::settle();
    EXPECT_FALSE(screen->failed());
    // Both events of the first era, so the page was built and not just the flag cleared.
    EXPECT_EQ(shown(screen, "seerahEventText").size(), 2);
}

// Follows the whole path from the timeline to the tables and on to an account, one route deeper at
// each step, then goes back for a row without one.
TEST_P(SeerahScreensTest, TheTablesShowTheirPillsAndAnExpeditionOpensItsAccount)
{
    ASSERT_TRUE(installSirah());
    ZorvaNavigator* navigator = openTimeline();
    auto* timeline = qobject_cast<SeerahScreen*>(navigator->top());
    ASSERT_NE(timeline, nullptr);
    timeline->findChild<QAbstractButton*>(QStringLiteral("seerahTablesAction"))->click();
    test::settle();
    EXPECT_EQ(navigator->routeNames().value(2), QStringLiteral("seerah_tables"));
    auto* tables = qobject_cast<SeerahTablesScreen*>(navigator->top());
    ASSERT_NE(tables, nullptr);
    // The table without rows has no heading; an unknown id is its own title, without pills.
    EXPECT_EQ(tables->findChildren<QWidget*>(QStringLiteral("seerahTableHeading")).size(), 3);
    EXPECT_EQ(shown(tables, "seerahRowName"), (QStringList{"Battle one", "Battle two", "Wife row", "Custom row"}));
    // The wife's first cell is empty, her third has no column: one pill.
    EXPECT_EQ(shown(tables, "seerahPillValue"), (QStringList{en("2", "٢"), en("25", "٢٥")}));
    // Only the rows of the battles table open an account; the wife's row and the custom one are
    // not counted here.
    EXPECT_EQ(tables->findChildren<ZorvaInkWell*>(QStringLiteral("seerahBattleRow")).size(), 2);
    shootBothThemes(QStringLiteral("seerah_tables"));

    tables->findChildren<ZorvaInkWell*>(QStringLiteral("seerahBattleRow")).value(0)->click();
    test::settle();
    EXPECT_EQ(navigator->routeNames().value(3), QStringLiteral("seerah_battle"));
    auto* story = qobject_cast<SeerahBattleStoryScreen*>(navigator->top());
    ASSERT_NE(story, nullptr);
    // The date comes from the table row's cell, not from the account, and its digits follow the
    // interface.
    EXPECT_EQ(shown(story, "seerahStoryDateValue"), QStringList{en("2", "٢")});
    EXPECT_EQ(shown(story, "seerahStoryHeading"), QStringList{"Heading ٢"}) << "the account's digits are always Arabic";
    auto* prose = story->findChild<mushafcore::ArabicProse*>(QStringLiteral("seerahStoryProse"));
    ASSERT_NE(prose, nullptr);
    // The quotes keep the order of the content, not that of their page numbers.
    EXPECT_EQ(prose->paragraphs(), (QStringList{"Quote one", "Quote two", "Quote three"}));
    // The range runs from the first page label to the last in quoting order: 12, 15, 13 gives
    // 12–13, not 12–15. The separators and the page sign follow the language.
    EXPECT_EQ(shown(story, "seerahStorySource"),
              QStringList{en("Fixture book · Fixture author · p. 12–13", "Fixture book، Fixture author، ص ١٢–١٣")});
    EXPECT_EQ(visible(story, "seerahQuotedNote"), !rtl()) << "only outside Arabic";
    shootBothThemes(QStringLiteral("seerah_battle"));
    // Back to the tables screen, which stayed on the navigator beneath the account, so its pointer
    // still serves for the second row.
    navigator->pop();
    test::settle();

    tables->findChildren<ZorvaInkWell*>(QStringLiteral("seerahBattleRow")).value(1)->click();
    test::settle();
    auto* none = qobject_cast<SeerahBattleStoryScreen*>(navigator->top());
    ASSERT_NE(none, nullptr);
    // A missing account is not a failed load: the accounts were read, and this row simply has
    // none.
    EXPECT_FALSE(none->failed());
    EXPECT_TRUE(visible(none, "seerahNoStory"));
}

// Runs every test of the suite left to right and right to left, which also lets en() choose
// between its two expected texts.
INSTANTIATE_TEST_SUITE_P(Directions, SeerahScreensTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
