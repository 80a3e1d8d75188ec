/*
 * Narrows a list of topics to those whose titles and notes, joined and normalised as one text,
 * match the parsed query.
 */
#include "features/quran_topics/quran_topics.h"

#include "features/search/search_query.h"
#include "utils/arabic_text.h"

#include <QStringList>

namespace zorva {

QList<ContentSection> filterQuranTopics(const QList<ContentSection>& topics, QStringView text)
{
    const std::optional<SearchQuery> query = SearchQuery::parse(text);
    if (!query)
        return topics;
    QList<ContentSection> kept;
    for (const ContentSection& topic : topics) {
        QStringList parts{topic.arabicTitle, topic.englishTitle};
        for (const ContentItem& item : topic.items)
            parts.append(item.note);
        // Joining the parts first lets one query word match a title and another a note.
        if (query->matches(ArabicText::normalizeForSearch(parts.join(u' '))))
            kept.append(topic);
    }
    return kept;
}

} // namespace zorva
