// The tracker's values: day keys, the id tables, the JSON leniency, pruning,
// the plan's due rules, the excuse's operations, the fast calendar, the record
// transforms and the statistics, each against figures worked out by hand.

#include "features/worship_tracker/worship_calendar.h"
#include "features/worship_tracker/worship_excuse.h"
#include "features/worship_tracker/worship_models.h"
#include "features/worship_tracker/worship_stats.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The key has to name a real calendar date: the optional is dereferenced without a check, so a key
// like "2024-02-30" would be undefined behaviour here. Tests of bad keys call worshipDayFromKey
// directly instead.
QDate dayAt(const char* key) { return *worshipDayFromKey(QString::fromLatin1(key)); }
Json jsonOf(const char* text) { return Json::parse(text); }

// Builds a sorted set, so the order of the names and any repeats among them make no difference to
// a comparison.
WorshipIdSet idSet(std::initializer_list<const char*> list)
{
    WorshipIdSet out;
    for (const char* id : list)
        out.insert(QString::fromLatin1(id));
    return out;
}

// Flattens the sections through worshipPlanItems and keeps just the ids, in plan order, so that a
// test can check membership, size and order without spelling out kinds and targets.
QStringList modelsPlanIds(const WorshipPlan& plan)
{
    QStringList out;
    for (const WorshipPlanItem& item : worshipPlanItems(plan))
        out.append(item.id);
    return out;
}

TEST(WorshipDayKeys, RejectsKeysThatNameNoDate)
{
    EXPECT_EQ(worshipDayFromKey(u"2024-03-05"_qs), QDate(2024, 3, 5));
    // The keys fail in different ways: a day and a month that do not exist, a part missing, a part
    // that is no number, no text at all, and a fourth part after a date that would be valid by
    // itself.
    for (const char* bad : {"2024-02-30", "2024-13-01", "2024-03", "2024-03-x5", "", "2024-03-05-01"})
        EXPECT_FALSE(worshipDayFromKey(QString::fromLatin1(bad))) << bad;
    // The year is padded to four digits. Without the zero, "987-01-02" would sort after
    // "2024-03-05" as text, and the rule that keys compare in date order would fail.
    EXPECT_EQ(worshipDayKey(QDate(987, 1, 2)), u"0987-01-02");
}

TEST(WorshipIdTable, KindsExcusesAndPrayers)
{
    EXPECT_EQ(WorshipIds::fixed().size(), 23);
    // The four fixed ids outside this list are fast_ramadan, adhkar_morning, adhkar_evening and
    // quran_wird: 23 - 4 = 19. The excuse tests below expect this same 19 for a wholly excused
    // day.
    EXPECT_EQ(WorshipIds::excusable().size(), 19);
    // An id that is in no table falls back to the custom kind, and can then neither be excused nor
    // belong to a prayer.
    const QString custom = u"c_1712345678901234"_qs;
    EXPECT_EQ(WorshipIds::kindOf(custom), WorshipKind::custom);
    EXPECT_FALSE(WorshipIds::isExcusable(custom));
    EXPECT_FALSE(WorshipIds::prayerOf(custom));
    EXPECT_FALSE(WorshipIds::isExcusable(u"fast_ramadan"_qs));
    EXPECT_FALSE(WorshipIds::isExcusable(u"quran_wird"_qs));
    EXPECT_FALSE(WorshipIds::isExcusable(u"adhkar_morning"_qs));
    EXPECT_TRUE(WorshipIds::isExcusable(u"fast_sunnah"_qs));
    EXPECT_EQ(WorshipIds::prayerOf(u"adhkar_isha"_qs), u"isha"_qs);
    EXPECT_EQ(WorshipIds::prayerOf(u"sunnah_dhuhr_after"_qs), u"dhuhr"_qs);
    // A section and a sunnah of its own, but tied to none of the five prayers, so prayerOf gives
    // none.
    EXPECT_FALSE(WorshipIds::prayerOf(u"duha"_qs));
    EXPECT_EQ(WorshipIds::kindOf(u"witr"_qs), WorshipKind::sunnah);
    EXPECT_EQ(WorshipIds::kindOf(u"adhkar_evening"_qs), WorshipKind::adhkar);
}

TEST(WorshipRecordJson, ReadsLenientlyAsTheTableSays)
{
    // The portion is clamped to 1..604, so 0 becomes 1 and 1000 becomes 604. A fraction is cut,
    // not rounded (33.9 gives 33), while a number written as text counts as absent and gives the
    // default of 20.
    struct Case {
        const char* json;
        int wird;
    } cases[] = {{R"({"wird": 0})", 1}, {R"({"wird": 1000})", 604}, {R"({"wird": "12"})", 20},
                 {R"({"wird": 33.9})", 33}, {R"({})", 20}};
    for (const Case& c : cases)
        EXPECT_EQ(WorshipSettings::fromJson(jsonOf(c.json)).wirdPages, c.wird) << c.json;
    // A value that is not an object reads as default settings rather than as a failure.
    EXPECT_EQ(WorshipSettings::fromJson(jsonOf("[1]")), WorshipSettings());

    const WorshipRecord r = WorshipRecord::fromJson(jsonOf(R"({
        "settings": {"since": "2024-02-30", "hide": ["dhuhr", 3, "witr"], "order": "x"},
        "custom": [{"id": "c_1", "n": "  A  ", "c": 0, "w": [0, 3, 8, 2.5]},
                   {"id": "c_2", "n": "B", "c": 5000, "s": "whenever"},
                   {"id": "", "n": "no id"}, {"id": "c_3", "n": "   "}, 7],
        "log": {"2024-02-31": {"fajr": 1}, "2024-03-01": [1], "2024-03-02": {"fajr": 2.7, "asr": 0, "isha": -1, "x": "1"},
                "2024-03-03": {"asr": 0}}
    })"));
    // 30 February has the shape of a key but names no date, so the start of tracking falls back to
    // empty.
    EXPECT_EQ(r.settings.since, u"");
    // The number 3 is skipped and its neighbours survive: one bad element does not cost the whole
    // list. An "order" that is no list at all reads as empty.
    EXPECT_EQ(r.settings.hidden, idSet({"dhuhr", "witr"}));
    EXPECT_TRUE(r.settings.order.isEmpty());
    // Two of the five entries survive. An empty id, a name that is blank once trimmed, and an
    // entry that is no object each drop that entry alone.
    ASSERT_EQ(r.customs.size(), 2u);
    EXPECT_EQ(r.customs[0].name, u"A");
    EXPECT_EQ(r.customs[0].timesADay, 1);
    // From [0, 3, 8, 2.5], 0 and 8 lie outside the weekdays 1 to 7 and are dropped, while 2.5 is
    // cut to 2. The set then holds 2 and 3 in order, which is also how they are written back
    // below.
    EXPECT_EQ(r.customs[0].weekdays, (std::set<int>{2, 3}));
    // Times a day are clamped to 1..1000: the first entry's 0 became 1 and this one's 5000 became
    // 1000.
    EXPECT_EQ(r.customs[1].timesADay, 1000);
    EXPECT_EQ(r.customs[1].start, u"whenever") << "any text is kept as the start";
    // One day of four is left. 2024-02-31 is no date, 2024-03-01 holds a list instead of an
    // object, and 2024-03-03 has nothing but a zero count, so it would be an empty day.
    ASSERT_EQ(r.log.size(), 1u);
    // 2.7 is cut to 2; the zero, the negative count and the count given as text are dropped, which
    // keeps the rule that logged counts are positive.
    EXPECT_EQ(r.log.at(u"2024-03-02"_qs), (WorshipDayLog{{u"fajr"_qs, 2}}));
    EXPECT_EQ(r.toJson(QDateTime(QDate(2024, 3, 2), QTime(9, 0)))["custom"][0]["w"], jsonOf("[2, 3]"));
}

TEST(WorshipRecordJson, WritesInKeyOrderAndPrunesAt400Days)
{
    WorshipRecord r;
    r.settings.hidden = idSet({"witr", "duha"});
    // These two days straddle the limit: 2024-06-30 minus 400 days is 2023-05-27, so that day is
    // the oldest one written and the day before it is left out.
    r = r.withCount(dayAt("2023-05-26"), u"fajr"_qs, 1).withCount(dayAt("2023-05-27"), u"fajr"_qs, 1);
    const Json out = r.toJson(QDateTime(QDate(2024, 6, 30), QTime(23, 0)));
    // The comparison is on the exact text, so it also fixes the order of the keys. "hide" comes
    // out sorted because it is a set, whatever order the ids were added in, and an excuse with
    // nothing in it is still written in full.
    EXPECT_EQ(out.dump(), R"({"settings":{"since":"","hide":["duha","witr"],"order":[],"wird":20,)"
                          R"("ex":{"f":"","d":[],"p":{}}},"custom":[],"log":{"2023-05-27":{"fajr":1}}})");
    // Seen from 2023-06-01 both days are within the 400, so the round trip loses nothing. It also
    // shows that the earlier toJson pruned its output and not the record.
    EXPECT_EQ(WorshipRecord::fromJson(r.toJson(QDateTime(QDate(2023, 6, 1), QTime()))), r);
}

TEST(WorshipRecord, CountsAndCustomTransforms)
{
    const QDate day = dayAt("2024-03-04");
    WorshipRecord r = WorshipRecord().withCount(day, u"fajr"_qs, 1).withCount(day, u"asr"_qs, 2);
    EXPECT_EQ(r.loggedOn(day).size(), 2u);
    // A count of 0 erases the id instead of storing a zero. The transforms are const and return a
    // new record, so the result has to be assigned back.
    r = r.withCount(day, u"fajr"_qs, 0).withCount(day, u"asr"_qs, 0);
    EXPECT_TRUE(r.log.empty()) << "the last id gone takes the day with it";

    CustomWorship a{u"c_1"_qs, u"A"_qs, u"2024-03-01"_qs, 1, {}};
    CustomWorship b{u"c_2"_qs, u"B"_qs, u"2024-03-01"_qs, 3, {}};
    CustomWorship c{u"c_3"_qs, u"C"_qs, u"2024-03-01"_qs, 1, {}};
    r = r.withCustom(a).withCustom(b).withCustom(c);
    // c_2 is logged alone on the first day and beside fajr on the second, so erasing it later has
    // to drop one day completely and keep the other.
    r = r.withCount(day, u"c_2"_qs, 2).withCount(day.addDays(1), u"c_2"_qs, 1).withCount(day.addDays(1), u"fajr"_qs, 1);

    // Moving: unknown ids and moves past the ends change nothing; a real move writes the whole order.
    EXPECT_EQ(r.withCustomMoved(u"nope"_qs, 1), r);
    EXPECT_EQ(r.withCustomMoved(u"c_1"_qs, -1), r);
    EXPECT_EQ(r.withCustomMoved(u"c_3"_qs, 5), r);
    EXPECT_EQ(r.withCustomMoved(u"c_3"_qs, -1).settings.order, (QStringList{u"c_1"_qs, u"c_3"_qs, u"c_2"_qs}));
    // A step larger than the list is clamped to its end: c_1 moved by 9 lands last. The move of
    // c_3 by 5 above changed nothing because c_3 was already there.
    EXPECT_EQ(r.withCustomMoved(u"c_1"_qs, 9).settings.order, (QStringList{u"c_2"_qs, u"c_3"_qs, u"c_1"_qs}));

    // Editing replaces in place; the order of the list stays.
    const WorshipRecord edited = r.withCustom(b.copyWith(u"B2"_qs, 5, {5}));
    // copyWith keeps the id and the start day, and withCustom finds the entry by that id, so the
    // edited worship stays at index 1 and still counts from the day it was first added.
    EXPECT_EQ(edited.customs[1].name, u"B2");
    EXPECT_EQ(edited.customs[1].start, u"2024-03-01");
    EXPECT_EQ(edited.customs.size(), 3u);

    // The move comes first because it fills settings.order with the three ids; with an empty
    // order, the check that c_2 leaves it would prove nothing.
    WorshipRecord moved = r.withCustomMoved(u"c_2"_qs, 1);
    const WorshipRecord kept = moved.withoutCustom(u"c_2"_qs, false);
    EXPECT_EQ(kept.log, r.log);
    EXPECT_FALSE(kept.settings.order.contains(u"c_2"_qs));
    // With eraseRecord set, c_2 also leaves the log on both of its days. Without it, as in `kept`,
    // the log stays as it was although the worship itself is gone.
    const WorshipRecord erased = moved.withoutCustom(u"c_2"_qs, true);
    EXPECT_EQ(erased.customs.size(), 2u);
    EXPECT_EQ(erased.log.count(worshipDayKey(day)), 0u) << "the day held only c_2";
    EXPECT_EQ(erased.loggedOn(day.addDays(1)), (WorshipDayLog{{u"fajr"_qs, 1}}));
}

// A day with nothing special: no Ramadan, no day on which fasting is barred, no voluntary fasts
// and no excuse. Tests switch on the one condition they are about.
WorshipDayContext modelsPlainDay(const char* key)
{
    WorshipDayContext c;
    c.date = dayAt(key);
    return c;
}

TEST(WorshipPlan, DueRules)
{
    const WorshipSettings settings;
    WorshipDayContext day = modelsPlainDay("2024-03-04");
    EXPECT_FALSE(modelsPlanIds(worshipPlanFor(day, settings, {}, {})).contains(u"fast_sunnah"_qs))
        << "no voluntary fast in the calendar";
    // 2024-03-04 is a Monday. A listed fast makes fast_sunnah due, and its section comes first
    // because the plan follows section order.
    day.fasts = {WorshipFast{WorshipFastKind::monday, 23, u"Mon"_qs}};
    EXPECT_EQ(worshipPlanFor(day, settings, {}, {}).front().items.front().id, u"fast_sunnah");
    // The fast is still listed here, so this shows that a no-fast day overrides it.
    day.noFastDay = true;
    EXPECT_NE(worshipPlanFor(day, settings, {}, {}).front().section, WorshipSection::fast);
    day.noFastDay = false;
    day.ramadan = true;
    const QStringList ramadan = modelsPlanIds(worshipPlanFor(day, settings, {}, {}));
    EXPECT_TRUE(ramadan.contains(u"fast_ramadan"_qs));
    EXPECT_FALSE(ramadan.contains(u"fast_sunnah"_qs));
    // 23 fixed ids less fast_sunnah: in Ramadan fast_ramadan takes its place even though the
    // Monday fast is still in the context.
    EXPECT_EQ(ramadan.size(), 22);

    // Excused and not logged: out; excused and done anyway: stays, and counts as done.
    WorshipDayContext excused = modelsPlainDay("2024-03-04").withExcused(idSet({"dhuhr"}));
    WorshipPlan plan = worshipPlanFor(excused, settings, {}, {});
    EXPECT_FALSE(modelsPlanIds(plan).contains(u"dhuhr"_qs));
    const WorshipDayLog logged{{u"dhuhr"_qs, 1}};
    plan = worshipPlanFor(excused, settings, {}, logged);
    const auto dhuhr = std::find_if(plan.begin(), plan.end(),
                                    [](const WorshipPlanSection& s) { return s.section == WorshipSection::dhuhr; });
    ASSERT_NE(dhuhr, plan.end());
    // Index 1 because the sunnah before dhuhr comes first: the excused prayer returns to its usual
    // place, not to the end of the section.
    EXPECT_EQ(dhuhr->items[1].id, u"dhuhr");

    // These are the two ids of the night section. Once both are hidden the section is left out
    // altogether, not returned empty.
    WorshipSettings hiding;
    hiding.hidden = idSet({"qiyam", "witr"});
    for (const WorshipPlanSection& s : worshipPlanFor(modelsPlainDay("2024-03-04"), hiding, {}, {}))
        EXPECT_NE(s.section, WorshipSection::night);
}

TEST(WorshipPlan, CustomWorshipsFollowStartDayWeekdaysAndOrder)
{
    // An empty start means due from the beginning and an empty weekday set means every day.
    // Weekdays use Qt's numbers, so 5 is Friday.
    const std::vector<CustomWorship> customs = {
        {u"c_1"_qs, u"Today's"_qs, u"2024-03-08"_qs, 1, {}},
        {u"c_2"_qs, u"Fridays"_qs, u""_qs, 5, {5}},
        {u"c_3"_qs, u"Always"_qs, u""_qs, 1, {}},
    };
    WorshipSettings settings;
    // An id that names no worship and a repeated id are both skipped. Worships the order does not
    // mention follow in list order, hence c_3, c_1, c_2 on the Friday.
    settings.order = {u"c_3"_qs, u"gone"_qs, u"c_3"_qs};
    settings.hidden = idSet({"c_3"}); // hiding does not apply to the user's own worships
    struct Case {
        const char* day;
        QStringList mine;
    } cases[] = {
        {"2024-03-07", {u"c_3"_qs}},                      // Thursday, before c_1 started
        {"2024-03-08", {u"c_3"_qs, u"c_1"_qs, u"c_2"_qs}}, // Friday, the day c_1 was added
        {"2024-03-09", {u"c_3"_qs, u"c_1"_qs}},
    };
    for (const Case& c : cases) {
        const WorshipPlan plan = worshipPlanFor(modelsPlainDay(c.day), settings, customs, {});
        QStringList mine;
        for (const WorshipPlanItem& item : worshipPlanItems(plan))
            if (item.kind == WorshipKind::custom)
                mine.append(item.id);
        EXPECT_EQ(mine, c.mine) << c.day;
    }
}

TEST(WorshipPlan, DayShare)
{
    const WorshipPlan plan = {{WorshipSection::fajr,
                               {{u"a"_qs, WorshipKind::sunnah, 1}, {u"b"_qs, WorshipKind::prayer, 1},
                                {u"c"_qs, WorshipKind::adhkar, 1}}}};
    // The share is the mean of the items' own shares: (1 + 1 + 0) / 3.
    EXPECT_DOUBLE_EQ(*worshipDayShare(plan, {{u"a"_qs, 1}, {u"b"_qs, 1}}), 2.0 / 3.0);
    // An empty plan has no share at all, which differs from 0: nothing was due, so nothing was
    // missed.
    EXPECT_FALSE(worshipDayShare({}, {}));
    const WorshipPlanItem five{u"x"_qs, WorshipKind::custom, 5};
    // An item's share is capped at 1, so 7 of 5 cannot make up for another item. A target of 0
    // gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(five.share(7), 1.0);
    EXPECT_DOUBLE_EQ(five.share(2), 0.4);
    EXPECT_DOUBLE_EQ((WorshipPlanItem{u"x"_qs, WorshipKind::custom, 0}).share(3), 0.0);
}

const QDate kModelsToday(2024, 3, 20);

TEST(WorshipExcuseValue, OpenStartEndMarkAndSplit)
{
    WorshipExcuse open;
    open.openSince = u"2024-03-10"_qs;
    // An open excuse covers its first day and has no upper limit, which is why a day far ahead
    // also gives the full 19 ids.
    EXPECT_EQ(open.idsOn(dayAt("2024-03-10")).size(), 19u);
    EXPECT_EQ(open.idsOn(dayAt("2025-01-01")).size(), 19u);
    EXPECT_TRUE(open.idsOn(dayAt("2024-03-09")).empty());

    // Ended in the evening of the 15th with the day's passed ids.
    const WorshipIdSet passed = idSet({"fast_sunnah", "duha", "fajr", "asr", "quran_wird"});
    const WorshipExcuse ended = open.ended(dayAt("2024-03-15"), passed);
    EXPECT_FALSE(ended.isOpen());
    // The day of ending is not among the full days. It is kept as a partial day holding just those
    // passed ids that can be excused, so quran_wird drops out of it.
    EXPECT_EQ(ended.days, (std::set<QString>{u"2024-03-10"_qs, u"2024-03-11"_qs, u"2024-03-12"_qs, u"2024-03-13"_qs,
                                             u"2024-03-14"_qs}));
    EXPECT_EQ(ended.idsOn(dayAt("2024-03-15")), idSet({"fast_sunnah", "duha", "fajr", "asr"}))
        << "what is not excusable is never kept";

    // Started and ended on one day: there is no full day before the end, so the partial day is all
    // that remains.
    WorshipExcuse same = WorshipExcuse().started(dayAt("2024-03-15")).ended(dayAt("2024-03-15"), idSet({"fajr"}));
    EXPECT_TRUE(same.days.empty());
    EXPECT_EQ(same.idsOn(dayAt("2024-03-15")), idSet({"fajr"}));
    EXPECT_TRUE(open.ended(dayAt("2024-03-15"), {}).partial.empty()) << "no place: no partial day";
    // Ending when no excuse runs changes nothing, even with ids passed in.
    EXPECT_EQ(WorshipExcuse().ended(kModelsToday, passed), WorshipExcuse());

    // Un-marking a day inside the open excuse splits it.
    const WorshipExcuse split = open.marked(dayAt("2024-03-15"), false, kModelsToday);
    // The 10th to the 14th become five single days and the excuse goes on from the 16th, the day
    // after the unmarked one.
    EXPECT_EQ(split.openSince, u"2024-03-16");
    EXPECT_EQ(split.days.size(), 5u);
    EXPECT_FALSE(split.covers(dayAt("2024-03-15")));
    EXPECT_TRUE(split.covers(dayAt("2024-03-14")));
    EXPECT_TRUE(split.covers(dayAt("2024-03-17")));
    const WorshipExcuse closed = open.marked(kModelsToday, false, kModelsToday);
    // For today there is no next day yet to go on from, so the excuse closes. The 10th to the 19th
    // are left, ten days.
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.days.size(), 10u);
    EXPECT_EQ(*closed.days.rbegin(), u"2024-03-19");
    EXPECT_FALSE(closed.covers(kModelsToday));

    // Marking depends on where the day lies: today opens an excuse, a future day is ignored, and a
    // past day is added alone without opening one.
    EXPECT_EQ(WorshipExcuse().marked(kModelsToday, true, kModelsToday).openSince, u"2024-03-20");
    EXPECT_EQ(WorshipExcuse().marked(kModelsToday.addDays(1), true, kModelsToday), WorshipExcuse());
    const WorshipExcuse past = WorshipExcuse().marked(dayAt("2024-03-01"), true, kModelsToday);
    EXPECT_EQ(past.days, (std::set<QString>{u"2024-03-01"_qs}));
    EXPECT_FALSE(past.isOpen());

    WorshipExcuse old = past.marked(dayAt("2022-01-01"), true, kModelsToday);
    // Filled in directly because marking adds whole days; this way the pruning has both an old
    // full day and an old partial day to drop.
    old.partial.emplace_back(u"2022-01-02"_qs, idSet({"fajr"}));
    const WorshipExcuse pruned = old.pruned(u"2023-01-01"_qs);
    EXPECT_EQ(pruned.days, past.days);
    EXPECT_TRUE(pruned.partial.empty());
}

TEST(WorshipExcuseValue, JsonDropsWhatCannotBeExcused)
{
    const WorshipExcuse e = WorshipExcuse::fromJson(jsonOf(R"({"f": "2024-13-01", "d": ["2024-03-02", 5, "2024-03-01", "x"],
        "p": {"2024-03-05": ["quran_wird", "adhkar_morning"], "2024-03-06": ["isha", "fajr", 3], "bad": ["fajr"],
              "2024-03-07": "fajr"}})"));
    EXPECT_EQ(e.openSince, u"");
    // The number and the text that is no key are dropped from the days. Of the partial days just
    // 2024-03-06 stays: the others have no excusable id left, a bad key, or text where a list
    // belongs.
    EXPECT_EQ(e.days.size(), 2u);
    ASSERT_EQ(e.partial.size(), 1u);
    EXPECT_EQ(e.partial[0].first, u"2024-03-06");
    // Days and ids come out sorted, since both are held in sets: the input had "isha" before
    // "fajr".
    EXPECT_EQ(e.toJson().dump(), R"({"f":"","d":["2024-03-01","2024-03-02"],"p":{"2024-03-06":["fajr","isha"]}})");
    EXPECT_EQ(WorshipExcuse::fromJson(jsonOf("\"x\"")), WorshipExcuse());
}

TEST(WorshipExcusePassed, OnlyWhatIsBehindAtThatMoment)
{
    const QDate day(2024, 3, 15);
    const auto at = [&](int h, int m) { return QDateTime(day, QTime(h, m)); };
    // The moment each prayer's time ends. At 18:30 fajr, dhuhr and asr (18:00) are behind, while
    // maghrib (19:20) and isha still lie ahead, so their ids are not expected.
    const std::map<QString, QDateTime> ends = {{u"fajr"_qs, at(6, 10)},   {u"dhuhr"_qs, at(15, 30)},
                                               {u"asr"_qs, at(18, 0)},    {u"maghrib"_qs, at(19, 20)},
                                               {u"isha"_qs, at(23, 50)}};
    // After maghrib's adhan (the end of asr) but before the end of maghrib's time.
    EXPECT_EQ(worshipExcusePassed(at(12, 0), at(18, 30), ends),
              idSet({"fast_sunnah", "sunnah_fajr_before", "fajr", "adhkar_fajr", "duha", "sunnah_dhuhr_before", "dhuhr",
                   "sunnah_dhuhr_after", "adhkar_dhuhr", "asr", "adhkar_asr"}));
    // With no end times no prayer counts as passed. The first argument is what puts duha behind,
    // and the next case, which has none, leaves fast_sunnah alone.
    EXPECT_EQ(worshipExcusePassed(at(12, 0), at(12, 0), {}), idSet({"fast_sunnah", "duha"})) << "at the adhan counts";
    EXPECT_EQ(worshipExcusePassed(std::nullopt, at(11, 59), {}), idSet({"fast_sunnah"}));
}

TEST(WorshipFastCalendar, RanksFastsAndListsWhiteDays)
{
    HijriCalendarData data;
    HijriFastRule monThu{u"mon_thu"_qs, u"Ar1"_qs, u"Mon/Thu"_qs};
    monThu.weekdays = {1, 4};
    HijriFastRule white{u"white_days"_qs, u"Ar2"_qs, u""_qs};
    // No month is set, so the rule holds in each Hijri month. The ashura rule sets month 1 and so
    // applies once a year.
    white.days = {13, 14, 15};
    HijriFastRule ashura{u"ashura"_qs, u"Ar3"_qs, u"Ashura"_qs};
    ashura.month = 1;
    ashura.days = {10};
    data.fastRules = {monThu, white, ashura};
    // Month 5, day 13: chosen to fall on a white day, so that the two rules clash in the no-fast
    // check below.
    data.noFastDays = {{5, 13, {}}};
    const WorshipCalendar calendar = WorshipCalendar::of(data);

    // A made-up conversion: the Hijri day is the Gregorian day, the month as given.
    int month = 3;
    // The month is captured by reference, so assigning to `month` later changes what the same
    // conversion returns. The way back ignores year and month and always lands in May 2024.
    const WorshipHijri hijri{[&month](const QDate& g) { return std::optional<HijriDate>(HijriDate{1445, month, g.day(), g.dayOfWeek()}); },
                             [](int, int, int day) { return std::optional<QDate>(QDate(2024, 5, day)); }};

    const WorshipDayContext monday13 = calendar.contextFor(QDate(2024, 5, 13), false, hijri); // a Monday
    // The 13th is both a white day and a Monday. Both fasts are listed, ordered by rank and not by
    // the order of the rules, where Monday came first.
    ASSERT_EQ(monday13.fasts.size(), 2);
    EXPECT_EQ(monday13.fasts[0].kind, WorshipFastKind::whiteDay);
    EXPECT_EQ(monday13.fasts[0].label, u"Ar2") << "no English name: the Arabic one";
    EXPECT_EQ(monday13.fasts[1].kind, WorshipFastKind::monday);

    month = 1;
    const WorshipDayContext ashuraMonday = calendar.contextFor(QDate(2024, 6, 10), true, hijri); // a Monday
    ASSERT_EQ(ashuraMonday.fasts.size(), 2);
    EXPECT_EQ(ashuraMonday.fasts[0].kind, WorshipFastKind::ashura);
    // The second argument asks for Arabic here, so the Arabic name is used although an English one
    // exists.
    EXPECT_EQ(ashuraMonday.fasts[0].label, u"Ar3");

    month = 5;
    const WorshipDayContext noFast = calendar.contextFor(QDate(2024, 5, 13), false, hijri);
    EXPECT_TRUE(noFast.noFastDay);
    EXPECT_TRUE(noFast.fasts.isEmpty());
    // The 13th is missing because it is the no-fast day. In month 9 below the list is empty, as
    // Ramadan leaves no room for voluntary fasts.
    EXPECT_EQ(calendar.whiteDaysOf(QDate(2024, 5, 1), hijri), (QList<QDate>{QDate(2024, 5, 14), QDate(2024, 5, 15)}));
    month = 9;
    EXPECT_TRUE(calendar.whiteDaysOf(QDate(2024, 5, 1), hijri).isEmpty());
    EXPECT_TRUE(WorshipCalendar::empty().contextFor(QDate(2024, 5, 1), false, hijri).ramadan)
        << "without content Ramadan still follows the Hijri date";
}

// Makes one day per entry, in date order and ending on `last`. An entry says how many of the five
// prayers were logged, counted from fajr, and must not exceed 5 because it is used to index the
// list of five.
std::vector<WorshipDayRecord> modelsPrayerDays(const std::vector<int>& loggedPrayers, const QDate& last)
{
    static const QStringList five = {u"fajr"_qs, u"dhuhr"_qs, u"asr"_qs, u"maghrib"_qs, u"isha"_qs};
    std::vector<WorshipDayRecord> days;
    for (size_t i = 0; i < loggedPrayers.size(); ++i) {
        WorshipDayRecord day;
        // The sizes are cast to a signed type before the subtraction, as the offset is negative
        // except on the last day: with three entries it runs -2, -1, 0.
        day.date = last.addDays(qint64(i) - qint64(loggedPrayers.size()) + 1);
        WorshipPlanSection s{WorshipSection::fajr, {}};
        for (const QString& id : five)
            s.items.push_back({id, WorshipKind::prayer, 1});
        day.plan = {s};
        for (int p = 0; p < loggedPrayers[i]; ++p)
            day.logged[five[p]] = 1;
        days.push_back(day);
    }
    return days;
}

TEST(WorshipStatistics, PrayerStreaksAndDueCounts)
{
    // Expected are prayers due, prayers prayed, the running streak and the best one. For {5, 5, 2}
    // today's three open prayers are not due yet, so 5 + 5 + 2 = 12, and the unfinished day does
    // not break the streak of 2.
    struct Case {
        std::vector<int> logged;
        WorshipPrayerStats expected;
    } cases[] = {
        {{5, 5, 2}, {12, 12, 2, 2}},
        {{5, 4, 2}, {12, 11, 0, 1}},
        {{5, 5, 5}, {15, 15, 3, 3}},
        {{0, 5, 5, 0, 5}, {25, 15, 1, 2}},
    };
    for (const Case& c : cases) {
        const std::vector<WorshipDayRecord> days = modelsPrayerDays(c.logged, kModelsToday);
        EXPECT_EQ(worshipPrayerStats(days, worshipDueBy(kModelsToday, days)), c.expected) << c.logged.size();
    }
}

TEST(WorshipStatistics, PortionGroupsAndPercent)
{
    // Plan and log are set apart from each other, so a day can be planned but not done, or done
    // without having been planned.
    const auto wirdDay = [](const QDate& date, int count, bool planned) {
        WorshipDayRecord day{date, {}, {}};
        if (planned)
            day.plan = {{WorshipSection::quran, {{u"quran_wird"_qs, WorshipKind::quran, 1}}}};
        if (count)
            day.logged[u"quran_wird"_qs] = count;
        return day;
    };
    std::vector<WorshipDayRecord> days = {wirdDay(kModelsToday.addDays(-3), 1, true), wirdDay(kModelsToday.addDays(-2), 0, true),
                                          wirdDay(kModelsToday.addDays(-1), 1, true), wirdDay(kModelsToday, 0, true)};
    EXPECT_EQ(worshipItemStats(days), (WorshipItemStats{3, 2, 1, 1})) << "today still open is left out";
    days.back().logged[u"quran_wird"_qs] = 1;
    // Finishing today adds it to both due and done, and joins it to yesterday for a streak of 2;
    // the gap two days ago still splits off the first day.
    EXPECT_EQ(worshipItemStats(days), (WorshipItemStats{4, 3, 2, 2}));
    // A count on a day whose plan lacks the item is not a due day, so all figures stay at zero.
    EXPECT_EQ(worshipItemStats({wirdDay(kModelsToday, 1, false)}), WorshipItemStats());

    // Group share: today's unfinished items do not count; finished ones do.
    std::vector<WorshipDayRecord> week = {
        {kModelsToday.addDays(-1), {{u"duha"_qs, 1}}, {{WorshipSection::duha, {{u"duha"_qs, WorshipKind::sunnah, 1}}}}},
        {kModelsToday.addDays(-0), {}, {{WorshipSection::duha, {{u"duha"_qs, WorshipKind::sunnah, 1}}},
                                  {WorshipSection::night, {{u"qiyam"_qs, WorshipKind::sunnah, 1}}}}},
    };
    // Matches duha and qiyam alike, so today's open qiyam would pull the share down if it were
    // counted.
    const auto isDuha = [](const WorshipPlanItem& item) { return item.id == u"duha" || item.id == u"qiyam"; };
    EXPECT_DOUBLE_EQ(*worshipGroupShare(week, isDuha, worshipDueBy(kModelsToday, week)), 1.0);
    // Inserted at the front to keep the days in date order. The missed duha is in the past and
    // therefore counts: 1 of 2.
    week.insert(week.begin(), {kModelsToday.addDays(-2), {}, {{WorshipSection::duha, {{u"duha"_qs, WorshipKind::sunnah, 1}}}}});
    EXPECT_DOUBLE_EQ(*worshipGroupShare(week, isDuha, worshipDueBy(kModelsToday, week)), 0.5);
    // No item matches, so there is no share, as with an empty plan.
    EXPECT_FALSE(worshipGroupShare(week, [](const WorshipPlanItem&) { return false; }, worshipDueBy(kModelsToday, week)));

    // 66.6 rounds to 67 and is written in Arabic digits; the percent sign is not part of the
    // result.
    EXPECT_EQ(worshipPercent(true, 0.666), QString::fromUtf8("٦٧"));
    EXPECT_EQ(worshipPercent(false, 0.125), u"13") << "halves away from zero";
    EXPECT_EQ(worshipPercent(false, 1.0), u"100");
}

} // namespace
} // namespace zorva
