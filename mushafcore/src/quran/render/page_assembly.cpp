/*
 * Turns a page's render blocks into placed children, then paints them and answers clicks from the
 * same geometry. layout takes the blocks from PageBlockCache and passes them to layoutPrinted or
 * layoutFlowing, which leave the children in column coordinates, one scale, and a column rectangle
 * whose size is unscaled. paint, hitTest, bannerAt and noteDots all convert through that rectangle
 * and scale, so a change to one conversion has to reach the others. They give nothing until layout
 * has set m_ready.
 */
#include "quran/render/page_assembly.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_fonts_service.h"
#include "quran/render/band_painting.h"

#include <QPainter>

#include <algorithm>

#include <cmath>
#include <limits>
#include <optional>

namespace mushafcore {

namespace {

constexpr double kBannerSpace = 8; // above and below a banner in flowing text
// A printed page is 15 rows of one pitch: ayah lines, banners and basmalahs alike.
constexpr double kPrintedRows = 15;
constexpr double kBannerRowShare = 0.9;
constexpr double kBasmalahRowShare = 0.9;
// The ornament around the opening pages' text: its band and the gap inside it,
// as shares of the page width (both within the narrower measure's padding).
constexpr double kOpeningFrameBand = 0.035;
constexpr double kOpeningFrameGap = 0.015;

bool isOpeningPage(int pageIndex) { return pageIndex == 0 || pageIndex == 1; }

const std::vector<QpcV4WordSegment>* segmentsOf(const QpcV4RenderBlock& block)
{
    if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block))
        return &line->segments;
    if (const auto* flow = std::get_if<QpcV4AyahFlowBlock>(&block))
        return &flow->segments;
    return nullptr;
}

} // namespace

PageBlockCache::PageBlockCache(std::shared_ptr<const QpcV4PageRenderer> renderer) : m_renderer(std::move(renderer)) {}

// A page is built once and then kept, even when the result is empty; insert replaces it. The
// reference points into the hash, so a later insertion may leave it dangling: use it before asking
// for another page.
const std::vector<QpcV4RenderBlock>& PageBlockCache::blocksFor(int page)
{
    auto found = m_blocks.find(page);
    if (found == m_blocks.end())
        found = m_blocks.insert(page, m_renderer ? m_renderer->buildPage(page) : std::vector<QpcV4RenderBlock>{});
    return *found;
}

const std::vector<QpcV4RenderBlock>* PageBlockCache::find(int page) const
{
    const auto found = m_blocks.constFind(page);
    return found == m_blocks.constEnd() ? nullptr : &*found;
}

std::vector<QpcV4RenderBlock> PageBlockCache::flowBlocksOf(const std::vector<QpcV4RenderBlock>& blocks)
{
    std::vector<QpcV4RenderBlock> flow;
    std::vector<QpcV4AyahFlowBlock> pending;
    // order[i] is the ayahUq of pending[i], so both have to grow and be cleared together. Lines
    // with words of the ayahs 5 5 6 and 6 7 give three blocks: 5 5, 6 6 and 7.
    std::vector<int> order;
    const auto flush = [&] {
        for (QpcV4AyahFlowBlock& block : pending)
            flow.emplace_back(std::move(block));
        pending.clear();
        order.clear();
    };
    for (const QpcV4RenderBlock& block : blocks) {
        if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block)) {
            for (const QpcV4WordSegment& segment : line->segments) {
                const auto at = std::find(order.begin(), order.end(), segment.ayahUq);
                if (at == order.end()) {
                    order.push_back(segment.ayahUq);
                    pending.push_back(QpcV4AyahFlowBlock{{segment}});
                } else {
                    pending[static_cast<size_t>(at - order.begin())].segments.push_back(segment);
                }
            }
            continue;
        }
        flush();
        flow.push_back(block);
    }
    flush();
    return flow;
}

MushafPage::MushafPage(int pageIndex, PageLook look) : m_pageIndex(pageIndex), m_look(std::move(look)) {}

// A width that isn't finite falls back to the window's. A width of 375 in portrait gives an
// opening page a padding of 30 and a margin of 60; other pages get 8 and 0.
std::pair<double, double> MushafPage::paddingAndMargin(int pageIndex, double width, const ScreenMetrics& screen)
{
    const double w = std::isfinite(width) ? width : screen.window.width();
    if (pageIndex == 0 || pageIndex == 1)
        return {0.08 * w, screen.isPortrait() ? 0.16 * w : 0.01 * screen.window.height()};
    return {8, 0};
}

// Dividing by the font size frees the measure from the window: 375 less the padding is 315 on the
// opening pages and 359 elsewhere, and layoutPrinted multiplies the em by the font size in use.
double MushafPage::measureEm(int pageIndex)
{
    // The line the 375 × 812 design window leaves at the page's own size.
    const ScreenMetrics design = ScreenMetrics::forWindow(QSizeF(375, 812));
    const double padding = paddingAndMargin(pageIndex, 375, design).first;
    return (375 - 2 * padding) / PageFontSizeHelper::getFontSize(pageIndex, design);
}

bool MushafPage::layout(PageBlockCache& cache, const PageReaderState& state, const ScreenMetrics& screen,
                        QSizeF available)
{
    m_children.clear();
    m_ready = false;
    m_openingFrame = QRectF();
    m_flowing = state.isFlowingLayout();
    // Counts as laid out although it has no children, so the caller has nothing to wait for;
    // m_ready stays false, and paint and the hit tests do nothing.
    if (!state.isQpcV4Enabled())
        return true;
    const int page = m_pageIndex + 1;
    if (!QuranFontsService::isPageReady(page))
        return false;
    const std::vector<QpcV4RenderBlock> blocks = m_flowing ? cache.flowBlocksFor(page) : cache.blocksFor(page);
    if (blocks.empty())
        return false;
    auto [padding, margin] = paddingAndMargin(m_pageIndex, available.width(), screen);
    // The opening pages' ornament takes its room out of the padding, and out of
    // the margin where that is narrower (a landscape window).
    const bool framed = !m_flowing && isOpeningPage(m_pageIndex);
    const double frameRoom = (kOpeningFrameBand + kOpeningFrameGap) * available.width();
    // On a page 800 wide in a landscape window 400 high, the margin of 4 grows to the frame's 40.
    // In portrait 0.16 of the width already exceeds the frame's 0.05.
    if (framed)
        margin = std::max(margin, frameRoom);
    const QSizeF inner(std::max(0.0, available.width() - 2 * padding), std::max(0.0, available.height() - 2 * margin));
    if (m_flowing)
        layoutFlowing(blocks, state, screen, inner);
    else
        layoutPrinted(blocks, state, screen, inner);
    // Both layouts place the column inside the padding; this moves it to page area coordinates.
    // The children are relative to the column and need no shift.
    m_columnRect.translate(padding, margin);
    m_margin = margin;
    if (framed) {
        // m_columnRect keeps the unscaled size, so the ornament is measured from the scaled one;
        // otherwise it would stand too far from text that was shrunk.
        const QRectF shown(m_columnRect.topLeft(), m_columnRect.size() * m_scale);
        m_openingFrame = shown.adjusted(-frameRoom, -frameRoom, frameRoom, frameRoom);
        m_openingFrameBand = kOpeningFrameBand * available.width();
    }
    m_ready = true;
    return true;
}

// Works in two passes, because the common width is known only after the lines have been measured
// without a bound. The first builds the children and finds the widest line, the second gives them
// their rows and centres them there.
void MushafPage::layoutPrinted(const std::vector<QpcV4RenderBlock>& blocks, const PageReaderState& state,
                               const ScreenMetrics& screen, QSizeF inner)
{
    // Slots go by block index and are kept between layouts, so line components are reused and need
    // all their inputs set again below. The list only grows, which keeps i in range.
    if (m_lines.size() < blocks.size())
        m_lines.resize(blocks.size());
    const SurahFrameStyle style = SurahFrameChoice::instance().style();
    const auto [fontSize, lineHeight] = QpcV4RichTextLine::fontSizeAndLineHeight(m_pageIndex, screen);
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    double widest = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const QpcV4RenderBlock& block = blocks[i];
        Child child;
        if (const auto* header = std::get_if<QpcV4SurahHeaderBlock>(&block)) {
            child.kind = Kind::banner;
            child.surahNumber = header->surahNumber;
        } else if (const auto* basmalah = std::get_if<QpcV4BasmallahBlock>(&block)) {
            child.kind = Kind::basmalah;
            child.surahNumber = basmalah->surahNumber;
        } else if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block)) {
            auto& component = m_lines[i];
            if (!component)
                component = std::make_unique<QpcV4RichTextLine>();
            component->pageIndex = m_pageIndex;
            component->textColor = m_look.textColor;
            component->isDark = m_look.isDark;
            component->bookmarksByColor = m_look.bookmarksByColor;
            component->markColor = m_look.markColor;
            component->bookmarkedAyahs = m_look.bookmarkedAyahs;
            component->segments = line->segments;
            component->isCentered = line->isCentered;
            component->wordGap = line->wordGap;
            child.kind = Kind::line;
            child.content = component->build(state, screen);
            child.content->layout(unbounded);
            widest = std::max(widest, child.content->size().width());
        }
        m_children.push_back(std::move(child));
    }
    // Every printed line fills the print's measure, whatever the words of the
    // page; a pack print fills its lines to its own measure with word gaps.
    const bool builtIn = !Mushaf1405::instance().isActive();
    // The widest line counts even when it exceeds the print's measure, so no line is squeezed
    // below its own width; the whole column is scaled down later instead.
    const double width = std::max(widest, builtIn ? measureEm(m_pageIndex) * fontSize : 0.0);
    // One pitch for every row, banners and basmalahs included, as on a printed page.
    const double pitch = fontSize * lineHeight;
    // The size wanted for the window, capped so that the basmalah's line height fills at most 0.9
    // of a row. Dividing by kLineHeight turns that height into a font size.
    const double basmalahSize = std::min((screen.isPortrait() ? 20 : 80) * screen.fontFactor,
                                         kBasmalahRowShare * pitch / BasmallahWidget::kLineHeight);
    const double rows = std::max<double>(kPrintedRows, static_cast<double>(m_children.size()));
    // The opening pages stand in the middle of their frame.
    double y = isOpeningPage(m_pageIndex) ? (rows - static_cast<double>(m_children.size())) * pitch / 2 : 0;
    // On an opening page 8 children in 15 rows start (15 - 8) / 2 = 3.5 rows down. Other pages
    // start at the top and keep spare rows at the bottom.
    for (Child& child : m_children) {
        const QRectF row(0, y, width, pitch);
        switch (child.kind) {
        case Kind::banner: {
            const QSizeF size = SurahFrameGeometry::fit(style, width, kBannerRowShare * pitch).size;
            child.rect = QRectF(QPointF(row.center().x() - size.width() / 2, row.center().y() - size.height() / 2), size);
            break;
        }
        case Kind::basmalah: {
            child.fontSize = basmalahSize;
            const QSizeF size = BasmallahWidget::size(child.surahNumber, basmalahSize, 0);
            child.rect = QRectF(QPointF(row.center().x() - size.width() / 2, row.center().y() - size.height() / 2), size);
            break;
        }
        case Kind::line:
            child.content->layout(width);
            child.rect = QRectF(QPointF(0, row.center().y() - child.content->size().height() / 2),
                                child.content->size());
            break;
        case Kind::flowing:
        case Kind::empty:
            child.rect = row;
            break;
        }
        y += pitch;
    }
    const QSizeF laid(width, rows * pitch);
    m_scale = 1;
    // A column of 400 by 900 in a space of 360 by 720 compares 1, 0.9 and 0.8 and takes 0.8, so it
    // shows as 320 by 720. An endless height gives an endless ratio, which never wins, and an
    // empty column skips the division.
    if (laid.width() > 0 && laid.height() > 0)
        m_scale = std::min({1.0, inner.width() / laid.width(), inner.height() / laid.height()});
    const QSizeF shown = laid * m_scale;
    // Without a bound on its height the page is as tall as its rows, from the top.
    const double top = std::isfinite(inner.height()) ? (inner.height() - shown.height()) / 2 : 0;
    // Centred by the shown size but stored with the laid one: 320 shown in 360 starts at 20, while
    // the rectangle keeps its width of 400. Readers of its size multiply by m_scale.
    m_columnRect = QRectF(QPointF((inner.width() - shown.width()) / 2, top), laid);
}

// Joins the words of neighbouring blocks into one run, so ayahs follow each other in a single
// text, and closes the run at a banner, a basmalah or the end. y is the top of the next child and
// finally the column's height.
void MushafPage::layoutFlowing(const std::vector<QpcV4RenderBlock>& blocks, const PageReaderState& state,
                               const ScreenMetrics& screen, QSizeF inner)
{
    std::vector<QpcV4WordSegment> pending;
    // Counts the m_runs used in this layout. They outlast it, so a new layout takes them in order
    // and makes another only when they run out.
    size_t runs = 0;
    double y = 0;
    const double width = inner.width();
    const auto flush = [&] {
        if (pending.empty())
            return;
        if (m_runs.size() <= runs)
            m_runs.push_back(std::make_unique<QpcV4FlowingText>());
        QpcV4FlowingText& run = *m_runs[runs++];
        run.pageIndex = m_pageIndex;
        run.segments = pending;
        run.textColor = m_look.textColor;
        run.isDark = m_look.isDark;
        run.markColor = m_look.markColor;
        run.bookmarkedAyahs = m_look.bookmarkedAyahs;
        Child child;
        child.kind = Kind::flowing;
        child.content = run.build(state, screen, width);
        const QSizeF size = child.content->size();
        const double fontSize = PageFontSizeHelper::hafsFontSize(screen, width) * state.zoom;
        // 0.18 em of room on the left, 0.3 em on the right.
        child.rect = QRectF(0.18 * fontSize, y, size.width(), size.height());
        y += size.height();
        m_children.push_back(std::move(child));
        pending.clear();
    };
    const SurahFrameStyle style = SurahFrameChoice::instance().style();
    for (const QpcV4RenderBlock& block : blocks) {
        if (const auto* header = std::get_if<QpcV4SurahHeaderBlock>(&block)) {
            flush();
            const SurahFrameGeometry banner = SurahFrameGeometry::fit(style, 150 * screen.widthFactor, 40 * screen.heightFactor);
            Child child;
            child.kind = Kind::banner;
            child.surahNumber = header->surahNumber;
            // The space is left on both sides: a banner 40 high at y = 100 covers 108 to 148, and
            // the next child starts at 156.
            child.rect = QRectF((width - banner.size.width()) / 2, y + kBannerSpace, banner.size.width(), banner.size.height());
            y += banner.size.height() + 2 * kBannerSpace;
            m_children.push_back(std::move(child));
        } else if (const auto* basmalah = std::get_if<QpcV4BasmallahBlock>(&block)) {
            flush();
            const QSizeF size = BasmallahWidget::size(basmalah->surahNumber, 50, 24);
            Child child;
            child.kind = Kind::basmalah;
            child.surahNumber = basmalah->surahNumber;
            child.fontSize = 50;
            child.rect = QRectF((width - size.width()) / 2, y, size.width(), size.height());
            y += size.height() + 8;
            m_children.push_back(std::move(child));
        } else if (const std::vector<QpcV4WordSegment>* segments = segmentsOf(block)) {
            pending.insert(pending.end(), segments->begin(), segments->end());
        }
    }
    flush();
    m_scale = 1;
    m_columnRect = QRectF(0, 0, width, y);
}

// Has to stay in step with paint: whatever is drawn through BandPainting::onOwner there must count
// here, or a caller would take the owner's thread to be free.
bool MushafPage::handsOverOrnaments() const
{
    return !m_openingFrame.isEmpty() || std::any_of(m_children.begin(), m_children.end(), [](const Child& child) {
               return child.kind == Kind::banner || child.kind == Kind::basmalah;
           });
}

void MushafPage::paint(QPainter& painter, QPointF origin) const
{
    if (!m_ready)
        return;
    if (!m_openingFrame.isEmpty()) {
        // The frames' pictures are decoded once, by the thread that owns them.
        BandPainting::onOwner([&] {
            if (const auto frame = PageFrameStyles::painter(PageFrameStyle::madinah1405, m_openingFrameBand)) {
                painter.save();
                painter.translate(origin + m_openingFrame.topLeft());
                frame->paint(painter, m_openingFrame.size());
                painter.restore();
            }
        });
    }
    painter.save();
    // Moves first and scales second; the other way round the column's offset would be scaled as
    // well.
    painter.translate(origin + m_columnRect.topLeft());
    painter.scale(m_scale, m_scale);
    // Painted in bands, a band skips the banners and basmalahs far from it (their
    // ornaments are costly fills); a margin of their own height keeps any flourish.
    std::optional<QRectF> visible;
    // Read after the move and the scaling, because clipBoundingRect answers in the painter's
    // current coordinates, which are now those of the children.
    if (painter.hasClipping())
        visible = painter.clipBoundingRect();
    // A banner from 100 to 140 is drawn when the clip reaches into 60 to 180. Without a clip
    // nothing is out of view.
    const auto outOfView = [&visible](const QRectF& rect) {
        const qreal margin = rect.height();
        return visible && !visible->intersects(rect.adjusted(-margin, -margin, margin, margin));
    };
    for (const Child& child : m_children) {
        if ((child.kind == Kind::banner || child.kind == Kind::basmalah) && outOfView(child.rect))
            continue;
        // A line whose ink lies wholly outside the clip is skipped too: a band, or
        // the lines of a moved highlight, then draws only the lines it shows.
        if (child.content && visible && !visible->intersects(child.content->inkBounds().translated(child.rect.topLeft())))
            continue;
        switch (child.kind) {
        case Kind::banner: {
            // Its picture and the name's font are loaded once, by the thread that owns them.
            BandPainting::onOwner([&] {
                SurahFrame::paint(painter, child.rect, SurahFrameChoice::instance().style(), child.surahNumber,
                                  QString(), m_look.textColor);
            });
            break;
        }
        case Kind::basmalah: {
            // The 24 or 0 repeats what layoutFlowing or layoutPrinted passed to
            // BasmallahWidget::size; changed in one place only, the drawing may no longer match
            // its rectangle.
            BandPainting::onOwner([&] {
                BasmallahWidget::paint(painter, child.rect, child.surahNumber, child.fontSize, m_flowing ? 24 : 0,
                                       m_look.textColor);
            });
            break;
        }
        case Kind::line:
        case Kind::flowing:
            child.content->paint(painter, child.rect.topLeft());
            break;
        case Kind::empty:
            break;
        }
    }
    painter.restore();
}

// Undoes paint's move and scale: with the column at (20, 40) and a scale of 0.5, the point (120,
// 90) becomes (200, 100). The first child with content under the point decides, even if its own
// test finds no word. A scale of 0, left by an area without room, is turned away before the
// division.
std::optional<WordHit> MushafPage::hitTest(QPointF point) const
{
    if (!m_ready || m_scale <= 0)
        return std::nullopt;
    const QPointF local = (point - m_columnRect.topLeft()) / m_scale;
    for (const Child& child : m_children) {
        if (child.content && child.rect.contains(local))
            return child.content->hitTest(local - child.rect.topLeft());
    }
    return std::nullopt;
}

std::vector<std::pair<NoteDot, QRectF>> MushafPage::noteDots() const
{
    std::vector<std::pair<NoteDot, QRectF>> dots;
    if (!m_ready || m_scale <= 0)
        return dots;
    for (const Child& child : m_children) {
        if (!child.content)
            continue;
        for (auto [dot, area] : child.content->noteDotPlaces()) {
            // dot is a copy, so scaling it leaves the content's own dot as it was, and repeated
            // calls don't shrink it further.
            dot.size *= m_scale;
            const QRectF onColumn = area.translated(child.rect.topLeft());
            dots.emplace_back(dot, QRectF(m_columnRect.topLeft() + onColumn.topLeft() * m_scale, onColumn.size() * m_scale));
        }
    }
    return dots;
}

// Banners have no content to ask, so the rectangle alone decides. A surah number of 0, the default
// of Child, is passed over.
std::optional<int> MushafPage::bannerAt(QPointF point) const
{
    if (!m_ready || m_scale <= 0)
        return std::nullopt;
    const QPointF local = (point - m_columnRect.topLeft()) / m_scale;
    for (const Child& child : m_children) {
        if (child.kind == Kind::banner && child.surahNumber > 0 && child.rect.contains(local))
            return child.surahNumber;
    }
    return std::nullopt;
}

} // namespace mushafcore
