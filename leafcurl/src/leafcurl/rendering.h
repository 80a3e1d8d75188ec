#pragma once
// A CPU painter for one frame of a page turn: the flat half-books under the
// leaf, the blurred shadow the leaf casts, the leaf as shaded, textured
// triangles with an additive sheen, and the line along its free edge. All
// working buffers are kept between frames.

#include <QImage>

#include <cstdint>
#include <vector>

namespace leafcurl {

class FlipScene;

// Maps the book's drawing space onto target pixels: px = sx·x + tx, py = sy·y + ty.
struct BookPixelMap {
    double sx = 1, tx = 0, sy = 1, ty = 0;
};

// Where a frame's time went, in milliseconds. `shadow` is the making of the
// blurred silhouette; darkening the page with it is part of `base`.
struct BookFrameStages {
    double geometry = 0, base = 0, shadow = 0, shading = 0, leaf = 0, edge = 0;
};

class BookRenderer {
public:
    // Paints the scene's book of width × height drawing units into `target`
    // (ARGB32 premultiplied); nothing outside the target is touched.
    void paint(QImage& target, FlipScene& scene, double width, double height, const BookPixelMap& map,
        BookFrameStages* stages = nullptr);
    // Forgets the atlas it prepared; the next leaf prepares it again.
    void releaseAtlas();
    const QImage* preparedAtlas() const { return m_atlasSource; }

    struct Span {
        float x0, x1;
    };

private:
    struct PixelRect {
        double x0, y0, x1, y1;
    };
    // An atlas cell drawn into a half of the book, worked out once and then
    // drawn a row, or part of a row, at a time.
    struct CellBlit {
        int xa = 0, xb = 0, ya = 0, yb = 0;
        double ax = 1, bx = 0, ay = 1, by = 0;
        bool nearest = false, straight = false;
        int32_t step = 0;
        int cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
    };
    CellBlit planBlit(const QImage& target, int cell, const PixelRect& half) const;
    void blitRow(uint32_t* row, int y, const CellBlit& plan, int colFrom = 0, int colTo = 1 << 30) const;
    // With `leafFirst` only the pixels the opaque leaf left unpainted.
    void drawBase(QImage& target, bool wake, bool leafFirst);
    // The shadow's blurred silhouette is made first; its rows are then darkened
    // right after the base has drawn them, while they are still in the cache.
    void prepareCastShadow(const QImage& target, double lift);
    void shadeRow(uint32_t* row, int y, int colFrom, int colTo);
    // Mask row r widened over at least columns [from, to) of the shadow.
    const uint16_t* wideRow(int r, int from, int to);
    void drawLeaf(QImage& target);
    // The leaf over an atlas with no transparent texel: nothing is read back from the target.
    // It goes before the base and records which pixels it painted.
    void drawOpaqueLeaf(QImage& target);
    void drawEdge(QImage& target);
    void drawBindingShade(QImage& target);
    void polygonSpans(const std::vector<float>& points, int row, std::vector<Span>& spans);
    const QImage& atlasFor(const QImage& atlas);

    FlipScene* m_scene = nullptr;
    BookPixelMap m_map;
    double m_width = 0, m_height = 0;
    const QImage* m_atlasSource = nullptr;
    QImage m_atlas;
    bool m_atlasOpaque = false;
    std::vector<uint32_t> m_strips; // the atlas in vertical strips, for the leaf
    size_t m_stripSize = 0;
    std::vector<float> m_px; // vertex positions in target pixels
    std::vector<float> m_vertexLight; // shade and sheen per vertex, 0..255
    std::vector<float> m_polygon;
    std::vector<Span> m_spans;
    std::vector<std::pair<float, int>> m_crossings;
    std::vector<uint8_t> m_mask, m_maskTmp, m_maskTurned;
    std::vector<float> m_maskVertex; // shadow positions in mask cells
    struct ShadowPlan {
        bool on = false;
        int xa = 0, xb = 0, gx0 = 0, gy0 = 0, gw = 0, gh = 0, factor = 1;
        uint32_t strength = 0;
    };
    ShadowPlan m_shadow;
    std::vector<uint32_t> m_columnSums;
    std::vector<int> m_columnCell;
    std::vector<uint16_t> m_columnWeight;
    std::vector<uint16_t> m_wideMask;
    std::vector<uint8_t> m_wideRowAny;
    std::vector<int> m_wideFrom, m_wideTo; // where each widened row darkens at all
    std::vector<int> m_wideDoneFrom, m_wideDoneTo; // the columns each row is widened over so far
    std::vector<uint16_t> m_wideZero;
    std::vector<uint16_t> m_bindingRow;
    std::vector<uint64_t> m_leafCover; // one bit a target pixel the opaque leaf painted
    int m_coverWords = 0;
};

} // namespace leafcurl
