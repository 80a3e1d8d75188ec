/*
 * Checks the bridge against expected values written as Python expressions, so the text it produces
 * has to match Python's compact JSON exactly. One table drives encode() and decode() through
 * plain, sealed and mixed journals. Two further tests pin down that a sealed journal's readable
 * text stays out of the encoded values, and which keys can be merged. The sample journals are
 * macros, so that the string literals of the table can splice them in.
 */
#include "features/journal/account_journal_bridge.h"

#include "support/python_json.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

#define JOURNAL_DUA "{'id': 'd1', 'text': 'placeholder one', 'createdAt': '2026-01-01T00:00:00.000'}"
// Only t1 is an open due: t2 has a due time but is done, and t3 has none. The plain encode case
// therefore expects a single time, that of 5 January.
#define JOURNAL_TASKS                                                                                              \
    "[{'id': 't1', 'text': 'task a', 'createdAt': '2026-01-01T00:00:00.000', 'dueAt': '2026-01-05T10:00:00.000'}, " \
    "{'id': 't2', 'text': 'task b', 'createdAt': '2026-01-01T00:00:00.000', 'dueAt': '2026-01-03T10:00:00.000', "  \
    "'doneAt': '2026-01-02T00:00:00.000'}, "                                                                         \
    "{'id': 't3', 'text': 'task c', 'createdAt': '2026-01-01T00:00:00.000'}]"
// The due times are out of order on purpose, to show the sorting. "clear key" stands in both the
// index and a queued save, so a leak of either one is found by searching for it.
#define JOURNAL_SEALED                                                                                             \
    "{'vault': {'v': 1, 'c': 'sealed-duas'}, 'tasksVault': {'v': 1, 'c': 'sealed-tasks'}, 'index': ['clear key'], " \
    "'pending': [{'op': 'remove', 'sourceKey': 'clear key'}], 'due': [5000, 3000], 'lockFails': 2}"

// (operation, section, argument, expected): encode takes a base, decode the incoming values.
struct JournalCase {
    const char* name;
    // "encode" runs encode(); any other text runs decode().
    const char* op;
    const char* section;
    const char* arg;
    const char* expected;
};

// The order of keys inside each expected object matters, because the results are compared as text.
// A change in the order in which the bridge fills its result can fail these cases even when the
// values are equal.
const JournalCase kJournalCases[] = {
    {"plain encode: empty vault keys, lists over the base, open dues", "encode",
     "{'duas': [" JOURNAL_DUA "], 'tasks': " JOURNAL_TASKS ", 'lockFails': 1}",
     "{'pref_personal_duas_v1': t([{'id': 'd1', 'other': 'kept'}, {'id': 'gone'}])}",
     "{'pref_personal_duas_vault_v1': '', 'pref_journal_tasks_vault_v1': '', "
     "'pref_personal_duas_v1': t([{'id': 'd1', 'other': 'kept', 'text': 'placeholder one', "
     "'createdAt': '2026-01-01T00:00:00.000'}]), 'pref_journal_tasks_v1': t(" JOURNAL_TASKS "), "
     "'pref_journal_tasks_due_v1': t([ms('UTC', 2026, 1, 5, 10, 0)])}"},
    {"sealed encode: vaults and dues only, never the clear index or queued saves", "encode", JOURNAL_SEALED, "{}",
     "{'pref_personal_duas_v1': '', 'pref_journal_tasks_v1': '', "
     "'pref_personal_duas_vault_v1': t({'v': 1, 'c': 'sealed-duas'}), "
     "'pref_journal_tasks_vault_v1': t({'v': 1, 'c': 'sealed-tasks'}), 'pref_journal_tasks_due_v1': t([3000, 5000])}"},
    {"sealed without sealed tasks sends nothing", "encode", "{'vault': {'v': 1}}", "{}", "{}"},
    {"empty section sends nothing", "encode", "{}", "{}", "{}"},
    {"locked elsewhere: the plain journal becomes the remote sealed one, lock counters stay", "decode",
     "{'duas': [" JOURNAL_DUA "], 'lockFails': 2, 'remindedUntil': 7, 'other': 1}",
     "{'pref_personal_duas_v1': '', 'pref_journal_tasks_v1': '', 'pref_personal_duas_vault_v1': t({'v': 2}), "
     "'pref_journal_tasks_vault_v1': t({'v': 3}), 'pref_personal_duas_index_v1': t(['k', '', 4]), "
     "'pref_journal_tasks_due_v1': t([1.9, 'x'])}",
     "{'lockFails': 2, 'remindedUntil': 7, 'tasksVault': {'v': 3}, 'vault': {'v': 2}, 'index': ['k'], "
     "'pending': [], 'due': [1]}"},
    {"a sealed journal keeps its own index and queued saves when the account has none", "decode", JOURNAL_SEALED,
     "{'pref_journal_tasks_due_v1': t([9000])}",
     "{'lockFails': 2, 'tasksVault': {'v': 1, 'c': 'sealed-tasks'}, 'vault': {'v': 1, 'c': 'sealed-duas'}, "
     "'index': ['clear key'], 'pending': [{'op': 'remove', 'sourceKey': 'clear key'}], 'due': [9000]}"},
    {"unlocked elsewhere: the sealed journal becomes plain with the remote lists", "decode", JOURNAL_SEALED,
     "{'pref_personal_duas_vault_v1': '', 'pref_journal_tasks_vault_v1': '', "
     "'pref_personal_duas_v1': t([{'id': 'r1'}, 2]), 'pref_journal_tasks_v1': t([{'id': 'r2'}])}",
     "{'lockFails': 2, 'duas': [{'id': 'r1'}], 'tasks': [{'id': 'r2'}]}"},
};

TEST(AccountJournalBridge, PlainAndSealedCasesMatchPythonsCompactText)
{
    // The sample times carry no offset and so are read as local time; the expected milliseconds
    // are worked out for UTC and would not match in another zone.
    test::ScopedTimeZone zone("UTC");
    // All expressions are evaluated in one call. Each case adds three in a row, so seven cases
    // give 21 texts, and the third case has its section, argument and expected value at 6, 7 and
    // 8.
    QStringList expressions;
    for (const JournalCase& line : kJournalCases)
        expressions << QString::fromUtf8(line.section) << QString::fromUtf8(line.arg)
                    << QString::fromUtf8(line.expected);
    const QStringList texts = test::pythonCompactJson(expressions);
    const JournalBridge bridge;
    int index = 0;
    for (const JournalCase& line : kJournalCases) {
        const Json section = parseJson(texts[index].toUtf8());
        const Json arg = parseJson(texts[index + 1].toUtf8());
        const std::string expected = texts[index + 2].toStdString();
        // Moves on only after all three texts of the case have been read.
        index += 3;
        const Json actual = std::string(line.op) == "encode" ? bridge.encode(section, arg, {})
                                                              : bridge.decode(section, arg, {});
        EXPECT_EQ(jsonText(actual).toStdString(), expected) << line.name;
    }
}

TEST(AccountJournalBridge, NoClearTextOfASealedJournalReachesItsAccountValues)
{
    const Json sealed = parseJson(test::pythonCompactJson({QStringLiteral(JOURNAL_SEALED)}).front().toUtf8());
    const JournalBridge bridge;
    const QString sent = jsonText(bridge.encode(sealed, Json::object(), {}));
    // Searches the whole encoded text, so the words are found under whatever key they were sent.
    // The two checks below also fail if a key is sent with an empty value.
    EXPECT_FALSE(sent.contains(u"clear key"_qs)) << sent.toStdString();
    EXPECT_FALSE(sent.contains(u"pref_personal_duas_index_v1"_qs));
    EXPECT_FALSE(sent.contains(u"pref_personal_duas_pending_v1"_qs));
}

TEST(AccountJournalBridge, UnitesOnlyTheTwoPlainLists)
{
    const JournalBridge bridge;
    // A Json made from a C string is a string value and is not parsed, so these are lists in the
    // text form the account holds.
    const Json local("[{\"id\":\"a\"}]");
    const Json remote("[{\"id\":\"b\"}]");
    // The account's items come first and the items only this device has follow, so b stands before
    // a.
    EXPECT_EQ(bridge.unite(JournalBridge::kDuas, local, remote), Json("[{\"id\":\"b\"},{\"id\":\"a\"}]"));
    EXPECT_EQ(bridge.unite(JournalBridge::kTasks, local, remote), Json("[{\"id\":\"b\"},{\"id\":\"a\"}]"));
    // An empty optional counts as false, so this checks that a vault gets no merged value.
    EXPECT_FALSE(bridge.unite(JournalBridge::kDuasVault, local, remote));
}

} // namespace
} // namespace zorva
