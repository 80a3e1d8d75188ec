/*
 * Typesets a mushaf page into a pixmap and shows that pixmap until something changes. A resize or
 * a controller signal marks the page dirty and queues it; prepare() then runs from the queue or
 * from the paint event, whichever comes first, and clears the mark. When the font or the blocks
 * are still missing, prepare() gives up and a later notice marks the page dirty again, while a
 * ring is drawn in its place. The origin saved while painting lets a context menu click be matched
 * to a word.
 */
#include "quran/presentation/widgets/page_view_build.h"

#include "quran/presentation/controllers/quran/quran_ctrl.h"
#include "quran/quran_fonts_service.h"
#include "quran/quran_getters.h"
#include "quran/render/page_assembly.h"
#include "quran/render/page_frames.h"
#include "quran/render/page_font_size.h"
#include "quran/render/page_header_footer.h"
#include "quran/render/page_reader_state.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <deque>

namespace mushafcore {

namespace {

// Pages typeset ahead of being shown, one per pass of the event loop, so the
// frame that brings a page into the preloaded range never pays for painting it.
class PagesAhead {
public:
    // Entries are guarded pointers, since a page may be deleted while it waits. A page may be
    // queued twice: the second turn finds it no longer dirty and returns at once. The armed flag
    // keeps a single timer pending.
    static void enqueue(PageViewBuild* page)
    {
        static PagesAhead queue;
        queue.m_pages.emplace_back(page);
        if (!queue.m_armed) {
            queue.m_armed = true;
            QTimer::singleShot(0, [] { queue.next(); });
        }
    }

private:
    void next()
    {
        m_armed = false;
        while (!m_pages.empty()) {
            QPointer<PageViewBuild> page = m_pages.front();
            m_pages.pop_front();
            // Deleted pages are skipped within the same pass; just a living page uses up the turn.
            if (!page)
                continue;
            page->prepare();
            break;
        }
        if (!m_pages.empty()) {
            m_armed = true;
            QTimer::singleShot(0, [this] { next(); });
        }
    }

    std::deque<QPointer<PageViewBuild>> m_pages;
    bool m_armed = false;
};

} // namespace

PageViewBuild::PageViewBuild(const ReaderViewArgs& args, int pageIndex, bool bookLeaf, QWidget* parent)
    : QWidget(parent), m_args(args), m_pageIndex(pageIndex), m_bookLeaf(bookLeaf)
{
    if (m_args.ctrl) {
        connect(m_args.ctrl, &QuranCtrl::notified, this, &PageViewBuild::onChannels);
        connect(m_args.ctrl, &QuranCtrl::updated, this, &PageViewBuild::invalidate);
    }
}

PageViewBuild::~PageViewBuild() = default;

void PageViewBuild::onChannels(const QStringList& ids)
{
    const QString index = QString::number(m_pageIndex);
    // The blocks' channel also names the built pages' neighbours: a drawn page
    // only waits on it when it had no blocks yet.
    if (ids.contains(QLatin1String("_pageViewBuild")) || ids.contains(QLatin1String("selection_page_") + index)
        || (!m_ready && ids.contains(QLatin1String("qpc_page_") + index)))
        invalidate();
}

void PageViewBuild::invalidate()
{
    m_dirty = true;
    update();
    // A page out of view gets no paint event: it is painted ahead instead.
    PagesAhead::enqueue(this);
}

void PageViewBuild::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_dirty = true;
    // Typeset while still out of view, so showing the page only copies it.
    PagesAhead::enqueue(this);
}

// The flag allows one load at a time, however often prepare() runs before the font arrives.
void PageViewBuild::requestFont()
{
    if (m_fontRequested)
        return;
    m_fontRequested = true;
    QPointer<PageViewBuild> self(this);
    const int page = m_pageIndex + 1;
    // The pointer and the number are passed as parameters because a coroutine copies those into
    // its frame, while captures would vanish with the temporary lambda. The page may be deleted
    // during the wait, hence the check after it.
    [](QPointer<PageViewBuild> self, int page) -> QCoro::Task<> {
        co_await QuranFontsService::ensurePagesLoaded(page, 0);
        if (self) {
            self->m_fontRequested = false;
            self->invalidate();
        }
    }(self, page);
}

void PageViewBuild::prepare()
{
    // A page without a size stays dirty, so it is prepared once it has been given one.
    if (!m_dirty || width() <= 0 || height() <= 0)
        return;
    // Cleared before the early returns below, so an unready page is not tried at each paint but
    // waits for the next invalidate().
    m_dirty = false;
    m_ready = false;
    QuranCtrl* ctrl = m_args.ctrl;
    if (!ctrl || !ctrl->isModelLoaded() || !ctrl->model())
        return;
    const int page = m_pageIndex + 1;
    if (!QuranFontsService::isPageReady(page)) {
        requestFont();
        return;
    }
    const std::vector<QpcV4RenderBlock> blocks = ctrl->getQpcV4BlocksForPageSync(page);
    if (blocks.empty())
        return; // the controller builds them and tells this page's channel
    PageReaderState state;
    ctrl->fillPageReaderState(state);
    PageLook look;
    look.isDark = m_args.isDark;
    look.textColor = m_args.textColor.isValid() ? m_args.textColor : (m_args.isDark ? Qt::white : Qt::black);
    if (m_args.ayahNumberColor.isValid())
        look.markColor = m_args.ayahNumberColor;
    // A temporary cache that holds just this page's blocks, so the layout works on what the
    // controller returned.
    PageBlockCache cache(nullptr);
    cache.insert(page, blocks);
    m_page = std::make_unique<MushafPage>(m_pageIndex, look);

    const QSizeF size = this->size();
    const ScreenMetrics screen = ScreenMetrics::forWindow(window()->size());
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: 800 by 600 at a ratio of 1.5 gives 1200 by 900. The ratio is set
    // before the painter opens, so drawing stays in logical units.
    QPixmap picture((size * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    // A book leaf's picture is transparent, so what lies behind the page shows through.
    picture.fill(m_bookLeaf ? QColor(Qt::transparent) : state.background(m_args.isDark));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    bool laidOut = false;
    if (m_bookLeaf) {
        laidOut = m_page->layout(cache, state, screen, size);
        m_pageOrigin = QPointF(0, 0);
        if (laidOut)
            m_page->paint(painter, m_pageOrigin);
    } else {
        const QRectF area(QPointF(0, 0), size);
        const bool portrait = size.height() >= size.width();
        const QRectF box = PageHeaderFooter::pageBox(area, portrait);
        const PageFrameStyle frame = PageFrameChoice::instance().style();
        const FramedLeafLayout framed =
            FramedLeafLayout::of(frame, box.width(), box.height(), [](double, double h) { return h; });
        if (auto framePainter = PageFrameStyles::painter(frame)) {
            painter.save();
            painter.translate(box.topLeft() + framed.frameRect.topLeft());
            framePainter->paint(painter, framed.frameRect.size());
            painter.restore();
        }
        // Adds the frame's offset to that of the box: a box at (10, 20) with a child mapped to
        // (30, 40) gives (40, 60). contextMenuEvent() subtracts the same point.
        m_pageOrigin = box.topLeft() + framed.childTransform.map(QPointF(0, 0));
        laidOut = m_page->layout(cache, state, screen, framed.childMax);
        if (laidOut) {
            m_page->paint(painter, m_pageOrigin);
            // A right-hand page has an even index: page 1 is a right-hand page.
            PageHeaderFooter::paint(painter, area, *ctrl->model(), m_pageIndex, m_args.languageCode, portrait,
                                    m_args.languageCode == QLatin1String("ar"));
        }
    }
    painter.end();
    if (!laidOut)
        return;
    // Reached just after a successful layout, so m_ready means that the picture belongs to the
    // current size and blocks.
    m_picture = std::move(picture);
    m_ready = true;
    ++m_paintedPictures;
}

void PageViewBuild::paintEvent(QPaintEvent*)
{
    // A picture made for another pixel ratio, as after a move between screens, is made again;
    // prepare() needs the dirty mark to do anything.
    if (m_dirty || (m_ready && !qFuzzyCompare(m_picture.devicePixelRatio(), devicePixelRatioF())))
        m_dirty = true, prepare();
    QPainter painter(this);
    if (m_ready) {
        painter.drawPixmap(0, 0, m_picture);
        return;
    }
    // A progress indicator while the page is not ready.
    const QColor ink = m_args.textColor.isValid() ? m_args.textColor : QColor(0xFF907339u);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36);
    // Qt counts in sixteenths of a degree: from the top, 270 degrees clockwise, which leaves the
    // upper left quarter open.
    painter.drawArc(ring, 90 * 16, -270 * 16);
}

// Clicks on an unready page, beside the words or on a hit whose ayahUq is not positive are
// ignored, which lets the parent widget handle them.
void PageViewBuild::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_ready || !m_page) {
        event->ignore();
        return;
    }
    const std::optional<WordHit> hit = m_page->hitTest(QPointF(event->pos()) - m_pageOrigin);
    if (!hit || hit->ayahUq <= 0) {
        event->ignore();
        return;
    }
    emit ayahMenuRequested(m_pageIndex, *hit, event->globalPos());
    event->accept();
}

} // namespace mushafcore
