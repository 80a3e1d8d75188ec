/*
 * Plays the server side of recitation sessions between students and teachers, in memory, behind
 * the single gateway function "eduTasmee". answer() picks the branch by the call's "op" after
 * shared checks for sign-in, closure and access to the named request. A request normally moves
 * from pending to ringing (call), accepted (answer), active and ended, with withdraw and decline
 * as early exits, and the branches read and change the same lists of teachers and requests that
 * tests fill through addTeacher() and addRequest(). The JSON builders work out queue places and
 * busy flags from those lists on each call, so no counters for them need keeping in step.
 */
#include "support/tasmee_functions.h"

#include "utils/clock.h"

namespace zorva::test {

namespace {

using TasmeeAnswer = LiveGatewayServer::Answer;

// The reason goes out twice, as the message and in the details beside the extra fields; a "reason"
// already in `extra` is overwritten.
TasmeeAnswer tasmeeRefuse(const QString& status, const char* reason, Json extra = Json::object())
{
    Json details = std::move(extra);
    details["reason"] = reason;
    return TasmeeAnswer::error(status, QString::fromLatin1(reason), std::move(details));
}

// Gives an empty string when there is no value, so the branches treat a missing argument and an
// empty one alike.
QString tasmeeArg(const Json& data, const char* key) { return jsonString(data, key).value_or(QString()); }

TasmeeAnswer tasmeeDone() { return TasmeeAnswer::result(Json::object()); }

// Leaves the key out when the time is unset, so a client sees a missing key, not a zero, for a
// step that has not happened.
void tasmeePutTime(Json& object, const char* key, const std::optional<qint64>& ms)
{
    if (ms)
        object[key] = *ms;
}

} // namespace

// The handler captures this, so the object has to outlive the server's calls and stay where it is.
// `clock` may be null; nowMs() then uses the system time.
TasmeeFunctions::TasmeeFunctions(LiveGatewayServer& server, Clock* clock) : m_clock(clock)
{
    server.addFunction(QStringLiteral("eduTasmee"),
                       [this](const LiveGatewayServer::Call& call, std::optional<QString> uid) {
                           return answer(call, uid);
                       });
}

qint64 TasmeeFunctions::nowMs() const
{
    return m_clock ? m_clock->nowMs() : QDateTime::currentMSecsSinceEpoch();
}

// The reference is to the element inside the list. Adding another teacher may move the elements,
// so fetch it again with teacher() after that.
TasmeeFunctions::Teacher& TasmeeFunctions::addTeacher(Teacher teacher)
{
    m_teachers.append(std::move(teacher));
    return m_teachers.last();
}

TasmeeFunctions::Teacher* TasmeeFunctions::teacher(const QString& uid)
{
    for (Teacher& teacher : m_teachers)
        if (teacher.uid == uid)
            return &teacher;
    return nullptr;
}

// Keeps an id or creation time the caller has set and fills in the rest. The serial is shared with
// tickets and upload batches, so numbers do not run on per kind: r1, then the token tok-r1-2, then
// the batch b3. As with teachers, the reference may not survive another add.
TasmeeFunctions::Request& TasmeeFunctions::addRequest(Request request)
{
    if (request.id.isEmpty())
        request.id = QStringLiteral("r%1").arg(++m_serial);
    if (!request.createdAt)
        request.createdAt = nowMs();
    m_requests.append(std::move(request));
    return m_requests.last();
}

TasmeeFunctions::Request* TasmeeFunctions::request(const QString& id)
{
    for (Request& request : m_requests)
        if (request.id == id)
            return &request;
    return nullptr;
}

Json TasmeeFunctions::requestJson(const Request& request) const
{
    Json o = Json::object();
    o["id"] = request.id;
    o["status"] = request.status;
    o["track"] = request.track;
    o["gender"] = request.gender;
    o["studentUid"] = request.studentUid;
    o["studentName"] = request.studentName;
    o["teacherUid"] = request.teacherUid;
    o["teacherName"] = request.teacherName;
    // Counts the teacher's pending requests in list order up to and including this one. With A
    // pending, B ended and C pending, C gets 2 and B gets 1. The count must come before the break,
    // or a pending request would leave itself out.
    int position = 0;
    for (const Request& other : m_requests) {
        if (other.teacherUid == request.teacherUid && other.status == u"pending")
            ++position;
        if (other.id == request.id)
            break;
    }
    o["position"] = position;
    tasmeePutTime(o, "createdAt", request.createdAt);
    tasmeePutTime(o, "respondedAt", request.respondedAt);
    tasmeePutTime(o, "activeAt", request.activeAt);
    tasmeePutTime(o, "endedAt", request.endedAt);
    // Whole seconds, rounded down: 90500 ms gives 90. A request that ended without becoming active
    // has no duration.
    if (request.activeAt && request.endedAt)
        o["durationSeconds"] = (*request.endedAt - *request.activeAt) / 1000;
    o["rating"] = request.rating;
    return o;
}

Json TasmeeFunctions::teacherJson(const Teacher& teacher) const
{
    Json o = Json::object();
    o["uid"] = teacher.uid;
    o["name"] = teacher.name;
    o["gender"] = teacher.gender;
    // A ringing request counts neither as queued nor as busy; the teacher becomes busy once the
    // student has accepted.
    int queued = 0;
    bool busy = false;
    for (const Request& request : m_requests) {
        if (request.teacherUid != teacher.uid)
            continue;
        queued += request.status == u"pending" ? 1 : 0;
        busy = busy || request.status == u"active" || request.status == u"accepted";
    }
    o["busy"] = busy;
    o["queued"] = queued;
    o["sessions"] = teacher.sessions;
    o["ratingCount"] = teacher.ratingCount;
    // Left out until there is a rating, which also avoids dividing by zero. The cast keeps the
    // fraction: a sum of 9 over 2 ratings gives 4.5.
    if (teacher.ratingCount > 0)
        o["rating"] = double(teacher.ratingSum) / teacher.ratingCount;
    return o;
}

// The teacher's own view, used by "desk", "setOnline" and "standing". The counts go under "quran"
// whatever the tracks are, and "mutoon" stays an empty record.
Json TasmeeFunctions::profileJson(const Teacher& teacher) const
{
    Json o = Json::object();
    o["name"] = teacher.name;
    o["gender"] = teacher.gender;
    o["verified"] = teacher.verified;
    o["online"] = teacher.online;
    Json tracks = Json::array();
    for (const QString& track : teacher.tracks)
        tracks.push_back(toStd(track));
    o["tracks"] = tracks;
    Json record = Json::object();
    record["sessions"] = teacher.sessions;
    record["ratingCount"] = teacher.ratingCount;
    o["quran"] = record;
    o["mutoon"] = Json::object();
    return o;
}

LiveGatewayServer::Answer TasmeeFunctions::answer(const LiveGatewayServer::Call& call,
                                                  const std::optional<QString>& uid)
{
    if (!uid)
        return TasmeeAnswer::error(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("sign in first"));
    const Json& data = call.data;
    const QString op = tasmeeArg(data, "op");
    // Noted before the closed check, so refused calls are in the list too, but calls without a uid
    // are not.
    m_ops << op;
    // Closure refuses every op, "config" included.
    if (m_closed) {
        Json extra = Json::object();
        extra["desktopOff"] = m_desktopOff;
        return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "closed", std::move(extra));
    }
    Json result = Json::object();
    const QString requestId = tasmeeArg(data, "requestId");
    // Null when no id was sent or none matches. The local name hides the method, hence this->.
    Request* request = requestId.isEmpty() ? nullptr : this->request(requestId);
    // The branches for these ops dereference `request` without a check of their own. A new op that
    // uses it has to be added here, or an unknown id would be a null dereference.
    const bool needsRequest = op == u"withdraw" || op == u"state" || op == u"answer" || op == u"rate"
                              || op == u"call" || op == u"nudge" || op == u"decline" || op == u"active"
                              || op == u"end" || op == u"ticket";
    if (needsRequest) {
        if (!request)
            return tasmeeRefuse(QStringLiteral("NOT_FOUND"), "gone");
        // Just the request's student and teacher get past this point. An outsider gets the same
        // reason as for an unknown id, with a different status.
        if (request->studentUid != *uid && request->teacherUid != *uid)
            return tasmeeRefuse(QStringLiteral("PERMISSION_DENIED"), "gone");
    }
    const bool asTeacher = request && request->teacherUid == *uid;
    // What counts as unfinished; cancelled, declined and ended fall outside. The one-request
    // limit, the desk and both lists of past sessions rest on it, so a new status must be placed
    // here.
    const auto isOpen = [](const Request& r) {
        return r.status == u"pending" || r.status == u"ringing" || r.status == u"accepted" || r.status == u"active";
    };

    if (op == u"config") {
        // A configured answer replaces the default whole; nothing is merged.
        if (m_configAnswer)
            return TasmeeAnswer::result(*m_configAnswer);
        Json open = Json::object();
        open["quran"] = true;
        open["mutoon"] = true;
        open["desktopOff"] = false;
        result["open"] = open;
        return TasmeeAnswer::result(result);
    }
    if (op == u"teachers") {
        Json list = Json::array();
        const QString gender = tasmeeArg(data, "gender");
        const QString track = tasmeeArg(data, "track");
        // Gender and track must match exactly, so a call that omits either finds only teachers for
        // whom an empty value matches.
        for (const Teacher& teacher : m_teachers)
            if (teacher.online && teacher.gender == gender && teacher.tracks.contains(track))
                list.push_back(teacherJson(teacher));
        result["teachers"] = list;
        return TasmeeAnswer::result(result);
    }
    if (op == u"request") {
        Teacher* teacher = this->teacher(tasmeeArg(data, "teacherUid"));
        // The order of these checks decides the reason a client sees: cooldown, quota, duplicate,
        // then unavailable. A student who is cooling down and names an unknown teacher hears
        // "cooldown". The comparison is strict, so a cooldown ending exactly now is over.
        if (m_cooldowns.contains(*uid) && m_cooldowns.value(*uid) > nowMs()) {
            Json extra = Json::object();
            extra["until"] = m_cooldowns.value(*uid);
            return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "cooldown", std::move(extra));
        }
        // The count goes up only once a request is made, so refusals cost nothing; withdrawing
        // does not give one back. With a quota of 3, the fourth attempt is refused.
        if (m_requestsToday.value(*uid) >= m_quota)
            return tasmeeRefuse(QStringLiteral("RESOURCE_EXHAUSTED"), "quota");
        // One open request per student, whichever teacher it is with.
        for (const Request& other : m_requests)
            if (other.studentUid == *uid && isOpen(other))
                return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "duplicate");
        if (!teacher || !teacher->online)
            return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "unavailable");
        // Gender and names of the teacher come from the stored record, not from the call. Status
        // is not set here, so it keeps the default of Request.
        Request made;
        made.track = tasmeeArg(data, "track");
        made.gender = teacher->gender;
        made.studentUid = *uid;
        made.studentName = tasmeeArg(data, "studentName");
        made.teacherUid = teacher->uid;
        made.teacherName = teacher->name;
        m_requestsToday[*uid] += 1;
        result["requestId"] = addRequest(made).id;
        return TasmeeAnswer::result(result);
    }
    if (op == u"withdraw") {
        if (!isOpen(*request))
            return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "withdrawn");
        request->status = QStringLiteral("cancelled");
        request->endedAt = nowMs();
        return tasmeeDone();
    }
    if (op == u"state") {
        result["request"] = requestJson(*request);
        return TasmeeAnswer::result(result);
    }
    if (op == u"mine") {
        result["request"] = nullptr;
        // Runs on without a break, so if a test has added several open requests for one student,
        // the last in the list is reported.
        for (const Request& other : m_requests)
            if (other.studentUid == *uid && isOpen(other))
                result["request"] = requestJson(other);
        if (m_cooldowns.contains(*uid))
            result["cooldownUntil"] = m_cooldowns.value(*uid);
        result["nudge"] = m_nudges.contains(*uid) ? m_nudges.value(*uid) : Json(nullptr);
        return TasmeeAnswer::result(result);
    }
    if (op == u"dismissNudge") {
        const auto found = m_nudges.constFind(*uid);
        // Removed only when the id matches, so a late dismissal of an earlier nudge leaves a newer
        // one standing.
        if (found != m_nudges.constEnd() && found->value("id", std::string()) == tasmeeArg(data, "id").toStdString())
            m_nudges.remove(*uid);
        return tasmeeDone();
    }
    if (op == u"answer") {
        // Valid only while ringing; a second answer finds the request accepted and is told it has
        // moved.
        if (request->status != u"ringing")
            return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "moved");
        request->status = QStringLiteral("accepted");
        return tasmeeDone();
    }
    if (op == u"rate") {
        // A rating above 0 marks the request as already rated.
        if (request->rating > 0)
            return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "rated");
        const int stars = int(jsonInt(data, "stars").value_or(0));
        request->rating = stars;
        // A request can name a teacher who was never added; the rating then stays on the request
        // alone. Otherwise 5 stars on a sum of 9 from 2 ratings make 14 from 3.
        if (Teacher* teacher = this->teacher(request->teacherUid)) {
            teacher->ratingCount += 1;
            teacher->ratingSum += stars;
        }
        return tasmeeDone();
    }
    // Null when the caller is no teacher. The next group of ops refuses that, while "standing"
    // reports it as a null profile.
    Teacher* self = teacher(*uid);
    if (op == u"setOnline" || op == u"desk" || op == u"recent") {
        if (!self)
            return tasmeeRefuse(QStringLiteral("PERMISSION_DENIED"), "notTeacher");
        if (op == u"setOnline") {
            // A missing flag takes the teacher offline.
            self->online = jsonBool(data, "online").value_or(false);
            result["profile"] = profileJson(*self);
            return TasmeeAnswer::result(result);
        }
        if (op == u"desk") {
            result["profile"] = profileJson(*self);
            Json queue = Json::array();
            result["live"] = nullptr;
            // Splits the teacher's open requests: pending ones queue in list order, and a ringing,
            // accepted or active one is the live one. Finished requests appear in neither.
            for (const Request& other : m_requests) {
                if (other.teacherUid != *uid)
                    continue;
                if (other.status == u"pending")
                    queue.push_back(requestJson(other));
                else if (isOpen(other))
                    result["live"] = requestJson(other);
            }
            result["queue"] = queue;
            result["closed"] = m_deskClosed;
            result["desktopOff"] = m_deskDesktopOff;
            return TasmeeAnswer::result(result);
        }
        Json list = Json::array();
        const qint64 limit = jsonInt(data, "limit").value_or(2);
        // Walks backwards, so the latest added come first. The size is cast to a signed type so
        // that a negative limit gives an empty list; compared as unsigned it would become a huge
        // one.
        for (qsizetype i = m_requests.size() - 1; i >= 0 && qint64(list.size()) < limit; --i)
            if (m_requests[i].teacherUid == *uid && !isOpen(m_requests[i]))
                list.push_back(requestJson(m_requests[i]));
        result["requests"] = list;
        return TasmeeAnswer::result(result);
    }
    if (op == u"call" || op == u"nudge") {
        if (!asTeacher)
            return tasmeeRefuse(QStringLiteral("PERMISSION_DENIED"), "notTeacher");
        // "nudge" changes no state here and is simply acknowledged; its trace is the op noted
        // above. "call" moves a pending request to ringing.
        if (op == u"call") {
            if (request->status != u"pending")
                return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "moved");
            request->status = QStringLiteral("ringing");
            request->respondedAt = nowMs();
        }
        return tasmeeDone();
    }
    if (op == u"decline") {
        if (!isOpen(*request))
            return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "moved");
        request->status = QStringLiteral("declined");
        request->endedAt = nowMs();
        return tasmeeDone();
    }
    if (op == u"active") {
        // Both sides may report this. The first report on an accepted request sets the time, and
        // later ones are acknowledged without moving it, so the duration runs from the first.
        if (request->status == u"accepted") {
            request->status = QStringLiteral("active");
            request->activeAt = nowMs();
        }
        return tasmeeDone();
    }
    if (op == u"end") {
        if (isOpen(*request)) {
            // Checked before the status is overwritten: only a session that was active adds to the
            // teacher's total. When the other side ends it as well, the request is no longer open
            // and nothing is counted twice.
            if (request->status == u"active")
                if (Teacher* teacher = this->teacher(request->teacherUid))
                    teacher->sessions += 1;
            request->status = QStringLiteral("ended");
            request->endedAt = nowMs();
        }
        return tasmeeDone();
    }
    if (op == u"ticket") {
        // Tickets are for accepted or active sessions, so both sides can fetch one before either
        // reports being active.
        if (request->status != u"accepted" && request->status != u"active")
            return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "moved");
        const bool student = request->studentUid == *uid;
        const QString peer = student ? request->teacherUid : request->studentUid;
        result["appId"] = "loopback-app";
        // The serial makes a new token on each call, while the channel depends on the request
        // alone, so both sides meet in the same one: ch-r1 for r1.
        result["token"] = toStd(QStringLiteral("tok-%1-%2").arg(request->id).arg(++m_serial));
        result["channel"] = toStd(u"ch-"_qs + request->id);
        // The student is 1 and the teacher 2, mirrored in the peer entry: the student's ticket
        // says uid 1, peer 2, with the address set for the teacher. The two places must agree.
        result["uid"] = student ? 1 : 2;
        Json peerJson = Json::object();
        peerJson["uid"] = student ? 2 : 1;
        peerJson["host"] = m_spots.value(peer).host;
        peerJson["port"] = m_spots.value(peer).port;
        result["peer"] = peerJson;
        m_tickets.append({*uid, result});
        return TasmeeAnswer::result(result);
    }
    if (op == u"history") {
        Json list = Json::array();
        // Which side to list is the caller's choice in the data, apart from the `asTeacher` above,
        // which concerns the named request. Unlike "recent", this list runs in the order added and
        // has no limit.
        const bool teacherSide = jsonBool(data, "asTeacher").value_or(false);
        for (const Request& other : m_requests)
            if ((teacherSide ? other.teacherUid : other.studentUid) == *uid && !isOpen(other))
                list.push_back(requestJson(other));
        result["sessions"] = list;
        return TasmeeAnswer::result(result);
    }
    if (op == u"standing") {
        result["application"] = m_applications.contains(*uid) ? m_applications.value(*uid) : Json(nullptr);
        result["profile"] = self ? profileJson(*self) : Json(nullptr);
        result["applyBan"] = m_applyBans.contains(*uid) ? m_applyBans.value(*uid) : Json(nullptr);
        return TasmeeAnswer::result(result);
    }
    if (op == u"applyWithdraw") {
        m_applications.remove(*uid);
        return tasmeeDone();
    }
    if (op == u"applyBegin") {
        // Only a filed application blocks a new start. A batch is not one yet, so starting twice
        // before "applyFile" gives two batches.
        if (m_applications.contains(*uid))
            return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "alreadyOpen");
        const QString batch = QStringLiteral("b%1").arg(++m_serial);
        const Json files = data.contains("files") ? data["files"] : Json::array();
        // Kept so that "applyFile" can recognise the batch and count its documents.
        m_batches.insert(batch, files);
        Json uploads = Json::array();
        int index = 0;
        for (const Json& file : files) {
            Json entry = Json::object();
            // Resolved as a relative reference, so the base path needs its closing slash: "/up/"
            // gives "/up/b3/0", but "/up" gives "/b3/0".
            entry["url"] = toStd(m_uploadBase.resolved(QUrl(QStringLiteral("%1/%2").arg(batch).arg(index++)))
                                     .toString());
            entry["contentType"] = file.value("contentType", std::string());
            Json headers = Json::object();
            headers["x-goog-meta-batch"] = toStd(batch);
            // The announced size becomes the upper bound: 2048 gives "0,2048", and a file without
            // a size gives "0,0".
            headers["X-Goog-Content-Length-Range"] = toStd(QStringLiteral("0,%1").arg(file.value("size", 0)));
            entry["headers"] = headers;
            uploads.push_back(entry);
        }
        result["batch"] = toStd(batch);
        // An override replaces the upload list in the answer, but the batch is still stored and
        // can be filed.
        result["uploads"] = m_uploadsOverride ? *m_uploadsOverride : uploads;
        return TasmeeAnswer::result(result);
    }
    if (op == u"applyFile") {
        const QString batch = tasmeeArg(data, "batch");
        if (!m_batches.contains(batch))
            return tasmeeRefuse(QStringLiteral("FAILED_PRECONDITION"), "badFile");
        Json application = Json::object();
        application["status"] = "pending";
        application["name"] = tasmeeArg(data, "name");
        application["gender"] = tasmeeArg(data, "gender");
        application["track"] = tasmeeArg(data, "track");
        application["createdAt"] = nowMs();
        // The number of files announced at the start; whether they were uploaded is not looked at
        // here.
        application["documents"] = m_batches.value(batch).size();
        m_applications.insert(*uid, application);
        result["application"] = application;
        return TasmeeAnswer::result(result);
    }
    // Reached by an op that no branch above handles.
    return TasmeeAnswer::error(QStringLiteral("UNIMPLEMENTED"), QStringLiteral("no such op"));
}

} // namespace zorva::test
