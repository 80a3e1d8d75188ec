/*
 * Registers four handlers on the gateway that work straight on the stores held here, so a write by
 * one caller shows in the next answer to another with the same uid. Three of them refuse a call
 * without a uid and reach their store through account(), which makes an empty one on first use.
 * The handlers capture this, so the object must stay alive and in place while the server can call
 * them.
 */
#include "support/sync_functions.h"

#include "features/notification_center/notification_preferences.h"

namespace zorva::test {

namespace {

using Answer = LiveGatewayServer::Answer;

Answer syncUnauthenticated() { return Answer::error(u"UNAUTHENTICATED"_qs, u"no valid id token"_qs); }

} // namespace

SyncFunctions::SyncFunctions(LiveGatewayServer& server)
{
    server.addFunction(u"eduAccountPreferences"_qs, [this](const LiveGatewayServer::Call& call,
                                                           std::optional<QString> uid) -> Answer {
        if (!uid)
            return syncUnauthenticated();
        // Runs before the store is looked up: what it writes is part of this answer, and an
        // account it adds cannot move the entry that store refers to.
        if (beforeAccountAnswer)
            beforeAccountAnswer();
        Account& store = account(*uid);
        const Json& data = call.data;
        bool changed = false;
        if (data.contains("seed") && data.at("seed").is_object()) {
            // A seed fills in only the keys the account lacks: with {a: 1} stored, a seed of {a:
            // 5, b: 2} leaves {a: 1, b: 2}. A patch replaces what is there.
            for (const auto& [key, value] : data.at("seed").items()) {
                if (!store.preferences.contains(key)) {
                    store.preferences[key] = value;
                    changed = true;
                }
            }
        }
        if (data.contains("patch") && data.at("patch").is_object()) {
            for (const auto& [key, value] : data.at("patch").items()) {
                store.preferences[key] = value;
                changed = true;
            }
        }
        // The stamp is a counter, raised once per changing call however many keys were written. A
        // patch counts as a change even when its values equal the stored ones.
        if (changed)
            store.updatedAt += 1;
        Json result = Json::object();
        // At stamp 3, a call with known 3 and nothing to write gets just the flag and the stamp;
        // if it also patches, it gets the whole map and stamp 4.
        if (!changed && data.contains("known") && data.at("known") == store.updatedAt) {
            result["unchanged"] = true;
        } else {
            result["preferences"] = store.preferences;
        }
        result["updatedAt"] = store.updatedAt;
        return Answer::result(result);
    });

    server.addFunction(u"eduProfile"_qs, [this](const LiveGatewayServer::Call& call,
                                                std::optional<QString> uid) -> Answer {
        if (!uid)
            return syncUnauthenticated();
        Account& store = account(*uid);
        const std::string op = call.data.value("op", std::string());
        if (op == "list") {
            Json sections = Json::object();
            for (const auto& [name, entry] : store.sections)
                sections[toStd(name)] = entry.second;
            return Answer::result(Json{{"sections", sections}});
        }
        const QString name = fromStd(call.data.value("name", std::string()));
        if (op == "get") {
            const auto found = store.sections.find(name);
            if (found == store.sections.end())
                return Answer::result(Json::object());
            Json result = Json::object();
            result["json"] = toStd(found->second.first);
            result["updatedAt"] = found->second.second;
            return Answer::result(result);
        }
        if (op == "put") {
            // The section is replaced whole and its stamp kept as sent; the stored stamp is not
            // consulted.
            store.sections[name] = {fromStd(call.data.value("json", std::string())),
                                    call.data.value("updatedAt", qint64(0))};
            return Answer::result(Json::object());
        }
        return Answer::error(u"INVALID_ARGUMENT"_qs, u"unknown op"_qs);
    });

    server.addFunction(u"eduNotifications"_qs, [this](const LiveGatewayServer::Call& call,
                                                      std::optional<QString> uid) -> Answer {
        if (!uid)
            return syncUnauthenticated();
        Account& store = account(*uid);
        const Json& data = call.data;
        // Taken only while the document is empty, and ahead of the patch, which would otherwise
        // fill it and shut the seed out.
        if (store.notifications.empty() && data.contains("seed") && data.at("seed").is_object())
            store.notifications = data.at("seed");
        if (data.contains("patch") && data.at("patch").is_object())
            store.notifications = NotificationPreferences::merge(store.notifications, data.at("patch"));
        return Answer::result(Json{{"preferences", store.notifications}});
    });

    // Reads the list at call time, so a test can change it between calls.
    server.addFunction(u"eduAnnouncements"_qs, [this](const LiveGatewayServer::Call&, std::optional<QString>) {
        return Answer::result(Json{{"items", announcements}});
    });
}

} // namespace zorva::test
