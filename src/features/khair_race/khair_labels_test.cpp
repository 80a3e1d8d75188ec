// What the race group says about its numbers: the unit texts against ICU's
// plural categories, the gaps and details, the ranking and the encouragement.
#include "features/khair_race/khair_labels.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <map>
#include <memory>

namespace zorva {
namespace {

// The flag means English, so false gives the Arabic texts and true the English ones.
const AppLocalizations& khairArabic() { return AppLocalizations::forLanguage(false); }
const AppLocalizations& khairEnglish() { return AppLocalizations::forLanguage(true); }

// The CLDR category of n in a language, as ICU decides it.
std::string khairIcuCategory(const char* language, qint64 n)
{
    UErrorCode status = U_ZERO_ERROR;
    // forLocale gives a rule object that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(language), status));
    EXPECT_TRUE(U_SUCCESS(status));
    std::string keyword;
    // select has overloads for int32_t and double, and a qint64 would fit both equally, so the
    // cast is needed to choose one. The numbers tested here stay far within 32 bits.
    rules->select(int32_t(n)).toUTF8String(keyword);
    return keyword;
}

// Sets the number alone; days, sets, streak and the other fields keep their defaults.
KhairValue khairNumber(qint64 n) { return KhairValue{.value = n}; }

// The expected text is picked by ICU's category and not by a rule written here, so the app's own
// plural choice is measured against an independent one.
TEST(KhairLabelsTest, UnitsFollowThePluralCategoriesOfIcu)
{
    struct Unit {
        KhairItem item;
        qint64 scale; // reading time arrives in seconds
        // The "one" and "two" forms have no placeholder, because the Arabic noun itself tells the
        // number; the replacement then changes nothing.
        std::map<std::string, QString> arabic; // "{n}" stands for the number
        QString englishOne;
        QString englishOther;
    };
    // The days row is the one whose "many" and "other" texts differ, so it alone can show a mix-up
    // between, say, 11 and 100.
    const Unit units[] = {
        {KhairItem::pages, 1,
         {{"zero", u"{n} صفحة"_qs}, {"one", u"صفحة واحدة"_qs}, {"two", u"صفحتان"_qs}, {"few", u"{n} صفحات"_qs},
          {"many", u"{n} صفحة"_qs}, {"other", u"{n} صفحة"_qs}},
         u"1 page"_qs, u"{n} pages"_qs},
        {KhairItem::time, 60,
         {{"zero", u"{n} دقيقة"_qs}, {"one", u"دقيقة واحدة"_qs}, {"two", u"دقيقتان"_qs}, {"few", u"{n} دقائق"_qs},
          {"many", u"{n} دقيقة"_qs}, {"other", u"{n} دقيقة"_qs}},
         u"1 minute"_qs, u"{n} minutes"_qs},
        {KhairItem::streak, 1,
         {{"zero", u"{n} يوم"_qs}, {"one", u"يوم واحد"_qs}, {"two", u"يومان"_qs}, {"few", u"{n} أيام"_qs},
          {"many", u"{n} يومًا"_qs}, {"other", u"{n} يوم"_qs}},
         u"1 day"_qs, u"{n} days"_qs},
        {KhairItem::khatmahs, 1,
         {{"zero", u"{n} ختمة"_qs}, {"one", u"ختمة واحدة"_qs}, {"two", u"ختمتان"_qs}, {"few", u"{n} ختمات"_qs},
          {"many", u"{n} ختمة"_qs}, {"other", u"{n} ختمة"_qs}},
         u"1 khatmah"_qs, u"{n} khatmahs"_qs},
        {KhairItem::quiz, 1,
         {{"zero", u"{n} نقطة"_qs}, {"one", u"نقطة واحدة"_qs}, {"two", u"نقطتان"_qs}, {"few", u"{n} نقاط"_qs},
          {"many", u"{n} نقطة"_qs}, {"other", u"{n} نقطة"_qs}},
         u"1 point"_qs, u"{n} points"_qs},
    };
    for (const Unit& unit : units) {
        // These values touch the edges of the Arabic categories: 0, 1 and 2 have one each, 3 and
        // 10 are few, 11, 12 and 99 many, 100 to 102 other. 103 is few again and 111 many, since
        // the last two digits decide, and 1000 is other.
        for (qint64 n : {0, 1, 2, 3, 10, 11, 12, 99, 100, 101, 102, 103, 111, 1000}) {
            const std::optional<KhairValue> value = khairNumber(n * unit.scale);
            // The map entry is copied first because replace works in place. A category that the
            // map lacks makes at() throw, so it can't pass as an empty text.
            const QString arabic = QString(unit.arabic.at(khairIcuCategory("ar", n))).replace(u"{n}"_qs, QString::number(n));
            EXPECT_EQ(khairValueText(khairArabic(), unit.item, value, true), shapeArabicDigits(arabic))
                << toName(unit.item).toStdString() << " " << n;
            // English has the singular for 1 alone: 101 gives "101 pages".
            const QString english = QString(khairIcuCategory("en", n) == "one" ? unit.englishOne : unit.englishOther)
                                        .replace(u"{n}"_qs, QString::number(n));
            EXPECT_EQ(khairValueText(khairEnglish(), unit.item, value, false), english) << n;
        }
    }
    // Twelve pages in Arabic: Arabic-Indic digits and the singular noun.
    EXPECT_EQ(khairValueText(khairArabic(), KhairItem::pages, khairNumber(12), true), u"١٢ صفحة"_qs);
    // The last argument decides the digits apart from the language: the same Arabic phrase keeps
    // Western digits when it is false.
    EXPECT_EQ(khairValueText(khairArabic(), KhairItem::pages, khairNumber(12), false), u"12 صفحة"_qs);
}

TEST(KhairLabelsTest, ValuesGapsAndDetailsPerItem)
{
    const AppLocalizations& en = khairEnglish();
    // A reading time is rounded down to full minutes: 119 seconds are 1 minute, not 2.
    EXPECT_EQ(khairValueText(en, KhairItem::time, khairNumber(119), false), u"1 minute"_qs);
    // A gap is rounded up instead: 61 seconds read as 2 minutes, while exactly 60 stay 1 on the
    // next line.
    EXPECT_EQ(khairGapText(en, KhairItem::time, 61, false), u"2 minutes"_qs);
    EXPECT_EQ(khairGapText(en, KhairItem::time, 60, false), u"1 minute"_qs);
    EXPECT_EQ(khairGapText(khairArabic(), KhairItem::khatmah, 7, true), u"٧٪"_qs);
    EXPECT_EQ(khairGapText(en, KhairItem::wird, 1, false), u"1 day"_qs);
    EXPECT_EQ(khairGapText(en, KhairItem::tasbih, 33, false), u"33"_qs);
    // A value that is present but has no number means that no khatmah is open, and it has its own
    // text. A missing value, as for the pages below, gives no text at all.
    EXPECT_EQ(khairValueText(en, KhairItem::khatmah, KhairValue{}, false), u"No open khatmah"_qs);
    EXPECT_EQ(khairValueText(khairArabic(), KhairItem::khatmah, khairNumber(45), true), u"٤٥٪"_qs);
    EXPECT_EQ(khairValueText(en, KhairItem::said, khairNumber(1), false), u"1"_qs);
    EXPECT_EQ(khairValueText(en, KhairItem::pages, std::nullopt, false), std::nullopt);
    EXPECT_EQ(khairValueText(en, KhairItem::wird, KhairValue{.value = 4, .days = 4}, false), u"4 days"_qs);
    EXPECT_EQ(khairValueText(en, KhairItem::adhkar, KhairValue{.value = 1, .sets = 1}, false), u"1 set"_qs);

    // The detail for this item depends on whether today is marked, not on the number, which is
    // empty in both lines.
    EXPECT_EQ(khairDetailText(en, KhairItem::wird, KhairValue{.today = true}, false), u"Today's portion done"_qs);
    EXPECT_EQ(khairDetailText(en, KhairItem::wird, KhairValue{}, false), u"Today's portion not yet"_qs);
    // The sets done today are given as ids; the detail turns them into titles in this order and
    // joins them with the comma of the language.
    const KhairValue adhkar{.value = 3, .days = 2, .sets = 3, .todaySets = {u"morning_prayers"_qs, u"evening_prayers"_qs}};
    EXPECT_EQ(khairDetailText(en, KhairItem::adhkar, adhkar, false), u"Today: Morning Adhkar, Evening Adhkar"_qs);
    EXPECT_EQ(khairDetailText(khairArabic(), KhairItem::adhkar, adhkar, true), u"اليوم: أذكار الصباح، أذكار المساء"_qs);
    // With no set done today the detail falls back to the count of days, here 11 with the noun
    // form of "many".
    EXPECT_EQ(khairDetailText(khairArabic(), KhairItem::adhkar, KhairValue{.days = 11}, true), u"١١ يومًا"_qs);
    EXPECT_EQ(khairDetailText(en, KhairItem::quiz, KhairValue{.streak = 1}, false), u"1-day streak"_qs);
    // A streak of zero is put into words instead of being shown as a number.
    EXPECT_EQ(khairDetailText(khairArabic(), KhairItem::quiz, KhairValue{}, true), u"لا أيام متتالية"_qs);
    EXPECT_EQ(khairDetailText(en, KhairItem::pages, khairNumber(3), false), std::nullopt);
}

KhairMember khairMember(const char* uid, const char* name, std::optional<qint64> pages, bool paused = false)
{
    KhairMember member;
    member.uid = QString::fromUtf8(uid);
    member.person.name = QString::fromUtf8(name);
    member.paused = paused;
    // Without pages the map gets no entry at all, which the labels treat differently from an entry
    // whose number is empty.
    if (pages)
        member.stats.insert(KhairItem::pages, khairNumber(*pages));
    return member;
}

TEST(KhairLabelsTest, StandingsShareThePlacesOfTiesAndListTheRestLast)
{
    KhairGroup group;
    // The member without pages stands first and the two with 10 stand apart, so the expected order
    // can't come from the input order alone.
    group.members = {khairMember("a", "A", std::nullopt), khairMember("b", "B", 10), khairMember("c", "C", 8),
                     khairMember("d", "D", 10)};
    // Gives this one member an entry without a number; the other three have no khatmah entry.
    group.members[0].stats.insert(KhairItem::khatmah, KhairValue{});
    const QList<KhairStanding> standings = khairStandings(group, KhairItem::pages);
    QStringList order;
    QList<std::optional<int>> places;
    for (const KhairStanding& standing : standings) {
        order.append(standing.member.uid);
        places.append(standing.place);
    }
    EXPECT_EQ(order, (QStringList{u"b"_qs, u"d"_qs, u"c"_qs, u"a"_qs}));
    // The two with 10 pages share place 1, so the next member, with 8, is third and not second.
    // The member without pages closes the list and has no place.
    EXPECT_EQ(places, (QList<std::optional<int>>{1, 1, 3, std::nullopt}));
    // No open khatmah: a value without a number, not ranked.
    const QList<KhairStanding> khatmah = khairStandings(group, KhairItem::khatmah);
    EXPECT_FALSE(khatmah[0].place);
    EXPECT_TRUE(khatmah[0].value.has_value());
    EXPECT_FALSE(khatmah[1].value.has_value());
}

TEST(KhairLabelsTest, TheEncouragementSpeaksToWhereIStand)
{
    const AppLocalizations& en = khairEnglish();
    struct Case {
        const char* name;
        QList<KhairMember> members;
        // Empty when nothing is to be said.
        std::optional<QString> said;
    };
    // A tie comes before a gap: in the last case A leads by 10 pages, but B is level with me, so
    // the text speaks of the tie. A paused leader is passed over, and with nobody else to race
    // there is no text, not even the one for being in front.
    const Case cases[] = {
        {"alone", {khairMember("me", "Me", 5)}, std::nullopt},
        {"without a number", {khairMember("me", "Me", std::nullopt), khairMember("b", "B", 3)}, std::nullopt},
        {"level at the top", {khairMember("me", "Me", 12), khairMember("b", "B", 12)}, en.khairNeckAndNeck()},
        {"in front", {khairMember("b", "B", 3), khairMember("me", "Me", 12)}, en.khairInFront()},
        {"second", {khairMember("me", "Me", 40), khairMember("b", "Bilal", 55)},
         u"Bilal is ahead of you by 15 pages — catch up!"_qs},
        {"a paused leader is skipped", {khairMember("me", "Me", 40), khairMember("b", "Bilal", 55, true)},
         std::nullopt},
        {"tied with the one before", {khairMember("a", "A", 50), khairMember("b", "B", 40), khairMember("me", "Me", 40)},
         en.khairNeckAndNeck()},
    };
    for (const Case& c : cases) {
        KhairGroup group;
        group.members = c.members;
        EXPECT_EQ(khairEncouragement(en, khairStandings(group, KhairItem::pages), KhairItem::pages, u"me"_qs, false),
                  c.said)
            << c.name;
    }
    // The gap is taken from the seconds and then rounded up: 161 - 100 = 61 seconds, so 2 minutes.
    // Subtracting the minutes shown, 2 - 1, would give 1.
    KhairGroup timed;
    timed.members = {khairMember("me", "Me", std::nullopt), khairMember("b", "Bilal", std::nullopt)};
    timed.members[0].stats.insert(KhairItem::time, khairNumber(100));
    timed.members[1].stats.insert(KhairItem::time, khairNumber(161));
    // Two minutes take the Arabic dual, so the sentence has no digit although Arabic digits are
    // asked for.
    EXPECT_EQ(khairEncouragement(khairArabic(), khairStandings(timed, KhairItem::time), KhairItem::time, u"me"_qs, true),
              u"سبقك Bilal بـدقيقتان، الحقه!"_qs);
    EXPECT_EQ(khairEncouragement(en, khairStandings(timed, KhairItem::time), KhairItem::time, u"me"_qs, false),
              u"Bilal is ahead of you by 2 minutes — catch up!"_qs);
}

} // namespace
} // namespace zorva
