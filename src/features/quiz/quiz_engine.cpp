/*
 * Turns the list of ayahs into multiple-choice questions. QuizCorpus flattens the reader's surahs
 * into that list once and shares it; a QuizEngine holds its own list and builds rounds from it.
 * Both round() and dailyChallenge() end in generate(), which settles a mode, takes the candidates
 * from subjects(), draws one and has question() build the options. Every random choice goes
 * through the QuizRandom passed along, so adding, dropping or reordering a draw changes what a
 * given seed produces.
 */
#include "features/quiz/quiz_engine.h"

#include "l10n/app_localizations.h"

#include "mushafcore/quran_ctrl.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace zorva {

namespace {

// Keys stay unique while ayah numbers are below 1000; the longest surah has 286, so 2:286 becomes
// 2286.
int quizKey(int surah, int ayah)
{
    return surah * 1000 + ayah;
}

template <typename T>
void shuffleList(QList<T>& list, QuizRandom& random)
{
    std::vector<T> items(list.begin(), list.end());
    random.shuffle(items);
    list = QList<T>(items.begin(), items.end());
}

// The answer goes in first, so the limit of four can't squeeze it out, and repeated distractors
// are skipped. With too few distinct distractors the question has fewer than four options. Since
// the options are distinct, indexOf() after the shuffle finds the one right position.
QuizQuestion assembleQuestion(const QString& answer, const QStringList& distractors, QuizMode mode,
                              const QuizVerse& verse, QuizRandom& random)
{
    QStringList options{answer};
    for (const QString& distractor : distractors) {
        if (options.size() >= 4)
            break;
        if (!options.contains(distractor))
            options.append(distractor);
    }
    shuffleList(options, random);
    return {mode, verse, verse.text, options, int(options.indexOf(answer))};
}

} // namespace

QuizLevel quizLevelFor(int points)
{
    if (points < 100)
        return QuizLevel::beginner;
    return points < 500 ? QuizLevel::reader : QuizLevel::hafiz;
}

QuizRandom::QuizRandom() : m_engine(std::uint32_t(QDateTime::currentMSecsSinceEpoch())) {}

int QuizRandom::nextInt(int n)
{
    if (n <= 0)
        throw std::invalid_argument("quiz: nextInt needs a positive bound");
    // The largest multiple of n below 2^32: draws at or above it would favour the low results.
    const std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % std::uint64_t(n));
    // For n = 10 the limit is 4294967290, so the six draws from there up to 4294967295 are thrown
    // away and the engine moves on to its next value. A single call may therefore use up several
    // draws.
    for (;;) {
        const std::uint64_t draw = m_engine();
        if (draw < limit)
            return int(draw % std::uint64_t(n));
    }
}

QuizCorpus& QuizCorpus::instance()
{
    static QuizCorpus corpus;
    return corpus;
}

QCoro::Task<QuizCorpus::Verses> QuizCorpus::load()
{
    // Callers share ownership of the list, so release() drops only the corpus's own reference and
    // a list already handed out stays valid.
    if (m_verses)
        co_return Verses(m_verses);
    mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    QCoro::Task<bool> loading = quran.ensureCoreDataLoaded();
    co_await std::move(loading);
    auto verses = std::make_shared<std::vector<QuizVerse>>();
    verses->reserve(6236);
    for (const mushafcore::SurahModel& surah : quran.surahs()) {
        const size_t count = surah.ayahs.size();
        for (size_t j = 0; j < count; ++j) {
            const mushafcore::AyahModel& ayah = surah.ayahs[j];
            verses->push_back({surah.number, surah.name, ayah.numberInSurah, ayah.number, ayah.ayaTextEmlaey,
                               ayah.juz, ayah.page(), j + 1 == count, surah.englishName});
        }
    }
    // Stored only when complete, so nothing that runs during the wait above can see a half-built
    // list.
    m_verses = verses;
    co_return Verses(m_verses);
}

QuizEngine::QuizEngine(std::vector<QuizVerse> verses) : m_verses(std::move(verses)) {}

// The bonus is 2 points per step of the streak, held between 0 and 5 steps: a streak of 3 gives
// 16, and 5 or more gives 20.
int QuizEngine::pointsFor(int streak)
{
    return 10 + 2 * std::min(std::max(streak, 0), 5);
}

std::uint32_t QuizEngine::dateNumber(QDate date)
{
    return std::uint32_t(date.year() * 10000 + date.month() * 100 + date.day());
}

std::vector<QuizVerse> QuizEngine::versesInScope(const QuizScope& scope) const
{
    std::vector<QuizVerse> inScope;
    for (const QuizVerse& verse : m_verses) {
        if (scope.matches(verse))
            inScope.push_back(verse);
    }
    return inScope;
}

// Draws from the engine's own generator, whose state carries over from one round to the next.
std::vector<QuizQuestion> QuizEngine::round(QuizMode mode, const QuizScope& scope)
{
    const std::vector<QuizVerse> pool = versesInScope(scope);
    return generate(mode, pool, m_random);
}

// A fresh generator seeded by the date leaves m_random untouched, so rounds played earlier can't
// alter the challenge. The result still depends on the corpus: a different list of ayahs gives
// different questions for the same date.
std::vector<QuizQuestion> QuizEngine::dailyChallenge(QDate date)
{
    QuizRandom seeded(dateNumber(date));
    return generate(QuizMode::mixed, m_verses, seeded);
}

// Runs on first use and then returns at once; it relies on m_verses staying unchanged after
// construction, as m_bySurahAyah stores positions in it. The first ayah met of each surah supplies
// its names, so m_surahs follows corpus order.
void QuizEngine::index()
{
    if (m_indexed)
        return;
    m_indexed = true;
    QSet<int> seen;
    for (size_t i = 0; i < m_verses.size(); ++i) {
        const QuizVerse& verse = m_verses[i];
        if (!seen.contains(verse.surah)) {
            seen.insert(verse.surah);
            m_surahs.emplace_back(verse.surahName, verse.surah);
            m_englishNames.insert(verse.surahName, verse.surahEnglishName);
        }
        m_bySurahAyah.insert(quizKey(verse.surah, verse.ayah), int(i));
    }
}

// Looks in the whole corpus, not in the pool, so the following ayah may lie outside the chosen
// scope. After a surah's last ayah the key is not found and the result is null.
const QuizVerse* QuizEngine::next(const QuizVerse& verse)
{
    index();
    const auto found = m_bySurahAyah.constFind(quizKey(verse.surah, verse.ayah + 1));
    return found == m_bySurahAyah.constEnd() ? nullptr : &m_verses[size_t(*found)];
}

// The pointers returned refer to the pool, which must outlive them. For completeAyah an ayah
// qualifies only if another follows it in its surah, and pairs where both texts fit kShortAyah are
// preferred; the longer ones are used only when no such pair exists.
std::vector<const QuizVerse*> QuizEngine::subjects(QuizMode mode, const std::vector<QuizVerse>& pool)
{
    std::vector<const QuizVerse*> all;
    if (mode != QuizMode::completeAyah) {
        for (const QuizVerse& verse : pool)
            all.push_back(&verse);
        return all;
    }
    std::vector<const QuizVerse*> shortOnes;
    for (const QuizVerse& verse : pool) {
        if (verse.isLastInSurah)
            continue;
        const QuizVerse* following = next(verse);
        if (!following)
            continue;
        all.push_back(&verse);
        if (verse.text.size() <= kShortAyah && following->text.size() <= kShortAyah)
            shortOnes.push_back(&verse);
    }
    return shortOnes.empty() ? all : shortOnes;
}

std::optional<QuizQuestion> QuizEngine::question(QuizMode mode, const QuizVerse& verse, QuizRandom& random)
{
    index();
    switch (mode) {
    case QuizMode::whichSurah: {
        std::vector<std::pair<QString, int>> others;
        for (const auto& surah : m_surahs) {
            if (surah.first != verse.surahName)
                others.push_back(surah);
        }
        // Surahs equally far away, such as 49 and 51 from 50, tie here. A stable sort leaves them
        // in corpus order, so a seeded shuffle starts from the same list with any standard
        // library. For surah 50 the cut below keeps 45 to 49 and 51 to 55.
        std::stable_sort(others.begin(), others.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.second - verse.surah) < std::abs(b.second - verse.surah);
        });
        if (others.size() > 10)
            others.resize(10);
        random.shuffle(others);
        QStringList distractors;
        for (size_t i = 0; i < others.size() && i < 3; ++i)
            distractors.append(others[i].first);
        QuizQuestion asked = assembleQuestion(verse.surahName, distractors, mode, verse, random);
        // Looked up after the shuffle, so both lists share one order and correctIndex serves for
        // either.
        for (const QString& option : asked.options)
            asked.englishOptions.append(m_englishNames.value(option));
        return asked;
    }
    case QuizMode::completeAyah: {
        const QuizVerse* following = next(verse);
        if (!following)
            return std::nullopt;
        const QString answer = following->text;
        const qsizetype length = answer.size();
        std::vector<QString> near;
        std::vector<QString> any;
        QSet<QString> seenNear;
        QSet<QString> seenAny;
        for (const QuizVerse& other : m_verses) {
            // Compared by text, not by number: an ayah elsewhere with the same wording as the
            // answer would be a second right option.
            if (other.text == answer || other.text == verse.text)
                continue;
            if (!seenAny.contains(other.text)) {
                seenAny.insert(other.text);
                any.push_back(other.text);
            }
            if (std::abs(other.text.size() - length) <= kLengthSlack && !seenNear.contains(other.text)) {
                seenNear.insert(other.text);
                near.push_back(other.text);
            }
        }
        random.shuffle(near);
        QStringList distractors;
        for (size_t i = 0; i < near.size() && i < 3; ++i)
            distractors.append(near[i]);
        // Too few texts within kLengthSlack characters of the answer, so the rest come from texts
        // of any length. This shuffle uses draws only when it is needed.
        if (distractors.size() < 3) {
            random.shuffle(any);
            for (const QString& text : any) {
                if (distractors.size() >= 3)
                    break;
                if (!distractors.contains(text))
                    distractors.append(text);
            }
        }
        return assembleQuestion(answer, distractors, mode, verse, random);
    }
    case QuizMode::whichJuz: {
        std::vector<int> candidates;
        // Up to four juz on either side, kept within 1 to 30. Even at the ends four candidates
        // remain: juz 1 has 2 to 5 and juz 30 has 26 to 29, enough for three distractors.
        for (int step = 1; step <= 4; ++step) {
            for (int value : {verse.juz + step, verse.juz - step}) {
                if (value >= 1 && value <= 30
                    && std::find(candidates.begin(), candidates.end(), value) == candidates.end())
                    candidates.push_back(value);
            }
        }
        random.shuffle(candidates);
        QStringList distractors;
        for (size_t i = 0; i < candidates.size() && i < 3; ++i)
            distractors.append(QString::number(candidates[i]));
        return assembleQuestion(QString::number(verse.juz), distractors, mode, verse, random);
    }
    case QuizMode::mixed:
        break;
    }
    return std::nullopt;
}

std::vector<QuizQuestion> QuizEngine::generate(QuizMode mode, const std::vector<QuizVerse>& pool, QuizRandom& random)
{
    std::vector<QuizQuestion> questions;
    if (pool.empty())
        return questions;
    static constexpr QuizMode kMixed[] = {QuizMode::whichSurah, QuizMode::completeAyah, QuizMode::whichJuz};
    std::optional<int> last;
    int attempts = 0;
    // The cap ends the loop when nothing can be asked, as with a completeAyah pool of last ayahs
    // only. A round may thus hold fewer than kRoundLength questions, or none.
    while (int(questions.size()) < kRoundLength && attempts < kMaxAttempts) {
        ++attempts;
        // Only a mixed round spends a draw on the mode, and it comes before the draw of the ayah.
        const QuizMode m = mode == QuizMode::mixed ? kMixed[random.nextInt(3)] : mode;
        const std::vector<const QuizVerse*> list = subjects(m, pool);
        if (list.empty())
            continue;
        const QuizVerse& verse = *list[size_t(random.nextInt(int(list.size())))];
        // No ayah is asked twice in a row unless there is no other.
        if (last && verse.number == *last && list.size() >= 2)
            continue;
        if (std::optional<QuizQuestion> built = question(m, verse, random)) {
            questions.push_back(std::move(*built));
            last = verse.number;
        }
    }
    return questions;
}

QString quizModeLabel(const AppLocalizations& l10n, QuizMode mode)
{
    switch (mode) {
    case QuizMode::whichSurah:
        return l10n.quizModeWhichSurah();
    case QuizMode::completeAyah:
        return l10n.quizModeCompleteAyah();
    case QuizMode::whichJuz:
        return l10n.quizModeWhichJuz();
    case QuizMode::mixed:
        break;
    }
    return l10n.quizModeMixed();
}

QString quizLevelLabel(const AppLocalizations& l10n, QuizLevel level)
{
    switch (level) {
    case QuizLevel::beginner:
        return l10n.quizLevelBeginner();
    case QuizLevel::reader:
        return l10n.quizLevelReader();
    case QuizLevel::hafiz:
        break;
    }
    return l10n.quizLevelHafiz();
}

} // namespace zorva
