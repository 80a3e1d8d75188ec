#pragma once
// The kinds every challenge game shares with the online rooms' settings: the
// question category (with its key in the question bank) and the level, whose
// top difficulty decides which questions a game draws from.

#include <QString>

#include <optional>
#include <vector>

namespace zorva {

// `all` takes every kind and is never the category of a question.
enum class ChallengeCategory { all, quran, fiqh, tawhid, hadith };

inline constexpr ChallengeCategory kChallengeCategories[] = {ChallengeCategory::all, ChallengeCategory::quran,
                                                             ChallengeCategory::fiqh, ChallengeCategory::tawhid,
                                                             ChallengeCategory::hadith};

QString toName(ChallengeCategory category);
std::optional<ChallengeCategory> challengeCategoryFromName(const QString& name);
// The question bank's key: fiqh "fiqh", tawhid "aqeedah", hadith "hadith"; none for all and quran.
std::optional<QString> bankKey(ChallengeCategory category);
std::optional<ChallengeCategory> challengeCategoryFromBankKey(const QString& key);
// The concrete categories a choice covers: all four for `all`, else itself.
std::vector<ChallengeCategory> challengeCategoryMembers(ChallengeCategory category);

// Higher levels also start easy and build up: a level draws from difficulty 1 up to its top.
enum class ChallengeLevel { easy, medium, advanced };

inline constexpr ChallengeLevel kChallengeLevels[] = {ChallengeLevel::easy, ChallengeLevel::medium,
                                                      ChallengeLevel::advanced};

QString toName(ChallengeLevel level);
int topDifficulty(ChallengeLevel level);
std::vector<int> challengeLevelDifficulties(ChallengeLevel level);
// The level of that name; anything else (none included) is easy.
ChallengeLevel challengeLevelOfCode(const std::optional<QString>& code);

} // namespace zorva
