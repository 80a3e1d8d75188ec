#pragma once
// The prophet stories of one language, its "shelf": for every prophet number of
// the prophets encyclopedia, the story in that language, else in Arabic. Each
// language's shelf is read once (callers who come while it is read share the
// read) and kept for the life of the process, until a reload.

#include "features/library/prophet_stories/prophet_story.h"
#include "utils/shared_attempt.h"

#include <QCoroTask>
#include <QHash>

#include <map>
#include <memory>

namespace zorva {

class ContentRoot;

using ProphetStoryShelf = std::map<int, ProphetStory>;

class ProphetStoryService {
public:
    ProphetStoryService() = default;
    ProphetStoryService(const ProphetStoryService&) = delete;
    ProphetStoryService& operator=(const ProphetStoryService&) = delete;

    static ProphetStoryService& instance();

    QCoro::Task<ProphetStoryShelf> shelf(const ContentRoot& root, QString lang, bool reload = false);
    // "library/prophets_full/<lang>/<n>.json".
    static QString storyId(int n, const QString& lang);

    int filesRead() const { return m_reads; }

private:
    QCoro::Task<ProphetStoryShelf> read(const ContentRoot& root, QString lang);
    QCoro::Task<std::optional<ProphetStory>> story(const ContentRoot& root, int n, QString lang);
    QCoro::Task<QList<int>> prophetNumbers(const ContentRoot& root);

    QHash<QString, ProphetStoryShelf> m_shelves;
    QHash<QString, std::shared_ptr<SharedAttempt<ProphetStoryShelf>>> m_loads;
    int m_reads = 0;
};

} // namespace zorva
