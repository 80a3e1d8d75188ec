#include "support/khair_functions.h"

namespace zorva::test {

namespace {

using KhairAnswer = LiveGatewayServer::Answer;

KhairAnswer khairRefuse(const QString& status, const char* reason)
{
    Json details = Json::object();
    details["reason"] = reason;
    return KhairAnswer::error(status, QString::fromLatin1(reason), std::move(details));
}

QString khairArg(const Json& data, const char* key)
{
    return jsonString(data, key).value_or(QString());
}

// Codes from the join-code alphabet, one after another.
QString khairCodeFor(int serial)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZ23456789");
    QString code;
    int n = serial * 7919 + 104729;
    for (int i = 0; i < 6; ++i) {
        code.append(alphabet.at(n % alphabet.size()));
        n /= int(alphabet.size());
        n += 13 * (i + 1);
    }
    return code;
}

} // namespace

KhairFunctions::KhairFunctions(LiveGatewayServer& server)
{
    server.addFunction(QStringLiteral("eduContest"),
                       [this](const LiveGatewayServer::Call& call, std::optional<QString> uid) {
                           return answer(call, uid);
                       });
}

void KhairFunctions::addPerson(Person person)
{
    m_people.append(std::move(person));
}

KhairFunctions::Person* KhairFunctions::person(const QString& uid)
{
    for (Person& person : m_people)
        if (person.uid == uid)
            return &person;
    return nullptr;
}

KhairFunctions::Group& KhairFunctions::addGroup(const QString& ownerUid, const QString& name)
{
    ++m_serial;
    Group group;
    group.id = QStringLiteral("g%1").arg(m_serial);
    group.name = name;
    group.owner = ownerUid;
    group.code = khairCodeFor(m_serial);
    group.members.append(Member{ownerUid});
    m_groups.append(std::move(group));
    return m_groups.last();
}

KhairFunctions::Group* KhairFunctions::group(const QString& id)
{
    for (Group& group : m_groups)
        if (group.id == id)
            return &group;
    return nullptr;
}

KhairFunctions::Group* KhairFunctions::groupByName(const QString& name)
{
    for (Group& group : m_groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

KhairFunctions::Member* KhairFunctions::member(const QString& groupId, const QString& uid)
{
    Group* found = group(groupId);
    if (!found)
        return nullptr;
    for (Member& member : found->members)
        if (member.uid == uid)
            return &member;
    return nullptr;
}

void KhairFunctions::deleteGroup(QString idCopy)
{
    m_groups.removeIf([&](const Group& group) { return group.id == idCopy; });
}

bool KhairFunctions::isMember(const Group& group, const QString& uid) const
{
    for (const Member& member : group.members)
        if (member.uid == uid)
            return true;
    return false;
}

Json KhairFunctions::personJson(const QString& uid) const
{
    Json person = Json::object();
    for (const Person& known : m_people) {
        if (known.uid != uid)
            continue;
        person["key"] = known.key;
        person["name"] = known.name;
        person["handle"] = known.handle;
    }
    return person;
}

Json KhairFunctions::groupJson(const Group& group, const QString& uid) const
{
    Json object = Json::object();
    object["id"] = group.id;
    object["name"] = group.name;
    object["isOwner"] = group.owner == uid;
    object["max"] = group.max;
    Json members = Json::array();
    for (const Member& member : group.members) {
        Json entry = personJson(member.uid);
        entry["uid"] = member.uid;
        entry["isOwner"] = member.uid == group.owner;
        entry["paused"] = member.paused;
        Json share = Json::array();
        Json stats = Json::object();
        for (const QString& item : member.share) {
            share.push_back(item);
            const auto value = member.stats.find(toStd(item));
            if (value != member.stats.end() && !member.paused)
                stats[toStd(item)] = *value;
        }
        entry["share"] = std::move(share);
        entry["stats"] = std::move(stats);
        entry["joinedDay"] = "2026-01-01";
        if (member.uid == uid) {
            Json me = Json::object();
            me["share"] = entry["share"];
            me["paused"] = member.paused;
            object["me"] = std::move(me);
        }
        members.push_back(std::move(entry));
    }
    object["members"] = std::move(members);
    Json invited = Json::array();
    for (const QString& person : group.invited)
        invited.push_back(personJson(person));
    object["invited"] = std::move(invited);
    Json answer = Json::object();
    answer["group"] = std::move(object);
    return answer;
}

LiveGatewayServer::Answer KhairFunctions::answer(const LiveGatewayServer::Call& call, const std::optional<QString>& uid)
{
    const Json& data = call.data;
    if (khairArg(data, "op") != u"khair")
        return KhairAnswer::error(QStringLiteral("UNIMPLEMENTED"), QStringLiteral("not in this model"));
    if (!uid)
        return KhairAnswer::error(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("no valid id token"));
    const QString step = khairArg(data, "step");
    m_steps.append(step);
    Person* me = person(*uid);
    if (!me)
        return khairRefuse(QStringLiteral("FAILED_PRECONDITION"), "setup");
    const QString groupId = khairArg(data, "groupId");
    Group* target = group(groupId);

    if (step == u"list" || step == u"pending") {
        Json groups = Json::array();
        Json invites = Json::array();
        for (const Group& group : m_groups) {
            if (isMember(group, *uid)) {
                Json summary = Json::object();
                summary["id"] = group.id;
                summary["name"] = group.name;
                summary["count"] = group.members.size();
                summary["isOwner"] = group.owner == *uid;
                groups.push_back(std::move(summary));
            } else if (group.invited.contains(*uid)) {
                Json invite = Json::object();
                invite["groupId"] = group.id;
                invite["groupName"] = group.name;
                invite["from"] = personJson(group.owner);
                invites.push_back(std::move(invite));
            }
        }
        Json answer = Json::object();
        if (step == u"pending") {
            answer["pending"] = invites.size();
            return KhairAnswer::result(std::move(answer));
        }
        answer["ready"] = me->ready;
        answer["groups"] = std::move(groups);
        answer["pending"] = invites.size();
        answer["invites"] = std::move(invites);
        return KhairAnswer::result(std::move(answer));
    }
    if (step == u"search") {
        const QString q = khairArg(data, "q").toLower().remove(u'@');
        Json items = Json::array();
        for (const Person& person : m_people) {
            if (person.uid == *uid || !person.ready)
                continue;
            if (person.name.toLower().contains(q) || person.handle.toLower().contains(q))
                items.push_back(personJson(person.uid));
        }
        Json answer = Json::object();
        answer["items"] = std::move(items);
        return KhairAnswer::result(std::move(answer));
    }
    if (step == u"create") {
        if (!me->ready)
            return khairRefuse(QStringLiteral("FAILED_PRECONDITION"), "setup");
        const QString name = khairArg(data, "name").trimmed();
        if (name.isEmpty() || name.size() > 40)
            return khairRefuse(QStringLiteral("INVALID_ARGUMENT"), "name");
        return KhairAnswer::result(groupJson(addGroup(*uid, name), *uid));
    }
    if (step == u"preview" || step == u"joinByCode") {
        const QString code = khairArg(data, "code");
        Group* byCode = nullptr;
        for (Group& group : m_groups)
            if (group.code == code)
                byCode = &group;
        if (!byCode)
            return khairRefuse(QStringLiteral("NOT_FOUND"), "code");
        if (step == u"preview") {
            Json preview = Json::object();
            preview["groupId"] = byCode->id;
            preview["name"] = byCode->name;
            preview["ownerName"] = personJson(byCode->owner).value("name", "");
            preview["count"] = byCode->members.size();
            preview["status"] = isMember(*byCode, *uid)              ? "member"
                                : byCode->invited.contains(*uid) ? "invited"
                                                                 : "none";
            Json answer = Json::object();
            answer["preview"] = std::move(preview);
            return KhairAnswer::result(std::move(answer));
        }
        if (!me->ready)
            return khairRefuse(QStringLiteral("FAILED_PRECONDITION"), "setup");
        if (!isMember(*byCode, *uid)) {
            byCode->invited.removeAll(*uid);
            if (byCode->members.size() + byCode->invited.size() >= byCode->max)
                return khairRefuse(QStringLiteral("FAILED_PRECONDITION"), "full");
            byCode->members.append(Member{*uid});
        }
        return KhairAnswer::result(groupJson(*byCode, *uid));
    }
    if (!target)
        return khairRefuse(QStringLiteral("NOT_FOUND"), "gone");
    if (step == u"respond") {
        if (!target->invited.contains(*uid))
            return khairRefuse(QStringLiteral("NOT_FOUND"), "gone");
        target->invited.removeAll(*uid);
        if (data.value("accept", false))
            target->members.append(Member{*uid});
        return KhairAnswer::result(groupJson(*target, *uid));
    }
    if (!isMember(*target, *uid))
        return khairRefuse(QStringLiteral("NOT_FOUND"), "gone");
    if (step == u"get")
        return KhairAnswer::result(groupJson(*target, *uid));
    if (step == u"code") {
        Json answer = Json::object();
        answer["code"] = target->code;
        return KhairAnswer::result(std::move(answer));
    }
    if (step == u"invite") {
        const QString key = khairArg(data, "key");
        const Person* invited = nullptr;
        for (const Person& person : m_people)
            if (person.key == key)
                invited = &person;
        if (!invited)
            return khairRefuse(QStringLiteral("NOT_FOUND"), "noAccount");
        if (invited->uid == *uid)
            return khairRefuse(QStringLiteral("INVALID_ARGUMENT"), "self");
        if (isMember(*target, invited->uid))
            return khairRefuse(QStringLiteral("ALREADY_EXISTS"), "member");
        if (target->invited.contains(invited->uid))
            return khairRefuse(QStringLiteral("ALREADY_EXISTS"), "invited");
        if (target->members.size() + target->invited.size() >= target->max)
            return khairRefuse(QStringLiteral("FAILED_PRECONDITION"), "full");
        target->invited.append(invited->uid);
        return KhairAnswer::result(Json::object());
    }
    if (step == u"remove") {
        if (target->owner != *uid)
            return khairRefuse(QStringLiteral("PERMISSION_DENIED"), "notOwner");
        const QString removed = khairArg(data, "uid");
        target->members.removeIf([&](const Member& member) { return member.uid == removed; });
        return KhairAnswer::result(groupJson(*target, *uid));
    }
    if (step == u"leave") {
        target->members.removeIf([&](const Member& member) { return member.uid == *uid; });
        if (target->members.isEmpty())
            deleteGroup(target->id);
        else if (target->owner == *uid)
            target->owner = target->members.first().uid;
        return KhairAnswer::result(Json::object());
    }
    if (step == u"share") {
        Member* mine = member(target->id, *uid);
        mine->share.clear();
        const auto items = data.find("items");
        if (items != data.end() && items->is_array())
            for (const Json& item : *items)
                if (item.is_string())
                    mine->share.append(fromStd(item.get<std::string>()));
        mine->paused = data.value("paused", false);
        return KhairAnswer::result(groupJson(*target, *uid));
    }
    return KhairAnswer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("unknown step"));
}

} // namespace zorva::test
