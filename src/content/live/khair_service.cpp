/*
 * Carries out the group operations by sending named steps to one cloud function and turning the
 * answers into records. A public operation packs its arguments and awaits step(), which builds the
 * request, makes the signed-in call and maps failures to a KhairException. Operations that return
 * a group go through groupStep(), which also refuses an answer without a readable group. Nothing
 * is cached, so each result reflects only its own answer.
 */
#include "content/live/khair_service.h"

#include "content/live/account_call.h"
#include "utils/clock.h"

#include <exception>

namespace zorva {

namespace {

// The candidates refusalOf() compares with a server's reason. A refusal missing here could not be
// recognised by name and would fall through to the status.
const QList<KhairRefusal>& khairRefusals()
{
    static const QList<KhairRefusal> all{
        KhairRefusal::account, KhairRefusal::setup,    KhairRefusal::banned,  KhairRefusal::name,
        KhairRefusal::gone,    KhairRefusal::notOwner, KhairRefusal::full,    KhairRefusal::member,
        KhairRefusal::invited, KhairRefusal::blocked,  KhairRefusal::self,    KhairRefusal::noAccount,
        KhairRefusal::code,    KhairRefusal::groups,   KhairRefusal::limit,   KhairRefusal::items,
        KhairRefusal::offline, KhairRefusal::failed};
    return all;
}

} // namespace

// These texts are more than labels: refusalOf() matches them against the reason in the answer, so
// renaming one changes which refusals are recognised.
QString toName(KhairRefusal refusal)
{
    switch (refusal) {
    case KhairRefusal::account: return QStringLiteral("account");
    case KhairRefusal::setup: return QStringLiteral("setup");
    case KhairRefusal::banned: return QStringLiteral("banned");
    case KhairRefusal::name: return QStringLiteral("name");
    case KhairRefusal::gone: return QStringLiteral("gone");
    case KhairRefusal::notOwner: return QStringLiteral("notOwner");
    case KhairRefusal::full: return QStringLiteral("full");
    case KhairRefusal::member: return QStringLiteral("member");
    case KhairRefusal::invited: return QStringLiteral("invited");
    case KhairRefusal::blocked: return QStringLiteral("blocked");
    case KhairRefusal::self: return QStringLiteral("self");
    case KhairRefusal::noAccount: return QStringLiteral("noAccount");
    case KhairRefusal::code: return QStringLiteral("code");
    case KhairRefusal::groups: return QStringLiteral("groups");
    case KhairRefusal::limit: return QStringLiteral("limit");
    case KhairRefusal::items: return QStringLiteral("items");
    case KhairRefusal::offline: return QStringLiteral("offline");
    case KhairRefusal::failed: return QStringLiteral("failed");
    }
    return QStringLiteral("failed");
}

KhairException::KhairException(KhairRefusal refusal)
    : std::runtime_error(("KhairException(" + toName(refusal) + ")").toStdString()), m_refusal(refusal)
{
}

// The session is held through a QPointer, which turns null when the session is destroyed. The
// clock is a plain pointer and must outlive the service; without one, the system clock is used.
KhairService::KhairService(ZorvaAccountSession& session, Clock* clock)
    : m_session(&session), m_clock(clock ? clock : &Clock::system())
{
}

std::optional<QString> KhairService::uid() const
{
    return signedInUid(m_session);
}

std::optional<QString> KhairService::codeIn(const QString& text)
{
    return communityCodeIn(text);
}

QString KhairService::inviteLink(const QString& code)
{
    return QString::fromLatin1(kInviteOrigin) + QStringLiteral("/k/") + code;
}

// The reason is more precise than the status, so it is tried first: RESOURCE_EXHAUSTED with reason
// "full" gives full, while the same status with an unknown reason gives limit.
KhairRefusal KhairService::refusalOf(const QString& status, const QString& reason)
{
    for (KhairRefusal refusal : khairRefusals()) {
        // These two describe outcomes decided on the client, so a reason that happens to use such
        // a word is not matched and the status decides.
        if (refusal == KhairRefusal::offline || refusal == KhairRefusal::failed)
            continue;
        if (toName(refusal) == reason)
            return refusal;
    }
    if (status == u"NOT_FOUND")
        return KhairRefusal::gone;
    if (status == u"RESOURCE_EXHAUSTED")
        return KhairRefusal::limit;
    return KhairRefusal::failed;
}

// Builds the object in an order that protects the reserved fields: "today" is set first, the
// arguments are copied around it, and "op" and "step" are written last.
Json KhairService::request(const QString& stepName, const Json& args) const
{
    Json data = Json::object();
    // The day is the user's local calendar day, not the UTC one; the two differ around midnight.
    data["today"] = toStd(m_clock->now().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")));
    for (auto entry = args.begin(); entry != args.end(); ++entry) {
        // An argument with a reserved name is dropped, so a caller cannot redirect the step or
        // change the day.
        if (entry.key() == "op" || entry.key() == "step" || entry.key() == "today")
            continue;
        data[entry.key()] = entry.value();
    }
    data["op"] = "khair";
    data["step"] = toStd(stepName);
    return data;
}

// The name and arguments are taken by value because a coroutine may outlive the expression that
// called it, and a reference parameter could then dangle.
QCoro::Task<Json> KhairService::step(QString stepName, Json args)
{
    const Json data = request(stepName, args);
    LiveFailureMap failures;
    // Each handler throws, so a failed call surfaces as an exception from co_await and not as an
    // empty answer. Only the refused case carries a status and reason to interpret.
    failures.offline = [] { throw KhairException(KhairRefusal::offline); };
    failures.unavailable = [] { throw KhairException(KhairRefusal::failed); };
    failures.refused = [](const LiveRefused& refused) {
        throw KhairException(refusalOf(refused.status(), refusalReason(refused)));
    };
    QCoro::Task<Json> call = callSignedInMapped(m_session, QString::fromLatin1(kFunction), data, std::move(failures),
                                                kTimeout);
    Json answer = co_await std::move(call);
    co_return answer;
}

// A call can succeed and still hold no group with an id; that is reported as failed, so callers
// always get a group with a non-empty id or an exception.
QCoro::Task<KhairGroup> KhairService::groupStep(QString stepName, Json args)
{
    const Json answer = co_await step(std::move(stepName), std::move(args));
    std::optional<KhairGroup> group = KhairGroup::fromAnswer(answer);
    if (!group)
        throw KhairException(KhairRefusal::failed);
    co_return std::move(*group);
}

QCoro::Task<KhairList> KhairService::list()
{
    const Json answer = co_await step(QStringLiteral("list"), Json::object());
    co_return KhairList::fromJson(answer);
}

// Asks for the number alone. Unlike KhairList::fromJson there are no invitations to count instead,
// so a missing or non-numeric value gives 0.
QCoro::Task<int> KhairService::pending()
{
    const Json answer = co_await step(QStringLiteral("pending"), Json::object());
    const auto found = answer.is_object() ? answer.find("pending") : answer.end();
    if (found == answer.end() || !found->is_number())
        co_return 0;
    const double number = found->get<double>();
    // The limit is applied before the cast, since converting a double beyond the int range is
    // undefined. 2.9 gives 2, while 0.5, -3 and NaN give 0.
    co_return number >= 1 ? int(std::min(number, 2147483647.0)) : 0;
}

QCoro::Task<KhairGroup> KhairService::group(QString groupId, KhairPeriod period)
{
    Json args = Json::object();
    args["groupId"] = toStd(groupId);
    args["period"] = toStd(toName(period));
    co_return co_await groupStep(QStringLiteral("get"), std::move(args));
}

QCoro::Task<QString> KhairService::code(QString groupId)
{
    Json args = Json::object();
    args["groupId"] = toStd(groupId);
    const Json answer = co_await step(QStringLiteral("code"), std::move(args));
    // An answer that is not an object is treated like one without a code, and an empty code is
    // refused too, so the caller never receives a blank one.
    const std::optional<QString> code = answer.is_object() ? jsonString(answer, "code") : std::nullopt;
    if (!code || code->isEmpty())
        throw KhairException(KhairRefusal::failed);
    co_return *code;
}

QCoro::Task<KhairPreview> KhairService::preview(QString code)
{
    Json args = Json::object();
    args["code"] = toStd(code);
    const Json answer = co_await step(QStringLiteral("preview"), std::move(args));
    std::optional<KhairPreview> preview = KhairPreview::fromAnswer(answer);
    // An answer without a usable preview counts as a bad code rather than a general failure,
    // because the code is the only thing the caller supplied.
    if (!preview)
        throw KhairException(KhairRefusal::code);
    co_return std::move(*preview);
}

QCoro::Task<KhairGroup> KhairService::joinByCode(QString code)
{
    Json args = Json::object();
    args["code"] = toStd(code);
    // The same text toName() gives for KhairPeriod::week; joining, creating and accepting offer no
    // choice of period.
    args["period"] = "week";
    co_return co_await groupStep(QStringLiteral("joinByCode"), std::move(args));
}

QCoro::Task<KhairGroup> KhairService::create(QString name)
{
    Json args = Json::object();
    // Only the ends are trimmed, and a name of nothing but spaces is sent as empty; accepting or
    // refusing it is up to the server.
    args["name"] = toStd(name.trimmed());
    args["period"] = "week";
    co_return co_await groupStep(QStringLiteral("create"), std::move(args));
}

QCoro::Task<std::optional<KhairGroup>> KhairService::respond(QString groupId, bool accept)
{
    Json args = Json::object();
    args["groupId"] = toStd(groupId);
    args["accept"] = accept;
    args["period"] = "week";
    // Declining does not read the answer, so a missing group is no error here, but a refusal from
    // step() is still thrown. Sending this case through groupStep() would turn an answer without a
    // group into a failure.
    if (!accept) {
        co_await step(QStringLiteral("respond"), std::move(args));
        co_return std::nullopt;
    }
    co_return co_await groupStep(QStringLiteral("respond"), std::move(args));
}

// The answer is discarded: returning normally means the step went through, and a refusal arrives
// as an exception.
QCoro::Task<> KhairService::invite(QString groupId, QString key)
{
    Json args = Json::object();
    args["groupId"] = toStd(groupId);
    args["key"] = toStd(key);
    co_await step(QStringLiteral("invite"), std::move(args));
}

QCoro::Task<QList<KhairPerson>> KhairService::search(QString text)
{
    Json args = Json::object();
    args["q"] = toStd(text.trimmed());
    const Json answer = co_await step(QStringLiteral("search"), std::move(args));
    // People without a key are left out, so the result can be shorter than the list in the answer,
    // or empty.
    co_return KhairPerson::listOf(answer);
}

// The period does not affect who is removed; it travels with the request because the answer must
// again carry a group to show.
QCoro::Task<KhairGroup> KhairService::remove(QString groupId, QString uid, KhairPeriod period)
{
    Json args = Json::object();
    args["groupId"] = toStd(groupId);
    args["uid"] = toStd(uid);
    args["period"] = toStd(toName(period));
    co_return co_await groupStep(QStringLiteral("remove"), std::move(args));
}

QCoro::Task<> KhairService::leave(QString groupId)
{
    Json args = Json::object();
    args["groupId"] = toStd(groupId);
    co_await step(QStringLiteral("leave"), std::move(args));
}

QCoro::Task<KhairGroup> KhairService::share(QString groupId, KhairItemSet items, bool paused, KhairPeriod period)
{
    // An empty choice is sent as an empty array, not left out, so sharing nothing is stated
    // explicitly.
    Json names = Json::array();
    // The enumeration's order, whatever the order of the choice.
    for (KhairItem item : khairItems())
        if (items.count(item))
            names.push_back(toStd(toName(item)));
    Json args = Json::object();
    args["groupId"] = toStd(groupId);
    args["items"] = std::move(names);
    // Pausing travels beside the chosen items and does not clear them, so a caller can pause and
    // still send the full choice.
    args["paused"] = paused;
    args["period"] = toStd(toName(period));
    co_return co_await groupStep(QStringLiteral("share"), std::move(args));
}

} // namespace zorva
