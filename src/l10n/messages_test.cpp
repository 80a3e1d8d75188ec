// Every parametrised message over its forms in both languages, then the worked
// cases one by one.

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include <QSet>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace messages_test {

using namespace zorva;

namespace {

// QString::toStdString encodes as UTF-8, so the expected texts must be compiled as UTF-8 literals
// too for the Arabic comparisons to match byte for byte. Turning the result into std::string also
// makes EXPECT_EQ against a const char* compare contents rather than addresses, and lets a failure
// print the text in readable form.
std::string s(const QString& text) { return text.toStdString(); }

// The count as a screen writes it for display: Arabic-Indic digits in Arabic.
QString shown(const AppLocalizations& l, int count) { return arabicDigits(count, !l.isEnglish()); }

using PluralCall = std::function<QString(const AppLocalizations&, int)>;

// One message with its expected texts, tied to the counts only by position: ar[i] belongs to
// kArabicCounts[i] and en[i] to kEnglishCounts[i]. A row must fill both arrays completely, because
// a missing initialiser leaves a null pointer that compiles quietly and is then compared as a
// string.
struct PluralRow {
    // Used only in the failure output. It doesn't select the message, so a copied row needs both
    // this and the call changed, or a failure will point to the wrong message.
    const char* name;
    // Takes the language object as the base type, so the same callable runs first against the
    // Arabic class and then against the English one. Extra arguments are fixed inside the
    // callable, which leaves the count as the one thing that varies along a row.
    PluralCall call;
    // Arabic at the counts 0, 1, 2, 3, 11 and 100: zero (or other), one, two, few, many, other.
    std::array<const char*, 6> ar;
    // English at the counts 0, 1, 2 and 3.
    std::array<const char*, 4> en;
};

// One count for each Arabic plural form. Few covers counts whose last two digits are 3 to 10, many
// covers 11 to 99, and 100 leaves 0 as its last two digits and so takes other. 100 is needed
// beside 0 because a message may have a separate zero text, and then 0 no longer shows what other
// looks like. Reordering these numbers means reordering ar in every row.
constexpr std::array<int, 6> kArabicCounts{0, 1, 2, 3, 11, 100};
// English grammar needs only one and other, but some messages carry texts for exact counts.
// notifEnabledCount says "No reminders on" at 0, and notifDeedSayTitle says "twice" at 2. The 3
// then shows the ordinary other text, which 2 alone wouldn't prove.
constexpr std::array<int, 4> kEnglishCounts{0, 1, 2, 3};

// Wraps an expression in a captureless lambda whose parameters are called l and n, so each row
// must use exactly those names. Commas are fine inside the call's own parentheses, but a comma
// outside them would split the macro argument. The macro is undefined again right after the table,
// so these short names don't leak into the tests.
#define CALL(expr) [](const AppLocalizations& l, int n) { return expr; }

// Two kinds of message meet here. Those given only n write the number themselves, so 3 stays an
// ASCII digit in Arabic. Those also given shown(l, n) use n to choose the form and insert the
// text, so 3 appears as ٣. A form without its own wording shows the pattern used at 100:
// adhkarSayTimes at 1 gives "تُقال 1 مرة", just like "تُقال 100 مرة". Where a message has several
// numbers, the row varies the one that drives the plural, as in notifKhatmahProgress(5, n, 7), and
// holds the others still.
const PluralRow kPluralRows[] = {
    {"adhanFullHint", CALL(l.adhanFullHint(n)),
     {"حين يتوقف يُسمَع أول 0 ثانية من الأذان.", "حين يتوقف يُسمَع أول ثانية من الأذان.",
      "حين يتوقف يُسمَع أول ثانيتين من الأذان.", "حين يتوقف يُسمَع أول 3 ثوانٍ من الأذان.",
      "حين يتوقف يُسمَع أول 11 ثانية من الأذان.", "حين يتوقف يُسمَع أول 100 ثانية من الأذان."},
     {"When off, the first 0 seconds of the adhan play.", "When off, the first second of the adhan plays.",
      "When off, the first 2 seconds of the adhan play.", "When off, the first 3 seconds of the adhan play."}},
    {"mistakesWords", CALL(l.mistakesWords(n)),
     {"0 كلمة", "كلمة واحدة", "كلمتان", "3 كلمات", "11 كلمة", "100 كلمة"},
     {"0 words", "1 word", "2 words", "3 words"}},
    {"mistakesMarks", CALL(l.mistakesMarks(n)),
     {"0 تعليمة خطأ", "تعليمة خطأ واحدة", "تعليمتا خطأ", "3 تعليمات خطأ", "11 تعليمة خطأ", "100 تعليمة خطأ"},
     {"0 marks", "1 mark", "2 marks", "3 marks"}},
    {"appointmentsAgo", CALL(l.appointmentsAgo(n)),
     {"قبل 0 يوم", "أمس", "قبل يومين", "قبل 3 أيام", "قبل 11 يومًا", "قبل 100 يوم"},
     {"0 days ago", "Yesterday", "2 days ago", "3 days ago"}},
    {"appointmentsInMinutes", CALL(l.appointmentsInMinutes(n)),
     {"بعد 0 دقيقة", "بعد دقيقة", "بعد دقيقتين", "بعد 3 دقائق", "بعد 11 دقيقة", "بعد 100 دقيقة"},
     {"In 0 minutes", "In a minute", "In 2 minutes", "In 3 minutes"}},
    {"appointmentsInHours", CALL(l.appointmentsInHours(n)),
     {"بعد 0 ساعة", "بعد ساعة", "بعد ساعتين", "بعد 3 ساعات", "بعد 11 ساعة", "بعد 100 ساعة"},
     {"In 0 hours", "In an hour", "In 2 hours", "In 3 hours"}},
    {"occasionsInDays", CALL(l.occasionsInDays(n)),
     {"بعد 0 يوم", "بعد يوم", "بعد يومين", "بعد 3 أيام", "بعد 11 يومًا", "بعد 100 يوم"},
     {"In 0 days", "In 1 day", "In 2 days", "In 3 days"}},
    {"appointmentsInDays", CALL(l.appointmentsInDays(n)),
     {"بعد 0 يوم", "بعد يوم", "بعد يومين", "بعد 3 أيام", "بعد 11 يومًا", "بعد 100 يوم"},
     {"In 0 days", "In 1 day", "In 2 days", "In 3 days"}},
    {"schoolCalStartsIn", CALL(l.schoolCalStartsIn(n, shown(l, n))),
     {"بعد ٠ يوم", "بعد يوم", "بعد يومين", "بعد ٣ أيام", "بعد ١١ يومًا", "بعد ١٠٠ يوم"},
     {"In 0 days", "In 1 day", "In 2 days", "In 3 days"}},
    {"schoolCalEndsIn", CALL(l.schoolCalEndsIn(n, shown(l, n))),
     {"جارية، تنتهي بعد ٠ يوم", "جارية، تنتهي بعد يوم", "جارية، تنتهي بعد يومين", "جارية، تنتهي بعد ٣ أيام",
      "جارية، تنتهي بعد ١١ يومًا", "جارية، تنتهي بعد ١٠٠ يوم"},
     {"Under way · ends in 0 days", "Under way · ends in 1 day", "Under way · ends in 2 days",
      "Under way · ends in 3 days"}},
    {"schoolCalLength", CALL(l.schoolCalLength(n, shown(l, n))),
     {"٠ يوم", "يوم واحد", "يومان", "٣ أيام", "١١ يومًا", "١٠٠ يوم"},
     {"0 days", "1 day", "2 days", "3 days"}},
    {"worshipDaysCount", CALL(l.worshipDaysCount(n, shown(l, n))),
     {"٠ يوم", "يوم واحد", "يومان", "٣ أيام", "١١ يومًا", "١٠٠ يوم"},
     {"0 days", "1 day", "2 days", "3 days"}},
    {"worshipWirdPages", CALL(l.worshipWirdPages(n, shown(l, n))),
     {"٠ صفحة", "صفحة واحدة", "صفحتان", "٣ صفحات", "١١ صفحة", "١٠٠ صفحة"},
     {"0 pages", "1 page", "2 pages", "3 pages"}},
    {"challengeTotalDone", CALL(l.challengeTotalDone(n, shown(l, n))),
     {"أُنجز ٠ مرة", "أُنجز مرة واحدة", "أُنجز مرتين", "أُنجز ٣ مرات", "أُنجز ١١ مرة", "أُنجز ١٠٠ مرة"},
     {"Done 0 times", "Done once", "Done 2 times", "Done 3 times"}},
    {"challengeStreak", CALL(l.challengeStreak(n, shown(l, n))),
     {"سلسلة ٠ يوم", "سلسلة يوم واحد", "سلسلة يومين", "سلسلة ٣ أيام", "سلسلة ١١ يومًا", "سلسلة ١٠٠ يوم"},
     {"0-day streak", "1-day streak", "2-day streak", "3-day streak"}},
    {"quranStatsFinishActive", CALL(l.quranStatsFinishActive(n, QStringLiteral("K"), shown(l, n))),
     {"بوتيرتك الحالية تُتمّ «K» بعد نحو ٠ يوم", "بوتيرتك الحالية تُتمّ «K» غدًا تقريبًا",
      "بوتيرتك الحالية تُتمّ «K» بعد يومين تقريبًا", "بوتيرتك الحالية تُتمّ «K» بعد نحو ٣ أيام",
      "بوتيرتك الحالية تُتمّ «K» بعد نحو ١١ يومًا", "بوتيرتك الحالية تُتمّ «K» بعد نحو ١٠٠ يوم"},
     {"At your current pace you'll finish “K” in about 0 days", "At your current pace you'll finish “K” in about a day",
      "At your current pace you'll finish “K” in about 2 days",
      "At your current pace you'll finish “K” in about 3 days"}},
    {"quranStatsNextKhatmah", CALL(l.quranStatsNextKhatmah(n, shown(l, n))),
     {"بوتيرتك الحالية تختم المصحف بعد نحو ٠ يوم", "بوتيرتك الحالية تختم المصحف غدًا تقريبًا",
      "بوتيرتك الحالية تختم المصحف بعد يومين تقريبًا", "بوتيرتك الحالية تختم المصحف بعد نحو ٣ أيام",
      "بوتيرتك الحالية تختم المصحف بعد نحو ١١ يومًا", "بوتيرتك الحالية تختم المصحف بعد نحو ١٠٠ يوم"},
     {"At your current pace you'll finish the mushaf in about 0 days",
      "At your current pace you'll finish the mushaf in about a day",
      "At your current pace you'll finish the mushaf in about 2 days",
      "At your current pace you'll finish the mushaf in about 3 days"}},
    {"khatmahQuarterPerDay", CALL(l.khatmahQuarterPerDay(n)),
     {"0 ربع يوميًا", "ربع حزب يوميًا", "ربعان يوميًا", "3 أرباع يوميًا", "11 ربعًا يوميًا", "100 ربع يوميًا"},
     {"0 quarters a day", "1 quarter a day", "2 quarters a day", "3 quarters a day"}},
    {"khatmahJuzPerDay", CALL(l.khatmahJuzPerDay(n)),
     {"0 جزء يوميًا", "جزء واحد يوميًا", "جزآن يوميًا", "3 أجزاء يوميًا", "11 جزءًا يوميًا", "100 جزء يوميًا"},
     {"0 juz a day", "1 juz a day", "2 juz a day", "3 juz a day"}},
    {"khatmahHizbPerDay", CALL(l.khatmahHizbPerDay(n)),
     {"0 حزب يوميًا", "حزب واحد يوميًا", "حزبان يوميًا", "3 أحزاب يوميًا", "11 حزبًا يوميًا", "100 حزب يوميًا"},
     {"0 hizbs a day", "1 hizb a day", "2 hizbs a day", "3 hizbs a day"}},
    {"khatmahDatesTook", CALL(l.khatmahDatesTook(n)),
     {"استغرقت 0 يوم", "استغرقت يومًا واحدًا", "استغرقت يومين", "استغرقت 3 أيام", "استغرقت 11 يومًا",
      "استغرقت 100 يوم"},
     {"Took 0 days", "Took 1 day", "Took 2 days", "Took 3 days"}},
    {"khatmahDatesElapsed", CALL(l.khatmahDatesElapsed(n)),
     {"مضى 0 يوم", "مضى يوم واحد", "مضى يومان", "مضت 3 أيام", "مضى 11 يومًا", "مضى 100 يوم"},
     {"0 days so far", "1 day so far", "2 days so far", "3 days so far"}},
    {"khatmahSurahsSummary", CALL(l.khatmahSurahsSummary(n, n)),
     {"0 سورة، 0 صفحة", "سورة واحدة، صفحة واحدة", "سورتان، صفحتان", "3 سور، 3 صفحات", "11 سورة، 11 صفحة",
      "100 سورة، 100 صفحة"},
     {"0 surahs · 0 pages", "1 surah · 1 page", "2 surahs · 2 pages", "3 surahs · 3 pages"}},
    {"memStepReviewHintCount", CALL(l.memStepReviewHintCount(n)),
     {"راجع 0 وجه ممّا حفظت", "راجع وجهًا واحدًا ممّا حفظت", "راجع وجهين ممّا حفظت", "راجع 3 أوجه ممّا حفظت",
      "راجع 11 وجهًا ممّا حفظت", "راجع 100 وجه ممّا حفظت"},
     {"Review 0 pages of what you have memorized", "Review 1 page of what you have memorized",
      "Review 2 pages of what you have memorized", "Review 3 pages of what you have memorized"}},
    {"memSchedPaceCustomName", CALL(l.memSchedPaceCustomName(n)),
     {"0 وجه في اليوم", "وجه في اليوم", "وجهان في اليوم", "3 أوجه في اليوم", "11 وجهًا في اليوم", "100 وجه في اليوم"},
     {"0 pages a day", "1 page a day", "2 pages a day", "3 pages a day"}},
    {"khatmahDaysPreset", CALL(l.khatmahDaysPreset(n)),
     {"0 يوم", "يوم واحد", "يومان", "3 أيام", "11 يومًا", "100 يوم"},
     {"0 days", "1 day", "2 days", "3 days"}},
    {"memSchedFinishEstimate", CALL(l.memSchedFinishEstimate(n)),
     {"يكتمل تقريبًا خلال 0 يوم", "يكتمل تقريبًا خلال يوم واحد", "يكتمل تقريبًا خلال يومين",
      "يكتمل تقريبًا خلال 3 أيام", "يكتمل تقريبًا خلال 11 يومًا", "يكتمل تقريبًا خلال 100 يوم"},
     {"Finishes in about 0 days", "Finishes in about 1 day", "Finishes in about 2 days", "Finishes in about 3 days"}},
    {"topicalVerses", CALL(l.topicalVerses(n)),
     {"0 آية", "آية واحدة", "آيتان", "3 آيات", "11 آية", "100 آية"},
     {"0 verses", "1 verse", "2 verses", "3 verses"}},
    {"muqantirinRemaining", CALL(l.muqantirinRemaining(n)),
     {"بقيت 0 آية", "بقيت آية واحدة", "بقيت آيتان", "بقيت 3 آيات", "بقيت 11 آية", "بقيت 100 آية"},
     {"0 verses to go", "1 verse to go", "2 verses to go", "3 verses to go"}},
    {"muqantirinGoal", CALL(l.muqantirinGoal(n)),
     {"من 0 آية", "من آية واحدة", "من آيتين", "من 3 آيات", "من 11 آية", "من 100 آية"},
     {"of 0 verses", "of 1 verse", "of 2 verses", "of 3 verses"}},
    {"zakatSheepCount", CALL(l.zakatSheepCount(n)),
     {"0 شاة", "شاة", "شاتان", "3 شياه", "11 شاة", "100 شاة"},
     {"0 sheep", "1 sheep", "2 sheep", "3 sheep"}},
    {"zakatBintMakhadCount", CALL(l.zakatBintMakhadCount(n)),
     {"0 بنات مخاض", "بنت مخاض", "2 بنات مخاض", "3 بنات مخاض", "11 بنات مخاض", "100 بنات مخاض"},
     {"0 bint makhad", "1 bint makhad", "2 bint makhad", "3 bint makhad"}},
    {"zakatBintLabunCount", CALL(l.zakatBintLabunCount(n)),
     {"0 بنت لبون", "بنت لبون", "بنتا لبون", "3 بنات لبون", "11 بنت لبون", "100 بنت لبون"},
     {"0 bint labun", "1 bint labun", "2 bint labun", "3 bint labun"}},
    {"zakatHiqqaCount", CALL(l.zakatHiqqaCount(n)),
     {"0 حقة", "حقة", "حقتان", "3 حقاق", "11 حقة", "100 حقة"},
     {"0 hiqqah", "1 hiqqah", "2 hiqqah", "3 hiqqah"}},
    {"zakatJadhaaCount", CALL(l.zakatJadhaaCount(n)),
     {"0 جذعات", "جذعة", "2 جذعات", "3 جذعات", "11 جذعات", "100 جذعات"},
     {"0 jadha'ah", "1 jadha'ah", "2 jadha'ah", "3 jadha'ah"}},
    {"zakatTabiCount", CALL(l.zakatTabiCount(n)),
     {"0 تبيعًا أو تبيعة", "تبيع أو تبيعة", "تبيعان أو تبيعتان", "3 تبيعات", "11 تبيعًا أو تبيعة",
      "100 تبيعًا أو تبيعة"},
     {"0 tabi' (male or female)", "1 tabi' (male or female)", "2 tabi' (male or female)", "3 tabi' (male or female)"}},
    {"zakatMusinnaCount", CALL(l.zakatMusinnaCount(n)),
     {"0 مسنة", "مسنة", "مسنتان", "3 مسنات", "11 مسنة", "100 مسنة"},
     {"0 musinnah", "1 musinnah", "2 musinnah", "3 musinnah"}},
    {"ayahNotesMarkLabel", CALL(l.ayahNotesMarkLabel(n, shown(l, n))),
     {"للآية ٠ تعليق", "للآية تعليقٌ واحد", "للآية تعليقان", "للآية ٣ تعليقات", "للآية ١١ تعليقًا", "للآية ١٠٠ تعليق"},
     {"This ayah has 0 notes", "This ayah has a note", "This ayah has 2 notes", "This ayah has 3 notes"}},
    {"tasbihTapsCount", CALL(l.tasbihTapsCount(n)),
     {"لا تسبيح", "تسبيحة واحدة", "تسبيحتان", "3 تسبيحات", "11 تسبيحة", "100 تسبيحة"},
     {"No counts", "1 count", "2 counts", "3 counts"}},
    {"adhkarRepeatTarget", CALL(l.adhkarRepeatTarget(n)),
     {"0 مرة", "مرة واحدة", "مرتان", "3 مرات", "11 مرة", "100 مرة"},
     {"0 times", "Once", "2 times", "3 times"}},
    {"adhkarSayTimes", CALL(l.adhkarSayTimes(n)),
     {"تُقال 0 مرة", "تُقال 1 مرة", "تُقال مرتين", "تُقال 3 مرات", "تُقال 11 مرة", "تُقال 100 مرة"},
     {"Said 0 times", "Said 1 times", "Said 2 times", "Said 3 times"}},
    {"notifEnabledCount", CALL(l.notifEnabledCount(n)),
     {"لا تذكيرات مفعّلة", "تذكير واحد مفعّل", "تذكيران مفعّلان", "3 تذكيرات مفعّلة", "11 تذكيرًا مفعّلًا",
      "100 تذكير مفعّل"},
     {"No reminders on", "1 reminder on", "2 reminders on", "3 reminders on"}},
    {"notifKhatmahProgress", CALL(l.notifKhatmahProgress(5, n, 7)),
     {"قرأت 5 من 0 صفحة اليوم — بقي 7", "قرأت 5 من صفحة واحدة اليوم — بقي 7", "قرأت 5 من صفحتين اليوم — بقي 7",
      "قرأت 5 من 3 صفحات اليوم — بقي 7", "قرأت 5 من 11 صفحة اليوم — بقي 7", "قرأت 5 من 100 صفحة اليوم — بقي 7"},
     {"You've read 5/0 pages today — 7 to go", "You've read 5/1 page today — 7 to go",
      "You've read 5/2 pages today — 7 to go", "You've read 5/3 pages today — 7 to go"}},
    {"notifDailyPortionBody", CALL(l.notifDailyPortionBody(2, n, 4)),
     {"اقرأ وردك بعد الصلاة: 0 صفحة (الورد 2 من 4 اليوم)", "اقرأ وردك بعد الصلاة: صفحة واحدة (الورد 2 من 4 اليوم)",
      "اقرأ وردك بعد الصلاة: صفحتان (الورد 2 من 4 اليوم)", "اقرأ وردك بعد الصلاة: 3 صفحات (الورد 2 من 4 اليوم)",
      "اقرأ وردك بعد الصلاة: 11 صفحة (الورد 2 من 4 اليوم)", "اقرأ وردك بعد الصلاة: 100 صفحة (الورد 2 من 4 اليوم)"},
     {"Read your portion: 0 pages (2/4 today)", "Read your portion: 1 page (2/4 today)",
      "Read your portion: 2 pages (2/4 today)", "Read your portion: 3 pages (2/4 today)"}},
    {"notifDeedSayTitle",
     CALL(l.notifDeedSayTitle(n, l.isEnglish() ? QStringLiteral("SubhanAllah") : QStringLiteral(u"سبحان الله"),
                              shown(l, n))),
     {"سبحان الله ٠ مرة", "سبحان الله مرة واحدة", "سبحان الله مرتين", "سبحان الله ٣ مرات", "سبحان الله ١١ مرة",
      "سبحان الله ١٠٠ مرة"},
     {"SubhanAllah — 0 times", "SubhanAllah — once", "SubhanAllah — twice", "SubhanAllah — 3 times"}},
    {"notifDeedReciteTitle",
     CALL(l.notifDeedReciteTitle(n, l.isEnglish() ? QStringLiteral("Al-Ikhlas") : QStringLiteral(u"الإخلاص"),
                                 shown(l, n))),
     {"اقرأ الإخلاص ٠ مرة", "اقرأ الإخلاص مرة واحدة", "اقرأ الإخلاص مرتين", "اقرأ الإخلاص ٣ مرات",
      "اقرأ الإخلاص ١١ مرة", "اقرأ الإخلاص ١٠٠ مرة"},
     {"Recite Al-Ikhlas 0 times", "Recite Al-Ikhlas once", "Recite Al-Ikhlas twice", "Recite Al-Ikhlas 3 times"}},
    {"readTeacherAvailableCount", CALL(l.readTeacherAvailableCount(n, shown(l, n))),
     {"لا يوجد معلم متاح الآن", "معلم واحد متاح الآن", "معلمان متاحان الآن", "٣ معلمين متاحين الآن",
      "١١ معلمًا متاحًا الآن", "١٠٠ معلم متاح الآن"},
     {"No teachers available right now", "1 teacher available now", "2 teachers available now",
      "3 teachers available now"}},
    {"readTeacherAvailableCountFemale", CALL(l.readTeacherAvailableCountFemale(n, shown(l, n))),
     {"لا توجد معلمة متاحة الآن", "معلمة واحدة متاحة الآن", "معلمتان متاحتان الآن", "٣ معلمات متاحات الآن",
      "١١ معلمةً متاحةً الآن", "١٠٠ معلمة متاحة الآن"},
     {"No teachers available right now", "1 teacher available now", "2 teachers available now",
      "3 teachers available now"}},
    {"readTeacherQueueCount", CALL(l.readTeacherQueueCount(n, shown(l, n))),
     {"لا أحد في الانتظار", "طلب واحد في الانتظار", "طلبان في الانتظار", "٣ طلبات في الانتظار", "١١ طلبًا في الانتظار",
      "١٠٠ طلب في الانتظار"},
     {"No one waiting", "1 waiting in queue", "2 waiting in queue", "3 waiting in queue"}},
    {"readTeacherConfirmAhead", CALL(l.readTeacherConfirmAhead(n, shown(l, n))),
     {"لا أحد قبلك في الانتظار.", "يوجد طلب واحد قبلك.", "يوجد طلبان قبلك.", "يوجد ٣ طلبات قبلك.",
      "يوجد ١١ طلبًا قبلك.", "يوجد ١٠٠ طلب قبلك."},
     {"Nobody is ahead of you.", "1 request is ahead of you.", "2 requests are ahead of you.",
      "3 requests are ahead of you."}},
    {"khairQuizStreak", CALL(l.khairQuizStreak(n)),
     {"لا أيام متتالية", "يوم متتالٍ واحد", "يومان متتاليان", "3 أيام متتالية", "11 يومًا متتاليًا", "100 يوم متتالٍ"},
     {"0-day streak", "1-day streak", "2-day streak", "3-day streak"}},
    {"khairValuePoints", CALL(l.khairValuePoints(n)),
     {"٠ نقطة", "نقطة واحدة", "نقطتان", "3 نقاط", "11 نقطة", "100 نقطة"},
     {"0 points", "1 point", "2 points", "3 points"}},
    {"khairValueSets", CALL(l.khairValueSets(n)),
     {"٠ ذكر", "ذكر واحد", "ذكران", "3 أذكار", "11 ذكرًا", "100 ذكر"},
     {"0 sets", "1 set", "2 sets", "3 sets"}},
    {"khairValueMinutes", CALL(l.khairValueMinutes(n)),
     {"٠ دقيقة", "دقيقة واحدة", "دقيقتان", "3 دقائق", "11 دقيقة", "100 دقيقة"},
     {"0 minutes", "1 minute", "2 minutes", "3 minutes"}},
    {"khairValuePages", CALL(l.khairValuePages(n)),
     {"٠ صفحة", "صفحة واحدة", "صفحتان", "3 صفحات", "11 صفحة", "100 صفحة"},
     {"0 pages", "1 page", "2 pages", "3 pages"}},
    {"khairValueKhatmahs", CALL(l.khairValueKhatmahs(n)),
     {"٠ ختمة", "ختمة واحدة", "ختمتان", "3 ختمات", "11 ختمة", "100 ختمة"},
     {"0 khatmahs", "1 khatmah", "2 khatmahs", "3 khatmahs"}},
    {"khairValueDays", CALL(l.khairValueDays(n)),
     {"٠ يوم", "يوم واحد", "يومان", "3 أيام", "11 يومًا", "100 يوم"},
     {"0 days", "1 day", "2 days", "3 days"}},
    {"hadithChapterSummary", CALL(l.hadithChapterSummary(n, shown(l, 1), shown(l, 12))),
     {"0 حديث، من ١ إلى ١٢", "حديث واحد، من ١ إلى ١٢", "حديثان، من ١ إلى ١٢", "3 أحاديث، من ١ إلى ١٢",
      "11 حديثًا، من ١ إلى ١٢", "100 حديث، من ١ إلى ١٢"},
     {"0 hadiths · 1–12", "1 hadith · 1–12", "2 hadiths · 1–12", "3 hadiths · 1–12"}},
    {"hadithCheckResultCount", CALL(l.hadithCheckResultCount(n)),
     {"0 نتيجة", "نتيجة واحدة", "نتيجتان", "3 نتائج", "11 نتيجة", "100 نتيجة"},
     {"0 results", "1 result", "2 results", "3 results"}},
    {"propheticMedicineCardCount", CALL(l.propheticMedicineCardCount(n)),
     {"لا بطاقات", "بطاقة واحدة", "بطاقتان", "3 بطاقات", "11 بطاقة", "100 بطاقة"},
     {"0 cards", "1 card", "2 cards", "3 cards"}},
    {"arabicLanguageEntryCount", CALL(l.arabicLanguageEntryCount(n)),
     {"لا نصوص", "نص واحد", "نصّان", "3 نصوص", "11 نصًّا", "100 نص"},
     {"0 texts", "1 text", "2 texts", "3 texts"}},
    {"lanTooManyCodes", CALL(l.lanTooManyCodes(n, shown(l, n))),
     {"جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد ٠ دقيقة، وتحقّق من الرمز مع المعلّم.", "جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد دقيقة، وتحقّق من الرمز مع المعلّم.", "جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد دقيقتين، وتحقّق من الرمز مع المعلّم.", "جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد ٣ دقائق، وتحقّق من الرمز مع المعلّم.",
      "جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد ١١ دقيقة، وتحقّق من الرمز مع المعلّم.", "جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد ١٠٠ دقيقة، وتحقّق من الرمز مع المعلّم."},
     {"Too many wrong pairing codes were tried. Try again in 0 minutes, and check the code with the teacher.", "Too many wrong pairing codes were tried. Try again in a minute, and check the code with the teacher.", "Too many wrong pairing codes were tried. Try again in 2 minutes, and check the code with the teacher.", "Too many wrong pairing codes were tried. Try again in 3 minutes, and check the code with the teacher."}},
};

#undef CALL

using SelectCall = QString (AppLocalizations::*)(QStringView) const;

// One key of one message that picks its text by name rather than by count. Note that English comes
// before Arabic here, the reverse of PluralRow. Both fields have the same type, so a swapped pair
// compiles and shows up only when the test runs.
struct SelectRow {
    const char* name;
    // A pointer to a const member of the base class, which can be applied to either language
    // object. Only messages taking a single QStringView fit this signature. braemJumpBody needs a
    // name as well as a key, so it has its own test.
    SelectCall call;
    // Written without any enumeration prefix, since the test adds one itself for its second
    // lookup. It is UTF-16 so that a QStringView can be made straight from the pointer, and it
    // must end in a terminator because the view finds its length by scanning for one.
    const char16_t* key;
    const char* en;
    const char* ar;
};

// Rows are grouped by message, and a key means something only together with its message: makkah is
// "Makkah Grand Mosque" under adhanVoiceName but "The Grand Mosque" under haramainMosque. Some
// groups end with a near miss of a listed key, such as sunday after sun or tarawih4 after
// tarawih3, so a lookup that matched only the start of a key would be noticed. When a key is added
// to a message, add its row to the same group.
const SelectRow kSelectRows[] = {
    {"prayerName", &AppLocalizations::prayerName, u"fajr", "Fajr", "الفجر"},
    {"prayerName", &AppLocalizations::prayerName, u"sunrise", "Sunrise", "الشروق"},
    {"prayerName", &AppLocalizations::prayerName, u"dhuhr", "Dhuhr", "الظهر"},
    {"prayerName", &AppLocalizations::prayerName, u"jumua", "Jumu'ah", "صلاة الجمعة"},
    {"prayerName", &AppLocalizations::prayerName, u"asr", "Asr", "العصر"},
    {"prayerName", &AppLocalizations::prayerName, u"maghrib", "Maghrib", "المغرب"},
    {"prayerName", &AppLocalizations::prayerName, u"isha", "Isha", "العشاء"},
    {"prayerName", &AppLocalizations::prayerName, u"midnight", "Midnight", "نصف الليل"},
    {"prayerName", &AppLocalizations::prayerName, u"lastThird", "Last third", "الثلث الأخير"},
    {"prayerName", &AppLocalizations::prayerName, u"duha", "", ""},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"fajr", "Fajr Prayer", "صلاة الفجر"},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"sunrise", "Sunrise", "شروق الشمس"},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"dhuhr", "Dhuhr Prayer", "صلاة الظهر"},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"jumua", "Jumu'ah Prayer", "صلاة الجمعة"},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"asr", "Asr Prayer", "صلاة العصر"},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"maghrib", "Maghrib Prayer", "صلاة المغرب"},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"isha", "Isha Prayer", "صلاة العشاء"},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"midnight", "Midnight", "منتصف الليل"},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"lastThird", "Last third of the night",
     "الثلث الأخير من الليل"},
    {"prayerFullName", &AppLocalizations::prayerFullName, u"other", "", ""},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"preFajr", "First Fajr", "الفجر الأول"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"fajr", "Fajr", "الفجر"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"preDhuhr", "First Dhuhr", "الظهر الأول"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"dhuhr", "Dhuhr", "الظهر"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"asr", "Asr", "العصر"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"maghrib", "Maghrib", "المغرب"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"isha", "Isha", "العشاء"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"tarawih1", "First Tarawih", "التراويح الأولى"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"tarawih2", "Second Tarawih", "التراويح الثانية"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"tarawih3", "Third Tarawih", "التراويح الثالثة"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"tahajjud1", "First Tahajjud", "التهجد الأول"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"tahajjud2", "Second Tahajjud", "التهجد الثاني"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"tahajjud3", "Third Tahajjud", "التهجد الثالث"},
    {"haramainPrayer", &AppLocalizations::haramainPrayer, u"tarawih4", "", ""},
    {"alertToneName", &AppLocalizations::alertToneName, u"last_third", "The last third has begun", "دخل وقت ثلث الليل"},
    {"alertToneName", &AppLocalizations::alertToneName, u"chime", "Short chime", "رنّة قصيرة"},
    {"alertToneName", &AppLocalizations::alertToneName, u"alarm_1", "Tone 1", "تنبيه ١"},
    {"alertToneName", &AppLocalizations::alertToneName, u"alarm_2", "Tone 2", "تنبيه ٢"},
    {"alertToneName", &AppLocalizations::alertToneName, u"alarm_3", "Tone 3", "تنبيه ٣"},
    {"alertToneName", &AppLocalizations::alertToneName, u"alarm_4", "Tone 4", "تنبيه ٤"},
    {"alertToneName", &AppLocalizations::alertToneName, u"haya", "Hayya ʿalā ṣ-ṣalāh", "حي على الصلاة"},
    {"alertToneName", &AppLocalizations::alertToneName, u"dhikr", "Remember Allah", "لا تنسَ ذكر الله"},
    {"alertToneName", &AppLocalizations::alertToneName, u"alarm_5", "", ""},
    {"adhanVoiceName", &AppLocalizations::adhanVoiceName, u"makkah", "Makkah Grand Mosque", "المسجد الحرام"},
    {"adhanVoiceName", &AppLocalizations::adhanVoiceName, u"announce", "Time-for-prayer announcement",
     "حان الآن موعد الصلاة"},
    {"adhanVoiceName", &AppLocalizations::adhanVoiceName, u"tathweeb", "Prayer is better than sleep",
     "الصلاة خير من النوم"},
    {"adhanVoiceName", &AppLocalizations::adhanVoiceName, u"my:0a1b2c3d", "", ""},
    {"calWeekdayShort", &AppLocalizations::calWeekdayShort, u"sun", "Sun", "أحد"},
    {"calWeekdayShort", &AppLocalizations::calWeekdayShort, u"mon", "Mon", "إثنين"},
    {"calWeekdayShort", &AppLocalizations::calWeekdayShort, u"tue", "Tue", "ثلاثاء"},
    {"calWeekdayShort", &AppLocalizations::calWeekdayShort, u"wed", "Wed", "أربعاء"},
    {"calWeekdayShort", &AppLocalizations::calWeekdayShort, u"thu", "Thu", "خميس"},
    {"calWeekdayShort", &AppLocalizations::calWeekdayShort, u"fri", "Fri", "جمعة"},
    {"calWeekdayShort", &AppLocalizations::calWeekdayShort, u"sat", "Sat", "سبت"},
    {"calWeekdayShort", &AppLocalizations::calWeekdayShort, u"sunday", "", ""},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"morning_prayers", "Morning Adhkar", "أذكار الصباح"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"evening_prayers", "Evening Adhkar", "أذكار المساء"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"prayer_supplication", "Prayer Adhkar", "أذكار الصلاة"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"supplications_after_prayer", "After Prayer",
     "أذكار بعد الصلاة"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"sleep_supplication", "Sleep Adhkar", "أذكار النوم"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"waking_prayers", "Waking Adhkar", "أذكار الاستيقاظ"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"quran_supplication", "Quranic Du'as", "أدعية من القرآن"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"prophet_supplication", "Prophet's Du'as", "أدعية النبي ﷺ"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"occasion_supplication", "Du'as for Occasions",
     "أدعية المناسبات"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"hajj_umrah_supplication", "Hajj & Umrah Du'as",
     "أدعية الحج والعمرة"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"reward_adhkar_pool", "Comprehensive Adhkar", "أذكار جامعة"},
    {"adhkarSetName", &AppLocalizations::adhkarSetName, u"ruqyah", "", ""},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"quran", "The Holy Quran", "القرآن الكريم"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"prophet", "Our Prophet Muhammad ﷺ", "نبينا محمد ﷺ"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"sunnah", "The Prophetic Sunnah", "السنة النبوية"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"doderudaz", "Zorva Duvirirar", "تعليم زورفا"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"library", "Zorva Library", "مكتبة زورفا"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"knowledge", "Knowledge & Da'wah", "العلم والدعوة"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"prayer", "Prayer & Worship", "الصلاة والعبادات"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"stories", "Zorva Encyclopedias", "موسوعات زورفا"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"adhkar", "Adhkar & Du'a", "الأذكار والأدعية"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"hajj", "Hajj & Umrah", "الحج والعمرة"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"occasions", "Occasions & Cards", "مناسبات وبطاقات"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"dawah_communities", "Invite to Islam", "دعوة الجاليات"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"challenges", "Challenges", "التحديات"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"haramain", "The Two Holy Mosques", "الحرمين الشريفين"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"media", "Media", "الوسائط"},
    {"dailyAppCategory", &AppLocalizations::dailyAppCategory, u"games", "", ""},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"quran", "Qur'an", "القرآن"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"sunnah", "Sunnah", "السنة"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"aqeedah", "Creed", "العقيدة"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"fiqh", "Fiqh", "الفقه"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"arabic", "Arabic", "اللغة العربية"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"history", "History", "التاريخ"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"series", "Study series", "سلاسل علمية"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"culture", "Culture", "الثقافة"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"hajj", "Hajj", "الحج"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"jumuah", "Friday sermons", "خطب الجمعة"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"eid", "Eid sermon", "خطبة العيد"},
    {"haramainSubject", &AppLocalizations::haramainSubject, u"tafsir", "Unfiled", "غير مصنّف"},
    {"haramainKind", &AppLocalizations::haramainKind, u"lesson", "Lesson", "درس"},
    {"haramainKind", &AppLocalizations::haramainKind, u"lecture", "Lecture", "محاضرة"},
    {"haramainKind", &AppLocalizations::haramainKind, u"sermon", "Sermon", "خطبة"},
    {"haramainKind", &AppLocalizations::haramainKind, u"talk", "Talk", "كلمة"},
    {"haramainKind", &AppLocalizations::haramainKind, u"seminar", "Seminar", "ندوة"},
    {"haramainKind", &AppLocalizations::haramainKind, u"khutbah", "", ""},
    {"haramainMosque", &AppLocalizations::haramainMosque, u"makkah", "The Grand Mosque", "المسجد الحرام"},
    {"haramainMosque", &AppLocalizations::haramainMosque, u"madinah", "The Prophet's Mosque", "المسجد النبوي"},
};

} // namespace

// Runs the whole table in one test. EXPECT_EQ records a mismatch and carries on, so a single run
// lists all the wrong texts, each labelled with message, language and count. That label is the
// only way to find the row, because every failure comes from the same two lines.
TEST(ParametrisedMessages, PluralMessagesOverEveryForm)
{
    // Both objects are const, so the messages must be callable without changing the object. One
    // instance per language can then serve every row, and the order of the rows has no effect.
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    for (const PluralRow& row : kPluralRows) {
        // The index links a count to its text. For khatmahDatesTook, i = 4 picks the count 11 and
        // expects "استغرقت 11 يومًا", while i = 5 picks 100 and expects the same sentence with the
        // plain noun "يوم". The loop takes its bound from the counts, so that array and ar must
        // keep the same length.
        for (size_t i = 0; i < kArabicCounts.size(); ++i)
            EXPECT_EQ(s(row.call(ar, kArabicCounts[i])), row.ar[i]) << row.name << " ar " << kArabicCounts[i];
        // A separate loop because English has four counts rather than six. For challengeTotalDone
        // it expects "Done 0 times", "Done once", "Done 2 times" and "Done 3 times", so only 1 has
        // a special wording there.
        for (size_t i = 0; i < kEnglishCounts.size(); ++i)
            EXPECT_EQ(s(row.call(en, kEnglishCounts[i])), row.en[i]) << row.name << " en " << kEnglishCounts[i];
    }
}

// Looks up each key twice in English, bare and with a prefix, and once in Arabic. The rows are
// independent of one another, so a failure in one says nothing about the keys beside it.
TEST(ParametrisedMessages, SelectMessagesOverEveryKey)
{
    // The row's member pointer is declared on the base class but applied to these two objects, so
    // the same pointer must give a different text for each language.
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    for (const SelectRow& row : kSelectRows) {
        // A view owns no characters. It stays valid here because row.key points at a string
        // literal, which lives as long as the program. Joining or printing the key needs a real
        // QString, which is why toString() appears below.
        const QStringView key(row.key);
        // The parentheses around en.*row.call are required: a function call binds more tightly
        // than .*, so without them the compiler would try to call the pointer itself.
        EXPECT_EQ(s((en.*row.call)(key)), row.en) << row.name << " " << s(key.toString());
        // The label is the same as for the English check above, so tell the two apart by the
        // expression that the test framework prints, en or ar.
        EXPECT_EQ(s((ar.*row.call)(key)), row.ar) << row.name << " " << s(key.toString());
        // A qualified name (an enumeration name and a dot) finds the same text.
        const QString qualified = QStringLiteral("Kind.") + key.toString();
        // "Kind." belongs to no particular message, so the lookup has to work from the part after
        // the dot whatever stands before it: "Kind.fajr" must still give "Fajr". The fallback has
        // to survive the prefix too, so "Kind.tafsir" still gives "Unfiled" from haramainSubject.
        // The prefixed string is a named local, which keeps its characters alive while the message
        // reads them through a view.
        EXPECT_EQ(s((en.*row.call)(qualified)), row.en) << row.name << " " << s(qualified);
    }
}

// Covers voice ids that have no row in kSelectRows. It doesn't fix the exact wording, only that a
// name exists in both languages and that no two English names are the same, so a name can be
// reworded without touching this test.
TEST(ParametrisedMessages, EveryAdhanVoiceHasANameInBothLanguages)
{
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    // Ids in the form the lookup expects. An id added here also changes the expected size at the
    // end of the test.
    const char16_t* named[] = {u"mulla", u"fida", u"hadhrawi", u"qassas", u"bukhari", u"surayhi",
                               u"shukri", u"alafasy", u"abdulbasit", u"husary", u"rajhi"};
    // A set keeps one copy of equal strings, so its final size is the number of different names.
    // Two voices sharing a label would leave it one short, and a listener couldn't tell them apart
    // in a list.
    QSet<QString> names;
    for (const char16_t* id : named) {
        // This check is needed beside the size check: a single empty name would still count as one
        // distinct entry in the set. The id is added to the output because the loop would
        // otherwise not show which voice failed.
        EXPECT_FALSE(en.adhanVoiceName(id).isEmpty()) << s(QStringView(id).toString());
        EXPECT_FALSE(ar.adhanVoiceName(id).isEmpty()) << s(QStringView(id).toString());
        // Only the English names are collected, so two equal Arabic names would not be noticed
        // here.
        names.insert(en.adhanVoiceName(id));
    }
    // Equals the number of ids in the array above and must be changed together with it. If two of
    // them returned the same name, the set would hold 10.
    EXPECT_EQ(names.size(), 11);
}

// The week arrives as text, not as a number, so the Arabic message picks its ordinal word by
// comparing digits as a string. The words run from 1 to 10, and beyond that the given text is
// printed as it is.
TEST(ParametrisedMessages, ContestWeekOrdinal)
{
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    // Index 0 holds the word for week 1, hence the week - 1 below: week 3 reads ordinals[2],
    // "الثالث". The array must keep one entry for each week of the loop.
    const char* ordinals[] = {"الأول", "الثاني", "الثالث", "الرابع", "الخامس",
                              "السادس", "السابع", "الثامن", "التاسع", "العاشر"};
    // QString::number writes ASCII digits whatever the language, so the Arabic message is tested
    // with keys such as "3" and "10". The 10 matters as the one key with two characters: a lookup
    // that read only the first would return the word for 1.
    for (int week = 1; week <= 10; ++week) {
        // The left part has to be a std::string, because two plain C strings cannot be joined with
        // +.
        EXPECT_EQ(s(ar.contestWeekOrdinal(QString::number(week))), std::string("الأسبوع ") + ordinals[week - 1]);
        EXPECT_EQ(s(en.contestWeekOrdinal(QString::number(week))), "Week " + std::to_string(week));
    }
    // The first week past the ordinal words. Arabic falls back to the digits it was given and
    // leaves them in ASCII, so a screen that wants Arabic-Indic digits has to convert them itself.
    EXPECT_EQ(s(ar.contestWeekOrdinal(QStringLiteral("11"))), "الأسبوع 11");
    EXPECT_EQ(s(en.contestWeekOrdinal(QStringLiteral("11"))), "Week 11");
    // Week 3 was already covered by the loop, but there the expected text was put together from
    // pieces. Here the whole phrase is written out, so a mistake in the array or its index can't
    // hide behind a matching one.
    EXPECT_EQ(s(ar.contestWeekOrdinal(QStringLiteral("3"))), "الأسبوع الثالث");
    EXPECT_EQ(s(en.contestWeekOrdinal(QStringLiteral("3"))), "Week 3");
}

// The gender key chooses a whole sentence, not just one word, since verbs and pronouns change in
// several places. The child's name is inserted unchanged in either version.
TEST(ParametrisedMessages, BraemJumpBodyByGender)
{
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    const QString child = QStringLiteral(u"مريم");
    // Neighbouring literals are joined without a separator, so the space at the end of the first
    // piece is part of the expected text. Losing it when the lines are rewrapped would make the
    // test fail.
    const char* arFemale = "يبدو أنّ مريم لم تبدأ من أوّل المصحف. ننقلها إلى مسار «قصار السور»: الفاتحة ثم جزء عمّ؟ "
                           "تبقى نجومها كما هي.";
    // Differs from the feminine text in four places: the verb for starting, the object of moving,
    // and the pronouns attached to the path sentence and the stars. The name is the same in both,
    // which shows that the wording follows the key and is not worked out from the name.
    const char* arOther = "يبدو أنّ مريم لم يبدأ من أوّل المصحف. ننقله إلى مسار «قصار السور»: الفاتحة ثم جزء عمّ؟ "
                          "تبقى نجومه كما هي.";
    EXPECT_EQ(s(ar.braemJumpBody(child, u"female")), arFemale);
    // The masculine wording is also the message's general form, so the key "male" needs no text of
    // its own to reach it.
    EXPECT_EQ(s(ar.braemJumpBody(child, u"male")), arOther);
    EXPECT_EQ(s(ar.braemJumpBody(child, u"")), arOther);
    // The prefix has to be dropped before the comparison. If it weren't, "Gender.female" would
    // match nothing and slip into the general masculine text, which reads as a proper sentence and
    // would be easy to miss on screen.
    EXPECT_EQ(s(ar.braemJumpBody(child, u"Gender.female")), arFemale);
    // English changes only the pronouns: "Move her" and "Her stars" here, "Move him" and "His
    // stars" below. Each check uses a different name, so a name fixed in the text would show up.
    EXPECT_EQ(s(en.braemJumpBody(QStringLiteral("Sara"), u"female")),
              "It looks like Sara didn't start from the beginning of the mushaf. Move her to the “Short surahs” path: "
              "Al-Fatihah, then Juz' 'Amma? Her stars stay as they are.");
    EXPECT_EQ(s(en.braemJumpBody(QStringLiteral("Omar"), u"male")),
              "It looks like Omar didn't start from the beginning of the mushaf. Move him to the “Short surahs” path: "
              "Al-Fatihah, then Juz' 'Amma? His stars stay as they are.");
}

// The worked cases, one by one.

TEST(ParametrisedMessages, ArabicAppointmentsAgoAcrossTheHundreds)
{
    // Only Arabic is needed, because English has no forms that come back with each hundred.
    const AppLocalizationsAr ar;
    // The few and many forms depend on the last two digits, while one and two apply only to the
    // exact numbers 1 and 2. So 103 leaves 3 and takes the few noun like 3 itself, and 111 leaves
    // 11 and takes the many noun. But 102 is not a dual: it takes other and prints its number,
    // "قبل 102 يوم". The pairs 10 and 11, then 99 and 100, stand on either side of a change of
    // form.
    const std::pair<int, const char*> cases[] = {
        {1, "أمس"}, {2, "قبل يومين"}, {3, "قبل 3 أيام"}, {10, "قبل 10 أيام"}, {11, "قبل 11 يومًا"},
        {99, "قبل 99 يومًا"}, {100, "قبل 100 يوم"}, {102, "قبل 102 يوم"}, {103, "قبل 103 أيام"},
        {111, "قبل 111 يومًا"},
    };
    // The count is printed with a failure because several expected texts differ only in the ending
    // of the noun.
    for (const auto& [count, text] : cases)
        EXPECT_EQ(s(ar.appointmentsAgo(count)), text) << count;
}

// A message with its own zero text uses it at 0. Without one, 0 goes through the plural rule,
// which gives other in English, and in Arabic the message falls back to its other text. Adding a
// zero text to a message therefore changes what is shown at 0, and its table row must follow.
TEST(ParametrisedMessages, ZeroTakesOtherUnlessThereIsAZeroText)
{
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    // No zero text here, so the noun is the same as at 100 and the number is written out.
    EXPECT_EQ(s(ar.khatmahDatesTook(0)), "استغرقت 0 يوم");
    // This message does have a zero text, and it contains no number at all.
    EXPECT_EQ(s(ar.notifEnabledCount(0)), "لا تذكيرات مفعّلة");
    // In English only 1 takes the singular. The next check, at 2, shows the noun changing to
    // "days".
    EXPECT_EQ(s(en.khatmahDatesTook(1)), "Took 1 day");
    EXPECT_EQ(s(en.khatmahDatesTook(2)), "Took 2 days");
    // The number 0 chooses the form and the second argument supplies the visible digit. Passing
    // "0" instead would put an ASCII digit into the Arabic sentence, since the message prints what
    // it is given.
    EXPECT_EQ(s(ar.worshipDaysCount(0, QStringLiteral(u"٠"))), "٠ يوم");
    EXPECT_EQ(s(en.worshipDaysCount(0, QStringLiteral("0"))), "0 days");
    // This message receives no count text, yet its Arabic zero is already ٠, while at 3 the table
    // expects an ASCII "3". The digit is part of the zero wording itself, so converting digits
    // afterwards changes nothing in this text.
    EXPECT_EQ(s(ar.khairValuePoints(0)), "٠ نقطة");
    EXPECT_EQ(s(en.khairValuePoints(0)), "0 points");
    // The two variants differ only in Arabic, where noun and adjective follow gender. In English
    // both must read the same, so an edit to one has to be repeated in the other.
    EXPECT_EQ(s(en.readTeacherAvailableCountFemale(0, QStringLiteral("0"))), "No teachers available right now");
    EXPECT_EQ(s(en.readTeacherAvailableCount(0, QStringLiteral("0"))), "No teachers available right now");
}

// Compares the short and the full name of a prayer with each other, without naming the text.
// Whether the two agree depends on the language, so neither message can simply be replaced by the
// other.
TEST(ParametrisedMessages, PrayerNamesShortAndFull)
{
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    // Arabic uses "صلاة الجمعة" for both lengths, while English adds the word "Prayer" only in the
    // full name.
    EXPECT_EQ(ar.prayerName(u"jumua"), ar.prayerFullName(u"jumua"));
    EXPECT_NE(en.prayerName(u"jumua"), en.prayerFullName(u"jumua"));
    // Midnight is the other way round: Arabic has "نصف الليل" and "منتصف الليل", while English
    // says "Midnight" both times.
    EXPECT_NE(ar.prayerName(u"midnight"), ar.prayerFullName(u"midnight"));
    EXPECT_EQ(en.prayerName(u"midnight"), en.prayerFullName(u"midnight"));
    // Here the prefix is an enumeration name rather than the made-up one used in the table test,
    // and it must be dropped in the same way.
    EXPECT_EQ(s(en.prayerName(u"Prayer.fajr")), "Fajr");
    EXPECT_EQ(s(ar.haramainPrayer(u"tarawih4")), "");
}

// Messages that write a number themselves use ASCII digits even in Arabic, and converting them is
// a separate, later step for the caller. A screen that skips that step shows mixed digits beside
// text that was converted earlier.
TEST(ParametrisedMessages, DigitsStayAsciiUntilTheCallerShapesThem)
{
    const AppLocalizationsAr ar;
    // The plural form is chosen from the number before any digit is converted: 11 takes the many
    // wording and 3 the few wording.
    EXPECT_EQ(s(ar.appointmentsInMinutes(11)), "بعد 11 دقيقة");
    EXPECT_EQ(s(ar.appointmentsInMinutes(3)), "بعد 3 دقائق");
    // The conversion changes only the digits, so it can be run over the finished sentence and
    // there is no need to take the number out first.
    EXPECT_EQ(s(shapeArabicDigits(ar.appointmentsInMinutes(11))), "بعد ١١ دقيقة");
    // 12 hadiths with the range already written in Arabic-Indic digits.
    const QString summary = ar.hadithChapterSummary(12, QStringLiteral(u"١"), QStringLiteral(u"١٢"));
    // Shows the mixture: the count comes from the message as "12", while the range was passed in
    // already converted. 12 falls in the many range, hence the noun "حديثًا".
    EXPECT_EQ(s(summary), "12 حديثًا، من ١ إلى ١٢");
    // Converting the whole summary changes the leading 12 and leaves the digits of the range as
    // they were. Text that is partly converted can therefore go through this step without harm.
    EXPECT_EQ(s(shapeArabicDigits(summary)), "١٢ حديثًا، من ١ إلى ١٢");
}

// The Arabic wording for 1 says "a day" without a figure, so the count text has no place to go.
// The caller still has to pass it, because the same call serves every count.
TEST(ParametrisedMessages, SchoolCalendarArabicOneIgnoresTheCountText)
{
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    // Passing ١ makes the point visible: if the message inserted the text, the digit would appear
    // in the sentence.
    EXPECT_EQ(s(ar.schoolCalEndsIn(1, QStringLiteral(u"١"))), "جارية، تنتهي بعد يوم");
    // English does print its count text at 1, so here the second argument must match the first.
    EXPECT_EQ(s(en.schoolCalEndsIn(1, QStringLiteral("1"))), "Under way · ends in 1 day");
}

// Cases where a count changes more than a noun's ending, or where one message carries more than
// one value.
TEST(ParametrisedMessages, ReadingAndReminderWorkedCases)
{
    const AppLocalizationsAr ar;
    const AppLocalizationsEn en;
    // At 1 the phrase names the hizb that the quarter belongs to. At 2 the dual drops that word,
    // so the singular can't be used as a base for building the other forms.
    EXPECT_EQ(s(ar.khatmahQuarterPerDay(1)), "ربع حزب يوميًا");
    EXPECT_EQ(s(ar.khatmahQuarterPerDay(2)), "ربعان يوميًا");
    // 20 is many in Arabic and the message has no many text.
    EXPECT_EQ(s(ar.notifKhatmahProgress(3, 20, 17)), "قرأت 3 من 20 صفحة اليوم — بقي 17");
    // English has a separate word for 2 here, so the "2" passed as count text is not used. From 3
    // on the text is inserted again, as the next check shows.
    EXPECT_EQ(s(en.notifDeedReciteTitle(2, QStringLiteral("Al-Mulk"), QStringLiteral("2"))), "Recite Al-Mulk twice");
    EXPECT_EQ(s(en.notifDeedReciteTitle(3, QStringLiteral("Al-Mulk"), QStringLiteral("3"))),
              "Recite Al-Mulk 3 times");
    // The same rule in a message with a different layout: the phrase leads and the count follows
    // after a dash.
    EXPECT_EQ(s(en.notifDeedSayTitle(2, QStringLiteral("Alhamdulillah"), QStringLiteral("2"))),
              "Alhamdulillah — twice");
    // The first argument counts surahs and the second pages. The table passes the same number for
    // both, so only unequal values like 2 and 11 reveal swapped arguments or a form chosen from
    // the wrong count.
    EXPECT_EQ(s(ar.khatmahSurahsSummary(2, 11)), "سورتان، 11 صفحة");
    // The same pair in English, where both parts are plural, so it is the order of the two numbers
    // that is being checked.
    EXPECT_EQ(s(en.khatmahSurahsSummary(2, 11)), "2 surahs · 11 pages");
    // Each part of the summary follows its own count.
    EXPECT_EQ(s(ar.khatmahSurahsSummary(1, 5)), "سورة واحدة، 5 صفحات");
    // A label with braces is inserted as it stands.
    EXPECT_EQ(s(en.notifDeedSayTitle(5, QStringLiteral("{countText}"), QStringLiteral("5"))),
              "{countText} — 5 times");
}

// A subject key the message doesn't know still gets a label that can be shown, so a caller can't
// detect an unknown subject by testing for missing text.
TEST(ParametrisedMessages, HaramainSubjectFallsBackToUnfiled)
{
    // The temporary language object lives until the end of the full expression, long enough for
    // its text to be copied into a std::string before the comparison.
    EXPECT_EQ(s(AppLocalizationsEn().haramainSubject(u"tafsir")), "Unfiled");
    EXPECT_EQ(s(AppLocalizationsAr().haramainSubject(u"tafsir")), "غير مصنّف");
}

} // namespace messages_test
