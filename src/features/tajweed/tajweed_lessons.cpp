/*
 * Turns the bytes of the lessons document into lesson values and keeps best drill scores in the
 * active profile. Parsing goes top down, from the document to its lessons and from a lesson to its
 * examples and questions: an element that breaks a rule is skipped, while a container of the wrong
 * kind throws out through all levels. The service puts a kept list in front of the parsing. The
 * progress store keeps no scores in memory; reads and writes both go to the profile's section,
 * under "best" for the score and "at" for the time.
 */
#include "features/tajweed/tajweed_lessons.h"

#include "content/content_root.h"
#include "l10n/app_localizations.h"
#include "profiles/active_section.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/clock.h"

#include <QPalette>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

namespace zorva {

namespace {

// A value that is no object gives an empty text, not an error, so a paragraph or choice of the
// wrong kind keeps its place in the list and the indexes after it do not shift.
TajweedText tajweedTextOf(const Json& value)
{
    TajweedText text;
    if (!value.is_object())
        return text;
    for (const auto& entry : value.items()) {
        // A null must not be stored: the language fallback stops at the first code it finds, so a
        // stored blank would hide the English text.
        if (entry.value().is_null())
            continue;
        text.texts[fromStd(entry.key())] = jsonTextForm(entry.value());
    }
    return text;
}

// The array under `key`: empty when absent (or null), a type error when of another kind.
const Json& tajweedArray(const Json& object, const char* key)
{
    // Static because a reference is returned and callers loop over it after the return.
    static const Json none = Json::array();
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return none;
    if (!found->is_array())
        throw TajweedTypeError(std::string("tajweed lessons: \"") + key + "\" is not an array");
    return *found;
}

std::optional<TajweedQuestion> tajweedQuestionOf(const Json& value)
{
    TajweedQuestion question;
    question.prompt = tajweedTextOf(value.value("prompt", Json()));
    for (const Json& choice : tajweedArray(value, "choices"))
        question.choices.push_back(tajweedTextOf(choice));
    const std::optional<qint64> answer = jsonLenientInt(value.value("answer", Json()));
    // The answer is an index into the choices, blank ones included. With two choices 0 and 1 pass,
    // while 2 and -1 drop the question.
    if (question.choices.size() < 2 || !answer || *answer < 0 || *answer >= qint64(question.choices.size())
        || question.prompt.isEmpty())
        return std::nullopt;
    question.answer = int(*answer);
    return question;
}

std::optional<TajweedLesson> tajweedLessonOf(const Json& value)
{
    TajweedLesson lesson;
    const auto id = value.find("id");
    if (id != value.end() && !id->is_null())
        lesson.id = jsonTextForm(*id);
    const std::optional<qint64> rule = jsonLenientInt(value.value("ruleIndex", Json()));
    // The upper bound makes the cast to int below lossless.
    if (lesson.id.isEmpty() || !rule || *rule < 0 || *rule > INT_MAX)
        return std::nullopt;
    lesson.ruleIndex = int(*rule);
    for (const Json& paragraph : tajweedArray(value, "body"))
        lesson.body.push_back(tajweedTextOf(paragraph));
    for (const Json& example : tajweedArray(value, "examples")) {
        if (!example.is_object())
            continue;
        const std::optional<qint64> surah = jsonLenientInt(example.value("surah", Json()));
        const std::optional<qint64> ayah = jsonLenientInt(example.value("ayah", Json()));
        // The ayah is not compared with the length of its surah; INT_MAX only guards the cast.
        // Whether the ayah exists shows when a screen looks it up.
        if (!surah || *surah < 1 || *surah > 114 || !ayah || *ayah < 1 || *ayah > INT_MAX)
            continue;
        lesson.examples.push_back({int(*surah), int(*ayah), tajweedTextOf(example.value("note", Json()))});
    }
    for (const Json& question : tajweedArray(value, "questions")) {
        if (!question.is_object())
            continue;
        if (std::optional<TajweedQuestion> kept = tajweedQuestionOf(question))
            lesson.questions.push_back(std::move(*kept));
    }
    lesson.title = tajweedTextOf(value.value("title", Json()));
    lesson.summary = tajweedTextOf(value.value("summary", Json()));
    return lesson;
}

// The object under `key`, empty when absent; a type error when of another kind.
Json tajweedObjectIn(const Json& section, const char* key)
{
    const auto found = section.find(key);
    if (found == section.end())
        return Json::object();
    // Unlike in the arrays of the lessons document, a null here counts as the wrong kind and
    // throws.
    if (!found->is_object())
        throw TajweedTypeError(std::string("tajweed: \"") + key + "\" is not an object");
    return *found;
}

} // namespace

QString TajweedText::operator()(const QString& language) const
{
    // An entry that holds an empty string still counts as found and ends the search.
    for (const QString& code : {language, QStringLiteral("en"), QStringLiteral("ar")}) {
        const auto found = texts.find(code);
        if (found != texts.end())
            return found->second;
    }
    return {};
}

TajweedLessons parseTajweedLessons(const QByteArray& bytes)
{
    const std::optional<Json> document = tryParseJson(bytes);
    if (!document || !document->is_object())
        return {};
    TajweedLessons lessons;
    for (const Json& element : tajweedArray(*document, "lessons")) {
        if (!element.is_object())
            continue;
        if (std::optional<TajweedLesson> lesson = tajweedLessonOf(element))
            lessons.push_back(std::move(*lesson));
    }
    return lessons;
}

TajweedLessonService& TajweedLessonService::instance()
{
    // One service for the process, so the reader's binding and the screens share a single kept
    // list.
    static TajweedLessonService service;
    return service;
}

QCoro::Task<TajweedLessons> TajweedLessonService::load(const ContentRoot* root)
{
    Read read = [root]() -> QCoro::Task<std::optional<QByteArray>> {
        // Without a root the read yields nothing, which the other overload turns into an empty
        // list and keeps.
        if (!root)
            co_return std::nullopt;
        QCoro::Task<std::optional<QByteArray>> reading = root->read(QString::fromLatin1(kContentId));
        co_return co_await std::move(reading);
    };
    QCoro::Task<TajweedLessons> loading = load(std::move(read));
    co_return co_await std::move(loading);
}

QCoro::Task<TajweedLessons> TajweedLessonService::load(Read read)
{
    if (m_lessons) {
        // Copied into a local first: GCC 12 moves from what co_return names, and the
        // kept list must stay whole for the next caller.
        TajweedLessons kept = *m_lessons;
        co_return kept;
    }
    // The function object stays in this coroutine's frame until the end. A lambda coroutine needs
    // that, since its captures live in the object and not in its own frame.
    QCoro::Task<std::optional<QByteArray>> reading = read();
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    // A type error leaves before anything is kept: the next call reads again.
    TajweedLessons lessons = bytes ? parseTajweedLessons(*bytes) : TajweedLessons{};
    m_lessons = lessons;
    co_return lessons;
}

TajweedProgressStore::TajweedProgressStore(ProfileManager& profiles) : TajweedProgressStore(profiles, Clock::system()) {}

QCoro::Task<QMap<QString, int>> TajweedProgressStore::bestScores()
{
    QCoro::Task<Json> reading = readActiveSection(m_profiles, QString::fromLatin1(kSection));
    const Json section = co_await std::move(reading);
    QMap<QString, int> scores;
    const auto best = section.find("best");
    if (best == section.end() || !best->is_object())
        co_return scores;
    for (const auto& entry : best->items()) {
        const QString id = fromStd(entry.key());
        const std::optional<qint64> value = jsonLenientInt(entry.value());
        if (id.isEmpty() || !value)
            continue;
        // Clamped while still 64 bits wide, then narrowed: 250 becomes 100 and -3 becomes 0.
        scores.insert(id, int(std::clamp<qint64>(*value, 0, 100)));
    }
    co_return scores;
}

QCoro::Task<int> TajweedProgressStore::recordScore(QString lessonId, int percent)
{
    const int score = std::clamp(percent, 0, 100);
    const std::optional<QString> profile = m_profiles.activeId();
    const qint64 now = m_clock.nowMs();
    // With no active profile nothing is stored, and the clamped score is returned as the best.
    if (!profile) {
        co_return score;
    }
    // The change is made on the section as stored at the moment of the write, so a
    // write of another store of the same profile in between is not lost.
    int result = score;
    const std::string key = toStd(lessonId);
    // The result is captured by reference into this coroutine's frame, which is why the write has
    // to be awaited before returning.
    ProfileManager::Transform transform = [key, score, now, &result](Json section) {
        if (!section.is_object())
            section = Json::object();
        // Both objects are fetched before the section is changed, so a type error in either leaves
        // it as it was.
        Json best = tajweedObjectIn(section, "best");
        Json at = tajweedObjectIn(section, "at");
        const auto stored = best.find(key);
        const qint64 previous =
            stored == best.end() ? 0 : jsonLenientInt(*stored).value_or(0);
        // The time is set even when the best does not rise. With 90 stored, a 60 updates the time,
        // leaves 90 in place and returns 90; a 95 replaces it. A first score of 0 is not above the
        // assumed 0, so no best is stored.
        at[key] = now;
        if (previous < score)
            best[key] = score;
        section["best"] = std::move(best);
        section["at"] = std::move(at);
        result = int(std::max<qint64>(previous, score));
        return section;
    };
    QCoro::Task<> writing =
        m_profiles.updateToolData(*profile, QString::fromLatin1(kSection), std::move(transform));
    co_await std::move(writing);
    co_return result;
}

} // namespace zorva
