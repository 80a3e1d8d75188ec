#pragma once
// Challenge question banks in the packaged format with neutral placeholder
// questions (never real religious text): a Quran bank by difficulty and a
// sharia bank of approved, sourced items, written into a folder laid out like
// the packaged assets, or built directly as questions.

#include "features/challenge/local/challenge_bank.h"

#include <QCoroTimer>
#include "support/temp_dir.h"
#include "utils/json.h"

#include <QString>

#include <map>
#include <vector>

namespace zorva::test {

inline Json challengeQuranItem(const QString& id, const QString& mode = QStringLiteral("whichSurah"))
{
    return Json{{"id", id},
                {"surah", 2},
                {"ayah", 5},
                {"mode", mode},
                {"prompt", "Placeholder prompt " + id},
                {"choices", Json::array({"Choice A", "Choice B", "Choice C", "Choice D"})},
                {"correctIndex", 1}};
}

inline Json challengeShariaItem(const QString& id, const QString& category = QStringLiteral("fiqh"),
                                int difficulty = 1)
{
    return Json{{"id", id},
                {"category", category},
                {"difficulty", difficulty},
                {"prompt", "Placeholder question " + id},
                {"choices", Json::array({"Option 1", "Option 2", "Option 3", "Option 4"})},
                {"correctIndex", 2},
                {"source", "Placeholder reference " + id},
                {"approved", true}};
}

// `count` questions of one category at each difficulty, ids "<prefix><d>-<i>".
struct ChallengeFixtureSpec {
    ChallengeCategory category;
    std::map<int, int> perDifficulty;
};

inline std::vector<ChallengeQuestion> challengeQuestions(const std::vector<ChallengeFixtureSpec>& specs)
{
    std::vector<ChallengeQuestion> out;
    for (const ChallengeFixtureSpec& spec : specs)
        for (const auto& [difficulty, count] : spec.perDifficulty)
            for (int i = 0; i < count; ++i) {
                ChallengeQuestion q;
                q.id = toName(spec.category) + QString::number(difficulty) + u'-' + QString::number(i);
                q.category = spec.category;
                q.difficulty = difficulty;
                q.ask = spec.category == ChallengeCategory::quran ? ContestAsk::whichSurah : ContestAsk::text;
                q.prompt = QStringLiteral("Placeholder prompt ") + q.id;
                q.choices = {QStringLiteral("Choice A"), QStringLiteral("Choice B"), QStringLiteral("Choice C"),
                             QStringLiteral("Choice D")};
                q.correctIndex = 1;
                if (spec.category == ChallengeCategory::quran) {
                    q.surah = 2;
                    q.ayah = 5;
                } else {
                    q.source = QStringLiteral("Placeholder reference ") + q.id;
                }
                out.push_back(q);
            }
    return out;
}

// A bank loader over `questions`, as a classroom controller takes one; with
// `suspends` the load waits a moment, as the real one parses on a worker.
inline std::function<QCoro::Task<ChallengeBank>()> challengeBankLoader(std::vector<ChallengeQuestion> questions,
                                                                       bool suspends = false)
{
    return [questions = std::move(questions), suspends]() -> QCoro::Task<ChallengeBank> {
        if (suspends)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        ChallengeBank bank(questions);
        co_return bank;
    };
}

// Both bank files under `dir` at the packaged paths: `quran` easy, medium and hard
// Quran questions and as many fiqh questions.
inline void writeChallengeBanks(const TempDir& dir, int perDifficulty = 6)
{
    Json quran = Json::object();
    Json sharia = Json{{"questions", Json::array()}};
    for (int d = 1; d <= 3; ++d) {
        Json list = Json::array();
        for (int i = 0; i < perDifficulty; ++i) {
            const QString tag = QString::number(d) + u'-' + QString::number(i);
            list.push_back(challengeQuranItem(QStringLiteral("q") + tag));
            sharia["questions"].push_back(challengeShariaItem(QStringLiteral("f") + tag, QStringLiteral("fiqh"), d));
        }
        quran[std::to_string(d)] = list;
    }
    dir.write(QLatin1String(kChallengeQuranBankPath), jsonBytes(quran));
    dir.write(QLatin1String(kChallengeShariaBankPath), jsonBytes(sharia));
}

} // namespace zorva::test
