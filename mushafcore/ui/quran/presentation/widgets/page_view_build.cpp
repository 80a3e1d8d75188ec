#include "mushafcore/ui/page_view_build.h"

#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/reader_overlays.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/ui/spoken_nodes_accessible.h"
#include "mushafcore/ui/surah_info_window.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/colour_font_registry.h"
#include "quran/presentation/widgets/ayah_note_dot.h"
#include "quran/render/band_painting.h"
#include "quran/render/page_assembly.h"
#include "quran/render/page_font_size.h"
#include "quran/render/page_header_footer.h"
#include "mushafcore/thematic_mushaf.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <set>

namespace mushafcore {

namespace {

// The landscape column: the head's row and 4 px above the page, the foot's row below the room.
constexpr double kColumnHead = 44 + 4;
constexpr double kColumnFoot = 40;

// Pages typeset ahead of being shown, one per pass of the event loop, so the
// frame that brings a page into the preloaded range never pays for painting it.
class PagesAhead {
public:
    static PagesAhead& queue()
    {
        static PagesAhead pages;
        return pages;
    }
    void enqueue(PageViewBuild* page)
    {
        m_pages.emplace_back(page);
        arm();
    }
    void hold() { ++m_holds; }
    void release()
    {
        if (m_holds > 0 && --m_holds == 0)
            arm();
    }
    int waiting() const { return int(m_pages.size()); }

private:
    void arm()
    {
        if (m_armed || m_holds > 0 || m_pages.empty())
            return;
        m_armed = true;
        QTimer::singleShot(0, [this] { next(); });
    }
    void next()
    {
        m_armed = false;
        if (m_holds > 0)
            return;
        while (!m_pages.empty()) {
            QPointer<PageViewBuild> page = m_pages.front();
            m_pages.pop_front();
            if (!page)
                continue;
            // A page is painted a band per pass, so no pass holds a frame up for long.
            if (page->prepareStep())
                m_pages.push_front(page);
            break;
        }
        arm();
    }

    std::deque<QPointer<PageViewBuild>> m_pages;
    bool m_armed = false;
    int m_holds = 0;
};

// Everything of the reader's state and settings a page's picture is painted from,
// but for which ayahs are selected or recited: equal digests before and after a
// change of the reader mean only the selection can have moved, so only the lines
// of the ayahs it left or reached look different.
size_t pageViewPaintDigest(const PageReaderState& state)
{
    size_t seed = 0;
    const auto in = [&seed](size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    // Sets and hashes in any order of iteration.
    const auto unordered = [&in](const auto& values, auto hashOf) {
        size_t sum = 0;
        for (auto it = values.begin(); it != values.end(); ++it)
            sum += hashOf(it);
        in(size_t(values.size()));
        in(sum);
    };
    const auto ref = [&in](const std::optional<WordRef>& word) { in(word ? qHash(*word) : 0x51u); };
    unordered(state.stoppedAyahs, [](auto it) { return ::qHash(*it) * 31u; });
    in(size_t(state.stoppedOrder.size()));
    for (const int uq : state.stoppedOrder)
        in(size_t(uq));
    in(state.tajweed);
    in(std::hash<double>{}(state.zoom));
    in(size_t(state.fontSelection));
    in(state.reciting);
    in(state.multiSelect);
    in(state.showMistakes);
    in(state.tasmeeActive);
    in(state.childrensPath);
    in(size_t(state.tasmeeRevision));
    in(size_t(state.wordOverlayRevision));
    in(state.autoScrollRunning);
    unordered(state.tasmeeMarks, [](auto it) { return ::qHash(it.key()) * 7u + size_t(it.value()); });
    unordered(state.revealedAyahs, [](auto it) { return ::qHash(*it) * 31u; });
    ref(state.playingWord);
    unordered(state.sessionMarked, [](auto it) { return qHash(*it) * 31u; });
    unordered(state.mistakes, [](auto it) { return qHash(it.key()) * 7u + size_t(it.value()); });
    in(state.tasmeeHandlerInstalled);
    ref(state.selectedWord);
    in(size_t(state.wordInfoTab));
    in(size_t(state.recitationsRevision));
    in(size_t(state.notesRevision));
    in(state.thematic.active);
    in(size_t(state.thematic.revision));
    in(size_t(state.paletteIndex + 1));
    in(state.paletteClassic);
    for (const QColor& colour : {state.accent, state.textLight, state.textDark, state.backgroundLight, state.backgroundDark})
        in(colour.rgba());
    // Settings the page reads outside the state.
    in(size_t(SurahFrameChoice::instance().style()));
    in(size_t(PageFrameChoice::instance().style()));
    in(size_t(Mushaf1405::instance().revision()));
    in(size_t(QuranFontsService::ayahNumberTintRevision()));
    return seed;
}

// The page as a screen reader finds it: one spoken node per banner, basmalah and
// ayah over the page area, in reading order, in place of glyphs that mean nothing
// to it. The nodes are made again when the page's text changes (another print).
QAccessibleInterface* pageAccessible(const QString&, QObject* object)
{
    auto* page = qobject_cast<PageViewBuild*>(object);
    if (!page)
        return nullptr;
    QPointer<PageViewBuild> guard(page);
    return new SpokenNodesAccessible(page, [guard] { return guard ? guard->spokenNodes() : std::vector<SpokenPageNode>{}; });
}

} // namespace

PageViewBuild::PageViewBuild(const ReaderViewArgs& args, int pageIndex, bool bookLeaf, QWidget* parent)
    : QWidget(parent), m_args(args), m_pageIndex(pageIndex), m_bookLeaf(bookLeaf)
{
    static const bool accessibleFactory = [] {
        QAccessible::installFactory(&pageAccessible);
        return true;
    }();
    Q_UNUSED(accessibleFactory);
    // The banners answer the pointer before any button is down.
    setMouseTracking(true);
    if (!m_bookLeaf) {
        // The landscape column's height follows from its width.
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    if (m_args.ctrl) {
        connect(m_args.ctrl, &QuranCtrl::notified, this, &PageViewBuild::onChannels);
        // The reader says something changed, not what: most often it is the
        // selection, and the digest of the rest tells whether that was all.
        connect(m_args.ctrl, &QuranCtrl::updated, this, &PageViewBuild::restyle);
    }
    if (m_args.bookmarks)
        connect(m_args.bookmarks, &BookmarksCtrl::changed, this, &PageViewBuild::invalidate);
    if (m_args.onAyahMenu)
        connect(this, &PageViewBuild::ayahMenuRequested, this,
                [this](int pageIndex, const WordHit& hit, QPoint globalPos) {
                    m_args.onAyahMenu(pageIndex, hit.ayahUq, globalPos, this);
                });
}

PageViewBuild::~PageViewBuild() = default;

void PageViewBuild::onChannels(const QStringList& ids)
{
    const QString index = QString::number(m_pageIndex);
    // The blocks' channel also names the built pages' neighbours: a drawn page
    // only waits on it when it had no blocks yet.
    if (ids.contains(QLatin1String("_pageViewBuild")) || (!m_ready && ids.contains(QLatin1String("qpc_page_") + index)))
        invalidate();
    else if (ids.contains(QLatin1String("selection_page_") + index))
        restyle();
}

void PageViewBuild::restyle()
{
    // A tasmee session or a child's path that began or ended moves the page in or out of the column.
    if (!m_bookLeaf && m_ready && wantsColumn() != m_column) {
        invalidate();
        return;
    }
    if (m_dirty || m_pending || !m_ready || !m_page) {
        invalidate();
        return;
    }
    // The widget is updated where the lines change, once they are painted.
    m_restyle = true;
    PagesAhead::queue().enqueue(this);
}

void PageViewBuild::invalidate()
{
    // The banners may move with the new layout; the next move of the pointer finds them again.
    setHoveredBanner({});
    m_dirty = true;
    update();
    // A page out of view gets no paint event: it is painted ahead instead.
    PagesAhead::queue().enqueue(this);
}

bool PageViewBuild::wantsColumn() const
{
    if (m_bookLeaf || !m_args.ctrl)
        return false;
    // The window's orientation, as the head's sizes follow it: a square one stands upright.
    const QWidget* top = window();
    if (top->width() <= top->height())
        return false;
    QuranCtrl& ctrl = *m_args.ctrl;
    const bool tasmee =
        ctrl.overlays().tasmeeEnabled() || (ctrl.neighbours().tasmeeEnabled && ctrl.neighbours().tasmeeEnabled());
    return !tasmee && !ctrl.braemActive;
}

bool PageViewBuild::portraitPlacement() const
{
    return !m_column && height() >= width();
}

std::optional<double> PageViewBuild::columnHeight() const
{
    if (!m_column || m_columnHeight <= 0)
        return std::nullopt;
    return m_columnHeight;
}

bool PageViewBuild::hasHeightForWidth() const { return !m_bookLeaf; }

int PageViewBuild::heightForWidth(int) const
{
    // Known for the width the page was last laid out at, which is the width its
    // holder gives it; laid out at another, the page tells its holder again.
    return m_column && m_columnHeight > 0 ? int(std::ceil(m_columnHeight)) : -1;
}

void PageViewBuild::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_dirty = true;
    // Typeset while still out of view, so showing the page only copies it.
    PagesAhead::queue().enqueue(this);
}

void PageViewBuild::requestFont()
{
    if (m_fontRequested)
        return;
    const int page = m_pageIndex + 1;
    // A font that failed once is not tried again in this run: asking would end at
    // once, and a build started from that end would ask again, round and round.
    if (QuranFontsService::hasPageFailed(page))
        return;
    m_fontRequested = true;
    QPointer<PageViewBuild> self(this);
    [](QPointer<PageViewBuild> self, int page) -> QCoro::Task<> {
        co_await QuranFontsService::ensurePagesLoaded(page, 0);
        if (self) {
            self->m_fontRequested = false;
            if (QuranFontsService::isPageReady(page))
                self->invalidate();
        }
        // The pages the reader turns to next are ready before they are met.
        QuranFontsService::prepareAround(page);
    }(self, page);
}

std::vector<SpokenPageNode> PageViewBuild::spokenNodes() const
{
    QuranCtrl* ctrl = m_args.ctrl;
    if (!ctrl || !ctrl->isModelLoaded() || !ctrl->model())
        return {};
    const std::shared_ptr<const QuranGetters> model = ctrl->model();
    const auto titleOpeningAt = [&model](int uq) -> std::optional<QString> {
        const std::vector<AyahModel>& ayahs = model->allAyahs();
        if (uq < 1 || uq > int(ayahs.size()))
            return std::nullopt;
        return ThematicMushaf::instance().titleOpeningAt(ayahs[size_t(uq - 1)]);
    };
    return qpcV4PageA11yNodes(ctrl->getQpcV4BlocksForPageSync(m_pageIndex + 1), true, *model, {}, titleOpeningAt);
}

bool PageViewBuild::beginPicture()
{
    m_pending.reset();
    m_restyle = false;
    if (!m_dirty || width() <= 0 || height() <= 0)
        return false;
    m_dirty = false;
    m_ready = false;
    QuranCtrl* ctrl = m_args.ctrl;
    if (!ctrl || !ctrl->isModelLoaded() || !ctrl->model())
        return false;
    const int page = m_pageIndex + 1;
    if (!QuranFontsService::isPageReady(page)) {
        requestFont();
        return false;
    }
    const std::vector<QpcV4RenderBlock> blocks = ctrl->getQpcV4BlocksForPageSync(page);
    if (blocks.empty())
        return false; // the controller builds them and tells this page's channel
    PageReaderState state;
    ctrl->fillPageReaderState(state);
    WordInfoCtrl::fillPageState(state);
    m_stateDigest = pageViewPaintDigest(state);
    PageLook look;
    look.isDark = m_args.isDark;
    look.textColor = m_args.textColor.isValid() ? m_args.textColor : (m_args.isDark ? Qt::white : Qt::black);
    if (m_args.ayahNumberColor.isValid())
        look.markColor = m_args.ayahNumberColor;
    if (m_args.bookmarks) {
        look.bookmarksByColor = m_args.bookmarks->groups();
        std::set<int> marked;
        for (const auto& group : look.bookmarksByColor)
            for (const BookmarkModel& bookmark : group.second)
                if (marked.insert(bookmark.ayahId).second)
                    look.bookmarkedAyahs.push_back(bookmark.ayahId);
    }
    PageBlockCache cache(nullptr);
    cache.insert(page, blocks);
    m_page = std::make_unique<MushafPage>(m_pageIndex, look);

    const QSizeF size = this->size();
    const ScreenMetrics screen = ScreenMetrics::forWindow(window()->size());
    const qreal ratio = devicePixelRatioF();
    m_background = m_bookLeaf ? QColor(Qt::transparent) : state.background(m_args.isDark);
    // An opaque picture in the format a pixmap takes by itself, so that it becomes
    // one without a conversion and is shown without blending.
    QImage picture((size * ratio).toSize(),
                   m_background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(m_background);
    bool laidOut = false;
    m_frameRect = QRectF();
    if (m_bookLeaf) {
        m_layoutRoom = size;
        laidOut = m_page->layout(cache, state, screen, m_layoutRoom);
        m_pageOrigin = QPointF(0, 0);
    } else {
        m_frameStyle = PageFrameChoice::instance().style();
        m_column = wantsColumn();
        QRectF box;
        FramedLeafLayout framed;
        double columnHeight = 0;
        if (m_column) {
            // The page as tall as its rows at each width the frame tries, under the head.
            constexpr double unbounded = std::numeric_limits<double>::infinity();
            framed = FramedLeafLayout::of(m_frameStyle, size.width(), unbounded, [&](double w, double h) {
                return m_page->layout(cache, state, screen, QSizeF(w, h)) ? m_page->naturalHeight() : 0.0;
            });
            box = QRectF(0, kColumnHead, size.width(), framed.size.height());
            columnHeight = box.bottom() + kLandscapeRoomBelow + kColumnFoot;
        } else {
            box = PageHeaderFooter::pageBox(QRectF(QPointF(0, 0), size), size.height() >= size.width());
            framed = FramedLeafLayout::of(m_frameStyle, box.width(), box.height(), [](double, double h) { return h; });
        }
        if (columnHeight != m_columnHeight || (m_column && width() != m_columnWidth)) {
            m_columnHeight = columnHeight;
            m_columnWidth = width();
            // The holder sizes the page again: the scroll view over the column, or back to its box.
            updateGeometry();
        }
        m_pageOrigin = box.topLeft() + framed.childTransform.map(QPointF(0, 0));
        m_layoutRoom = framed.childMax;
        laidOut = m_page->layout(cache, state, screen, m_layoutRoom);
        m_frameRect = framed.frameRect.translated(box.topLeft());
        if (laidOut) {
            QPainter painter(&picture);
            paintFrame(painter);
        }
    }
    placeNoteDots();
    if (!laidOut)
        return false;
    m_pending = std::move(picture);
    m_bandsDone = 0;
    return true;
}

void PageViewBuild::paintFrame(QPainter& painter) const
{
    if (m_bookLeaf || m_frameRect.isEmpty())
        return;
    if (auto framePainter = PageFrameStyles::painter(m_frameStyle)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(m_frameRect.topLeft());
        framePainter->paint(painter, m_frameRect.size());
        painter.restore();
    }
}

QRectF PageViewBuild::headerFooterArea() const
{
    // The head's row stands 8 above its area, as a book leaf's furniture gives
    // it room for: the area begins 8 down, or the window's edge cuts the marks
    // above the juz's name.
    const QSizeF size = this->size();
    // The column's foot follows the room below the page, whatever height the holder gives.
    const double bottom = m_column && m_columnHeight > 0 ? m_columnHeight : size.height();
    return QRectF(0, 8, size.width(), bottom - 8);
}

void PageViewBuild::paintHeaderFooter(QPainter& painter, bool head, bool foot) const
{
    if (m_bookLeaf || (!head && !foot))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    using Part = PageHeaderFooter::Part;
    // A right-hand page has an even index: page 1 is a right-hand page.
    PageHeaderFooter::paint(painter, headerFooterArea(), *m_args.ctrl->model(), m_pageIndex,
                            m_args.languageCode, portraitPlacement(), m_args.languageCode == QLatin1String("ar"),
                            head && foot ? Part::both : head ? Part::head : Part::foot);
    painter.restore();
}

void PageViewBuild::paintAllBandsAtOnce()
{
    // What the bands would otherwise reckon at once, on several threads, the first time.
    for (const MushafPage::Child& child : m_page->children())
        if (child.content)
            child.content->inkBounds();
    const MushafPage& page = *m_page;
    const QPointF origin = m_pageOrigin;
    QImage& picture = *m_pending;
    // The reader's thread would only wait for the bands: meanwhile it paints the
    // head and the foot over copies of their rows as they are now. Each pixel
    // then takes what changed it, the bands or the head and foot; where both
    // changed one (the page's ink under the head's), the head or foot is painted
    // over the page as before.
    struct Strip {
        bool head = false;
        int top = 0;
        QImage before;
        QImage painted;
    };
    std::vector<Strip> strips;
    if (!m_bookLeaf) {
        const qreal ratio = picture.devicePixelRatio();
        const QRectF area = headerFooterArea();
        const bool portrait = portraitPlacement();
        for (const bool head : {true, false}) {
            const QRectF reach = PageHeaderFooter::reach(area, portrait, head);
            const int top = std::max(0, int(std::floor(reach.top() * ratio)));
            const int bottom = std::min(picture.height(), int(std::ceil(reach.bottom() * ratio)));
            if (bottom > top)
                strips.push_back(Strip{head, top, picture.copy(0, top, picture.width(), bottom - top), QImage()});
        }
    }
    const auto headerFooter = [this, &strips] {
        for (Strip& strip : strips) {
            strip.painted = strip.before.copy();
            strip.painted.setDevicePixelRatio(strip.before.devicePixelRatio());
            QPainter painter(&strip.painted);
            painter.translate(0, -strip.top / strip.painted.devicePixelRatio());
            paintHeaderFooter(painter, strip.head, !strip.head);
        }
    };
    // Banners, basmalahs and the opening frame are painted by this thread for the
    // bands; on a page without them this thread paints a band of its own.
    const bool handsOver = page.handsOverOrnaments();
    BandPainting::paintWithEdges(
        picture, bandEdges(BandPainting::bandCount() + (handsOver ? 0 : 1)),
        [&page, origin](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            page.paint(painter, origin);
        },
        headerFooter, !handsOver);
    bool head = strips.empty(), foot = strips.empty();
    for (const Strip& strip : strips)
        (strip.head ? head : foot) = !BandPainting::mergeChanges(picture, strip.top, strip.before, strip.painted);
    m_bandsDone = kBands;
    ++m_bandedPictures;
    if (head || foot) {
        QPainter painter(&picture);
        paintHeaderFooter(painter, head, foot);
    }
    finishPicture(false);
}

std::vector<int> PageViewBuild::bandEdges(int bands) const
{
    // Bands of as many lines each, cut halfway between lines: the glyphs are
    // nearly all the work, and a line cut through is rasterised by both bands.
    const qreal ratio = m_pending->devicePixelRatio();
    const QRectF column = m_page->columnRect();
    const double scale = m_page->scale();
    const auto toDevice = [&](double y) { return (m_pageOrigin.y() + column.top() + y * scale) * ratio; };
    std::vector<double> centres;
    // A surah banner cut between two bands does not come out quite as it does
    // in one (its picture's translucent parts blend a level or two apart): no
    // edge falls across one, nor across a basmalah.
    std::vector<std::pair<double, double>> whole;
    for (const MushafPage::Child& child : m_page->children()) {
        if (child.kind == MushafPage::Kind::banner || child.kind == MushafPage::Kind::basmalah)
            whole.emplace_back(toDevice(child.rect.top()) - 2, toDevice(child.rect.bottom()) + 2);
        if (!child.content)
            continue;
        const QRectF ink = child.content->inkBounds().translated(child.rect.topLeft());
        centres.push_back(toDevice(ink.center().y()));
    }
    std::sort(centres.begin(), centres.end());
    std::vector<int> edges;
    const size_t lines = centres.size();
    for (int band = 1; band < bands; ++band) {
        const size_t first = (lines * size_t(band) + size_t(bands) / 2) / size_t(bands);
        if (first == 0 || first >= lines)
            continue;
        double edge = (centres[first - 1] + centres[first]) / 2;
        for (const auto& [top, bottom] : whole)
            if (edge > top && edge < bottom)
                edge = std::floor(top);
        edges.push_back(int(edge));
    }
    return edges;
}

void PageViewBuild::finishPicture(bool headerFooter)
{
    if (headerFooter) {
        QPainter painter(&*m_pending);
        paintHeaderFooter(painter);
    }
    m_picture = QPixmap::fromImage(std::move(*m_pending));
    m_pending.reset();
    m_ready = true;
    ++m_paintedPictures;
}

void PageViewBuild::paintBands(int count)
{
    count = std::min(count, kBands - m_bandsDone);
    {
        QPainter painter(&*m_pending);
        painter.setRenderHint(QPainter::Antialiasing);
        const double band = std::ceil(height() / static_cast<double>(kBands));
        // All the bands at once need no clip.
        if (m_bandsDone > 0 || count < kBands)
            painter.setClipRect(QRectF(0, m_bandsDone * band, width(), count * band));
        m_page->paint(painter, m_pageOrigin);
    }
    m_bandsDone += count;
    if (m_bandsDone < kBands)
        return;
    finishPicture();
}

bool PageViewBuild::recomposeChangedLines()
{
    QuranCtrl* ctrl = m_args.ctrl;
    const int page = m_pageIndex + 1;
    if (!ctrl || !ctrl->isModelLoaded() || !ctrl->model() || !m_page || !QuranFontsService::isPageReady(page))
        return false;
    const std::vector<QpcV4RenderBlock> blocks = ctrl->getQpcV4BlocksForPageSync(page);
    if (blocks.empty())
        return false;
    PageReaderState state;
    ctrl->fillPageReaderState(state);
    WordInfoCtrl::fillPageState(state);
    if (pageViewPaintDigest(state) != m_stateDigest)
        return false;
    // The page laid out again keeps the content of every line the change leaves
    // alone; the lines with new content are the ones to paint again.
    const std::vector<MushafPage::Child> before = m_page->children();
    const QRectF column = m_page->columnRect();
    const double scale = m_page->scale();
    const QRectF openingFrame = m_page->openingFrame();
    PageBlockCache cache(nullptr);
    cache.insert(page, blocks);
    const ScreenMetrics screen = ScreenMetrics::forWindow(window()->size());
    if (!m_page->layout(cache, state, screen, m_layoutRoom))
        return false;
    placeNoteDots();
    const std::vector<MushafPage::Child>& after = m_page->children();
    if (after.size() != before.size() || m_page->columnRect() != column || m_page->scale() != scale
        || m_page->openingFrame() != openingFrame)
        return false;
    const qreal ratio = m_picture.devicePixelRatio();
    const QRect pictureRect(QPoint(0, 0), m_picture.size());
    std::vector<QRect> areas; // in device pixels
    for (size_t i = 0; i < after.size(); ++i) {
        const MushafPage::Child& was = before[i];
        const MushafPage::Child& is = after[i];
        if (was.kind != is.kind || was.rect != is.rect || was.surahNumber != is.surahNumber)
            return false;
        if (was.content == is.content)
            continue;
        QRectF ink = is.content->inkBounds();
        if (was.content)
            ink |= was.content->inkBounds();
        ink.translate(is.rect.topLeft());
        const QRectF onPage(m_pageOrigin + column.topLeft() + ink.topLeft() * scale, ink.size() * scale);
        const QRect device = QRectF(onPage.topLeft() * ratio, onPage.size() * ratio).toAlignedRect() & pictureRect;
        if (!device.isEmpty())
            areas.push_back(device);
    }
    // A surah banner drawn again over part of the page does not come out quite
    // as it was drawn over the whole (its picture's translucent parts blend a
    // level apart): a change that reaches one paints the whole page again.
    for (const MushafPage::Child& child : after) {
        if (child.kind != MushafPage::Kind::banner)
            continue;
        const QRectF onPage(m_pageOrigin + column.topLeft() + child.rect.topLeft() * scale, child.rect.size() * scale);
        const QRect device = QRectF(onPage.topLeft() * ratio, onPage.size() * ratio).toAlignedRect().adjusted(-2, -2, 2, 2);
        for (const QRect& area : areas)
            if (area.intersects(device))
                return false;
    }
    // Overlapping areas are painted as one.
    std::sort(areas.begin(), areas.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    std::vector<QRect> merged;
    for (const QRect& area : areas) {
        if (!merged.empty() && merged.back().intersects(area.adjusted(0, -1, 0, 1)))
            merged.back() |= area;
        else
            merged.push_back(area);
    }
    for (const QRect& device : merged) {
        // Device pixels back in the picture's own coordinates: the clip and the
        // fill fall on whole pixels at any pixel ratio.
        const QRectF area(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio);
        QPainter painter(&m_picture);
        painter.setClipRect(area);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, m_background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintFrame(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        m_page->paint(painter, m_pageOrigin);
        if (PageHeaderFooter::reaches(headerFooterArea(), portraitPlacement(), area))
            paintHeaderFooter(painter);
        painter.end();
        update(area.toAlignedRect());
    }
    ++m_paintedPictures;
    ++m_recomposedPictures;
    return true;
}

void PageViewBuild::holdPagesAhead()
{
    PagesAhead::queue().hold();
}

void PageViewBuild::releasePagesAhead()
{
    PagesAhead::queue().release();
}

int PageViewBuild::pagesAheadWaiting()
{
    return PagesAhead::queue().waiting();
}

bool PageViewBuild::prepareStep()
{
    if (m_dirty)
        return beginPicture();
    if (m_restyle) {
        m_restyle = false;
        if (recomposeChangedLines())
            return false;
        // More than the lines changed: the whole picture again.
        m_dirty = true;
        update();
        return beginPicture();
    }
    if (!m_pending)
        return false;
    paintBands(1);
    return m_pending.has_value();
}

void PageViewBuild::prepare()
{
    // What remains of the picture is painted now: a page not begun on all cores at
    // once, the rest of one begun ahead in one pass (bands on one thread each pay
    // for their lines' glyphs again).
    const int bands = BandPainting::bandCount();
    if (m_dirty && bands > 1) {
        // The band threads make the page font's engines while the page is laid out here.
        if (const auto font = ColourFontRegistry::instance().font(QuranFontsService::getFontFamily(m_pageIndex)))
            BandPainting::warm(bands, font->bandThreadWarmer());
    }
    if (!prepareStep() || !m_pending)
        return;
    if (m_bandsDone == 0 && bands > 1)
        paintAllBandsAtOnce();
    else
        paintBands(kBands);
}

void PageViewBuild::paintEvent(QPaintEvent*)
{
    if (m_ready && !qFuzzyCompare(m_picture.devicePixelRatio(), devicePixelRatioF()))
        m_dirty = true;
    if (m_dirty || m_pending || m_restyle)
        prepare();
    QPainter painter(this);
    if (m_ready) {
        painter.drawPixmap(0, 0, m_picture);
        if (!m_hoveredBanner.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            QColor tint = m_args.textColor.isValid() ? m_args.textColor : palette().color(QPalette::WindowText);
            tint.setAlphaF(kBannerHoverOpacity);
            QPainterPath path;
            path.addRoundedRect(m_hoveredBanner, kBannerHoverRadius, kBannerHoverRadius);
            painter.fillPath(path, tint);
        }
        return;
    }
    // A progress indicator while the page is not ready.
    const QColor ink = m_args.textColor.isValid() ? m_args.textColor : QColor(0xFF907339u);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36);
    painter.drawArc(ring, 90 * 16, -270 * 16);
}

void PageViewBuild::mousePressEvent(QMouseEvent* event)
{
    m_pressAt.reset();
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position();
    event->ignore();
}

std::optional<QRectF> PageViewBuild::bannerBox(int surah) const
{
    if (!m_ready || !m_page)
        return std::nullopt;
    const double scale = m_page->scale();
    const QPointF column = m_pageOrigin + m_page->columnRect().topLeft();
    for (const MushafPage::Child& child : m_page->children())
        if (child.kind == MushafPage::Kind::banner && child.surahNumber == surah)
            return QRectF(column + child.rect.topLeft() * scale, child.rect.size() * scale);
    return std::nullopt;
}

void PageViewBuild::setHoveredBanner(QRectF box)
{
    if (box == m_hoveredBanner)
        return;
    update(m_hoveredBanner.toAlignedRect());
    m_hoveredBanner = box;
    update(box.toAlignedRect());
    if (box.isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
}

void PageViewBuild::mouseMoveEvent(QMouseEvent* event)
{
    QRectF box;
    if (m_ready && m_page && event->buttons() == Qt::NoButton)
        if (const std::optional<int> surah = m_page->bannerAt(event->position() - m_pageOrigin))
            box = bannerBox(*surah).value_or(QRectF());
    setHoveredBanner(box);
    event->ignore();
}

void PageViewBuild::leaveEvent(QEvent* event)
{
    setHoveredBanner({});
    QWidget::leaveEvent(event);
}

bool PageViewBuild::takeTap()
{
    const std::optional<QPointF> at = std::exchange(m_pressAt, std::nullopt);
    if (!at || !m_ready || !m_page)
        return false;
    // A surah's banner opens what is known of the surah.
    if (const std::optional<int> surah = m_page->bannerAt(*at - m_pageOrigin)) {
        const QSizeF windowSize = window() ? QSizeF(window()->size()) : QSizeF(size());
        const QColor primary = palette().color(QPalette::Highlight);
        const bool dark = m_args.isDark;
        const SurahInfoStyle style = SurahInfoTheme::resolve(
            this, [&] { return SurahInfoStyle::defaults(dark, primary, windowSize); });
        // The names of the reader this page belongs to, not of whichever reader the process made first.
        SurahInfoExtension::surahInfoBottomSheetWidget(this, *surah - 1, windowSize, dark, style, m_args.ctrl);
        return true;
    }
    if (!m_args.ctrl)
        return false;
    // Only words and marks answer clicks; the gaps between them are the page's.
    const std::optional<WordHit> hit = hitAt(*at);
    if (!hit || hit->role == PieceRole::gap)
        return false;
    PageReaderState state;
    m_args.ctrl->fillPageReaderState(state);
    WordClicks::primary(*hit, state, clickActions());
    // The word's click is taken even when it does nothing (a hidden word in tasmee):
    // it is never a tap on the page.
    return true;
}

PageActions PageViewBuild::clickActions()
{
    QPointer<QuranCtrl> ctrl(m_args.ctrl);
    PageActions actions;
    actions.toggleStoppedAyah = [ctrl](int uq) {
        if (ctrl)
            ctrl->selection().toggleStoppedAyah(uq);
    };
    actions.toggleAyahSelection = [ctrl](int uq) {
        if (ctrl)
            ctrl->selection().toggleAyahSelection(uq);
    };
    actions.toggleAyahSelectionMulti = [ctrl](int uq) {
        if (ctrl)
            ctrl->selection().toggleAyahSelectionMulti(uq);
    };
    actions.toggleAutoScrollPause = [] {
        if (AutoScrollCtrl::hasInstance())
            AutoScrollCtrl::instance().togglePause();
    };
    // The running session marks the word (or takes its mark back).
    actions.tasmeeToggle = [ctrl](const WordRef& word) {
        if (!ctrl)
            return;
        const ReaderOverlays::WordTap tap = ctrl->overlays().sessionWordTap();
        if (tap)
            tap(word);
    };
    QPointer<PageViewBuild> self(this);
    actions.openWordInfo = [self](const WordRef& word) {
        if (self && self->m_args.onWordInfo)
            self->m_args.onWordInfo(word, self);
    };
    actions.closeAyahMenu = [ctrl] {
        if (ctrl)
            ctrl->state().ayahMenuOpen.set(false);
    };
    return actions;
}

void PageViewBuild::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_ready || !m_page || !m_args.ctrl) {
        event->ignore();
        return;
    }
    const std::optional<WordHit> hit = hitAt(QPointF(event->pos()));
    if (!hit || hit->ayahUq <= 0 || hit->role == PieceRole::gap) {
        event->ignore();
        return;
    }
    PageReaderState state;
    m_args.ctrl->fillPageReaderState(state);
    PageActions actions = clickActions();
    actions.openAyahMenu = [this, &hit](int, QPointF globalPos) {
        emit ayahMenuRequested(m_pageIndex, *hit, globalPos.toPoint());
    };
    WordClicks::secondary(*hit, state, actions, QPointF(event->globalPos()));
    event->accept();
}

std::optional<WordHit> PageViewBuild::hitAt(QPointF point) const
{
    if (!m_ready || !m_page)
        return std::nullopt;
    return m_page->hitTest(point - m_pageOrigin);
}

QList<QWidget*> PageViewBuild::noteDots() const
{
    QList<QWidget*> dots;
    for (const QPointer<QWidget>& dot : m_noteDots)
        if (dot)
            dots << dot.data();
    return dots;
}

void PageViewBuild::placeNoteDots()
{
    // Later, not now: the page may be laid out again from within a dot's own click
    // (a window opened over the page paints it).
    for (const QPointer<QWidget>& dot : m_noteDots)
        if (dot) {
            dot->hide();
            dot->deleteLater();
        }
    m_noteDots.clear();
    if (!m_page || !AyahNotesHost::present())
        return;
    for (const auto& [dot, area] : m_page->noteDots()) {
        // The picture holds the dot; the widget over it takes its presses, tells
        // its count in a tooltip and gives it a name.
        auto* pressable = new AyahNoteDot(dot.ayahUq, dot.count, dot.fill, dot.ring, dot.size, this);
        pressable->setPaintsDot(false);
        pressable->move((m_pageOrigin + area.topLeft()).toPoint());
        pressable->show();
        m_noteDots.emplace_back(pressable);
    }
}

} // namespace mushafcore
