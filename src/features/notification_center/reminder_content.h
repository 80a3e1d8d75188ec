#pragma once
// The content some reminders show: a dhikr, the verse of the day and the
// benefit of the day, read once from five content files. Bad or missing files
// give empty lists, never an error.

#include "utils/json_fwd.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

class ContentRoot;

struct RandomDhikr {
    QString id;
    QString text;
    QString source;
    std::optional<QString> translation;
    std::optional<QString> translationSource;
    bool operator==(const RandomDhikr&) const = default;
};

struct DailyVerse {
    QString surah;
    int n = 0;
    int ayah = 0;
    QString text;
    bool operator==(const DailyVerse&) const = default;
};

struct DailyBenefit {
    QString id;
    QString textAr;
    std::optional<QString> translation;
    bool operator==(const DailyBenefit&) const = default;
};

struct ReminderContent {
    QList<RandomDhikr> dhikr;
    QList<DailyVerse> verses;
    QList<DailyBenefit> benefits;
    bool operator==(const ReminderContent&) const = default;

    static QCoro::Task<ReminderContent> load(const ContentRoot& contentRoot);

    // From decoded JSON; `nullptr` stands for a file that was missing or unreadable.
    static QList<RandomDhikr> parseDhikr(const Json* base, const Json* overlay);
    static QList<DailyVerse> parseVerses(const Json* json);
    static QList<DailyBenefit> parseBenefits(const Json* seed, const Json* overlay);
};

} // namespace zorva
