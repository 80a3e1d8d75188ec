// The prophetic medicine screens over a signed pack of placeholder cards, in both
// directions: section tiles keep their place among the six, a section's search
// matches without diacritics, a card saved and unsaved moves the saved tile's count
// and the saved screen, and the global search's card opens in its section.

#include "features/prophetic_medicine/prophetic_medicine_screen.h"

#include "base/async.h"
#include "support/fake_tool_data.h"
#include "support/signed_pack_root.h"
#include "support/window_screen_test.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_number_badge.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The tests rely on the position and section of these cards. p1 and p2 share a section, h1 alone
// has a subtitle, and no card belongs to hearts or hadith, so two of the six sections stay empty.
// The name of p1 carries a vowel mark for the search check.
const char* kMedicineCards = R"({"entries": [
  {"id": "i1", "section": "intro", "name": "Intro card", "body": "Placeholder intro body"},
  {"id": "h1", "section": "history", "name": "History card", "sub": "Fixture subtitle", "body": "Placeholder history body"},
  {"id": "p1", "section": "physicians", "name": "بطاقةُ الطبيب", "body": "Placeholder body"},
  {"id": "p2", "section": "physicians", "name": "Second physician", "body": "Another placeholder"},
  {"id": "e1", "section": "etiquette", "name": "Etiquette card", "body": "Placeholder etiquette"}]})";

// Packs and profiles are members of this fixture and the screens point at them, so the window has
// to go while both are still alive.
class PropheticMedicineScreenTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // A non-empty load is kept for the whole process, so cards left by an earlier test would
        // otherwise answer here, even with no pack installed.
        PropheticMedicine::forget();
    }
    void TearDown() override
    {
        // Members of this class are destroyed before those of its base. Left to the base
        // destructor, the window would outlive the packs and profiles its screens refer to.
        window.reset();
        PropheticMedicine::forget();
        WindowScreenTest::TearDown();
    }

    // Builds a shown navigator with an empty home page, which the tests pass as context to the
    // route openers. With `cards` false nothing is installed, so the first load finds no cards.
    // Home is route 0, so the first screen opened is route 1.
    ZorvaNavigator* navigatorWith(bool cards = true)
    {
        if (cards) {
            // EXPECT rather than ASSERT, because an ASSERT returns without a value and this
            // function returns a pointer.
            EXPECT_TRUE(packs.install(QStringLiteral("medicine.test"), {QStringLiteral("library")},
                                      {{QStringLiteral("library/prophetic_medicine.json"), QByteArray(kMedicineCards)}}));
        }
        auto* navigator = new ZorvaNavigator;
        showInWindow(navigator, {}, QSize(900, 900));
        new HandedDown<ContentRoot*>(&packs.root(), window.get());
        new HandedDown<ProfileToolData*>(&profiles, window.get());
        home = new QWidget;
        navigator->setHome(home);
        test::settle();
        return navigator;
    }

    // Collects the count label of the section tiles and of the saved tile. The name test takes in
    // both medicineSectionTile and medicineSavedTile, and the saved tile comes last.
    QStringList tileCounts(const QWidget* screen) const
    {
        QStringList out;
        for (const ZorvaInkWell* tile : screen->findChildren<ZorvaInkWell*>())
            if (tile->objectName().startsWith(QStringLiteral("medicine")) && tile->objectName().endsWith(QStringLiteral("Tile")))
                out << tile->findChild<ZorvaText*>(QStringLiteral("medicineTileCount"))->text();
        return out;
    }

    test::SignedPackRoot packs;
    test::FakeToolData profiles;
    QWidget* home = nullptr;
};

// One walk through contents, section, contents again and saved cards. Each stage depends on the
// state left by the one before: p2 is saved in the section, counted on the tile, then unsaved from
// the saved screen.
TEST_P(PropheticMedicineScreenTest, ACardIsFoundSavedAndUnsavedFromItsSection)
{
    ZorvaNavigator* navigator = navigatorWith();
    // The opener is a coroutine that nobody awaits here, so the result can only be checked once
    // settle() has let it run.
    fireAndForget(openPropheticMedicine(home), QStringLiteral("medicine"));
    test::settle();
    EXPECT_EQ(navigator->routeNames().value(1), QStringLiteral("prophetic_medicine"));
    auto* screen = qobject_cast<PropheticMedicineScreen*>(navigator->top());
    ASSERT_NE(screen, nullptr);
    QStringList badges;
    for (const ZorvaNumberBadge* badge : screen->findChildren<ZorvaNumberBadge*>())
        badges << badge->text();
    // No hearts or hadith cards: physicians and etiquette keep 5 and 6.
    EXPECT_EQ(badges, (QStringList{en("1", "١"), en("2", "٢"), en("5", "٥"), en("6", "٦")}));
    // Intro, history, physicians and etiquette hold 1, 1, 2 and 1 cards, and the final 0 is the
    // saved tile.
    EXPECT_EQ(tileCounts(screen), (QStringList{en("1", "١"), en("1", "١"), en("2", "٢"), en("1", "١"), en("0", "٠")}));
    // The index counts the tiles shown, not the section numbers: physicians wears badge 5 but is
    // the third tile, hence 2.
    const auto* physicians = screen->findChildren<ZorvaInkWell*>(QStringLiteral("medicineSectionTile")).value(2);
    EXPECT_EQ(physicians->accessibleName(), en("Muslim physicians and their contributions, 2 cards",
                                               "علماء الطب المسلمون وإسهاماتهم، بطاقتان"));
    shootBothThemes(QStringLiteral("medicine_contents"));

    // The tile is looked up again after the screenshots, so the click does not rest on a pointer
    // taken before them.
    screen->findChildren<ZorvaInkWell*>(QStringLiteral("medicineSectionTile")).value(2)->click();
    test::settle();
    auto* part = qobject_cast<PropheticMedicinePartScreen*>(navigator->top());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(navigator->routeNames().value(2), QStringLiteral("prophetic_medicine_part"));
    // The note about Arabic text appears only in the left-to-right run.
    EXPECT_EQ(part->findChild<QWidget*>(QStringLiteral("medicineArabicNote")) != nullptr, !rtl());
    // Without its vowel mark and with another hamza form, the name is still found.
    part->searchField()->setText(QStringLiteral("بطاقة"));
    test::settle();
    // This must be an ASSERT, since the next line indexes the list and would read past its end if
    // the search found nothing.
    ASSERT_EQ(part->shownCards().size(), 1);
    EXPECT_EQ(part->shownCards()[0]->entryId(), QStringLiteral("p1"));
    part->searchField()->setText(QStringLiteral(" ... "));
    test::settle();
    EXPECT_EQ(part->shownCards().size(), 2) << "punctuation alone shows every card";
    part->searchField()->setText(QStringLiteral("nothing of the kind"));
    test::settle();
    EXPECT_NE(part->findChild<QWidget*>(QStringLiteral("medicineNoResults")), nullptr);
    part->searchField()->clear();
    test::settle();

    // Position 1 in the unfiltered section is p2, the id expected in the store further down.
    // value() gives null when the list is too short, which the next check catches.
    PropheticMedicineEntryCard* card = part->shownCards().value(1);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isOpen());
    // A screen reader meets the header as one button that says whether the card is open.
    auto* toggle = card->findChild<ZorvaInkWell*>(QStringLiteral("medicineCardToggle"));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(toggle);
    EXPECT_EQ(reader->role(), QAccessible::Button);
    // No children means the labels inside the header are not offered to a screen reader as
    // separate items.
    EXPECT_EQ(reader->childCount(), 0);
    EXPECT_TRUE(reader->state().expandable);
    EXPECT_FALSE(reader->state().expanded);
    QTest::mouseClick(toggle, Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(card->isOpen());
    EXPECT_TRUE(reader->state().expanded);
    // click() does nothing on a disabled button, so without this check a list that had not loaded
    // would show up only as a puzzling failure later.
    ASSERT_TRUE(card->saveButton()->isEnabled());
    EXPECT_EQ(card->saveButton()->toolTip(), en("Save card", "حفظ البطاقة"));
    card->saveButton()->click();
    test::settle();
    EXPECT_EQ(card->saveButton()->toolTip(), en("Remove from saved", "إزالة من المحفوظة"));
    // The tooltip shows the change on screen, while this proves that it reached the section stored
    // for profile p1.
    EXPECT_EQ(profiles.stored(QStringLiteral("p1"), QStringLiteral("propheticMedicine"))["saved"], Json{"p2"});
    shootBothThemes(QStringLiteral("medicine_section"));
    part->searchField()->setText(QStringLiteral("second"));
    test::settle();
    // The filter leaves p2 alone in the list, so it moves from position 1 to 0. The card is
    // fetched anew instead of through `card`, because changing the filter may replace the widgets;
    // the open state is held by card id.
    EXPECT_TRUE(part->shownCards().value(0)->isOpen()) << "a card stays open while the filter changes";

    navigator->pop();
    test::settle();
    // `screen` stayed beneath the section in the navigator, so it is the same object and its count
    // must have changed from 0 to 1 without being reopened.
    EXPECT_EQ(tileCounts(screen).last(), en("1", "١")) << "the saved tile follows the toggle";
    screen->findChild<ZorvaInkWell*>(QStringLiteral("medicineSavedTile"))->click();
    test::settle();
    EXPECT_EQ(navigator->routeNames().value(2), QStringLiteral("prophetic_medicine_saved"));
    QWidget* savedScreen = navigator->top();
    QList<PropheticMedicineEntryCard*> saved = savedScreen->findChildren<PropheticMedicineEntryCard*>();
    ASSERT_EQ(saved.size(), 1);
    shootBothThemes(QStringLiteral("medicine_saved"));
    // Fetched again for the same reason as the tile above: the pointers date from before the
    // screenshots.
    saved = savedScreen->findChildren<PropheticMedicineEntryCard*>();
    saved[0]->setOpen(true);
    saved[0]->saveButton()->click();
    test::settle();
    // Unsaving removes the card's own widget from this screen, so the pointers in `saved` must not
    // be used after settle().
    EXPECT_TRUE(savedScreen->findChildren<PropheticMedicineEntryCard*>().isEmpty()) << "unsaved here, gone at once";
    EXPECT_NE(savedScreen->findChild<QWidget*>(QStringLiteral("medicineNoneSaved")), nullptr);
    // Removing the last id leaves an empty list in the store, not a missing key.
    EXPECT_EQ(profiles.stored(QStringLiteral("p1"), QStringLiteral("propheticMedicine"))["saved"], Json::array());
}

// Starts with no pack, so the screen fails first. The pack is then installed under the open screen
// and Retry has to pick it up, which works because an empty load is not kept.
TEST_P(PropheticMedicineScreenTest, TheSearchHitOpensInItsSectionAndNoCardsOfferARetry)
{
    ZorvaNavigator* navigator = navigatorWith(false);
    fireAndForget(openPropheticMedicine(home), QStringLiteral("medicine"));
    test::settle();
    auto* screen = qobject_cast<PropheticMedicineScreen*>(navigator->top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->failed());
    auto* failure = screen->findChild<ZorvaMessage*>(QStringLiteral("medicineFailed"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->actionButton()->text(), en("Retry", "إعادة المحاولة"));
    ASSERT_TRUE(packs.install(QStringLiteral("medicine.test"), {QStringLiteral("library")},
                              {{QStringLiteral("library/prophetic_medicine.json"), QByteArray(kMedicineCards)}}));
    failure->actionButton()->click();
    test::settle();
    ASSERT_FALSE(screen->failed());
    // Back to home, so that the card opened next is route 1 and not stacked on the contents.
    navigator->pop();
    test::settle();

    const PropheticMedicineEntries entries = test::wait(PropheticMedicine::load(packs.root()));
    // Index 3 is p2, the second physicians card. The section therefore lists p1 closed at 0 and p2
    // open at 1, which shows that the focus goes by card and not simply to the first one.
    openPropheticMedicineCard(home, entries, (*entries)[3]);
    test::settle();
    auto* part = qobject_cast<PropheticMedicinePartScreen*>(navigator->top());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(navigator->routeNames().value(1), QStringLiteral("prophetic_medicine_part"));
    ASSERT_EQ(part->shownCards().size(), 2);
    EXPECT_FALSE(part->shownCards()[0]->isOpen());
    EXPECT_TRUE(part->shownCards()[1]->isOpen()) << "the hit's card is open";
}

// Runs every test of the suite twice, once per layout direction; en() takes the expected text for
// both runs.
INSTANTIATE_TEST_SUITE_P(Directions, PropheticMedicineScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
