#pragma once
// The account of one expedition, quoted word for word in Arabic from its source
// book, with the book, its author and the pages the quotes span.

#include "features/content_status/loading_page.h"
#include "features/seerah/seerah_models.h"

#include <QCoroTask>

#include <memory>

namespace zorva {

class ContentRoot;
class SeerahService;

class SeerahBattleStoryScreen : public LoadingPage {
    Q_OBJECT
public:
    SeerahBattleStoryScreen(int row, SeerahTableRow tableRow, const ContentRoot* root, SeerahService& service,
                            QWidget* parent = nullptr);

    bool failed() const { return m_failed; }
    const SeerahBattleStories* stories() const { return m_stories.get(); }
    QCoro::Task<> load();

private:
    void rebuild();
    QWidget* storyBody(const SeerahBattleStory& story);

    int m_row;
    SeerahTableRow m_tableRow;
    const ContentRoot* m_root;
    SeerahService& m_service;
    std::shared_ptr<const SeerahBattleStories> m_stories;
    bool m_failed = false;
};

// The source line's parts after "Source: ": the book (always), the author, the pages.
QString seerahSourceParts(const SeerahBattleStories& stories, const SeerahBattleStory& story);

// The route "seerah_battle"; `row` is the position in the table "battles".
QCoro::Task<> openSeerahBattle(QWidget* context, int row, SeerahTableRow tableRow);

} // namespace zorva
