// The topical search screens over a signed fixture pack of topics and the
// generated Quran text, in Arabic and in English.
#include "features/quran_topics/quran_topics_screen.h"

#include "features/quran_topics/quran_study_screen_test.h"
#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_text.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_text.h"

#include <QAction>
#include <QLineEdit>

namespace zorva {
namespace quran_topics_screen_test {

// Neutral placeholder topics; the second names an ayah al-Baqarah does not have.
const QByteArray kTopicsSeed = R"({"sections": [
    {"id": "second", "order": 2, "titleAr": "موضوع تجريبي ثان", "titleEn": "Second placeholder topic", "items": [
        {"id": "s1", "surah": 2, "ayah": 300, "note": "ملاحظة تجريبية"}]},
    {"id": "first", "order": 1, "titleAr": "موضوع تجريبي أول", "titleEn": "First placeholder topic", "items": [
        {"id": "f1", "surah": 1, "ayah": 2, "note": "ملاحظة تجريبية"},
        {"id": "f2", "surah": 2, "ayah": 255}]}
]})";
// The English notes are keyed by item id. Titles in both languages come from the seed, and f2 has
// a note in neither.
const QByteArray kTopicsEnglish = R"({"items": {"s1": {"note": "A placeholder note"}, "f1": {"note": "Another placeholder note"}}})";

// Runs in the language of the test parameter. Each test has its own content service and pack root,
// so a pack installed by one test does not show up in the next.
class QuranTopicsScreenTest : public test::QuranStudyScreenFixture {
protected:
    TeachingContentService content;

    // Puts the screen into the navigator with the fixture's services: the index SetUp() has
    // already awaited, and an opener that only records the page. A pack must be installed before
    // this call, because the constructor starts the load. The result of the wait is dropped, so a
    // test has to check body() itself.
    QuranTopicsScreen* open()
    {
        QuranTopicsServices services;
        services.root = &packs.root();
        services.content = &content;
        services.verses = [this]() -> QCoro::Task<VerseIndexPtr> { co_return VerseIndexPtr(verses); };
        services.openMushaf = recordMushaf();
        auto* screen = new QuranTopicsScreen(std::move(services));
        navigator->setHome(screen, u"quran_topics"_qs);
        navigator->show();
        static_cast<void>(QTest::qWaitFor([&] { return screen->body() != QuranTopicsScreen::Body::loading; }, 30000));
        return screen;
    }
    static QStringList tiles(QWidget* screen)
    {
        QStringList names;
        for (ZorvaActionTile* tile : screen->findChildren<ZorvaActionTile*>()) {
            // Hidden tiles are left out. Visibility is asked relative to the screen, so it does
            // not depend on whether the screen itself is shown.
            if (tile->isVisibleTo(screen))
                names.append(tile->objectName());
        }
        return names;
    }
};

TEST_P(QuranTopicsScreenTest, FiltersTopicsAndFallsBackToTheVerses)
{
    ASSERT_TRUE(packs.install(u"library.topics"_qs, {u"library"_qs},
                              {{u"library/quran_topics_seed.json"_qs, kTopicsSeed},
                               {u"library/content/quran_topics.en.json"_qs, kTopicsEnglish}}));
    QuranTopicsScreen* screen = open();
    ASSERT_EQ(screen->body(), QuranTopicsScreen::Body::topics);
    test::settle();
    // The seed lists the topic of order 2 before that of order 1; the tiles must follow the order
    // field, not the place in the file.
    EXPECT_EQ(tiles(screen), (QStringList{u"quranTopic_first"_qs, u"quranTopic_second"_qs}));
    auto* first = screen->findChild<ZorvaActionTile*>(u"quranTopic_first"_qs);
    EXPECT_EQ(first->titleText()->text(), arabic() ? u"موضوع تجريبي أول"_qs : u"First placeholder topic"_qs);
    // Arabic has a dual form, so two verses are written as one word without a digit.
    EXPECT_EQ(first->subtitleText()->text(), arabic() ? u"آيتان"_qs : u"2 verses"_qs);
    picture(u"topics"_qs);

    // One character is no query; the words of a title in another order are.
    screen->field()->setText(u"x"_qs);
    test::settle();
    EXPECT_EQ(tiles(screen), (QStringList{u"quranTopic_first"_qs, u"quranTopic_second"_qs}));
    EXPECT_TRUE(screen->clearAction()->isVisible());
    screen->field()->setText(arabic() ? u"ثان تجريبي"_qs : u"topic second"_qs);
    test::settle();
    EXPECT_EQ(tiles(screen), QStringList{u"quranTopic_second"_qs});

    // No topic: the ayat that hold the phrase, at most fifty, after the heading.
    screen->field()->setText(u"الذين"_qs);
    test::settle();
    ASSERT_EQ(screen->body(), QuranTopicsScreen::Body::verses);
    auto* heading = screen->findChild<ZorvaSectionHeading*>(u"quranTopicsVersesHeading"_qs);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->titleText()->text(), AppLocalizations::of().topicsVersesInstead());
    const QList<QuranVerseCard*> cards = screen->findChildren<QuranVerseCard*>();
    ASSERT_EQ(cards.size(), 50);
    // The expected card comes from the same search on the index, so this checks that the screen
    // keeps the order of the hits, whatever text was generated.
    EXPECT_EQ(cards.front()->objectName(), u"quranVerseCard_%1_%2"_qs.arg(verses->search(u"الذين"_qs).front()->surah)
                                               .arg(verses->search(u"الذين"_qs).front()->ayah));
    picture(u"topics_verses"_qs);

    // Long enough to be a query yet found in no topic and no ayah, so the verdict is noMatch and
    // not idle.
    screen->field()->setText(u"zzzz qqqq"_qs);
    test::settle();
    ASSERT_EQ(screen->body(), QuranTopicsScreen::Body::noMatch);
    EXPECT_EQ(screen->findChild<ZorvaMessage*>(u"quranTopicsNoMatch"_qs)->messageText()->text(),
              AppLocalizations::of().topicsNoMatch());

    // The key goes to the screen and not to the field, which tests the screen's own key handling.
    // With the text gone the filter lets all topics through again.
    QTest::keyClick(screen, Qt::Key_Escape);
    test::settle();
    EXPECT_TRUE(screen->field()->text().isEmpty());
    EXPECT_EQ(screen->body(), QuranTopicsScreen::Body::topics);

    // The second topic's only ayah does not exist: no text, no way to the mushaf.
    QTest::mouseClick(screen->findChild<ZorvaActionTile*>(u"quranTopic_second"_qs)->tapArea(), Qt::LeftButton);
    // The page is pushed by a task nobody awaits here, so topAs() waits until it is on top, for at
    // most ten seconds.
    auto* topic = topAs<QuranTopicScreen>();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(navigator->routeNames().last(), u"quran_topics/second"_qs);
    // The card carries the surah and ayah in its name even though the index has no such verse.
    auto* missing = topic->findChild<QuranVerseCard*>(u"quranVerseCard_2_300"_qs);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->tappable());
    const QString baqarah = surahNameIn(language(), 2);
    // An empty name would let the comparison below pass for a card that shows no surah.
    ASSERT_FALSE(baqarah.isEmpty());
    // Arabic takes its comma: a bullet beside Arabic-Indic digits reads as one more zero.
    EXPECT_EQ(missing->reference(), baqarah + (arabic() ? u"، ٣٠٠"_qs : u" • 300"_qs));
    EXPECT_NE(missing->findChild<ZorvaText*>(u"quranVerseMissing"_qs), nullptr);
    // The last text inside the note box is the note itself. It comes from the seed in Arabic and
    // from the English file otherwise, matched by the id s1.
    EXPECT_EQ(missing->findChild<QWidget*>(u"quranVerseNote"_qs)->findChildren<ZorvaText*>().last()->text(),
              arabic() ? u"ملاحظة تجريبية"_qs : u"A placeholder note"_qs);
    // The click proves what tappable() claims: no page is recorded.
    QTest::mouseClick(missing, Qt::LeftButton);
    EXPECT_TRUE(mushafPages.empty());
    picture(u"topic_missing_verse"_qs);
    // Back to the topics, whose other tile is clicked next.
    navigator->pop();
    test::settle();

    QTest::mouseClick(screen->findChild<ZorvaActionTile*>(u"quranTopic_first"_qs)->tapArea(), Qt::LeftButton);
    topic = topAs<QuranTopicScreen>();
    ASSERT_NE(topic, nullptr);
    auto* kursi = topic->findChild<QuranVerseCard*>(u"quranVerseCard_2_255"_qs);
    ASSERT_NE(kursi, nullptr);
    EXPECT_TRUE(kursi->tappable());
    picture(u"topic"_qs);
    QTest::mouseClick(kursi, Qt::LeftButton);
    test::settle();
    // Exactly one page is expected, so the earlier click on the missing verse and a double opening
    // would both show here. Its number is taken from the index, not written out, because the page
    // depends on the generated text.
    EXPECT_EQ(mushafPages, std::vector<int>{verses->verse(2, 255)->page});
}

// No pack is installed here. The load still ends without a failure, only with no topics, so a text
// goes straight to the verse search.
TEST_P(QuranTopicsScreenTest, WithoutTopicsAShortTextFindsNothingAndALongerOneSearchesTheAyat)
{
    QuranTopicsScreen* screen = open();
    // Nothing was asked yet: no "no match".
    EXPECT_EQ(screen->body(), QuranTopicsScreen::Body::idle);
    EXPECT_EQ(screen->findChild<ZorvaMessage*>(u"quranTopicsNoMatch"_qs), nullptr);
    // A query no ayah holds. Unlike the empty field above, it was a real question, so it gets the
    // no-match message.
    screen->field()->setText(u"زززززز"_qs);
    test::settle();
    EXPECT_EQ(screen->body(), QuranTopicsScreen::Body::noMatch);
    // Cleared again, the screen waits for a query without a verdict.
    screen->field()->clear();
    test::settle();
    EXPECT_EQ(screen->body(), QuranTopicsScreen::Body::idle);
    screen->field()->setText(u"رب العالمين"_qs);
    test::settle();
    EXPECT_EQ(screen->body(), QuranTopicsScreen::Body::verses);
    // 1:2 is the first ayah that holds the phrase.
    const QList<QuranVerseCard*> cards = screen->findChildren<QuranVerseCard*>();
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(cards.isEmpty());
    EXPECT_EQ(cards.front()->objectName(), u"quranVerseCard_1_2"_qs);
}

// The pack itself installs and only its JSON is cut off, so the screen must show the message with
// a retry button and not the view for a pack that is not installed.
TEST_P(QuranTopicsScreenTest, BrokenTopicsFailWithTryAgain)
{
    ASSERT_TRUE(packs.install(u"library.topics"_qs, {u"library"_qs},
                              {{u"library/quran_topics_seed.json"_qs, QByteArray("{\"sections\": [")}}));
    QuranTopicsScreen* screen = open();
    ASSERT_EQ(screen->body(), QuranTopicsScreen::Body::failed);
    auto* message = screen->findChild<ZorvaMessage*>(u"quranTopicsLoadFailed"_qs);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), AppLocalizations::of().topicsLoadFailed());
    ASSERT_NE(message->actionButton(), nullptr);
    picture(u"topics_failed"_qs);
}

// The value reaches the fixture through GetParam(), which sets the interface language before the
// screen is built. The three tests run once for each language, six runs in all.
INSTANTIATE_TEST_SUITE_P(Languages, QuranTopicsScreenTest, ::testing::Values("ar", "en"));

} // namespace quran_topics_screen_test
} // namespace zorva
