// The room document as the client reads it: defaults for what is missing or of
// the wrong kind, players in joining order, the question's four choices, and the
// derived views (ranks, presence, reactions, who answers).
#include "content/live/challenge_room.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Parses any JSON text, so the question and settings tests use it too, as well as inputs that are
// not an object.
Json roomOf(const char* text)
{
    return parseJson(QByteArray(text));
}

TEST(ChallengeRoomTest, ARoomNeedsItsCodeAndHostAndDefaultsTheRest)
{
    // The code and the host are the only fields a room cannot do without. A host of the wrong kind
    // counts as absent: the number 7 is not turned into the text "7".
    EXPECT_FALSE(ChallengeRoom::fromJson(roomOf(R"({"code":"ABC234"})")));
    EXPECT_FALSE(ChallengeRoom::fromJson(roomOf(R"({"code":"ABC234","hostUid":7})")));
    EXPECT_FALSE(ChallengeRoom::fromJson(roomOf(R"([1])")));

    // With only the two required fields, the status falls to finished, so a room of unknown status
    // is never taken for one in play, and the round is -1, which a round of 0 from the server
    // cannot be confused with.
    const std::optional<ChallengeRoom> bare = ChallengeRoom::fromJson(roomOf(R"({"code":"ABC234","hostUid":"h"})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status(), ChallengeStatus::finished);
    EXPECT_EQ(bare->round(), -1);
    EXPECT_EQ(bare->total(), 0);
    EXPECT_FALSE(bare->open());
    EXPECT_FALSE(bare->reveal());
    EXPECT_EQ(bare->settings(), ChallengeSettings{});
    EXPECT_FALSE(bare->contenders());

    // Nearly every field here has the wrong kind. Fractions are cut (2.9 to 2, 1000.7 to 1000),
    // but numbers written as text are not parsed: total "5" becomes 0 and correctIndex "2" becomes
    // none. Contenders go the other way, with the number 3 read as the text "3". Player x is not
    // an object and is dropped alone, leaving three.
    const std::optional<ChallengeRoom> odd = ChallengeRoom::fromJson(roomOf(
        R"({"code":"ABC234","hostUid":"h","status":"paused","open":"true","round":2.9,"total":"5",
            "phase":"reveal","phaseEndsMs":1000.7,"correctIndex":"2","settings":[1],"contenders":["a",3],
            "players":{"b":{"joinedAtMs":30,"state":"out","reaction":{"r":"fire","atMs":9}},
                       "x":5,
                       "a":{"joinedAtMs":10,"score":"4","state":"dancing","ready":1,"answered":true},
                       "c":{"joinedAtMs":20,"reaction":"like"}}})"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->status(), ChallengeStatus::finished);
    EXPECT_FALSE(odd->open()) << "a flag is only the literal true";
    EXPECT_EQ(odd->round(), 2);
    EXPECT_EQ(odd->total(), 0);
    EXPECT_TRUE(odd->reveal());
    EXPECT_EQ(odd->phaseEndsMs(), 1000);
    EXPECT_EQ(odd->correctIndex(), std::nullopt);
    EXPECT_EQ(odd->settings(), ChallengeSettings{});
    EXPECT_EQ(odd->contenders(), (QStringList{u"a"_qs, u"3"_qs}));
    ASSERT_EQ(odd->players().size(), 3);
    // The document lists b, a, c, but their join times 30, 10 and 20 put them in the order a, c,
    // b.
    EXPECT_EQ(odd->players()[0].uid, u"a"_qs);
    EXPECT_EQ(odd->players()[1].uid, u"c"_qs);
    EXPECT_EQ(odd->players()[2].uid, u"b"_qs);
    // An unknown state reads as left rather than active, so a player the client cannot interpret
    // does not count as taking part.
    EXPECT_EQ(odd->players()[0].state, ChallengePlayerState::left);
    EXPECT_EQ(odd->players()[0].score, 0);
    EXPECT_FALSE(odd->players()[0].ready);
    EXPECT_TRUE(odd->players()[0].answered);
    // A reaction is read from an object holding `r` and `atMs`; the bare text "like" carries no
    // time and gives none.
    EXPECT_EQ(odd->players()[1].reaction, std::nullopt);
    EXPECT_EQ(odd->players()[2].reaction, ChallengeReaction::fire);
    EXPECT_EQ(odd->players()[2].reactionAtMs, 9);
}

TEST(ChallengeRoomTest, AQuestionHasExactlyFourChoicesWrittenAsText)
{
    // Three choices, five choices or a prompt that is not text each refuse the whole question
    // instead of producing a partial one.
    EXPECT_FALSE(ChallengeRoomQuestion::fromJson(roomOf(R"({"prompt":"p","choices":["a","b","c"]})")));
    EXPECT_FALSE(ChallengeRoomQuestion::fromJson(roomOf(R"({"prompt":"p","choices":["a","b","c","d","e"]})")));
    EXPECT_FALSE(ChallengeRoomQuestion::fromJson(roomOf(R"({"prompt":1,"choices":["a","b","c","d"]})")));
    // Choices are more lenient than the prompt: numbers and flags become their text. The ayah
    // given as the text "3" reads as none, while the rest of the question survives.
    const std::optional<ChallengeRoomQuestion> question = ChallengeRoomQuestion::fromJson(
        roomOf(R"({"prompt":"p","choices":[1,"b",2.5,true],"ask":"whichJuz","surah":2,"ayah":"3"})"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->choices, (QStringList{u"1"_qs, u"b"_qs, u"2.5"_qs, u"true"_qs}));
    EXPECT_EQ(question->ask, ContestAsk::whichJuz);
    EXPECT_EQ(question->surah, 2);
    EXPECT_EQ(question->ayah, std::nullopt);
}

TEST(ChallengeRoomTest, SettingsReadTheirDefaultsAndWriteMemberNames)
{
    // Each setting falls back separately: the absent count becomes 10, and the two unknown names
    // become all and easy.
    EXPECT_EQ(ChallengeSettings::fromJson(roomOf(R"({"category":"sports","level":"expert"})")),
              (ChallengeSettings{10, ChallengeCategory::all, ChallengeLevel::easy}));
    EXPECT_EQ(ChallengeSettings::fromJson(roomOf(R"({"count":15,"category":"hadith","level":"advanced"})")),
              (ChallengeSettings{15, ChallengeCategory::hadith, ChallengeLevel::advanced}));
    // The comparison is on the exact text, so it fixes the order of the keys as well as their
    // names.
    EXPECT_EQ(jsonText(ChallengeSettings{10, ChallengeCategory::tawhid, ChallengeLevel::medium}.toJson()),
              uR"({"count":10,"category":"tawhid","level":"medium"})"_qs);
    // The bank files call tawhid `aqeedah`, and the mapping has to hold in both directions. Since
    // quran has no bank key, looking it up backwards gives none.
    EXPECT_EQ(challengeBankKey(ChallengeCategory::tawhid), u"aqeedah"_qs);
    EXPECT_EQ(challengeCategoryFromBankKey(u"aqeedah"_qs), ChallengeCategory::tawhid);
    EXPECT_EQ(challengeCategoryFromBankKey(u"quran"_qs), std::nullopt);
}

TEST(ChallengeRoomTest, DecidingQuestionsAreAnsweredByTheirContendersOnly)
{
    // With contenders listed, a player must be on the list and active as well: b fails the first
    // condition, k the second.
    const std::optional<ChallengeRoom> room = ChallengeRoom::fromJson(roomOf(
        R"({"code":"ABC234","hostUid":"a","status":"playing","contenders":["a","k"],
            "players":{"a":{"state":"active"},"b":{"state":"active"},"k":{"state":"kicked"}}})"));
    ASSERT_TRUE(room);
    EXPECT_TRUE(room->answers(u"a"_qs));
    EXPECT_FALSE(room->answers(u"b"_qs));
    EXPECT_FALSE(room->answers(u"k"_qs)) << "listed, but kicked";
    EXPECT_FALSE(room->answers(u"nobody"_qs));
    // Without a contenders list, being active is enough; a player who is out still does not
    // answer.
    const std::optional<ChallengeRoom> open = ChallengeRoom::fromJson(roomOf(
        R"({"code":"ABC234","hostUid":"a","status":"playing","players":{"b":{"state":"active"},"o":{"state":"out"}}})"));
    EXPECT_TRUE(open->answers(u"b"_qs));
    EXPECT_FALSE(open->answers(u"o"_qs));
}

TEST(ChallengeRoomTest, PresenceLastsTwentyFiveSecondsAndAReactionFour)
{
    const std::optional<ChallengeRoom> room = ChallengeRoom::fromJson(roomOf(
        R"({"code":"ABC234","hostUid":"a","status":"lobby",
            "players":{"a":{"state":"active","seenAtMs":1000,"reaction":{"r":"clap","atMs":1000}},
                       "b":{"state":"left","seenAtMs":1000}}})"));
    ASSERT_TRUE(room);
    const ChallengePlayer& a = room->players()[0];
    // Both windows exclude their end. Seen at 1000, the player is online at 25999 but not at
    // 26000; the reaction shows at 4999 but not at 5000.
    EXPECT_TRUE(a.onlineAt(1000 + 24999));
    EXPECT_FALSE(a.onlineAt(1000 + 25000));
    EXPECT_EQ(a.reactionAt(1000 + 3999), ChallengeReaction::clap);
    EXPECT_EQ(a.reactionAt(1000 + 4000), std::nullopt);
    // Both players were seen one second earlier, so only the state of b keeps the count at 1.
    EXPECT_EQ(room->onlineAt(2000), 1) << "a player who left is never online";
}

TEST(ChallengeRoomTest, StandingsRankTheWinnerAloneAndShareTies)
{
    struct Case {
        const char* name;
        const char* status;
        const char* winner;
        QList<std::pair<const char*, int>> players; // uid, score; joined in this order
        QList<std::pair<QString, int>> expected;     // uid, rank
    };
    // In the first case w and a both have 5 points, yet w is placed first and a gets rank 2
    // instead of sharing 1. A rank counts the players ahead, so b and c share 3 and d, behind four
    // players, gets 5. In the second case b and c share 1 and a follows at 3.
    const Case cases[] = {
        {"the winner keeps rank 1 alone", "finished", "w",
         {{"a", 5}, {"w", 5}, {"b", 3}, {"c", 3}, {"d", 1}},
         {{u"w"_qs, 1}, {u"a"_qs, 2}, {u"b"_qs, 3}, {u"c"_qs, 3}, {u"d"_qs, 5}}},
        {"without a winner a tie shares the rank", "playing", "",
         {{"a", 3}, {"b", 5}, {"c", 5}},
         {{u"b"_qs, 1}, {u"c"_qs, 1}, {u"a"_qs, 3}}},
    };
    for (const Case& c : cases) {
        Json players = Json::object();
        qint64 joined = 0;
        // The position in the case's list becomes the join time (1, 2, 3 and so on), so the order
        // of tied players does not depend on how the JSON object orders its keys.
        for (const auto& [uid, score] : c.players)
            players[uid] = Json{{"state", "active"}, {"score", score}, {"joinedAtMs", ++joined}};
        Json room{{"code", "ABC234"}, {"hostUid", "a"}, {"status", c.status}, {"players", players}};
        if (*c.winner)
            room["winnerUid"] = c.winner;
        QList<std::pair<QString, int>> ranks;
        // The temporary room is gone once the loop begins; this works because `standings()`
        // returns its list by value, not a reference into the room.
        for (const ChallengeStanding& standing : ChallengeRoom::fromJson(room)->standings())
            ranks.append({standing.player.uid, standing.rank});
        EXPECT_EQ(ranks, c.expected) << c.name;
    }
}

TEST(ChallengeRoomTest, PlayersWhoLeftTheLobbyAreNotRankedButLeaversOfAGameAre)
{
    // A fragment without outer braces, to be spliced into documents that differ only in their
    // status.
    const char* players = R"("players":{"a":{"state":"active","joinedAtMs":1},"l":{"state":"left","joinedAtMs":2},
                                        "o":{"state":"out","joinedAtMs":3},"k":{"state":"kicked","joinedAtMs":4}})";
    const auto uids = [&](const char* status) {
        QStringList ranked;
        const Json room = roomOf((QByteArray(R"({"code":"ABC234","hostUid":"a","status":")") + status + "\","
                                  + players + "}")
                                     .constData());
        for (const ChallengeStanding& standing : ChallengeRoom::fromJson(room)->standings())
            ranked.append(standing.player.uid);
        return ranked;
    };
    // The lobby drops l and k, who left or were kicked, while a game in play still ranks all four.
    // Being out does not remove o in either status.
    EXPECT_EQ(uids("lobby"), (QStringList{u"a"_qs, u"o"_qs}));
    EXPECT_EQ(uids("playing"), (QStringList{u"a"_qs, u"l"_qs, u"o"_qs, u"k"_qs}));
    // `active()` is stricter than the lobby standings: o is ranked there but not counted here, so
    // only a remains.
    EXPECT_EQ(ChallengeRoom::fromJson(roomOf((QByteArray(R"({"code":"C","hostUid":"a","status":"lobby",)") + players
                                              + "}")
                                                 .constData()))
                  ->active()
                  .size(),
              1);
}

} // namespace
} // namespace zorva
