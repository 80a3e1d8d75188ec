#pragma once
// The Quran quiz's questions about single ayahs (which surah, which ayah
// follows, which juz), drawn from the corpus of every ayah; and the daily
// challenge, whose questions depend only on the date.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <QCoroTask>

namespace zorva {

class AppLocalizations;

struct QuizVerse {
    int surah = 0;
    QString surahName;
    int ayah = 0;
    int number = 0; // unique across the Quran, 1..6236
    QString text;   // plain (imla'i) spelling
    int juz = 0;
    int page = 0;   // in the print active when the corpus was built
    bool isLastInSurah = false;
    // The surah's name for the English interface; empty where none is known.
    QString surahEnglishName;
    bool operator==(const QuizVerse&) const = default;
};

enum class QuizMode { whichSurah, completeAyah, whichJuz, mixed };
enum class QuizScopeKind { juzAmma, chosenJuz, fullMushaf };
enum class QuizLevel { beginner, reader, hafiz };

struct QuizScope {
    QuizScopeKind kind = QuizScopeKind::juzAmma;
    std::optional<int> juz = 30;

    static QuizScope juzAmma() { return {QuizScopeKind::juzAmma, 30}; }
    static QuizScope chosen(int juz) { return {QuizScopeKind::chosenJuz, juz}; }
    static QuizScope fullMushaf() { return {QuizScopeKind::fullMushaf, std::nullopt}; }
    bool matches(const QuizVerse& verse) const { return kind == QuizScopeKind::fullMushaf || verse.juz == juz; }
    bool operator==(const QuizScope&) const = default;
};

QuizLevel quizLevelFor(int points);

struct QuizQuestion {
    QuizMode mode = QuizMode::whichSurah;
    QuizVerse verse;
    QString prompt;
    QStringList options;
    int correctIndex = 0;
    // "Which surah" asks in the surahs' Arabic names; these are the same options,
    // in order, as the English interface names them (empty where none is known).
    QStringList englishOptions;
    bool operator==(const QuizQuestion&) const = default;
};

// Uniform draws and shuffles over a Mersenne Twister, whose sequence for a seed
// the C++ standard fixes, so that a seeded round is the same on every build.
class QuizRandom {
public:
    QuizRandom(); // seeded from the clock
    explicit QuizRandom(std::uint32_t seed) : m_engine(seed) {}
    // 0 <= result < n, without modulo bias.
    int nextInt(int n);
    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        for (int i = int(items.size()); i >= 2; --i)
            std::swap(items[size_t(i - 1)], items[size_t(nextInt(i))]);
    }

private:
    std::mt19937 m_engine;
};

// The process-wide list of all ayahs in Quran order, built from the reader's model.
class QuizCorpus {
public:
    using Verses = std::shared_ptr<const std::vector<QuizVerse>>;
    static QuizCorpus& instance();
    QCoro::Task<Verses> load();
    void release() { m_verses.reset(); }
    bool isBuilt() const { return bool(m_verses); }

private:
    Verses m_verses;
};

class QuizEngine {
public:
    static constexpr int kRoundLength = 10;
    static constexpr int kMaxAttempts = 400;
    static constexpr int kShortAyah = 140;
    static constexpr int kLengthSlack = 60;

    explicit QuizEngine(std::vector<QuizVerse> verses);

    std::vector<QuizQuestion> round(QuizMode mode, const QuizScope& scope);
    std::vector<QuizQuestion> dailyChallenge(QDate date);
    std::vector<QuizVerse> versesInScope(const QuizScope& scope) const;
    const std::vector<QuizVerse>& verses() const { return m_verses; }

    static int pointsFor(int streak);
    // year * 10000 + month * 100 + day
    static std::uint32_t dateNumber(QDate date);

    std::vector<QuizQuestion> generate(QuizMode mode, const std::vector<QuizVerse>& pool, QuizRandom& random);

private:
    std::vector<const QuizVerse*> subjects(QuizMode mode, const std::vector<QuizVerse>& pool);
    std::optional<QuizQuestion> question(QuizMode mode, const QuizVerse& verse, QuizRandom& random);
    const QuizVerse* next(const QuizVerse& verse);
    void index();

    std::vector<QuizVerse> m_verses;
    QuizRandom m_random;
    bool m_indexed = false;
    std::vector<std::pair<QString, int>> m_surahs;
    // Each surah's Arabic name to its English one.
    QHash<QString, QString> m_englishNames;
    QHash<int, int> m_bySurahAyah; // surah * 1000 + ayah -> index in m_verses
};

QString quizModeLabel(const AppLocalizations& l10n, QuizMode mode);
QString quizLevelLabel(const AppLocalizations& l10n, QuizLevel level);

} // namespace zorva
