// Messages that name prayers, alert sounds and days: prayer card, clocks, tray,
// widget feed, alerts, calendar and school calendar.

#include "l10n/app_localizations.h"

namespace zorva {

// Each row holds a key, its English text and its Arabic text. The other row catches keys that have
// no row, so an unknown key gives an empty string and not the key itself.
QString AppLocalizations::prayerName(QStringView key) const
{
    // dhuhr and jumua are separate keys and nothing here looks at the weekday, so the caller has
    // to pass jumua to get the Friday name.
    return select(key, {
        {u"fajr", u"Fajr", u"الفجر"},
        {u"sunrise", u"Sunrise", u"الشروق"},
        {u"dhuhr", u"Dhuhr", u"الظهر"},
        {u"jumua", u"Jumu'ah", u"صلاة الجمعة"},
        {u"asr", u"Asr", u"العصر"},
        {u"maghrib", u"Maghrib", u"المغرب"},
        {u"isha", u"Isha", u"العشاء"},
        {u"midnight", u"Midnight", u"نصف الليل"},
        {u"lastThird", u"Last third", u"الثلث الأخير"},
        {u"other", u"", u""},
    });
}

// Takes the same keys as prayerName, so a key added to one table needs a row in the other or one
// of the two names goes blank. sunrise, midnight and lastThird are times and not prayers, so they
// get no Prayer or صلاة.
QString AppLocalizations::prayerFullName(QStringView key) const
{
    return select(key, {
        {u"fajr", u"Fajr Prayer", u"صلاة الفجر"},
        {u"sunrise", u"Sunrise", u"شروق الشمس"},
        {u"dhuhr", u"Dhuhr Prayer", u"صلاة الظهر"},
        {u"jumua", u"Jumu'ah Prayer", u"صلاة الجمعة"},
        {u"asr", u"Asr Prayer", u"صلاة العصر"},
        {u"maghrib", u"Maghrib Prayer", u"صلاة المغرب"},
        {u"isha", u"Isha Prayer", u"صلاة العشاء"},
        {u"midnight", u"Midnight", u"منتصف الليل"},
        {u"lastThird", u"Last third of the night", u"الثلث الأخير من الليل"},
        {u"other", u"", u""},
    });
}

// Has a key set of its own. sunrise, jumua, midnight and lastThird have no row here, so jumua
// comes out empty although prayerName knows it. The number in tarawih1 or tahajjud3 is part of the
// key and not an argument, so a further round needs a row of its own.
QString AppLocalizations::haramainPrayer(QStringView key) const
{
    return select(key, {
        {u"preFajr", u"First Fajr", u"الفجر الأول"},
        {u"fajr", u"Fajr", u"الفجر"},
        {u"preDhuhr", u"First Dhuhr", u"الظهر الأول"},
        {u"dhuhr", u"Dhuhr", u"الظهر"},
        {u"asr", u"Asr", u"العصر"},
        {u"maghrib", u"Maghrib", u"المغرب"},
        {u"isha", u"Isha", u"العشاء"},
        {u"tarawih1", u"First Tarawih", u"التراويح الأولى"},
        {u"tarawih2", u"Second Tarawih", u"التراويح الثانية"},
        {u"tarawih3", u"Third Tarawih", u"التراويح الثالثة"},
        {u"tahajjud1", u"First Tahajjud", u"التهجد الأول"},
        {u"tahajjud2", u"Second Tahajjud", u"التهجد الثاني"},
        {u"tahajjud3", u"Third Tahajjud", u"التهجد الثالث"},
        {u"other", u"", u""},
    });
}

// The key last_third has an underscore and is not the lastThird of prayerName; mixing them up
// gives an empty name. The tone numbers are written into the texts, in Arabic as ١ to ٤, so a new
// tone needs its digit typed in both languages.
QString AppLocalizations::alertToneName(QStringView key) const
{
    return select(key, {
        {u"last_third", u"The last third has begun", u"دخل وقت ثلث الليل"},
        {u"chime", u"Short chime", u"رنّة قصيرة"},
        {u"alarm_1", u"Tone 1", u"تنبيه ١"},
        {u"alarm_2", u"Tone 2", u"تنبيه ٢"},
        {u"alarm_3", u"Tone 3", u"تنبيه ٣"},
        {u"alarm_4", u"Tone 4", u"تنبيه ٤"},
        {u"haya", u"Hayya ʿalā ṣ-ṣalāh", u"حي على الصلاة"},
        {u"dhikr", u"Remember Allah", u"لا تنسَ ذكر الله"},
        {u"other", u"", u""},
    });
}

// Not every result is a person's name: makkah and rajhi give a mosque, announce and tathweeb a
// spoken phrase. An id added to the sound library without a row here shows an empty name.
QString AppLocalizations::adhanVoiceName(QStringView key) const
{
    // The named voices are the ids of the packaged adhan recordings; the prayer
    // sound library lists the same ids.
    return select(key, {
        {u"mulla", u"Ali Ahmed Mulla", u"علي أحمد ملا"},
        {u"fida", u"Naif Saleh Fida", u"نايف صالح فيده"},
        {u"hadhrawi", u"Farooq Hadhrawi", u"فاروق حضراوي"},
        {u"qassas", u"Mohammed Marwan Qassas", u"محمد مروان قصاص"},
        {u"bukhari", u"Essam Bukhari", u"عصام بخاري"},
        {u"surayhi", u"Abdulmajeed Al-Surayhi", u"عبدالمجيد السريحي"},
        {u"shukri", u"Iyad Shukri", u"إياد شكري"},
        {u"alafasy", u"Mishary Alafasy", u"مشاري العفاسي"},
        {u"makkah", u"Makkah Grand Mosque", u"المسجد الحرام"},
        {u"abdulbasit", u"Abdul Basit Abdul Samad", u"عبدالباسط عبدالصمد"},
        {u"husary", u"Mahmoud Khalil Al-Husary", u"محمود خليل الحصري"},
        {u"rajhi", u"Al-Rajhi Grand Mosque, Riyadh", u"جامع الراجحي بالرياض"},
        {u"announce", u"Time-for-prayer announcement", u"حان الآن موعد الصلاة"},
        {u"tathweeb", u"Prayer is better than sleep", u"الصلاة خير من النوم"},
        {u"other", u"", u""},
    });
}

QString AppLocalizations::adhanFullHint(int count) const
{
    // The English verb changes with the noun, second plays but seconds play, so each form is a
    // whole sentence. Arabic .many and .other are alike because ثانية is written the same after 15
    // as after 100; only 3 to 10 need ثوانٍ.
    return plural(count,
        {.one = u"When off, the first second of the adhan plays.",
         .other = u"When off, the first {count} seconds of the adhan play."},
        {.one = u"حين يتوقف يُسمَع أول ثانية من الأذان.",
         .two = u"حين يتوقف يُسمَع أول ثانيتين من الأذان.",
         .few = u"حين يتوقف يُسمَع أول {count} ثوانٍ من الأذان.",
         .many = u"حين يتوقف يُسمَع أول {count} ثانية من الأذان.",
         .other = u"حين يتوقف يُسمَع أول {count} ثانية من الأذان."});
}

// A method added elsewhere needs a row here, or its name comes out empty. Some Arabic names keep a
// Latin acronym in brackets, so those lines mix both text directions.
QString AppLocalizations::prayerMethodName(QStringView key) const
{
    return select(key, {
        {u"ummAlQura", u"Umm al-Qura, Makkah", u"أم القرى — مكة المكرمة"},
        {u"muslimWorldLeague", u"Muslim World League", u"رابطة العالم الإسلامي"},
        {u"egyptian", u"Egyptian General Authority of Survey", u"الهيئة المصرية العامة للمساحة"},
        {u"karachi", u"University of Islamic Sciences, Karachi", u"جامعة العلوم الإسلامية — كراتشي"},
        {u"dubai", u"United Arab Emirates — General Authority of Islamic Affairs and Endowments", u"الإمارات — الهيئة العامة للشؤون الإسلامية والأوقاف"},
        {u"kuwait", u"Kuwait", u"الكويت"},
        {u"qatar", u"Qatar", u"قطر"},
        {u"oman", u"Oman", u"سلطنة عُمان"},
        {u"bahrain", u"Bahrain — Supreme Council for Islamic Affairs", u"البحرين — المجلس الأعلى للشؤون الإسلامية"},
        {u"morocco", u"Morocco — Ministry of Habous and Islamic Affairs", u"المغرب — وزارة الأوقاف والشؤون الإسلامية"},
        {u"algeria", u"Algeria — Ministry of Religious Affairs and Endowments", u"الجزائر — وزارة الشؤون الدينية والأوقاف"},
        {u"libya", u"Libya — General Authority of Awqaf and Islamic Affairs", u"ليبيا — الهيئة العامة للأوقاف والشؤون الإسلامية"},
        {u"tunisia", u"Tunisia — Ministry of Religious Affairs", u"تونس — وزارة الشؤون الدينية"},
        {u"jordan", u"Jordan — Ministry of Awqaf and Islamic Affairs", u"الأردن — وزارة الأوقاف والشؤون والمقدسات الإسلامية"},
        {u"syria", u"Syria — Ministry of Awqaf", u"سوريا — وزارة الأوقاف"},
        {u"iraq", u"Iraq — Sunni Endowment Office", u"العراق — ديوان الوقف السني"},
        {u"singapore", u"Singapore", u"سنغافورة"},
        {u"malaysia", u"Malaysia — JAKIM (Department of Islamic Development)", u"ماليزيا — إدارة التنمية الإسلامية (JAKIM)"},
        {u"indonesia", u"Indonesia — Ministry of Religious Affairs (Kemenag)", u"إندونيسيا — وزارة الشؤون الدينية (Kemenag)"},
        {u"turkey", u"Diyanet — Türkiye", u"ديانت — تركيا"},
        {u"moonsighting", u"Moonsighting Committee", u"لجنة رؤية الهلال"},
        {u"northAmerica", u"ISNA — North America", u"الجمعية الإسلامية لأمريكا الشمالية (ISNA)"},
        {u"tehran", u"Institute of Geophysics, University of Tehran", u"معهد الجيوفيزياء — جامعة طهران"},
        {u"other", u"", u""},
    });
}

QString AppLocalizations::prayerIshaAfterMaghrib(int count) const
{
    // Minutes are not turned into hours: 90 reads Isha 90 min after Maghrib. Arabic can do without
    // .many, since دقيقة is spelled alike after 90 and after 100.
    return plural(count, {.one = u"Isha 1 min after Maghrib", .other = u"Isha {count} min after Maghrib"},
                  {.one = u"العشاء دقيقة بعد المغرب", .two = u"العشاء دقيقتين بعد المغرب",
                   .few = u"العشاء {count} دقائق بعد المغرب", .other = u"العشاء {count} دقيقة بعد المغرب"});
}

// ASCII digits in both languages; 0 and 11..99 take the other text.
QString AppLocalizations::prayerCityResults(int count) const
{
    return plural(count, {.one = u"1 result", .other = u"{count} results"},
                  {.one = u"نتيجة واحدة", .two = u"نتيجتان", .few = u"{count} نتائج", .other = u"{count} نتيجة"});
}

// The alert bodies have no zero or many form: 0 and 11..99 take the other text.
QString AppLocalizations::alertPreAdhanBody(int count) const
{
    // The Arabic singular and dual hold the number in the word, so 1 and 2 print no digit: 2 gives
    // بعد دقيقتين, 10 gives بعد 10 دقائق, 15 gives بعد 15 دقيقة.
    return plural(count, {.one = u"In 1 minute", .other = u"In {count} minutes"},
                  {.one = u"بعد دقيقة", .two = u"بعد دقيقتين", .few = u"بعد {count} دقائق", .other = u"بعد {count} دقيقة"});
}

QString AppLocalizations::alertPostAdhanBody(int count) const
{
    // The minutes are the subject of مضت, so the dual is دقيقتان where alertPreAdhanBody has
    // دقيقتين after بعد. The nouns can't be swapped between the two.
    return plural(count, {.one = u"1 minute since the adhan", .other = u"{count} minutes since the adhan"},
                  {.one = u"مضت دقيقة على الأذان", .two = u"مضت دقيقتان على الأذان",
                   .few = u"مضت {count} دقائق على الأذان", .other = u"مضت {count} دقيقة على الأذان"});
}

QString AppLocalizations::alertWindowEndBody(int count) const
{
    return plural(count,
                  {.one = u"1 minute left until the time ends", .other = u"{count} minutes left until the time ends"},
                  {.one = u"باقي دقيقة على خروج الوقت", .two = u"باقي دقيقتان على خروج الوقت",
                   .few = u"باقي {count} دقائق على خروج الوقت", .other = u"باقي {count} دقيقة على خروج الوقت"});
}

QString AppLocalizations::alertAsrIkhtiyarBody(int count) const
{
    // Counts down to the start of a time (دخول), while alertWindowEndBody counts down to the end
    // of one (خروج), so the two bodies are not interchangeable.
    return plural(count,
                  {.one = u"1 minute left until the time of necessity",
                   .other = u"{count} minutes left until the time of necessity"},
                  {.one = u"باقي دقيقة على دخول وقت الضرورة", .two = u"باقي دقيقتان على دخول وقت الضرورة",
                   .few = u"باقي {count} دقائق على دخول وقت الضرورة", .other = u"باقي {count} دقيقة على دخول وقت الضرورة"});
}

// The keys are short English day names, not numbers. A caller holding the 1 to 7 of
// QDate::dayOfWeek has to map it first.
QString AppLocalizations::calWeekdayShort(QStringView key) const
{
    return select(key, {
        {u"sun", u"Sun", u"أحد"},
        {u"mon", u"Mon", u"إثنين"},
        {u"tue", u"Tue", u"ثلاثاء"},
        {u"wed", u"Wed", u"أربعاء"},
        {u"thu", u"Thu", u"خميس"},
        {u"fri", u"Fri", u"جمعة"},
        {u"sat", u"Sat", u"سبت"},
        {u"other", u"", u""},
    });
}

QString AppLocalizations::appointmentsAgo(int count) const
{
    // Because 1 reads Yesterday, count has to be calendar days and not elapsed hours divided by
    // 24: an appointment at 11 pm, seen at 1 am, is 1 day ago.
    return plural(count,
        {.one = u"Yesterday", .other = u"{count} days ago"},
        {.one = u"أمس", .two = u"قبل يومين", .few = u"قبل {count} أيام", .many = u"قبل {count} يومًا",
         .other = u"قبل {count} يوم"});
}

QString AppLocalizations::appointmentsInMinutes(int count) const
{
    return plural(count,
        {.one = u"In a minute", .other = u"In {count} minutes"},
        {.one = u"بعد دقيقة", .two = u"بعد دقيقتين", .few = u"بعد {count} دقائق", .many = u"بعد {count} دقيقة",
         .other = u"بعد {count} دقيقة"});
}

QString AppLocalizations::appointmentsInHours(int count) const
{
    // Takes whole hours and has no place for a remainder, so the caller decides how 90 minutes is
    // rounded or whether appointmentsInMinutes tells it better.
    return plural(count,
        {.one = u"In an hour", .other = u"In {count} hours"},
        {.one = u"بعد ساعة", .two = u"بعد ساعتين", .few = u"بعد {count} ساعات", .many = u"بعد {count} ساعة",
         .other = u"بعد {count} ساعة"});
}

namespace {
// An occasion and an appointment some days ahead read alike.
constexpr PluralForms kInDaysEn{.one = u"In 1 day", .other = u"In {count} days"};
// يوم is masculine and gains a written ending after 11 to 99, so .many must differ from .other,
// unlike with دقيقة or ساعة: 12 gives بعد 12 يومًا, 100 gives بعد 100 يوم.
constexpr PluralForms kInDaysAr{.one = u"بعد يوم", .two = u"بعد يومين", .few = u"بعد {count} أيام",
                                .many = u"بعد {count} يومًا", .other = u"بعد {count} يوم"};
} // namespace

QString AppLocalizations::appointmentsInDays(int count) const
{
    // Editing the shared forms changes occasionsInDays too; wording meant for appointments alone
    // needs forms of its own.
    return plural(count, kInDaysEn, kInDaysAr);
}

QString AppLocalizations::occasionsInDays(int count) const
{
    return plural(count, kInDaysEn, kInDaysAr);
}

QString AppLocalizations::appointmentsDayUnit(int count) const
{
    // No form has a placeholder, so the caller shows the number beside the unit. It must pass that
    // same number as count, or noun and digits disagree: 5 needs أيام, 12 needs يومًا.
    return plural(count, {.one = u"day", .other = u"days"},
                  {.one = u"يوم", .two = u"يومان", .few = u"أيام", .many = u"يومًا", .other = u"يوم"});
}

QString AppLocalizations::schoolCalStartsIn(int count, const QString& countText) const
{
    // count picks the form and countText is what gets printed, so the caller can hand over digits
    // already shaped. Both must stand for the same number. Arabic 1 and 2 ignore countText, while
    // the English .one prints it.
    return plural(count,
        {.one = u"In {countText} day", .other = u"In {countText} days"},
        {.one = u"بعد يوم", .two = u"بعد يومين", .few = u"بعد {countText} أيام", .many = u"بعد {countText} يومًا",
         .other = u"بعد {countText} يوم"},
        {{u"countText", countText}});
}

QString AppLocalizations::schoolCalEndsIn(int count, const QString& countText) const
{
    // The days run to the end of the period, not to its start as in schoolCalStartsIn: a count of
    // 3 reads Under way · ends in 3 days.
    return plural(count,
        {.one = u"Under way · ends in {countText} day", .other = u"Under way · ends in {countText} days"},
        {.one = u"جارية، تنتهي بعد يوم", .two = u"جارية، تنتهي بعد يومين",
         .few = u"جارية، تنتهي بعد {countText} أيام", .many = u"جارية، تنتهي بعد {countText} يومًا",
         .other = u"جارية، تنتهي بعد {countText} يوم"},
        {{u"countText", countText}});
}

QString AppLocalizations::schoolCalLength(int count, const QString& countText) const
{
    // A bare length with no بعد before it, so the dual is يومان and not the يومين of
    // schoolCalStartsIn.
    return plural(count,
        {.one = u"{countText} day", .other = u"{countText} days"},
        {.one = u"يوم واحد", .two = u"يومان", .few = u"{countText} أيام", .many = u"{countText} يومًا",
         .other = u"{countText} يوم"},
        {{u"countText", countText}});
}

} // namespace zorva
