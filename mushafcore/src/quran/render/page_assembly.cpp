#include "quran/render/page_assembly.h"

#include "mushafcore/quran_fonts_service.h"

#include <QPainter>

#include <cmath>
#include <limits>
#include <optional>

namespace mushafcore {

namespace {

constexpr double kBannerSpace = 8; // above and below a banner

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

ColumnLayout ColumnLayout::of(const std::vector<ColumnChild>& children, double maxWidth)
{
    ColumnLayout layout;
    double width = 0;
    std::vector<QSizeF> sizes(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].fullLine)
            continue;
        sizes[i] = QSizeF(std::min(children[i].natural.width(), maxWidth), children[i].natural.height());
        width = std::max(width, sizes[i].width());
    }
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i].fullLine)
            continue;
        if (width > 0) {
            sizes[i] = QSizeF(width, children[i].heightAt ? children[i].heightAt(width) : children[i].natural.height());
        } else {
            sizes[i] = QSizeF(std::min(children[i].natural.width(), maxWidth), children[i].natural.height());
            width = sizes[i].width();
        }
    }
    double y = 0;
    for (const QSizeF& size : sizes) {
        layout.rects.emplace_back(QPointF((width - size.width()) / 2, y), size);
        y += size.height();
    }
    layout.size = QSizeF(std::min(width, maxWidth), y);
    return layout;
}

MushafPage::MushafPage(int pageIndex, PageLook look) : m_pageIndex(pageIndex), m_look(std::move(look)) {}

std::pair<double, double> MushafPage::paddingAndMargin(int pageIndex, double width, const ScreenMetrics& screen)
{
    const double w = std::isfinite(width) ? width : screen.window.width();
    if (pageIndex == 0 || pageIndex == 1)
        return {0.08 * w, screen.isPortrait() ? 0.16 * w : 0.01 * screen.window.height()};
    return {8, 0};
}

bool MushafPage::layout(PageBlockCache& cache, const PageReaderState& state, const ScreenMetrics& screen,
                        QSizeF available)
{
    m_children.clear();
    m_ready = false;
    m_flowing = state.isFlowingLayout();
    if (!state.isQpcV4Enabled())
        return true;
    const int page = m_pageIndex + 1;
    if (!QuranFontsService::isPageReady(page))
        return false;
    const std::vector<QpcV4RenderBlock> blocks = m_flowing ? cache.flowBlocksFor(page) : cache.blocksFor(page);
    if (blocks.empty())
        return false;
    const auto [padding, margin] = paddingAndMargin(m_pageIndex, available.width(), screen);
    const QSizeF inner(std::max(0.0, available.width() - 2 * padding), std::max(0.0, available.height() - 2 * margin));
    if (m_flowing)
        layoutFlowing(blocks, state, screen, inner);
    else
        layoutPrinted(blocks, state, screen, inner);
    m_columnRect.translate(padding, margin);
    m_ready = true;
    return true;
}

void MushafPage::layoutPrinted(const std::vector<QpcV4RenderBlock>& blocks, const PageReaderState& state,
                               const ScreenMetrics& screen, QSizeF inner)
{
    if (m_lines.size() < blocks.size())
        m_lines.resize(blocks.size());
    const SurahFrameStyle style = SurahFrameChoice::instance().style();
    const double basmalahSize = (screen.isPortrait() ? 20 : 80) * screen.fontFactor;
    std::vector<ColumnChild> column;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < blocks.size(); ++i) {
        const QpcV4RenderBlock& block = blocks[i];
        Child child;
        ColumnChild entry;
        if (const auto* header = std::get_if<QpcV4SurahHeaderBlock>(&block)) {
            child.kind = Kind::banner;
            child.surahNumber = header->surahNumber;
            entry.fullLine = true;
            entry.heightAt = [style](double width) {
                return SurahFrameGeometry::fit(style, width, std::numeric_limits<double>::infinity()).size.height()
                    + 2 * kBannerSpace;
            };
            entry.natural = QSizeF(373, entry.heightAt(373));
        } else if (const auto* basmalah = std::get_if<QpcV4BasmallahBlock>(&block)) {
            child.kind = Kind::basmalah;
            child.surahNumber = basmalah->surahNumber;
            child.fontSize = basmalahSize;
            entry.natural = BasmallahWidget::size(basmalah->surahNumber, basmalahSize, 0);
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
            entry.natural = child.content->size();
        }
        m_children.push_back(std::move(child));
        column.push_back(std::move(entry));
    }
    // A printed line fills the measure of the widest line of its page.
    double widest = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].kind == Kind::line)
            widest = std::max(widest, column[i].natural.width());
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].kind == Kind::line && widest > 0) {
            m_children[i].content->layout(widest);
            column[i].natural = m_children[i].content->size();
        }
    }
    const ColumnLayout laid = ColumnLayout::of(column, unbounded);
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i].rect = laid.rects[i];
    m_scale = 1;
    if (laid.size.width() > 0 && laid.size.height() > 0)
        m_scale = std::min({1.0, inner.width() / laid.size.width(), inner.height() / laid.size.height()});
    const QSizeF shown = laid.size * m_scale;
    m_columnRect = QRectF(QPointF((inner.width() - shown.width()) / 2, (inner.height() - shown.height()) / 2), laid.size);
}

void MushafPage::layoutFlowing(const std::vector<QpcV4RenderBlock>& blocks, const PageReaderState& state,
                               const ScreenMetrics& screen, QSizeF inner)
{
    std::vector<QpcV4WordSegment> pending;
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

void MushafPage::paint(QPainter& painter, QPointF origin) const
{
    if (!m_ready)
        return;
    painter.save();
    painter.translate(origin + m_columnRect.topLeft());
    painter.scale(m_scale, m_scale);
    // Painted in bands, a band skips the banners and basmalahs far from it (their
    // ornaments are costly fills); a margin of their own height keeps any flourish.
    std::optional<QRectF> visible;
    if (painter.hasClipping())
        visible = painter.clipBoundingRect();
    const auto outOfView = [&visible](const QRectF& rect) {
        const qreal margin = rect.height();
        return visible && !visible->intersects(rect.adjusted(-margin, -margin, margin, margin));
    };
    for (const Child& child : m_children) {
        if ((child.kind == Kind::banner || child.kind == Kind::basmalah) && outOfView(child.rect))
            continue;
        switch (child.kind) {
        case Kind::banner: {
            const QRectF box = m_flowing ? child.rect : child.rect.adjusted(0, kBannerSpace, 0, -kBannerSpace);
            SurahFrame::paint(painter, box, SurahFrameChoice::instance().style(), child.surahNumber, QString(),
                              m_look.textColor);
            break;
        }
        case Kind::basmalah:
            BasmallahWidget::paint(painter, child.rect, child.surahNumber, child.fontSize, m_flowing ? 24 : 0,
                                   m_look.textColor);
            break;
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
