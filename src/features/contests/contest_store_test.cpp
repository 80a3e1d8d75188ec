// The per-profile contest store over in-memory tool data: what it reads back,
// that each write keeps the other keys, the profile switch, and the identity
// and city lookup built from the prayer place.
#include "features/contests/contest_store.h"

#include "features/contests/contest_reminder_source.h"

#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// Holds what the store is built from, so a test steers the store by changing these members. The
// clock stands at Wednesday 2025-01-01 10:00 UTC, 11 hours before that contest week closes, and p1
// is the active profile.
class ContestStoreTest : public ::testing::Test {
protected:
    test::FakeToolData data;
    test::FakeClock clock;
    // Empty until a test sets it. The store's callback reads it at the time of the call, so a
    // place set after makeStore() still counts.
    std::optional<PrayerPlace> place;

    void SetUp() override
    {
        data.active = u"p1"_qs;
        clock.setNow(QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC));
    }
    // Building the store starts a load, and draining lets that load finish, so a test sees the
    // section's values and not the defaults. Sections must therefore be filled in before this
    // call.
    std::unique_ptr<ContestStore> makeStore()
    {
        auto store = std::make_unique<ContestStore>(data, clock, [this] { return place; });
        test::drain();
        return store;
    }
};

TEST_F(ContestStoreTest, TheSectionIsReadByItsRules)
{
    struct Case {
        const char* name;
        const char* section;
        bool showMe;
        std::optional<qint64> played;
        QMap<QString, int> badges;
    };
    // The played instants are milliseconds since the epoch: 1735765200000 is 2025-01-01 21:00 UTC.
    // 1.5e12 is a whole value, yet it is refused because JSON parses it as a floating-point
    // number. Of the four badge entries two remain: a count of 0 and a count given as text are
    // dropped.
    const Case cases[] = {
        {"empty", "{}", true, std::nullopt, {}},
        {"showMe as text", R"({"showMe": "no"})", true, std::nullopt, {}},
        {"showMe false", R"({"showMe": false, "playedClosesAt": 1735765200000})", false, 1735765200000, {}},
        {"a real number is no instant", R"({"playedClosesAt": 1.5e12})", true, std::nullopt, {}},
        {"badges cleaned", R"({"badges": {"perfect": 2, "world_1": 0, "x": "3", "city_1": 1}})", true,
         std::nullopt, {{u"perfect"_qs, 2}, {u"city_1"_qs, 1}}},
        {"badges not an object", R"({"badges": [1]})", true, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // Each pass overwrites the section and builds a new store, so no value carries over from
        // the case before.
        data.sections[{u"p1"_qs, ContestStore::kSection}] = parseJson(c.section);
        const auto store = makeStore();
        EXPECT_EQ(store->showMe(), c.showMe) << c.name;
        EXPECT_EQ(store->playedClosesAt() ? std::optional<qint64>(store->playedClosesAt()->toMSecsSinceEpoch())
                                          : std::nullopt,
                  c.played)
            << c.name;
        EXPECT_EQ(store->badges(), c.badges) << c.name;
    }
}

TEST_F(ContestStoreTest, WritesKeepTheOtherKeysAndRunInOrder)
{
    data.sections[{u"p1"_qs, ContestStore::kSection}] = parseJson(R"({"other": 1, "badges": {"perfect": 1}})");
    const auto store = makeStore();
    QSignalSpy notices(store.get(), &Observable::changed);
    // Neither write is awaited before the next is asked for, so the stored section checked below
    // must hold both changes, with neither undoing the other.
    auto first = store->setShowMe(false);
    // Thursday in UTC+3: the next close is the following week's.
    clock.setNow(QDateTime(QDate(2025, 1, 2), QTime(12, 0), Qt::UTC));
    auto second = store->markPlayed();
    EXPECT_FALSE(store->showMe()) << "memory changes at once";
    wait(std::move(first));
    wait(std::move(second));
    // 1736370000000 is 2025-01-08 21:00 UTC, exactly 604800000 ms after the close of 1 January,
    // which has already passed at the new clock time.
    EXPECT_EQ(data.stored(u"p1"_qs, ContestStore::kSection),
              parseJson(R"({"other": 1, "badges": {"perfect": 1}, "showMe": false,
                            "playedClosesAt": 1736370000000})"));
    EXPECT_EQ(*store->playedClosesAt(), QDateTime(QDate(2025, 1, 8), QTime(21, 0), Qt::UTC));
    // The reminders read the same played week, and hear of the next one.
    ContestReminderSource reminders(*store);
    EXPECT_EQ(reminders.playedClosesAt(), store->playedClosesAt());
    QSignalSpy reminderNotices(&reminders, &Observable::changed);
    wait(store->markPlayed(QDateTime(QDate(2025, 1, 15), QTime(21, 0), Qt::UTC)));
    EXPECT_EQ(reminderNotices.size(), 1);
    EXPECT_EQ(*reminders.playedClosesAt(), QDateTime(QDate(2025, 1, 15), QTime(21, 0), Qt::UTC));

    const int writes = data.updates;
    wait(store->rememberBadges({{u"perfect"_qs, 1}}));
    EXPECT_EQ(data.updates, writes) << "the same counts write nothing";
    // world_2 is new, so this call does write, while city_1 with its count of 0 stays out of the
    // stored object.
    wait(store->rememberBadges({{u"perfect"_qs, 1}, {u"city_1"_qs, 0}, {u"world_2"_qs, 2}}));
    EXPECT_EQ(data.stored(u"p1"_qs, ContestStore::kSection)["badges"], parseJson(R"({"perfect": 1, "world_2": 2})"));
    // One notice each for setShowMe, the two markPlayed calls and the badges that differed; the
    // unchanged badges gave none.
    EXPECT_EQ(notices.size(), 4);

    data.failUpdates = 1;
    EXPECT_ANY_THROW(wait(store->setShowMe(true)));
    wait(store->setShowMe(false));
    EXPECT_EQ(data.stored(u"p1"_qs, ContestStore::kSection)["showMe"], false) << "a failed write blocks no later one";
}

TEST_F(ContestStoreTest, ASwitchOfProfileResetsThenLoads)
{
    data.sections[{u"p1"_qs, ContestStore::kSection}] = parseJson(R"({"showMe": false})");
    data.sections[{u"p2"_qs, ContestStore::kSection}] = parseJson(R"({"badges": {"perfect": 3}})");
    const auto store = makeStore();
    ASSERT_FALSE(store->showMe());
    // Spied on only after the first load, so the two notices counted below are the reset to
    // defaults and the end of p2's load.
    QSignalSpy notices(store.get(), &Observable::changed);
    data.active = u"p2"_qs;
    emit data.changed();
    EXPECT_TRUE(store->showMe()) << "defaults until the load ends";
    test::drain();
    EXPECT_EQ(notices.size(), 2);
    EXPECT_EQ(store->badges().value(u"perfect"_qs), 3);

    data.active.reset();
    emit data.changed();
    test::drain();
    wait(store->setShowMe(false));
    EXPECT_TRUE(store->showMe()) << "nothing changes without a profile";
}

TEST_F(ContestStoreTest, CitySlugsIdentityAndLookup)
{
    struct Case {
        QString name;
        std::optional<QString> slug;
    };
    // An apostrophe vanishes, while any other run of characters outside plain letters and digits
    // becomes one hyphen. The ends are trimmed and the result is cut to 48 characters: 30 + 1 +
    // 17. The cut comes after the trimming, so 47 letters and "b" end in a hyphen. A name with
    // nothing left has no slug.
    const Case cases[] = {
        {u"Al-Madīnah al-Munawwarah"_qs, u"al-mad-nah-al-munawwarah"_qs},
        {u"Ma’an"_qs, u"maan"_qs},
        {u"الرياض"_qs, std::nullopt},
        {u"  New   York!! "_qs, u"new-york"_qs},
        {QString(30, QLatin1Char('a')) + u" "_qs + QString(30, QLatin1Char('b')),
         QString(30, QLatin1Char('a')) + u"-"_qs + QString(17, QLatin1Char('b'))},
        {QString(47, QLatin1Char('a')) + u" b"_qs, QString(47, QLatin1Char('a')) + u"-"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contestCitySlug(c.name), c.slug) << c.name.toStdString();

    const auto store = makeStore();
    EXPECT_FALSE(store->cityLookup());
    EXPECT_EQ(store->identity(u"en"_qs, u"Amina"_qs), (ContestIdentity{u"Amina"_qs, {}, {}, {}, false}));

    // The place's own label is in Arabic, so the Arabic interface gets it and the English one gets
    // the plain name. The key is the lower-case country code and the slug.
    place = PrayerPlace{u"Ma'an"_qs, u"jo"_qs, 30.2, 35.7, u"معان"_qs, u"ar"_qs};
    const ContestIdentity identity = store->identity(u"ar"_qs, std::nullopt);
    EXPECT_EQ(identity.countryCode, u"JO"_qs);
    EXPECT_EQ(identity.cityKey, u"jo/maan"_qs);
    EXPECT_EQ(identity.cityLabel, u"معان"_qs);
    EXPECT_EQ(store->identity(u"en"_qs, std::nullopt).cityLabel, u"Ma'an"_qs);
    EXPECT_EQ(*store->cityLookup(),
              parseJson(R"({"countryCode": "JO", "labels": ["معان", "Ma'an", "Maan"], "fallback": "jo/maan"})"));

    // A three-letter country code is not accepted, and without a country there is no city key
    // either; the label alone remains.
    place = PrayerPlace{u"Riyadh"_qs, u"sau"_qs, 24.7, 46.7, std::nullopt, std::nullopt};
    const ContestIdentity three = store->identity(u"en"_qs, std::nullopt);
    EXPECT_FALSE(three.countryCode || three.cityKey);
    EXPECT_EQ(three.cityLabel, u"Riyadh"_qs);
}

} // namespace
} // namespace zorva
