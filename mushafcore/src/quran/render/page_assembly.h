#pragma once
// A whole mushaf page from its render blocks: surah banners, basmalahs and one
// printed line per ayah line, each in one row of the print's 15, the lines
// justified to the print's measure, and the column scaled down (never up) to the
// space offered; or, zoomed in, the same words
// as flowing text between the banners. The page keeps what it laid out for
// painting and for clicks.

#include "mushafcore/page_blocks.h"
#include "mushafcore/surah_banner.h"
#include "quran/render/page_lines.h"

#include <QHash>
#include <QRectF>

#include <memory>
#include <vector>

namespace mushafcore {

// The reader's cache of page blocks for one print. The reader controller owns
// one and fills it ahead of the pages; blocksFor builds a missing page at once.
class PageBlockCache {
public:
    explicit PageBlockCache(std::shared_ptr<const QpcV4PageRenderer> renderer);
    const std::vector<QpcV4RenderBlock>& blocksFor(int page);
    // Null while the page is not built.
    const std::vector<QpcV4RenderBlock>* find(int page) const;
    void insert(int page, std::vector<QpcV4RenderBlock> blocks) { m_blocks.insert(page, std::move(blocks)); }
    const std::shared_ptr<const QpcV4PageRenderer>& renderer() const { return m_renderer; }
    std::vector<QpcV4RenderBlock> flowBlocksFor(int page) { return flowBlocksOf(blocksFor(page)); }
    // Banners and basmalahs in page order, and before each of them (and at the
    // end) one flow block per ayah holding its words since the previous one.
    static std::vector<QpcV4RenderBlock> flowBlocksOf(const std::vector<QpcV4RenderBlock>& blocks);
    int cachedCount() const { return static_cast<int>(m_blocks.size()); }

private:
    std::shared_ptr<const QpcV4PageRenderer> m_renderer;
    QHash<int, std::vector<QpcV4RenderBlock>> m_blocks;
};

struct PageLook {
    QColor textColor = Qt::black;
    std::optional<QColor> markColor;
    bool isDark = false;
    BookmarksByColor bookmarksByColor;
    std::vector<int> bookmarkedAyahs;
};

class MushafPage {
public:
    enum class Kind { banner, basmalah, line, flowing, empty };
    struct Child {
        Kind kind = Kind::empty;
        int surahNumber = 0;
        std::shared_ptr<LineContent> content;
        QRectF rect; // in column coordinates
        double fontSize = 0;
    };

    MushafPage(int pageIndex, PageLook look);

    // Lays the page out in `available` (page area); false while the page font or
    // its blocks are not ready, when a progress indicator stands in its place.
    bool layout(PageBlockCache& cache, const PageReaderState& state, const ScreenMetrics& screen, QSizeF available);
    void paint(QPainter& painter, QPointF origin) const;
    // Whether paint() hands its surah banners, basmalahs or opening frame to the
    // picture's owner (BandPainting::onOwner): a page without them keeps that
    // thread free to paint a band of its own.
    bool handsOverOrnaments() const;
    // In the page area's coordinates.
    std::optional<WordHit> hitTest(QPointF point) const;
    // The surah whose banner lies under `point` (page area coordinates), if any.
    std::optional<int> bannerAt(QPointF point) const;
    // The notes dots of the page's ayah marks with their press areas, in the page
    // area's coordinates; each dot's size is scaled as the page is.
    std::vector<std::pair<NoteDot, QRectF>> noteDots() const;

    // Padding inside the page and margin above and below: pages 1 and 2 are narrower.
    static std::pair<double, double> paddingAndMargin(int pageIndex, double width, const ScreenMetrics& screen);
    // The built-in print's measure in em of the page's font size.
    static double measureEm(int pageIndex);

    const std::vector<Child>& children() const { return m_children; }
    double scale() const { return m_scale; }
    QRectF columnRect() const { return m_columnRect; }
    // The height of the page area the last layout fills: its rows as shown and the
    // margins above and below. Laid out without a bound on its height, that is
    // the page's own height at its width.
    double naturalHeight() const { return m_columnRect.height() * m_scale + 2 * m_margin; }
    bool flowing() const { return m_flowing; }
    // The ornament frame of the opening pages, in the page area's coordinates; empty on other pages.
    QRectF openingFrame() const { return m_openingFrame; }

private:
    void layoutPrinted(const std::vector<QpcV4RenderBlock>& blocks, const PageReaderState& state,
                       const ScreenMetrics& screen, QSizeF inner);
    void layoutFlowing(const std::vector<QpcV4RenderBlock>& blocks, const PageReaderState& state,
                       const ScreenMetrics& screen, QSizeF inner);

    int m_pageIndex;
    PageLook m_look;
    std::vector<Child> m_children;
    std::vector<std::unique_ptr<QpcV4RichTextLine>> m_lines;
    std::vector<std::unique_ptr<QpcV4FlowingText>> m_runs;
    double m_scale = 1;
    double m_margin = 0;
    QRectF m_columnRect;
    QRectF m_openingFrame;
    double m_openingFrameBand = 0;
    bool m_flowing = false;
    bool m_ready = false;
};

} // namespace mushafcore
