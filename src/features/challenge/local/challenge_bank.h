#pragma once
// The two packaged question banks of every challenge game (a Quran bank and a
// bank of reviewed, sourced fiqh, creed and hadith questions): parsing with
// item-by-item validation, an index by category and difficulty, the counts a
// choice offers, and the draw of one game plus its shuffled reserve for
// deciding questions. Also the labels of levels and categories and the source
// line shown under a revealed answer.

#include "content/live/challenge_room.h"
#include "content/live/contest_models.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

class QWidget;

namespace zorva {

class AppLocalizations;
class ContentRoot;

// A level draws from difficulty 1 up to its top: higher levels also start easy.
int challengeLevelTop(ChallengeLevel level);
std::vector<int> challengeLevelDifficulties(ChallengeLevel level);
// The concrete categories a choice covers: all four for `all`, else itself.
std::vector<ChallengeCategory> challengeCategoryMembers(ChallengeCategory category);

// The caller's random source; the only source of variation in a draw.
using ChallengeRandom = std::mt19937;
// Seeded from the system's random source, for a screen or controller to keep.
ChallengeRandom challengeRandom();

struct ChallengeQuestion {
    QString id;
    ChallengeCategory category = ChallengeCategory::quran;
    int difficulty = 1;
    ContestAsk ask = ContestAsk::text;
    QString prompt;
    QStringList choices;
    int correctIndex = 0;
    std::optional<QString> source;
    std::optional<int> surah;
    std::optional<int> ayah;

    bool operator==(const ChallengeQuestion&) const = default;

    // None when the item breaks a rule of its bank.
    static std::optional<ChallengeQuestion> fromQuranMap(const Json& item, int difficulty);
    static std::optional<ChallengeQuestion> fromShariaMap(const Json& item);
};

// A bank text of the wrong shape as a whole (single bad items are only dropped).
class ChallengeBankFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bank file that is not installed: the banks come with the makers' content.
class ChallengeBankMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kChallengeQuranBankPath[] = "assets/content/data/family_contest_quran_bank.json";
inline constexpr char kChallengeShariaBankPath[] = "assets/content/data/family_contest_sharia_bank.json";
// The same files as content: a pack installed from a file brings them, and the
// packaged ones answer under these ids too.
inline constexpr char kChallengeQuranBankId[] = "library/family_contest_quran_bank.json";
inline constexpr char kChallengeShariaBankId[] = "library/family_contest_sharia_bank.json";

std::vector<ChallengeQuestion> parseQuranBank(const QByteArray& text);
std::vector<ChallengeQuestion> parseShariaBank(const QByteArray& text);

class ChallengeBank {
public:
    // Hot-seat and classroom games need at least this many questions at a level.
    static constexpr int kMinimumForLevel = 5;

    explicit ChallengeBank(const std::vector<ChallengeQuestion>& questions);

    // Reads both banks under `assetsRoot` (the packaged assets when absent) and
    // parses them on a worker. Throws ChallengeBankMissing, JsonDecodeError or
    // ChallengeBankFormatError.
    static QCoro::Task<ChallengeBank> load(std::optional<QString> assetsRoot = std::nullopt);
    // Reads both banks through the content root: an installed pack first, then
    // the machine's content, then the program's. Throws as the other load.
    static QCoro::Task<ChallengeBank> load(const ContentRoot& root);
    // Both banks are there for `root` to read.
    static bool installed(const ContentRoot& root);

    int countAt(ChallengeCategory category, int difficulty) const;
    int available(ChallengeCategory category, ChallengeLevel level) const;
    bool hasLevel(ChallengeCategory category, ChallengeLevel level) const;
    bool hasCategory(ChallengeCategory category) const;

    // One game's questions, easiest first, spread evenly over the level's difficulties.
    std::vector<ChallengeQuestion> draw(ChallengeCategory category, int count, ChallengeLevel level,
                                        ChallengeRandom& random) const;
    // Every other question of the level, shuffled: the deciding questions of a tie.
    std::vector<ChallengeQuestion> leftOver(ChallengeCategory category, ChallengeLevel level, ChallengeRandom& random,
                                            const std::vector<ChallengeQuestion>& drawn) const;

private:
    std::vector<ChallengeQuestion> deck(ChallengeCategory category, int difficulty, ChallengeRandom& random) const;

    std::map<ChallengeCategory, std::map<int, std::vector<ChallengeQuestion>>> m_index;
};

QString challengeLevelLabel(const AppLocalizations& l10n, ChallengeLevel level);
QString challengeCategoryLabel(const AppLocalizations& l10n, ChallengeCategory category);
// "Source: <surah>, ayah <n>" or "Source: <source>", digits shaped by the context's
// direction; "" when the question has neither.
QString challengeSourceLine(const QWidget& context, std::optional<int> surah, std::optional<int> ayah,
                            const std::optional<QString>& source);

} // namespace zorva
