#include "features/notification_center/reminder_text.h"

#include "l10n/app_localizations.h"
#include "mushafcore/quran_models.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using K = ReminderKind;

struct Catalogues {
    std::unique_ptr<AppLocalizations> en = lookupAppLocalizations(QLocale(QLocale::English));
    std::unique_ptr<AppLocalizations> ar = lookupAppLocalizations(QLocale(QLocale::Arabic));
    std::vector<mushafcore::SurahModel> surahs;
    QDateTime now{QDate(2026, 3, 4), QTime(21, 0)};

    Catalogues()
    {
        // A reader list of 114 surahs with a few real names, as the Quran data gives them.
        for (int n = 1; n <= 114; ++n) {
            mushafcore::SurahModel s;
            s.number = n;
            s.name = QStringLiteral("سورة س");
            s.englishName = QStringLiteral("Surah-%1").arg(n);
            mushafcore::AyahModel first;
            first.storedPage = n;
            s.ayahs.push_back(first);
            surahs.push_back(s);
        }
        surahs[17].name = QStringLiteral("سُورَةُ ٱلْكَهْفِ");
        surahs[17].englishName = QStringLiteral("Al-Kahf");
        surahs[111].name = QStringLiteral("ٱلْإِخْلَاص");
        surahs[111].englishName = QStringLiteral("Al-Ikhlas");
    }
    ReminderText text(const ReminderMessage& message, bool arabic, bool female = false) const
    {
        return reminderText(arabic ? *ar : *en, message, arabic, female, ReminderTextContext{&surahs, now});
    }
};

ReminderMessage deedMessage(ReminderDeed d, int n)
{
    return {K::deed, DeedReminder{d, n}};
}

TEST(ReminderText, DeedTitlesFollowTheCount)
{
    Catalogues c;
    struct Case {
        ReminderDeed deed;
        int n;
        bool arabic;
        QString title;
    };
    const Case cases[] = {
        {ReminderDeed::istighfar, 1, false, "Astaghfiru-llāh — once"},
        {ReminderDeed::istighfar, 2, false, "Astaghfiru-llāh — twice"},
        {ReminderDeed::istighfar, 100, false, "Astaghfiru-llāh — 100 times"},
        {ReminderDeed::istighfar, 100, true, "أستغفر الله ١٠٠ مرة"},
        {ReminderDeed::istighfar, 5, true, "أستغفر الله ٥ مرات"},
        {ReminderDeed::istighfar, 11, true, "أستغفر الله ١١ مرة"},
        {ReminderDeed::istighfar, 2, true, "أستغفر الله مرتين"},
        {ReminderDeed::ikhlas, 3, false, "Recite Surah Al-Ikhlas 3 times"},
        {ReminderDeed::ikhlas, 3, true, "اقرأ سورة الإخلاص ٣ مرات"},
        {ReminderDeed::ikhlas, 1, true, "اقرأ سورة الإخلاص مرة واحدة"},
    };
    for (const Case& t : cases) {
        const ReminderText text = c.text(deedMessage(t.deed, t.n), t.arabic);
        EXPECT_EQ(text.title, t.title) << t.n;
        EXPECT_EQ(text.open->target, ReminderAction::Target::rosary);
    }
}

TEST(ReminderText, SurahNamesAndTheirPages)
{
    Catalogues c;
    EXPECT_EQ(reminderSurahName(18, true, &c.surahs), "الكهف");
    EXPECT_EQ(reminderSurahName(18, false, &c.surahs), "Al-Kahf");
    EXPECT_EQ(reminderSurahName(115, true, &c.surahs), "");
    EXPECT_EQ(reminderSurahName(18, true, nullptr), "") << "the Quran data is not loaded";

    const ReminderText kahf = c.text({K::surah, SurahReminder{18}}, true);
    EXPECT_EQ(kahf.title, "حان وقت تلاوة سورة الكهف");
    EXPECT_EQ(kahf.open, (ReminderAction{ReminderAction::Target::mushaf, {}, 0, 18}));
    const ReminderText outside = c.text({K::surah, SurahReminder{0}}, false);
    EXPECT_EQ(outside.title, "Surah recitation reminder");
    EXPECT_EQ(outside.open->page, std::nullopt);
}

TEST(ReminderText, KhatmahBodyOnItsOwnDayAndAnother)
{
    Catalogues c;
    ReminderKhatmah k{.id = "k", .name = " My plan ", .dailyGoal = 5, .dayKey = "2026-03-04", .goalPagesDone = 2};
    const QDate today = c.now.date();
    EXPECT_EQ(c.text({K::khatmah, KhatmahReminder{k, today.addDays(1)}}, false).body,
              "My plan — Today's goal: 5 pages of Quran");
    EXPECT_EQ(c.text({K::khatmah, KhatmahReminder{k, today}}, false).body,
              "My plan — You've read 2/5 pages today — 3 to go");
    EXPECT_EQ(c.text({K::khatmah, KhatmahReminder{k, today}}, true).body,
              "My plan — قرأت ٢ من ٥ صفحات اليوم — بقي ٣");
    k.goalPagesDone = 5;
    k.name.clear();
    EXPECT_EQ(c.text({K::khatmah, KhatmahReminder{k, today}}, false).body,
              "Well done — you've hit today's goal (5 pages) 🌟");
    k.dailyGoal = 2;
    EXPECT_EQ(c.text({K::khatmah, KhatmahReminder{k, today}}, true).body, "ما شاء الله، أتممت ورد اليوم (صفحتان) 🌟");
    k.dayKey = "2026-03-03"; // yesterday's pages do not count today
    EXPECT_EQ(c.text({K::khatmah, KhatmahReminder{k, today}}, false).body,
              "You've read 0/2 pages today — 2 to go");
}

TEST(ReminderText, ContentTextsAndTheirFallbacks)
{
    Catalogues c;
    const RandomDhikr dhikr{"d", "اللَّهُمَّ أَنْتَ رَبِّي، خَلَقْتَنِي وَأَنَا عَبْدُكَ", "البخاري", std::nullopt, std::nullopt};
    EXPECT_EQ(c.text({K::randomDhikr, DhikrReminder{dhikr}}, true, true).body,
              "اللَّهُمَّ أَنْتَ رَبِّي، خَلَقْتَنِي وَأَنَا أَمَتُكَ\n[البخاري]");
    EXPECT_EQ(c.text({K::randomDhikr, DhikrReminder{dhikr}}, true, false).body,
              "اللَّهُمَّ أَنْتَ رَبِّي، خَلَقْتَنِي وَأَنَا عَبْدُكَ\n[البخاري]");
    EXPECT_EQ(c.text({K::randomDhikr, DhikrReminder{dhikr}}, false, true).body,
              "اللَّهُمَّ أَنْتَ رَبِّي، خَلَقْتَنِي وَأَنَا عَبْدُكَ\n[البخاري]")
        << "no English text: the Arabic one, unchanged";

    const ReminderText benefit = c.text({K::fawaid, BenefitReminder{DailyBenefit{"b", "فائدة", std::nullopt}}}, false);
    EXPECT_EQ(benefit.body, "فائدة");
    EXPECT_EQ(benefit.open->id, "daily_fawaid");

    HijriFastRule rule;
    rule.id = "white_days";
    rule.nameAr = "الأيام البيض";
    rule.nameEn = "The white days";
    EXPECT_EQ(c.text({K::whiteDays, FastReminder{rule}}, false).title, "Tomorrow: The white days");
    EXPECT_EQ(c.text({K::whiteDays, FastReminder{rule}}, false).body, "Intend to fast tomorrow");
    rule.virtueAr = "فضل";
    EXPECT_EQ(c.text({K::whiteDays, FastReminder{rule}}, false).body, "فضل") << "English falls back to Arabic";

    // Shaped: the contest body; not shaped: the verse reference and the portion body.
    EXPECT_EQ(c.text({K::contest, ContestReminder{false}}, true).body,
              "عشرون سؤالًا تنتظرك حتى الخميس ١٢ ص بتوقيت السعودية.");
    const ReminderText verse = c.text({K::verse, VerseReminder{DailyVerse{"البقرة", 2, 255, "آية"}}}, true);
    EXPECT_EQ(verse.body, "﴿ آية ﴾\n[البقرة: 255]");
    EXPECT_EQ(c.text({K::verse, VerseReminder{DailyVerse{"البقرة", 2, 255, "آية"}}}, false).body,
              "﴿ آية ﴾\n[Surah-2: 255]");
    EXPECT_EQ(c.text({K::dailyPortion, PortionReminder{2, 4, 10}}, true).body,
              "اقرأ وردك بعد الصلاة: صفحتان (الورد 4 من 10 اليوم)");
    EXPECT_EQ(c.text({K::dailyPortion, PortionReminder{1, 1, 3}}, false).body, "Read your portion: 1 page (1/3 today)");

    const ReminderText unfinished =
        c.text({K::unfinishedAdhkar, UnfinishedAdhkarReminder{"morning_prayers", "أذكار الصباح", 4, 24}}, true);
    EXPECT_EQ(unfinished.title, "لم تكمل أذكار الصباح");
    EXPECT_EQ(unfinished.body, "توقفت عند ٥ من ٢٤ — أكمل الآن");
    EXPECT_EQ(unfinished.open, (ReminderAction{ReminderAction::Target::adhkar, "morning_prayers", 4, std::nullopt}));
}

TEST(ReminderText, PlainKindsHaveTheirSoundsAndActions)
{
    Catalogues c;
    EXPECT_EQ(c.text({K::salawat, PlainReminder{}}, false).sound, "assets/sounds/extra/salawat.mp3");
    EXPECT_EQ(c.text({K::wird, PlainReminder{}}, true).title, "وردك اليومي");
    EXPECT_EQ(c.text({K::witr, PlainReminder{}}, false).open, std::nullopt);
    EXPECT_EQ(c.text({K::duha, PlainReminder{}}, false).sound, QString::fromLatin1(kReminderChime));
    EXPECT_TRUE(c.text({K::zawal, PlainReminder{}}, true).body.endsWith("(رواه الترمذي)."));
    // Every kind has a title in both languages.
    for (const K kind : allReminderKinds())
        for (const bool arabic : {false, true})
            EXPECT_FALSE(c.text({kind, PlainReminder{}}, arabic).title.isEmpty()) << toName(kind).toStdString();
}

} // namespace
} // namespace zorva
