#pragma once
// The message catalogues: every user-visible text in Arabic and English.
//
// A screen asks AppLocalizations::of() for the catalogue in effect and reads its
// texts: `l10n.notifStartupForHost()`, `l10n.appointmentsAgo(3)`. The catalogue in
// effect follows the interface language (installAppLocalizations, called by the root
// whenever the language changes; widgets then get QEvent::LanguageChange).
//
// Adding a plain text (no parameters), the usual case:
//   1. Put one line in the file of your area under src/l10n/texts/ (create
//      texts/<area>.def if your area has none; every *.def there is picked up by
//      the build, no list to edit):
//          ZORVA_TEXT(khatmahNewPlan, "New plan", "خطة جديدة")
//      name, then English, then Arabic; plain string literals, no parameters.
//   2. Use it: `AppLocalizations::of().khatmahNewPlan()`.
//   A name used twice fails to compile. Accessors cost nothing at run time: each
//   returns a QStringLiteral, no lookup and no allocation.
//
// A text with values is one whole line with {name} placeholders, filled by the
// screen: ZORVA_TEXT(khatmahDaysLeft, "{days} days left", "باقي {days} يوم"), then
// `fillIn(l10n.khatmahDaysLeft(), {{u"days", text}})` (l10n/plural.h). Never join
// pieces of a sentence in code: word order differs between the languages.
//
// A text with a count is a message of its own, declared below and written in the
// messages_*.cpp of its area:
//      QString AppLocalizations::khatmahPlans(int n) const
//      {
//          return plural(n, {.one = u"1 plan", .other = u"{count} plans"},
//                        {.one = u"خطة واحدة", .two = u"خطتان", .few = u"{count} خطط",
//                         .other = u"{count} خطة"});
//      }
//   English forms first, then Arabic. {count} is filled with the count in ASCII
//   digits; other {names} come from the last argument ({{u"name", value}, ...}).
//   Explicit zero/one/two texts win for 0/1/2; otherwise the language's plural
//   category picks the text, falling back to `other`. select(key, {{key, en, ar},
//   ..., {u"other", en, ar}}) does the same for keyed texts.
//   Digits: texts carry ASCII digits; in Arabic, pass the finished text through
//   shapeArabicDigits (utils/arabic_digits.h) before showing it.
//
// No screen writes a text itself: every text a user reads comes from here (the
// test TextLiterals keeps it so). A text in a language the caller chooses, not the
// interface's, comes from forLanguage(english).

#include "l10n/install_localizations.h"
#include "l10n/plural.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

// The card shown while notifications are turned off in the system's settings.
struct NotifBlockedTexts {
    QString title;
    QString body;
    QString button;
    bool operator==(const NotifBlockedTexts&) const = default;
};

class AppLocalizationsDelegate;

class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;
    AppLocalizations(const AppLocalizations&) = delete;
    AppLocalizations& operator=(const AppLocalizations&) = delete;

    // "ar" or "en": the language given to the plural selection.
    const QString& localeName() const { return m_localeName; }
    // The catalogue kind: English for the English catalogue, Arabic for any other.
    bool isEnglish() const { return m_english; }

    // The catalogue in effect. Arabic until the root installs one; never dangling,
    // since the catalogues in effect live as long as the process.
    static const AppLocalizations& of();
    // The English or the Arabic catalogue, for a text whose language is given by its
    // caller rather than by the interface.
    static const AppLocalizations& forLanguage(bool english);
    static const AppLocalizationsDelegate& delegate();
    // Arabic first: it is the fallback for a locale of any other language.
    static QList<QLocale> supportedLocales();

    // Composition helpers (see the top of this file).
    QString plural(qint64 count, const PluralForms& en, const PluralForms& ar,
                   std::initializer_list<MessageArg> args = {}) const;
    QString select(QStringView key, std::initializer_list<SelectCase> cases,
                   std::initializer_list<MessageArg> args = {}) const;

    // Plain texts, one accessor per line of src/l10n/texts/*.def.
#define ZORVA_TEXT_NAME(name) QString name() const;
#include "l10n/text_names.inc"
#undef ZORVA_TEXT_NAME

    // Texts about the host system that take values.
    QString liveClassFirewallNoteForHost(const QString& port) const;
    // Absent where the platform cannot block notifications; present here.
    std::optional<NotifBlockedTexts> notifBlockedForHost() const;

    // Prayer, alerts and calendar.
    QString prayerName(QStringView key) const;
    QString prayerFullName(QStringView key) const;
    QString haramainPrayer(QStringView key) const;
    QString alertToneName(QStringView key) const;
    QString adhanVoiceName(QStringView key) const;
    QString adhanFullHint(int count) const;
    QString prayerMethodName(QStringView key) const;
    QString prayerIshaAfterMaghrib(int count) const;
    QString prayerCityResults(int count) const;
    QString alertPreAdhanBody(int count) const;
    QString alertPostAdhanBody(int count) const;
    QString alertWindowEndBody(int count) const;
    QString alertAsrIkhtiyarBody(int count) const;
    QString calWeekdayShort(QStringView key) const;
    QString appointmentsAgo(int count) const;
    QString appointmentsInMinutes(int count) const;
    QString appointmentsInHours(int count) const;
    QString appointmentsInDays(int count) const;
    QString occasionsInDays(int count) const;
    // The unit under an appointment's day count: "days" / "يومًا".
    QString appointmentsDayUnit(int count) const;
    // The audio tafsir's parts of a surah; ASCII digits for the caller to shape.
    QString audioTafsirParts(int count) const;
    QString schoolCalStartsIn(int count, const QString& countText) const;
    QString schoolCalEndsIn(int count, const QString& countText) const;
    QString schoolCalLength(int count, const QString& countText) const;

    // Quran reading, worship and reminders.
    // The word-mistakes review's counts; ASCII digits for the caller to shape.
    QString mistakesWords(int count) const;
    QString mistakesMarks(int count) const;
    QString editionAyahCount(int count) const;
    // The tooltip of an ayah's note dot; `countText` is the count as shown.
    QString ayahNotesMark(int count, const QString& countText) const;
    QString waqfGradeName(QStringView key) const;
    QString worshipDaysCount(int count, const QString& countText) const;
    QString worshipWirdPages(int count, const QString& countText) const;
    QString challengeTotalDone(int count, const QString& countText) const;
    QString challengeStreak(int count, const QString& countText) const;
    QString quranStatsFinishActive(int count, const QString& khatmahName, const QString& daysText) const;
    QString quranStatsNextKhatmah(int count, const QString& daysText) const;
    QString khatmahQuarterPerDay(int count) const;
    QString khatmahJuzPerDay(int count) const;
    QString khatmahHizbPerDay(int count) const;
    QString khatmahDatesTook(int count) const;
    QString khatmahDaysPreset(int count) const;
    QString memSchedFinishEstimate(int count) const;
    QString khatmahDatesElapsed(int count) const;
    QString khatmahSurahsSummary(int surahCount, int pageCount) const;
    QString memStepReviewHintCount(int count) const;
    QString memSchedPaceCustomName(int count) const;
    QString topicalVerses(int count) const;
    QString muqantirinRemaining(int count) const;
    QString muqantirinGoal(int count) const;
    QString zakatSheepCount(int count) const;
    QString zakatBintMakhadCount(int count) const;
    QString zakatBintLabunCount(int count) const;
    QString zakatHiqqaCount(int count) const;
    QString zakatJadhaaCount(int count) const;
    QString zakatTabiCount(int count) const;
    QString zakatMusinnaCount(int count) const;
    QString ayahNotesMarkLabel(int count, const QString& countText) const;
    QString tasbihTapsCount(int count) const;
    // How often a dhikr is said, before the first count; ASCII digits in both languages.
    QString adhkarRepeatTarget(int count) const;
    // "Said N times" in shared and printed adhkar; {count} in ASCII digits.
    QString adhkarSayTimes(int count) const;
    // The unit under a streak number: "days in a row".
    QString tasbihStreakUnit(int count) const;
    QString adhkarSetName(QStringView key) const;
    QString notifEnabledCount(int count) const;
    QString ncDeedCountWords(int count) const;
    QString ncSumZawal(int minutes) const;
    QString notifKhatmahGoal(int count) const;
    QString notifKhatmahGoalDone(int count) const;
    QString notifKhatmahProgress(int readPages, int goalPages, int leftPages) const;
    QString notifDailyPortionBody(int portionIndex, int portionPages, int portionsTotal) const;
    QString notifDeedSayTitle(int count, const QString& deedLabel, const QString& countText) const;
    QString notifDeedReciteTitle(int count, const QString& deedLabel, const QString& countText) const;

    // Community, libraries and home.
    QString dailyAppCategory(QStringView key) const;
    QString readTeacherAvailableCount(int count, const QString& countText) const;
    QString readTeacherAvailableCountFemale(int count, const QString& countText) const;
    QString readTeacherQueueCount(int count, const QString& countText) const;
    QString readTeacherConfirmAhead(int count, const QString& countText) const;
    // A star rating's name, and the count of past sessions over the history.
    QString readStarCount(int count, const QString& countText) const;
    QString readSessionCount(int count, const QString& countText) const;
    QString contestWeekOrdinal(const QString& weekText) const;
    // The weekly contest: a question's points, the seconds left, and the hour and
    // minute parts of a spoken duration.
    QString contestPoints(qint64 n) const;
    QString contestSecondsLeft(qint64 n) const;
    QString contestHours(qint64 n) const;
    QString contestMinutes(qint64 n) const;
    // The numbered contest badges: weeks in a row, contests taken part in.
    QString contestStreakBadge(qint64 n) const;
    QString contestTotalBadge(qint64 n) const;
    // A board's participants, and the note under the prize podium.
    QString contestParticipants(qint64 n) const;
    QString contestDrawNote(qint64 n) const;
    QString khairQuizStreak(int count) const;
    QString khairValuePoints(int count) const;
    QString khairValueSets(int count) const;
    QString khairValueMinutes(int count) const;
    QString khairValuePages(int count) const;
    QString khairValueKhatmahs(int count) const;
    QString khairValueDays(int count) const;
    QString braemJumpBody(const QString& childName, QStringView gender) const;
    QString hadithChapterSummary(int count, const QString& fromText, const QString& toText) const;
    QString propheticMedicineCardCount(int count) const;
    QString hadithCheckResultCount(int count) const;
    QString arabicLanguageEntryCount(int count) const;
    QString haramainSubject(QStringView key) const;
    QString haramainKind(QStringView key) const;
    QString haramainMosque(QStringView key) const;
    // `part` is shaped for the interface already.
    QString haramainSeriesPart(const QString& series, const QString& part) const;

    // Settings: `versionText` is shaped for the interface already.
    QString settingsVersionAvailable(const QString& versionText) const;

    // The local network: a computer that refuses more pairing codes for a while;
    // `countText` is the minutes as shown.
    QString lanTooManyCodes(qint64 minutes, const QString& countText) const;

protected:
    AppLocalizations(QString localeName, bool english) : m_localeName(std::move(localeName)), m_english(english) {}

private:
    // Picks the English or the Arabic text of a table line.
    QString pick(QStringView en, QStringView ar) const { return (m_english ? en : ar).toString(); }

    QString m_localeName;
    bool m_english;
};

class AppLocalizationsAr final : public AppLocalizations {
public:
    AppLocalizationsAr() : AppLocalizations(QStringLiteral("ar"), false) {}
};

class AppLocalizationsEn final : public AppLocalizations {
public:
    AppLocalizationsEn() : AppLocalizations(QStringLiteral("en"), true) {}
};

// Thrown for a locale whose language has no catalogue.
class UnsupportedLocaleError : public std::runtime_error {
public:
    explicit UnsupportedLocaleError(const QLocale& locale);
};

// A new catalogue for the locale's language ("ar" or "en"; country and script are
// ignored). Throws UnsupportedLocaleError for any other language.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale);

class AppLocalizationsDelegate {
public:
    // True exactly for Arabic and English, of any country or script.
    bool isSupported(const QLocale& locale) const;
    // The catalogue of lookupAppLocalizations, ready at once.
    std::unique_ptr<AppLocalizations> load(const QLocale& locale) const;
    // The delegate is never replaced: a new locale loads a new catalogue instead.
    bool shouldReload(const AppLocalizationsDelegate&) const { return false; }
};

// The supported locale that stands for the requested one: itself when supported,
// Arabic otherwise.
QLocale resolveAppLocale(const QLocale& requested);

} // namespace zorva
