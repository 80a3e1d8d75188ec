/*
 * Keeps quiz results as plain values in one JSON section of the active profile. Each public call
 * reads that section, and the updating ones change their own keys in the copy and write the whole
 * of it back, which is how unknown keys survive. No figures are cached, so an update should be
 * awaited before the next one starts, letting that one read its result. Missing figures count as
 * 0, while a wrongly typed one throws before anything is written.
 */
#include "features/quiz/quiz_store.h"

#include "profiles/active_section.h"
#include "profiles/profile_manager.h"
#include "utils/json.h"

#include <algorithm>
#include <climits>

namespace zorva {

namespace {

QCoro::Task<Json> readQuizSection(ProfileManager& profiles)
{
    return readActiveSection(profiles, QString::fromLatin1(QuizStore::kSection));
}

// Without an active profile nothing is written and no error is raised. The updating calls still
// return the value they worked out.
QCoro::Task<> writeQuizSection(ProfileManager& profiles, Json section)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return;
    QCoro::Task<> writing = profiles.writeToolData(*profile, QString::fromLatin1(QuizStore::kSection), std::move(section));
    co_await std::move(writing);
}

// Limits a stored integer to the range of int, so 3000000000 reads as 2147483647. A fraction such
// as 5.0 throws, because JSON keeps it as a floating-point number.
int quizInt(const Json& section, const char* key)
{
    const auto found = section.find(key);
    if (found == section.end())
        return 0;
    if (!found->is_number_integer())
        throw QuizStoreTypeError(std::string("quiz: \"") + key + "\" is not an integer");
    // Past a qint64 (an unsigned 2^64 - 1) is as bad as a missing value.
    return int(std::clamp<qint64>(jsonIntegral<qint64>(*found).value_or(0), INT_MIN, INT_MAX));
}

std::optional<QString> quizLastDate(const Json& section)
{
    const auto found = section.find("dailyLastDate");
    if (found == section.end())
        return std::nullopt;
    if (!found->is_string())
        throw QuizStoreTypeError("quiz: \"dailyLastDate\" is not a string");
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

// Fixed widths keep keys comparable as text: month 3 becomes 03. The digits stay 0 to 9 in any
// interface language, because %1 doesn't use the locale.
QString QuizStore::dayKey(QDate date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Reverses scopeCode. Code 0 and unknown codes such as 31 or -2 give juz Amma, which is also the
// scope of a profile with nothing stored.
QuizScope QuizStore::decodeScope(int code)
{
    if (code == -1)
        return QuizScope::fullMushaf();
    if (code >= 1 && code <= 30)
        return QuizScope::chosen(code);
    return QuizScope::juzAmma();
}

int QuizStore::scopeCode(const QuizScope& scope)
{
    switch (scope.kind) {
    case QuizScopeKind::juzAmma:
        return 0;
    case QuizScopeKind::chosenJuz:
        return scope.juz.value_or(30);
    case QuizScopeKind::fullMushaf:
        break;
    }
    return -1;
}

QCoro::Task<int> QuizStore::points()
{
    const Json section = co_await readQuizSection(m_profiles);
    co_return quizInt(section, "points");
}

QCoro::Task<int> QuizStore::bestStreak()
{
    const Json section = co_await readQuizSection(m_profiles);
    co_return quizInt(section, "bestStreak");
}

QCoro::Task<int> QuizStore::dailyStreak()
{
    const Json section = co_await readQuizSection(m_profiles);
    co_return quizInt(section, "dailyStreak");
}

QCoro::Task<bool> QuizStore::isDailyDone(QDate date)
{
    const Json section = co_await readQuizSection(m_profiles);
    // With no stored date the comparison is false, so the day counts as open.
    co_return quizLastDate(section) == dayKey(date);
}

QCoro::Task<QuizScope> QuizStore::scope()
{
    const Json section = co_await readQuizSection(m_profiles);
    co_return decodeScope(quizInt(section, "scope"));
}

QCoro::Task<> QuizStore::setScope(QuizScope scope)
{
    Json section = co_await readQuizSection(m_profiles);
    section["scope"] = scopeCode(scope);
    co_await writeQuizSection(m_profiles, std::move(section));
}

QCoro::Task<int> QuizStore::completeDaily(QDate date)
{
    Json section = co_await readQuizSection(m_profiles);
    const std::optional<QString> last = quizLastDate(section);
    const int streak = quizInt(section, "dailyStreak");
    const QString today = dayKey(date);
    // This check must come before the new streak is worked out: today's date is not yesterday's,
    // so a repeated call would otherwise reset a streak of 4 to 1.
    if (last == today)
        co_return streak;
    // The calendar day before, not 24 hours before: a day with a clock change is
    // 23 or 25 hours long, and the streak must not break or skip over it.
    const int next = last == dayKey(date.addDays(-1)) ? streak + 1 : 1;
    section["dailyStreak"] = next;
    section["dailyLastDate"] = today.toStdString();
    co_await writeQuizSection(m_profiles, std::move(section));
    co_return next;
}

QCoro::Task<int> QuizStore::recordBestStreak(int streak)
{
    Json section = co_await readQuizSection(m_profiles);
    const int best = quizInt(section, "bestStreak");
    // An equal run is not written again.
    if (best >= streak)
        co_return best;
    section["bestStreak"] = streak;
    co_await writeQuizSection(m_profiles, std::move(section));
    co_return streak;
}

QCoro::Task<int> QuizStore::addPoints(int points)
{
    Json section = co_await readQuizSection(m_profiles);
    const int total = quizInt(section, "points");
    // A negative amount leaves the total unchanged, but the section is still written. Adding 0
    // therefore creates the key in a new profile.
    const int next = points < 0 ? total : total + points;
    section["points"] = next;
    co_await writeQuizSection(m_profiles, std::move(section));
    co_return next;
}

} // namespace zorva
