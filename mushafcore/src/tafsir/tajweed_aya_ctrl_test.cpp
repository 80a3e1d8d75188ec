/*
 * Checks how note lists are parsed and how the controller looks up, caches and prewarms surahs.
 * The parse test feeds JSON literals straight to the parser. The others run on a fixture that
 * installs a fake content source for the whole process, and they compare its read counts to tell a
 * cached answer from a fresh read. The fake can also make a read fail or hold it back, which
 * covers errors and overlapping prewarms.
 */
#include "mushafcore/tajweed_aya_ctrl.h"

#include "mushafcore/quran_content.h"
#include "tests/fake_pack_content.h"

#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace mushafcore {
namespace {

// The source is installed as a pointer to a member, so TearDown clears it before the fixture and
// its content are destroyed.
class TajweedAyaTest : public ::testing::Test {
protected:
    void SetUp() override { QuranContent::setSource(&content); }
    void TearDown() override { QuranContent::setSource(nullptr); }
    // Registers the prefix that availability depends on and the file of one surah; installing the
    // same surah again replaces its bytes.
    void install(int surah, const QByteArray& json)
    {
        content.prefixes.insert(QStringLiteral("quran/tajweed"));
        content.files.insert(QStringLiteral("quran/tajweed/%1.json").arg(surah), json);
    }
    // Waits for the coroutine to finish, so a failing read throws here in the test itself.
    std::optional<TajweedAyahInfo> note(TajweedAyaCtrl& ctrl, int ayah, int surah)
    {
        return zorva::test::wait(ctrl.getAyahInfo(ayah, surah));
    }

    test::FakePackContent content;
};

TEST(TajweedAyaParse, ElementsByAyahNumber)
{
    struct Case {
        const char* name;
        const char* json;
        // ayah number -> content; nothing else may be there
        std::map<int, QString> expected;
    };
    const Case cases[] = {
        {"a number and a string holding digits both name the ayah",
         R"([{"aya_number": 3, "content": "a"}, {"aya_number": "4", "content": "b"}])", {{3, "a"}, {4, "b"}}},
        {"a fractional number is truncated", R"([{"aya_number": 6.9, "content": "c"}])", {{6, "c"}}},
        {"a string that is not a decimal integer, a missing key and ayah 0 are skipped",
         R"([{"aya_number": "3a", "content": "x"}, {"content": "y"}, {"aya_number": 0, "content": "z"},
             {"aya_number": true, "content": "w"}, {"aya_number": null, "content": "v"}])",
         {}},
        {"of two notes for one ayah the later wins",
         R"([{"aya_number": 5, "content": "first"}, {"aya_number": "5", "content": "second"}])", {{5, "second"}}},
        {"elements that are not objects are skipped", R"([1, "two", null, [3], {"aya_number": 2, "content": "d"}])",
         {{2, "d"}}},
        {"null content is empty; another value is turned into its text; aya_text is not used",
         R"([{"aya_number": 1, "content": null, "aya_text": "t"}, {"aya_number": 2, "content": 17}])",
         {{1, ""}, {2, "17"}}},
    };
    // Whole maps are compared, so an element that should have been skipped fails the case just as
    // a missing one does.
    for (const Case& c : cases) {
        const TajweedSurahAyahs surah = TajweedSurahAyahs::fromJson(nlohmann::json::parse(c.json));
        std::map<int, QString> got;
        for (const auto& [number, info] : surah.ayahs) {
            // The key in the map and the number inside the note have to agree.
            EXPECT_EQ(info.ayahNumber, number) << c.name;
            got[number] = info.content;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
    EXPECT_FALSE(TajweedSurahAyahs::fromJson(nlohmann::json::parse(R"([{"aya_number": 2}])")).lookup(3));
}

TEST_F(TajweedAyaTest, AvailableOnlyWhenTheContentRootProvidesTheNotes)
{
    TajweedAyaCtrl ctrl;
    // A source is already installed at this point, but it has no prefix yet.
    EXPECT_FALSE(ctrl.isAvailable());
    // An empty list is enough, because availability asks about the prefix and not about what the
    // files hold.
    install(2, "[]");
    EXPECT_TRUE(ctrl.isAvailable());
    QuranContent::setSource(nullptr);
    EXPECT_FALSE(ctrl.isAvailable()) << "the empty default source provides nothing";
}

TEST_F(TajweedAyaTest, ASurahIsReadOnceAndOnlyAUsableFileIsKept)
{
    TajweedAyaCtrl ctrl;
    const QString id2 = QStringLiteral("quran/tajweed/2.json");
    // Missing: nothing, and not kept, so a pack installed later is seen at once.
    EXPECT_FALSE(note(ctrl, 5, 2));
    EXPECT_FALSE(ctrl.repository().isCached(2));
    install(2, R"([{"aya_number": 5, "content": "placeholder note"}])");
    ASSERT_TRUE(note(ctrl, 5, 2));
    EXPECT_EQ(note(ctrl, 5, 2)->content, QStringLiteral("placeholder note"));
    // The surah is cached by now, so an ayah without a note is answered without another read.
    EXPECT_FALSE(note(ctrl, 6, 2)) << "no note for another ayah of the surah";
    EXPECT_EQ(content.reads.value(id2), 2) << "read while missing, then once; later asks come from the cache";

    // Unusable files give nothing and are read again next time.
    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    // In the second case C3 opens a two-byte sequence that 28 cannot continue. The JSON around it
    // is well formed, so only the UTF-8 check can refuse it.
    const Bad bad[] = {
        {"broken JSON", "[{\"aya_number\": 1,"},
        {"malformed UTF-8 inside a string", QByteArray("[{\"aya_number\": 1, \"content\": \"\xC3\x28\"}]")},
        {"a top level that is not an array", R"({"aya_number": 1, "content": "x"})"},
    };
    for (const Bad& b : bad) {
        install(3, b.bytes);
        // The count keeps growing from case to case, so each one is measured from its own start:
        // two asks must add two reads.
        const int before = content.reads.value(QStringLiteral("quran/tajweed/3.json"));
        EXPECT_FALSE(note(ctrl, 1, 3)) << b.name;
        EXPECT_FALSE(note(ctrl, 1, 3)) << b.name;
        EXPECT_EQ(content.reads.value(QStringLiteral("quran/tajweed/3.json")), before + 2) << b.name << ": not kept";
    }
    // Surah 3 never reached the cache in the loop, so the good file is picked up without any
    // reset.
    install(3, R"([{"aya_number": 1, "content": "now usable"}])");
    EXPECT_EQ(note(ctrl, 1, 3)->content, QStringLiteral("now usable"));
}

TEST_F(TajweedAyaTest, AFailingReadReachesTheCallerAndIsNotKept)
{
    TajweedAyaCtrl ctrl;
    install(4, R"([{"aya_number": 1, "content": "n"}])");
    content.failing = QStringLiteral("quran/tajweed/4.json");
    EXPECT_THROW(note(ctrl, 1, 4), std::runtime_error);
    // The exception has to pass through the prewarm as well, which clears its running mark on the
    // way.
    EXPECT_THROW(zorva::test::wait(ctrl.prewarmSurah(4)), std::runtime_error);
    EXPECT_FALSE(ctrl.repository().isCached(4));
    content.failing.clear();
    // A lookup does not consult the prewarm marks, so this shows that the failed reads left
    // nothing in the cache.
    EXPECT_EQ(note(ctrl, 1, 4)->content, QStringLiteral("n"));
}

TEST_F(TajweedAyaTest, PrewarmReadsOnceWhileRunningAndTellsTheListeners)
{
    TajweedAyaCtrl ctrl;
    const QString id = QStringLiteral("quran/tajweed/7.json");
    install(7, R"([{"aya_number": 2, "content": "p"}])");
    // Holds the read of this file back until the fake emits its release, which keeps the first
    // prewarm running while the second starts.
    content.gated.insert(id);
    QSignalSpy spy(&ctrl, &TajweedAyaCtrl::notified);
    // QCoro tasks start at once, so this call runs up to the held read before it returns; the
    // second then finds the surah marked as running.
    QCoro::Task<> first = ctrl.prewarmSurah(7);
    QCoro::Task<> second = ctrl.prewarmSurah(7);
    EXPECT_EQ(content.reads.value(id), 1) << "a second prewarm of a running one reads nothing";
    content.gated.clear();
    emit content.released();
    zorva::test::wait(std::move(first));
    zorva::test::wait(std::move(second));
    EXPECT_TRUE(ctrl.repository().isCached(7));
    EXPECT_EQ(content.reads.value(id), 1);
    // Both prewarms notify, and the second does so without waiting for the first, so only a lower
    // bound is checked.
    ASSERT_GE(spy.size(), 1);
    EXPECT_EQ(spy.front().front().toStringList(), QStringList{TajweedAyaCtrl::kDataId});
    zorva::test::wait(ctrl.prewarmSurah(7));
    EXPECT_EQ(content.reads.value(id), 1) << "a cached surah is not read again";
}

} // namespace
} // namespace mushafcore
