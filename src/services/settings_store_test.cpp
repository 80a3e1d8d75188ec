/*
 * Runs SettingsStore on a real settings.json in a temporary folder and checks what the store
 * answers, what is on disk and who was told, by machineWrites or by the hook. The first tests
 * cover key names, typed values, notices and account merging. The later ones plant damaged,
 * foreign or leftover files and check what a load makes of them. A store reads its file just once,
 * so a test that needs a reload creates another store on the same folder.
 */
#include "services/settings_store.h"

#include "support/fake_clock.h"
#include "support/hostile_json.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

class SettingsStoreTest : public ::testing::Test {
protected:
    // Parses the file on disk, past the store's memory, so a test sees what was really saved.
    Json fileContent() const { return parseJson(dir.read(SettingsStore::kFileName)); }

    test::TempDir dir;
    test::FakeClock clock;
    // Declared last because members are built in order and the store needs the folder and the
    // clock, to which it keeps a reference.
    SettingsStore store{dir.path(), clock};
};

TEST(SettingsKeySchemeTest, ScopedKeysUseBase64UrlOfTheScopeWithPadding)
{
    struct Case {
        QString scope;
        QString key;
        QString physical;
    };
    const Case cases[] = {
        {"user:u1", "prayer.method", "accountSettings.dXNlcjp1MQ==.prayer.method"},
        {"guest:abc", "notifications.startup", "accountSettings.Z3Vlc3Q6YWJj.notifications.startup"},
        {"user:ab", "prayer.place", "accountSettings.dXNlcjphYg==.prayer.place"},
        {"user:abcd", "x", "accountSettings.dXNlcjphYmNk.x"},
        // '?' and '>' bytes show the url-safe alphabet: '_' and '-' instead of '/' and '+'.
        {"user:?\?>", "k", "accountSettings.dXNlcjo_Pz4=.k"},
        {"guest:ملف", "k", "accountSettings.Z3Vlc3Q62YXZhNmB.k"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsStore::scopedKey(c.scope, c.key), c.physical) << c.scope.toStdString();
}

TEST_F(SettingsStoreTest, PhysicalKeyIsScopedOnlyForBoundKeysWithAScope)
{
    // Nothing is bound yet, so even an explicit scope id leaves the key plain. After the bind,
    // scoping needs both a scope id and a key in the set; the last two checks drop one each.
    EXPECT_EQ(store.physicalKey("prayer.method", QString("user:u1")), "prayer.method");
    store.bindAccountSettings({"prayer.method"}, QString("user:u1"));
    EXPECT_EQ(store.physicalKey("prayer.method", QString("user:u1")), "accountSettings.dXNlcjp1MQ==.prayer.method");
    EXPECT_EQ(store.physicalKey("prayer.method", std::nullopt), "prayer.method");
    EXPECT_EQ(store.physicalKey("app.locale", QString("user:u1")), "app.locale");
}

TEST_F(SettingsStoreTest, UnboundWriteStoresPlainKeyAndAnnouncesIt)
{
    QSignalSpy writes(&store, &SettingsStore::machineWrites);
    wait(store.writeString("prayer.method", "x"));
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(writes.at(0).at(0).toString(), "prayer.method");
    EXPECT_EQ(fileContent(), Json::parse(R"({"prayer.method":"x"})"));
    EXPECT_EQ(store.readString("prayer.method"), QString("x"));
}

TEST_F(SettingsStoreTest, ScopedWriteGoesToTheScopeCallsTheHookAndLeavesThePlainValue)
{
    // Saved before the bind, so it goes under the plain key. The spy is created later and does not
    // count this write's signal.
    wait(store.writeString("prayer.method", "plain"));
    QStringList hookCalls;
    store.setAccountWriteHook([&](const QString& scope, const QString& key) -> QCoro::Task<> {
        hookCalls << scope + "|" + key;
        co_return;
    });
    store.bindAccountSettings({"prayer.method"}, QString("user:u1"));
    QSignalSpy writes(&store, &SettingsStore::machineWrites);

    wait(store.writeString("prayer.method", "scoped"));

    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(hookCalls, QStringList{"user:u1|prayer.method"});
    EXPECT_EQ(store.readString("prayer.method"), QString("scoped"));
    EXPECT_EQ(fileContent(),
              Json::parse(R"({"prayer.method":"plain","accountSettings.dXNlcjp1MQ==.prayer.method":"scoped"})"));

    // Without a binding the logical key means the plain entry again; the scoped value stays in the
    // file. The revision is 2 because each of the two binds adds one.
    store.bindAccountSettings({}, std::nullopt);
    EXPECT_EQ(store.readString("prayer.method"), QString("plain"));
    EXPECT_EQ(store.accountRevision(), 2);
}

TEST_F(SettingsStoreTest, TypesSurviveExactlyOnDiskAndAcrossReload)
{
    wait(store.writeString("a.text", "true"));
    wait(store.writeBool("a.flag", true));
    // 800.0 must keep its fraction on disk: a bare 800 would be parsed as an integer and fail the
    // float check below.
    wait(store.writeDouble("a.width", 800.0));
    wait(store.writeDouble("a.scale", 1.25));
    const Json content = fileContent();
    EXPECT_TRUE(content["a.text"].is_string());
    EXPECT_TRUE(content["a.flag"].is_boolean());
    EXPECT_TRUE(content["a.width"].is_number_float());
    // The members stand in the order they were written, not in alphabetical order, so this
    // comparison also pins the order in the file.
    EXPECT_EQ(jsonText(content), R"({"a.text":"true","a.flag":true,"a.width":800.0,"a.scale":1.25})");

    SettingsStore again(dir.path(), clock);
    wait(again.ensureLoaded());
    EXPECT_EQ(again.readString("a.text"), QString("true"));
    EXPECT_TRUE(again.readBool("a.flag"));
    EXPECT_EQ(again.readDouble("a.width"), 800.0);
    EXPECT_EQ(again.readDouble("a.scale"), 1.25);
    // A value of another type is not converted.
    EXPECT_FALSE(again.readBool("a.text"));
    EXPECT_EQ(again.readString("a.flag"), std::nullopt);
    EXPECT_EQ(again.readDouble("a.text"), std::nullopt);
}

TEST_F(SettingsStoreTest, UnsupportedTypeIsRefusedAndAnnouncesNothing)
{
    QSignalSpy writes(&store, &SettingsStore::machineWrites);
    try {
        // An int is not one of the three storable types. The exception is thrown inside the
        // coroutine and comes out of wait, before anything is saved or announced.
        wait(store.writeValue("prayer.hijriOffset", QVariant(5)));
        FAIL() << "an integer was stored";
    } catch (const PreferenceArgumentError& error) {
        EXPECT_EQ(error.name(), "prayer.hijriOffset");
        EXPECT_EQ(error.value(), QVariant(5));
        EXPECT_NE(std::string(error.what()).find("Unsupported preference type"), std::string::npos);
    }
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(store.has("prayer.hijriOffset"));
}

TEST_F(SettingsStoreTest, FailedPersistIsAStateErrorAndChangesNothing)
{
    wait(store.writeString("a", "1"));
    // A folder where the file's staging copy would go makes every write fail.
    QDir(dir.path()).mkpath(SettingsStore::kFileName + ".tmp");
    QSignalSpy writes(&store, &SettingsStore::machineWrites);
    // The inner catch checks the message and throws again, so that EXPECT_THROW can still check
    // the type.
    EXPECT_THROW(
        {
            try {
                wait(store.writeString("a", "2"));
            } catch (const PreferenceStateError& error) {
                EXPECT_STREQ(error.what(), "Could not persist preference: a");
                throw;
            }
        },
        PreferenceStateError);
    EXPECT_EQ(writes.count(), 0);
    // The value in memory must be 1 as well, or the store would answer with something the file
    // does not hold.
    EXPECT_EQ(store.readString("a"), QString("1"));
}

TEST_F(SettingsStoreTest, ReadsBeforeLoadAnswerNothing)
{
    // The stored flag is false and the fallback passed is true, so the answer shows which one was
    // used: true before the load, false after it.
    dir.write(SettingsStore::kFileName, R"({"a":"x","flag":false})");
    EXPECT_EQ(store.readString("a"), std::nullopt);
    EXPECT_TRUE(store.readBool("flag", true));
    EXPECT_FALSE(store.has("a"));
    EXPECT_FALSE(store.storedInAnyScope("a"));
    EXPECT_TRUE(store.accountValues({"a"}, std::nullopt).isEmpty());
    wait(store.ensureLoaded());
    EXPECT_EQ(store.readString("a"), QString("x"));
    EXPECT_FALSE(store.readBool("flag", true));
    EXPECT_TRUE(store.readBool("absent", true));
}

TEST_F(SettingsStoreTest, FirstWriteLoadsTheStoredValuesFirst)
{
    dir.write(SettingsStore::kFileName, R"({"kept":"yes"})");
    // Without a load first, this write would save a file that holds only new, and kept would be
    // lost.
    wait(store.writeBool("new", true));
    EXPECT_EQ(fileContent(), Json::parse(R"({"kept":"yes","new":true})"));
}

TEST_F(SettingsStoreTest, RemoveAnnouncesButRemoveAllDoesNot)
{
    wait(store.writeString("a", "1"));
    wait(store.writeString("b", "2"));
    QSignalSpy writes(&store, &SettingsStore::machineWrites);
    wait(store.removeAll({"a"}));
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(store.has("a"));
    // remove goes through writeValue and so emits, while removeAll saves directly. With the last
    // key gone the file holds {} and is not deleted.
    wait(store.remove("b"));
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(writes.at(0).at(0).toString(), "b");
    EXPECT_EQ(fileContent(), Json::object());
}

TEST_F(SettingsStoreTest, RemoveAllCallsTheHookForScopedKeys)
{
    store.bindAccountSettings({"s"}, QString("guest:abc"));
    wait(store.writeString("s", "v"));
    wait(store.writeString("m", "v"));
    QStringList hookCalls;
    store.setAccountWriteHook([&](const QString& scope, const QString& key) -> QCoro::Task<> {
        hookCalls << scope + "|" + key;
        co_return;
    });
    // m is not in the bound set, so it is removed without a hook call. The hook was set after the
    // two writes, so they do not count.
    wait(store.removeAll({"m", "s"}));
    EXPECT_EQ(hookCalls, QStringList{"guest:abc|s"});
    EXPECT_EQ(fileContent(), Json::object());
}

TEST_F(SettingsStoreTest, ApplyAccountValuesIsTheLocalHalfOfAThreeWayMerge)
{
    const QSet<QString> keys{"p.same", "p.changed", "p.gone", "p.new"};
    store.bindAccountSettings(keys, QString("user:u1"));
    wait(store.writeString("p.same", "base"));
    wait(store.writeString("p.changed", "local"));
    wait(store.writeString("p.gone", "base"));
    QSignalSpy writes(&store, &SettingsStore::machineWrites);
    int hookCalls = 0;
    store.setAccountWriteHook([&](const QString&, const QString&) -> QCoro::Task<> {
        ++hookCalls;
        co_return;
    });

    const QVariantMap base{{"p.same", "base"}, {"p.changed", "base"}, {"p.gone", "base"}};
    const QVariantMap incoming{{"p.same", "remote"}, {"p.changed", "remote"}, {"p.new", true}};
    // p.same equals its base and takes remote. p.changed holds local, not base, and stays. p.gone
    // equals its base but is absent from incoming, so it is removed. p.new is absent from both the
    // store and base, which counts as equal, and takes true.
    wait(store.applyAccountValues(keys, QString("user:u1"), incoming, base));

    EXPECT_EQ(store.readString("p.same"), QString("remote"));
    EXPECT_EQ(store.readString("p.changed"), QString("local"));
    EXPECT_FALSE(store.has("p.gone"));
    EXPECT_TRUE(store.readBool("p.new"));
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(hookCalls, 0);

    const QVariantMap values = store.accountValues(keys, QString("user:u1"));
    EXPECT_EQ(values, (QVariantMap{{"p.same", "remote"}, {"p.changed", "local"}, {"p.new", true}}));
}

TEST_F(SettingsStoreTest, ApplyAccountValuesComparesTypesExactly)
{
    store.bindAccountSettings({"k"}, QString("user:u1"));
    wait(store.writeBool("k", true));
    // A base of 1.0 is not the stored true: the local value stays.
    wait(store.applyAccountValues({"k"}, QString("user:u1"), {{"k", "remote"}}, {{"k", 1.0}}));
    EXPECT_TRUE(store.readBool("k"));
}

TEST_F(SettingsStoreTest, StoredInAnyScopeSeesScopedForms)
{
    dir.write(SettingsStore::kFileName, R"({"accountSettings.Z3Vlc3Q6YWJj.notifications.startup":true})");
    wait(store.ensureLoaded());
    EXPECT_TRUE(store.storedInAnyScope("notifications.startup"));
    EXPECT_FALSE(store.storedInAnyScope("notifications.sound"));
    // The value belongs to guest:abc and no account is bound, so has() looks up the plain key and
    // finds nothing.
    EXPECT_FALSE(store.has("notifications.startup"));
}

TEST_F(SettingsStoreTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty)
{
    dir.write(SettingsStore::kFileName, "{\"a\": tru");
    // There is no backup to restore, so the load ends with empty settings instead of an exception,
    // and the store can be written at once.
    wait(store.ensureLoaded());
    EXPECT_FALSE(store.has("a"));
    EXPECT_TRUE(dir.exists(SettingsStore::kFileName + ".unreadable-20260301T120000000Z"));
    wait(store.writeBool("a", true));
    EXPECT_EQ(fileContent(), Json::parse(R"({"a":true})"));
}

TEST_F(SettingsStoreTest, EachWriteKeepsThePreviousSettingsAsTheBackup)
{
    wait(store.writeString("a", "1"));
    EXPECT_FALSE(dir.exists(SettingsStore::kFileName + ".bak"));
    // The backup lags one write behind: after this write it has a but not b.
    wait(store.writeString("b", "2"));
    EXPECT_EQ(parseJson(dir.read(SettingsStore::kFileName + ".bak")), Json::parse(R"({"a":"1"})"));
    EXPECT_EQ(fileContent(), Json::parse(R"({"a":"1","b":"2"})"));
    // A load of good settings with no backup seeds one.
    QFile::remove(dir.path(SettingsStore::kFileName + ".bak"));
    SettingsStore later(dir.path(), clock);
    wait(later.ensureLoaded());
    EXPECT_EQ(dir.read(SettingsStore::kFileName + ".bak"), dir.read(SettingsStore::kFileName));
}

// Damaged or hostile settings come back from their last good copy, and the user
// is not troubled.
TEST_F(SettingsStoreTest, DamagedSettingsAreRestoredFromTheirLastGoodCopy)
{
    QList<test::HostileDocument> damaged = test::hostileDocuments(R"({"a":"1","b":"2"})");
    // The first three are valid JSON but not objects. The byte 0xFF never occurs in UTF-8, so the
    // last is refused for its encoding.
    damaged << test::HostileDocument{"an array", "[1]"} << test::HostileDocument{"a text", "\"a\""}
            << test::HostileDocument{"null", "null"} << test::HostileDocument{"invalid UTF-8", "{\"a\":\"\xff\"}"};
    int row = 0;
    for (const test::HostileDocument& document : damaged) {
        SCOPED_TRACE(document.name);
        const QString folder = dir.path(QString::number(row++));
        {
            // Two writes leave a and b in the main file and only a in the backup, which is all
            // that a restore can bring back. The block ends the writer's life before its file is
            // overwritten.
            SettingsStore writer(folder, clock);
            wait(writer.writeString("a", "1"));
            wait(writer.writeString("b", "2"));
        }
        QFile file(QDir(folder).filePath(SettingsStore::kFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.bytes);
        file.close();

        SettingsStore reader(folder, clock);
        EXPECT_NO_THROW(wait(reader.ensureLoaded()));
        EXPECT_EQ(reader.readString("a"), QString("1"));
        EXPECT_FALSE(reader.has("b"));  // written after the backup was taken
        EXPECT_FALSE(reader.lostOnLoad());
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(SettingsStore::kFileName + ".unreadable-20260301T120000000Z")));
        // row was advanced when the folder was named, so row - 1 is the current folder, here
        // relative to the temporary one.
        EXPECT_EQ(parseJson(dir.read(QString::number(row - 1) + "/" + SettingsStore::kFileName)),
                  Json::parse(R"({"a":"1"})"));
    }
}

// Another store's file, or a link to any JSON file, is not the settings: it is set
// aside for the last good copy, which stays the backup after the next write, and
// the file a link named is never written through.
TEST_F(SettingsStoreTest, AStandInFileOrALinkIsNotTakenForTheSettings)
{
    const QByteArray good = R"({"a":"1"})";
    const QByteArray strangers[] = {
        R"({"tasbih":{"n":4},"_sections":{"tasbih":20}})",
        R"({"last_page":12,"bookmarks":[1,2]})",
        R"({"formatVersion":1,"profiles":[],"activeId":null})",
        good,
    };
    int row = 0;
    for (const QByteArray& stranger : strangers) {
        // The last one is good settings, but only a link to them.
        for (const bool asLink : {false, true}) {
            // As a plain file, good would be the user's own settings, so it is tested only behind
            // a link. That makes seven folders: three strangers twice and good once.
            if (!asLink && stranger == good)
                continue;
            SCOPED_TRACE(stranger.toStdString() + (asLink ? " (a link to it)" : ""));
            const QString folder = QString::number(row++);
            const QString other = dir.write(folder + "-other.json", stranger);
            const QString main = folder + "/" + SettingsStore::kFileName;
            dir.write(main + ".bak", good);
            if (asLink)
                ASSERT_TRUE(QFile::link(other, dir.path(main)));
            else
                dir.write(main, stranger);
            SettingsStore reader(dir.path(folder), clock);
            wait(reader.ensureLoaded());
            EXPECT_EQ(reader.readString("a"), QString("1"));
            EXPECT_FALSE(reader.has("last_page"));
            // The link itself is renamed, not the file it points to, so the set-aside entry is a
            // link exactly when one was planted.
            EXPECT_EQ(QFileInfo(dir.path(main + ".unreadable-20260301T120000000Z")).isSymLink(), asLink);
            wait(reader.writeString("b", "2"));
            // The restored main equals good, so moving it to the backup on this write leaves the
            // same bytes there.
            EXPECT_EQ(dir.read(main + ".bak"), good);
            EXPECT_FALSE(QFileInfo(dir.path(main)).isSymLink());
            EXPECT_EQ(dir.read(folder + "-other.json"), stranger);
        }
    }
}

// Settings of another computer or program put in place of the file share no key
// with the backup that the last write left (each write changes one key), and a
// folder in place is no file: both give way to the backup, which the next write
// keeps. Settings that do share a key are the user's, however odd.
TEST_F(SettingsStoreTest, SettingsThatAreNotTheseGiveWayToTheirBackup)
{
    struct Case {
        const char* name;
        QByteArray main; // empty: a folder
        QByteArray backup; // empty: none
        std::optional<QString> a;
        bool setAside;
    };
    // {"a":"2","junk":"x"} shares a with its backup, so it is kept and a reads 2. {} and
    // {"junk":"x"} share no key and give way, so a reads 1. With no backup there is nothing to
    // compare with, so the main stays and a is absent.
    const Case cases[] = {
        {"a stranger's settings", R"({"junk":"x"})", R"({"a":"1"})", QString("1"), true},
        {"emptied", "{}", R"({"a":"1"})", QString("1"), true},
        {"a folder", {}, R"({"a":"1"})", QString("1"), true},
        {"one key in common", R"({"a":"2","junk":"x"})", R"({"a":"1"})", QString("2"), false},
        {"no backup to tell by", R"({"junk":"x"})", {}, std::nullopt, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QString::number(row++);
        const QString main = folder + "/" + SettingsStore::kFileName;
        if (c.main.isEmpty())
            ASSERT_TRUE(QDir().mkpath(dir.path(main)));
        else
            dir.write(main, c.main);
        if (!c.backup.isEmpty())
            dir.write(main + ".bak", c.backup);
        SettingsStore reader(dir.path(folder), clock);
        EXPECT_NO_THROW(wait(reader.ensureLoaded()));
        EXPECT_EQ(reader.readString("a"), c.a);
        EXPECT_FALSE(reader.lostOnLoad());
        EXPECT_EQ(QFileInfo::exists(dir.path(main + ".unreadable-20260301T120000000Z")), c.setAside);
        wait(reader.writeString("b", "2"));
        // In these rows the main was restored from the backup, so the next write moves identical
        // bytes into .bak. In the others it moves the kept main there, so the old backup is no
        // measure.
        if (c.setAside) {
            EXPECT_EQ(dir.read(main + ".bak"), c.backup);
            EXPECT_FALSE(reader.has("junk"));
        }
    }
}

TEST_F(SettingsStoreTest, OnlySettingsThatCouldNotBeRestoredCountAsLost)
{
    struct Case {
        QByteArray main;    // empty: none
        QByteArray backup;  // empty: none
        bool lost;
    };
    // Lost means that something was there but no good copy could be read. No files at all is a
    // first start, not a loss, while a missing main with a damaged backup is one. [] is valid JSON
    // but not an object, so it cannot serve as a copy.
    const Case cases[] = {
        {R"({"a":"1"})", {}, false},
        {{}, {}, false},
        {"{bad", R"({"a":"1"})", false},
        {{}, R"({"a":"1"})", false},
        {"{bad", {}, true},
        {"{bad", "[]", true},
        {{}, "{bad", true},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row);
        const QString folder = QString::number(row++);
        QDir(dir.path()).mkpath(folder);
        if (!c.main.isEmpty())
            dir.write(folder + "/" + SettingsStore::kFileName, c.main);
        if (!c.backup.isEmpty())
            dir.write(folder + "/" + SettingsStore::kFileName + ".bak", c.backup);
        SettingsStore reader(dir.path(folder), clock);
        // Nothing has been looked at before the load, so the answer is false even for rows that
        // end as lost.
        EXPECT_FALSE(reader.lostOnLoad());
        wait(reader.ensureLoaded());
        EXPECT_EQ(reader.lostOnLoad(), c.lost);
    }
}

TEST_F(SettingsStoreTest, LeftoversOfKilledWritesAreRemovedAtLoad)
{
    dir.write(SettingsStore::kFileName, R"({"a":"1"})");
    // The text is cut off, so a leftover taken for the settings or the backup would fail to parse.
    // These five names go; the set-aside file and the leftover of other.json stay.
    for (const QString& name : {SettingsStore::kFileName + ".Ab12Cd", SettingsStore::kFileName + ".x9Y8z7",
                                SettingsStore::kFileName + ".tmp", SettingsStore::kFileName + ".bak.tmp",
                                SettingsStore::kFileName + ".bak.seed"})
        dir.write(name, "{\"partial");
    dir.write(SettingsStore::kFileName + ".unreadable-20250101T000000000Z", "kept");
    dir.write("other.json.Ab12Cd", "not ours");
    wait(store.ensureLoaded());
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.sort();
    // The .bak in this list was seeded by the load, because the main was good and had none.
    EXPECT_EQ(names, (QStringList{"other.json.Ab12Cd", SettingsStore::kFileName, SettingsStore::kFileName + ".bak",
                                  SettingsStore::kFileName + ".unreadable-20250101T000000000Z"}));
    EXPECT_EQ(store.readString("a"), QString("1"));
}

} // namespace
} // namespace zorva
