#pragma once
// The race in good deeds behind the loopback gateway: op "khair" of "eduContest"
// over a small in-memory model of directory people, groups with their members,
// join codes and invitations. Refusals carry the reason a screen reads
// ({"reason": "full"} and so on) with a matching status.

#include "support/live_gateway_server.h"
#include "utils/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorva::test {

class KhairFunctions {
public:
    struct Person {
        QString uid;
        QString key;
        QString name;
        QString handle;
        bool ready = true;   // has a directory profile
    };
    struct Member {
        QString uid;
        QStringList share{QStringLiteral("pages"), QStringLiteral("time")};
        bool paused = false;
        // Every number of the member, by item name; only the shared ones are sent.
        Json stats = Json::object();
    };
    struct Group {
        QString id;
        QString name;
        QString owner;
        QString code;
        int max = 15;
        QList<Member> members;
        QStringList invited; // uids
    };

    // Makes the model answer "eduContest" calls of op "khair" on the server;
    // other ops are refused as UNIMPLEMENTED.
    explicit KhairFunctions(LiveGatewayServer& server);

    void addPerson(Person person);
    Person* person(const QString& uid);
    // A group made as "create" makes it; its code is the next of a fixed series.
    Group& addGroup(const QString& ownerUid, const QString& name);
    Group* group(const QString& id);
    Group* groupByName(const QString& name);
    Member* member(const QString& groupId, const QString& uid);
    void deleteGroup(QString id);
    QList<Group>& groups() { return m_groups; }

    // The answer of one call, as the server gives it.
    LiveGatewayServer::Answer answer(const LiveGatewayServer::Call& call, const std::optional<QString>& uid);
    // The steps called so far, in order.
    QStringList steps() const { return m_steps; }

private:
    Json groupJson(const Group& group, const QString& uid) const;
    Json personJson(const QString& uid) const;
    bool isMember(const Group& group, const QString& uid) const;

    QList<Person> m_people;
    QList<Group> m_groups;
    QStringList m_steps;
    int m_serial = 0;
};

} // namespace zorva::test
