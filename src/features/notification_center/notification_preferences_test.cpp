/*
 * Checks the translation, merge and difference functions by comparing compact JSON texts. Most
 * cases sit in a table of Python expressions that are evaluated in one batch, parsed and run
 * through the operation the line names. Separate tests cover what the table cannot state briefly:
 * the reminder rules, the round trip of the defaults, object() and the list of wire keys per
 * setting.
 */
#include "features/notification_center/notification_preferences.h"

#include "features/notification_center/reminder_kinds.h"
#include "support/python_json.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

namespace NP = NotificationPreferences;

// One line of the table: the operation, its arguments and the expected result,
// all as Python expressions, so every text compared is Python's compact JSON.
struct PrefsCase {
    // Printed when a comparison fails, so it should say which rule the line covers.
    const char* name;
    // Anything but the first three names is run as a difference, so a misspelt operation shows up
    // as a wrong result and not as an error.
    const char* op; // encode, decode, merge, difference
    const char* first;
    // encode takes a single argument, so its lines put '{}' here. It still has to be a valid
    // expression, because it is evaluated like the others.
    const char* second; // decode's base, merge's overlay, difference's new document
    // Key order counts: expected entries must stand in the order in which the function inserts
    // them, not sorted.
    const char* expected;
};

// The enabled trio in a base, so decode's account defaults stay out of the way.
#define PREFS_TRIO "'notifications.enabled': True, 'prayerAlerts.fullAdhan': True, 'prayerAlerts.enabled': True"

// Inside an expression t(...) stands for a value held as compact JSON text, the form nested
// documents have in both maps. Lines that write the text by hand, with a space after the colon,
// show whether it is passed through or written anew: encode keeps the space in the events text,
// while merge loses it by parsing and writing again. Most decode lines put PREFS_TRIO in the base;
// those without it test the defaults that decode fills in.
const PrefsCase kPrefsCases[] = {
    {"encode empty", "encode", "{}", "{}", "{}"},
    {"encode direct keys in table order, null kept", "encode",
     "{'prayer.place': 'p', 'notifications.startup': None, 'prayerAlerts.volume': 'soft', 'notifications.enabled': True}",
     "{}",
     "{'pref_notifications_master': True, 'edu_notifications_startup': None, 'pref_adhan_volume': 'soft', "
     "'edu_prayer_place': 'p'}"},
    {"encode keep running text to bool", "encode", "{'notifications.keepRunning': 'true'}", "{}",
     "{'edu_notifications_keep_running': True}"},
    {"encode keep running other text is false", "encode", "{'notifications.keepRunning': 'yes'}", "{}",
     "{'edu_notifications_keep_running': False}"},
    {"encode keep running null passes as null", "encode", "{'notifications.keepRunning': None}", "{}",
     "{'edu_notifications_keep_running': None}"},
    {"encode sound negated", "encode", "{'notifications.sound': False}", "{}", "{'pref_reminders_silent': True}"},
    {"encode empty method", "encode", "{'prayer.method': ''}", "{}",
     "{'edu_prayer_method': '', 'zorva_calc_method_picked': False}"},
    {"encode picked method", "encode", "{'prayer.method': 'egyptian'}", "{}",
     "{'edu_prayer_method': 'egyptian', 'zorva_calc_method_picked': True, 'zorva_prayer_calc_method': 'egyptian'}"},
    {"encode madhab unchecked", "encode", "{'prayer.madhab': 'other'}", "{}",
     "{'edu_prayer_madhab': 'other', 'zorva_asr_madhab': 'other'}"},
    {"encode hijri integer text", "encode", "{'prayer.hijriOffset': '-1'}", "{}",
     "{'edu_prayer_hijri_offset': '-1', 'zorva_hijri_offset': -1}"},
    {"encode hijri text that is no integer", "encode", "{'prayer.hijriOffset': '1.5'}", "{}",
     "{'edu_prayer_hijri_offset': '1.5'}"},
    {"encode configs reduced, iqamaAlert rebuilt, five prayers only", "encode",
     "{'prayerAlerts.configs': t({'fajr': {'tone': 'a', 'iqamaAlert': 3, 'junk': 1, 'iqama': 5}, "
     "'sunrise': {'pre': 1}, 'dhuhr': 'bad'})}",
     "{}", "{'pref_prayer_alert_configs': t({'fajr': {'tone': 'a', 'iqama': 5, 'iqamaAlert': 5}, 'dhuhr': {}})}"},
    {"encode marker tones alone", "encode", "{'prayerAlerts.markerTones': t({'midnight': 'chime'})}", "{}",
     "{'pref_prayer_alert_configs': t({'midnight': {'adhanSound': 'chime'}})}"},
    {"encode configs key null still writes the document", "encode", "{'prayerAlerts.configs': None}", "{}",
     "{'pref_prayer_alert_configs': t({})}"},
    {"encode events text unchanged", "encode", "{'prayerAlerts.events': '{\"fajr\": false}'}", "{}",
     "{'pref_prayer_alerts': '{\"fajr\": false}'}"},
    {"encode reminders: switches and details in kind order, lists as text", "encode",
     "{'notifications.reminders': t({'surah': {'on': 'yes', 'surahs': [{'surah': 18, 'minutes': 600}]}, "
     "'hawqala': {'on': True, 'count': 3, 'minutes': 60, 'offset': 5}, 'morningAdhkar': {'on': False}})}",
     "{}",
     "{'pref_reminder_adhkar_morning': False, 'pref_reminder_hawqala': True, 'pref_reminder_hawqala_count': 3, "
     "'pref_reminder_hawqala_time': 60, 'pref_reminder_surahs': t([{'surah': 18, 'minutes': 600}])}"},

    {"decode empty over empty", "decode", "{}", "{}",
     "{'notifications.enabled': True, 'prayerAlerts.fullAdhan': False, 'prayerAlerts.enabled': True}"},
    {"decode empty over a base with the two", "decode", "{}",
     "{'notifications.enabled': False, 'prayerAlerts.fullAdhan': True}", "{'prayerAlerts.enabled': False}"},
    {"decode master null takes the account default", "decode", "{'pref_notifications_master': None}",
     "{" PREFS_TRIO "}", "{'notifications.enabled': True}"},
    {"decode bypass null takes the account default", "decode", "{'pref_adhan_bypass_silent': None}",
     "{" PREFS_TRIO "}", "{'prayerAlerts.fullAdhan': False}"},
    {"decode wrong types skipped, others in table order", "decode",
     "{'edu_prayer_place': 'p', 'pref_adhan_volume': True, 'edu_notifications_startup': 'yes', "
     "'pref_adhan_sound_apply_all': False, 'edu_notifications_keep_running': True, 'edu_prayer_hijri_offset': 1}",
     "{" PREFS_TRIO "}",
     "{'notifications.keepRunning': 'true', 'prayerAlerts.soundApplyAll': False, 'prayer.place': 'p'}"},
    {"decode null removes", "decode", "{'edu_prayer_place': None, 'edu_notifications_keep_running': None}",
     "{" PREFS_TRIO "}", "{'notifications.keepRunning': None, 'prayer.place': None}"},
    {"decode events laid over the base's", "decode", "{'pref_prayer_alerts': t({'fajr': False, 'midnight': True})}",
     "{" PREFS_TRIO ", 'prayerAlerts.events': t({'fajr': True, 'dhuhr': True})}",
     "{'prayerAlerts.events': t({'fajr': False, 'dhuhr': True, 'midnight': True})}"},
    {"decode events not text skipped", "decode", "{'pref_prayer_alerts': {'fajr': False}}", "{" PREFS_TRIO "}", "{}"},
    {"decode picked unknown method keeps the direct one", "decode",
     "{'edu_prayer_method': 'egyptian', 'zorva_calc_method_picked': True, 'zorva_prayer_calc_method': 'mars'}",
     "{" PREFS_TRIO "}", "{'prayer.method': 'egyptian'}"},
    {"decode picked known method wins", "decode",
     "{'edu_prayer_method': 'egyptian', 'zorva_calc_method_picked': True, 'zorva_prayer_calc_method': 'karachi'}",
     "{" PREFS_TRIO "}", "{'prayer.method': 'karachi'}"},
    {"decode not picked clears", "decode", "{'edu_prayer_method': 'egyptian', 'zorva_calc_method_picked': False}",
     "{" PREFS_TRIO "}", "{'prayer.method': ''}"},
    {"decode known madhab wins", "decode", "{'edu_prayer_madhab': 'shafi', 'zorva_asr_madhab': 'hanafi'}",
     "{" PREFS_TRIO "}", "{'prayer.madhab': 'hanafi'}"},
    {"decode unknown madhab ignored", "decode", "{'edu_prayer_madhab': 'shafi', 'zorva_asr_madhab': 'other'}",
     "{" PREFS_TRIO "}", "{'prayer.madhab': 'shafi'}"},
    {"decode hijri 5", "decode", "{'zorva_hijri_offset': 5}", "{" PREFS_TRIO "}", "{'prayer.hijriOffset': '2'}"},
    {"decode hijri -3.7", "decode", "{'zorva_hijri_offset': -3.7}", "{" PREFS_TRIO "}",
     "{'prayer.hijriOffset': '-2'}"},
    {"decode hijri 1.9", "decode", "{'zorva_hijri_offset': 1.9}", "{" PREFS_TRIO "}",
     "{'prayer.hijriOffset': '1'}"},
    {"decode hijri far past any integer", "decode", "{'zorva_hijri_offset': -1e300}", "{" PREFS_TRIO "}",
     "{'prayer.hijriOffset': '-2'}"},
    {"decode hijri as text leaves the direct one", "decode",
     "{'edu_prayer_hijri_offset': '0', 'zorva_hijri_offset': '1'}", "{" PREFS_TRIO "}",
     "{'prayer.hijriOffset': '0'}"},
    {"decode silent true", "decode", "{'pref_reminders_silent': True}", "{" PREFS_TRIO "}",
     "{'notifications.sound': False}"},
    {"decode silent null", "decode", "{'pref_reminders_silent': None}", "{" PREFS_TRIO "}",
     "{'notifications.sound': None}"},
    {"decode silent wrong type", "decode", "{'pref_reminders_silent': 0}", "{" PREFS_TRIO "}", "{}"},
    {"decode alerts follow the decoded master", "decode", "{'pref_notifications_master': False}", "{}",
     "{'notifications.enabled': False, 'prayerAlerts.fullAdhan': False, 'prayerAlerts.enabled': False}"},
    {"decode alerts null follow the base master", "decode",
     "{'edu_prayer_alerts_enabled': None, 'pref_notifications_master': 'on'}",
     "{'notifications.enabled': True, 'prayerAlerts.fullAdhan': True}", "{'prayerAlerts.enabled': True}"},
    {"decode alerts master not bool gives false", "decode", "{}",
     "{'notifications.enabled': 'on', 'prayerAlerts.fullAdhan': True}", "{'prayerAlerts.enabled': False}"},
    {"decode configs: iqamaAlert wins, markers from the merged configs", "decode",
     "{'pref_prayer_alert_configs': t({'fajr': {'iqama': 10, 'iqamaAlert': 15, 'pre': 5}, "
     "'midnight': {'adhanSound': 'tone_m'}, 'lastThird': {'adhanSound': 3}})}",
     "{" PREFS_TRIO ", 'prayerAlerts.configs': t({'fajr': {'offset': 2, 'iqama': 1}}), "
     "'prayerAlerts.markerTones': t({'midnight': 'chime', 'lastThird': 'last_third'})}",
     "{'prayerAlerts.configs': t({'fajr': {'offset': 2, 'iqama': 15, 'iqamaAlert': 15, 'pre': 5}, "
     "'midnight': {'adhanSound': 'tone_m'}, 'lastThird': {'adhanSound': 3}}), "
     "'prayerAlerts.markerTones': t({'midnight': 'tone_m', 'lastThird': 'last_third'})}"},
    {"decode configs text that is not JSON keeps the base", "decode", "{'pref_prayer_alert_configs': '{'}",
     "{" PREFS_TRIO ", 'prayerAlerts.configs': t({'isha': {'pre': 1}})}",
     "{'prayerAlerts.configs': t({'isha': {'pre': 1}}), 'prayerAlerts.markerTones': t({})}"},

    {"merge sets every overlay entry, nulls included", "merge", "{'a': 1, 'b': 2}", "{'b': None, 'c': 3}",
     "{'a': 1, 'b': None, 'c': 3}"},
    {"merge configs per field", "merge", "{'pref_prayer_alert_configs': t({'fajr': {'pre': 1, 'post': 2}})}",
     "{'pref_prayer_alert_configs': t({'fajr': {'post': 3}, 'isha': {'pre': 4}})}",
     "{'pref_prayer_alert_configs': t({'fajr': {'pre': 1, 'post': 3}, 'isha': {'pre': 4}})}"},
    {"merge switches per event", "merge", "{'pref_prayer_alerts': t({'fajr': True, 'isha': True})}",
     "{'pref_prayer_alerts': t({'isha': False})}", "{'pref_prayer_alerts': t({'fajr': True, 'isha': False})}"},
    {"merge switches overlay not JSON keeps the base re-encoded", "merge", "{'pref_prayer_alerts': '{\"fajr\": true}'}",
     "{'pref_prayer_alerts': 'nope'}", "{'pref_prayer_alerts': t({'fajr': True})}"},
    {"merge configs overlay null keeps the null", "merge", "{'pref_prayer_alert_configs': t({'fajr': {}})}",
     "{'pref_prayer_alert_configs': None}", "{'pref_prayer_alert_configs': None}"},

    {"difference of equal documents", "difference", "{'a': 1, 'pref_prayer_alerts': t({'fajr': True})}",
     "{'a': 1, 'pref_prayer_alerts': t({'fajr': True})}", "{}"},
    {"difference: 1 and 1.0 differ, removed is null, absent equals null", "difference",
     "{'a': 1, 'b': 2, 'c': 1, 'd': None}", "{'a': 1.0, 'b': 2, 'e': 5}", "{'a': 1.0, 'c': None, 'e': 5}"},
    {"difference of configs per field", "difference",
     "{'pref_prayer_alert_configs': t({'fajr': {'pre': 1, 'post': 2}, 'isha': {'pre': 1}})}",
     "{'pref_prayer_alert_configs': t({'fajr': {'pre': 1, 'post': 3, 'tone': 'x'}, 'asr': {'pre': 2}})}",
     "{'pref_prayer_alert_configs': t({'fajr': {'post': 3, 'tone': 'x'}, 'isha': {'pre': None}, 'asr': {'pre': 2}})}"},
    {"difference of switches", "difference", "{'pref_prayer_alerts': t({'fajr': True})}",
     "{'pref_prayer_alerts': t({'fajr': False, 'asr': True})}",
     "{'pref_prayer_alerts': t({'fajr': False, 'asr': True})}"},
    {"difference of switches that disappear", "difference", "{'pref_prayer_alerts': t({'fajr': True, 'isha': False})}",
     "{}", "{'pref_prayer_alerts': t({'fajr': None, 'isha': None})}"},
};

// Arguments are parsed back from Python's text, so a 1.0 written there reaches the function as a
// float and stays apart from 1.
Json prefsJson(const QString& text) { return parseJson(text.toUtf8()); }

TEST(NotificationPreferences, EveryTableLineMatchesPythonsCompactText)
{
    // Three expressions per line, in the order first, second, expected. The loop below relies on
    // this order and on getting one text back for each expression.
    QStringList expressions;
    for (const PrefsCase& line : kPrefsCases)
        expressions << QString::fromUtf8(line.first) << QString::fromUtf8(line.second)
                    << QString::fromUtf8(line.expected);
    // One call for the whole table instead of one per line; the price is that results have to be
    // matched up by position.
    const QStringList texts = test::pythonCompactJson(expressions);
    int index = 0;
    for (const PrefsCase& line : kPrefsCases) {
        const Json first = prefsJson(texts[index]);
        const Json second = prefsJson(texts[index + 1]);
        const QString expected = texts[index + 2];
        // Advanced before the operation runs, so each line consumes its three texts whatever it
        // tests.
        index += 3;
        const std::string op = line.op;
        Json actual;
        if (op == "encode")
            actual = NP::encode(first);
        else if (op == "decode")
            actual = NP::decode(first, second);
        else if (op == "merge")
            actual = NP::merge(first, second);
        else
            actual = NP::difference(first, second);
        // Compared as text because Json's own equality takes 1 and 1.0 as the same number, which
        // would let the difference line about them pass wrongly. Text also checks the key order.
        EXPECT_EQ(jsonText(actual).toStdString(), expected.toStdString()) << line.name;
    }
}

// Each wire value tries one rule: a fraction, numbers out of range, a list text that does not
// parse, a valid list, and a number far past any integer. The base holds values for surah and
// witr, to show when a stored value survives and when it does not.
TEST(NotificationPreferences, DecodedRemindersApplyTheConfigRulesOverTheBase)
{
    const QStringList texts = test::pythonCompactJson({
        QStringLiteral("{'pref_reminder_hawqala': True, 'pref_reminder_hawqala_count': 4.9, "
                       "'pref_reminder_hawqala_time': 2000, 'pref_reminder_surah': False, "
                       "'pref_reminder_surahs': 'not json', "
                       "'pref_reminder_deeds': t([{'deed': 'tahlil', 'count': 3, 'minutes': 60}]), "
                       "'pref_daily_portion_offset': 7, 'pref_reminder_witr_time': 1e300}"),
        QStringLiteral("{" PREFS_TRIO ", 'notifications.reminders': "
                       "t({'surah': {'surahs': [{'surah': 18, 'minutes': 600}]}, 'witr': {'minutes': 30}})}"),
    });
    const Json result = NP::decode(prefsJson(texts[0]), prefsJson(texts[1]));
    // The trio in the base keeps decode from adding defaults, so the reminders are the sole
    // change. It asserts because the lookup on the next line needs that key.
    ASSERT_EQ(result.size(), 1u) << jsonText(result).toStdString();
    const Json reminders = NP::object(result.at("notifications.reminders"));
    // One wire value for one kind is enough to have all kinds written, the untouched ones with
    // their defaults.
    ASSERT_EQ(reminders.size(), size_t(kReminderKindCount));

    Json expected = Json::object();
    // Built in allReminderKinds() order while decode follows its own table, so the text comparison
    // at the end also checks that the two orders agree. The daily portion gets no line of its own
    // below: its offset of 7 is refused and the default stands.
    for (const ReminderKind kind : allReminderKinds())
        expected[toStd(toName(kind))] = defaultsOf(kind).toJson();
    // 4.9 is cut to 4. The 2000 minutes are out of range, so the default minutes remain.
    expected["hawqala"] = defaultsOf(ReminderKind::hawqala).withOn(true).withCount(4).toJson();
    // The switch comes from the wire and the list from the base, because 'not json' is dropped
    // before it can replace the stored list.
    expected["surah"] = defaultsOf(ReminderKind::surah).withOn(false).withSurahs({SurahLine{18, 600}}).toJson();
    // The wire has the list but no switch for this kind, so "on" keeps its default.
    expected["deed"] = defaultsOf(ReminderKind::deed).withDeeds({DeedLine{ReminderDeed::tahlil, 3, 60}}).toJson();
    // 1e300 is out of the minutes range, so the default stands, not the base's 30.
    expected["witr"] = defaultsOf(ReminderKind::witr).toJson();
    EXPECT_EQ(jsonText(reminders).toStdString(), jsonText(expected).toStdString());
}

// Encodes the device defaults and decodes the result over those same defaults. It guards against a
// setting that changes merely by travelling to the account and back.
TEST(NotificationPreferences, DefaultsEncodeToEveryWireKeyAndDecodeBackUnchanged)
{
    const Json defaults = NP::defaults();
    // Fewer than the 17 settings keys checked at the end, since six settings have no default
    // value.
    ASSERT_EQ(defaults.size(), 11u);
    const Json wire = NP::encode(defaults);
    // Decoding the defaults' document over themselves changes nothing; only the
    // configs gain the wire's iqamaAlert copies and marker entries.
    const Json decoded = NP::decode(wire, defaults);
    // Decode writes this key just when the wire carried a reminder value, so its presence shows
    // that encode sent some.
    EXPECT_TRUE(decoded.contains("notifications.reminders"));
    // The lookup in defaults throws for a key it lacks, so the loop also fails if decode brings in
    // a setting that was not there. The master switch returns as false: it is present on the wire,
    // so the account's default of true does not apply.
    for (const auto& [key, value] : decoded.items()) {
        if (key != "prayerAlerts.configs") {
            EXPECT_EQ(jsonText(value), jsonText(defaults.at(key))) << key;
        }
    }
    // An empty overlay must leave the document untouched, down to the text of its nested parts, or
    // sync would see a change where there is none.
    EXPECT_EQ(NP::difference(wire, NP::merge(wire, Json::object())), Json::object());
    EXPECT_EQ(NP::localKeys().size(), 17);
}

TEST(NotificationPreferences, ObjectReadsOnlyObjects)
{
    // A text is parsed first, which is how the nested settings are stored.
    EXPECT_EQ(NP::object(Json("{\"a\":1}")), Json({{"a", 1}}));
    // Covers both ways to miss: texts that parse to something else or not at all, and values that
    // are neither text nor object. Each gives {} rather than an error.
    for (const Json& value : {Json("[1]"), Json("{"), Json(nullptr), Json(true), Json(3), Json::array()})
        EXPECT_EQ(NP::object(value), Json::object()) << value.dump();
}

// A filter built from wireKeysOf must catch the derived keys too, or half of a setting's change
// would slip past it.
TEST(NotificationPreferences, WireKeysOfASettingIncludeItsDerivedKeys)
{
    // The method has no default, so encoding gives its direct key alone and the other two come
    // from the explicit additions. The list comparison fixes that order as well.
    EXPECT_EQ(NP::wireKeysOf(u"prayer.method"_qs),
              (QStringList{u"edu_prayer_method"_qs, u"zorva_prayer_calc_method"_qs, u"zorva_calc_method_picked"_qs}));
    // Found both by encoding the default and by the explicit addition, yet listed once.
    EXPECT_EQ(NP::wireKeysOf(u"notifications.sound"_qs), QStringList{u"pref_reminders_silent"_qs});
    // Marker tones have no wire key of their own; they share the configs document, so a change to
    // the prayer configs matches this setting too.
    EXPECT_EQ(NP::wireKeysOf(u"prayerAlerts.markerTones"_qs), QStringList{u"pref_prayer_alert_configs"_qs});
    // This key is a detail, not a switch, so it shows that details are found through the kind's
    // default JSON. One sample stands in for the long list.
    EXPECT_TRUE(NP::wireKeysOf(u"notifications.reminders"_qs).contains(u"pref_reminder_memorization_time_v1"_qs));
}

} // namespace
} // namespace zorva
