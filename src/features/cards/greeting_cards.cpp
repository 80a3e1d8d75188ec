/*
 * Reads greeting cards from a JSON seed and gives each category its id and its look. load()
 * fetches the bytes, checks that they are UTF-8 and hands the text to parse(), which drops
 * unusable cards and sorts the rest. Input that can't be read leads to an empty list, not to an
 * error. A list with cards in it is kept for later calls on the same object, and instance() shares
 * one such object across the program.
 */
#include "features/cards/greeting_cards.h"

#include "content/content_root.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace zorva {

namespace {

// A missing key, a value that is not a string and a text of spaces alone all come back empty, so
// callers have one case to check.
QString greetingField(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return {};
    return fromStd(found->get<std::string>()).trimmed();
}

} // namespace

QString greetingCategoryId(GreetingCategory category)
{
    switch (category) {
    case GreetingCategory::ramadan: return QStringLiteral("ramadan");
    case GreetingCategory::eid: return QStringLiteral("eid");
    case GreetingCategory::calm: return QStringLiteral("calm");
    case GreetingCategory::joy: return QStringLiteral("joy");
    }
    // Reached only by a value outside the enum; it matches the fallback used when reading an id.
    return QStringLiteral("joy");
}

GreetingCategory greetingCategoryFromId(const QString& value)
{
    // Compares against the ids written above, so their spelling lives in one place. An unknown or
    // empty id becomes joy, and the card is kept.
    for (GreetingCategory category : kGreetingCategories)
        if (greetingCategoryId(category) == value)
            return category;
    return GreetingCategory::joy;
}

GreetingLook greetingLook(GreetingCategory category)
{
    switch (category) {
    // The third value is true for the two dark gradients and false for the two light ones.
    case GreetingCategory::ramadan: return {QColor::fromRgba(0xFF243456), QColor::fromRgba(0xFF101830), true};
    case GreetingCategory::eid: return {QColor::fromRgba(0xFF1F4D3E), QColor::fromRgba(0xFF0E2A21), true};
    case GreetingCategory::calm: return {QColor::fromRgba(0xFFE7F2EC), QColor::fromRgba(0xFFFBFEFC), false};
    case GreetingCategory::joy: return {QColor::fromRgba(0xFFF6E8C6), QColor::fromRgba(0xFFFFFDF8), false};
    }
    return {};
}

std::optional<GreetingCard> GreetingCard::fromJson(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    GreetingCard card;
    card.id = greetingField(object, "id");
    card.titleAr = greetingField(object, "title_ar");
    card.messageAr = greetingField(object, "message_ar");
    // The id and both Arabic texts are required because the English ones fall back to them; a card
    // without English is still complete.
    if (card.id.isEmpty() || card.titleAr.isEmpty() || card.messageAr.isEmpty())
        return std::nullopt;
    card.category = greetingCategoryFromId(greetingField(object, "category"));
    card.titleEn = greetingField(object, "title_en");
    card.messageEn = greetingField(object, "message_en");
    return card;
}

QString GreetingCard::title(const QString& languageCode) const
{
    // The condition is the whole "or" before the question mark. Any language other than Arabic
    // gets the English title when there is one, so "fr" reads English too.
    return languageCode == QLatin1String("ar") || titleEn.isEmpty() ? titleAr : titleEn;
}

QString GreetingCard::message(const QString& languageCode) const
{
    return languageCode == QLatin1String("ar") || messageEn.isEmpty() ? messageAr : messageEn;
}

QList<GreetingCard> GreetingCards::parse(const QString& text)
{
    const std::optional<Json> seed = tryParseJson(text.toUtf8());
    if (!seed || !seed->is_object())
        return {};
    const auto cards = seed->find("cards");
    if (cards == seed->end() || !cards->is_array())
        return {};
    QList<GreetingCard> found;
    QSet<QString> seen;
    for (const Json& element : *cards) {
        const std::optional<GreetingCard> card = GreetingCard::fromJson(element);
        // The first card with an id wins. A card that was rejected does not use up its id, so a
        // later valid one can still take it.
        if (!card || seen.contains(card->id))
            continue;
        seen.insert(card->id);
        found.append(*card);
    }
    // Orders by the enum's order of categories; being stable, it keeps the seed's order within
    // each category.
    std::stable_sort(found.begin(), found.end(),
                     [](const GreetingCard& a, const GreetingCard& b) { return a.category < b.category; });
    return found;
}

QCoro::Task<QList<GreetingCard>> GreetingCards::load(const ContentRoot& root)
{
    // A copy: a task's return moves from a member it is handed.
    if (!m_cached.isEmpty()) {
        QList<GreetingCard> kept = m_cached;
        co_return kept;
    }
    const std::optional<QByteArray> bytes = co_await root.read(QString::fromLatin1(kSeedId));
    if (!bytes)
        co_return QList<GreetingCard>{};
    // Stateless, so a character cut off at the end of the data counts as an error and is not held
    // back for a next piece.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(*bytes);
    // The decoding happens while the string above is built, so the error state means something
    // only after that line.
    if (utf8.hasError())
        co_return QList<GreetingCard>{};
    QList<GreetingCard> cards = parse(text);
    // An empty result is not kept, so the next call reads the seed again.
    if (!cards.isEmpty())
        m_cached = cards;
    co_return cards;
}

GreetingCards& GreetingCards::instance()
{
    // Built on first use and kept until the program ends, and its cached list with it.
    static GreetingCards cards;
    return cards;
}

} // namespace zorva
