/*
 * Serves the "eduContest" function of a loopback gateway from memory, so contest screens and
 * services can be tested without a real backend. Each request passes through handle, which picks
 * the operation by its "op" text; start and answer move a player's attempt forward, while the
 * other operations read or lightly update the same maps. Attempts and phone claims share one key
 * made of week and uid. Time comes only from the injected clock, and progressOf is the one place
 * that turns elapsed time into timed-out questions, so start and answer both go through it. Ranks
 * are never stored: standings computes them from the finished attempts on each request.
 */
#include "support/contest_functions.h"

#include "content/live/contest_week.h"

#include <QRegularExpression>

#include <algorithm>

namespace zorva::test {

namespace {

// The slash is part of the format: metaOf and standings match on "week/" as a prefix, and
// standings cuts the uid back out of the key. A change here must be made there too.
QString contestAttemptKey(const QString& weekId, const QString& uid)
{
    return weekId + QLatin1Char('/') + uid;
}

// Absent fields and fields of another type both come back as an empty string, so callers cannot
// tell them apart from text that was sent empty.
QString contestDataText(const Json& data, const char* key)
{
    const auto found = data.find(key);
    return found != data.end() && found->is_string() ? fromStd(found->get<std::string>()) : QString();
}

Json contestMs(const QDateTime& instant)
{
    return instant.toMSecsSinceEpoch();
}

// What a player sees while the question is open. The right index and the source are left out on
// purpose of secrecy: the right choice reaches the client only in a verdict or through review.
Json contestQuestionJson(const ContestFunctions::Question& question, int position, int total)
{
    Json choices = Json::array();
    for (const QString& choice : question.choices)
        choices.push_back(toStd(choice));
    return Json{{"position", position},      {"total", total},
                {"mode", toStd(question.mode)}, {"difficulty", question.difficulty},
                {"points", question.points},  {"timeLimitSec", question.timeLimitSec},
                {"prompt", toStd(question.prompt)}, {"choices", choices}};
}

} // namespace

ContestFunctions::ContestFunctions(LiveGatewayServer& server, std::function<QDateTime()> now)
    : m_now(std::move(now))
{
    // The callback keeps a raw pointer to this object, so the object must stay alive at the same
    // address for as long as the server can receive calls.
    server.addFunction(QStringLiteral("eduContest"),
                       [this](const LiveGatewayServer::Call& call, std::optional<QString> uid) {
                           return handle(call, uid);
                       });
}

QList<ContestFunctions::Question> ContestFunctions::placeholderQuestions(int count)
{
    QList<Question> questions;
    for (int index = 0; index < count; ++index) {
        Question question;
        // Indexes 0-7 get difficulty 1, 8-14 get 2 and the rest 3, and points equal the
        // difficulty. The default 20 questions are therefore worth 8x1 + 7x2 + 5x3 = 37 points,
        // while a set of 3 is worth 3.
        question.difficulty = index < 8 ? 1 : index < 15 ? 2 : 3;
        question.points = question.difficulty;
        question.prompt = QStringLiteral("Placeholder question %1").arg(index + 1);
        question.choices = {QStringLiteral("Choice A%1").arg(index + 1), QStringLiteral("Choice B%1").arg(index + 1),
                            QStringLiteral("Choice C%1").arg(index + 1), QStringLiteral("Choice D%1").arg(index + 1)};
        question.source = QStringLiteral("Placeholder source %1").arg(index + 1);
        questions.append(question);
    }
    return questions;
}

// Stores a result directly, without the clock or the open check, and replaces the player's whole
// record, badges included. An earlier attempt of the same uid in that week is overwritten. The
// correct count stays 0, since only the score and the time are given.
void ContestFunctions::addFinished(const QString& weekId, const QString& uid, const Player& player, int score,
                                   qint64 durationMs, Json answers)
{
    m_players[uid] = player;
    Attempt attempt;
    attempt.finished = true;
    attempt.score = score;
    attempt.durationMs = durationMs;
    // The position is placed past the last question, so the week's questions should be set before
    // this call. Asking for the week also creates it when it is new.
    attempt.position = int(week(weekId).questions.size());
    attempt.answers = std::move(answers);
    m_attempts[contestAttemptKey(weekId, uid)] = attempt;
}

// Hands out a copy, so a test can hold on to it while later calls change the stored attempt. The
// clock is not applied here: a question that has expired since the last start or answer still
// shows as served.
std::optional<ContestFunctions::Attempt> ContestFunctions::attempt(const QString& weekId, const QString& uid) const
{
    const auto found = m_attempts.constFind(contestAttemptKey(weekId, uid));
    if (found == m_attempts.constEnd())
        return std::nullopt;
    return *found;
}

// Removes only the attempt. A phone already claimed and the count of judged answers stay, and the
// next start creates a fresh attempt if the week is open.
void ContestFunctions::forgetAttempt(const QString& weekId, const QString& uid)
{
    m_attempts.remove(contestAttemptKey(weekId, uid));
}

std::optional<QString> ContestFunctions::claimedPhone(const QString& weekId, const QString& uid) const
{
    const auto found = m_claims.constFind(contestAttemptKey(weekId, uid));
    if (found == m_claims.constEnd())
        return std::nullopt;
    return *found;
}

LiveGatewayServer::Answer ContestFunctions::handle(const LiveGatewayServer::Call& call,
                                                   const std::optional<QString>& uid)
{
    if (!uid)
        return Answer::error(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("sign in"));
    // A payload that is not an object is treated as an empty one, so the lookups below stay valid
    // and the request ends as an unknown op rather than as a JSON error.
    const Json data = call.data.is_object() ? call.data : Json::object();
    const QString op = contestDataText(data, "op");
    if (op == u"overview")
        return overview(data, *uid);
    if (op == u"start")
        return start(data, *uid);
    if (op == u"answer")
        return answer(data, *uid);
    if (op == u"board")
        return board(data, *uid);
    if (op == u"profile")
        return profile(data, *uid);
    if (op == u"review")
        return review(data, *uid);
    if (op == u"claim")
        return claim(data, *uid);
    if (op == u"report") {
        // The reported uid is kept as sent, without checking that such a player exists, and
        // repeated reports are all kept in order.
        m_reported.append(contestDataText(data, "uid"));
        return Answer::result(Json::object());
    }
    return Answer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("unknown op"));
}

// Decides whether a new attempt may begin. An unknown week, a closed one and one without questions
// all count as not open, so start never creates an attempt that has nothing to serve.
bool ContestFunctions::openNow(const QString& weekId) const
{
    const auto found = m_weeks.constFind(weekId);
    if (found == m_weeks.constEnd() || found->closed || found->questions.isEmpty())
        return false;
    // The key is a date, which parses to midnight; adding 12 hours moves to the middle of that
    // day, away from the day boundary, before the calendar week is looked up.
    const ContestWeek calendar = ContestWeek::of(QDateTime::fromString(weekId, Qt::ISODate).addSecs(12 * 3600));
    return calendar.within(found->opensAt, found->closesAt).isOpenAt(m_now());
}

Json ContestFunctions::metaOf(const QString& weekId) const
{
    // In a const method QMap's operator[] returns a value, a default Week for an unknown id, and
    // inserts nothing. The reference keeps that temporary alive to the end of the method.
    const Week& week = m_weeks[weekId];
    const ContestWeek calendar = ContestWeek::of(QDateTime::fromString(weekId, Qt::ISODate).addSecs(12 * 3600));
    int maxScore = 0;
    for (const Question& question : week.questions)
        maxScore += question.points;
    Json winners = Json::array();
    // The map is ordered by uid, so the winners are listed in uid order and not by place. A winner
    // who was never registered as a player appears with empty texts.
    for (auto prize = week.prizes.constBegin(); prize != week.prizes.constEnd(); ++prize) {
        const Player player = m_players.value(prize.key());
        winners.push_back(Json{{"place", prize.value()},
                               {"name", toStd(player.name)},
                               {"countryCode", toStd(player.countryCode)},
                               {"cityLabel", toStd(player.cityLabel)}});
    }
    // Everyone who started counts here, including unfinished and hidden players, so this number
    // can be larger than the participants of a board.
    int participants = 0;
    for (auto attempt = m_attempts.constBegin(); attempt != m_attempts.constEnd(); ++attempt)
        if (attempt.key().startsWith(weekId + QLatin1Char('/')))
            ++participants;
    Json meta{{"number", week.number},
              {"maxScore", maxScore},
              {"status", week.closed ? "closed" : "open"},
              {"opensAt", contestMs(week.opensAt.value_or(calendar.opensAt()))},
              {"closesAt", contestMs(week.closesAt.value_or(calendar.closesAt()))},
              {"questionCount", week.questions.size()},
              {"participants", participants},
              {"prizeDrawn", week.prizeDrawn},
              {"prizeEligible", week.prizeEligible},
              {"prizeWinners", winners}};
    // Extras go in last, so a test can replace any computed field as well as add new ones.
    for (auto extra = week.metaExtra.begin(); extra != week.metaExtra.end(); ++extra)
        meta[extra.key()] = extra.value();
    return meta;
}

QList<ContestFunctions::Ranked> ContestFunctions::standings(const QString& weekId) const
{
    QList<Ranked> ranked;
    const QString prefix = weekId + QLatin1Char('/');
    for (auto attempt = m_attempts.constBegin(); attempt != m_attempts.constEnd(); ++attempt) {
        if (!attempt.key().startsWith(prefix) || !attempt->finished)
            continue;
        const QString uid = attempt.key().mid(prefix.size());
        const Player player = m_players.value(uid);
        if (player.hidden)
            continue;
        ranked.append({uid, player, attempt->score, attempt->durationMs, 0, 0});
    }
    // The uid is the last tie-break because the attempts come from a hash with no fixed order;
    // without it equal players could swap places between two requests. It affects the order only,
    // not the rank.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.durationMs != b.durationMs)
            return a.durationMs < b.durationMs;
        return a.uid < b.uid;
    });
    const auto same = [](const Ranked& a, const Ranked& b) {
        return a.score == b.score && a.durationMs == b.durationMs;
    };
    // Pointers into the list are kept here, so rows must not be added, removed or reordered during
    // the loop below.
    QHash<QString, QPair<int, const Ranked*>> cities; // cityKey -> count so far, last row
    for (int index = 0; index < ranked.size(); ++index) {
        Ranked& row = ranked[index];
        // A tie takes the rank of the row above, otherwise the rank is the row number, so ranks
        // are skipped after a tie. Sorted scores 9, 7, 7, 5 with equal times give 1, 2, 2, 4.
        row.worldRank = index > 0 && same(row, ranked[index - 1]) ? ranked[index - 1].worldRank : index + 1;
        auto& city = cities[row.player.cityKey];
        // The same rule within one city, compared with the last row of that city, however far up
        // it is. If A and C are from one city and B from another, with scores 9, 7, 7 and equal
        // times, C is 2nd in the world by its tie with B, and 2nd in its city after A. Players
        // without a city key form one group of their own.
        row.cityRank = city.second && same(row, *city.second) ? city.second->cityRank : city.first + 1;
        ++city.first;
        city.second = &row;
    }
    return ranked;
}

// The player's own view of a week, or JSON null when there is no attempt; overview relies on the
// null to leave the week out.
Json ContestFunctions::entryOf(const QString& weekId, const QString& uid) const
{
    const auto found = m_attempts.constFind(contestAttemptKey(weekId, uid));
    if (found == m_attempts.constEnd())
        return nullptr;
    const Week& week = m_weeks[weekId];
    const Player player = m_players.value(uid);
    Json entry{{"weekId", toStd(weekId)},
               {"status", found->finished ? "finished" : "active"},
               {"closed", week.closed},
               {"score", found->score},
               {"correctCount", found->correctCount},
               {"durationMs", found->durationMs},
               {"answers", found->answers},
               {"badges", Json::array()}};
    if (!player.cityKey.isEmpty())
        entry["cityKey"] = toStd(player.cityKey);
    if (found->finished) {
        const QList<Ranked> ranked = standings(weekId);
        int cityTotal = 0;
        for (const Ranked& row : ranked)
            if (row.player.cityKey == player.cityKey)
                ++cityTotal;
        // A hidden player is not in the standings, so the loop finds no row and the entry carries
        // no rank fields even though the attempt is finished.
        for (const Ranked& row : ranked)
            if (row.uid == uid) {
                entry["worldRank"] = row.worldRank;
                entry["worldTotal"] = ranked.size();
                entry["cityRank"] = row.cityRank;
                entry["cityTotal"] = cityTotal;
            }
    }
    if (week.prizes.contains(uid)) {
        Json prize{{"place", week.prizes.value(uid)}, {"delivered", false}, {"expired", false}};
        const auto phone = m_claims.constFind(contestAttemptKey(weekId, uid));
        if (phone != m_claims.constEnd())
            prize["phone"] = toStd(*phone);
        entry["prize"] = prize;
    }
    return entry;
}

// Brings the attempt up to the current clock, serves the next question if its time has come, and
// describes the result. It changes the attempt, so even a repeated start can time out one question
// and serve another.
Json ContestFunctions::progressOf(const QString& weekId, Attempt& attempt)
{
    const Week& week = m_weeks[weekId];
    const int total = int(week.questions.size());
    const QDateTime now = m_now();
    // A question whose time ran out while nobody answered counts as wrong.
    while (!attempt.finished && attempt.served) {
        // At most one question expires per call, because the loop clears `served` and the next
        // question's time does not run until it is handed out. With a 30 s limit, a question
        // served at 10:00:00 and looked at again at 10:01:00 expires as of 10:00:30 and adds 30000
        // ms.
        const Question& question = week.questions.at(attempt.position);
        const QDateTime deadline = attempt.servedAt.addSecs(question.timeLimitSec);
        if (now < deadline)
            break;
        attempt.answers.push_back(Json{{"k", attempt.position}, {"c", nullptr}, {"ok", false}, {"t", true}});
        // Keeping the verdict under its position is what lets a late answer receive the time-out
        // instead of a refusal.
        attempt.replies.insert(attempt.position, Json{{"correct", false},
                                                      {"timedOut", true},
                                                      {"correctChoice", toStd(question.choices.value(
                                                                            question.correctIndex))}});
        attempt.durationMs += qint64(question.timeLimitSec) * 1000;
        ++attempt.position;
        attempt.served = false;
        // The gap counts from the deadline, not from now, so a player who returns long after it
        // does not wait again.
        attempt.nextAt = deadline.addMSecs(gapMs);
        attempt.finished = attempt.position >= total;
    }
    Json progress{{"weekId", toStd(weekId)},   {"position", attempt.position},
                  {"total", total},            {"score", attempt.score},
                  {"correctCount", attempt.correctCount}, {"durationMs", attempt.durationMs}};
    int maxScore = 0;
    for (const Question& question : week.questions)
        maxScore += question.points;
    progress["maxScore"] = maxScore;
    if (attempt.finished || attempt.position >= total) {
        attempt.finished = true;
        progress["status"] = "finished";
        return progress;
    }
    progress["status"] = "active";
    // A new attempt has no `nextAt`; Qt orders an invalid time before every valid one, so the
    // first question goes out at once.
    if (!attempt.served && now < attempt.nextAt) {
        progress["nextInMs"] = attempt.nextAt.toMSecsSinceEpoch() - now.toMSecsSinceEpoch();
        return progress;
    }
    // The serving time is set once per question. Asking again while it is open returns the same
    // question with less time left: with a 30 s limit, 12 s later, 18000 ms remain.
    if (!attempt.served) {
        attempt.served = true;
        attempt.servedAt = now;
    }
    const Question& question = week.questions.at(attempt.position);
    progress["question"] = contestQuestionJson(question, attempt.position, total);
    progress["remainingMs"] = std::max<qint64>(
        0, qint64(question.timeLimitSec) * 1000 - attempt.servedAt.msecsTo(now));
    return progress;
}

// Answers two things at once: details and own entries for the weeks asked for by id, and a
// separate list of the latest weeks known here, which does not depend on those ids.
LiveGatewayServer::Answer ContestFunctions::overview(const Json& data, const QString& uid)
{
    Json metas = Json::object();
    Json entries = Json::object();
    const auto ids = data.find("weekIds");
    if (ids != data.end() && ids->is_array())
        for (const Json& id : *ids) {
            if (!id.is_string())
                continue;
            const QString weekId = fromStd(id.get<std::string>());
            if (m_weeks.contains(weekId))
                metas[toStd(weekId)] = metaOf(weekId);
            const Json entry = entryOf(weekId, uid);
            if (!entry.is_null())
                entries[toStd(weekId)] = entry;
        }
    int limit = 12;
    if (data.contains("limit") && data["limit"].is_number_integer())
        limit = data["limit"].get<int>();
    Json weeks = Json::array();
    QStringList keys = m_weeks.keys();
    // The keys are ISO dates, so descending text order puts the newest week first.
    std::sort(keys.begin(), keys.end(), std::greater<>());
    for (const QString& key : keys) {
        // A negative limit is raised to 0 before the cast; cast directly it would become a huge
        // unsigned number and list every week.
        if (weeks.size() >= std::size_t(std::max(0, limit)))
            break;
        weeks.push_back(Json{{"id", toStd(key)}, {"data", metaOf(key)}});
    }
    Json result{{"metas", metas}, {"weeks", weeks}, {"entries", entries}};
    // No place lookup is done: the fallback sent by the client comes back as its city key.
    const auto place = data.find("place");
    if (place != data.end() && place->is_object() && place->contains("fallback")
        && (*place)["fallback"].is_string())
        result["cityKey"] = (*place)["fallback"];
    return Answer::result(result);
}

LiveGatewayServer::Answer ContestFunctions::start(const Json& data, const QString& uid)
{
    // The fields are set one by one on the stored player, so badges given earlier survive. This
    // happens before the open check, so a refused start still updates the player.
    Player& player = m_players[uid];
    player.name = contestDataText(data, "name");
    player.countryCode = contestDataText(data, "countryCode");
    player.cityKey = contestDataText(data, "cityKey");
    player.cityLabel = contestDataText(data, "cityLabel");
    player.hidden = data.value("hidden", false);
    const QString weekId = ContestWeek::of(m_now()).key();
    const QString key = contestAttemptKey(weekId, uid);
    // The open check guards only new attempts. A player who has already started can resume after
    // the week closes, and one who has finished gets the finished progress back.
    if (!m_attempts.contains(key)) {
        if (!openNow(weekId))
            return Answer::error(QStringLiteral("FAILED_PRECONDITION"), QStringLiteral("closed"));
        m_attempts.insert(key, Attempt{});
    }
    return Answer::result(progressOf(weekId, m_attempts[key]));
}

LiveGatewayServer::Answer ContestFunctions::answer(const Json& data, const QString& uid)
{
    const QString weekId = contestDataText(data, "weekId");
    const auto found = m_attempts.find(contestAttemptKey(weekId, uid));
    if (found == m_attempts.end())
        return Answer::error(QStringLiteral("FAILED_PRECONDITION"), QStringLiteral("no attempt"));
    if (!data.contains("position") || !data["position"].is_number_integer())
        return Answer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("position"));
    const int position = data["position"].get<int>();
    // The reference points into the hash, so nothing may be inserted into or removed from the
    // attempts until this method returns. progressOf changes only the attempt itself.
    Attempt& attempt = *found;
    // Catch up with the clock first: a late answer meets its question timed out.
    Json progress = progressOf(weekId, attempt);
    const auto judged = attempt.replies.constFind(position);
    // Only the verdict is stored, so a retry repeats it on top of the present progress, which may
    // already contain the next question. Score and time are not added again.
    if (judged != attempt.replies.constEnd()) {
        // The same question answered again (a retry): the verdict already given.
        for (auto field = judged->begin(); field != judged->end(); ++field)
            progress[field.key()] = field.value();
        return Answer::result(progress);
    }
    // This refuses positions ahead of the current one and, since progressOf has just run, a
    // current question still held back by the gap.
    if (attempt.finished || position != attempt.position || !attempt.served)
        return Answer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("not served"));
    const Question& question = m_weeks[weekId].questions.at(position);
    const QDateTime now = m_now();
    const qint64 used = std::min<qint64>(attempt.servedAt.msecsTo(now), qint64(question.timeLimitSec) * 1000);
    // A choice that is missing, null or not an integer is judged as a time-out given by the
    // client: never correct, yet charged only the time used so far.
    const Json choice = data.value("choice", Json());
    const bool timedOut = !choice.is_number_integer();
    const bool correct = !timedOut && choice.get<int>() == question.correctIndex;
    // Counts only answers judged here. Retries return earlier, and questions that expire in
    // progressOf are not counted.
    ++m_judged;
    attempt.answers.push_back(Json{{"k", position}, {"c", choice}, {"ok", correct}, {"t", timedOut}});
    const Json verdict{{"correct", correct},
                       {"timedOut", timedOut},
                       {"correctChoice", toStd(question.choices.value(question.correctIndex))}};
    attempt.replies.insert(position, verdict);
    if (correct) {
        attempt.score += question.points;
        ++attempt.correctCount;
    }
    attempt.durationMs += used;
    ++attempt.position;
    attempt.served = false;
    attempt.nextAt = now.addMSecs(gapMs);
    attempt.finished = attempt.position >= int(m_weeks[weekId].questions.size());
    // The second call reports the state after the answer. If the clock stands still, a gap of 0
    // puts the next question in this same reply, while a gap of 1500 gives "nextInMs" 1500 and no
    // question. After the last question it reports "finished".
    progress = progressOf(weekId, attempt);
    for (auto field = verdict.begin(); field != verdict.end(); ++field)
        progress[field.key()] = field.value();
    return Answer::result(progress);
}

// Both lists come from one ranking, so a city row keeps its world rank as well. The city board is
// sent only when a city key is given, and hidden or unfinished players are in neither, though the
// caller's own entry still is.
LiveGatewayServer::Answer ContestFunctions::board(const Json& data, const QString& uid)
{
    const QString weekId = contestDataText(data, "weekId");
    const QString cityKey = contestDataText(data, "cityKey");
    const Week& week = m_weeks[weekId];
    const QList<Ranked> ranked = standings(weekId);
    const auto rowOf = [&week](const Ranked& row) {
        Json out{{"uid", toStd(row.uid)},
                 {"name", toStd(row.player.name)},
                 {"countryCode", toStd(row.player.countryCode)},
                 {"cityLabel", toStd(row.player.cityLabel)},
                 {"score", row.score},
                 {"durationMs", row.durationMs},
                 {"worldRank", row.worldRank},
                 {"cityRank", row.cityRank}};
        if (week.prizes.contains(row.uid))
            out["prize"] = week.prizes.value(row.uid);
        return out;
    };
    Json world = Json::array();
    Json city = Json::array();
    for (const Ranked& row : ranked) {
        world.push_back(rowOf(row));
        if (!cityKey.isEmpty() && row.player.cityKey == cityKey)
            city.push_back(rowOf(row));
    }
    Json result{{"entry", entryOf(weekId, uid)},
                {"world", Json{{"scope", "world"}, {"participants", world.size()}, {"entries", world},
                               {"live", !week.closed}}}};
    if (!cityKey.isEmpty())
        result["city"] = Json{{"scope", "city"}, {"participants", city.size()}, {"entries", city},
                              {"live", !week.closed}};
    return Answer::result(result);
}

// Two operations in one: a payload with "hidden" saves the caller's own profile, and one without
// it reads the profile of the player named by "uid".
LiveGatewayServer::Answer ContestFunctions::profile(const Json& data, const QString& uid)
{
    if (data.contains("hidden")) {
        Player& player = m_players[uid];
        player.name = contestDataText(data, "name");
        player.countryCode = contestDataText(data, "countryCode");
        player.cityKey = contestDataText(data, "cityKey");
        player.cityLabel = contestDataText(data, "cityLabel");
        player.hidden = data.value("hidden", false);
        return Answer::result(Json::object());
    }
    const QString of = contestDataText(data, "uid");
    if (!m_players.contains(of))
        return Answer::result(Json{{"profile", nullptr}});
    const Player player = m_players.value(of);
    int contests = 0;
    int bestScore = 0;
    std::optional<int> bestRank;
    Json recent = Json::array();
    Json prizes = Json::array();
    // Weeks are visited in key order, so with date keys the recent contests and prizes run from
    // oldest to newest.
    for (auto week = m_weeks.constBegin(); week != m_weeks.constEnd(); ++week) {
        const std::optional<Attempt> mine = attempt(week.key(), of);
        if (!mine || !mine->finished)
            continue;
        ++contests;
        bestScore = std::max(bestScore, mine->score);
        Json line{{"number", week->number}, {"score", mine->score}, {"maxScore", metaOf(week.key())["maxScore"]},
                  {"cityLabel", toStd(player.cityLabel)}, {"badges", Json::array()}};
        // For a hidden player no row matches, so the contest is listed without ranks and the best
        // rank stays unset, which leaves "bestWorldRank" out of the reply.
        for (const Ranked& row : standings(week.key()))
            if (row.uid == of) {
                line["worldRank"] = row.worldRank;
                line["cityRank"] = row.cityRank;
                bestRank = bestRank ? std::min(*bestRank, row.worldRank) : row.worldRank;
            }
        recent.push_back(line);
        if (week->prizes.contains(of))
            prizes.push_back(Json{{"place", week->prizes.value(of)}, {"number", week->number},
                                  {"weekId", toStd(week.key())}});
    }
    Json badges = Json::object();
    for (auto badge = player.badges.constBegin(); badge != player.badges.constEnd(); ++badge)
        badges[toStd(badge.key())] = badge.value();
    Json out{{"name", toStd(player.name)},  {"cityLabel", toStd(player.cityLabel)},
             {"countryCode", toStd(player.countryCode)}, {"contests", contests},
             {"bestStreak", contests},      {"bestScore", bestScore},
             {"badges", badges},            {"recent", recent},
             {"prizes", prizes},            {"hidden", player.hidden}};
    if (bestRank)
        out["bestWorldRank"] = *bestRank;
    return Answer::result(Json{{"profile", out}});
}

LiveGatewayServer::Answer ContestFunctions::review(const Json& data, const QString& uid)
{
    const QString weekId = contestDataText(data, "weekId");
    const std::optional<Attempt> mine = attempt(weekId, uid);
    const Week& week = m_weeks[weekId];
    // The reply contains the right answers, so it is held back until the week is closed or the
    // caller has finished.
    if (!week.closed && !(mine && mine->finished))
        return Answer::error(QStringLiteral("FAILED_PRECONDITION"), QStringLiteral("still playing"));
    Json questions = Json::array();
    for (const Question& question : week.questions) {
        Json choices = Json::array();
        for (const QString& choice : question.choices)
            choices.push_back(toStd(choice));
        questions.push_back(Json{{"mode", toStd(question.mode)},
                                 {"difficulty", question.difficulty},
                                 {"prompt", toStd(question.prompt)},
                                 {"choices", choices},
                                 {"correctIndex", question.correctIndex},
                                 {"source", toStd(question.source)}});
    }
    return Answer::result(Json{{"entry", entryOf(weekId, uid)}, {"review", Json{{"questions", questions}}}});
}

LiveGatewayServer::Answer ContestFunctions::claim(const Json& data, const QString& uid)
{
    const QString weekId = contestDataText(data, "weekId");
    const QString phone = contestDataText(data, "phone");
    // Checking that the week exists first keeps the lookup after it from creating an empty week
    // for an unknown id.
    if (!m_weeks.contains(weekId) || !m_weeks[weekId].prizes.contains(uid))
        return Answer::error(QStringLiteral("FAILED_PRECONDITION"), QStringLiteral("no prize"));
    // A plus sign and 8 to 15 digits, the first not 0: "+12345678" passes, "+1234567" is too
    // short. \z is used because $ would also accept a trailing line break.
    static const QRegularExpression international(QStringLiteral("\\A\\+[1-9][0-9]{7,14}\\z"));
    if (!international.match(phone).hasMatch())
        return Answer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("phone"));
    // A second claim replaces the earlier number; entryOf then shows the latest one with the
    // prize.
    m_claims.insert(contestAttemptKey(weekId, uid), phone);
    return Answer::result(Json{{"ok", true}, {"phone", toStd(phone)}});
}

} // namespace zorva::test
