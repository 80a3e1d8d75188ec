// Messages that count days, pages, verses and repetitions: worship tracker,
// challenges, reading statistics, khatmah, memorisation, tasbih, adhkar and the
// reminders of the notification center.

#include "l10n/app_localizations.h"

#include "base/detail_joiner.h"

namespace zorva {

// The last five named grades, laazim to la, carry their mushaf sign in brackets in the Arabic text
// only. The English gives the transliterated term there instead, so code that needs the sign can't
// take it from this name. An unknown grade gives an empty string.
QString AppLocalizations::waqfGradeName(QStringView key) const
{
    return select(key, {
        {u"taam", u"Complete (tāmm)", u"تام"},
        {u"kaafi", u"Sufficient (kāfī)", u"كافٍ"},
        {u"hasan", u"Good (ḥasan)", u"حسن"},
        {u"saalih", u"Sound (ṣāliḥ)", u"صالح"},
        {u"mafhoom", u"Understood (mafhūm)", u"مفهوم"},
        {u"jaaiz", u"Permissible (jāʾiz)", u"جائز"},
        {u"bayan", u"Clarifying (bayān)", u"بيان"},
        {u"qabeeh", u"Unsound (qabīḥ)", u"قبيح"},
        {u"laazim", u"Necessary (lāzim)", u"لازم (م)"},
        {u"mutlaq", u"Absolute (muṭlaq)", u"مطلق (ط)"},
        {u"mujawwaz", u"Allowed on one reading (mujawwaz)", u"مجوَّز لوجه (ز)"},
        {u"murakhkhas", u"Allowed when needed (murakhkhaṣ)", u"مرخَّص ضرورةً (ص)"},
        {u"la", u"Do not stop (lā)", u"لا وقف (لا)"},
        {u"other", u"", u""},
    });
}

QString AppLocalizations::mistakesWords(int count) const
{
    // Arabic sets no .many, so 11 to 99 use .other. That works because كلمة is spelled alike after
    // 12 and after 100.
    return plural(count, {.one = u"1 word", .other = u"{count} words"},
                  {.one = u"كلمة واحدة", .two = u"كلمتان", .few = u"{count} كلمات", .other = u"{count} كلمة"});
}

QString AppLocalizations::mistakesMarks(int count) const
{
    // The dual loses its nun before خطأ, so 2 reads تعليمتا خطأ. The second noun stays the same in
    // all forms.
    return plural(count, {.one = u"1 mark", .other = u"{count} marks"},
                  {.one = u"تعليمة خطأ واحدة", .two = u"تعليمتا خطأ", .few = u"{count} تعليمات خطأ",
                   .other = u"{count} تعليمة خطأ"});
}

QString AppLocalizations::audioTafsirParts(int count) const
{
    // The .other text has the ending that follows 11 to 99, as no .many is set: 12 reads 12
    // مقطعًا.
    return plural(count, {.one = u"1 part", .other = u"{count} parts"},
                  {.one = u"مقطع واحد", .two = u"مقطعان", .few = u"{count} مقاطع", .other = u"{count} مقطعًا"});
}

// The Arabic texts carry ASCII digits for the caller to shape.
QString AppLocalizations::editionAyahCount(int count) const
{
    // 1 and 2 have no digits in Arabic, so shaping leaves them as they are; it matters from 3 on,
    // as in 3 آيات.
    return plural(count, {.one = u"1 ayah", .other = u"{count} ayahs"},
                  {.one = u"آية واحدة", .two = u"آيتان", .few = u"{count} آيات", .other = u"{count} آية"});
}

QString AppLocalizations::ayahNotesMark(int count, const QString& countText) const
{
    // The caller passes the number twice: count chooses the form, countText is printed as it
    // stands. They have to agree, or 12 shown beside a count of 3 would get the plural تعليقات.
    return plural(count, {.one = u"This ayah has a note", .other = u"This ayah has {countText} notes"},
                  {.one = u"للآية تعليقٌ واحد", .two = u"للآية تعليقان", .few = u"للآية {countText} تعليقات",
                   .many = u"للآية {countText} تعليقًا", .other = u"للآية {countText} تعليق"},
                  {{u"countText", countText}});
}

QString AppLocalizations::worshipDaysCount(int count, const QString& countText) const
{
    // .zero is spelled out in Arabic with the same pattern as .other, so 0 still prints countText
    // before يوم. The English .one has a fixed 1 and ignores countText.
    return plural(count,
        {.one = u"1 day", .other = u"{countText} days"},
        {.zero = u"{countText} يوم", .one = u"يوم واحد", .two = u"يومان", .few = u"{countText} أيام",
         .many = u"{countText} يومًا", .other = u"{countText} يوم"},
        {{u"countText", countText}});
}

QString AppLocalizations::worshipWirdPages(int count, const QString& countText) const
{
    // .many and .other are the same because صفحة takes no extra written ending after 11 to 99.
    // Both are kept apart from .few, which needs the plural: 5 gives صفحات, 20 gives صفحة.
    return plural(count,
        {.one = u"1 page", .other = u"{countText} pages"},
        {.one = u"صفحة واحدة", .two = u"صفحتان", .few = u"{countText} صفحات", .many = u"{countText} صفحة",
         .other = u"{countText} صفحة"},
        {{u"countText", countText}});
}

QString AppLocalizations::challengeTotalDone(int count, const QString& countText) const
{
    // 1 becomes once and مرة واحدة, so countText is left out there; in Arabic مرتين leaves it out
    // for 2 as well.
    return plural(count,
        {.one = u"Done once", .other = u"Done {countText} times"},
        {.one = u"أُنجز مرة واحدة", .two = u"أُنجز مرتين", .few = u"أُنجز {countText} مرات",
         .many = u"أُنجز {countText} مرة", .other = u"أُنجز {countText} مرة"},
        {{u"countText", countText}});
}

QString AppLocalizations::challengeStreak(int count, const QString& countText) const
{
    // In the English compound the noun stays singular at any count, as in 7-day streak. Arabic
    // still bends it: سلسلة 7 أيام, but سلسلة 12 يومًا.
    return plural(count,
        {.one = u"1-day streak", .other = u"{countText}-day streak"},
        {.one = u"سلسلة يوم واحد", .two = u"سلسلة يومين", .few = u"سلسلة {countText} أيام",
         .many = u"سلسلة {countText} يومًا", .other = u"سلسلة {countText} يوم"},
        {{u"countText", countText}});
}

QString AppLocalizations::quranStatsFinishActive(int count, const QString& khatmahName, const QString& daysText) const
{
    // The name goes into every form, while daysText is absent from .one in both languages and from
    // the Arabic .two. For 1 the Arabic says tomorrow (غدًا) rather than a day count. A translator
    // has to keep both placeholder names as spelled, since the argument list matches them by name.
    return plural(count,
        {.one = u"At your current pace you'll finish “{khatmahName}” in about a day",
         .other = u"At your current pace you'll finish “{khatmahName}” in about {daysText} days"},
        {.one = u"بوتيرتك الحالية تُتمّ «{khatmahName}» غدًا تقريبًا",
         .two = u"بوتيرتك الحالية تُتمّ «{khatmahName}» بعد يومين تقريبًا",
         .few = u"بوتيرتك الحالية تُتمّ «{khatmahName}» بعد نحو {daysText} أيام",
         .many = u"بوتيرتك الحالية تُتمّ «{khatmahName}» بعد نحو {daysText} يومًا",
         .other = u"بوتيرتك الحالية تُتمّ «{khatmahName}» بعد نحو {daysText} يوم"},
        {{u"khatmahName", khatmahName}, {u"daysText", daysText}});
}

QString AppLocalizations::quranStatsNextKhatmah(int count, const QString& daysText) const
{
    // Repeats the wording of quranStatsFinishActive with the mushaf in place of a named khatmah,
    // so a change of tone in one belongs in the other too.
    return plural(count,
        {.one = u"At your current pace you'll finish the mushaf in about a day",
         .other = u"At your current pace you'll finish the mushaf in about {daysText} days"},
        {.one = u"بوتيرتك الحالية تختم المصحف غدًا تقريبًا",
         .two = u"بوتيرتك الحالية تختم المصحف بعد يومين تقريبًا",
         .few = u"بوتيرتك الحالية تختم المصحف بعد نحو {daysText} أيام",
         .many = u"بوتيرتك الحالية تختم المصحف بعد نحو {daysText} يومًا",
         .other = u"بوتيرتك الحالية تختم المصحف بعد نحو {daysText} يوم"},
        {{u"daysText", daysText}});
}

QString AppLocalizations::khatmahQuarterPerDay(int count) const
{
    // Only the Arabic .one says that the quarter is of a hizb (ربع حزب); from 2 on the noun stands
    // alone, as in ربعان.
    return plural(count,
        {.one = u"1 quarter a day", .other = u"{count} quarters a day"},
        {.one = u"ربع حزب يوميًا", .two = u"ربعان يوميًا", .few = u"{count} أرباع يوميًا",
         .many = u"{count} ربعًا يوميًا", .other = u"{count} ربع يوميًا"});
}

QString AppLocalizations::khatmahJuzPerDay(int count) const
{
    // English juz has no plural ending, so 1 and 3 differ by the number alone, whereas
    // khatmahHizbPerDay writes hizbs.
    return plural(count,
        {.one = u"1 juz a day", .other = u"{count} juz a day"},
        {.one = u"جزء واحد يوميًا", .two = u"جزآن يوميًا", .few = u"{count} أجزاء يوميًا",
         .many = u"{count} جزءًا يوميًا", .other = u"{count} جزء يوميًا"});
}

QString AppLocalizations::khatmahHizbPerDay(int count) const
{
    return plural(count,
        {.one = u"1 hizb a day", .other = u"{count} hizbs a day"},
        {.one = u"حزب واحد يوميًا", .two = u"حزبان يوميًا", .few = u"{count} أحزاب يوميًا",
         .many = u"{count} حزبًا يوميًا", .other = u"{count} حزب يوميًا"});
}

QString AppLocalizations::khatmahDatesTook(int count) const
{
    // The English .one keeps the placeholder and gives Took 1 day; the Arabic for 1 and 2 uses
    // words without digits. The nouns are accusative after استغرقت, hence يومين.
    return plural(count,
        {.one = u"Took {count} day", .other = u"Took {count} days"},
        {.one = u"استغرقت يومًا واحدًا", .two = u"استغرقت يومين", .few = u"استغرقت {count} أيام",
         .many = u"استغرقت {count} يومًا", .other = u"استغرقت {count} يوم"});
}

QString AppLocalizations::khatmahDatesElapsed(int count) const
{
    // The verb is part of each form because it changes with the noun: 5 gives مضت 5 أيام, but 12
    // gives مضى 12 يومًا. It can't be pulled out as a common prefix.
    return plural(count,
        {.one = u"{count} day so far", .other = u"{count} days so far"},
        {.one = u"مضى يوم واحد", .two = u"مضى يومان", .few = u"مضت {count} أيام", .many = u"مضى {count} يومًا",
         .other = u"مضى {count} يوم"});
}

// One plural call can bend its text to one number only, so each count gets its own call and the
// two results are joined.
QString AppLocalizations::khatmahSurahsSummary(int surahCount, int pageCount) const
{
    // The placeholder has its own name here, so its value is passed as text. QString::number
    // writes ASCII digits whatever the language.
    const QString surahs = plural(surahCount,
        {.one = u"1 surah", .other = u"{surahCount} surahs"},
        {.one = u"سورة واحدة", .two = u"سورتان", .few = u"{surahCount} سور", .other = u"{surahCount} سورة"},
        {{u"surahCount", QString::number(surahCount)}});
    const QString pages = plural(pageCount,
        {.one = u"1 page", .other = u"{pageCount} pages"},
        {.one = u"صفحة واحدة", .two = u"صفحتان", .few = u"{pageCount} صفحات", .other = u"{pageCount} صفحة"},
        {{u"pageCount", QString::number(pageCount)}});
    // The joiner takes a flag that is true for Arabic, the reverse of isEnglish(). With 3 and 12
    // the English parts are 3 surahs and 12 pages, the Arabic ones 3 سور and 12 صفحة, in that
    // order around the joiner.
    return surahs + detailJoiner(!isEnglish()) + pages;
}

QString AppLocalizations::memStepReviewHintCount(int count) const
{
    // Pages are counted as وجه here and not as صفحة. That noun is masculine, so 12 needs the .many
    // text وجهًا, while 100 takes وجه; worshipWirdPages has no such difference.
    return plural(count,
        {.one = u"Review 1 page of what you have memorized", .other = u"Review {count} pages of what you have memorized"},
        {.one = u"راجع وجهًا واحدًا ممّا حفظت", .two = u"راجع وجهين ممّا حفظت", .few = u"راجع {count} أوجه ممّا حفظت",
         .many = u"راجع {count} وجهًا ممّا حفظت", .other = u"راجع {count} وجه ممّا حفظت"});
}

QString AppLocalizations::memSchedPaceCustomName(int count) const
{
    // The dual is the nominative وجهان, as the phrase stands alone; memStepReviewHintCount has
    // وجهين as the object of its verb.
    return plural(count,
        {.one = u"1 page a day", .other = u"{count} pages a day"},
        {.one = u"وجه في اليوم", .two = u"وجهان في اليوم", .few = u"{count} أوجه في اليوم",
         .many = u"{count} وجهًا في اليوم", .other = u"{count} وجه في اليوم"});
}

QString AppLocalizations::khatmahDaysPreset(int count) const
{
    // A bare label, in the nominative for 2 (يومان), so it can't be dropped into a sentence such
    // as the one in memSchedFinishEstimate, which needs يومين after خلال.
    return plural(count,
        {.one = u"1 day", .other = u"{count} days"},
        {.one = u"يوم واحد", .two = u"يومان", .few = u"{count} أيام", .many = u"{count} يومًا", .other = u"{count} يوم"});
}

QString AppLocalizations::memSchedFinishEstimate(int count) const
{
    return plural(count,
        {.one = u"Finishes in about 1 day", .other = u"Finishes in about {count} days"},
        {.one = u"يكتمل تقريبًا خلال يوم واحد", .two = u"يكتمل تقريبًا خلال يومين",
         .few = u"يكتمل تقريبًا خلال {count} أيام", .many = u"يكتمل تقريبًا خلال {count} يومًا",
         .other = u"يكتمل تقريبًا خلال {count} يوم"});
}

QString AppLocalizations::topicalVerses(int count) const
{
    return plural(count,
        {.one = u"1 verse", .other = u"{count} verses"},
        {.one = u"آية واحدة", .two = u"آيتان", .few = u"{count} آيات", .many = u"{count} آية", .other = u"{count} آية"});
}

QString AppLocalizations::muqantirinRemaining(int count) const
{
    // The verb بقيت fits all the forms, so only the noun changes: 2 gives آيتان, 7 gives 7 آيات,
    // 70 gives 70 آية.
    return plural(count,
        {.one = u"1 verse to go", .other = u"{count} verses to go"},
        {.one = u"بقيت آية واحدة", .two = u"بقيت آيتان", .few = u"بقيت {count} آيات", .many = u"بقيت {count} آية",
         .other = u"بقيت {count} آية"});
}

QString AppLocalizations::ayahNotesMarkLabel(int count, const QString& countText) const
{
    // The texts match those of ayahNotesMark word for word but are stored separately, so an edit
    // to one has to be made in the other to keep them alike.
    return plural(count,
        {.one = u"This ayah has a note", .other = u"This ayah has {countText} notes"},
        {.one = u"للآية تعليقٌ واحد", .two = u"للآية تعليقان", .few = u"للآية {countText} تعليقات",
         .many = u"للآية {countText} تعليقًا", .other = u"للآية {countText} تعليق"},
        {{u"countText", countText}});
}

QString AppLocalizations::tasbihTapsCount(int count) const
{
    // Both languages set .zero, so an empty count reads No counts or لا تسبيح instead of a 0
    // before the noun.
    return plural(count,
        {.zero = u"No counts", .one = u"1 count", .other = u"{count} counts"},
        {.zero = u"لا تسبيح", .one = u"تسبيحة واحدة", .two = u"تسبيحتان", .few = u"{count} تسبيحات",
         .many = u"{count} تسبيحة", .other = u"{count} تسبيحة"});
}

QString AppLocalizations::adhkarRepeatTarget(int count) const
{
    return plural(count, {.one = u"Once", .other = u"{count} times"},
                  {.one = u"مرة واحدة", .two = u"مرتان", .few = u"{count} مرات", .many = u"{count} مرة",
                   .other = u"{count} مرة"});
}

QString AppLocalizations::adhkarSayTimes(int count) const
{
    // Neither language sets .one, so the wording suits counts from 2 up: 2 gives تُقال مرتين, 3
    // gives تُقال 3 مرات, 33 gives تُقال 33 مرة.
    return plural(count, {.other = u"Said {count} times"},
                  {.two = u"تُقال مرتين", .few = u"تُقال {count} مرات", .other = u"تُقال {count} مرة"});
}

QString AppLocalizations::tasbihStreakUnit(int count) const
{
    // Holds the unit without its number, which the caller shows. Noun and adjective change
    // together: 2 gives يومان متتاليان, 5 gives أيام متتالية, 12 gives يومًا متتاليًا.
    return plural(count, {.one = u"day in a row", .other = u"days in a row"},
                  {.zero = u"يوم متتالٍ", .one = u"يوم متتالٍ", .two = u"يومان متتاليان", .few = u"أيام متتالية",
                   .many = u"يومًا متتاليًا", .other = u"يوم متتالٍ"});
}

QString AppLocalizations::adhkarSetName(QStringView key) const
{
    // The keys are set ids and easy to confuse: morning_prayers is a set of adhkar and not a
    // prayer, and prayer_supplication and supplications_after_prayer are two different sets. A new
    // set without a row gets an empty name.
    return select(key, {
        {u"morning_prayers", u"Morning Adhkar", u"أذكار الصباح"},
        {u"evening_prayers", u"Evening Adhkar", u"أذكار المساء"},
        {u"prayer_supplication", u"Prayer Adhkar", u"أذكار الصلاة"},
        {u"supplications_after_prayer", u"After Prayer", u"أذكار بعد الصلاة"},
        {u"sleep_supplication", u"Sleep Adhkar", u"أذكار النوم"},
        {u"waking_prayers", u"Waking Adhkar", u"أذكار الاستيقاظ"},
        {u"quran_supplication", u"Quranic Du'as", u"أدعية من القرآن"},
        {u"prophet_supplication", u"Prophet's Du'as", u"أدعية النبي ﷺ"},
        {u"occasion_supplication", u"Du'as for Occasions", u"أدعية المناسبات"},
        {u"hajj_umrah_supplication", u"Hajj & Umrah Du'as", u"أدعية الحج والعمرة"},
        {u"reward_adhkar_pool", u"Comprehensive Adhkar", u"أذكار جامعة"},
        {u"other", u"", u""},
    });
}

QString AppLocalizations::ncDeedCountWords(int count) const
{
    // English sets .two as well, so 2 reads twice and digits start at 3.
    return plural(count, {.one = u"once", .two = u"twice", .other = u"{count} times"},
                  {.one = u"مرة واحدة", .two = u"مرتان", .few = u"{count} مرات", .other = u"{count} مرة"});
}

QString AppLocalizations::ncSumZawal(int minutes) const
{
    // The placeholder stays {count} although the parameter is called minutes: without an argument
    // list, plural fills in the number under that fixed name. Writing {minutes} in the texts would
    // need an argument of that name.
    return plural(minutes,
                  {.one = u"1 minute after the Dhuhr adhan, except Friday",
                   .other = u"{count} minutes after the Dhuhr adhan, except Friday"},
                  {.one = u"دقيقة بعد أذان الظهر، عدا الجمعة", .two = u"دقيقتان بعد أذان الظهر، عدا الجمعة",
                   .few = u"{count} دقائق بعد أذان الظهر، عدا الجمعة", .other = u"{count} دقيقة بعد أذان الظهر، عدا الجمعة"});
}

QString AppLocalizations::notifEnabledCount(int count) const
{
    // With .zero set in both languages, having none on is told in words. Masculine تذكير needs its
    // own .many: 12 gives 12 تذكيرًا مفعّلًا, with the adjective bent too.
    return plural(count,
        {.zero = u"No reminders on", .one = u"1 reminder on", .other = u"{count} reminders on"},
        {.zero = u"لا تذكيرات مفعّلة", .one = u"تذكير واحد مفعّل", .two = u"تذكيران مفعّلان",
         .few = u"{count} تذكيرات مفعّلة", .many = u"{count} تذكيرًا مفعّلًا", .other = u"{count} تذكير مفعّل"});
}

QString AppLocalizations::notifKhatmahGoal(int count) const
{
    return plural(count, {.one = u"Today's goal: 1 page of Quran", .other = u"Today's goal: {count} pages of Quran"},
                  {.one = u"هدف اليوم صفحة واحدة من القرآن", .two = u"هدف اليوم صفحتان من القرآن",
                   .few = u"هدف اليوم {count} صفحات من القرآن", .other = u"هدف اليوم {count} صفحة من القرآن"});
}

QString AppLocalizations::notifKhatmahGoalDone(int count) const
{
    // The number is the size of the goal, not the pages read, so reading 7 pages against a goal of
    // 5 still calls for a count of 5.
    return plural(count,
                  {.one = u"Well done — you've hit today's goal (1 page) 🌟",
                   .other = u"Well done — you've hit today's goal ({count} pages) 🌟"},
                  {.one = u"ما شاء الله، أتممت ورد اليوم (صفحة واحدة) 🌟", .two = u"ما شاء الله، أتممت ورد اليوم (صفحتان) 🌟",
                   .few = u"ما شاء الله، أتممت ورد اليوم ({count} صفحات) 🌟",
                   .other = u"ما شاء الله، أتممت ورد اليوم ({count} صفحة) 🌟"});
}

QString AppLocalizations::notifKhatmahProgress(int readPages, int goalPages, int leftPages) const
{
    // The goal alone picks the form, since the noun follows it in the sentence. With 2 read, 5 as
    // goal and 3 left, the English is You've read 2/5 pages today — 3 to go. leftPages is printed
    // as given and not worked out here, so the caller keeps the three numbers consistent.
    return plural(goalPages,
        {.one = u"You've read {readPages}/1 page today — {leftPages} to go",
         .other = u"You've read {readPages}/{goalPages} pages today — {leftPages} to go"},
        {.one = u"قرأت {readPages} من صفحة واحدة اليوم — بقي {leftPages}",
         .two = u"قرأت {readPages} من صفحتين اليوم — بقي {leftPages}",
         .few = u"قرأت {readPages} من {goalPages} صفحات اليوم — بقي {leftPages}",
         .other = u"قرأت {readPages} من {goalPages} صفحة اليوم — بقي {leftPages}"},
        {{u"readPages", QString::number(readPages)}, {u"goalPages", QString::number(goalPages)},
         {u"leftPages", QString::number(leftPages)}});
}

QString AppLocalizations::notifDailyPortionBody(int portionIndex, int portionPages, int portionsTotal) const
{
    // portionPages picks the form; the other two numbers are only printed. portionIndex gets no 1
    // added, so it must already count from 1: index 2, 4 pages and 5 portions give Read your
    // portion: 4 pages (2/5 today).
    return plural(portionPages,
        {.one = u"Read your portion: 1 page ({portionIndex}/{portionsTotal} today)",
         .other = u"Read your portion: {portionPages} pages ({portionIndex}/{portionsTotal} today)"},
        {.one = u"اقرأ وردك بعد الصلاة: صفحة واحدة (الورد {portionIndex} من {portionsTotal} اليوم)",
         .two = u"اقرأ وردك بعد الصلاة: صفحتان (الورد {portionIndex} من {portionsTotal} اليوم)",
         .few = u"اقرأ وردك بعد الصلاة: {portionPages} صفحات (الورد {portionIndex} من {portionsTotal} اليوم)",
         .other = u"اقرأ وردك بعد الصلاة: {portionPages} صفحة (الورد {portionIndex} من {portionsTotal} اليوم)"},
        {{u"portionIndex", QString::number(portionIndex)}, {u"portionPages", QString::number(portionPages)},
         {u"portionsTotal", QString::number(portionsTotal)}});
}

QString AppLocalizations::notifDeedSayTitle(int count, const QString& deedLabel, const QString& countText) const
{
    // The label goes in unchanged and the count phrase follows it. Arabic 2 is مرتين here, while
    // ncDeedCountWords has the nominative مرتان, so that phrase can't be appended instead.
    // countText is used from 3 on in both languages.
    return plural(count,
        {.one = u"{deedLabel} — once", .two = u"{deedLabel} — twice", .other = u"{deedLabel} — {countText} times"},
        {.one = u"{deedLabel} مرة واحدة", .two = u"{deedLabel} مرتين", .few = u"{deedLabel} {countText} مرات",
         .other = u"{deedLabel} {countText} مرة"},
        {{u"deedLabel", deedLabel}, {u"countText", countText}});
}

QString AppLocalizations::notifDeedReciteTitle(int count, const QString& deedLabel, const QString& countText) const
{
    // Differs from notifDeedSayTitle by its leading verb, so the label should be something that
    // can be recited: with 3 the English is Recite, the label, then 3 times.
    return plural(count,
        {.one = u"Recite {deedLabel} once", .two = u"Recite {deedLabel} twice",
         .other = u"Recite {deedLabel} {countText} times"},
        {.one = u"اقرأ {deedLabel} مرة واحدة", .two = u"اقرأ {deedLabel} مرتين", .few = u"اقرأ {deedLabel} {countText} مرات",
         .other = u"اقرأ {deedLabel} {countText} مرة"},
        {{u"deedLabel", deedLabel}, {u"countText", countText}});
}

} // namespace zorva
