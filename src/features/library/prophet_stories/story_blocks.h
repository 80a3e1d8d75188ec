#pragma once
// The views of a story's blocks, one per kind, at a text size factor. Prose is
// justified with its Quran quotations in the Quran typeface; the ayah view
// quotes the ayat from the Quran model and opens the mushaf on them.

#include "features/library/prophet_stories/prophet_story.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace mushafcore {
struct SurahModel;
}

namespace zorva {

// The quotation and its reference for an ayah block, as the view shows them.
struct StoryAyahText {
    // Empty when the ayat are not there to quote.
    QString quotation;
    QString reference;
    // The first quoted ayah's page in the active print; 0 without ayat.
    int page = 0;
};
StoryAyahText storyAyahText(const AyahBlock& block, const std::vector<mushafcore::SurahModel>& surahs);

class StoryAyahView : public QWidget {
    Q_OBJECT
public:
    StoryAyahView(const AyahBlock& block, const std::vector<mushafcore::SurahModel>& surahs, double scale,
                  std::function<void(int page)> openAt, QWidget* parent = nullptr);
    const StoryAyahText& shown() const { return m_text; }
    // Whether a click opens the mushaf.
    bool opens() const { return m_text.page > 0; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StoryAyahText m_text;
    std::function<void(int page)> m_openAt;
};

// The view of one block; `openMushafAt` takes a page.
QWidget* storyBlockView(const StoryBlock& block, const std::vector<mushafcore::SurahModel>& surahs, double scale,
                        Qt::LayoutDirection direction, std::function<void(int page)> openMushafAt);

} // namespace zorva
