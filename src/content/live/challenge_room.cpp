/*
 * Turns the JSON of an online challenge room into typed values and answers questions about it: who
 * is active or online, who may answer, and how the players rank. ChallengeRoom::fromJson is the
 * entry point and hands the nested parts to the settings, player and question parsers. Parsing is
 * lenient: a few fields are required, and the others fall back to a default or stay empty. Times
 * are compared with a server time the caller passes in, so nothing here reads a clock.
 */
#include "content/live/challenge_room.h"

#include <algorithm>

namespace zorva {

namespace {

// The fallback stands in whenever jsonInt finds no usable number, so callers that need to tell
// absence from a value use roomOptionalInt instead.
qint64 roomIntOr(const Json& object, const char* key, qint64 fallback)
{
    return jsonInt(object, key, JsonWhole::Truncate).value_or(fallback);
}

std::optional<qint64> roomOptionalInt(const Json& object, const char* key)
{
    return jsonInt(object, key, JsonWhole::Truncate);
}

QString roomTextOrEmpty(const Json& object, const char* key)
{
    return jsonString(object, key).value_or(QString());
}

// Only a JSON true counts; a missing key, 1 or the text "true" all read as false.
bool roomFlag(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Compares with toName of each listed member, so reading and writing share one spelling. Case
// matters, and a member left out of the list is never recognised.
template <typename E>
std::optional<E> roomMemberNamed(const Json& value, const QList<E>& members)
{
    if (!value.is_string())
        return std::nullopt;
    const QString name = fromStd(value.get<std::string>());
    for (E member : members) {
        if (toName(member) == name)
            return member;
    }
    return std::nullopt;
}

const QList<ChallengeStatus>& roomStatuses()
{
    static const QList<ChallengeStatus> all{ChallengeStatus::lobby, ChallengeStatus::playing,
                                            ChallengeStatus::finished};
    return all;
}

const QList<ChallengePlayerState>& roomPlayerStates()
{
    static const QList<ChallengePlayerState> all{ChallengePlayerState::active, ChallengePlayerState::kicked,
                                                 ChallengePlayerState::left, ChallengePlayerState::out};
    return all;
}

const Json& roomMember(const Json& object, const char* key)
{
    // Lives as long as the program, so the reference returned for a missing key stays valid. For a
    // key that is found the reference points into the object, which must outlive it.
    static const Json none;
    const auto found = object.find(key);
    return found != object.end() ? *found : none;
}

} // namespace

QString toName(ChallengeStatus status)
{
    switch (status) {
    case ChallengeStatus::lobby: return QStringLiteral("lobby");
    case ChallengeStatus::playing: return QStringLiteral("playing");
    case ChallengeStatus::finished: return QStringLiteral("finished");
    }
    return QStringLiteral("finished");
}

QString toName(ChallengePlayerState state)
{
    switch (state) {
    case ChallengePlayerState::active: return QStringLiteral("active");
    case ChallengePlayerState::kicked: return QStringLiteral("kicked");
    case ChallengePlayerState::left: return QStringLiteral("left");
    case ChallengePlayerState::out: return QStringLiteral("out");
    }
    return QStringLiteral("left");
}

QString toName(ChallengeReaction reaction)
{
    switch (reaction) {
    case ChallengeReaction::like: return QStringLiteral("like");
    case ChallengeReaction::fire: return QStringLiteral("fire");
    case ChallengeReaction::wow: return QStringLiteral("wow");
    case ChallengeReaction::clap: return QStringLiteral("clap");
    case ChallengeReaction::heart: return QStringLiteral("heart");
    }
    return QStringLiteral("like");
}

QString toName(ChallengeCategory category)
{
    switch (category) {
    case ChallengeCategory::all: return QStringLiteral("all");
    case ChallengeCategory::quran: return QStringLiteral("quran");
    case ChallengeCategory::fiqh: return QStringLiteral("fiqh");
    case ChallengeCategory::tawhid: return QStringLiteral("tawhid");
    case ChallengeCategory::hadith: return QStringLiteral("hadith");
    }
    return QStringLiteral("all");
}

QString toName(ChallengeLevel level)
{
    switch (level) {
    case ChallengeLevel::easy: return QStringLiteral("easy");
    case ChallengeLevel::medium: return QStringLiteral("medium");
    case ChallengeLevel::advanced: return QStringLiteral("advanced");
    }
    return QStringLiteral("easy");
}

const QList<ChallengeReaction>& challengeReactions()
{
    static const QList<ChallengeReaction> all{ChallengeReaction::like, ChallengeReaction::fire,
                                              ChallengeReaction::wow, ChallengeReaction::clap,
                                              ChallengeReaction::heart};
    return all;
}

const QList<ChallengeCategory>& challengeCategories()
{
    static const QList<ChallengeCategory> all{ChallengeCategory::all, ChallengeCategory::quran,
                                              ChallengeCategory::fiqh, ChallengeCategory::tawhid,
                                              ChallengeCategory::hadith};
    return all;
}

const QList<ChallengeLevel>& challengeLevels()
{
    static const QList<ChallengeLevel> all{ChallengeLevel::easy, ChallengeLevel::medium, ChallengeLevel::advanced};
    return all;
}

std::optional<ChallengeReaction> challengeReactionOf(const Json& value)
{
    return roomMemberNamed(value, challengeReactions());
}

// An unknown code widens to all instead of failing, so a room with a category this program does
// not know can still be read.
ChallengeCategory challengeCategoryOfCode(const Json& value)
{
    return roomMemberNamed(value, challengeCategories()).value_or(ChallengeCategory::all);
}

// Anything but a known level name, a missing value included, is taken as easy.
ChallengeLevel challengeLevelOfCode(const Json& value)
{
    return roomMemberNamed(value, challengeLevels()).value_or(ChallengeLevel::easy);
}

std::optional<QString> challengeBankKey(ChallengeCategory category)
{
    switch (category) {
    case ChallengeCategory::fiqh: return QStringLiteral("fiqh");
    // The bank's key is not the category's own name, so toName cannot be used for it.
    case ChallengeCategory::tawhid: return QStringLiteral("aqeedah");
    case ChallengeCategory::hadith: return QStringLiteral("hadith");
    case ChallengeCategory::all:
    case ChallengeCategory::quran: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<ChallengeCategory> challengeCategoryFromBankKey(const QString& key)
{
    for (ChallengeCategory category : {ChallengeCategory::quran, ChallengeCategory::fiqh, ChallengeCategory::tawhid,
                                       ChallengeCategory::hadith}) {
        // Quran has no key, and an empty optional equals no text, so it never matches here, not
        // even for an empty key.
        if (challengeBankKey(category) == key)
            return category;
    }
    return std::nullopt;
}

Json ChallengeSettings::toJson() const
{
    return Json{{"count", count}, {"category", toStd(toName(category))}, {"level", toStd(toName(level))}};
}

ChallengeSettings ChallengeSettings::fromJson(const Json& value)
{
    // Anything but an object is read as an empty one and yields the defaults: 10 questions, all
    // categories, easy.
    const Json object = value.is_object() ? value : Json::object();
    ChallengeSettings settings;
    // Limited before the conversion to int, so a count of 5000000000 becomes 2147483647 and does
    // not wrap round to an unrelated number.
    settings.count = int(std::clamp<qint64>(roomIntOr(object, "count", 10), -2147483647, 2147483647));
    settings.category = challengeCategoryOfCode(roomMember(object, "category"));
    settings.level = challengeLevelOfCode(roomMember(object, "level"));
    return settings;
}

// The uid comes from the caller because the room stores players under it as the key. Only a value
// that is no object is refused; missing fields get defaults.
std::optional<ChallengePlayer> ChallengePlayer::fromJson(const QString& uid, const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    ChallengePlayer player;
    player.uid = uid;
    player.key = roomTextOrEmpty(value, "key");
    player.name = roomTextOrEmpty(value, "name");
    player.handle = roomTextOrEmpty(value, "handle");
    // An unreadable state counts as left, so such a player is neither online nor allowed to
    // answer.
    player.state = roomMemberNamed(roomMember(value, "state"), roomPlayerStates()).value_or(ChallengePlayerState::left);
    player.ready = roomFlag(value, "ready");
    player.score = roomIntOr(value, "score", 0);
    player.missed = roomIntOr(value, "missed", 0);
    player.answered = roomFlag(value, "answered");
    player.joinedAtMs = roomIntOr(value, "joinedAtMs", 0);
    player.seenAtMs = roomIntOr(value, "seenAtMs", 0);
    const Json& reaction = roomMember(value, "reaction");
    // The reaction and its time arrive together in one object. An unknown reaction name leaves the
    // reaction empty, and a missing time is 0.
    if (reaction.is_object()) {
        player.reaction = challengeReactionOf(roomMember(reaction, "r"));
        player.reactionAtMs = roomIntOr(reaction, "atMs", 0);
    }
    return player;
}

bool ChallengePlayer::onlineAt(qint64 serverNowMs) const
{
    // Exactly kOnlineMs after the last sign of life the player is already offline. serverNowMs
    // must come from the same clock as seenAtMs; a seenAtMs slightly ahead of it gives a negative
    // age and still counts as online.
    return state == ChallengePlayerState::active && serverNowMs - seenAtMs < kOnlineMs;
}

std::optional<ChallengeReaction> ChallengePlayer::reactionAt(qint64 serverNowMs) const
{
    // A reaction fades by age alone, without a new room state: the same player gives it just
    // before kReactionMs has passed and nothing from then on.
    if (serverNowMs - reactionAtMs < kReactionMs)
        return reaction;
    return std::nullopt;
}

std::optional<ChallengeRoomQuestion> ChallengeRoomQuestion::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<QString> prompt = jsonString(value, "prompt");
    const Json& choices = roomMember(value, "choices");
    // A question needs its prompt and exactly four choices. With three or five the question is
    // absent, while the room around it is still read.
    if (!prompt || !choices.is_array() || choices.size() != 4)
        return std::nullopt;
    ChallengeRoomQuestion question;
    question.prompt = *prompt;
    // Each choice is turned into text and none is skipped, so there are always four and their
    // positions stay as sent.
    for (const Json& choice : choices)
        question.choices.append(jsonTextForm(choice));
    question.ask = contestAskFromWire(roomMember(value, "ask"));
    question.surah = roomOptionalInt(value, "surah");
    question.ayah = roomOptionalInt(value, "ayah");
    return question;
}

// Only the code and the host's uid are required. A malformed player or question is left out
// without losing the room.
std::optional<ChallengeRoom> ChallengeRoom::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<QString> code = jsonString(value, "code");
    const std::optional<QString> hostUid = jsonString(value, "hostUid");
    if (!code || !hostUid)
        return std::nullopt;
    ChallengeRoom room;
    room.m_code = *code;
    room.m_hostUid = *hostUid;
    room.m_open = roomFlag(value, "open");
    // A missing or unknown status reads as finished, so such a room is not taken for one that is
    // waiting or being played.
    room.m_status = roomMemberNamed(roomMember(value, "status"), roomStatuses()).value_or(ChallengeStatus::finished);
    room.m_settings = ChallengeSettings::fromJson(roomMember(value, "settings"));
    const Json& players = roomMember(value, "players");
    if (players.is_object()) {
        for (auto entry = players.begin(); entry != players.end(); ++entry) {
            if (std::optional<ChallengePlayer> player = ChallengePlayer::fromJson(fromStd(entry.key()), entry.value()))
                room.m_players.append(std::move(*player));
        }
        // The object's key order says nothing about who came first, so players are put in joining
        // order; equal times keep the order of the keys.
        std::stable_sort(room.m_players.begin(), room.m_players.end(),
                         [](const ChallengePlayer& a, const ChallengePlayer& b) { return a.joinedAtMs < b.joinedAtMs; });
    }
    // Without a round the value is -1, which stays distinct from a round numbered 0.
    room.m_round = roomIntOr(value, "round", -1);
    room.m_total = roomIntOr(value, "total", 0);
    // A missing phase compares unequal, so only an explicit "reveal" sets the flag.
    room.m_reveal = jsonString(value, "phase") == u"reveal";
    room.m_question = ChallengeRoomQuestion::fromJson(roomMember(value, "question"));
    room.m_phaseEndsMs = roomOptionalInt(value, "phaseEndsMs");
    room.m_correctIndex = roomOptionalInt(value, "correctIndex");
    room.m_source = jsonString(value, "source");
    const Json& contenders = roomMember(value, "contenders");
    // Absent and empty differ: without an array m_contenders stays unset and every active player
    // may answer, while an empty array lets nobody answer.
    if (contenders.is_array()) {
        QStringList uids;
        for (const Json& uid : contenders)
            uids.append(jsonTextForm(uid));
        room.m_contenders = uids;
    }
    room.m_winnerUid = jsonString(value, "winnerUid");
    return room;
}

// The pointer leads into this room's own list, so it must not be kept after the room is replaced
// or destroyed; null means the uid is not in the room.
const ChallengePlayer* ChallengeRoom::player(const QString& uid) const
{
    for (const ChallengePlayer& player : m_players) {
        if (player.uid == uid)
            return &player;
    }
    return nullptr;
}

QList<ChallengePlayer> ChallengeRoom::active() const
{
    QList<ChallengePlayer> players;
    for (const ChallengePlayer& player : m_players) {
        if (player.state == ChallengePlayerState::active)
            players.append(player);
    }
    return players;
}

bool ChallengeRoom::answers(const QString& uid) const
{
    const ChallengePlayer* found = player(uid);
    if (!found || found->state != ChallengePlayerState::active)
        return false;
    // Being a contender is not enough by itself: a listed player who was kicked or has left was
    // already refused above.
    return !m_contenders || m_contenders->contains(uid);
}

int ChallengeRoom::onlineAt(qint64 serverNowMs) const
{
    return int(std::count_if(m_players.begin(), m_players.end(),
                             [serverNowMs](const ChallengePlayer& player) { return player.onlineAt(serverNowMs); }));
}

// Ranks copies of the players, so the room keeps its joining order. The winner leads whatever the
// scores, then the higher score, then the earlier arrival.
QList<ChallengeStanding> ChallengeRoom::standings() const
{
    QList<ChallengePlayer> ranked;
    for (const ChallengePlayer& player : m_players) {
        // In the lobby, players who left or were kicked disappear from the table; once the game
        // has started they stay, with the score they had.
        const bool shown = m_status != ChallengeStatus::lobby || player.state == ChallengePlayerState::active
                           || player.state == ChallengePlayerState::out;
        if (shown)
            ranked.append(player);
    }
    const auto isWinner = [this](const ChallengePlayer& player) { return m_winnerUid && player.uid == *m_winnerUid; };
    std::stable_sort(ranked.begin(), ranked.end(), [&](const ChallengePlayer& a, const ChallengePlayer& b) {
        // The winner is tested before the score, since a winner with 5 points must stand above a
        // player with 8.
        if (isWinner(a) != isWinner(b))
            return isWinner(a);
        if (a.score != b.score)
            return a.score > b.score;
        return a.joinedAtMs < b.joinedAtMs;
    });
    QList<ChallengeStanding> standings;
    for (qsizetype index = 0; index < ranked.size(); ++index) {
        int rank = int(index) + 1;
        // Equal scores share a rank and the next one skips ahead: 9, 7, 7, 5 gives 1, 2, 2, 4. The
        // winner shares with nobody, so a winner on 7 followed by two others on 7 gives 1, 2, 2.
        // The joining time decides only the order within a tie.
        if (index > 0 && ranked[index].score == ranked[index - 1].score && !isWinner(ranked[index - 1]))
            rank = standings.last().rank;
        standings.append({ranked[index], rank});
    }
    return standings;
}

} // namespace zorva
