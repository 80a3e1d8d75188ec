/*
 * Turns each room, matchmaking, leaderboard and profile action into a signed-in call to one server
 * function, with the step name and its arguments in a single JSON object. The action methods build
 * their arguments, go through `step` directly or by way of `stepRetrying` or `identityStep`, and
 * read the answer into a typed result. Failures of the call surface as `ChallengeException`, whose
 * refusal comes from the server's reason word first and its status second. Answers lacking
 * something essential are thrown as `failed`, while lesser fields take defaults. Only `answer` and
 * `ping` are retried, using the random source and wait set up in the constructor.
 */
#include "content/live/challenge_service.h"

#include "content/live/account_call.h"
#include "utils/clock.h"

#include <QRandomGenerator>

#include <exception>

namespace zorva {

namespace {

// The server's reason words that stand for a refusal other than by its own name.
std::optional<ChallengeRefusal> challengeRefusalOfReason(const QString& reason)
{
    // The wire word has an underscore while `toName` gives `notHost`, so the search by name
    // further down could not find it.
    if (reason == u"not_host")
        return ChallengeRefusal::notHost;
    // Several wire words share one refusal here, so the caller cannot tell a paused game from a
    // closed one.
    if (reason == u"closed" || reason == u"paused")
        return ChallengeRefusal::closed;
    if (reason == u"handle" || reason == u"taken")
        return ChallengeRefusal::handle;
    if (reason == u"photo_missing" || reason == u"photo_refused" || reason == u"photo_big"
        || reason == u"media_format")
        return ChallengeRefusal::photo;
    // Refusals that are the client's own, or named otherwise on the wire, are no reason.
    static const QList<ChallengeRefusal> byName{
        ChallengeRefusal::code,    ChallengeRefusal::gone,    ChallengeRefusal::full,    ChallengeRefusal::started,
        ChallengeRefusal::finished, ChallengeRefusal::kicked, ChallengeRefusal::blocked, ChallengeRefusal::banned,
        ChallengeRefusal::setup,   ChallengeRefusal::players, ChallengeRefusal::bank,    ChallengeRefusal::busy};
    // For the listed members the wire word equals the `toName` text, so "full" gives `full`.
    // Members left off the list never match: a reason of "offline" or "limit" yields none, and the
    // status decides instead.
    for (ChallengeRefusal refusal : byName) {
        if (toName(refusal) == reason)
            return refusal;
    }
    return std::nullopt;
}

// The country and city keys are left out when unset, but the label is written every time, even
// when it is empty.
void challengePutPlace(Json& args, const ChallengePlace& place)
{
    if (place.countryCode)
        args["countryCode"] = toStd(*place.countryCode);
    if (place.cityKey)
        args["cityKey"] = toStd(*place.cityKey);
    args["cityLabel"] = toStd(place.cityLabel);
}

Json challengeArgs(const QString& code)
{
    Json args = Json::object();
    args["code"] = toStd(code);
    return args;
}

// An empty code counts as none, as does an answer that is not an object. The callers treat none
// differently: `create` throws, `join` keeps the code it was given, and `matchmake` and `mine`
// pass none on.
std::optional<QString> challengeAnswerCode(const Json& answer)
{
    const std::optional<QString> code = answer.is_object() ? jsonString(answer, "code") : std::nullopt;
    if (!code || code->isEmpty())
        return std::nullopt;
    return code;
}

// An absent flag, or one `jsonBool` cannot read, counts as false.
bool challengeFlag(const Json& object, const char* key)
{
    return jsonBool(object, key).value_or(false);
}

} // namespace

// These words are more than display text: `challengeRefusalOfReason` compares them with the
// server's reasons, so changing one can stop that refusal from being recognised.
QString toName(ChallengeRefusal refusal)
{
    // There is no default case, so a compiler can warn when a new member is not handled; the
    // return after the switch covers values outside the enum.
    switch (refusal) {
    case ChallengeRefusal::code: return QStringLiteral("code");
    case ChallengeRefusal::gone: return QStringLiteral("gone");
    case ChallengeRefusal::full: return QStringLiteral("full");
    case ChallengeRefusal::started: return QStringLiteral("started");
    case ChallengeRefusal::finished: return QStringLiteral("finished");
    case ChallengeRefusal::kicked: return QStringLiteral("kicked");
    case ChallengeRefusal::blocked: return QStringLiteral("blocked");
    case ChallengeRefusal::banned: return QStringLiteral("banned");
    case ChallengeRefusal::setup: return QStringLiteral("setup");
    case ChallengeRefusal::notHost: return QStringLiteral("notHost");
    case ChallengeRefusal::players: return QStringLiteral("players");
    case ChallengeRefusal::bank: return QStringLiteral("bank");
    case ChallengeRefusal::closed: return QStringLiteral("closed");
    case ChallengeRefusal::handle: return QStringLiteral("handle");
    case ChallengeRefusal::photo: return QStringLiteral("photo");
    case ChallengeRefusal::busy: return QStringLiteral("busy");
    case ChallengeRefusal::limit: return QStringLiteral("limit");
    case ChallengeRefusal::offline: return QStringLiteral("offline");
    case ChallengeRefusal::failed: return QStringLiteral("failed");
    }
    return QStringLiteral("failed");
}

QString toName(RovezHandleState state)
{
    switch (state) {
    case RovezHandleState::free: return QStringLiteral("free");
    case RovezHandleState::taken: return QStringLiteral("taken");
    case RovezHandleState::invalid: return QStringLiteral("invalid");
    }
    return QStringLiteral("invalid");
}

// The word goes to the server as the `scope` argument of the board step, so it is part of the
// request format.
QString toName(ChallengeBoardScope scope)
{
    switch (scope) {
    case ChallengeBoardScope::city: return QStringLiteral("city");
    case ChallengeBoardScope::country: return QStringLiteral("country");
    case ChallengeBoardScope::world: return QStringLiteral("world");
    }
    return QStringLiteral("world");
}

// The text, such as "ChallengeException(full)", is for logs; code that must decide something reads
// `refusal()`.
ChallengeException::ChallengeException(ChallengeRefusal refusal)
    : std::runtime_error(("ChallengeException(" + toName(refusal) + ")").toStdString()), m_refusal(refusal)
{
}

// Readiness sits on the answer itself and the other fields inside its `profile` object. Without
// that object there is no identity at all, whereas absent fields within it become empty or false.
std::optional<RovezIdentity> RovezIdentity::fromAnswer(const Json& answer)
{
    if (!answer.is_object())
        return std::nullopt;
    const auto profile = answer.find("profile");
    if (profile == answer.end() || !profile->is_object())
        return std::nullopt;
    RovezIdentity identity;
    identity.ready = challengeFlag(answer, "ready");
    identity.name = jsonString(*profile, "name").value_or(QString());
    identity.handle = jsonString(*profile, "handle").value_or(QString());
    // Only whether the photo field is non-empty is kept, not its value.
    identity.hasPhoto = !jsonString(*profile, "ph").value_or(QString()).isEmpty();
    identity.banned = challengeFlag(*profile, "banned");
    return identity;
}

// Only a value that is not an object is refused. Numbers are truncated (3.9 becomes 3) and default
// to 0. An absent country stays none, while an absent name becomes empty text.
std::optional<ChallengeBoardRow> ChallengeBoardRow::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    ChallengeBoardRow row;
    row.rank = jsonInt(value, "rank", JsonWhole::Truncate).value_or(0);
    row.name = jsonString(value, "name").value_or(QString());
    row.countryCode = jsonString(value, "countryCode");
    row.points = jsonInt(value, "points", JsonWhole::Truncate).value_or(0);
    row.rate = jsonInt(value, "rate", JsonWhole::Truncate).value_or(0);
    row.me = challengeFlag(value, "me");
    return row;
}

// Never fails: an answer that is not an object gives an empty board, so a caller cannot tell it
// from a board with no rows.
ChallengeBoard ChallengeBoard::fromJson(const Json& value)
{
    ChallengeBoard board;
    if (!value.is_object())
        return board;
    const auto rows = value.find("rows");
    if (rows != value.end() && rows->is_array()) {
        for (const Json& element : *rows) {
            // A row that cannot be read is skipped, and the others keep their order.
            if (std::optional<ChallengeBoardRow> row = ChallengeBoardRow::fromJson(element))
                board.rows.append(std::move(*row));
        }
    }
    // The player's own row is read separately and does not have to appear among the rows.
    const auto mine = value.find("mine");
    if (mine != value.end())
        board.mine = ChallengeBoardRow::fromJson(*mine);
    return board;
}

// The clock, random source and wait can all be supplied, for instance to run the retry pauses
// without real time passing; a null clock or an empty function gets a default.
ChallengeService::ChallengeService(ZorvaAccountSession& session, Clock* clock, Random random, Wait wait)
    : m_session(&session), m_clock(clock ? clock : &Clock::system()), m_random(std::move(random)),
      m_wait(std::move(wait))
{
    if (!m_random) {
        // Seeded from the system: a fixed seed would send every client's retries in step.
        auto generator = std::make_shared<QRandomGenerator>(QRandomGenerator::securelySeeded());
        // `bounded` excludes its upper limit, so adding 1 makes `highest` itself possible: 250
        // gives 0 to 250. The generator is held by shared pointer so that copies of this function
        // continue one sequence instead of repeating it.
        m_random = [generator](qint64 highest) { return qint64(generator->bounded(quint64(highest) + 1)); };
    }
    if (!m_wait) {
        // Captures the clock and not `this`, so the function does not refer back to the service
        // object.
        m_wait = [waitClock = m_clock](std::chrono::milliseconds duration) {
            return (waitClock ? *waitClock : Clock::system()).sleep(duration);
        };
    }
}

Clock& ChallengeService::clock() const
{
    return m_clock ? *m_clock : Clock::system();
}

std::optional<QString> ChallengeService::uid() const
{
    return signedInUid(m_session);
}

std::optional<QString> ChallengeService::codeIn(const QString& text)
{
    return communityCodeIn(text);
}

// The code goes in unchanged: ABC234 gives the origin followed by /c/ABC234.
QString ChallengeService::inviteLink(const QString& code)
{
    return QString::fromLatin1(kInviteOrigin) + QStringLiteral("/c/") + code;
}

// The reason is more specific, so it wins over the status: NOT_FOUND with the reason "kicked"
// gives `kicked`, and only without a known reason does it give `gone`. The choice also steers
// retries, since `stepRetrying` repeats `busy` and `failed` but not `limit`. Any status not listed
// ends as `failed` and is therefore repeated there.
ChallengeRefusal ChallengeService::refusalOf(const QString& status, const QString& reason)
{
    if (const std::optional<ChallengeRefusal> byReason = challengeRefusalOfReason(reason))
        return *byReason;
    if (status == u"NOT_FOUND")
        return ChallengeRefusal::gone;
    if (status == u"ABORTED")
        return ChallengeRefusal::busy;
    if (status == u"RESOURCE_EXHAUSTED")
        return ChallengeRefusal::limit;
    return ChallengeRefusal::failed;
}

// Copies the arguments but drops any named `op` or `step`, then sets both itself, so an argument
// cannot redirect the call to another step.
Json ChallengeService::request(const QString& stepName, const Json& args)
{
    Json data = Json::object();
    for (auto entry = args.begin(); entry != args.end(); ++entry) {
        if (entry.key() == "op" || entry.key() == "step")
            continue;
        data[entry.key()] = entry.value();
    }
    data["op"] = "challenge";
    data["step"] = toStd(stepName);
    return data;
}

// Makes one attempt. The parameters are taken by value, as in the other coroutines here, because
// the call can suspend and outlive what the caller passed; a reference could dangle by the time it
// resumes.
QCoro::Task<Json> ChallengeService::step(QString stepName, Json args)
{
    const Json data = request(stepName, args);
    // Each handler reports its failure by throwing. Being offline has a refusal of its own and is
    // not retried, while an unavailable server becomes `failed`, which `stepRetrying` does repeat.
    LiveFailureMap failures;
    failures.offline = [] { throw ChallengeException(ChallengeRefusal::offline); };
    failures.unavailable = [] { throw ChallengeException(ChallengeRefusal::failed); };
    failures.refused = [](const LiveRefused& refused) {
        throw ChallengeException(refusalOf(refused.status(), refusalReason(refused)));
    };
    QCoro::Task<Json> call = callSignedInMapped(m_session, QString::fromLatin1(kFunction), data, std::move(failures),
                                                kTimeout);
    Json answer = co_await std::move(call);
    co_return answer;
}

// Repeats a step on `busy` or `failed`, up to `kAttempts` attempts in total; any other refusal is
// passed on at once. A call that failed may still have taken effect on the server, so a step sent
// this way has to tolerate arriving twice.
QCoro::Task<Json> ChallengeService::stepRetrying(QString stepName, Json args)
{
    for (int attempt = 1;; ++attempt) {
        try {
            // The name and arguments are copied, not moved, because a later attempt needs them
            // again.
            QCoro::Task<Json> once = step(stepName, args);
            Json answer = co_await std::move(once);
            co_return answer;
        } catch (const ChallengeException& error) {
            const bool again = (error.refusal() == ChallengeRefusal::busy || error.refusal() == ChallengeRefusal::failed)
                               && attempt < kAttempts;
            // Rethrows the original exception, so the caller sees the refusal of the last attempt.
            if (!again)
                throw;
        }
        // The pause comes after the catch block because C++ does not allow `co_await` inside a
        // handler. The base doubles each time and a random part of up to the same length is added:
        // 250 to 500 ms after the first attempt, 500 to 1000 after the second. The random part
        // keeps clients that failed together from returning together.
        const qint64 base = qint64(250) << (attempt - 1);
        const std::chrono::milliseconds pause(base + m_random(base));
        QCoro::Task<> waited = m_wait(pause);
        co_await std::move(waited);
    }
}

// Shared by the two steps that answer with a profile, `rovezSetup` and `rovezMe`; an answer
// without a readable profile becomes `failed`, and the step is not repeated.
QCoro::Task<RovezIdentity> ChallengeService::identityStep(QString stepName, Json args)
{
    QCoro::Task<Json> call = step(std::move(stepName), std::move(args));
    const Json answer = co_await std::move(call);
    const std::optional<RovezIdentity> identity = RovezIdentity::fromAnswer(answer);
    if (!identity)
        throw ChallengeException(ChallengeRefusal::failed);
    RovezIdentity result = *identity;
    co_return result;
}

QCoro::Task<QString> ChallengeService::create(ChallengeSettings settings, bool open, ChallengePlace place)
{
    Json args = Json::object();
    args["settings"] = settings.toJson();
    args["open"] = open;
    challengePutPlace(args, place);
    QCoro::Task<Json> call = step(QStringLiteral("create"), std::move(args));
    const Json answer = co_await std::move(call);
    const std::optional<QString> code = challengeAnswerCode(answer);
    // Every later call names the room by its code, so an answer without one is a failure even
    // though the call itself succeeded.
    if (!code)
        throw ChallengeException(ChallengeRefusal::failed);
    QString result = *code;
    co_return result;
}

QCoro::Task<QString> ChallengeService::join(QString code, ChallengePlace place)
{
    Json args = challengeArgs(code);
    challengePutPlace(args, place);
    QCoro::Task<Json> call = step(QStringLiteral("join"), std::move(args));
    const Json answer = co_await std::move(call);
    // The server's code takes precedence over the one asked for. An answer without a code still
    // counts as joined, which is why `code` is copied into the arguments and not moved.
    QString result = challengeAnswerCode(answer).value_or(code);
    co_return result;
}

// None means the answer held no room code, which is not an error; refusals and lost connections
// still throw.
QCoro::Task<std::optional<QString>> ChallengeService::matchmake(ChallengePlace place)
{
    Json args = Json::object();
    challengePutPlace(args, place);
    QCoro::Task<Json> call = step(QStringLiteral("matchmake"), std::move(args));
    const Json answer = co_await std::move(call);
    std::optional<QString> result = challengeAnswerCode(answer);
    co_return result;
}

// As with `matchmake`, an answer without a code is an ordinary result, not a failure.
QCoro::Task<std::optional<QString>> ChallengeService::mine()
{
    QCoro::Task<Json> call = step(QStringLiteral("mine"), Json::object());
    const Json answer = co_await std::move(call);
    std::optional<QString> result = challengeAnswerCode(answer);
    co_return result;
}

QCoro::Task<ChallengeRoomRead> ChallengeService::room(QString code)
{
    QCoro::Task<Json> call = step(QStringLiteral("room"), challengeArgs(code));
    const Json answer = co_await std::move(call);
    // The local time is taken as soon as the answer arrives, before the room is parsed, so that
    // parsing time does not enter the clock offset.
    const qint64 localMs = clock().nowMs();
    const auto roomValue = answer.is_object() ? answer.find("room") : answer.end();
    std::optional<ChallengeRoom> room =
        roomValue != answer.end() ? ChallengeRoom::fromJson(*roomValue) : std::nullopt;
    const std::optional<double> serverNow = answer.is_object() ? jsonNumber(answer, "serverNowMs") : std::nullopt;
    // The server's time is as essential as the room: presence and reactions are judged on the
    // server's clock, which the client could not work out without it.
    if (!room || !serverNow)
        throw ChallengeException(ChallengeRefusal::failed);
    // The offset is server time minus local time. With 10500 from the server and 10000 here it is
    // 500, and adding it to the local clock gives the server time that `onlineAt` and `reactionAt`
    // expect.
    ChallengeRoomRead read{qint64(*serverNow) - localMs, std::move(*room)};
    co_return read;
}

// Goes through `stepRetrying`, so a busy server does not lose the choice at once; the exception
// reaches the caller only when the attempts run out or the refusal is of another kind.
QCoro::Task<> ChallengeService::answer(QString code, int choice)
{
    Json args = challengeArgs(code);
    args["choice"] = choice;
    QCoro::Task<Json> call = stepRetrying(QStringLiteral("answer"), std::move(args));
    co_await std::move(call);
}

// Retried like `answer`, so one brief failure does not surface; the content of the answer is
// ignored.
QCoro::Task<> ChallengeService::ping(QString code)
{
    QCoro::Task<Json> call = stepRetrying(QStringLiteral("ping"), challengeArgs(code));
    co_await std::move(call);
}

// A single attempt: `busy` and `failed` reach the caller directly, as in the room actions that
// follow.
QCoro::Task<> ChallengeService::leave(QString code)
{
    QCoro::Task<Json> call = step(QStringLiteral("leave"), challengeArgs(code));
    co_await std::move(call);
}

QCoro::Task<> ChallengeService::react(QString code, ChallengeReaction reaction)
{
    Json args = challengeArgs(code);
    // Sent as the member's name, such as "clap", the same word the room document uses for a
    // reaction.
    args["reaction"] = toStd(toName(reaction));
    QCoro::Task<Json> call = step(QStringLiteral("react"), std::move(args));
    co_await std::move(call);
}

QCoro::Task<> ChallengeService::ready(QString code, bool isReady)
{
    Json args = challengeArgs(code);
    args["ready"] = isReady;
    QCoro::Task<Json> call = step(QStringLiteral("ready"), std::move(args));
    co_await std::move(call);
}

QCoro::Task<> ChallengeService::start(QString code)
{
    QCoro::Task<Json> call = step(QStringLiteral("start"), challengeArgs(code));
    co_await std::move(call);
}

QCoro::Task<> ChallengeService::setOpen(QString code, bool open)
{
    Json args = challengeArgs(code);
    args["open"] = open;
    // The step is called "open" for both directions; the flag in the arguments says whether the
    // room opens or closes.
    QCoro::Task<Json> call = step(QStringLiteral("open"), std::move(args));
    co_await std::move(call);
}

// Sends the complete settings, not just what changed, so the caller must start from the room's
// current ones to keep the others.
QCoro::Task<> ChallengeService::settings(QString code, ChallengeSettings settings)
{
    Json args = challengeArgs(code);
    args["settings"] = settings.toJson();
    QCoro::Task<Json> call = step(QStringLiteral("settings"), std::move(args));
    co_await std::move(call);
}

QCoro::Task<> ChallengeService::kick(QString code, QString uid)
{
    Json args = challengeArgs(code);
    args["uid"] = toStd(uid);
    QCoro::Task<Json> call = step(QStringLiteral("kick"), std::move(args));
    co_await std::move(call);
}

// Names a player by uid within a room and sends a fixed reason; `reportAccount` works by key,
// without a room, and carries free text.
QCoro::Task<> ChallengeService::report(QString code, QString uid)
{
    Json args = challengeArgs(code);
    args["uid"] = toStd(uid);
    args["reason"] = "behaviour";
    QCoro::Task<Json> call = step(QStringLiteral("report"), std::move(args));
    co_await std::move(call);
}

// The place is sent whatever the scope, even for the world board. A malformed answer gives an
// empty board here, where `room` would throw.
QCoro::Task<ChallengeBoard> ChallengeService::board(ChallengeBoardScope scope, ChallengePlace place)
{
    Json args = Json::object();
    args["scope"] = toStd(toName(scope));
    challengePutPlace(args, place);
    QCoro::Task<Json> call = step(QStringLiteral("board"), std::move(args));
    const Json answer = co_await std::move(call);
    ChallengeBoard result = ChallengeBoard::fromJson(answer);
    co_return result;
}

QCoro::Task<RovezHandleState> ChallengeService::checkHandle(QString handle)
{
    Json args = Json::object();
    args["handle"] = toStd(handle);
    QCoro::Task<Json> call = step(QStringLiteral("rovezHandle"), std::move(args));
    const Json answer = co_await std::move(call);
    const QString state = answer.is_object() ? jsonString(answer, "state").value_or(QString()) : QString();
    if (state == u"free")
        co_return RovezHandleState::free;
    if (state == u"taken")
        co_return RovezHandleState::taken;
    // Any word other than the two above, or an answer that cannot be read, ends as invalid, so a
    // handle is never reported free without the server saying so. A failed call throws instead.
    co_return RovezHandleState::invalid;
}

QCoro::Task<RovezIdentity> ChallengeService::setupRovez(QString handle, QString locale, QString name,
                                                        std::optional<QByteArray> photo)
{
    Json args = Json::object();
    args["name"] = toStd(name);
    args["handle"] = toStd(handle);
    args["locale"] = toStd(locale);
    // JSON has no type for raw bytes, so the photo travels as Base64, four characters for every
    // three bytes: 300000 bytes become 400000 characters. Without a photo the key is left out
    // altogether.
    if (photo)
        args["photo"] = photo->toBase64().toStdString();
    QCoro::Task<RovezIdentity> call = identityStep(QStringLiteral("rovezSetup"), std::move(args));
    RovezIdentity identity = co_await std::move(call);
    co_return identity;
}

// Reads the identity through the same path as `setupRovez`, so both give the same kind of result
// and fail in the same way.
QCoro::Task<RovezIdentity> ChallengeService::rovezMe(QString locale)
{
    Json args = Json::object();
    args["locale"] = toStd(locale);
    QCoro::Task<RovezIdentity> call = identityStep(QStringLiteral("rovezMe"), std::move(args));
    RovezIdentity identity = co_await std::move(call);
    co_return identity;
}

QCoro::Task<> ChallengeService::block(QString key)
{
    Json args = Json::object();
    args["key"] = toStd(key);
    // Fixed to true, so this method can only set a block, not lift one. The account is named by
    // its key, not by a uid.
    args["on"] = true;
    QCoro::Task<Json> call = step(QStringLiteral("rovezBlock"), std::move(args));
    co_await std::move(call);
}

QCoro::Task<> ChallengeService::reportAccount(QString key, QString text)
{
    Json args = Json::object();
    args["key"] = toStd(key);
    // The part is fixed, so the caller's text is the only thing that describes the complaint.
    args["part"] = "other";
    args["text"] = toStd(text);
    QCoro::Task<Json> call = step(QStringLiteral("rovezReport"), std::move(args));
    co_await std::move(call);
}

} // namespace zorva
