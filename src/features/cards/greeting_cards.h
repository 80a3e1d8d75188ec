#pragma once
// Ready-made greeting cards from the content seed library/greeting_cards_seed.json,
// so new cards come with content packs. The first load that yields cards is kept
// for the rest of the run.

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <array>
#include <optional>

#include "utils/json.h"

namespace zorva {

class ContentRoot;

enum class GreetingCategory { ramadan, eid, calm, joy };
inline constexpr std::array<GreetingCategory, 4> kGreetingCategories = {
    GreetingCategory::ramadan, GreetingCategory::eid, GreetingCategory::calm, GreetingCategory::joy};

struct GreetingLook {
    QColor first;
    QColor last;
    bool dark = false;
};

QString greetingCategoryId(GreetingCategory category);
// Joy for anything that is not a category's id.
GreetingCategory greetingCategoryFromId(const QString& value);
GreetingLook greetingLook(GreetingCategory category);

struct GreetingCard {
    QString id;
    GreetingCategory category = GreetingCategory::joy;
    QString titleAr;
    QString titleEn;
    QString messageAr;
    QString messageEn;
    bool operator==(const GreetingCard&) const = default;

    // Nothing when the id, the Arabic title or the Arabic message is missing.
    static std::optional<GreetingCard> fromJson(const Json& object);
    // The texts in the language of `languageCode`: Arabic for "ar", else English
    // with the Arabic standing in for an empty one.
    QString title(const QString& languageCode) const;
    QString message(const QString& languageCode) const;
};

class GreetingCards {
public:
    static constexpr const char* kSeedId = "library/greeting_cards_seed.json";

    // The cards of a seed's text, first of each id, ordered by category (seed order within one).
    static QList<GreetingCard> parse(const QString& text);

    // The kept list when there is one; else the seed read and parsed (and kept
    // when it yields cards). Empty when the seed is missing, not UTF-8 or not JSON.
    QCoro::Task<QList<GreetingCard>> load(const ContentRoot& root);

    // The application's cards, kept for the whole run.
    static GreetingCards& instance();

private:
    QList<GreetingCard> m_cached;
};

} // namespace zorva
