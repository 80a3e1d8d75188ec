// The deck controller on a fake clock, with its clips on the fake media backend:
// counting, the automatic advance, play-all timings, progress reported to the
// unfinished-adhkar nudge, and the player's own state table.

#include "features/adhkar/adhkar_deck.h"
#include "features/adhkar/adhkar_test_pack.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "mushafcore/testing/fake_media_backend.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using mushafcore::testing::FakeMedia;
using mushafcore::testing::FakeMediaBackend;
using mushafcore::testing::ManualPlaybackClock;
using test::adhkarFile;

// a: said twice, with clip 1; b: once, no clip; c: once, clip 2; d: once, clip 3 (not installed).
const char* kDeckSet = R"({"items": [
  {"id": "a", "text": "placeholder a", "repeat": 2},
  {"id": "b", "text": "placeholder b"},
  {"id": "c", "text": "placeholder c"},
  {"id": "d", "text": "placeholder d"}
]})";
const char* kDeckClips = R"({"tracks": {"adhkar_morning/a": 1, "adhkar_morning/c": 2.9, "adhkar_morning/d": 3,
  "adhkar_morning/x": {"surah": 0}, "adhkar_morning/y": {"surah": 115}, "adhkar_morning/z": "1"}})";
constexpr auto kDeckClipLength = 5s;

struct DeckWorld : test::AdhkarDeckServices {
    test::AdhkarPackRoot pack;
    ManualPlaybackClock playback;
    FakeMediaBackend* backend = nullptr;
    int said = 0;
    QStringList completed;
    std::unique_ptr<AdhkarDeck> deck;

    explicit DeckWorld(bool clips = true, bool playAll = false)
        : AdhkarDeckServices(QDateTime(QDate(2026, 3, 4), QTime(9, 0)))
    {
        AdhkarAudioMap::forgetCache();
        QList<test::TestPackFile> files{adhkarFile(QStringLiteral("library/adhkar_morning.json"), kDeckSet)};
        if (clips) {
            files.append(adhkarFile(AdhkarAudioMap::kContentId, kDeckClips));
            files.append({AdhkarClip::contentId(1), QByteArray("clip one")});
            files.append({AdhkarClip::contentId(2), QByteArray("clip two")});
        }
        pack.install(files);

        auto player = std::make_unique<AdhkarPlayer>(
            pack.root(),
            [this] {
                auto made = std::make_unique<FakeMediaBackend>(playback);
                backend = made.get();
                for (int n : {1, 2})
                    backend->script(urlOf(n), FakeMedia{kDeckClipLength});
                return std::unique_ptr<mushafcore::MediaBackend>(std::move(made));
            },
            nullptr, sleepTimer, focus);
        AdhkarDeckSpec spec = AdhkarDeckSpec::forSet(QStringLiteral("morning_prayers"));
        spec.playAll = playAll;
        deck = std::make_unique<AdhkarDeck>(
            spec, AdhkarDeck::Services{pack.root(), clock, std::move(player), &nudge, [this] { ++said; },
                                       [this](const QString& set) { completed.append(set); }, false, {}});
        // The cards view's page animation, on the same clock.
        deck->setTurn([this](int index) -> QCoro::Task<> {
            co_await clock.sleep(AdhkarDeck::kTurnDuration);
            deck->select(index);
        });
        deck->setLanguage(QStringLiteral("ar"));
        test::settle();
    }
    ~DeckWorld()
    {
        deck.reset();
        AdhkarAudioMap::forgetCache();
    }
    QUrl urlOf(int n)
    {
        return QUrl::fromLocalFile(std::get<FileContent>(*pack.root().locate(AdhkarClip::contentId(n))).file);
    }
    void advance(std::chrono::milliseconds step) { clock.advanceAndSettle(step); }
    // The clip plays to its end.
    void play(std::chrono::milliseconds length = kDeckClipLength)
    {
        playback.advance(length);
        test::settle();
    }
    AdhkarAudioState stateOf(const char* id) const
    {
        return deck->player().stateFor(QStringLiteral("adhkar_morning/") + QLatin1String(id));
    }
};

TEST(AdhkarDeckTest, CountsStopAtTheRepeatAndCompletingAdvancesLater)
{
    DeckWorld w(false);
    AdhkarDeck& deck = *w.deck;
    ASSERT_EQ(deck.items().size(), 4);

    deck.count();
    EXPECT_EQ(deck.countOf(0), 1);
    EXPECT_EQ(w.said, 0) << "not complete yet";
    deck.count();
    EXPECT_EQ(w.said, 1);
    deck.count();
    EXPECT_EQ(deck.countOf(0), 2) << "never beyond the repeat";
    EXPECT_EQ(w.said, 1) << "a complete item is not counted again";

    w.advance(AdhkarDeck::kAdvanceDelay - 1ms);
    EXPECT_EQ(deck.current(), 0);
    w.advance(1ms);
    EXPECT_TRUE(deck.turning());
    w.advance(AdhkarDeck::kTurnDuration);
    EXPECT_EQ(deck.current(), 1);

    // Completing b and moving away before the advance: the move stands.
    deck.count();
    deck.select(3);
    w.advance(2s);
    EXPECT_EQ(deck.current(), 3);

    // The last item completes the set and never advances.
    deck.count();
    EXPECT_EQ(w.completed, QStringList{QStringLiteral("morning_prayers")});
    EXPECT_EQ(w.said, 3);
    w.advance(2s);
    EXPECT_EQ(deck.current(), 3);
    EXPECT_EQ(deck.doneCount(), 3);
    EXPECT_FALSE(deck.allDone());

    // Restart from the last item clears the counts and goes back to the first.
    deck.reset();
    EXPECT_FALSE(deck.hasCounts());
    w.advance(AdhkarDeck::kTurnDuration);
    EXPECT_EQ(deck.current(), 0);
}

TEST(AdhkarDeckTest, MovesAreRefusedWhileOneRunsAndOutsideTheList)
{
    DeckWorld w(false);
    AdhkarDeck& deck = *w.deck;
    deck.step(-1);
    EXPECT_FALSE(deck.turning());
    deck.step(+1);
    deck.step(+1); // a key held down: refused until the first move ends
    deck.countAt(2);
    w.advance(AdhkarDeck::kTurnDuration);
    EXPECT_EQ(deck.current(), 1);
    EXPECT_FALSE(deck.hasCounts()) << "counting another row is refused during a move";
    deck.countAt(2);
    EXPECT_EQ(deck.current(), 2);
    EXPECT_EQ(deck.countOf(2), 1);
}

TEST(AdhkarDeckTest, ProgressDrivesTheUnfinishedAdhkarNudge)
{
    auto w = std::make_unique<DeckWorld>(false);
    w->deck->select(1);
    ASSERT_TRUE(w->nudge.pending());
    EXPECT_EQ(w->nudge.pending()->setId, QStringLiteral("morning_prayers"));
    EXPECT_EQ(w->nudge.pending()->index, 1);
    w->deck.reset(); // the deck closes halfway
    ASSERT_TRUE(w->nudge.planned());
    EXPECT_EQ(w->nudge.planned()->at, w->clock.now().addSecs(UnfinishedAdhkar::kDelaySecs));
}

TEST(AdhkarDeckTest, PlayAllFollowsItsTimings)
{
    DeckWorld w;
    AdhkarDeck& deck = *w.deck;
    EXPECT_TRUE(deck.playable(deck.items()[0]));
    EXPECT_FALSE(deck.playable(deck.items()[1])) << "no clip";
    EXPECT_FALSE(deck.playable(deck.items()[3])) << "clip not installed";
    EXPECT_TRUE(deck.anyPackClip());

    deck.setPlayingAll(true);
    test::settle();
    EXPECT_EQ(w.stateOf("a"), AdhkarAudioState::playing);

    // Played to its end: one saying, and the same clip again a second later.
    w.play();
    EXPECT_EQ(deck.countOf(0), 1);
    EXPECT_EQ(w.stateOf("a"), AdhkarAudioState::idle);
    w.advance(AdhkarDeck::kReplayDelay - 1ms);
    EXPECT_EQ(w.stateOf("a"), AdhkarAudioState::idle);
    w.advance(1ms);
    EXPECT_EQ(w.stateOf("a"), AdhkarAudioState::playing);

    // Complete: b has no clip, so c is next; 450 ms, a 420 ms move, then 2,130 ms.
    w.play();
    EXPECT_EQ(deck.countOf(0), 2);
    w.advance(AdhkarDeck::kAdvanceDelay);
    w.advance(AdhkarDeck::kTurnDuration);
    EXPECT_EQ(deck.current(), 2);
    w.advance(AdhkarDeck::kPlayAfterTurn - 1ms);
    EXPECT_EQ(w.stateOf("c"), AdhkarAudioState::idle);
    w.advance(1ms);
    EXPECT_EQ(w.stateOf("c"), AdhkarAudioState::playing);
    EXPECT_EQ(w.backend->playlist(), QList<QUrl>{w.urlOf(2)}) << "2.9 is clip 2";

    // Nothing to recite after c: play-all ends.
    w.play();
    EXPECT_EQ(deck.countOf(2), 1);
    EXPECT_FALSE(deck.playingAll());
    EXPECT_TRUE(w.completed.isEmpty()) << "the last item was not said";
}

TEST(AdhkarDeckTest, PlayAllStartsOnlyOnceItemsAndClipsAreThere)
{
    DeckWorld withClips(true, true);
    EXPECT_TRUE(withClips.deck->playingAll());
    EXPECT_EQ(withClips.stateOf("a"), AdhkarAudioState::playing);

    DeckWorld without(false, true);
    EXPECT_FALSE(without.deck->playingAll());
    EXPECT_FALSE(without.deck->anyPlayable());
}

TEST(AdhkarDeckTest, ListeningToAClipToItsEndCountsIt)
{
    DeckWorld w;
    AdhkarDeck& deck = *w.deck;
    deck.listen(2);
    EXPECT_EQ(deck.current(), 2);
    test::settle();
    EXPECT_EQ(w.stateOf("c"), AdhkarAudioState::playing);
    deck.listen(2);
    EXPECT_EQ(w.stateOf("c"), AdhkarAudioState::paused);
    deck.listen(2);
    w.play();
    EXPECT_EQ(deck.countOf(2), 1);
    w.advance(AdhkarDeck::kAdvanceDelay);
    w.advance(AdhkarDeck::kTurnDuration);
    EXPECT_EQ(deck.current(), 3);
}

TEST(AdhkarPlayerTest, AlertsAndTheSleepTimerFollowTheStateTable)
{
    DeckWorld w;
    AdhkarPlayer& player = w.deck->player();
    const QString a = QStringLiteral("adhkar_morning/a");
    const AdhkarClip one{std::nullopt, 1};

    EXPECT_EQ(player.stateFor(QStringLiteral("never/toggled")), AdhkarAudioState::idle);

    // An alert during the load: loaded, not started, started after the alert.
    auto toggle = player.toggle(a, one);
    EXPECT_EQ(player.stateFor(a), AdhkarAudioState::loading);
    test::wait(player.yieldToAlert());
    test::wait(std::move(toggle));
    EXPECT_EQ(player.stateFor(a), AdhkarAudioState::paused);
    test::wait(player.resumeAfterAlert());
    EXPECT_EQ(player.stateFor(a), AdhkarAudioState::playing);

    // The sleep timer during an alert pause clears the resume point.
    test::wait(player.yieldToAlert());
    EXPECT_EQ(player.stateFor(a), AdhkarAudioState::paused);
    test::wait(player.sleep());
    test::wait(player.resumeAfterAlert());
    EXPECT_EQ(player.stateFor(a), AdhkarAudioState::paused);

    // A stop during a load leaves the player idle when the load comes back.
    auto other = player.toggle(QStringLiteral("adhkar_morning/c"), AdhkarClip{std::nullopt, 2});
    test::wait(player.stop());
    test::wait(std::move(other));
    EXPECT_EQ(player.stateFor(QStringLiteral("adhkar_morning/c")), AdhkarAudioState::idle);

    // A clip that is not installed finds no source and goes back to idle.
    test::wait(player.toggle(QStringLiteral("adhkar_morning/d"), AdhkarClip{std::nullopt, 3}));
    EXPECT_EQ(player.stateFor(QStringLiteral("adhkar_morning/d")), AdhkarAudioState::idle);
}

TEST(AdhkarAudioMapTest, ClipValues)
{
    struct Case {
        const char* json;
        std::optional<AdhkarClip> clip;
    } const cases[] = {
        {"3.9", AdhkarClip{std::nullopt, 3}},
        {R"({"surah": 114})", AdhkarClip{114, std::nullopt}},
        {R"({"surah": 0})", std::nullopt},
        {R"({"surah": 115})", std::nullopt},
        {R"("3")", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdhkarClip::fromJson(parseJson(c.json)), c.clip) << c.json;
    EXPECT_EQ(AdhkarClip::contentId(12), QStringLiteral("audio/adhkar/12.mp3"));
}

} // namespace
} // namespace zorva
