/*
 * Checks the account bridges against results written as Python expressions, then the value helpers
 * and the section table itself. The cases run through one test: Python turns all their expressions
 * into compact JSON text, the bridge of the named section does the operation, and the two texts
 * are compared. Comparing text makes key order and number form count, so 3 and 3.0 differ there
 * although sameAccountValue() takes them as equal. The cases also need the Asia/Riyadh zone and a
 * two-entry library catalogue, both set up before the first bridge is called.
 */
#include "app/account_sections.h"

#include "support/python_json.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace AccountFields;

// One field operation. Python expressions throughout; a null `arg` is an absent
// base, a null `expected` is "nothing". read: (section, base) -> account value;
// write: (section, incoming) -> the decoded section; unite: (local, remote) -> value.
struct FieldCase {
    // Printed when a check of this row fails. The checks sit in a loop shared by the whole table,
    // so the name is what leads back to the row and should be its own.
    const char* name;
    // Must name a section whose bridge is a FieldBridge. An unknown name, or a bridge of another
    // class, ends the whole test at this row, and the rows after it do not run.
    const char* section;
    // The account's key, which differs from the name inside the section: pref_quran_normal_page_v1
    // is held in the reader section as lastPage.
    const char* key;
    // The loop compares this with read and write and takes anything else as unite, so a new
    // operation needs a branch of its own there.
    const char* op;
    // For read and write this is the whole section, as {'lastPage': 4}. For unite it is an account
    // value, as t([3, 4]), because unite joins two account values and sees no section.
    const char* local;
    // Only read rows leave this null. In a write or unite row a null would reach the bridge as a
    // JSON null, not as an absent value, since those branches pass the parsed text on as it is.
    const char* arg;
    // Write rows give the full section that decode returns, so they need a text here. Null is for
    // read and unite, whose result is optional.
    const char* expected;
};

// Carries its own single quotes, so that Python sees a string. It has to be a macro: adjacent
// literals are joined at compile time, which a constant pointer could not take part in.
#define RIYADH "'Asia/Riyadh'"

// A write row also shows what must be left alone: text for a page drops lastPage from {'lastPage':
// 4, 'x': 1} but leaves x, while 1e300, too large for an integer, keeps the local 4. Bookmarks
// unite by ayah, not by id: with remote ids 1 and 5 for ayahs 10 and 20, the local ayah 10 adds
// nothing, and ayahs 30 and 40 get ids 6 and 7, counted on from the highest remote id. A t inside
// a t is a list entry that is JSON text itself.
const FieldCase kFieldCases[] = {
    // _int
    {"int read truncates up", "reader", "pref_quran_normal_page_v1", "read", "{'lastPage': 2.9}", nullptr, "2"},
    {"int read truncates down", "reader", "pref_quran_normal_page_v1", "read", "{'lastPage': -2.9}", nullptr, "-2"},
    {"int read of text is nothing", "reader", "pref_quran_normal_page_v1", "read", "{'lastPage': '2'}", nullptr, nullptr},
    {"int read past any integer is nothing", "reader", "pref_quran_normal_page_v1", "read", "{'lastPage': 1e300}",
     nullptr, nullptr},
    {"int write truncates", "reader", "pref_quran_normal_page_v1", "write", "{}", "-2.9", "{'lastPage': -2}"},
    {"int write of text removes", "reader", "pref_quran_normal_page_v1", "write", "{'lastPage': 4, 'x': 1}", "'4'",
     "{'x': 1}"},
    {"int write past any integer keeps the local", "reader", "pref_quran_normal_page_v1", "write", "{'lastPage': 4}",
     "1e300", "{'lastPage': 4}"},
    // _bool, _double, _string
    {"bool read of text is nothing", "contests", "pref_contest_show_me", "read", "{'showMe': 'true'}", nullptr, nullptr},
    {"bool write of text removes", "contests", "pref_contest_show_me", "write", "{'showMe': True}", "'true'", "{}"},
    {"bool write", "contests", "pref_contest_show_me", "write", "{}", "False", "{'showMe': False}"},
    {"double read of an integer", "prayer_mushaf", "pref_prayer_mushaf_font_size_v1", "read", "{'fontSize': 3}",
     nullptr, "3.0"},
    {"double write of an integer", "prayer_mushaf", "pref_prayer_mushaf_font_size_v1", "write", "{}", "3",
     "{'fontSize': 3.0}"},
    {"string write of a number removes", "tasbih", "pref_tasbih_last_dhikr", "write", "{'last': 'a'}", "5", "{}"},
    // _json
    {"json read", "ramadanQada", "pref_ramadan_qada_records_v1", "read", "{'years': {'a': 1}}", nullptr,
     "t({'a': 1})"},
    {"json read of null is nothing", "ramadanQada", "pref_ramadan_qada_records_v1", "read", "{'years': None}", nullptr,
     nullptr},
    {"json write of empty text removes", "ramadanQada", "pref_ramadan_qada_records_v1", "write", "{'years': 1}", "''",
     "{}"},
    {"json write of text that is not JSON removes", "ramadanQada", "pref_ramadan_qada_records_v1", "write",
     "{'years': 1}", "'{'", "{}"},
    {"json write", "ramadanQada", "pref_ramadan_qada_records_v1", "write", "{}", "t([1, 2.0])", "{'years': [1, 2.0]}"},
    // _object and _objects
    {"object read over the base", "tasbih", "pref_tasbih_history_v1", "read", "{'history': {'b': 2}}",
     "t({'a': 1, 'b': 1})", "t({'a': 1, 'b': 2})"},
    {"object write keeps local entries", "tasbih", "pref_tasbih_history_v1", "write", "{'history': {'a': 1}}",
     "t({'c': 3})", "{'history': {'a': 1, 'c': 3}}"},
    {"object write of no object removes", "tasbih", "pref_tasbih_history_v1", "write", "{'history': {'a': 1}}",
     "t([1])", "{}"},
    {"objects read overlays per id, base-only ids dropped", "tasbih", "pref_tasbih_state", "read",
     "{'tallies': {'x': {'n': 2}, 'y': 5}}", "t({'x': {'n': 1, 'm': 1}, 'z': {}})", "t({'x': {'n': 2, 'm': 1}, 'y': 5})"},
    {"objects write replaces", "tasbih", "pref_tasbih_state", "write", "{'tallies': {'x': {'n': 2}}}", "t({'q': {}})",
     "{'tallies': {'q': {}}}"},
    // _items
    {"items read overlays the base item of the same id", "ayahNotes", "pref_quran_ayah_notes_v1", "read",
     "{'notes': [{'id': 1, 't': 'b'}, 'junk']}", "t([{'id': 1, 'extra': 1, 't': 'a'}, {'id': 2}])",
     "t([{'id': 1, 'extra': 1, 't': 'b'}])"},
    {"items read of no list is nothing", "ayahNotes", "pref_quran_ayah_notes_v1", "read", "{'notes': {}}", nullptr,
     nullptr},
    {"items read over a base that is not JSON", "ayahNotes", "pref_quran_ayah_notes_v1", "read",
     "{'notes': [{'id': 1}]}", "'[{'", "t([{'id': 1}])"},
    {"items write keeps the objects", "ayahNotes", "pref_quran_ayah_notes_v1", "write", "{'notes': [{'id': 9}]}",
     "t([{'id': 1}, 3])", "{'notes': [{'id': 1}]}"},
    {"items unite adds local ids the remote lacks", "ayahNotes", "pref_quran_ayah_notes_v1", "unite",
     "t([{'id': 1, 'v': 'l'}, {'id': 3}])", "t([{'id': 1}, {'id': 2}])", "t([{'id': 1}, {'id': 2}, {'id': 3}])"},
    {"items unite with every id remote is nothing", "ayahNotes", "pref_quran_ayah_notes_v1", "unite", "t([{'id': 1}])",
     "t([{'id': 1, 'v': 2}])", nullptr},
    // khatmah keep
    {"khatmah read carries other mushafs over", "khatmahs", "pref_khatmahs_v1", "read",
     "{'khatmahs': [{'id': 'a', 'mushaf': 'madinah'}]}",
     "t([{'id': 'w', 'mushaf': 'warsh'}, {'id': 'q', 'mushaf': 'qiyam'}])",
     "t([{'id': 'a', 'mushaf': 'madinah'}, {'id': 'w', 'mushaf': 'warsh'}])"},
    {"khatmah write keeps only this device's mushafs", "khatmahs", "pref_khatmahs_v1", "write", "{}",
     "t([{'id': 'w', 'mushaf': 'warsh'}, {'id': 'n'}, {'id': 'z', 'mushaf': None}, {'id': 'q', 'mushaf': 'qiyam'}])",
     "{'khatmahs': [{'id': 'n'}, {'id': 'z', 'mushaf': None}, {'id': 'q', 'mushaf': 'qiyam'}]}"},
    // calendar events
    {"event with the same lead keeps the base's lead times", "calendarEvents", "pref_calendar_events_v1", "read",
     "{'events': [{'id': 1, 'lead': 'dayBefore', 'repeat': 'yearly', 'editedAt': 5}]}",
     "t([{'id': 1, 'lead': 'dayBefore', 'leadDays': 3, 'leadHours': 2, 'editedAt': 1}])",
     "t([{'id': 1, 'lead': 'dayBefore', 'leadDays': 3, 'leadHours': 2, 'repeat': 'yearly', 'yearly': True}])"},
    {"event with a changed lead", "calendarEvents", "pref_calendar_events_v1", "read",
     "{'events': [{'id': 1, 'lead': 'hourBefore'}]}", "t([{'id': 1, 'lead': 'dayBefore', 'leadDays': 3}])",
     "t([{'id': 1, 'lead': 'hourBefore', 'leadDays': 0, 'leadHours': 1, 'yearly': False}])"},
    {"event without a base", "calendarEvents", "pref_calendar_events_v1", "read",
     "{'events': [{'id': 2, 'lead': 'dayBefore', 'repeat': 'monthly'}]}", nullptr,
     "t([{'id': 2, 'lead': 'dayBefore', 'repeat': 'monthly', 'leadDays': 1, 'leadHours': 0, 'yearly': False}])"},
    // reader bookmarks and stopped ayahs
    {"bookmarks renumbered after the remote ids", "reader", "pref_quran_reader_bookmarks_v1", "unite",
     "t([t({'id': 1, 'ayahId': 30}), t({'id': 2, 'ayahId': 40}), t({'id': 9, 'ayahId': 10, 'note': 'x'})])",
     "t([t({'id': 1, 'ayahId': 10}), t({'id': 5, 'ayahId': 20})])",
     "t([t({'id': 1, 'ayahId': 10}), t({'id': 5, 'ayahId': 20}), t({'id': 6, 'ayahId': 30}), "
     "t({'id': 7, 'ayahId': 40})])"},
    {"bookmarks numbered from 1 when remote ids are below 0", "reader", "pref_quran_reader_bookmarks_v1", "unite",
     "t([t({'id': 4, 'ayahId': 2})])", "t([t({'id': -3, 'ayahId': 1}), 'not json'])",
     "t([t({'id': -3, 'ayahId': 1}), t({'id': 1, 'ayahId': 2})])"},
    {"bookmarks of remote ayahs only is nothing", "reader", "pref_quran_reader_bookmarks_v1", "unite",
     "t([t({'id': 4, 'ayahId': 1})])", "t([t({'id': 1, 'ayahId': 1})])", nullptr},
    {"stopped ayahs unite by value, 3 is 3.0", "reader", "pref_quran_stopped_ayahs_v1", "unite", "t([3, 4])",
     "t([3.0, 5])", "t([3.0, 5, 4])"},
    {"stopped ayahs all remote is nothing", "reader", "pref_quran_stopped_ayahs_v1", "unite", "t([3])", "t([3.0])",
     nullptr},
    {"tadabbur favourites sorted by text", "tadabbur", "tadabbur_favorites_v1", "unite", "t([9, 'b'])", "t([10])",
     "t([10, 9, 'b'])"},
    // qiyam font size
    {"qiyam size read rounds half away from zero", "qiyamMushaf", "pref_quran_qiyam_font_size_v1", "read",
     "{'fontSize': 29.5}", nullptr, "30"},
    {"qiyam size read of a negative half", "qiyamMushaf", "pref_quran_qiyam_font_size_v1", "read",
     "{'fontSize': -2.5}", nullptr, "-3"},
    {"qiyam size write that rounds alike keeps the local", "qiyamMushaf", "pref_quran_qiyam_font_size_v1", "write",
     "{'fontSize': 29.6}", "30.4", "{'fontSize': 29.6}"},
    {"qiyam size write of another size", "qiyamMushaf", "pref_quran_qiyam_font_size_v1", "write",
     "{'fontSize': 29.6}", "31", "{'fontSize': 31.0}"},
    {"qiyam size write of text removes", "qiyamMushaf", "pref_quran_qiyam_font_size_v1", "write", "{'fontSize': 29.6}",
     "'30'", "{}"},
    // adhkar set days
    {"set days read unites with the base", "stats", "pref_adhkar_completed_days", "read",
     "{'adhkarSets': {'m': '2026-01-02'}}", "t({'m': '2026-01-01', 'e': '2026-01-01'})",
     "t({'e': '2026-01-01', 'm': '2026-01-02'})"},
    {"set days unite adds nothing new", "stats", "pref_adhkar_completed_days", "unite", "t({'m': '2026-01-01'})",
     "t({'m': '2026-01-02'})", nullptr},
    {"set days unite adds a set", "stats", "pref_adhkar_completed_days", "unite", "t({'x': '2026-01-03'})",
     "t({'m': '2026-01-02'})", "t({'m': '2026-01-02', 'x': '2026-01-03'})"},
    // paid day (this test runs in Asia/Riyadh)
    {"paid day write stores the local day", "zakat", "pref_zakat_last_paid_millis", "write", "{}",
     "ms(" RIYADH ", 2026, 3, 1, 14, 30)", "{'lastPaid': '2026-03-01'}"},
    {"paid day read keeps the base's exact time on the same day", "zakat", "pref_zakat_last_paid_millis", "read",
     "{'lastPaid': '2026-03-01'}", "ms(" RIYADH ", 2026, 3, 1, 14, 30)", "ms(" RIYADH ", 2026, 3, 1, 14, 30)"},
    {"paid day read of a changed day sends midnight", "zakat", "pref_zakat_last_paid_millis", "read",
     "{'lastPaid': '2026-03-02'}", "ms(" RIYADH ", 2026, 3, 1, 14, 30)", "ms(" RIYADH ", 2026, 3, 2, 0, 0)"},
    {"paid day read of a date and time", "zakat", "pref_zakat_last_paid_millis", "read",
     "{'lastPaid': '2026-03-01T10:00:00'}", nullptr, "ms(" RIYADH ", 2026, 3, 1, 0, 0)"},
    {"paid day read of no date", "zakat", "pref_zakat_last_paid_millis", "read", "{'lastPaid': 'soon'}", nullptr,
     nullptr},
    {"paid day write of text removes", "zakat", "pref_zakat_last_paid_millis", "write", "{'lastPaid': '2026-03-01'}",
     "'x'", "{}"},
    {"paid day write past any calendar keeps the local", "zakat", "pref_zakat_last_paid_millis", "write",
     "{'lastPaid': '2026-03-01'}", "1e300", "{'lastPaid': '2026-03-01'}"},
    // worship log
    {"worship log read keeps the base's positive counts", "worshipTracker", "pref_worship_tracker_log_v1", "read",
     "{'log': {'d1': {'a': 2, 'b': 0, 'c': 1}, 'd2': 5}}", "t({'d1': {'a': 7, 'b': 3}})",
     "t({'d1': {'a': 7, 'b': 0, 'c': 1}, 'd2': {}})"},
    {"worship log write replaces", "worshipTracker", "pref_worship_tracker_log_v1", "write", "{'log': {'d': {'a': 1}}}",
     "t({'e': {}})", "{'log': {'e': {}}}"},
    // gender and role
    {"role read follows a changed gender", "readTeacher", "pref_read_teacher_role_v1", "read", "{'gender': 'female'}",
     "'male_teacher'", "'female_student'"},
    {"role read keeps the base of the same gender", "readTeacher", "pref_read_teacher_role_v1", "read",
     "{'gender': 'female'}", "'female_teacher'", "'female_teacher'"},
    {"role read without a gender", "readTeacher", "pref_read_teacher_role_v1", "read", "{'gender': 'x'}",
     "'male_teacher'", nullptr},
    {"role write sets the gender", "readTeacher", "pref_read_teacher_role_v1", "write", "{'gender': 'male'}",
     "'female_x'", "{'gender': 'female'}"},
    {"role write of another form changes nothing", "readTeacher", "pref_read_teacher_role_v1", "write",
     "{'gender': 'male'}", "'teacher'", "{'gender': 'male'}"},
    {"gender write of another value changes nothing", "readTeacher", "pref_user_gender_v1", "write",
     "{'gender': 'male'}", "'other'", "{'gender': 'male'}"},
    // quiz scope
    {"quiz scope write of a desktop scope clears the kept one", "quiz", "pref_quran_quiz_scope_v2", "write",
     "{'scope': 0, 'phoneScope': 'x', 'phoneScopeFor': 0}", "'12'", "{'scope': 12}"},
    {"quiz scope write of all", "quiz", "pref_quran_quiz_scope_v2", "write", "{'scope': 3}", "'all'", "{'scope': -1}"},
    {"quiz scope write of an unknown scope keeps it", "quiz", "pref_quran_quiz_scope_v2", "write", "{'scope': 3}",
     "'31'", "{'scope': 3, 'phoneScope': '31', 'phoneScopeFor': 3}"},
    {"quiz scope write of a number changes nothing", "quiz", "pref_quran_quiz_scope_v2", "write", "{'scope': 3}", "12",
     "{'scope': 3}"},
    {"quiz scope read sends the kept scope back", "quiz", "pref_quran_quiz_scope_v2", "read",
     "{'scope': 3, 'phoneScope': 'juz_5', 'phoneScopeFor': 3}", nullptr, "'juz_5'"},
    {"quiz scope read after a local change", "quiz", "pref_quran_quiz_scope_v2", "read",
     "{'scope': 4, 'phoneScope': 'juz_5', 'phoneScopeFor': 3}", nullptr, "'4'"},
    {"quiz scope read of amma", "quiz", "pref_quran_quiz_scope_v2", "read", "{'scope': 0}", nullptr, "'amma'"},
    {"quiz scope read of all", "quiz", "pref_quran_quiz_scope_v2", "read", "{'scope': -1}", nullptr, "'all'"},
    {"quiz scope read of no integer", "quiz", "pref_quran_quiz_scope_v2", "read", "{'scope': 2.0}", nullptr, nullptr},
    // mushaf editions
    {"edition write creates the edition", "mushafEditions", "pref_warsh_last_page_v2", "write", "{}", "5.7",
     "{'warsh': {'last': 5}}"},
    {"edition last page of a double is nothing", "mushafEditions", "pref_shamarly_last_page_v1", "read",
     "{'shamarly': {'last': 5.0}}", nullptr, nullptr},
    {"edition bookmarks keep numbers", "mushafEditions", "pref_qaloon_bookmarks_v2", "write",
     "{'qaloon': {'last': 2}}", "t([3, 'x', 4.9])", "{'qaloon': {'last': 2, 'bookmarks': [3, 4]}}"},
    {"edition bookmarks unite sorted", "mushafEditions", "pref_indopak_bookmarks_v2", "unite", "t([9, 100])",
     "t([10])", "t([10, 100, 9])"},
    {"edition khatmah read over the base", "mushafEditions", "pref_warsh_khatmah_v2", "read",
     "{'warsh': {'khatmah': {'b': 1}}}", "t({'a': 1, 'b': 0})", "t({'a': 1, 'b': 1})"},
    {"edition khatmah write of empty removes", "mushafEditions", "pref_warsh_khatmah_v2", "write",
     "{'warsh': {'khatmah': {'b': 1}, 'last': 1}}", "t({})", "{'warsh': {'last': 1}}"},
    // library (catalogue: p1 in bookA, p2 in bookB)
    {"library pages over the base", "zorvaLibrary", "pref_library_book_pages_v1", "read",
     "{'x/p1': {'page': 5}, 'bookZ/p2': {'page': 2.5}, '/p3': {'page': 1}, 'p4/': {'page': 1}, 'y/p5': 3}",
     "t({'p9': 7, 'p1': 1})", "t({'p9': 7, 'p1': 5})"},
    {"library pages without entries is nothing", "zorvaLibrary", "pref_library_book_pages_v1", "read",
     "{'/p3': {'page': 1}}", "t({'p9': 7})", nullptr},
    {"library notes: cleared notes leave, others stay", "zorvaLibrary", "pref_library_book_notes_v1", "read",
     "{'x/p1': {'notes': {}}, 'bookZ/p2': {'notes': {'n': 1}}}", "t({'p1': {'o': 1}, 'p9': {'k': 1}})",
     "t({'p9': {'k': 1}, 'p2': {'n': 1}})"},
    {"library pages write: held key kept, new one from the catalogue, unknown dropped", "zorvaLibrary",
     "pref_library_book_pages_v1", "write", "{'bookZ/p2': {'page': 1, 'keep': True}}",
     "t({'p1': 9, 'p2': 4.8, 'p7': 1, 'p8': 'x'})", "{'bookZ/p2': {'page': 4, 'keep': True}, 'bookA/p1': {'page': 9}}"},
    {"library notes write removes notes the account lacks", "zorvaLibrary", "pref_library_book_notes_v1", "write",
     "{'bookZ/p2': {'notes': {'x': 1}, 'page': 1}, 'c/p3': {'notes': {'y': 1}}}", "t({'p1': {'n': 2}, 'p2': 3})",
     "{'bookZ/p2': {'notes': {'x': 1}, 'page': 1}, 'c/p3': {}, 'bookA/p1': {'notes': {'n': 2}}}"},
    {"library notes write of an empty object removes all", "zorvaLibrary", "pref_library_book_notes_v1", "write",
     "{'a/p1': {'notes': {'x': 1}}, 'b/p2': {'notes': {'y': 1}}}", "t({})", "{'a/p1': {}, 'b/p2': {}}"},
};

// Looks a field up by its account key so that read can be called on it directly, with a base that
// may be absent. The reference points into what fields() hands out, so it is good only as long as
// that list lives.
const AccountFields::Field& fieldOf(const FieldBridge& bridge, const QString& key)
{
    for (const auto& field : bridge.fields()) {
        if (field.key == key)
            return field;
    }
    // A key misspelt in a row ends in an exception that names it, which GoogleTest reports as a
    // failure of the test, rather than in a read from some other field.
    throw std::runtime_error("no field " + key.toStdString());
}

// Works in two passes over the same table: the first gathers three expressions a row, the second
// takes the three texts back by position and runs the operation. Both must walk kFieldCases in the
// same order.
TEST(AccountFields, EveryFieldCaseMatchesPythonsCompactText)
{
    // Has to live until the loop ends, since the paid-day rows turn moments into local days.
    // Riyadh is three hours ahead of UTC, so midnight of 2 March there is still 21:00 on 1 March
    // in UTC, and in another zone the row that sends midnight would expect a different number of
    // milliseconds.
    test::ScopedTimeZone zone("Asia/Riyadh");
    QStringList expressions;
    // Null pointers become None so that each row still adds exactly three expressions. Leaving one
    // out would shift the texts of all the rows after it.
    for (const FieldCase& line : kFieldCases)
        expressions << QString::fromUtf8(line.local) << QString::fromUtf8(line.arg ? line.arg : "None")
                    << QString::fromUtf8(line.expected ? line.expected : "None");
    // One call evaluates the whole table, and the texts must come back in the order asked, one for
    // each expression.
    const QStringList texts = test::pythonCompactJson(expressions);
    AccountContext context;
    // The catalogue tells a write which book a part belongs to when the section holds no entry for
    // it. In the pages row p2 is held as bookZ/p2 and keeps that key, although the catalogue says
    // bookB. p1 is new and becomes bookA/p1, and p7, in neither place, is dropped.
    context.libraryParts = {{u"p1"_qs, u"bookA"_qs}, {u"p2"_qs, u"bookB"_qs}};
    // Start of the current row's three texts: row 0 uses 0 to 2, row 1 uses 3 to 5, and so on.
    int index = 0;
    for (const FieldCase& line : kFieldCases) {
        const Json local = parseJson(texts[index].toUtf8());
        const Json arg = parseJson(texts[index + 1].toUtf8());
        // The marker is not JSON, so a bridge that answers with a JSON null cannot pass for one
        // that answers with nothing.
        const QString expected = line.expected ? texts[index + 2] : u"(nothing)"_qs;
        index += 3;
        // The table hands out SectionBridge pointers, and fields() is reached here through
        // FieldBridge. The cast gives null both for a null pointer and for a bridge of another
        // class, so the one check after it covers both.
        const auto* bridge = dynamic_cast<const FieldBridge*>(accountSection(QString::fromUtf8(line.section)));
        ASSERT_NE(bridge, nullptr) << line.name;
        const QString key = QString::fromUtf8(line.key);
        const std::string op = line.op;
        QString actual;
        if (op == "read") {
            // The row's pointer, not the parsed value, decides whether there is a base, since None
            // has been parsed to a JSON null by now. What the section holds can decide the answer
            // too: the quiz sends juz_5 back while phoneScopeFor is 3 and scope is still 3, but
            // sends '4' once the local scope has moved to 4.
            const auto value = fieldOf(*bridge, key).read(local, line.arg ? std::optional<Json>(arg) : std::nullopt,
                                                          context);
            actual = value ? text(*value) : u"(nothing)"_qs;
        } else if (op == "write") {
            // Decodes an answer that holds this one key, so the rest of the section should come
            // through unchanged. Some fields compare with the local value first: a qiyam size of
            // 30.4 rounds to 30 as the local 29.6 does, so 29.6 stays, while 31 replaces it.
            actual = text(bridge->decode(local, Json{{toStd(key), arg}}, context));
        } else {
            // The local value goes first and the remote second, and swapping them would change who
            // wins. Nothing means that the remote already holds all that the local side could add.
            // The favourites row shows an order by text: 9 and 'b' united with 10 give 10, 9, 'b',
            // because the text 10 sorts before 9.
            const auto value = bridge->unite(key, local, arg);
            actual = value ? text(*value) : u"(nothing)"_qs;
        }
        // An EXPECT, so one wrong row does not hide the results of the rows after it.
        EXPECT_EQ(actual.toStdString(), expected.toStdString()) << line.name;
    }
}

// Both keys write the same gender entry, and here they disagree: the role says male, the gender
// key female. Applied in the order of the answer, the first object would end as female and the
// second as male. Decoding must therefore follow the order of the section's fields.
TEST(AccountFields, TheTwoGenderKeysSettleInOneOrderWhateverTheAnswersOrder)
{
    const auto* bridge = accountSection(u"readTeacher"_qs);
    ASSERT_NE(bridge, nullptr);
    const Json section = {{"gender", "male"}};
    // Filled key by key because Json keeps the order of insertion, and that order is the only
    // difference between the two answers.
    Json roleFirst = Json::object();
    roleFirst["pref_read_teacher_role_v1"] = "male_teacher";
    roleFirst["pref_user_gender_v1"] = "female";
    Json genderFirst = Json::object();
    genderFirst["pref_user_gender_v1"] = "female";
    genderFirst["pref_read_teacher_role_v1"] = "male_teacher";
    // An empty context is enough, as nothing in this section depends on the library catalogue.
    const Json a = bridge->decode(section, roleFirst, {});
    const Json b = bridge->decode(section, genderFirst, {});
    // Equal texts show that the two sections agree in key order as well as in values.
    EXPECT_EQ(jsonText(a), jsonText(b));
    // The role is declared last, so its gender settles a disagreement.
    EXPECT_EQ(a.at("gender"), "male");
}

// The helpers fall into two groups: decoded() can answer with nothing, while maps(), list() and
// map() fall back to an empty container of their own kind. sameAccountValue() is looser than a
// comparison of texts about number types, but as strict about key order.
TEST(AccountFields, ValueFunctionsAndSameness)
{
    EXPECT_FALSE(decoded(Json("")));
    EXPECT_FALSE(decoded(Json("{")));
    // A JSON null counts as no value at all, the same as text that cannot be parsed.
    EXPECT_FALSE(decoded(Json(nullptr)));
    // A value that is not text has nothing to parse and comes back as it is.
    EXPECT_EQ(*decoded(Json(3)), Json(3));
    // Takes a list written as JSON text and keeps just its objects: of {"a":1}, 2 and [] the first
    // stays.
    EXPECT_EQ(maps(Json("[{\"a\":1},2,[]]")), Json::parse("[{\"a\":1}]"));
    // Valid JSON of the wrong shape gives an empty list, so a caller can loop over the result
    // without a check of its own. map() does the same below with an empty object.
    EXPECT_EQ(list(Json("{}")), Json::array());
    EXPECT_EQ(map(Json("[]")), Json::object());
    // Whole numbers are the same whether stored as integer or double, which is what the stopped
    // ayahs row relies on when a local 3 meets a remote 3.0.
    EXPECT_TRUE(sameAccountValue(Json(3), Json(3.0)));
    // The two sevens are stored differently, one signed and one unsigned.
    EXPECT_TRUE(sameAccountValue(Json(7), Json(7u)));
    EXPECT_FALSE(sameAccountValue(Json(7), Json(8)));
    // Cast to unsigned 64 bits, -1 becomes 18446744073709551615, which is exactly the other value.
    // Comparing after a plain cast would call them equal, so the sign has to be looked at first.
    EXPECT_FALSE(sameAccountValue(Json(-1), Json(std::numeric_limits<quint64>::max())));
    EXPECT_FALSE(sameAccountValue(Json(3), Json("3")));
    // Key order is part of the value here, so the same two entries the other way round count as a
    // change.
    EXPECT_FALSE(sameAccountValue(Json::parse("{\"a\":1,\"b\":2}"), Json::parse("{\"b\":2,\"a\":1}")));
    EXPECT_TRUE(sameAccountValue(Json(nullptr), Json(nullptr)));
}

// Guards the table against a bridge that is lost, added or moved, and against two sections
// claiming one account key.
TEST(AccountFields, TheSectionTableHoldsTwentyFourBridgesWithDistinctKeys)
{
    const auto& bridges = accountSections();
    // An ASSERT, because the lines below index the table and take its front and back, which a
    // shorter table would not allow.
    ASSERT_EQ(bridges.size(), 24u);
    EXPECT_EQ(bridges.front()->section(), u"reader"_qs);
    // A name from the middle, so that a swap or shift in the first half is noticed even when both
    // ends are still right.
    EXPECT_EQ(bridges[9]->section(), u"personalJournal"_qs);
    EXPECT_EQ(bridges.back()->section(), u"tasmee"_qs);
    // The set drops repeats while the counter does not: three keys with one of them repeated would
    // give a size of 2 against a count of 3.
    QSet<QString> keys;
    int count = 0;
    for (const auto& bridge : bridges) {
        for (const QString& key : bridge->keys()) {
            keys.insert(key);
            ++count;
        }
    }
    // A key held by two bridges would give one account value two owners, and each could overwrite
    // what the other had sent.
    EXPECT_EQ(keys.size(), count);
    // No row of the case table uses this key. It ends in v1 where the Warsh khatmah key ends in
    // v2, so building both with one suffix would fail here.
    EXPECT_TRUE(keys.contains(u"pref_shamarly_khatmah_v1"_qs));
}

} // namespace
} // namespace zorva
