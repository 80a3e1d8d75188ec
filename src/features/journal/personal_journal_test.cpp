// The journal's stored forms: the plain and the sealed section written key by
// key as sync and other versions read them, read back with malformed items
// dropped one by one, and the operations that derive a new journal from an old.

#include "features/journal/personal_journal.h"

#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// A local time with a non-zero millisecond part: a stored form that dropped the milliseconds would
// fail the round trip.
const QDateTime kJournalMorning(QDate(2026, 3, 1), QTime(9, 30, 0, 250));

// The default salt is fixed, so two keys made here differ only through their codes unless a test
// passes its own salt.
VaultKey journalTestKey(const char* code, QByteArray salt = QByteArray(16, 's'))
{
    // Few rounds: these tests are about the forms, not the cost of guessing.
    return test::wait(PersonalDuaVault::derive(QString::fromLatin1(code), std::move(salt), 1000));
}

Json journalParsed(const char* text)
{
    return parseJson(QByteArray(text));
}

// All entries share one creation time, so a test about order must set createdAt itself or gets a
// tie. Without a sourceKey the entry is no saved dhikr and adds nothing to the clear index.
PersonalDuaEntry makeDua(const QString& id, const QString& text, const QString& sourceKey = QString())
{
    PersonalDuaEntry entry;
    entry.id = id;
    entry.text = text;
    entry.createdAt = kJournalMorning;
    entry.sourceKey = sourceKey;
    return entry;
}

// The creation time comes last here but third in the aggregate, because most callers leave it
// alone. The text contains the id, so tasks with different ids never have equal texts.
JournalTask makeTask(const QString& id, std::optional<QDateTime> due = std::nullopt,
                 std::optional<QDateTime> done = std::nullopt, QDateTime created = kJournalMorning)
{
    return JournalTask{id, QStringLiteral("task ") + id, created, due, done};
}

// The section is compared as text, not as parsed JSON, so the order of the keys counts, and so
// does the absence of optional ones: p_2 is written with nothing but id, text and createdAt.
TEST(JournalStoredForm, PlainSectionIsWrittenKeyByKeyAndReadsBack)
{
    // The store trims what the user types; the stored form must not. The two leading spaces and
    // the trailing one have to survive writing and reading.
    PersonalDuaEntry full = makeDua(u"p_1"_qs, u"  text kept as typed "_qs, u"morning/3"_qs);
    full.category = u"loved_ones"_qs;
    full.fulfilled = true;
    full.fulfilledAt = kJournalMorning.addDays(1);
    full.title = u"a title"_qs;
    full.source = u"a source"_qs;
    full.translation = u"a translation"_qs;
    JournalFile file;
    file.plain.duas = {full, makeDua(u"p_2"_qs, u"short"_qs)};
    file.plain.tasks = {makeTask(u"t_1"_qs, kJournalMorning.addSecs(3600), kJournalMorning.addSecs(60))};
    file.fails = 2;
    file.remindedUntil = QDateTime::fromMSecsSinceEpoch(1772357400000);

    // Holds the creation time as local text without a zone designator; it fills all three
    // createdAt places marked %1. The other times are formatted the same way, so the expectation
    // holds in any time zone.
    const QString offset = kJournalMorning.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_qs);
    const QString expected =
        QStringLiteral(R"({"duas":[{"id":"p_1","text":"  text kept as typed ","createdAt":"%1","category":"loved_ones",)"
                       R"("fulfilled":true,"fulfilledAt":"%2","sourceKey":"morning/3","title":"a title",)"
                       R"("source":"a source","translation":"a translation"},)"
                       R"({"id":"p_2","text":"short","createdAt":"%1"}],)"
                       R"("tasks":[{"id":"t_1","text":"task t_1","createdAt":"%1","dueAt":"%3","doneAt":"%4"}],)"
                       R"("lockFails":2,"remindedUntil":1772357400000})")
            .arg(offset, kJournalMorning.addDays(1).toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_qs),
                 kJournalMorning.addSecs(3600).toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_qs),
                 kJournalMorning.addSecs(60).toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_qs));
    EXPECT_EQ(jsonText(file.toJson()), expected);
    // Comparing whole records also catches a field that is written but not read back.
    EXPECT_EQ(JournalFile::fromJson(file.toJson()), file);
}

TEST(JournalStoredForm, MalformedItemsAreDroppedOneByOne)
{
    struct Case {
        const char* name;
        const char* section;
        int duas;
        int tasks;
    };
    // A missing and an empty id are treated alike, and so are a missing and a blank text. A list
    // that is not an array, like the tasks object in the fourth case, gives no items instead of an
    // error.
    const Case cases[] = {
        {"blank text", R"({"duas":[{"id":"p_1","text":"   "}]})", 0, 0},
        {"no id", R"({"duas":[{"text":"x"}],"tasks":[{"id":"","text":"y"}]})", 0, 0},
        {"text not a text", R"({"duas":[{"id":"p_1","text":5},{"id":"p_2","text":"ok"}]})", 1, 0},
        {"items not objects", R"({"duas":["x",3,null],"tasks":{"id":"t"}})", 0, 0},
        {"good and bad", R"({"duas":[{"id":"p_1","text":"a"}],"tasks":[{"id":"t_1","text":"b"},{"id":"t_2"}]})", 1, 1},
    };
    for (const Case& c : cases) {
        const JournalFile file = JournalFile::fromJson(journalParsed(c.section));
        EXPECT_EQ(file.plain.duas.size(), c.duas) << c.name;
        EXPECT_EQ(file.plain.tasks.size(), c.tasks) << c.name;
    }
}

TEST(JournalStoredForm, FieldsReadStrictly)
{
    // Every value here except id, text and the first due time has a wrong type or an unreadable
    // form, apart from fulfilledAt, which is well formed on purpose.
    const JournalFile file = JournalFile::fromJson(journalParsed(
        R"({"duas":[{"id":"p_1","text":"a","fulfilled":"true","fulfilledAt":"2026-01-01T00:00:00.000",)"
        R"("category":"lovedOnes","createdAt":"not a date","title":7}],)"
        R"("lockFails":"2","due":[1772357400000,"1772357400000",1.5],"lockUntil":2.5})"));
    ASSERT_EQ(file.plain.duas.size(), 1);
    const PersonalDuaEntry& entry = file.plain.duas.first();
    EXPECT_FALSE(entry.fulfilled);
    // The date itself would read, but it is dropped with the flag it belongs to: "true" as a text
    // is not the boolean.
    EXPECT_FALSE(entry.fulfilledAt.has_value());
    EXPECT_EQ(entry.category, QString());
    // An unreadable creation date costs only the date, not the entry: it falls back to the epoch,
    // which puts the dua last in a newest-first list.
    EXPECT_EQ(entry.createdAt.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(entry.title, QString());
    EXPECT_EQ(file.fails, 0);
    EXPECT_FALSE(file.waitUntil.has_value());
    // Of the three due values only the integer is kept; the number in quotes and the fraction are
    // dropped singly.
    ASSERT_EQ(file.dues.size(), 1);
    EXPECT_EQ(file.dues.first().toMSecsSinceEpoch(), 1772357400000);
    // Written back without what did not read.
    const Json back = file.toJson();
    EXPECT_FALSE(back["duas"][0].contains("category"));
    EXPECT_FALSE(back["duas"][0].contains("fulfilled"));
    EXPECT_FALSE(back.contains("lockFails"));

    for (const char* fails : {R"({"lockFails":0})", R"({"lockFails":-3})", R"({"lockFails":"2"})"})
        EXPECT_EQ(JournalFile::fromJson(journalParsed(fails)).fails, 0) << fails;
    // A zone designator gives that instant.
    const auto zoned = journalTimeFromIso(Json("2026-03-01T10:00:00Z"));
    ASSERT_TRUE(zoned);
    // Compared as instants, since a text without a designator is read as local time. On a computer
    // three hours ahead of UTC this one is 13:00 local, with the same milliseconds.
    EXPECT_EQ(zoned->toMSecsSinceEpoch(), QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_FALSE(journalTimeFromIso(Json("soon")).has_value());
}

TEST(JournalStoredForm, SealedSectionRoundTripsAndOpensOnlyWithItsKey)
{
    const VaultKey key = journalTestKey("1234");
    JournalContent content;
    // The Arabic text shows that non-ASCII content survives sealing. The word "plain" in the
    // second dua is the marker searched for in the written section below.
    content.duas = {makeDua(u"p_1"_qs, u"نص تجريبي"_qs, u"set/1"_qs), makeDua(u"p_2"_qs, u"plain"_qs)};
    // The later due time is stored first, so the clear list is ascending only if it gets sorted.
    // t_3 has the earliest due time but is done, so including it by mistake would put it in front.
    content.tasks = {makeTask(u"t_1"_qs, kJournalMorning.addDays(2)), makeTask(u"t_2"_qs, kJournalMorning.addDays(1)),
                     makeTask(u"t_3"_qs, kJournalMorning, kJournalMorning)};
    JournalFile plain;
    plain.plain = content;
    plain.remindedUntil = kJournalMorning;
    // The key passed decides the form written: with one the content is sealed, with none it is
    // written plain. Fields outside the content, such as remindedUntil, carry over from the file
    // it is called on.
    const JournalFile sealed = plain.withContent(content, key);

    const Json section = sealed.toJson();
    QStringList keys;
    for (auto it = section.begin(); it != section.end(); ++it)
        keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys, (QStringList{u"vault"_qs, u"tasksVault"_qs, u"index"_qs, u"due"_qs, u"remindedUntil"_qs}));
    EXPECT_EQ(section["index"], journalParsed(R"(["set/1"])"));
    EXPECT_EQ(section["due"], Json::array({journalMillis(kJournalMorning.addDays(1)), journalMillis(kJournalMorning.addDays(2))}))
        << "open tasks only, ascending";
    EXPECT_FALSE(section.contains("duas"));
    EXPECT_EQ(jsonText(section).indexOf(u"plain"_qs), -1) << "nothing of the content in the clear";

    const JournalFile read = JournalFile::fromJson(section);
    EXPECT_TRUE(read.isSealed());
    EXPECT_EQ(read.contentWith(key), content);
    // A key that does not fit is an ordinary answer for openWith, which returns nothing, as trying
    // a passcode needs. contentWith throws for the same mismatch.
    EXPECT_FALSE(read.openWith(journalTestKey("1235")).has_value());

    // Gives an empty string when nothing is thrown, so a missing exception shows up as a wrong
    // message. Other exception types pass through and fail the test.
    const auto failure = [](const JournalFile& file, const std::optional<VaultKey>& k) {
        try {
            file.contentWith(k);
        } catch (const JournalStateError& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    };
    EXPECT_EQ(failure(read, journalTestKey("9999")), u"the journal is sealed under another code");
    EXPECT_EQ(failure(read, std::nullopt), u"the journal is locked");
    // A key in hand for a plain file is a mismatch too. The store meets it when sync has replaced
    // the sealed section with a plain one while it still holds its key.
    EXPECT_EQ(failure(plain, key), u"the journal no longer has a code");
    EXPECT_EQ(plain.contentWith(std::nullopt), content);

    // Every seal draws a fresh nonce.
    EXPECT_NE(plain.withContent(content, key).vault, sealed.vault);
    // Back to the plain form: vaults and clear companions go, the counters stay.
    JournalFile counted = sealed.failedAt(kJournalMorning);
    const JournalFile unsealed = counted.withContent(content, std::nullopt);
    EXPECT_FALSE(unsealed.isSealed());
    EXPECT_TRUE(unsealed.index.isEmpty() && unsealed.dues.isEmpty() && !unsealed.tasksVault);
    EXPECT_EQ(unsealed.fails, 1);
}

TEST(JournalStoredForm, OlderFormsAndUnreadableTasksVaults)
{
    const VaultKey key = journalTestKey("0000");
    // The one-vault form: an object with both lists, and no tasks vault.
    JournalFile old;
    // The dua vault of the current form holds a bare list, as the "[]" further down does. An
    // object with both lists must still open, with its tasks taken from this vault because there
    // is no other.
    old.vault = PersonalDuaVault::seal(
        QStringLiteral(R"({"duas":[{"id":"p_1","text":"a"}],"tasks":[{"id":"t_1","text":"b"}]})"), key);
    const auto opened = old.openWith(key);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->duas.size(), 1);
    EXPECT_EQ(opened->tasks.size(), 1);
    // A vault and "duas" together: sealed, and the clear duas are not read.
    const JournalFile both = JournalFile::fromJson(
        journalParsed(R"({"vault":{"v":1},"duas":[{"id":"p_1","text":"a"}],"tasksVault":[1]})"));
    EXPECT_TRUE(both.isSealed());
    EXPECT_TRUE(both.plain.duas.isEmpty());
    // A tasks vault that is not an object is ignored on its own and does not stop the section from
    // counting as sealed.
    EXPECT_FALSE(both.tasksVault.has_value());
    EXPECT_EQ(JournalContent::decodeSealed(u"not json"_qs), JournalContent());

    // A tasks vault under another key survives a write without tasks and is
    // replaced by one with a makeTask.
    JournalFile foreign;
    foreign.vault = PersonalDuaVault::seal(u"[]"_qs, key);
    foreign.tasksVault = PersonalDuaVault::seal(u"[]"_qs, journalTestKey("7777"));
    JournalContent noTasks;
    noTasks.duas = {makeDua(u"p_1"_qs, u"a"_qs)};
    // These tasks cannot be read with this key, so a write that has none of its own must carry
    // their vault along untouched, or they would be lost. Sealing an empty list again would also
    // show here, because each seal has a new nonce.
    EXPECT_EQ(foreign.withContent(noTasks, key).tasksVault, foreign.tasksVault);
    JournalContent withTask = noTasks.withTask(makeTask(u"t_1"_qs));
    const JournalFile replaced = foreign.withContent(withTask, key);
    EXPECT_NE(replaced.tasksVault, foreign.tasksVault);
    EXPECT_EQ(replaced.openWith(key)->tasks.size(), 1);
}

TEST(JournalContentOperations, SavedAdhkarQueueAndAbsorb)
{
    JournalFile sealed;
    // An empty object is enough to count as sealed: queueing needs no key, as it works on the
    // clear index and the pending list alone.
    sealed.vault = Json::object();
    sealed.index = {u"a/1"_qs};
    const auto add = [](const QString& key, const QString& id) {
        return JournalPendingSave::addition(makeDua(id, u"dhikr"_qs, key));
    };
    EXPECT_EQ(sealed.queued(add(u"a/1"_qs, u"p_9"_qs)), sealed) << "already saved";
    EXPECT_EQ(sealed.queued(JournalPendingSave::removal(u"b/2"_qs)), sealed) << "not saved";
    // The index goes from a/1 to a/1 and b/2, then to b/2 alone. Both steps stay pending, because
    // the dua behind a/1 is still inside the vault and can be removed only once that is opened.
    const JournalFile queued = sealed.queued(add(u"b/2"_qs, u"p_1"_qs)).queued(JournalPendingSave::removal(u"a/1"_qs));
    EXPECT_EQ(queued.index, QStringList{u"b/2"_qs});
    ASSERT_EQ(queued.pending.size(), 2);
    const JournalFile reread = JournalFile::fromJson(queued.toJson());
    EXPECT_EQ(reread.pending, queued.pending);

    // Pending saves are applied in the order they were queued: p_1 is added, removed by its key,
    // then p_2 is added under the same key. With the removal applied last nothing would remain.
    const JournalContent absorbed = JournalContent().absorbing(
        {add(u"k"_qs, u"p_1"_qs), JournalPendingSave::removal(u"k"_qs), add(u"k"_qs, u"p_2"_qs)});
    ASSERT_EQ(absorbed.duas.size(), 1);
    EXPECT_EQ(absorbed.duas.first().id, u"p_2");
    // Duplicates are recognised by source key, not by id, so p_3 is refused and the entry already
    // there stays.
    EXPECT_EQ(absorbed.withSaved(makeDua(u"p_3"_qs, u"again"_qs, u"k"_qs)), absorbed);

    // A pending addition whose entry has another key, or an unknown op, is dropped.
    const JournalFile odd = JournalFile::fromJson(journalParsed(
        R"({"pending":[{"op":"add","sourceKey":"x","entry":{"id":"p_1","text":"t","sourceKey":"y"}},)"
        R"({"op":"rename","sourceKey":"x"},{"op":"remove","sourceKey":""},{"op":"remove","sourceKey":"z"}]})"));
    // The third item is dropped as well, for its empty key, which leaves only the last.
    EXPECT_EQ(odd.pending, QList<JournalPendingSave>{JournalPendingSave::removal(u"z"_qs)});
}

TEST(JournalContentOperations, OrderOfDuasAndTasks)
{
    const QDateTime t = kJournalMorning;
    const QList<PersonalDuaEntry> duas{makeDua(u"a"_qs, u"x"_qs), makeDua(u"b"_qs, u"x"_qs), makeDua(u"c"_qs, u"x"_qs)};
    QList<PersonalDuaEntry> stored = duas;
    // a is ten seconds newer than the others; b and c tie, so c, stored later, comes before b.
    stored[0].createdAt = t.addSecs(10);
    stored[2].category = u"sick"_qs;
    QStringList ids;
    for (const PersonalDuaEntry& e : PersonalDuaEntry::shown(stored, std::nullopt))
        ids << e.id;
    EXPECT_EQ(ids, (QStringList{u"a"_qs, u"c"_qs, u"b"_qs})) << "newest first, later stored first on a tie";
    EXPECT_EQ(PersonalDuaEntry::shown(stored, u"sick"_qs).size(), 1);
    // An empty key is a filter of its own and gives a and b; only a missing category means no
    // filter.
    EXPECT_EQ(PersonalDuaEntry::shown(stored, QString()).size(), 2) << "the empty key is General";

    QList<JournalTask> tasks{makeTask(u"done_old"_qs, {}, t.addSecs(1)), makeTask(u"open_plain_old"_qs, {}, {}, t),
                             makeTask(u"due_next_year"_qs, t.addYears(1)), makeTask(u"done_new"_qs, {}, t.addSecs(9)),
                             makeTask(u"due_soon"_qs, t.addSecs(60)), makeTask(u"open_plain_new"_qs, {}, {}, t.addSecs(5))};
    // The comparison is used directly as the sort predicate, so it must stay a strict weak
    // ordering.
    std::stable_sort(tasks.begin(), tasks.end(), &JournalTask::compare);
    QStringList order;
    for (const JournalTask& x : tasks)
        order << x.id;
    // Open tasks with a due time come first, the nearest leading, then open ones without, newest
    // first, then done ones, the last finished leading.
    EXPECT_EQ(order, (QStringList{u"due_soon"_qs, u"due_next_year"_qs, u"open_plain_new"_qs, u"open_plain_old"_qs,
                                  u"done_new"_qs, u"done_old"_qs}));
}

TEST(JournalContentOperations, WrongCodeBackoff)
{
    // The fifth wrong code costs 30 seconds and each further one doubles that, up to 900: the
    // tenth would give 960 and is capped.
    const int expected[] = {0, 0, 0, 0, 0, 30, 60, 120, 240, 480, 900, 900, 900};
    for (int fails = 0; fails < int(std::size(expected)); ++fails)
        EXPECT_EQ(journalBackoffFor(fails).count(), expected[fails]) << fails;
    // A very large count must stay at the cap; doubling 995 times unchecked would overflow.
    EXPECT_EQ(journalBackoffFor(1000).count(), 900);
    JournalFile file;
    for (int i = 0; i < 4; ++i)
        file = file.failedAt(kJournalMorning);
    EXPECT_FALSE(file.waitUntil.has_value());
    file = file.failedAt(kJournalMorning);
    EXPECT_EQ(file.waitUntil, kJournalMorning.addSecs(30));
    EXPECT_EQ(file.toJson()["lockUntil"], journalMillis(kJournalMorning.addSecs(30)));
    // Only the count and the wait were set on this file, so clearing them leaves one equal to a
    // new file.
    EXPECT_EQ(file.cleared(), JournalFile());
    file.remindedUntil = kJournalMorning;
    JournalFile kept;
    kept.remindedUntil = kJournalMorning;
    // Wiping drops the count and the wait along with the content, but keeps how far reminders have
    // been given.
    EXPECT_EQ(file.wiped(), kept);
}

} // namespace
} // namespace zorva
