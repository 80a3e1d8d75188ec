/*
 * Turns the pages of a book view with a leaf that follows the mouse or runs by itself on command,
 * drawn from pictures of the page shown and the page turned to. An application-wide event filter
 * turns mouse events into drag calls, which move a phase from idle through armed, capturing,
 * turning and settling; a command starts at capturing and settles as soon as the pictures are
 * taken. Helper widgets follow from the phase and the target index, so code that changes either
 * calls rebuild() afterwards. The page view keeps its place during the turn and jumps only when
 * the leaf has gone over. While the leaf is shown, building of the pages ahead is held back, and a
 * spread may also freeze what lies beneath it.
 */
#include "quran/presentation/widgets/display_modes/mushaf_page_curl.h"

#include "core/utils/mushaf_book_geometry.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/patched_preload_page_view.h"

#include "leafcurl/api.h"
#include "quran/presentation/widgets/display_modes/mushaf_desk.h"

#include <QApplication>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcMushafPageCurl, "MushafPageCurl")

namespace mushafcore {

namespace {

// The most recently mounted curl view: programmatic turns act on it.
QPointer<MushafPageCurl> s_liveCurl;

// Horizontal travel, in logical pixels, that a press needs before it counts as a drag; below it
// the events stay with the page.
constexpr double kDragSlop = 8.0;

// Shows the engine's frame while the leaf moves. `book` is where the book lies
// in the overlay, which may be larger than the book so a lifted leaf can leave it.
class CurlOverlay final : public QWidget {
public:
    CurlOverlay(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("mushaf_page_curl_overlay"));
    }
    // Borrowed from the curl view, which has to delete the overlay before the layer goes away.
    leafcurl::BookCurlLayer* layer = nullptr;
    QRectF book;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!layer)
            return;
        const double dpr = devicePixelRatioF();
        // Rounded up so that a fractional scale leaves no uncovered edge: 101 wide at a ratio of
        // 1.5 gives 152 pixels. The minimum of 1 keeps the image from being null when the overlay
        // has no size.
        const QSize pixels(std::max(1, int(std::ceil(width() * dpr))), std::max(1, int(std::ceil(height() * dpr))));
        if (m_frame.size() != pixels)
            m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // The image is reused between frames, so the leaf's last position must be wiped first.
        m_frame.fill(Qt::transparent);
        layer->paintAt(m_frame, book, dpr);
        // With the ratio set, drawImage() maps the device pixels back to the overlay's logical
        // size instead of drawing the frame enlarged.
        m_frame.setDevicePixelRatio(dpr);
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), m_frame);
    }

private:
    QImage m_frame;
};

// What lies beneath a spread's moving leaf (the desk and the book at rest), held
// as one opaque picture while the leaf turns: each frame then draws the leaf over
// that picture instead of the desk, the stacks and the pages again.
class FrozenBackdrop final : public QWidget {
public:
    FrozenBackdrop(QPixmap picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture))
    {
        // Tells Qt that this widget covers all its pixels, so the widgets beneath need not be
        // painted for each frame. This holds only while the picture is opaque and as large as the
        // widget, which is why the desk must fill the scope first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("mushaf_page_curl_backdrop"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

// Whether the desk fills `scope`: only then is every point beneath the leaf painted by the scope's own widgets.
bool deskFills(const QWidget* scope)
{
    // The desk's rectangle is mapped into the scope's coordinates before the test; a desk that is
    // hidden or covers only part of the scope does not count.
    for (const MushafDesk* desk : scope->findChildren<MushafDesk*>())
        if (desk->isVisibleTo(scope) && QRect(desk->mapTo(scope, QPoint(0, 0)), desk->size()).contains(scope->rect()))
            return true;
    return false;
}

} // namespace

// Safe to call repeatedly: the flag is set before the signal goes out, so a handler that calls
// back in does not emit it a second time.
void CurlCommand::finish()
{
    if (done)
        return;
    done = true;
    emit finished();
}

MushafPageCurl::MushafPageCurl(Params params, PatchedPreloadPageView* child, QWidget* parent)
    : QWidget(parent), m_params(std::move(params)), m_child(child)
{
    setObjectName(QStringLiteral("mushaf_page_curl"));
    // Without a photographer from the caller, the widget is grabbed as Qt renders it.
    if (!m_params.photograph)
        m_params.photograph = [](QWidget* widget) { return widget->grab().toImage(); };
    child->setParent(this);
    child->setObjectName(child->objectName().isEmpty() ? QStringLiteral("mushaf_page_curl_view") : child->objectName());
    child->setGeometry(rect());
    child->show();
    // The latest view built takes over programmatic turns, even if an older one still exists.
    s_liveCurl = this;
    // Mouse events go to the widgets inside the pages, not to this view, so they are watched at
    // application level and sorted out in eventFilter().
    qApp->installEventFilter(this);
}

// The order matters. Whoever awaits a command is told first, and the hold on the pages ahead is
// given back so that it does not outlast the view. The overlay goes before the layer it points to,
// and the layer lets go of the curl before the curl is disposed.
MushafPageCurl::~MushafPageCurl()
{
    // A newer view may have registered since; its entry must stay.
    if (s_liveCurl == this)
        s_liveCurl = nullptr;
    finishCommand();
    releasePagesAhead();
    // A spread's overlay lives on the window, not under this view.
    delete m_overlay.data();
    thawBeneath();
    if (m_layer)
        m_layer->setCurl(nullptr);
    if (m_curl)
        m_curl->dispose();
}

bool MushafPageCurl::isActive(const QWidget*, bool enabled)
{
    // No platform setting for accessible navigation reaches a desktop Qt widget.
    return enabled && !ReaderMotion::animationsDisabled();
}

// Lays out each half of the window as a page, moves the right one over by half the width and
// returns the rectangle around both. For a width of 1200 the right page is computed in a 600-wide
// half and shifted by 600.
QRectF MushafPageCurl::spreadBookRect(QSizeF size, bool fillsWindow, double devicePixelRatio, QMarginsF chrome)
{
    const QSizeF half(size.width() / 2, size.height());
    const auto pageIn = [&](bool outerOnRight) {
        return fillsWindow ? MushafBookLayout::filling(half, outerOnRight, devicePixelRatio).rect()
                           : MushafBookLayout::spread(half, outerOnRight, devicePixelRatio, std::nullopt, chrome).rect();
    };
    const QRectF left = pageIn(false);
    const QRectF right = pageIn(true).translated(size.width() / 2, 0);
    return left.united(right);
}

// An empty result means that no turn was started, so the caller can change the page some other
// way.
std::optional<QCoro::Task<>> MushafPageCurl::turn(bool forward)
{
    if (!s_liveCurl)
        return std::nullopt;
    return s_liveCurl->command(forward);
}

// The clock and the curl are made on first use, so a view whose pages are never turned does not
// pay for them. The curl holds a reference to the clock, which must therefore outlive it.
leafcurl::BookCurl& MushafPageCurl::engine()
{
    if (!m_curl) {
        m_clock = leafcurl::makeTimerCurlClock();
        m_curl = std::make_unique<leafcurl::BookCurl>(leafcurl::BookFlipEffects {}.copyWith(), *m_clock);
    }
    return *m_curl;
}

// Gives an index only when one attached page view stands still within 0.01 of a whole page. In a
// spread the last bit is cleared to get the first page of the pair: a position of 5.004 rounds to
// 5 and gives 4.
std::optional<int> MushafPageCurl::restingIndex() const
{
    const auto& controller = m_params.controller;
    if (!controller || controller->positionCount() != 1 || controller->isScrolling())
        return std::nullopt;
    const std::optional<double> page = controller->page();
    if (!page)
        return std::nullopt;
    const double rounded = std::round(*page);
    if (std::abs(*page - rounded) > 0.01)
        return std::nullopt;
    int index = std::max(0, int(rounded));
    if (m_params.pagesPerView == 2)
        index &= ~1;
    return index;
}

// Fixes the book rectangle, window size and starting page for the whole turn. A turn may start
// only if this returns true, since later steps divide by the book's size.
bool MushafPageCurl::measure()
{
    if (width() <= 0 || height() <= 0)
        return false;
    const std::optional<int> index = restingIndex();
    if (!index)
        return false;
    const QRectF book = m_params.bookRectFor ? m_params.bookRectFor(QSizeF(size())) : QRectF(rect());
    // Written as negated comparisons so that NaN edges are turned down along with empty
    // rectangles.
    if (!(book.left() < book.right()) || !(book.top() < book.bottom()))
        return false;
    m_bookRect = book;
    m_mediaSize = window() ? window()->size() : size();
    m_restIndex = *index;
    m_dragDx = 0;
    return true;
}

// Converts a horizontal distance into book widths, positive in the direction of the turn. Left to
// right, a forward drag of -200 on a book 800 wide gives 0.25; right to left, +200 gives the same.
// Speeds pass through it too and become book widths per second. It relies on m_forward, which is
// known only once startCapture() has run.
double MushafPageCurl::progressOf(double x) const
{
    if (!(m_bookRect.width() > 0))
        return 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double p = x / m_bookRect.width();
    return m_forward != rtl ? -p : p;
}

void MushafPageCurl::onDragStart(QPointF position)
{
    if (m_phase != Phase::idle || !active() || !measure())
        return;
    // Where the leaf is held, as a fraction of the book's height: 0 at the top edge, 1 at the
    // bottom, clamped for presses outside the book.
    m_grab = std::clamp((position.y() - m_bookRect.top()) / (m_bookRect.bottom() - m_bookRect.top()), 0.0, 1.0);
    m_dragging = true;
    m_phase = Phase::armed;
}

void MushafPageCurl::onDragUpdate(double dx)
{
    if (!m_dragging)
        return;
    switch (m_phase) {
    case Phase::armed: {
        // The direction comes from the sign of the first movement, so a zero step leaves the drag
        // armed.
        if (dx == 0)
            return;
        m_dragDx = dx;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        startCapture(rtl ? dx > 0 : dx < 0);
        break;
    }
    // The leaf does not exist yet; the travel is added up here and handed to the curl once the
    // pictures are taken.
    case Phase::capturing:
        m_dragDx += dx;
        break;
    case Phase::turning:
        m_dragDx += dx;
        if (m_curl)
            m_curl->drag(progressOf(m_dragDx));
        break;
    default:
        break;
    }
}

void MushafPageCurl::onDragEnd(double velocity)
{
    if (m_dragging)
        release(progressOf(velocity));
}

void MushafPageCurl::release(double v)
{
    switch (m_phase) {
    // No direction was chosen and nothing was built, so there is nothing to tear down.
    case Phase::armed:
        m_phase = Phase::idle;
        m_dragging = false;
        break;
    case Phase::capturing: {
        // The button came up before the leaf could be drawn, so the gesture alone decides. A
        // progress of 0.3 at speed 2 gives 0.54 and turns the page; at 0.1 and speed 1.3 the sum
        // is only 0.256, but the speed alone is enough. Without a landing page it never completes.
        const bool completes = !m_noLanding && (progressOf(m_dragDx) + 0.12 * v > 0.5 || v > 1.2);
        const int index = landing();
        abort();
        if (completes)
            jump(index);
        break;
    }
    case Phase::turning:
        settle(v);
        break;
    default:
        break;
    }
}

// Hands the leaf to the curl's spring and waits to hear whether it went over. A turn aborted in
// the meantime has left the settling phase, so its late answer is dropped.
void MushafPageCurl::settle(double v)
{
    if (!m_curl) {
        abort();
        return;
    }
    m_phase = Phase::settling;
    QPointer<MushafPageCurl> self(this);
    m_curl->release(v)->onDone([self](bool over) {
        // Told later, from the spring's tick: the view may be gone or aborted by now.
        QTimer::singleShot(0, self, [self, over] {
            if (!self || self->m_phase != Phase::settling)
                return;
            // The jump comes before abort(), so the page view changes while the leaf still covers
            // it and an awaited command finishes with the new page in place.
            if (over)
                self->jump(self->landing());
            self->abort();
        });
    });
}

// Does nothing unless exactly one page view is attached to the controller.
void MushafPageCurl::jump(int index)
{
    if (m_params.controller && m_params.controller->positionCount() == 1)
        m_params.controller->jumpToPage(index);
}

// Starts a turn without a pointer and returns a task that ends with it, or nothing if a turn is
// under way, the view is not at rest or there is no such page. With two pages per view, index 4
// leads to 6 or 2.
std::optional<QCoro::Task<>> MushafPageCurl::command(bool forward)
{
    if (m_phase != Phase::idle || !active() || !measure())
        return std::nullopt;
    const int index = m_restIndex + (forward ? m_params.pagesPerView : -m_params.pagesPerView);
    if (!real(index))
        return std::nullopt;
    m_grab = 0.75;
    auto* handle = new CurlCommand(this);
    // Stored before the capture starts, because capture() and captureFailed() use it to tell a
    // command from a drag.
    m_command = handle;
    startCapture(forward);
    QPointer<CurlCommand> guard(handle);
    // The guard is passed as an argument, not captured: arguments are copied into the coroutine's
    // frame, while the lambda and its captures are gone once this statement ends.
    return [](QPointer<CurlCommand> guard) -> QCoro::Task<> {
        if (guard && !guard->done)
            co_await qCoro(guard.data(), &CurlCommand::finished);
    }(guard);
}

// Builds the landing pages beneath the live view and puts off the photographs to the next pass of
// the event loop, so that the new widgets can be laid out. Past either end of the book there is no
// landing page, and the leaf is lifted without one.
void MushafPageCurl::startCapture(bool forward)
{
    m_forward = forward;
    const int index = landing();
    m_noLanding = !real(index);
    m_phase = Phase::capturing;
    m_targetIndex = m_noLanding ? std::nullopt : std::optional<int>(index);
    rebuild();
    QPointer<MushafPageCurl> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->capture(0);
    });
}

void MushafPageCurl::capture(int attempt)
{
    if (m_phase != Phase::capturing || !m_child)
        return;
    // The live view needs a size, and so do the landing pages when there are any. Attempts 0, 1
    // and 2 are made, each on a later pass of the event loop, before giving up.
    const bool ready = m_child->width() > 0 && m_child->height() > 0
        && (m_noLanding || (m_target && m_target->width() > 0 && m_target->height() > 0));
    if (!ready) {
        if (attempt + 1 < 3) {
            QPointer<MushafPageCurl> self(this);
            QTimer::singleShot(0, this, [self, attempt] {
                if (self)
                    self->capture(attempt + 1);
            });
        } else {
            captureFailed(QStringLiteral("the leaf turned to was never laid out"));
        }
        return;
    }
    const double ratio = std::min(devicePixelRatioF(), 3.0);
    try {
        leafcurl::BookCurl& curl = engine();
        QImage shown = m_params.photograph(m_child);
        QImage landingShot;
        if (!m_noLanding)
            landingShot = m_params.photograph(m_target);
        if (shown.isNull() || (!m_noLanding && landingShot.isNull()))
            throw std::runtime_error("a page could not be photographed");
        // The curl works in picture pixels, so the logical rectangle is scaled: a width of 800 at
        // a ratio of 1.5 becomes 1200.
        const QRectF book(m_bookRect.left() * ratio, m_bookRect.top() * ratio, m_bookRect.width() * ratio,
            m_bookRect.height() * ratio);
        curl.begin(m_forward, shown, m_params.pagesPerView == 2 ? leafcurl::BookCurlLayout::spread
                                                                : leafcurl::BookCurlLayout::single,
            book, layoutDirection(), m_grab, m_noLanding ? nullptr : &landingShot);
        // Catches up with the travel made during the capture, so the leaf starts under the pointer
        // and not flat.
        curl.drag(progressOf(m_dragDx));
    } catch (const std::exception& error) {
        captureFailed(QString::fromUtf8(error.what()));
        return;
    }
    // The pictures now stand in for the landing pages; clearing the index lets rebuild() remove
    // those widgets and show the overlay in the same call.
    m_targetIndex.reset();
    m_phase = Phase::turning;
    rebuild();
    // A command has no pointer to wait for, so its leaf is let go at once with a forward speed of
    // 1.6.
    if (m_command)
        settle(1.6);
}

// A failed picture must not lose the turn. A command jumps straight to its page. A drag stays in
// the capturing phase without a leaf, and release() later decides from distance and speed whether
// to jump.
void MushafPageCurl::captureFailed(const QString& error)
{
    qCWarning(lcMushafPageCurl).noquote() << QStringLiteral("page curl not captured: ") + error;
    if (m_curl)
        m_curl->end();
    if (!m_command) {
        m_targetIndex.reset();
        rebuild();
        return;
    }
    const int index = landing();
    abort();
    jump(index);
}

void MushafPageCurl::finishCommand()
{
    if (m_command) {
        CurlCommand* handle = m_command;
        // Cleared before the signal goes out, so that a handler which ends up here again finds no
        // command. The handle is deleted later because its own signal is still being delivered.
        m_command = nullptr;
        handle->finish();
        handle->deleteLater();
    }
}

// Ends a turn from any phase without changing the page. The state is idle before the command is
// finished, so a handler of its signal already sees a view that can turn again.
void MushafPageCurl::abort(bool rebuildNow)
{
    if (m_curl)
        m_curl->end();
    m_targetIndex.reset();
    m_phase = Phase::idle;
    m_dragging = false;
    finishCommand();
    if (rebuildNow)
        rebuild();
}

// Brings the helper widgets into line with the target index and the phase. Each part acts only on
// a difference, so repeated calls do no harm.
void MushafPageCurl::rebuild()
{
    // Landing pages, beneath the live view.
    if (m_targetIndex && !m_target) {
        m_target = new QWidget(this);
        m_target->setObjectName(QStringLiteral("mushaf_page_curl_target"));
        m_target->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(m_target);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (int i = 0; i < m_params.pagesPerView; ++i)
            row->addWidget(m_params.pageBuilder ? m_params.pageBuilder(*m_targetIndex + i) : new QWidget, 1);
        m_target->setGeometry(rect());
        m_target->show();
        m_target->stackUnder(m_child);
        // Keeps the landing pages from showing outside the book's rectangle.
        m_target->setMask(m_bookRect.toAlignedRect());
        if (auto* layout = m_target->layout())
            layout->activate();
    } else if (!m_targetIndex && m_target) {
        m_target->hide();
        m_target->deleteLater();
        m_target = nullptr;
    }
    const bool showCurl = (m_phase == Phase::turning || m_phase == Phase::settling) && m_curl;
    if (showCurl && !m_overlay) {
        if (!m_layer)
            m_layer = std::make_unique<leafcurl::BookCurlLayer>([this] {
                if (m_overlay)
                    m_overlay->update();
            });
        m_layer->setCurl(m_curl.get());
        // The spread's leaf stands up out of the book as it turns: its overlay
        // covers the whole window so the leaf is not cut at the book's top and
        // bottom. A single page stays within its sheet.
        const bool spread = m_params.pagesPerView == 2;
        QWidget* host = spread ? window() : this;
        auto* overlay = new CurlOverlay(host);
        overlay->layer = m_layer.get();
        m_overlay = overlay;
        if (spread) {
            overlay->setGeometry(host->rect());
            // The book was measured in this view's coordinates; on the window's overlay it has to
            // be shifted by the view's position there.
            overlay->book = host == this ? m_bookRect : m_bookRect.translated(mapTo(host, QPoint(0, 0)));
        } else {
            const QRect aligned = m_bookRect.toAlignedRect();
            overlay->setGeometry(aligned);
            overlay->book = QRectF(QPointF(0, 0), QSizeF(aligned.size()));
        }
        m_overlay->show();
        m_overlay->raise();
        holdPagesAhead();
        if (spread)
            freezeBeneath();
    } else if (!showCurl && m_overlay) {
        thawBeneath();
        m_overlay->hide();
        m_overlay->deleteLater();
        m_overlay = nullptr;
        // Released once the window paints the pages turned to (or soon, if it paints nothing).
        m_releaseOnFrame = true;
        QPointer<MushafPageCurl> self(this);
        // The overlay is checked again because a new turn may have begun within the 100 ms, and
        // that turn still needs the hold.
        QTimer::singleShot(100, this, [self] {
            if (self && !self->m_overlay)
                self->releasePagesAhead();
        });
    }
}

// Puts a picture of the whole lighting scope over its widgets. Without a scope, or with a desk
// that leaves part of it bare, the turn simply goes on over the live widgets.
void MushafPageCurl::freezeBeneath()
{
    if (m_backdrop || !m_child)
        return;
    DeskLightingScope* scope = DeskLightingScope::nearest(m_child);
    if (!scope || !deskFills(scope))
        return;
    // Nothing beneath moves while the leaf turns: the pages ahead wait, and the page
    // view jumps only as the leaf is put away. A change of light thaws it.
    QPixmap picture = scope->grab();
    if (picture.isNull())
        return;
    // The scope is the parent, not this view, so deleting the view would not remove the backdrop;
    // thawBeneath() has to.
    auto* backdrop = new FrozenBackdrop(std::move(picture), scope);
    backdrop->setGeometry(scope->rect());
    backdrop->raise();
    backdrop->show();
    m_backdrop = backdrop;
    m_thawOnLight = connect(scope, &DeskLightingScope::lightingChanged, this, &MushafPageCurl::thawBeneath);
}

// May run in the middle of a turn when the light changes; the leaf then goes on over the live
// widgets. With nothing frozen it has no effect.
void MushafPageCurl::thawBeneath()
{
    disconnect(m_thawOnLight);
    if (!m_backdrop)
        return;
    m_backdrop->hide();
    m_backdrop->deleteLater();
    m_backdrop = nullptr;
}

// The flag lets this view take the shared hold at most once, so that each hold is matched by one
// release. Any release still waiting for a frame from the turn before is cancelled.
void MushafPageCurl::holdPagesAhead()
{
    m_releaseOnFrame = false;
    if (m_holdingPagesAhead)
        return;
    m_holdingPagesAhead = true;
    PageViewBuild::holdPagesAhead();
}

void MushafPageCurl::releasePagesAhead()
{
    m_releaseOnFrame = false;
    if (!m_holdingPagesAhead)
        return;
    m_holdingPagesAhead = false;
    PageViewBuild::releasePagesAhead();
}

void MushafPageCurl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_child)
        m_child->setGeometry(rect());
    // The rectangles and pictures belong to the old window size, so a turn under way is dropped. A
    // resize of this view alone, with the window unchanged, leaves it running.
    if (m_phase != Phase::idle && window() && window()->size() != m_mediaSize)
        abort(false), rebuild();
}

// Follows the left button over the page view and its descendants. Presses are always passed on, so
// clicks on the page still work; moves and the release are swallowed only once a drag has begun.
bool MushafPageCurl::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::UpdateRequest && m_releaseOnFrame && watched == window()) {
        // Seen before the window paints: released after that paint.
        m_releaseOnFrame = false;
        QPointer<MushafPageCurl> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && !self->m_overlay)
                self->releasePagesAhead();
        });
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_child || !active() || (widget != m_child && !m_child->isAncestorOf(widget)))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF pos = mapFromGlobal(mouse->globalPosition());
    const qint64 now = qint64(mouse->timestamp());
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressed = true;
        m_lastPos = pos;
        m_lastMs = now;
        m_velocity = 0;
        m_pressPos = pos;
        return false;
    }
    if (!m_pressed)
        return false;
    if (type == QEvent::MouseMove) {
        if (!m_dragging && m_phase == Phase::idle) {
            const QPointF moved = pos - m_pressPos;
            // The movement must be at least as wide as it is high: (10, 4) starts a drag, while
            // (10, 12) and (6, 0) do not. Later moves are tested again from the same press point.
            if (std::abs(moved.x()) < kDragSlop || std::abs(moved.x()) < std::abs(moved.y()))
                return false;
            // Starts from the press point, so the leaf is held where the button went down and not
            // where the slop was passed.
            onDragStart(m_pressPos);
            if (!m_dragging)
                return false;
            // Makes the first step cover the whole way from the press, so the slop distance is not
            // lost and the step has a direction.
            m_lastPos = m_pressPos;
        }
        if (!m_dragging)
            return false;
        const double dx = pos.x() - m_lastPos.x();
        // Speed in logical pixels per second from the last step alone: 12 pixels in 8 ms give
        // 1500. Events with the same timestamp keep the previous value, which avoids dividing by
        // zero.
        if (now > m_lastMs)
            m_velocity = dx * 1000.0 / double(now - m_lastMs);
        m_lastPos = pos;
        m_lastMs = now;
        onDragUpdate(dx);
        return true;
    }
    m_pressed = false;
    if (!m_dragging)
        return false;
    onDragEnd(m_velocity);
    return true;
}

} // namespace mushafcore
