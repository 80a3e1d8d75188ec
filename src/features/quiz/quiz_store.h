#pragma once
// The quiz's lasting results in the active profile's "quiz" section: points,
// the best run of right answers, the daily-challenge streak and the scope of
// the rounds. Every call reads the section afresh; keys it does not know
// survive its writes.

#include "features/quiz/quiz_engine.h"

#include <QCoroTask>
#include <QDate>

#include <stdexcept>

namespace zorva {

class ProfileManager;

// A stored figure of the wrong JSON type; nothing is written.
class QuizStoreTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class QuizStore {
public:
    static constexpr const char* kSection = "quiz";

    explicit QuizStore(ProfileManager& profiles) : m_profiles(profiles) {}

    QCoro::Task<int> points();
    QCoro::Task<int> bestStreak();
    QCoro::Task<int> dailyStreak();
    QCoro::Task<bool> isDailyDone(QDate date);
    QCoro::Task<QuizScope> scope();
    QCoro::Task<> setScope(QuizScope scope);
    // The daily streak after the call; a second call on one day counts once.
    QCoro::Task<int> completeDaily(QDate date);
    QCoro::Task<int> recordBestStreak(int streak);
    QCoro::Task<int> addPoints(int points);

    static QuizScope decodeScope(int code);
    static int scopeCode(const QuizScope& scope);
    // year-month-day, the year padded to at least four digits.
    static QString dayKey(QDate date);

private:
    ProfileManager& m_profiles;
};

} // namespace zorva
