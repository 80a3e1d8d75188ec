// Messages of the home screen's categories, the community features (read to a
// teacher, contests, the good-deed race), the children's path and the libraries.

#include "l10n/app_localizations.h"

namespace zorva {

// Looks the key up in rows of key, English text and Arabic text. The key is an identifier and not
// the shown title: "stories" gives "Zorva Encyclopedias". A key without a row takes "other", which
// is empty in both languages, so an unknown category shows no text instead of its raw key.
// Renaming a key here but not where it is passed in would therefore blank the title without an
// error.
QString AppLocalizations::dailyAppCategory(QStringView key) const
{
    return select(key, {
        {u"quran", u"The Holy Quran", u"القرآن الكريم"},
        {u"prophet", u"Our Prophet Muhammad ﷺ", u"نبينا محمد ﷺ"},
        {u"sunnah", u"The Prophetic Sunnah", u"السنة النبوية"},
        {u"doderudaz", u"Zorva Duvirirar", u"تعليم زورفا"},
        {u"library", u"Zorva Library", u"مكتبة زورفا"},
        {u"knowledge", u"Knowledge & Da'wah", u"العلم والدعوة"},
        {u"prayer", u"Prayer & Worship", u"الصلاة والعبادات"},
        {u"stories", u"Zorva Encyclopedias", u"موسوعات زورفا"},
        {u"adhkar", u"Adhkar & Du'a", u"الأذكار والأدعية"},
        {u"hajj", u"Hajj & Umrah", u"الحج والعمرة"},
        {u"occasions", u"Occasions & Cards", u"مناسبات وبطاقات"},
        {u"dawah_communities", u"Invite to Islam", u"دعوة الجاليات"},
        {u"challenges", u"Challenges", u"التحديات"},
        {u"haramain", u"The Two Holy Mosques", u"الحرمين الشريفين"},
        {u"media", u"Media", u"الوسائط"},
        {u"other", u"", u""},
    });
}

namespace {
// Male and female teachers share their English texts.
constexpr PluralForms kTeachersAvailableEn{.zero = u"No teachers available right now",
                                           .one = u"1 teacher available now",
                                           .other = u"{countText} teachers available now"};
} // namespace

// count picks the grammatical form and countText is what the reader sees, so both must stand for
// the same number. With 5 and "٥" the Arabic result is "٥ معلمين متاحين الآن". The forms for zero,
// one and two spell the amount in words and leave countText unused.
QString AppLocalizations::readTeacherAvailableCount(int count, const QString& countText) const
{
    return plural(count, kTeachersAvailableEn,
        {.zero = u"لا يوجد معلم متاح الآن", .one = u"معلم واحد متاح الآن", .two = u"معلمان متاحان الآن",
         .few = u"{countText} معلمين متاحين الآن", .many = u"{countText} معلمًا متاحًا الآن",
         .other = u"{countText} معلم متاح الآن"},
        {{u"countText", countText}});
}

// Arabic inflects both the noun and the adjective for gender, hence a second table. The English
// forms are shared with readTeacherAvailableCount, so editing them changes both methods.
QString AppLocalizations::readTeacherAvailableCountFemale(int count, const QString& countText) const
{
    return plural(count, kTeachersAvailableEn,
        {.zero = u"لا توجد معلمة متاحة الآن", .one = u"معلمة واحدة متاحة الآن", .two = u"معلمتان متاحتان الآن",
         .few = u"{countText} معلمات متاحات الآن", .many = u"{countText} معلمةً متاحةً الآن",
         .other = u"{countText} معلمة متاحة الآن"},
        {{u"countText", countText}});
}

// Arabic counts requests ("طلب") where the English only says "waiting", so the noun needs its own
// shape in each form: 5 takes "طلبات", 20 takes "طلبًا".
QString AppLocalizations::readTeacherQueueCount(int count, const QString& countText) const
{
    return plural(count,
        {.zero = u"No one waiting", .one = u"1 waiting in queue", .other = u"{countText} waiting in queue"},
        {.zero = u"لا أحد في الانتظار", .one = u"طلب واحد في الانتظار", .two = u"طلبان في الانتظار",
         .few = u"{countText} طلبات في الانتظار", .many = u"{countText} طلبًا في الانتظار",
         .other = u"{countText} طلب في الانتظار"},
        {{u"countText", countText}});
}

// The count is of requests before the reader's own, not the reader's place in the queue: a count
// of 2 means theirs is the third. Each form is a full sentence with its own full stop.
QString AppLocalizations::readTeacherConfirmAhead(int count, const QString& countText) const
{
    return plural(count,
        {.zero = u"Nobody is ahead of you.", .one = u"1 request is ahead of you.",
         .other = u"{countText} requests are ahead of you."},
        {.zero = u"لا أحد قبلك في الانتظار.", .one = u"يوجد طلب واحد قبلك.", .two = u"يوجد طلبان قبلك.",
         .few = u"يوجد {countText} طلبات قبلك.", .many = u"يوجد {countText} طلبًا قبلك.",
         .other = u"يوجد {countText} طلب قبلك."},
        {{u"countText", countText}});
}

// The Arabic table leaves out .many, and a missing form falls back to .other. That works here
// because "نجمة" is spelled the same in both, so 20 with "٢٠" gives "٢٠ نجمة".
QString AppLocalizations::readStarCount(int count, const QString& countText) const
{
    return plural(count, {.one = u"1 star", .other = u"{countText} stars"},
        {.one = u"نجمة واحدة", .two = u"نجمتان", .few = u"{countText} نجوم", .other = u"{countText} نجمة"},
        {{u"countText", countText}});
}

// "جلسة" also keeps its spelling for larger counts, so .many is left out again. A noun that
// changes, such as "يوم" to "يومًا" in khairValueDays, needs that form written out.
QString AppLocalizations::readSessionCount(int count, const QString& countText) const
{
    return plural(count, {.one = u"1 session", .other = u"{countText} sessions"},
        {.one = u"جلسة واحدة", .two = u"جلستان", .few = u"{countText} جلسات", .other = u"{countText} جلسة"},
        {{u"countText", countText}});
}

// Takes the week as text, because that text serves both as the key to look up and as the value to
// show.
QString AppLocalizations::contestWeekOrdinal(const QString& weekText) const
{
    // In English every week is numbered; in Arabic the first ten have ordinal names.
    if (isEnglish())
        return fillIn(u"Week {weekText}", {{u"weekText", weekText}});
    // The English column stays empty because English has already returned above; without that
    // return, English readers would get blank text. The keys are Western digits: "3" gives
    // "الأسبوع الثالث", while "12" has no row and ends in "other" as "الأسبوع 12".
    return select(weekText, {
        {u"1", u"", u"الأسبوع الأول"},
        {u"2", u"", u"الأسبوع الثاني"},
        {u"3", u"", u"الأسبوع الثالث"},
        {u"4", u"", u"الأسبوع الرابع"},
        {u"5", u"", u"الأسبوع الخامس"},
        {u"6", u"", u"الأسبوع السادس"},
        {u"7", u"", u"الأسبوع السابع"},
        {u"8", u"", u"الأسبوع الثامن"},
        {u"9", u"", u"الأسبوع التاسع"},
        {u"10", u"", u"الأسبوع العاشر"},
        {u"other", u"", u"الأسبوع {weekText}"},
    }, {{u"weekText", weekText}});
}

// No value list is passed, so plural puts count itself into {count}. English has no zero form and
// reads "0-day streak", where Arabic has a phrase of its own saying there are no consecutive days.
QString AppLocalizations::khairQuizStreak(int count) const
{
    return plural(count,
        {.one = u"1-day streak", .other = u"{count}-day streak"},
        {.zero = u"لا أيام متتالية", .one = u"يوم متتالٍ واحد", .two = u"يومان متتاليان", .few = u"{count} أيام متتالية",
         .many = u"{count} يومًا متتاليًا", .other = u"{count} يوم متتالٍ"});
}

// The Arabic zero form carries its digit in the text, while {count} is filled with the number as
// plural writes it: 5 gives "5 نقاط". There is no countText here through which a caller could
// supply other digits.
QString AppLocalizations::khairValuePoints(int count) const
{
    return plural(count,
        {.one = u"1 point", .other = u"{count} points"},
        {.zero = u"٠ نقطة", .one = u"نقطة واحدة", .two = u"نقطتان", .few = u"{count} نقاط", .many = u"{count} نقطة",
         .other = u"{count} نقطة"});
}

// The two languages count under different nouns, "set" and "ذكر", so neither column can be checked
// by translating the other word for word.
QString AppLocalizations::khairValueSets(int count) const
{
    return plural(count,
        {.one = u"1 set", .other = u"{count} sets"},
        {.zero = u"٠ ذكر", .one = u"ذكر واحد", .two = u"ذكران", .few = u"{count} أذكار", .many = u"{count} ذكرًا",
         .other = u"{count} ذكر"});
}

QString AppLocalizations::khairValueMinutes(int count) const
{
    return plural(count,
        {.one = u"1 minute", .other = u"{count} minutes"},
        {.zero = u"٠ دقيقة", .one = u"دقيقة واحدة", .two = u"دقيقتان", .few = u"{count} دقائق", .many = u"{count} دقيقة",
         .other = u"{count} دقيقة"});
}

// .many and .other read alike because "صفحة" doesn't change its spelling between them; an edit to
// one belongs in the other too.
QString AppLocalizations::khairValuePages(int count) const
{
    return plural(count,
        {.one = u"1 page", .other = u"{count} pages"},
        {.zero = u"٠ صفحة", .one = u"صفحة واحدة", .two = u"صفحتان", .few = u"{count} صفحات", .many = u"{count} صفحة",
         .other = u"{count} صفحة"});
}

QString AppLocalizations::khairValueKhatmahs(int count) const
{
    return plural(count,
        {.one = u"1 khatmah", .other = u"{count} khatmahs"},
        {.zero = u"٠ ختمة", .one = u"ختمة واحدة", .two = u"ختمتان", .few = u"{count} ختمات", .many = u"{count} ختمة",
         .other = u"{count} ختمة"});
}

// Here .many and .other do differ: 20 gives "20 يومًا", while 100 gives "100 يوم".
QString AppLocalizations::khairValueDays(int count) const
{
    return plural(count,
        {.one = u"1 day", .other = u"{count} days"},
        {.zero = u"٠ يوم", .one = u"يوم واحد", .two = u"يومان", .few = u"{count} أيام", .many = u"{count} يومًا",
         .other = u"{count} يوم"});
}

// Only "female" has a row of its own. Any other value, an empty one included, takes the masculine
// wording, so a child whose gender isn't known is addressed that way.
QString AppLocalizations::braemJumpBody(const QString& childName, QStringView gender) const
{
    // Gender changes more than one word, in English ("her", "Her stars") as well as in Arabic
    // (verbs and suffixes), so each row holds the entire message instead of filling in a pronoun.
    return select(gender, {
        {u"female",
         u"It looks like {childName} didn't start from the beginning of the mushaf. Move her to the “Short surahs” path: "
         u"Al-Fatihah, then Juz' 'Amma? Her stars stay as they are.",
         u"يبدو أنّ {childName} لم تبدأ من أوّل المصحف. ننقلها إلى مسار «قصار السور»: الفاتحة ثم جزء عمّ؟ تبقى نجومها كما هي."},
        {u"other",
         u"It looks like {childName} didn't start from the beginning of the mushaf. Move him to the “Short surahs” path: "
         u"Al-Fatihah, then Juz' 'Amma? His stars stay as they are.",
         u"يبدو أنّ {childName} لم يبدأ من أوّل المصحف. ننقله إلى مسار «قصار السور»: الفاتحة ثم جزء عمّ؟ تبقى نجومه كما هي."},
    }, {{u"childName", childName}});
}

// Joins a counted noun and a range. Five hadiths from "1" to "5" read "5 hadiths · 1–5" in English
// and "5 أحاديث، من 1 إلى 5" in Arabic. The count is written by plural, but both ends of the range
// are the caller's text, so their digits match only if the caller uses the same kind.
QString AppLocalizations::hadithChapterSummary(int count, const QString& fromText, const QString& toText) const
{
    const QString hadiths = plural(count,
        {.one = u"1 hadith", .other = u"{count} hadiths"},
        {.one = u"حديث واحد", .two = u"حديثان", .few = u"{count} أحاديث", .many = u"{count} حديثًا",
         .other = u"{count} حديث"});
    // The separator belongs to the translated part. Arabic uses its own comma because a middle dot
    // next to Arabic digits looks like the zero "٠". Each arm is wrapped in QStringView, as two
    // bare literals of different length would decay to plain pointers.
    return hadiths
        + fillIn(isEnglish() ? QStringView(u" · {fromText}–{toText}") : QStringView(u"، من {fromText} إلى {toText}"),
                 {{u"fromText", fromText}, {u"toText", toText}});
}

QString AppLocalizations::hadithCheckResultCount(int count) const
{
    return plural(count, {.one = u"1 result", .other = u"{count} results"},
                  {.one = u"نتيجة واحدة", .two = u"نتيجتان", .few = u"{count} نتائج", .other = u"{count} نتيجة"});
}

// Arabic says "لا بطاقات" for zero instead of showing a digit; English has no zero form and reads
// "0 cards".
QString AppLocalizations::propheticMedicineCardCount(int count) const
{
    return plural(count,
        {.one = u"1 card", .other = u"{count} cards"},
        {.zero = u"لا بطاقات", .one = u"بطاقة واحدة", .two = u"بطاقتان", .few = u"{count} بطاقات",
         .many = u"{count} بطاقة", .other = u"{count} بطاقة"});
}

// "نص" changes its ending with the count, so .many and .other must stay separate: 20 gives "20
// نصًّا" and 100 gives "100 نص".
QString AppLocalizations::arabicLanguageEntryCount(int count) const
{
    return plural(count,
        {.one = u"1 text", .other = u"{count} texts"},
        {.zero = u"لا نصوص", .one = u"نص واحد", .two = u"نصّان", .few = u"{count} نصوص", .many = u"{count} نصًّا",
         .other = u"{count} نص"});
}

// Unlike haramainKind and haramainMosque, an unknown key gives a visible label here, "Unfiled", so
// items with an unlisted subject still appear under a heading.
QString AppLocalizations::haramainSubject(QStringView key) const
{
    return select(key, {
        {u"quran", u"Qur'an", u"القرآن"},
        {u"sunnah", u"Sunnah", u"السنة"},
        {u"aqeedah", u"Creed", u"العقيدة"},
        {u"fiqh", u"Fiqh", u"الفقه"},
        {u"arabic", u"Arabic", u"اللغة العربية"},
        {u"history", u"History", u"التاريخ"},
        {u"series", u"Study series", u"سلاسل علمية"},
        {u"culture", u"Culture", u"الثقافة"},
        {u"hajj", u"Hajj", u"الحج"},
        {u"jumuah", u"Friday sermons", u"خطب الجمعة"},
        {u"eid", u"Eid sermon", u"خطبة العيد"},
        {u"other", u"Unfiled", u"غير مصنّف"},
    });
}

// An unknown kind gives empty text, so a caller that joins it to other words has to allow for
// nothing being there.
QString AppLocalizations::haramainKind(QStringView key) const
{
    return select(key, {
        {u"lesson", u"Lesson", u"درس"},
        {u"lecture", u"Lecture", u"محاضرة"},
        {u"sermon", u"Sermon", u"خطبة"},
        {u"talk", u"Talk", u"كلمة"},
        {u"seminar", u"Seminar", u"ندوة"},
        {u"other", u"", u""},
    });
}

QString AppLocalizations::haramainMosque(QStringView key) const
{
    return select(key, {
        {u"makkah", u"The Grand Mosque", u"المسجد الحرام"},
        {u"madinah", u"The Prophet's Mosque", u"المسجد النبوي"},
        {u"other", u"", u""},
    });
}

// Both values are inserted as given. The part is text, not a number, so no plural form is chosen
// and its digits are the caller's.
QString AppLocalizations::haramainSeriesPart(const QString& series, const QString& part) const
{
    return fillIn(isEnglish() ? QStringView(u"{series} — part {part}") : QStringView(u"{series} — الحلقة {part}"),
                  {{u"series", series}, {u"part", part}});
}

QString AppLocalizations::settingsVersionAvailable(const QString& versionText) const
{
    return fillIn(isEnglish() ? QStringView(u"Version {versionText} is available.") : QStringView(u"يتوفّر الإصدار {versionText}."),
                  {{u"versionText", versionText}});
}

// minutes only picks the form; countText is what gets shown, and the two must agree. With 5 and
// "٥" the Arabic says "بعد ٥ دقائق".
QString AppLocalizations::lanTooManyCodes(qint64 minutes, const QString& countText) const
{
    // The value list names "count" itself, which replaces the number plural would otherwise write.
    // The forms for one and two put the wait into words and don't use it.
    return plural(minutes,
                  {.one = u"Too many wrong pairing codes were tried. Try again in a minute, and check the code with the "
                          u"teacher.",
                   .other = u"Too many wrong pairing codes were tried. Try again in {count} minutes, and check the code "
                            u"with the teacher."},
                  {.one = u"جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد دقيقة، وتحقّق من الرمز مع المعلّم.",
                   .two = u"جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد دقيقتين، وتحقّق من الرمز مع المعلّم.",
                   .few = u"جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد {count} دقائق، وتحقّق من الرمز مع المعلّم.",
                   .other = u"جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد {count} دقيقة، وتحقّق من الرمز مع المعلّم."},
                  {{u"count", countText}});
}

QString AppLocalizations::contestPoints(qint64 n) const
{
    return plural(n, {.one = u"1 point", .other = u"{count} points"},
                  {.one = u"نقطة واحدة", .two = u"نقطتان", .few = u"{count} نقاط", .other = u"{count} نقطة"});
}

// The adjective agrees with the number as well as the noun ("متبقية", "متبقيتان"), so "left" can't
// be split off and appended to a general count of seconds.
QString AppLocalizations::contestSecondsLeft(qint64 n) const
{
    return plural(n, {.one = u"1 second left", .other = u"{count} seconds left"},
                  {.one = u"ثانية واحدة متبقية", .two = u"ثانيتان متبقيتان", .few = u"{count} ثوانٍ متبقية",
                   .other = u"{count} ثانية متبقية"});
}

// One and two carry no numeral: Arabic has just "ساعة" and "ساعتان", and English spells out "one
// hour". From three on the number appears, as in "3 hours".
QString AppLocalizations::contestHours(qint64 n) const
{
    return plural(n, {.one = u"one hour", .other = u"{count} hours"},
                  {.one = u"ساعة", .two = u"ساعتان", .few = u"{count} ساعات", .other = u"{count} ساعة"});
}

QString AppLocalizations::contestMinutes(qint64 n) const
{
    return plural(n, {.one = u"one minute", .other = u"{count} minutes"},
                  {.one = u"دقيقة", .two = u"دقيقتان", .few = u"{count} دقائق", .other = u"{count} دقيقة"});
}

// The wording speaks of several weeks: 4 gives "4 أسابيع متتالية" and 12 gives "12 أسبوعًا
// متتاليًا". With .many left out, .other carries the ending that Arabic uses after 11 to 99.
QString AppLocalizations::contestStreakBadge(qint64 n) const
{
    return plural(n, {.other = u"{count} weeks in a row"},
                  {.few = u"{count} أسابيع متتالية", .other = u"{count} أسبوعًا متتاليًا"});
}

QString AppLocalizations::contestTotalBadge(qint64 n) const
{
    return plural(n, {.other = u"{count} contests"}, {.few = u"{count} مشاركات", .other = u"{count} مشاركة"});
}

QString AppLocalizations::contestParticipants(qint64 n) const
{
    return plural(n, {.one = u"1 participant", .other = u"{count} participants"},
                  {.one = u"مشارك واحد", .two = u"مشاركان", .few = u"{count} مشاركين", .other = u"{count} مشاركًا"});
}

// n counts the players who answered everything right, not the winners. With one such player there
// was nothing to draw, so that form says the prize was won instead of drawn by lot. For 12 the
// English reads "Drawn by lot among 12 players who answered every question right". The text
// assumes at least one such player.
QString AppLocalizations::contestDrawNote(qint64 n) const
{
    return plural(n,
                  {.one = u"Won by the only player who answered every question right",
                   .other = u"Drawn by lot among {count} players who answered every question right"},
                  {.one = u"فاز بها المتسابق الوحيد الذي أجاب عن كل الأسئلة صحيحة",
                   .two = u"سُحب الفائزان بالقرعة من بين متسابقَين أجابا عن كل الأسئلة صحيحة",
                   .few = u"سُحب الفائزون بالقرعة من بين {count} متسابقين أجابوا عن كل الأسئلة صحيحة",
                   .other = u"سُحب الفائزون بالقرعة من بين {count} متسابقًا أجابوا عن كل الأسئلة صحيحة"});
}

} // namespace zorva
