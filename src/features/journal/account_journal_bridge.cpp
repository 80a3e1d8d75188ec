/*
 * Translates the journal section between its stored form and the text values that account sync
 * carries. Both directions go through values(): encode() sends its result, while decode() uses it
 * as the fallback for keys the account did not send. Whether the duas vault is empty decides which
 * form decode() builds, so a plain journal sends its vault keys as empty text instead of leaving
 * them out. unite() merges item by item, and only for the two plain lists.
 */
#include "features/journal/account_journal_bridge.h"

#include "features/journal/personal_journal.h"
#include "features/journal/personal_journal_store.h"

#include <algorithm>

namespace zorva {

namespace {

Json journalTextOf(const Json& value) { return AccountFields::fieldTextValue(value); }

// Sorting makes the same set of times give the same text whatever their order: 5000 and 3000
// become [3000,5000].
Json journalBridgeMillis(QList<QDateTime> times, bool sort)
{
    Json list = Json::array();
    std::vector<qint64> millis;
    for (const QDateTime& time : times)
        millis.push_back(time.toMSecsSinceEpoch());
    if (sort)
        std::sort(millis.begin(), millis.end());
    for (const qint64 value : millis)
        list.push_back(value);
    return list;
}

// An incoming key wins even when its value is empty; only an absent key falls back to this
// device's value. So an incoming vault of "" turns a sealed journal plain, while no vault key at
// all leaves it sealed.
Json journalValueOf(const Json& values, const Json& incoming, const QString& key)
{
    const std::string name = toStd(key);
    if (incoming.is_object() && incoming.contains(name))
        return incoming.at(name);
    return values.is_object() && values.contains(name) ? values.at(name) : Json(nullptr);
}

} // namespace

QString JournalBridge::section() const { return PersonalJournalStore::kSection; }

QStringList JournalBridge::keys() const { return {kDuas, kDuasVault, kIndex, kPending, kTasks, kTasksVault, kDue}; }

Json JournalBridge::values(const Json& section, const Json& base, bool withClear)
{
    using namespace AccountFields;
    Json result = Json::object();
    // An empty section yields no keys at all, not blank ones, since blank values would read as an
    // emptied journal.
    if (!section.is_object() || section.empty())
        return result;
    const JournalFile file = JournalFile::fromJson(section);
    const auto baseOf = [&](const QString& key) {
        const std::string name = toStd(key);
        return base.is_object() && base.contains(name) ? base.at(name) : Json(nullptr);
    };
    if (!file.isSealed()) {
        const Json content = file.plain.toJson();
        // The blank vaults tell another device that the journal is now plain. Left out, they would
        // make its decode() fall back to its own vault and stay sealed.
        result[toStd(kDuasVault)] = "";
        result[toStd(kTasksVault)] = "";
        // Fields that only the base item has are kept, and base items no longer in the journal are
        // dropped.
        result[toStd(kDuas)] = toStd(overlayItems(maps(content.value("duas", Json::array())), baseOf(kDuas)));
        result[toStd(kTasks)] = toStd(overlayItems(maps(content.value("tasks", Json::array())), baseOf(kTasks)));
        result[toStd(kDue)] = journalTextOf(journalBridgeMillis(file.plain.openDues(), true));
        return result;
    }
    // Without a tasks vault nothing is sent: the lines below would blank the account's plain tasks
    // with no sealed copy to take their place.
    if (!file.tasksVault)
        return result;
    result[toStd(kDuas)] = "";
    result[toStd(kTasks)] = "";
    result[toStd(kDuasVault)] = journalTextOf(*file.vault);
    result[toStd(kTasksVault)] = journalTextOf(*file.tasksVault);
    if (withClear) {
        Json index = Json::array();
        for (const QString& entry : file.index)
            index.push_back(toStd(entry));
        Json pending = Json::array();
        for (const JournalPendingSave& save : file.pending)
            pending.push_back(save.toJson());
        result[toStd(kIndex)] = journalTextOf(index);
        result[toStd(kPending)] = journalTextOf(pending);
    }
    result[toStd(kDue)] = journalTextOf(journalBridgeMillis(file.dues, true));
    return result;
}

Json JournalBridge::encode(const Json& section, const Json& base, const AccountContext&) const
{
    return values(section, base, false);
}

Json JournalBridge::decode(Json section, const Json& incoming, const AccountContext&) const
{
    using namespace AccountFields;
    // The device's own section is put in the same text form as the incoming values, so one lookup
    // serves both. Here the index and queued saves are included, or a sealed journal would lose
    // them on decoding.
    const Json current = values(section, Json::object(), true);
    Json result = Json::object();
    if (section.is_object()) {
        // The lock state belongs to this device and is taken from the section, never from the
        // account. Other unknown keys of the section are not carried over.
        for (const char* lock : {"lockFails", "lockUntil", "remindedUntil"}) {
            if (section.contains(lock))
                result[lock] = section.at(lock);
        }
    }
    const Json vault = map(journalValueOf(current, incoming, kDuasVault));
    if (vault.empty()) {
        result["duas"] = maps(journalValueOf(current, incoming, kDuas));
        result["tasks"] = maps(journalValueOf(current, incoming, kTasks));
        return result;
    }
    const Json tasksVault = map(journalValueOf(current, incoming, kTasksVault));
    if (!tasksVault.empty())
        result["tasksVault"] = tasksVault;
    result["vault"] = vault;
    Json index = Json::array();
    // Only non-empty strings are kept: ["k", "", 4] becomes ["k"].
    for (const Json& entry : list(journalValueOf(current, incoming, kIndex))) {
        if (entry.is_string() && !entry.get_ref<const std::string&>().empty())
            index.push_back(entry);
    }
    result["index"] = index;
    result["pending"] = maps(journalValueOf(current, incoming, kPending));
    Json due = Json::array();
    for (const Json& entry : list(journalValueOf(current, incoming, kDue))) {
        if (!entry.is_number())
            continue;
        // Fractions are cut, not rounded, and non-numbers are skipped: [1.9, "x"] becomes [1].
        if (const auto whole = jsonIntegral<qint64>(entry, JsonWhole::Truncate))
            due.push_back(*whole);
    }
    result["due"] = due;
    // The sealed wrong-code count is bound to its vault: it stays only with that vault.
    if (section.is_object() && section.contains("lockSeal") && section.contains("vault")
        && jsonBytes(section.at("vault")) == jsonBytes(vault))
        result["lockSeal"] = section.at("lockSeal");
    return result;
}

std::optional<Json> JournalBridge::unite(const QString& key, const Json& local, const Json& remote) const
{
    using namespace AccountFields;
    // A vault is one sealed object whose items cannot be told apart here, so it gets no merged
    // value.
    if (key == kDuas || key == kTasks)
        return uniteItems(local, remote);
    return std::nullopt;
}

} // namespace zorva
