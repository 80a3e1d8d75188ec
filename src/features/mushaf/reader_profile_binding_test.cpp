// The reader's state per profile: adoption of the reader's own copy, applies on
// switches and syncs, the latest switch winning, and where saves go.

#include "features/mushaf/reader_profile_binding.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/gate.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/json.h"

#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

struct Applied {
    QString bookmarks;
    int page = 0;
    QString stopped;
    bool operator==(const Applied&) const = default;
};

void PrintTo(const Applied& a, std::ostream* os)
{
    *os << a.bookmarks.toStdString() << " p" << a.page << " " << a.stopped.toStdString();
}

const QString kOneBookmark = QStringLiteral(R"(["{\"id\":1,\"ayahId\":7,\"color\":4294198070}"])");

class ReaderProfileBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wait(settings.ensureLoaded());
        wait(manager.load(&store));
        first = manager.activeId().value();
    }

    ReaderProfileBinding::Reader fakeReader()
    {
        ReaderProfileBinding::Reader reader;
        reader.snapshot = [this] { return shown; };
        reader.apply = [this](const QString& bookmarks, int page, const QString& stopped) {
            applied.push_back({bookmarks, page, stopped});
            shown = {bookmarks, page, stopped};
        };
        reader.installHooks = [this](auto bookmarks, auto stopped, auto page) {
            saveBookmarks = std::move(bookmarks);
            saveStopped = std::move(stopped);
            savePage = std::move(page);
        };
        return reader;
    }
    Json section(const QString& id) { return wait(manager.readToolData(id, ReaderProfileBinding::kSection)); }
    QString newProfile(const char* name)
    {
        return wait(manager.createProfile(name, ProfileRole::Student, ProfileGender::Male)).id;
    }
    // Until the file work of fire-and-forget saves and applies has resumed.
    void settle() { test::drain(); }
    void TearDown() override { test::drain(); }

    // Reads of `held`'s section wait until release().
    void holdReadsOf(ReaderProfileBinding& binding, QString held)
    {
        binding.setSectionRead([this, held](QString id) -> QCoro::Task<Json> {
            if (id == held && !released)
                co_await qCoro(&gate, &test::Gate::opened);
            co_return co_await manager.readToolData(id, ReaderProfileBinding::kSection);
        });
    }
    void release()
    {
        released = true;
        gate.open();
    }

    test::Gate gate;
    bool released = false;
    test::TempDir dir;
    test::FakeClock clock;
    SettingsStore settings{dir.path(), clock};
    ProfileStore store{dir.path() + "/profiles", clock};
    ProfileManager manager{clock};
    QString first;
    ReaderProfileBinding::Reader::State shown{QStringLiteral("[]"), std::nullopt, QStringLiteral("[]")};
    std::vector<Applied> applied;
    std::function<void(const QString&)> saveBookmarks, saveStopped;
    std::function<void(int)> savePage;
};

TEST_F(ReaderProfileBindingTest, FirstLaunchAdoptsTheReadersOwnCopyOnce)
{
    shown = {kOneBookmark, 120, QStringLiteral("[5,9]")};
    ReaderProfileBinding binding(fakeReader());
    wait(binding.attach(manager, settings));
    const Json stored = section(first);
    EXPECT_EQ(fromStd(stored.at("bookmarks").get<std::string>()), kOneBookmark);
    EXPECT_EQ(stored.at("lastPage"), 120);
    EXPECT_EQ(stored.at("stoppedAyahs"), "[5,9]");
    EXPECT_TRUE(settings.readBool(ReaderProfileBinding::kAdoptedKey));
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back(), (Applied{kOneBookmark, 120, "[5,9]"}));
}

TEST_F(ReaderProfileBindingTest, AProfilesSectionReplacesTheReadersStateAndIsNotTouched)
{
    const Json kept = Json{{"bookmarks", "[]"}, {"lastPage", 33}, {"stoppedAyahs", "[1]"}, {"other", 5}};
    wait(manager.writeToolData(first, ReaderProfileBinding::kSection, kept));
    shown = {kOneBookmark, 120, QStringLiteral("[5]")};
    ReaderProfileBinding binding(fakeReader());
    wait(binding.attach(manager, settings));
    EXPECT_EQ(section(first), kept);
    EXPECT_TRUE(settings.readBool(ReaderProfileBinding::kAdoptedKey));
    EXPECT_EQ(applied.back(), (Applied{"[]", 33, "[1]"}));
}

TEST_F(ReaderProfileBindingTest, EachProfileKeepsItsOwnStateAcrossSwitches)
{
    const QString second = newProfile("B");
    ReaderProfileBinding binding(fakeReader());
    wait(binding.attach(manager, settings));
    saveBookmarks(kOneBookmark);
    savePage(250);
    settle();

    wait(manager.switchActiveProfile(second));
    settle();
    EXPECT_EQ(applied.back(), (Applied{"[]", 1, "[]"})) << "a profile that never read starts on page 1";
    savePage(9);
    settle();

    wait(manager.switchActiveProfile(first));
    settle();
    EXPECT_EQ(applied.back(), (Applied{kOneBookmark, 250, "[]"}));
    EXPECT_EQ(section(second).at("lastPage"), 9);
}

TEST_F(ReaderProfileBindingTest, OnlyTheLatestOfQuickSwitchesIsApplied)
{
    const QString b = newProfile("B");
    const QString c = newProfile("C");
    wait(manager.writeToolData(b, ReaderProfileBinding::kSection, Json{{"lastPage", 20}}));
    wait(manager.writeToolData(c, ReaderProfileBinding::kSection, Json{{"lastPage", 30}}));
    ReaderProfileBinding binding(fakeReader());
    wait(binding.attach(manager, settings));
    holdReadsOf(binding, b);
    applied.clear();

    // B's read is still in flight when C is chosen, and ends after C's.
    wait(manager.switchActiveProfile(b));
    settle();
    wait(manager.switchActiveProfile(c));
    settle();
    release();
    settle();
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back().page, 30);
    for (const Applied& a : applied)
        EXPECT_NE(a.page, 20) << "B's section reached the reader after C was chosen";
}

TEST_F(ReaderProfileBindingTest, SavesDuringASwitchStayWithTheProfileShown)
{
    const QString b = newProfile("B");
    wait(manager.writeToolData(b, ReaderProfileBinding::kSection, Json{{"lastPage", 20}}));
    ReaderProfileBinding binding(fakeReader());
    wait(binding.attach(manager, settings));
    holdReadsOf(binding, b);

    // B is active and its section is being read; the reader still shows the
    // first profile's state, and saves it.
    wait(manager.switchActiveProfile(b));
    settle();
    savePage(77);
    settle();
    release();
    settle();
    EXPECT_EQ(section(b).at("lastPage"), 20);
    EXPECT_EQ(section(first).at("lastPage"), 77);
    EXPECT_EQ(binding.shownProfile(), b);
    EXPECT_EQ(applied.back().page, 20);
}

TEST_F(ReaderProfileBindingTest, SyncedChangesReachTheReaderAndDamagedListsAreRefused)
{
    const QString other = newProfile("B");
    wait(manager.writeToolData(first, ReaderProfileBinding::kSection,
                               Json{{"bookmarks", toStd(kOneBookmark)}, {"lastPage", 4}}));
    ReaderProfileBinding binding(fakeReader());
    wait(binding.attach(manager, settings));
    ASSERT_EQ(applied.back().bookmarks, kOneBookmark);

    // Sync changing only another profile leaves the reader alone.
    const size_t before = applied.size();
    wait(manager.applyAccount(other, {{ReaderProfileBinding::kSection, [](Json) { return Json{{"lastPage", 8}}; }}}));
    settle();
    EXPECT_EQ(applied.size(), before);

    // A new page from the account reaches the reader without a restart.
    wait(manager.applyAccount(first, {{ReaderProfileBinding::kSection, [](Json s) {
                                           s["lastPage"] = 300;
                                           return s;
                                       }}}));
    settle();
    EXPECT_EQ(applied.back(), (Applied{kOneBookmark, 300, "[]"}));

    // Damaged bookmarks from the account do not wipe this profile's bookmarks.
    for (const Json& damaged : {Json("{\"a\":1}"), Json(12), Json("not json")}) {
        wait(manager.applyAccount(first, {{ReaderProfileBinding::kSection, [damaged](Json s) {
                                               s["bookmarks"] = damaged;
                                               s["lastPage"] = s.at("lastPage").get<int>() + 1;
                                               return s;
                                           }}}));
        settle();
        EXPECT_EQ(applied.back().bookmarks, kOneBookmark) << damaged.dump();
    }
    // Another profile's damaged list shows none of this profile's bookmarks.
    wait(manager.writeToolData(other, ReaderProfileBinding::kSection, Json{{"bookmarks", 12}}));
    wait(manager.switchActiveProfile(other));
    settle();
    EXPECT_EQ(applied.back(), (Applied{"[]", 1, "[]"}));
}

// Texts the strict decoder refuses: a list nested 100000 deep once crashed the
// reader at every start while the profile was active. They are kept word for
// word beside the data file, the user is told, and the section holds what the
// reader shows in their place, so the next start neither crashes nor tells again.
TEST_F(ReaderProfileBindingTest, TextsTheDecoderRefusesAreSetAsideAndReported)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // A good bookmark text beside one nested past the limit.
    const std::string mixed =
        Json::array({Json::parse(toStd(kOneBookmark))[0], std::string(300, '[') + std::string(300, ']')}).dump();
    wait(manager.writeToolData(first, ReaderProfileBinding::kSection,
                               Json{{"bookmarks", mixed}, {"stoppedAyahs", deep}, {"lastPage", 9}, {"other", 1}}));
    // Like the reader, it keeps the bookmark texts it can read.
    ReaderProfileBinding::Reader reader = fakeReader();
    reader.apply = [this, mixed, base = reader.apply](const QString& bookmarks, int page, const QString& stopped) {
        base(bookmarks, page, stopped);
        if (bookmarks == fromStd(mixed))
            shown.bookmarks = kOneBookmark;
    };
    ReaderProfileBinding binding(reader);
    wait(binding.attach(manager, settings));
    settle();

    // The list's own text decodes, so it reaches the reader, which skips what it cannot read.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back(), (Applied{fromStd(mixed), 9, "[]"}));

    ASSERT_EQ(manager.losses().size(), 2);
    QStringList kept;
    for (const ProfileDataLoss& loss : manager.losses()) {
        EXPECT_EQ(loss.kind, ProfileDataLoss::Kind::StoredText);
        EXPECT_EQ(loss.profileId, first);
        ASSERT_EQ(loss.files.size(), 1);
        kept << QFileInfo(loss.files[0]).fileName();
        QFile file(loss.files[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), loss.files[0].contains("bookmarks") ? mixed : deep);
    }
    kept.sort();
    EXPECT_EQ(kept, (QStringList{first + ".reader.bookmarks.unreadable-20260301T120000000Z",
                                 first + ".reader.stoppedAyahs.unreadable-20260301T120000000Z"}));
    const Json after = section(first);
    EXPECT_EQ(after, (Json{{"bookmarks", toStd(kOneBookmark)}, {"stoppedAyahs", "[]"}, {"lastPage", 9}, {"other", 1}}));

    // The next start finds nothing to refuse.
    ReaderProfileBinding again(fakeReader());
    wait(again.attach(manager, settings));
    settle();
    EXPECT_EQ(manager.losses().size(), 2);
}

} // namespace
} // namespace zorva
