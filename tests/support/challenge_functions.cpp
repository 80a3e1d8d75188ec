/*
 * Answers each client call by first bringing the rooms up to the current time and then applying
 * one step to the shared lists of profiles, rooms and blocks. Control enters through answer(),
 * which settles identity and account steps itself and passes steps on a single room to roomStep().
 * Game progress lives in advanceRoom(), a loop that alternates question and reveal phases until
 * one ends in the future or the game is finished. Steps that can complete a question early (an
 * answer, a leave, a kick) call that loop again, so the change shows on the next read. Lookups
 * hand out pointers into the lists, so nothing may be appended to a list while such a pointer is
 * in use.
 */
#include "support/challenge_functions.h"

#include <QRegularExpression>

#include <algorithm>

namespace zorva::test {

namespace {

using RoomAnswer = LiveGatewayServer::Answer;

// A missing key, a value that is not a string and data that is not an object all end in an empty
// string. Callers therefore need no check of their own, but cannot tell "not sent" from "sent
// empty".
QString roomArg(const Json& data, const char* key)
{
    const auto found = data.is_object() ? data.find(key) : data.end();
    return found != data.end() && found->is_string() ? fromStd(found->get<std::string>()) : QString();
}

// The reason travels twice, as the error's message and as details["reason"].
RoomAnswer roomRefuse(const char* status, const char* reason)
{
    Json details = Json::object();
    details["reason"] = reason;
    return RoomAnswer::error(QString::fromLatin1(status), QString::fromLatin1(reason), std::move(details));
}

RoomAnswer roomDone()
{
    return RoomAnswer::result(Json{{"ok", true}});
}

// Codes of the series ABCD22, ABCD23 ... over the room code alphabet.
QString roomCodeOf(int serial)
{
    // Has 31 characters, without I, L and O, which leaves 31^4 = 923521 different codes before the
    // series repeats.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZ23456789");
    QString code = QStringLiteral("RM");
    int rest = serial;
    for (int index = 0; index < 4; ++index) {
        // Inserting at index 2 puts each new digit in front of the earlier ones, so the lowest
        // digit ends up last. Serial 1 gives RMAAAB and serial 31 gives RMAABA.
        code.insert(2, alphabet.at(rest % alphabet.size()));
        rest /= int(alphabet.size());
    }
    return code;
}

} // namespace

// The handler registered below keeps `this`, so the object must stay at its address for as long as
// the server can call it.
ChallengeFunctions::ChallengeFunctions(LiveGatewayServer& server, std::function<qint64()> nowMs)
    : m_nowMs(std::move(nowMs))
{
    // The right choice cycles through the four positions, so a test can work it out: question 6
    // has index 5, 5 % 4 = 1, and "Choice B6" is correct.
    for (int index = 0; index < 20; ++index) {
        m_questions.append({QStringLiteral("Placeholder question %1").arg(index + 1),
                            {QStringLiteral("Choice A%1").arg(index + 1), QStringLiteral("Choice B%1").arg(index + 1),
                             QStringLiteral("Choice C%1").arg(index + 1), QStringLiteral("Choice D%1").arg(index + 1)},
                            index % 4,
                            QStringLiteral("Placeholder source %1").arg(index + 1)});
    }
    server.addFunction(QStringLiteral("eduContest"),
                       [this](const LiveGatewayServer::Call& call, std::optional<QString> uid) {
                           return answer(call, uid);
                       });
}

// The reference points into the list and holds only until the next profile is added. Uids are not
// compared here; profile() returns the first match, so a second entry with the same uid would
// never be found.
ChallengeFunctions::Profile& ChallengeFunctions::addProfile(Profile profile)
{
    m_profiles.append(std::move(profile));
    return m_profiles.last();
}

ChallengeFunctions::Profile* ChallengeFunctions::profile(const QString& uid)
{
    for (Profile& profile : m_profiles) {
        if (profile.uid == uid)
            return &profile;
    }
    return nullptr;
}

// Null for an unknown code. The pointer is good until newRoom() appends, which may move the rooms.
ChallengeFunctions::Room* ChallengeFunctions::room(const QString& code)
{
    for (Room& room : m_rooms) {
        if (room.code == code)
            return &room;
    }
    return nullptr;
}

ChallengeFunctions::Player* ChallengeFunctions::player(const QString& code, const QString& uid)
{
    Room* found = room(code);
    if (!found)
        return nullptr;
    for (Player& player : found->players) {
        if (player.uid == uid)
            return &player;
    }
    return nullptr;
}

QStringList ChallengeFunctions::steps(const QString& step) const
{
    QStringList matching;
    for (const QString& entry : m_steps) {
        // Compares the whole first word of the entry, so a step whose name merely begins with the
        // wanted one does not match.
        if (entry.section(u' ', 0, 0) == step)
            matching.append(entry);
    }
    return matching;
}

void ChallengeFunctions::advance()
{
    const qint64 now = m_nowMs();
    for (Room& room : m_rooms)
        advanceRoom(room, now);
}

const ChallengeFunctions::Question& ChallengeFunctions::questionOf(const Room& room) const
{
    // The round is -1 until a game begins, hence the max. The modulo starts the list over when a
    // game is longer than it: with 20 questions, round 20 shows the first one again. The list must
    // not be empty, because its size is the divisor.
    return m_questions.at(std::max(0, room.round) % int(m_questions.size()));
}

// While a deciding question runs, only the contenders count; the other active players just watch
// and are neither waited for nor judged.
bool ChallengeFunctions::answersNow(const Room& room, const Player& player) const
{
    return player.state == u"active" && (!room.contenders || room.contenders->contains(player.uid));
}

// Also true when nobody is left to answer, so a question without active players closes at once
// instead of running out its time.
bool ChallengeFunctions::everyoneAnswered(const Room& room) const
{
    return std::all_of(room.players.begin(), room.players.end(), [&](const Player& player) {
        return !answersNow(room, player) || player.choice.has_value();
    });
}

void ChallengeFunctions::startGame(Room& room, qint64 now)
{
    room.status = QStringLiteral("playing");
    // Read once here, so later changes to the settings do not touch a running game. A count of 0
    // or less still plays one question, since the total is first compared after round 0 has been
    // revealed.
    room.total = int(jsonInt(room.settings, "count").value_or(10));
    for (Player& player : room.players) {
        player.score = 0;
        player.missed = 0;
    }
    beginRound(room, 0, now);
}

// `now` is the moment the phase begins, which lies in the past when advanceRoom() is catching up.
// Choices must be cleared here, or everyoneAnswered() would see last round's answers and close the
// new question immediately.
void ChallengeFunctions::beginRound(Room& room, int round, qint64 now)
{
    room.round = round;
    room.reveal = false;
    room.phaseEndsMs = now + kQuestionMs;
    for (Player& player : room.players)
        player.choice.reset();
}

// Has to run exactly once per question, before beginRound() wipes the choices it judges.
void ChallengeFunctions::revealRound(Room& room, qint64 now)
{
    const Question& question = questionOf(room);
    for (Player& player : room.players) {
        if (!answersNow(room, player))
            continue;
        if (!player.choice) {
            // Counts misses in a row only: two misses followed by any answer, right or wrong, go
            // back to 0, while a third miss makes the player "out". From then on answersNow() is
            // false for them and the game no longer waits.
            if (++player.missed >= 3)
                player.state = QStringLiteral("out");
            continue;
        }
        player.missed = 0;
        if (*player.choice == question.correctIndex)
            ++player.score;
    }
    room.reveal = true;
    room.phaseEndsMs = now + revealMs;
}

// Players who dropped out keep their score and can still win; those who left or were kicked
// cannot. With scores 7, 7 and 5 there are two leaders and winnerUid stays unset, which is how a
// draw is told.
void ChallengeFunctions::finishGame(Room& room)
{
    room.status = QStringLiteral("finished");
    room.reveal = false;
    room.contenders.reset();
    // Starts below zero so that a score of 0 can lead too.
    int best = -1;
    QStringList leaders;
    for (const Player& player : room.players) {
        if (player.state != u"active" && player.state != u"out")
            continue;
        if (player.score > best) {
            best = player.score;
            leaders = {player.uid};
        } else if (player.score == best) {
            leaders.append(player.uid);
        }
    }
    if (leaders.size() == 1)
        room.winnerUid = leaders.first();
}

// Works through as many phases as the time allows in one call, because nothing moves a room
// between calls. Calling it again at the same time changes nothing.
void ChallengeFunctions::advanceRoom(Room& room, qint64 now)
{
    while (room.status == u"playing") {
        const bool early = !room.reveal && everyoneAnswered(room);
        if (now < room.phaseEndsMs && !early)
            return;
        // A phase that ran out passes its own end on as the next start, so a late call loses no
        // time. With a 5000 ms reveal, a question begun at 0 that an active player leaves open
        // closes at 15000, the next begins at 20000 and closes at 35000; a call at 36000 finds
        // that second reveal, lasting until 40000. Only an early close starts the next phase from
        // the present.
        const qint64 at = early ? now : room.phaseEndsMs;
        if (!room.reveal) {
            revealRound(room, at);
            continue;
        }
        // Contenders are set only for the deciding question, so their presence marks it as the
        // last one whatever the total says.
        const bool deciding = room.contenders.has_value();
        if (room.round + 1 < room.total && !deciding) {
            beginRound(room, room.round + 1, at);
            continue;
        }
        // After the last question a tie at the top gets one deciding question.
        QStringList tied;
        int best = -1;
        for (const Player& player : room.players) {
            if (player.state != u"active")
                continue;
            if (player.score > best) {
                best = player.score;
                tied = {player.uid};
            } else if (player.score == best) {
                tied.append(player.uid);
            }
        }
        // Only active players can be tied here, and only once: if the deciding question leaves
        // them level, the game finishes without a winner. The extra round goes past the total, for
        // example round index 10 in a game of 10.
        if (!deciding && tied.size() > 1) {
            room.contenders = tied;
            beginRound(room, room.round + 1, at);
            continue;
        }
        finishGame(room);
    }
}

// The room starts without players, the host included; the caller has to join them. The returned
// reference holds until the next room is added.
ChallengeFunctions::Room& ChallengeFunctions::newRoom(const QString& hostUid, Json settings, bool open)
{
    Room room;
    room.code = roomCodeOf(++m_serial);
    room.hostUid = hostUid;
    room.open = open;
    // Keeps settings an object at all times, which startGame() relies on when it looks up the
    // count.
    room.settings = settings.is_object() ? std::move(settings) : Json::object();
    m_rooms.append(std::move(room));
    return m_rooms.last();
}

// Someone already listed gets their old entry back and never a second one; the checks further down
// are for newcomers.
RoomAnswer ChallengeFunctions::joinRoom(Room& room, const QString& uid)
{
    for (Player& player : room.players) {
        if (player.uid != uid)
            continue;
        if (player.state == u"kicked")
            return roomRefuse("PERMISSION_DENIED", "kicked");
        if (room.status == u"finished")
            return roomRefuse("FAILED_PRECONDITION", "finished");
        // Coming back works only in the lobby. During a game the call still succeeds with the
        // code, but the player stays "left" and takes no part in the questions.
        if (player.state == u"left" && room.status == u"lobby")
            player.state = QStringLiteral("active");
        player.seenAtMs = m_nowMs();
        return RoomAnswer::result(Json{{"code", toStd(room.code)}});
    }
    if (room.status == u"finished")
        return roomRefuse("FAILED_PRECONDITION", "finished");
    if (room.status == u"playing")
        return roomRefuse("FAILED_PRECONDITION", "started");
    // Those who left or were kicked stay in the list but free their place, so the list itself may
    // grow longer than kMaxPlayers.
    const auto active = std::count_if(room.players.begin(), room.players.end(),
                                      [](const Player& player) { return player.state == u"active"; });
    if (active >= kMaxPlayers)
        return roomRefuse("FAILED_PRECONDITION", "full");
    for (const QString& block : m_blocks) {
        for (const Player& other : room.players) {
            // A block stands in the way in both directions. Entries pair the blocker's uid with
            // the blocked account's key, so the newcomer's block is compared with the other's key
            // and the other's block with the newcomer's key.
            const Profile* mine = profile(uid);
            if ((block == uid + QStringLiteral(" -> ") + other.key)
                || (mine && block == other.uid + QStringLiteral(" -> ") + mine->key))
                return roomRefuse("PERMISSION_DENIED", "blocked");
        }
    }
    // Used without a null check: the caller must have a profile, which answer() has established
    // before a join can get here.
    const Profile* me = profile(uid);
    Player player;
    player.uid = uid;
    player.key = me->key;
    // Copied at joining time, so a later change of the profile does not show in rooms already
    // joined.
    player.name = me->name;
    player.handle = me->handle;
    player.joinedAtMs = m_nowMs();
    player.seenAtMs = player.joinedAtMs;
    room.players.append(player);
    return RoomAnswer::result(Json{{"code", toStd(room.code)}});
}

// What members see of a room. The reports are left out, and a player's choice appears only as
// "answered", so no one can read another's pick.
Json ChallengeFunctions::roomJson(const Room& room) const
{
    Json object = Json::object();
    object["code"] = toStd(room.code);
    object["hostUid"] = toStd(room.hostUid);
    object["open"] = room.open;
    object["status"] = toStd(room.status);
    object["settings"] = room.settings;
    Json players = Json::object();
    for (const Player& player : room.players) {
        Json entry = Json::object();
        entry["key"] = toStd(player.key);
        entry["name"] = toStd(player.name);
        entry["handle"] = toStd(player.handle);
        entry["state"] = toStd(player.state);
        entry["ready"] = player.ready;
        entry["score"] = player.score;
        entry["missed"] = player.missed;
        entry["answered"] = player.choice.has_value();
        entry["joinedAtMs"] = player.joinedAtMs;
        entry["seenAtMs"] = player.seenAtMs;
        if (!player.reaction.isEmpty())
            entry["reaction"] = Json{{"r", toStd(player.reaction)}, {"atMs", player.reactionAtMs}};
        // Keyed by uid rather than listed, so joinedAtMs is what tells the joining order.
        players[toStd(player.uid)] = std::move(entry);
    }
    object["players"] = std::move(players);
    object["round"] = room.round;
    object["total"] = room.total;
    if (room.status == u"playing") {
        const Question& question = questionOf(room);
        object["phase"] = room.reveal ? "reveal" : "question";
        Json choices = Json::array();
        for (const QString& choice : question.choices)
            choices.push_back(toStd(choice));
        object["question"] = Json{{"prompt", toStd(question.prompt)}, {"choices", choices}, {"ask", "text"}};
        object["phaseEndsMs"] = room.phaseEndsMs;
        // The solution goes out only during the reveal; sent earlier, it would give the answer
        // away while the question is open.
        if (room.reveal) {
            object["correctIndex"] = question.correctIndex;
            object["source"] = toStd(question.source);
        }
    }
    if (room.contenders) {
        Json contenders = Json::array();
        for (const QString& uid : *room.contenders)
            contenders.push_back(toStd(uid));
        object["contenders"] = std::move(contenders);
    }
    if (room.winnerUid)
        object["winnerUid"] = toStd(*room.winnerUid);
    return object;
}

// The order of the checks matters: operation, identity, the setup steps open to accounts without a
// profile, then readiness and ban for everything after them.
RoomAnswer ChallengeFunctions::answer(const LiveGatewayServer::Call& call, const std::optional<QString>& uid)
{
    const Json& data = call.data;
    if (roomArg(data, "op") != u"challenge")
        return RoomAnswer::error(QStringLiteral("UNIMPLEMENTED"), QStringLiteral("not in this model"));
    if (!uid)
        return RoomAnswer::error(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("no valid id token"));
    const QString step = roomArg(data, "step");
    // Logged before the step is judged, so steps() also lists calls that end in a refusal.
    m_steps.append(step + u' ' + *uid);
    // Must come before the step itself, so that, say, an answer sent after the question's end
    // meets the reveal and is refused.
    advance();
    Profile* me = profile(*uid);

    if (step == u"rovezHandle") {
        static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.]{3,24}$"));
        const QString handle = roomArg(data, "handle");
        if (!allowed.match(handle).hasMatch())
            return RoomAnswer::result(Json{{"state", "invalid"}});
        for (const Profile& other : m_profiles) {
            // Case is ignored, so "Amina" is taken when another account has "amina". The caller's
            // own handle counts as free, which lets a setup be repeated unchanged.
            if (other.uid != *uid && other.handle.compare(handle, Qt::CaseInsensitive) == 0)
                return RoomAnswer::result(Json{{"state", "taken"}});
        }
        return RoomAnswer::result(Json{{"state", "free"}});
    }
    if (step == u"rovezSetup" || step == u"rovezMe") {
        // Asking about oneself is enough to create an empty profile; it is not ready until name,
        // handle and photo are all filled in.
        if (!me)
            me = &addProfile({*uid, QStringLiteral("key-") + *uid, QString(), QString(), QByteArray(), false});
        if (step == u"rovezSetup") {
            me->name = roomArg(data, "name").trimmed();
            me->handle = roomArg(data, "handle");
            // Without a photo in the call the stored one stays, whereas name and handle are
            // overwritten every time and become empty if not sent.
            if (data.contains("photo")) {
                const QByteArray photo = QByteArray::fromBase64(roomArg(data, "photo").toLatin1());
                // Only the first four bytes are looked at, so a short made-up body with that start
                // will do.
                if (!photo.startsWith("\x89PNG"))
                    return roomRefuse("INVALID_ARGUMENT", "media_format");
                me->photo = photo;
            }
        }
        Json profileJson{{"name", toStd(me->name)},
                         {"handle", toStd(me->handle)},
                         {"ph", me->photo.isEmpty() ? "" : "photos/" + toStd(me->key) + ".png"},
                         {"banned", me->banned}};
        return RoomAnswer::result(Json{{"ready", me->ready()}, {"profile", std::move(profileJson)}});
    }
    // Every step from here on can rely on `me` being set and complete.
    if (!me || !me->ready())
        return roomRefuse("FAILED_PRECONDITION", "setup");
    if (me->banned)
        return roomRefuse("PERMISSION_DENIED", "banned");
    if (step == u"rovezBlock") {
        m_blocks.append(*uid + QStringLiteral(" -> ") + roomArg(data, "key"));
        return roomDone();
    }
    if (step == u"rovezReport") {
        m_accountReports.append(*uid + QStringLiteral(" -> ") + roomArg(data, "key") + QStringLiteral(": ")
                                + roomArg(data, "text"));
        return roomDone();
    }
    if (step == u"board") {
        const QString scope = roomArg(data, "scope");
        return RoomAnswer::result(m_boards.value(scope, Json{{"rows", Json::array()}}));
    }
    if (step == u"mine") {
        for (const Room& room : m_rooms) {
            const auto in = std::find_if(room.players.begin(), room.players.end(), [&](const Player& player) {
                // A player who is "out" still belongs to the game and is led back to it; one who
                // left or was kicked is not. The oldest unfinished room wins if there are several.
                return player.uid == *uid && (player.state == u"active" || player.state == u"out");
            });
            if (room.status != u"finished" && in != room.players.end())
                return RoomAnswer::result(Json{{"code", toStd(room.code)}});
        }
        return RoomAnswer::result(Json{{"code", nullptr}});
    }
    if (step == u"create") {
        // `data` is known to be an object at this point, because "op" was read from it.
        const auto settings = data.find("settings");
        const auto open = data.find("open");
        Room& room = newRoom(*uid, settings != data.end() ? *settings : Json::object(),
                             open != data.end() && open->is_boolean() && open->get<bool>());
        // The host goes through the ordinary join and so becomes the first player.
        return joinRoom(room, *uid);
    }
    if (step == u"matchmake") {
        for (Room& room : m_rooms) {
            // The first open lobby decides the answer, including a refusal from joinRoom(). An
            // empty object means there was no such room.
            if (room.open && room.status == u"lobby")
                return joinRoom(room, *uid);
        }
        return RoomAnswer::result(Json::object());
    }
    return roomStep(step, data, *uid);
}

// Ordered by what a caller must be: "join" and "room" need no membership, the middle steps need a
// player who was not kicked, and the last ones need the host.
RoomAnswer ChallengeFunctions::roomStep(const QString& step, const Json& data, const QString& uid)
{
    const QString code = roomArg(data, "code");
    Room* found = room(code);
    // A mistyped code when joining and a room that no longer exists are told apart by the reason.
    if (!found)
        return roomRefuse("NOT_FOUND", step == u"join" ? "code" : "gone");
    Room& room = *found;
    const qint64 now = m_nowMs();
    if (step == u"join")
        return joinRoom(room, uid);
    Player* me = player(code, uid);
    if (step == u"room")
        return RoomAnswer::result(Json{{"room", roomJson(room)}, {"serverNowMs", now}});
    if (!me)
        return roomRefuse("PERMISSION_DENIED", "gone");
    if (me->state == u"kicked")
        return roomRefuse("PERMISSION_DENIED", "kicked");
    const bool host = room.hostUid == uid;

    if (step == u"ping") {
        me->seenAtMs = now;
        return roomDone();
    }
    if (step == u"leave") {
        // After the end the state stays as it was, so the final standing is not changed by people
        // walking out.
        if (room.status != u"finished")
            me->state = QStringLiteral("left");
        // The leaver may have been the last one without an answer: with two of three choices in,
        // this call closes the question at once.
        if (room.status == u"playing")
            advanceRoom(room, now);
        return roomDone();
    }
    if (step == u"react") {
        me->reaction = roomArg(data, "reaction");
        me->reactionAtMs = now;
        return roomDone();
    }
    if (step == u"report") {
        room.reports.append(uid + QStringLiteral(" -> ") + roomArg(data, "uid"));
        return roomDone();
    }
    if (step == u"answer") {
        // Uses up one scripted refusal per "answer" call, before the choice is even read. The
        // status ABORTED sets it apart from the refusal below, which has the same reason but
        // FAILED_PRECONDITION.
        if (busyAnswers > 0) {
            --busyAnswers;
            return roomRefuse("ABORTED", "busy");
        }
        const std::optional<qint64> choice = jsonInt(data, "choice");
        // The first choice is final for the round, and valid values are 0 to 3.
        if (room.status != u"playing" || room.reveal || !answersNow(room, *me) || me->choice || !choice
            || *choice < 0 || *choice > 3)
            return roomRefuse("FAILED_PRECONDITION", "busy");
        me->choice = int(*choice);
        // If this was the last missing answer, the reveal starts within this same call.
        advanceRoom(room, now);
        return roomDone();
    }
    if (step == u"ready") {
        if (room.status != u"lobby")
            return roomRefuse("FAILED_PRECONDITION", "started");
        const auto ready = data.find("ready");
        // Anything but a true boolean, a missing value included, takes the readiness back.
        me->ready = ready != data.end() && ready->is_boolean() && ready->get<bool>();
        const QList<Player>& players = room.players;
        const auto active = std::count_if(players.begin(), players.end(),
                                          [](const Player& player) { return player.state == u"active"; });
        const bool allReady = std::all_of(players.begin(), players.end(), [](const Player& player) {
            return player.state != u"active" || player.ready;
        });
        // Players who left do not hold up the start: two active and ready players are enough, with
        // no host involved.
        if (active >= 2 && allReady)
            startGame(room, now);
        return roomDone();
    }
    // Everything below is for the host. An unknown step therefore reads "not_host" to other
    // players and "unknown step" only to the host.
    if (!host)
        return roomRefuse("PERMISSION_DENIED", "not_host");
    if (step == u"start") {
        if (room.status != u"lobby")
            return roomRefuse("FAILED_PRECONDITION", "started");
        const auto active = std::count_if(room.players.begin(), room.players.end(),
                                          [](const Player& player) { return player.state == u"active"; });
        // Two active players are required here as well, but their ready flags are not asked for.
        if (active < 2)
            return roomRefuse("FAILED_PRECONDITION", "players");
        startGame(room, now);
        return roomDone();
    }
    if (step == u"open") {
        const auto open = data.find("open");
        room.open = open != data.end() && open->is_boolean() && open->get<bool>();
        return roomDone();
    }
    if (step == u"settings") {
        const auto settings = data.find("settings");
        // Replaces the settings as a whole, so keys not sent again are gone; anything but an
        // object leaves them untouched.
        if (settings != data.end() && settings->is_object())
            room.settings = *settings;
        return roomDone();
    }
    if (step == u"kick") {
        Player* target = player(code, roomArg(data, "uid"));
        // An unknown uid and the host's own are both refused, so hosts cannot kick themselves.
        if (!target || target->uid == uid)
            return roomRefuse("FAILED_PRECONDITION", "players");
        // The entry stays in the list on purpose of the rule in joinRoom(): it is what keeps the
        // player from joining again.
        target->state = QStringLiteral("kicked");
        if (room.status == u"playing")
            advanceRoom(room, now);
        return roomDone();
    }
    return RoomAnswer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("unknown step"));
}

} // namespace zorva::test
