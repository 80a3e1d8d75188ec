// The ayah notes' stored form, their limit and ids, and the store's changes over
// a profile's tool data in memory.
#include "features/ayah_notes/ayah_note.h"
#include "features/ayah_notes/ayah_note_ayah.h"
#include "features/ayah_notes/ayah_notes_store.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "utils/json.h"

#include "mushafcore/reader_hosts.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace ayah_notes_store_test {

Json ayahNoteEntry(const char* id = "n1", int uq = 8, int s = 2, int a = 1, const char* t = "text")
{
    Json entry = Json::object();
    entry["id"] = id;
    entry["uq"] = uq;
    entry["s"] = s;
    entry["a"] = a;
    entry["t"] = t;
    entry["c"] = 1'700'000'000'000LL;
    entry["u"] = 1'700'000'000'000LL;
    return entry;
}

TEST(AyahNoteTest, ReadsOnlyEntriesThatKeepEveryRule)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool kept;
    };
    const std::vector<Case> cases{
        {"a whole entry", [](Json&) {}, true},
        {"surah 114", [](Json& e) { e["s"] = 114; }, true},
        {"surah 0", [](Json& e) { e["s"] = 0; }, false},
        {"surah 115", [](Json& e) { e["s"] = 115; }, false},
        {"uq 0", [](Json& e) { e["uq"] = 0; }, false},
        {"ayah 0", [](Json& e) { e["a"] = 0; }, false},
        {"an empty id", [](Json& e) { e["id"] = ""; }, false},
        {"an id that is a number", [](Json& e) { e["id"] = 5; }, false},
        {"a blank text", [](Json& e) { e["t"] = " \n\t "; }, false},
        {"no text", [](Json& e) { e.erase("t"); }, false},
        {"a time as text", [](Json& e) { e["c"] = "1700000000000"; }, false},
        {"a fractional time", [](Json& e) { e["u"] = 1.5; }, false},
        {"no change time", [](Json& e) { e.erase("u"); }, false},
        {"uq as text", [](Json& e) { e["uq"] = "8"; }, false},
    };
    for (const Case& c : cases) {
        Json entry = ayahNoteEntry();
        c.change(entry);
        EXPECT_EQ(AyahNote::fromJson(entry).has_value(), c.kept) << c.what;
    }
    EXPECT_FALSE(AyahNote::fromJson(Json::array()).has_value());
}

TEST(AyahNoteTest, SourceAndKindAreKeptOnlyWhenMeaningfulAndWrittenOnlyWhenPresent)
{
    Json entry = ayahNoteEntry();
    entry["src"] = "   ";
    entry["tag"] = "Benefit";
    const std::optional<AyahNote> plain = AyahNote::fromJson(entry);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->source);
    EXPECT_FALSE(plain->tag);
    const Json written = plain->toJson();
    EXPECT_FALSE(written.contains("src"));
    EXPECT_FALSE(written.contains("tag"));
    EXPECT_EQ(written.dump(), R"({"id":"n1","uq":8,"s":2,"a":1,"t":"text","c":1700000000000,"u":1700000000000})");

    entry["src"] = " Book ";
    entry["tag"] = "recitation";
    const std::optional<AyahNote> full = AyahNote::fromJson(entry);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->source, QStringLiteral(" Book "));
    EXPECT_EQ(full->tag, AyahNoteTag::recitation);
    EXPECT_EQ(full->toJson().dump(),
              R"({"id":"n1","uq":8,"s":2,"a":1,"t":"text","src":" Book ","tag":"recitation","c":1700000000000,"u":1700000000000})");

    // Each kind by its own name, and nothing else.
    const std::vector<std::pair<const char*, std::optional<AyahNoteTag>>> ids{
        {"benefit", AyahNoteTag::benefit}, {"tafsir", AyahNoteTag::tafsir}, {"recitation", AyahNoteTag::recitation},
        {"tadabbur", AyahNoteTag::tadabbur}, {"other", AyahNoteTag::other}, {"Tafsir", std::nullopt},
        {"", std::nullopt}, {"note", std::nullopt}};
    for (const auto& [id, tag] : ids)
        EXPECT_EQ(ayahNoteTagFromId(QString::fromLatin1(id)), tag) << id;
}

TEST(AyahNoteTest, ATimeBeyondTheDateRangeMakesTheSectionUnreadable)
{
    Json entry = ayahNoteEntry();
    entry["c"] = 8'640'000'000'000'001LL;
    Json section = Json::object();
    section["notes"] = Json::array({ayahNoteEntry("n0"), entry});
    EXPECT_THROW(AyahNotesRecord::fromJson(section), std::out_of_range);
    entry["c"] = 8'640'000'000'000'000LL;
    section["notes"] = Json::array({ayahNoteEntry("n0"), entry});
    EXPECT_EQ(AyahNotesRecord::fromJson(section).notes.size(), 2u);
    section["notes"] = Json::object();
    EXPECT_TRUE(AyahNotesRecord::fromJson(section).notes.empty());
}

TEST(AyahNoteTest, AnIdIsTheMicrosecondsThenTheRandomNumberInBase36)
{
    struct Case {
        qint64 ms;
        quint32 random;
        const char* id;
    };
    // Worked by hand: 1000000 us = "lfls" in base 36; 2^32 - 1 = "1z141z3".
    const std::vector<Case> cases{
        {1000, 0, "lfls0"},
        {1000, 4294967295u, "lfls1z141z3"},
        {1000, 35, "lflsz"},
        {1000, 36, "lfls10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AyahNotesStore::newId(QDateTime::fromMSecsSinceEpoch(c.ms, Qt::UTC), c.random),
                  QString::fromLatin1(c.id));
}

class AyahNotesStoreTest : public ::testing::Test {
protected:
    test::FakeToolData data;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};

    void TearDown() override { mushafcore::AyahNotesHost::countNotes = nullptr; }

    Json stored() { return data.stored(u"p1"_qs, AyahNotesStore::kSection); }
    void storeNotes(Json notes)
    {
        Json section = Json::object();
        section["notes"] = std::move(notes);
        data.sections[{u"p1"_qs, AyahNotesStore::kSection}] = std::move(section);
    }
};

TEST_F(AyahNotesStoreTest, AddsEditsAndRemovesInStoreOrder)
{
    AyahNotesStore store(clock, [] { return 7u; });
    test::wait(store.attach(data));
    ASSERT_TRUE(store.loaded());
    const int before = mushafcore::AyahNotesHost::revision();

    EXPECT_EQ(test::wait(store.add(8, 2, 1, u"  first  "_qs, u"  Book "_qs, AyahNoteTag::tafsir)), AyahNoteSave::saved);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(test::wait(store.add(9, 2, 2, u"other ayah"_qs, u" "_qs, std::nullopt)), AyahNoteSave::saved);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(test::wait(store.add(8, 2, 1, u"second"_qs, QString(), std::nullopt)), AyahNoteSave::saved);
    EXPECT_GT(mushafcore::AyahNotesHost::revision(), before);

    EXPECT_EQ(store.count(8), 2);
    EXPECT_EQ(store.count(9), 1);
    EXPECT_EQ(store.count(10), 0);
    EXPECT_EQ(store.total(), QString(u"first"_qs).size() + 4 + 10 + 6);
    const Json notes = stored()["notes"];
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0]["t"], "first");
    EXPECT_EQ(notes[0]["src"], "Book");
    EXPECT_EQ(notes[0]["tag"], "tafsir");
    EXPECT_FALSE(notes[1].contains("src"));
    EXPECT_EQ(notes[0]["c"], clock.now().addSecs(-2).toMSecsSinceEpoch());
    EXPECT_EQ(notes[0]["id"], AyahNotesStore::newId(clock.now().addSecs(-2), 7u).toStdString());

    // Editing keeps the note's place, id and creation time, and drops its old kind.
    const AyahNote first = store.forAyah(8).front();
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(test::wait(store.edit(first, QString(), std::nullopt, u"first, changed"_qs)), AyahNoteSave::saved);
    std::vector<AyahNote> onAyah = store.forAyah(8);
    ASSERT_EQ(onAyah.size(), 2u);
    EXPECT_EQ(onAyah[0].id, first.id);
    EXPECT_EQ(onAyah[0].text, u"first, changed"_qs);
    EXPECT_EQ(onAyah[0].created, first.created);
    EXPECT_EQ(onAyah[0].updated.toMSecsSinceEpoch(), clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(stored()["notes"][0].dump(), onAyah[0].toJson().dump());
    EXPECT_FALSE(stored()["notes"][0].contains("tag"));
    EXPECT_EQ(onAyah[1].text, u"second"_qs);

    test::wait(store.remove(onAyah[0]));
    EXPECT_EQ(store.count(8), 1);
    ASSERT_EQ(stored()["notes"].size(), 2u);
    EXPECT_EQ(stored()["notes"][0]["t"], "other ayah");

    // Blank text is refused before anything else.
    EXPECT_EQ(test::wait(store.add(8, 2, 1, u"   "_qs, u"Book"_qs, std::nullopt)), AyahNoteSave::empty);
    EXPECT_EQ(test::wait(store.edit(onAyah[1], u"Book"_qs, std::nullopt, u"\n"_qs)), AyahNoteSave::empty);
    EXPECT_EQ(stored()["notes"].size(), 2u);
}

TEST_F(AyahNotesStoreTest, TheLimitCountsTextAndSourceAndLetsAShorterEditThrough)
{
    AyahNotesStore store(clock);
    test::wait(store.attach(data));
    const QString limit(AyahNotesStore::kMaxTotal, u'x');
    EXPECT_EQ(test::wait(store.add(1, 1, 1, limit + u"x"_qs, QString(), std::nullopt)), AyahNoteSave::full);
    EXPECT_EQ(test::wait(store.add(1, 1, 1, limit.left(limit.size() - 1), u"yy"_qs, std::nullopt)),
              AyahNoteSave::full);
    EXPECT_TRUE(store.notes().empty());
    EXPECT_EQ(test::wait(store.add(1, 1, 1, limit, QString(), std::nullopt)), AyahNoteSave::saved);
    EXPECT_EQ(store.total(), AyahNotesStore::kMaxTotal);
    // Code units, not characters: one letter outside the basic plane counts twice.
    EXPECT_EQ(test::wait(store.add(2, 1, 2, QString::fromUcs4(U"\U0001D400"), QString(), std::nullopt)),
              AyahNoteSave::full);
    const AyahNote held = store.notes().front();
    EXPECT_EQ(test::wait(store.edit(held, u"s"_qs, std::nullopt, limit)), AyahNoteSave::full);
    EXPECT_EQ(test::wait(store.edit(held, u"s"_qs, std::nullopt, limit.left(10))), AyahNoteSave::saved);
    EXPECT_EQ(store.total(), 11);
    // A note of a profile with unicode text exactly at the limit.
    EXPECT_EQ(test::wait(store.add(2, 1, 2, QString(AyahNotesStore::kMaxTotal - 11, QChar(0x0628)), QString(),
                                   std::nullopt)),
              AyahNoteSave::saved);
}

TEST_F(AyahNotesStoreTest, AFailedWriteIsUndoneUnlessAnotherChangeFollowed)
{
    AyahNotesStore store(clock);
    test::wait(store.attach(data));
    test::wait(store.add(8, 2, 1, u"kept"_qs, QString(), std::nullopt));

    data.failUpdates = 1;
    EXPECT_THROW(test::wait(store.add(9, 2, 2, u"lost"_qs, QString(), std::nullopt)), std::runtime_error);
    EXPECT_EQ(store.notes().size(), 1u);
    EXPECT_EQ(store.count(9), 0);
    data.failUpdates = 1;
    EXPECT_THROW(test::wait(store.remove(store.notes().front())), std::runtime_error);
    EXPECT_EQ(store.count(8), 1);
    data.failUpdates = 1;
    EXPECT_THROW(test::wait(store.edit(store.notes().front(), QString(), std::nullopt, u"edited"_qs)),
                 std::runtime_error);
    EXPECT_EQ(store.notes().front().text, u"kept"_qs);

    // The first write fails while a second change waits behind it: memory keeps the
    // second change, and the next read shows what was stored.
    test::Gate gate;
    data.hold = &gate;
    data.failUpdates = 1;
    QCoro::Task<AyahNoteSave> failing = store.add(10, 2, 3, u"fails"_qs, QString(), std::nullopt);
    QCoro::Task<AyahNoteSave> following = store.add(11, 2, 4, u"follows"_qs, QString(), std::nullopt);
    EXPECT_EQ(store.notes().size(), 3u);
    data.hold = nullptr;
    gate.open();
    EXPECT_THROW(test::wait(std::move(failing)), std::runtime_error);
    EXPECT_EQ(test::wait(std::move(following)), AyahNoteSave::saved);
    EXPECT_EQ(store.notes().size(), 3u);
    test::wait(store.reload());
    ASSERT_EQ(store.notes().size(), 2u);
    EXPECT_EQ(store.notes()[1].text, u"follows"_qs);
}

TEST_F(AyahNotesStoreTest, BadStoredEntriesAreSkippedAndGoneAtTheNextWrite)
{
    Json badTag = ayahNoteEntry("n2", 9, 2, 2, "odd kind");
    badTag["tag"] = "mystery";
    storeNotes(Json::array({ayahNoteEntry("n1"), ayahNoteEntry("", 8), ayahNoteEntry("n3", 8, 115), badTag,
                            ayahNoteEntry("n4", 8, 2, 1, "  ")}));
    data.sections[{u"p1"_qs, AyahNotesStore::kSection}]["extra"] = 1;
    AyahNotesStore store(clock);
    test::wait(store.attach(data));
    ASSERT_EQ(store.notes().size(), 2u);
    EXPECT_FALSE(store.notes()[1].tag);
    test::wait(store.add(10, 2, 3, u"new"_qs, QString(), std::nullopt));
    const Json section = stored();
    EXPECT_EQ(section.size(), 1u);
    ASSERT_EQ(section["notes"].size(), 3u);
    EXPECT_EQ(section["notes"][0]["id"], "n1");
    EXPECT_EQ(section["notes"][1]["id"], "n2");
    EXPECT_FALSE(section["notes"][1].contains("tag"));
}

TEST_F(AyahNotesStoreTest, AnUnreadableSectionKeepsChangesOutAndRetryReadsAgain)
{
    test::LogCapture log;
    data.failReads = true;
    AyahNotesStore store(clock);
    test::wait(store.attach(data));
    EXPECT_TRUE(store.unreadable());
    EXPECT_FALSE(store.loaded());
    EXPECT_FALSE(log.linesStartingWith(u"ayah notes: unreadable: "_qs).isEmpty());
    EXPECT_THROW(test::wait(store.add(8, 2, 1, u"text"_qs, QString(), std::nullopt)), std::runtime_error);
    test::wait(store.remove(*AyahNote::fromJson(ayahNoteEntry())));
    EXPECT_EQ(data.updatesStarted, 0);

    storeNotes(Json::array({ayahNoteEntry()}));
    data.failReads = false;
    test::wait(store.reload());
    EXPECT_FALSE(store.unreadable());
    EXPECT_EQ(store.count(8), 1);
}

TEST_F(AyahNotesStoreTest, SwitchingProfilesClearsTheCountsAtOnce)
{
    storeNotes(Json::array({ayahNoteEntry()}));
    AyahNotesStore store(clock);
    test::wait(store.attach(data));
    EXPECT_EQ(store.count(8), 1);
    test::Gate gate;
    data.holdReads = &gate;
    data.switchTo(u"p2"_qs);
    EXPECT_EQ(store.count(8), 0);
    EXPECT_FALSE(store.loaded());
    data.holdReads = nullptr;
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.loaded(); }));
    EXPECT_TRUE(store.notes().empty());

    // Account sync brings a note to the active profile: it shows without a restart.
    Json section = Json::object();
    section["notes"] = Json::array({ayahNoteEntry("synced", 20, 2, 13)});
    data.applyAccount(AyahNotesStore::kSection, section);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.count(20) == 1; }));
}

TEST(AyahNoteAyahTest, BodyAndQuotedReferenceWithoutTheReaderText)
{
    AyahNote note = *AyahNote::fromJson(ayahNoteEntry("n1", 8, 2, 1, "line"));
    EXPECT_EQ(AyahNoteAyah::body(note), u"line"_qs);
    note.source = u"Book"_qs;
    EXPECT_EQ(AyahNoteAyah::body(note), u"line\n(Book)"_qs);
    // No reader text: the surah number stands for its name and the ayah is left out.
    EXPECT_EQ(AyahNoteAyah::quotedReference(2, 1), u"[2: 1]"_qs);
    EXPECT_FALSE(AyahNoteAyah::of(8));
}

} // namespace ayah_notes_store_test
} // namespace zorva
