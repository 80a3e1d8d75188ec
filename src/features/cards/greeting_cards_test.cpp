// The greeting-card seed: what a card needs, the first of each id, the category
// order, the English fallback; the seed read from a pack and kept once it yields
// cards; and the grid and card screens over a fixture pack.

#include "features/cards/greeting_cards.h"
#include "features/cards/greeting_cards_screen.h"

#include "features/cards/card_image_export.h"
#include "l10n/app_localizations.h"
#include "support/notice_window.h"
#include "support/screen_test.h"
#include "support/signed_pack_root.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QCoroTimer>
#include <QLineEdit>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Joins the ids in list order, so a single string comparison checks both which cards were kept and
// how they were sorted.
QString greetingIds(const QList<GreetingCard>& cards)
{
    QStringList ids;
    for (const GreetingCard& card : cards)
        ids.append(card.id);
    return ids.join(u',');
}

TEST(GreetingSeedTest, ParseKeepsValidCardsFirstOfEachIdByCategory)
{
    // Each row is a seed and the ids expected from it, in order. In the last row the category ids
    // match by case, so "EID" counts as unknown: x, n and e2 join j1 under joy in seed order,
    // after r1, e1 and c1, which gives "r1,e1,c1,j1,x,n,e2".
    const struct {
        const char* what;
        const char* seed;
        const char* ids;
    } cases[] = {
        {"not an object", R"([{"id": "a", "title_ar": "t", "message_ar": "m"}])", ""},
        {"no list of cards", R"({"cards": {"id": "a"}})", ""},
        {"not JSON", R"({"cards": [)", ""},
        {"duplicate id: the first stays",
         R"({"cards": [{"id": "a", "category": "eid", "title_ar": "t1", "message_ar": "m1"},
                       {"id": "a", "category": "ramadan", "title_ar": "t2", "message_ar": "m2"}]})",
         "a"},
        {"a missing, empty or non-string message_ar drops the card",
         R"({"cards": [{"id": "a", "title_ar": "t"}, {"id": "b", "title_ar": "t", "message_ar": "  "},
                       {"id": "c", "title_ar": "t", "message_ar": 5}, {"id": "d", "title_ar": "t", "message_ar": "m"}]})",
         "d"},
        {"no id or no Arabic title drops the card",
         R"({"cards": [{"title_ar": "t", "message_ar": "m"}, {"id": " ", "title_ar": "t", "message_ar": "m"},
                       {"id": "e", "message_ar": "m"}, 7, {"id": "f", "title_ar": "t", "message_ar": "m"}]})",
         "f"},
        {"categories in order, unknown ones among joy, seed order within one",
         R"({"cards": [{"id": "j1", "category": "joy", "title_ar": "t", "message_ar": "m"},
                       {"id": "x", "category": "birthday", "title_ar": "t", "message_ar": "m"},
                       {"id": "c1", "category": "calm", "title_ar": "t", "message_ar": "m"},
                       {"id": "n", "title_ar": "t", "message_ar": "m"},
                       {"id": "e1", "category": "eid", "title_ar": "t", "message_ar": "m"},
                       {"id": "r1", "category": "ramadan", "title_ar": "t", "message_ar": "m"},
                       {"id": "e2", "category": "EID", "title_ar": "t", "message_ar": "m"}]})",
         "r1,e1,c1,j1,x,n,e2"},
    };
    // The row's description is printed on a mismatch, as the loop goes on to the rows after it.
    for (const auto& c : cases)
        EXPECT_EQ(greetingIds(GreetingCards::parse(QString::fromUtf8(c.seed))), QString::fromLatin1(c.ids)) << c.what;

    // One card for the text rules: the id and the texts are trimmed (" k " becomes "k"), an empty
    // English title counts as none, and a key the card does not know is ignored.
    const QList<GreetingCard> cards = GreetingCards::parse(QString::fromUtf8(
        R"({"cards": [{"id": " k ", "category": "calm", "title_ar": " عنوان ", "message_ar": "رسالة",
                       "title_en": "", "message_en": "  A placeholder message ", "extra": true}]})"));
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].id, u"k"_qs);
    EXPECT_EQ(cards[0].category, GreetingCategory::calm);
    EXPECT_EQ(cards[0].title(u"en"_qs), u"عنوان"_qs); // no English title: the Arabic one
    EXPECT_EQ(cards[0].message(u"en"_qs), u"A placeholder message"_qs);
    EXPECT_EQ(cards[0].message(u"ar"_qs), u"رسالة"_qs);
}

// The seed order is eid, joy, ramadan, so the expected "ramadan-1,eid-1,joy-1" can only come from
// sorting by category. The joy card has no English texts and relies on the Arabic ones.
const QByteArray kGreetingSeed = QByteArray(R"({"cards": [
    {"id": "eid-1", "category": "eid", "title_ar": "عنوان تجريبي للعيد", "message_ar": "رسالة تجريبية أولى",
     "title_en": "A placeholder Eid card", "message_en": "A first placeholder message for the card."},
    {"id": "joy-1", "category": "joy", "title_ar": "عنوان تجريبي للفرح", "message_ar": "رسالة تجريبية ثانية"},
    {"id": "ramadan-1", "category": "ramadan", "title_ar": "عنوان تجريبي لرمضان", "message_ar": "رسالة تجريبية ثالثة",
     "title_en": "A placeholder Ramadan card", "message_en": "A third placeholder message."}
]})");

// Runs one GreetingCards object through no pack, a bad seed, a good seed and a removed pack. The
// order matters, because the first load that yields cards ends all further reading.
TEST(GreetingSeedTest, LoadReadsThePackSeedAndKeepsTheFirstCardsFound)
{
    test::SignedPackRoot packs;
    GreetingCards cards;
    // An empty result must not be kept; otherwise the later loads here would stay empty too.
    EXPECT_TRUE(test::wait(cards.load(packs.root())).isEmpty());
    ASSERT_TRUE(packs.install(u"library.greetings"_qs, {u"library"_qs},
                              {{u"library/greeting_cards_seed.json"_qs, QByteArray("\xff\xfe{\"cards\": []}")}}));
    // The byte 0xFF never occurs in UTF-8, so the seed is refused although the rest of it looks
    // like JSON.
    EXPECT_TRUE(test::wait(cards.load(packs.root())).isEmpty()) << "bytes that are not UTF-8";
    // The pack is taken out first, since the next install uses the same pack id with a different
    // seed.
    ASSERT_TRUE(packs.uninstall(u"library.greetings"_qs));
    ASSERT_TRUE(packs.install(u"library.greetings"_qs, {u"library"_qs},
                              {{u"library/greeting_cards_seed.json"_qs, kGreetingSeed}}));
    EXPECT_EQ(greetingIds(test::wait(cards.load(packs.root()))), u"ramadan-1,eid-1,joy-1"_qs);
    // A new seed is not read again while the program runs.
    ASSERT_TRUE(packs.uninstall(u"library.greetings"_qs));
    // The pack is gone by now, so these cards can only come from the kept list.
    EXPECT_EQ(greetingIds(test::wait(cards.load(packs.root()))), u"ramadan-1,eid-1,joy-1"_qs);
    // A second read after the cached hand-out would be empty if the first had moved the list out
    // instead of copying it.
    EXPECT_EQ(greetingIds(test::wait(cards.load(packs.root()))), u"ramadan-1,eid-1,joy-1"_qs)
        << "the kept cards are handed out as copies";
}

class GreetingScreenTest : public test::ScreenTest {
protected:
    // Only tags the screenshot file names, so the runs for the two directions do not overwrite
    // each other.
    QString language() const { return rtl() ? u"ar"_qs : u"en"_qs; }
};

// Walks the whole path once per layout direction: failed load, reload, grid, card, name, save.
TEST_P(GreetingScreenTest, TheGridOpensACardThatSavesWithTheName)
{
    test::SignedPackRoot packs;
    GreetingCards cards;
    test::NoticeWindow window;
    window.resize(1100, 800);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new ZorvaNavigator;
    column->addWidget(navigator);
    test::TempDir dir;
    QStringList suggested;
    // Stands in for the save dialog and records each suggested name, so the length of the list
    // tells how many saves got as far as asking.
    const CardSaveLocationPicker pick = [&](QWidget*, QString name) -> QCoro::Task<std::optional<QString>> {
        suggested.append(name);
        // As a dialog does: the answer comes on a later turn of the event loop.
        QTimer later;
        // The 20 ms pause keeps the first save suspended long enough for the second Enter to
        // arrive while it is busy.
        later.setSingleShot(true);
        later.start(20);
        co_await later;
        co_return dir.path(name);
    };
    // The screen starts loading as it is constructed, and with no pack installed yet it has to end
    // in the failed state.
    auto* grid = new GreetingCardsScreen(cards, &packs.root(), pick);
    navigator->setHome(grid);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->body() == GreetingCardsScreen::Body::failed; }, 20000));
    ASSERT_TRUE(window.grab().save(::test::screenshotPath(u"greeting_failed_%1.png"_qs.arg(language()))));

    ASSERT_TRUE(packs.install(u"library.greetings"_qs, {u"library"_qs},
                              {{u"library/greeting_cards_seed.json"_qs, kGreetingSeed}}));
    // Calls the same load() the retry button uses. The store is unchanged and still empty, so it
    // reads the newly installed seed.
    test::wait(grid->load());
    ASSERT_EQ(grid->body(), GreetingCardsScreen::Body::cards);
    ASSERT_EQ(grid->tiles().size(), 3);
    // Lets the event loop lay out and paint the new tiles before the window is grabbed.
    QTest::qWait(50);
    ASSERT_TRUE(window.grab().save(::test::screenshotPath(u"greeting_grid_%1.png"_qs.arg(language()))));

    // Index 1 is eid-1: the tiles follow the category order, and ramadan-1 comes first.
    QTest::mouseClick(grid->tiles()[1]->tapArea(), Qt::LeftButton);
    GreetingCardScreen* card = nullptr;
    // The push finishes on a later turn, so the cast is repeated until the top page is a card
    // screen, and its result is kept for the steps below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = qobject_cast<GreetingCardScreen*>(navigator->top())); }, 20000));
    // Spaces alone count as no name, so the line must stay hidden.
    QTest::keyClicks(card->nameField(), u"   "_qs);
    EXPECT_FALSE(card->canvas()->nameLine()->isVisible());
    card->nameField()->clear();
    QTest::keyClicks(card->nameField(), u"Sara"_qs);
    EXPECT_TRUE(card->canvas()->nameLine()->isVisible());
    EXPECT_EQ(card->canvas()->nameLine()->text(), u"— Sara —"_qs);

    // Enter twice: the second comes while the first save runs and is ignored.
    QTest::keyClick(card->nameField(), Qt::Key_Return);
    QTest::keyClick(card->nameField(), Qt::Key_Return);
    // Waits for both: the notice may appear before save() resumes and clears its busy flag, and
    // the checks below need the save to be over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.notices.isEmpty() && !card->isBusy(); }, 20000));
    // A single entry shows that the second Enter never reached the picker.
    EXPECT_EQ(suggested, QStringList{u"zorva-eid-1.png"_qs});
    // The canvas is 380 wide and the export three times that: 3 * 380 = 1140.
    EXPECT_EQ(QImage(dir.path(u"zorva-eid-1.png"_qs)).width(), 1140);
    ASSERT_TRUE(window.grab().save(::test::screenshotPath(u"greeting_card_%1.png"_qs.arg(language()))));
    QFile::copy(dir.path(u"zorva-eid-1.png"_qs), ::test::screenshotPath(u"greeting_export_%1.png"_qs.arg(language())));
}

INSTANTIATE_TEST_SUITE_P(Directions, GreetingScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
