// Word mistakes: the lenient reading of stored marks, the service's marking,
// clearing, ordering and totals with what it writes and hands to the reader,
// and the review screen over it.

#include "features/mistakes/mistake_review_screen.h"
#include "features/mistakes/word_mistakes_service.h"

#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/shown_widgets.h"
#include "support/gate.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "utils/json.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::WordRef;

// fromJson takes numbers written as strings or as doubles and rejects an entry whose place or
// count is unusable. A poor t or at costs the entry nothing: it is converted or falls back to a
// default.
TEST(WordMistakeJson, ReadsLenientlyAndDropsWhatCannotBeAWord)
{
    const std::optional<WordMistake> lenient =
        WordMistake::fromJson(parseJson(R"({"s":"2","a":255.0,"w":4,"n":"3"})"));
    ASSERT_TRUE(lenient);
    // The fields run surah, ayah, word, text, count, time. The JSON has neither t nor at, so the
    // text stays null and the time 0.
    EXPECT_EQ(*lenient, (WordMistake{2, 255, 4, QString(), 3, 0}));
    EXPECT_EQ(WordMistake::fromJson(parseJson(R"({"s":1,"a":2,"w":3,"n":1,"t":7,"at":"99"})"))->t, u"7"_qs);
    EXPECT_EQ(WordMistake::fromJson(parseJson(R"({"s":1,"a":2,"w":3,"n":1,"at":"later"})"))->at, 0);
    // A fraction is cut, not rounded: 2.9 becomes ayah 2.
    EXPECT_EQ(WordMistake::fromJson(parseJson(R"({"s":1,"a":2.9,"w":3,"n":1})"))->a, 2);
    // In turn: no count, a zero count, word 0, a negative surah, a surah that is no number, an
    // array, and a bare string in the form of a key. The streamed input tells which one failed,
    // since they share one assertion.
    for (const char* dropped : {R"({"s":1,"a":1,"w":1})", R"({"s":1,"a":1,"w":1,"n":0})", R"({"s":1,"a":1,"w":0,"n":1})",
                                R"({"s":-1,"a":1,"w":1,"n":1})", R"({"s":"two","a":1,"w":1,"n":1})", R"([1,2])",
                                R"("2:255:4")"})
        EXPECT_FALSE(WordMistake::fromJson(parseJson(dropped))) << dropped;
    EXPECT_EQ(WordMistake::keyOf({2, 255, 4}), u"2:255:4"_qs);
    // Compared as text, so the order of the keys is pinned along with their values.
    EXPECT_EQ((WordMistake{2, 255, 4, u"t"_qs, 3, 5}).toJson().dump(), R"({"s":2,"a":255,"w":4,"t":"t","n":3,"at":5})");
}

// Runs the real service over fake storage and a settable clock. A test seeds the section with
// store() first and then attaches, because attach is what loads it.
class WordMistakesTest : public ::testing::Test {
protected:
    WordMistakesTest()
    {
        WordMistakes::Hooks hooks;
        hooks.wordText = [this](const WordRef& ref) -> std::optional<QString> {
            ++lookups;
            // Surah 9 stands for a lookup that throws, as opposed to one that finds nothing and
            // returns nullopt.
            if (ref.surah == 9)
                throw std::runtime_error("no such page");
            // Texts are found by word number alone, so {1, 1, 1} gets text 1 and {2, 5, 2} gets
            // text 2.
            return texts.contains(ref.word) ? std::optional(texts[ref.word]) : std::nullopt;
        };
        hooks.publish = [this](const QHash<WordRef, int>& counts, bool show) {
            published.push_back(counts);
            shown = show;
        };
        // storeEnabled stays empty, as no test here calls setEnabled.
        hooks.enabled = [] { return true; };
        hooks.clock = &clock;
        service = std::make_unique<WordMistakes>(hooks);
        QObject::connect(service.get(), &Observable::changed, [this] { ++notified; });
    }

    // Puts the section straight into the fake's map. The service learns of it at the next attach
    // or load, not before.
    void store(const char* json) { data.sections[{u"p1"_qs, WordMistakeStore::kSection}] = parseJson(json); }
    Json stored() const { return data.stored(u"p1"_qs, WordMistakeStore::kSection); }

    test::FakeToolData data;
    test::FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'000'000)};
    QHash<int, QString> texts{{1, u"Fixture word 1"_qs}, {2, u"Fixture word 2"_qs}};
    // One entry per publish call, so back() is what the reader was handed last.
    std::vector<QHash<WordRef, int>> published;
    bool shown = false;
    int lookups = 0;
    int notified = 0;
    // Declared last and so destroyed first: its hooks use the clock, the texts and the counters
    // above, which must outlive it.
    std::unique_ptr<WordMistakes> service;
};

TEST_F(WordMistakesTest, StoredOrderDuplicatesAndABadList)
{
    // Five stored items become two marks. The repeated 1:1:1 keeps its first position but takes
    // the later count and text (5, "again"), while "junk" and the entry without n are dropped
    // without spoiling the rest.
    store(R"({"words":[{"s":1,"a":1,"w":1,"n":2,"t":"first"},{"s":1,"a":2,"w":1,"n":1},
                       {"s":1,"a":1,"w":1,"n":5,"t":"again"},"junk",{"s":1,"a":3,"w":1}]})");
    test::wait(service->attach(data));
    EXPECT_EQ(mushafcore::WordMistakesHost::delegate, service.get());
    ASSERT_EQ(service->marks().size(), 2u);
    EXPECT_EQ(service->marks()[0].first, u"1:1:1"_qs);
    EXPECT_EQ(service->marks()[0].second.n, 5);
    EXPECT_EQ(service->marks()[0].second.t, u"again"_qs);
    EXPECT_TRUE(service->loaded());
    // The reader gets counts by word reference, without texts or times.
    EXPECT_EQ(published.back(), (QHash<WordRef, int>{{{1, 1, 1}, 5}, {{1, 2, 1}, 1}}));

    // A single bad entry is skipped, but words that is not a list fails the whole load. The marks
    // loaded before are gone by then rather than left standing.
    store(R"({"words":{"s":1}})");
    EXPECT_THROW(test::wait(service->load()), std::runtime_error);
    EXPECT_TRUE(service->marks().empty());
}

TEST_F(WordMistakesTest, MarkingCountsKeepsTextAndFillsAMissingOne)
{
    // An empty stored text, which the later mark of 2:5:2 has to fill in.
    store(R"({"words":[{"s":2,"a":5,"w":2,"n":1,"t":""}]})");
    test::wait(service->attach(data));
    test::wait(service->markMistake({1, 1, 1}));
    // A new word goes after the stored one, with the looked-up text, a count of 1 and the clock's
    // time.
    EXPECT_EQ(service->marks()[1].second, (WordMistake{1, 1, 1, u"Fixture word 1"_qs, 1, 1'000'000}));
    // The lookup now answers differently. The second mark must raise the count and the time yet
    // keep the text saved with the first.
    texts[1] = u"Changed"_qs;
    clock.setNow(QDateTime::fromMSecsSinceEpoch(2'000'000));
    test::wait(service->markMistake({1, 1, 1}));
    EXPECT_EQ(service->marks()[1].second, (WordMistake{1, 1, 1, u"Fixture word 1"_qs, 2, 2'000'000}));
    test::wait(service->markMistake({2, 5, 2}));
    // Here the saved text was empty, so this mark takes the looked-up one while the count goes
    // from 1 to 2.
    EXPECT_EQ(service->marks()[0].second.t, u"Fixture word 2"_qs);
    EXPECT_EQ(service->marks()[0].second.n, 2);
    // A lookup that fails leaves the text empty.
    test::wait(service->markMistake({9, 1, 1}));
    // The exception from the lookup stays inside markMistake: the wait above would have rethrown
    // it, and the word is marked all the same.
    EXPECT_EQ(service->marks()[2].second.t, QString());

    // The list is written in the order of the marks, so the stored 2:5:2 comes before 1:1:1.
    const Json words = stored()["words"];
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0]["s"], 2);
    EXPECT_EQ(words[1]["n"], 2);
    EXPECT_EQ(published.back().value({1, 1, 1}), 2);
    EXPECT_TRUE(shown);
}

TEST_F(WordMistakesTest, ClearingWritesOnlyWhenSomethingWasMarked)
{
    test::wait(service->attach(data));
    // Both baselines are taken after attach, so writes or notifications from loading do not count.
    const int writes = data.updates;
    const int heard = notified;
    // Clearing an unmarked word, or everything when nothing is marked, neither writes nor
    // notifies.
    test::wait(service->clearMistake({1, 1, 1}));
    test::wait(service->clearAll());
    EXPECT_EQ(data.updates, writes);
    EXPECT_EQ(notified, heard);

    test::wait(service->markMistake({1, 1, 1}));
    test::wait(service->markMistake({1, 1, 2}));
    test::wait(service->clearMistake({1, 1, 1}));
    EXPECT_EQ(stored()["words"].size(), 1u);
    // Cleared and marked again, the word moves to the end.
    test::wait(service->markMistake({1, 1, 1}));
    EXPECT_EQ(service->marks().back().first, u"1:1:1"_qs);
    test::wait(service->clearAll());
    // Clearing everything leaves an empty list in the section instead of removing the section.
    EXPECT_EQ(stored(), parseJson(R"({"words":[]})"));
    EXPECT_TRUE(published.back().isEmpty());
}

TEST_F(WordMistakesTest, OrderTotalsAndAFailedWrite)
{
    store(R"({"words":[{"s":1,"a":1,"w":1,"n":3,"at":10},{"s":1,"a":1,"w":2,"n":3,"at":20},
                       {"s":1,"a":1,"w":3,"n":5,"at":5}]})");
    test::wait(service->attach(data));
    const std::vector<WordMistake> entries = service->entries();
    ASSERT_EQ(entries.size(), 3u);
    // Word 3 leads with 5 marks. Words 1 and 2 tie at 3, and word 2 was marked later (20 against
    // 10), so it comes first.
    EXPECT_EQ((std::vector<int>{entries[0].w, entries[1].w, entries[2].w}), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(service->totalWords(), 3);
    // 3 + 3 + 5 marks.
    EXPECT_EQ(service->totalMarks(), 11);

    // Fails one write. The caller sees the error, memory already counts 4 and storage still holds
    // 3.
    data.failUpdates = 1;
    EXPECT_THROW(test::wait(service->markMistake({1, 1, 1})), std::runtime_error);
    EXPECT_EQ(service->marks()[0].second.n, 4); // kept in memory
    EXPECT_EQ(stored()["words"][0]["n"], 3);
    test::wait(service->markMistake({1, 1, 2}));
    EXPECT_EQ(stored()["words"][0]["n"], 4); // the next write carries it
}

// Marking has to wait for a running load. Writing before it ended would replace the new profile's
// stored marks with the new mark alone.
TEST_F(WordMistakesTest, AProfileSwitchReloadsAndAMarkDuringTheReadKeepsTheStoredOnes)
{
    store(R"({"words":[{"s":1,"a":1,"w":1,"n":1}]})");
    data.sections[{u"p2"_qs, WordMistakeStore::kSection}] = parseJson(R"({"words":[{"s":3,"a":3,"w":3,"n":4}]})");
    test::wait(service->attach(data));
    // Holds the read of p2 open, so that the mark below arrives in the middle of it.
    test::Gate gate;
    data.holdReads = &gate;
    data.switchTo(u"p2"_qs);
    // The old profile's marks go at the switch itself, before the new ones have been read.
    EXPECT_TRUE(service->marks().empty());
    QCoro::Task<> mark = service->markMistake({5, 5, 5});
    test::settle();
    // Reset before the gate opens, so reads that start later are not held.
    data.holdReads = nullptr;
    gate.open();
    test::wait(std::move(mark));
    // Two marks: p2's own and the new one behind it. p1's 1:1:1 must not be carried over.
    ASSERT_EQ(service->marks().size(), 2u);
    EXPECT_EQ(service->marks()[0].first, u"3:3:3"_qs);
    EXPECT_EQ(data.stored(u"p2"_qs, WordMistakeStore::kSection)["words"].size(), 2u);
}

// Shows the review screen over a real service that has no wordText or publish hook, so attaching
// and marking must work without them.
class MistakeReviewScreenTest : public test::WindowScreenTest {
protected:
    MistakeReviewScreenTest()
    {
        WordMistakes::Hooks hooks;
        hooks.enabled = [] { return true; };
        hooks.clock = &clock;
        service = std::make_unique<WordMistakes>(hooks);
    }

    MistakeReviewScreen* showScreen(bool namesReady)
    {
        MistakeReviewScreen::Reader reader;
        reader.surahNames = [this, namesReady]() -> QCoro::Task<QHash<int, std::pair<QString, QString>>> {
            // Waits for the signal itself, so the gate has to open after the screen has asked for
            // the names. showScreen settles before it returns to make sure of that.
            if (!namesReady)
                co_await qCoro(&names, &test::Gate::opened);
            QHash<int, std::pair<QString, QString>> loaded;
            // The Arabic name comes first, then the English one. Other surahs get no name.
            loaded.insert(2, std::pair(u"Fixture surah"_qs, u"Fixture Surah"_qs));
            co_return loaded;
        };
        reader.openAyah = [this](QWidget*, int surah, int ayah) -> QCoro::Task<> {
            opened.push_back({surah, ayah});
            co_return;
        };
        auto* screen = new MistakeReviewScreen(*service, std::move(reader));
        showInWindow(screen, {}, QSize(800, 700));
        test::settle();
        return screen;
    }

    test::FakeToolData data;
    test::FakeClock clock{QDateTime::fromMSecsSinceEpoch(5'000'000)};
    test::Gate names;
    std::unique_ptr<WordMistakes> service;
    std::vector<std::pair<int, int>> opened;
};

TEST_P(MistakeReviewScreenTest, ListsMostMissedFirstAndEmptiesWhenCleared)
{
    // Expected rows: 3:1:2 with 7 marks, then the two with 2 marks, 2:7:1 (at 200) before 2:255:4
    // (at 100).
    data.sections[{u"p1"_qs, WordMistakeStore::kSection}] =
        parseJson(R"({"words":[{"s":2,"a":255,"w":4,"n":2,"at":100,"t":"Fixture word yesterday"},
                               {"s":2,"a":7,"w":1,"n":2,"at":200,"t":""},
                               {"s":3,"a":1,"w":2,"n":7,"at":50,"t":"Fixture word seven"}]})");
    test::wait(service->attach(data));
    MistakeReviewScreen* screen = showScreen(false);
    // Before the names load: numbers for surahs, and nothing opens yet.
    QList<ZorvaText*> where = test::shownAll<ZorvaText>(screen, u"mistakeLocation"_qs);
    ASSERT_EQ(where.size(), 3);
    EXPECT_EQ(where[2]->text(), en("2 · ayah 255 · word 4", "٢، آية ٢٥٥، كلمة ٤"));
    for (QAbstractButton* open : test::shownAll<QAbstractButton>(screen, u"mistakeOpen"_qs))
        EXPECT_FALSE(open->isEnabled());
    names.open();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->ready(); }, 5000));
    test::settle();

    const QList<ZorvaText*> words = test::shownAll<ZorvaText>(screen, u"mistakeWord"_qs);
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[0]->text(), u"Fixture word seven"_qs);
    // This mark has no text, so its place stands where the word would be.
    EXPECT_EQ(words[1]->text(), en("Fixture Surah · ayah 7 · word 1", "Fixture surah، آية ٧، كلمة ١"));
    EXPECT_EQ(words[2]->text(), u"Fixture word yesterday"_qs);
    EXPECT_EQ(test::shownOne<ZorvaText>(screen, u"mistakesSummary"_qs)->text(),
              en("3 words · 11 marks", "٣ كلمات، ١١ تعليمة خطأ"));
    EXPECT_EQ(test::shownAll<ZorvaText>(screen, u"mistakeCount"_qs)[0]->text(), en("×7", "×٧"));
    shootBothThemes(u"mistake_review"_qs);

    // Row 2 is the last one, 2:255:4.
    test::shownAll<QAbstractButton>(screen, u"mistakeOpen"_qs)[2]->click();
    test::settle();
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{2, 255}}));

    // A mark made elsewhere shows at once.
    test::wait(service->markMistake({4, 4, 4}));
    test::settle();
    EXPECT_EQ(test::shownAll<ZorvaText>(screen, u"mistakeWord"_qs).size(), 4);

    // Clears the top row each time. Settling lets the list rebuild, so that the next search finds
    // the new first row and not the one just cleared.
    for (int left = 4; left > 0; --left) {
        test::shownAll<QAbstractButton>(screen, u"mistakeClear"_qs)[0]->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return service->totalWords() == left - 1; }, 5000));
        test::settle();
    }
    EXPECT_TRUE(test::shownOne<QWidget>(screen, u"mistakesEmpty"_qs));
    EXPECT_FALSE(test::shownOne<ZorvaButton>(screen, u"mistakesClearAll"_qs));
    EXPECT_EQ(data.stored(u"p1"_qs, WordMistakeStore::kSection), parseJson(R"({"words":[]})"));
    shootBothThemes(u"mistake_review_empty"_qs);
}

// Runs the screen test once in each layout direction, which also covers both sets of expected
// texts.
INSTANTIATE_TEST_SUITE_P(Directions, MistakeReviewScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
