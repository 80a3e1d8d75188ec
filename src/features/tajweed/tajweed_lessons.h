#pragma once
// The tajweed lessons: one lesson per colour of the reader's tajweed legend, read
// from the content id "tajweed/lessons.json", and each lesson's best drill score
// in the active profile's "tajweed" section.

#include "utils/json.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

class QPalette;

namespace zorva {

class Clock;
class ContentRoot;
class ProfileManager;

// A structure of the wrong JSON type where an array or an object must be: in the
// lessons document, or in the stored "tajweed" section. Nothing is kept or written.
class TajweedTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text in several languages, by language code.
struct TajweedText {
    std::map<QString, QString> texts;

    // The text in `language`, else English, else Arabic, else empty.
    QString operator()(const QString& language) const;
    bool isEmpty() const { return texts.empty(); }
    bool operator==(const TajweedText&) const = default;
};

struct TajweedExample {
    int surah = 1;
    int ayah = 1;
    TajweedText note;
    bool operator==(const TajweedExample&) const = default;
};

struct TajweedQuestion {
    TajweedText prompt;
    std::vector<TajweedText> choices;
    int answer = 0;
    bool operator==(const TajweedQuestion&) const = default;
};

struct TajweedLesson {
    QString id;
    int ruleIndex = 0;
    TajweedText title;
    TajweedText summary;
    std::vector<TajweedText> body;
    std::vector<TajweedExample> examples;
    std::vector<TajweedQuestion> questions;

    bool hasDrill() const { return !questions.empty(); }
    bool operator==(const TajweedLesson&) const = default;
};

using TajweedLessons = std::vector<TajweedLesson>;

// The lessons of a document's bytes. Malformed UTF-8 or JSON, or a top level that
// is not an object, give no lessons; lessons, examples and questions that break
// their rules are dropped one by one. Throws TajweedTypeError when "lessons",
// "body", "examples", "questions" or "choices" is there but not an array.
TajweedLessons parseTajweedLessons(const QByteArray& bytes);

// Loads the lessons once and keeps them (an empty list too) for the life of the
// process; a load that fails with a type error keeps nothing, so the next call
// reads again.
class TajweedLessonService {
public:
    // The document's bytes; nothing when no such content is installed.
    using Read = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    static TajweedLessonService& instance();
    TajweedLessonService() = default;

    QCoro::Task<TajweedLessons> load(const ContentRoot* root);
    QCoro::Task<TajweedLessons> load(Read read);
    const std::optional<TajweedLessons>& loaded() const { return m_lessons; }

    static constexpr const char* kContentId = "tajweed/lessons.json";

private:
    std::optional<TajweedLessons> m_lessons;
};

// Each lesson's best drill score in the active profile; every call reads the
// section afresh, and keys it does not know survive its writes.
class TajweedProgressStore {
public:
    static constexpr const char* kSection = "tajweed";

    explicit TajweedProgressStore(ProfileManager& profiles);
    TajweedProgressStore(ProfileManager& profiles, Clock& clock) : m_profiles(profiles), m_clock(clock) {}

    // Lesson id -> 0..100; nothing when "best" is not an object.
    QCoro::Task<QMap<QString, int>> bestScores();
    // The lesson's best score after the call. Throws TajweedTypeError, writing
    // nothing, when "best" or "at" is there but not an object.
    QCoro::Task<int> recordScore(QString lessonId, int percent);

private:
    ProfileManager& m_profiles;
    Clock& m_clock;
};

} // namespace zorva
