/*
 * Translates challenge categories and levels to and from their text names and question bank keys,
 * and spells out what a choice covers: the concrete categories behind it or the difficulties up to
 * its top. The reverse lookups run the forward functions over the known values, so each pair of
 * directions shares one table.
 */
#include "content/live/challenge_kinds.h"

namespace zorva {

QString toName(ChallengeCategory category)
{
    switch (category) {
    case ChallengeCategory::all: return QStringLiteral("all");
    case ChallengeCategory::quran: return QStringLiteral("quran");
    case ChallengeCategory::fiqh: return QStringLiteral("fiqh");
    case ChallengeCategory::tawhid: return QStringLiteral("tawhid");
    case ChallengeCategory::hadith: return QStringLiteral("hadith");
    }
    return QStringLiteral("all");
}

// Matches the exact, case-sensitive name; unlike the level lookup below, an unknown one gives
// nothing rather than a default.
std::optional<ChallengeCategory> challengeCategoryFromName(const QString& name)
{
    for (ChallengeCategory category : kChallengeCategories)
        if (toName(category) == name)
            return category;
    return std::nullopt;
}

std::optional<QString> bankKey(ChallengeCategory category)
{
    switch (category) {
    case ChallengeCategory::fiqh: return QStringLiteral("fiqh");
    // The bank's key differs from the category's own name here, so the two must not be swapped:
    // "aqeedah" finds tawhid, while "tawhid" finds no category.
    case ChallengeCategory::tawhid: return QStringLiteral("aqeedah");
    case ChallengeCategory::hadith: return QStringLiteral("hadith");
    case ChallengeCategory::all:
    case ChallengeCategory::quran: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<ChallengeCategory> challengeCategoryFromBankKey(const QString& key)
{
    for (ChallengeCategory category : {ChallengeCategory::fiqh, ChallengeCategory::tawhid, ChallengeCategory::hadith})
        if (bankKey(category) == key)
            return category;
    return std::nullopt;
}

// The result never contains `all`, so callers can treat each member as a question's category.
std::vector<ChallengeCategory> challengeCategoryMembers(ChallengeCategory category)
{
    if (category == ChallengeCategory::all)
        return {ChallengeCategory::quran, ChallengeCategory::fiqh, ChallengeCategory::tawhid, ChallengeCategory::hadith};
    return {category};
}

QString toName(ChallengeLevel level)
{
    switch (level) {
    case ChallengeLevel::easy: return QStringLiteral("easy");
    case ChallengeLevel::medium: return QStringLiteral("medium");
    case ChallengeLevel::advanced: return QStringLiteral("advanced");
    }
    return QStringLiteral("easy");
}

int topDifficulty(ChallengeLevel level)
{
    switch (level) {
    case ChallengeLevel::easy: return 1;
    case ChallengeLevel::medium: return 2;
    case ChallengeLevel::advanced: return 3;
    }
    return 1;
}

std::vector<int> challengeLevelDifficulties(ChallengeLevel level)
{
    std::vector<int> out;
    // Counts from 1 to the top inclusive: medium gives 1 and 2, advanced gives 1, 2 and 3.
    for (int d = 1; d <= topDifficulty(level); ++d)
        out.push_back(d);
    return out;
}

ChallengeLevel challengeLevelOfCode(const std::optional<QString>& code)
{
    if (code)
        for (ChallengeLevel level : kChallengeLevels)
            if (toName(level) == *code)
                return level;
    return ChallengeLevel::easy;
}

} // namespace zorva
