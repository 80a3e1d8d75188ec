#pragma once
// One encyclopedia: its introduction over the tiles of its entries; a tile
// opens the whole entry in a window, which in the prophets encyclopedia offers
// the prophet's full story when one is installed.

#include "features/content_status/loading_page.h"
#include "features/library/encyclopedia/encyclopedia_models.h"
#include "features/library/prophet_stories/prophet_story_service.h"

#include <QCoroTask>

#include <map>
#include <optional>

namespace zorva {

class ContentRoot;
struct EncyclopediaRow;

class EncyclopediaScreen : public LoadingPage {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kTileWidth = 260;
    static constexpr int kTileHeight = 128;
    static constexpr int kTileGap = 8;

    EncyclopediaScreen(QString title, QString intro, QString contentId, QString introIcon, const ContentRoot* root,
                       ProphetStoryService& stories = ProphetStoryService::instance(), QWidget* parent = nullptr);

    bool isReady() const { return m_entries.has_value(); }
    bool failed() const { return m_failed; }
    const QList<EncyclopediaEntry>& entries() const;
    bool hasStory(const EncyclopediaEntry& entry) const { return m_stories.count(int(entry.n)) > 0; }
    // Entry number to name, for the entries that have a story.
    std::map<int, QString> storyNames() const;
    void openDetail(const EncyclopediaEntry& entry);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void rebuild();
    bool hasStories() const;

    QString m_title;
    QString m_intro;
    QString m_contentId;
    QString m_introIcon;
    const ContentRoot* m_root;
    ProphetStoryService& m_storyService;
    QString m_language;
    std::optional<QList<EncyclopediaEntry>> m_entries;
    ProphetStoryShelf m_stories;
    bool m_failed = false;
};

QCoro::Task<> openEncyclopedia(QWidget* context, const EncyclopediaRow& row);

} // namespace zorva
