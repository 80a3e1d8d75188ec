/*
 * Draws one page of the open book on the desk: soft shadows, a stack of leaves that grows and
 * shrinks, the page's content, and a shade along the spine. A leaf widget works out its layout
 * from its size and hands it to the stacks, the face and the shade. The stacks widget turns its
 * animated counts, paper colour and lighting into a painter value, which paints from those fields
 * alone. Blurred shadow layers sit in one program-wide store keyed by shape, colour, blur and
 * pixel ratio, so the thread pool can make them before the first paint asks for them.
 */
#include "quran/presentation/widgets/display_modes/mushaf_book.h"

#include "base/made_ahead.h"
#include "core/utils/reader_curves.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_state.h"
#include "mushafcore/reader_motion.h"
#include "quran/presentation/widgets/display_modes/leaf_face.h"
#include "quran/presentation/widgets/display_modes/mushaf_desk.h"
#include "quran/presentation/widgets/display_modes/soft_blur.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>
#include <tuple>
#include <vector>

namespace mushafcore {
namespace {

double bookEaseOutCubic(qreal t) { return CubicCurve::easeOutCubic().transform(t); }
double bookEaseInOut(qreal t) { return CubicCurve::easeInOut().transform(t); }

// Mixes each channel linearly, alpha included; halfway between alpha 1 and 0 gives 0.5. The caller
// applies any easing to t beforehand.
QColor mixColour(const QColor& a, const QColor& b, double t)
{
    const auto ch = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(ch(a.redF(), b.redF()), ch(a.greenF(), b.greenF()), ch(a.blueF(), b.blueF()),
                            ch(a.alphaF(), b.alphaF()));
}

// A rectangle rounded by `r` on its two outer corners only.
QPainterPath outerRounded(const QRectF& rect, double r, bool outerOnRight)
{
    QPainterPath path;
    // Limits the radius so that the two corner arcs cannot overlap: a rectangle 10 wide asked for
    // radius 20 gets 5.
    r = std::min({r, rect.width() / 2, rect.height() / 2});
    if (outerOnRight) {
        path.moveTo(rect.topLeft());
        path.lineTo(rect.right() - r, rect.top());
        // Qt measures arc angles counter-clockwise from three o'clock, so starting at 90 and
        // sweeping -90 runs from the top of the corner to its right side. The other branch walks
        // the mirrored way round and therefore sweeps by +90.
        path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(rect.right(), rect.bottom() - r);
        path.arcTo(QRectF(rect.right() - 2 * r, rect.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        path.lineTo(rect.bottomLeft());
    } else {
        path.moveTo(rect.topRight());
        path.lineTo(rect.left() + r, rect.top());
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 90, 90);
        path.lineTo(rect.left(), rect.bottom() - r);
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
        path.lineTo(rect.bottomRight());
    }
    path.closeSubpath();
    return path;
}

// The leaf's visible edge: top, outer side and bottom, never along the spine.
QPainterPath leafEdgePath(const QRectF& leaf, double r, bool outerOnRight, double spineX, double dpr)
{
    // A stroke one device pixel wide is centred on its path, so insetting by half a pixel keeps it
    // inside the leaf's fill. At a ratio of 2 that is 0.25 logical units.
    const double half = 0.5 / dpr;
    const QRectF e = leaf.adjusted(half, half, -half, -half);
    // The radius shrinks by the same inset, so the line's curve stays concentric with the filled
    // corner.
    r = std::max(0.0, r - half);
    r = std::min({r, e.width() / 2, e.height() / 2});
    QPainterPath path;
    if (outerOnRight) {
        // Starts and ends at the spine itself, not at the inset rectangle, so the line reaches it
        // without a gap. The path stays open, which is what leaves the spine unstroked.
        path.moveTo(spineX, e.top());
        path.lineTo(e.right() - r, e.top());
        path.arcTo(QRectF(e.right() - 2 * r, e.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(e.right(), e.bottom() - r);
        path.arcTo(QRectF(e.right() - 2 * r, e.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        path.lineTo(spineX, e.bottom());
    } else {
        path.moveTo(spineX, e.top());
        path.lineTo(e.left() + r, e.top());
        path.arcTo(QRectF(e.left(), e.top(), 2 * r, 2 * r), 90, 90);
        path.lineTo(e.left(), e.bottom() - r);
        path.arcTo(QRectF(e.left(), e.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
        path.lineTo(spineX, e.bottom());
    }
    return path;
}

} // namespace

// The spine side stays put while the outer edge moves out with depth x. The leaf also moves down,
// but only until x reaches dropping: with dropping at 2, leaf 3 lies as low as leaf 2 and merely
// reaches further out.
QRectF MushafBookPainter::leaf(double x) const
{
    const double h = rect.height();
    const double a = MushafBook::snap(MushafBook::kLeafStep * x * h, dpr);
    const double c = MushafBook::snap(std::min(x, dropping) * MushafBook::kDropStep * h, dpr);
    QRectF r = outerOnRight ? rect.adjusted(0, 0, a, 0) : rect.adjusted(-a, 0, 0, 0);
    return r.translated(0, c);
}

// Matches the loop in paint, which runs from the rounded-up count down to 0: 2.3 leaves give
// depths 3, 2, 1 and 0, so 4.
int MushafBookPainter::leafCount() const
{
    return rect.isEmpty() ? 0 : int(std::ceil(leaves)) + 1;
}

namespace {

// The two shadows under a page's stacks, as one layer on whole device pixels, with what
// it was made from: while the counts move, and as a turn lands, the stacks are painted
// afresh each frame, and scaling the small blurred shapes up was most of that.
struct ShadowShape {
    QPainterPath path;
    QColor colour;
    double sigma = 0;
};
struct ShadowLayer {
    QImage image;
    // Top left corner of the image in the page's logical coordinates, where paint draws it.
    QPointF at;
};
using ShadowKey = std::tuple<std::vector<std::tuple<QPainterPath, QRgb, double>>, double>;
// The key repeats whatever decides the layer's pixels. The bounds follow from the shapes, so they
// stay out of it.
struct ShadowPlan {
    std::vector<ShadowShape> shapes;
    ShadowKey key;
    QRectF bounds;
};

// Kept for the whole program and shared with the thread pool, where the first paint
// of a book has them made while the rest of its screen is put together.
zorva::MadeAhead<ShadowKey, ShadowLayer, 4>& shadowLayers()
{
    static zorva::MadeAhead<ShadowKey, ShadowLayer, 4> layers;
    return layers;
}

// Runs on the pool or in the painting thread, and so works only from the plan and ratio it is
// given.
ShadowLayer makeShadowLayer(const ShadowPlan& plan, double dpr)
{
    // Rounds outward to whole device pixels, then divides back for the position. With a ratio of
    // 1.5, a left edge at 10.3 becomes 15.45, then pixel 15, and the image is placed at 10.0.
    const QRect pixels = QRectF(plan.bounds.topLeft() * dpr, plan.bounds.bottomRight() * dpr).toAlignedRect();
    ShadowLayer made{QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied), QPointF(pixels.topLeft()) / dpr};
    // A new QImage holds undefined pixels, and the shadows are blended over what is there.
    made.image.fill(Qt::transparent);
    // Set before the painter opens, so that it takes logical coordinates like the shapes.
    made.image.setDevicePixelRatio(dpr);
    QPainter into(&made.image);
    into.setRenderHint(QPainter::Antialiasing);
    into.translate(-made.at);
    for (const ShadowShape& shape : plan.shapes)
        paintBlurredPath(into, shape.path, shape.colour, dpr, shape.sigma);
    return made;
}

} // namespace

// Blur and offset are fractions of the page height. With a height of 1000, a blur of 0.02 and a
// sideways offset of 0.01 reach 60 + 10 = 70; the larger of the two shadows counts.
double MushafBookPainter::shadowReach() const
{
    const double h = rect.height();
    double e = 0;
    for (const DeskShadow& s : {lighting.castShadow, lighting.contactShadow})
        e = std::max(e, s.blur * h * 3 + std::abs(s.offset.x()) * h);
    return e;
}

// The shadows' shapes under the deepest leaf, offset and blurred as the lighting says.
static ShadowPlan shadowPlan(const MushafBookPainter& book)
{
    const double h = book.rect.height();
    const double r = MushafBook::snap(MushafBook::kCorner * h, book.dpr);
    const double e = book.shadowReach();
    // Uses the fractional count, so the shadow follows the stack while an animation runs.
    const QRectF deepest = book.leaf(book.leaves);
    // Runs past the spine by the shadows' reach, so the fade of that edge falls in the part paint
    // clips off. Ending at the spine, the shadow would thin out beside it.
    const QRectF shadowRect = book.outerOnRight ? QRectF(QPointF(book.rect.left() - e, book.rect.top()),
                                                         QPointF(deepest.right(), deepest.bottom()))
                                                : QRectF(QPointF(deepest.left(), book.rect.top()),
                                                         QPointF(book.rect.right() + e, deepest.bottom()));
    ShadowPlan plan;
    // The layer is made in device pixels, so one made for another ratio must not match.
    std::get<1>(plan.key) = book.dpr;
    for (const DeskShadow& s : {book.lighting.castShadow, book.lighting.contactShadow}) {
        if (s.opacity <= 0)
            continue;
        QColor colour = book.lighting.shadowColor;
        // The shadow's opacity scales the colour's own alpha: 0.5 on 0.8 gives 0.4.
        colour.setAlphaF(float(std::clamp(s.opacity * book.lighting.shadowColor.alphaF(), 0.0, 1.0)));
        const QPainterPath path = outerRounded(shadowRect, r, book.outerOnRight)
                                      .translated(MushafBook::snap(s.offset.x() * h, book.dpr),
                                                  MushafBook::snap(s.offset.y() * h, book.dpr));
        const double blur = s.blur * h;
        // A shadow without blur keeps sigma 0; a blur of 10 gives about 6.27.
        const double sigma = blur > 0 ? 0.57735 * blur + 0.5 : 0;
        plan.shapes.push_back({path, colour, sigma});
        std::get<0>(plan.key).emplace_back(path, colour.rgba(), sigma);
        // A Gaussian is almost gone after three sigmas. The extra unit leaves room for smoothed
        // edges, so for sigma 6.27 the bounds grow by about 19.8 on each side.
        const double reach = 3 * sigma + 1;
        plan.bounds |= path.boundingRect().adjusted(-reach, -reach, reach, reach);
    }
    return plan;
}

void MushafBookPainter::prepareShadows() const
{
    if (rect.isEmpty())
        return;
    ShadowPlan plan = shadowPlan(*this);
    if (plan.shapes.empty())
        return;
    if (shadowLayers().holds(plan.key))
        return;
    // Each shape blurred on a thread of its own; the layer's making takes them, or
    // blurs itself one whose blur has not begun.
    for (const ShadowShape& shape : plan.shapes)
        prepareBlurredPath(shape.path, shape.colour, dpr, shape.sigma);
    // Copied before the plan moves into the closure below. Passing plan.key in the same call could
    // read a key already emptied by the move.
    const ShadowKey key = plan.key;
    // The closure owns its plan and ratio, because it may run after this painter value is gone.
    shadowLayers().prepare(key, [plan = std::move(plan), dpr = dpr] { return makeShadowLayer(plan, dpr); });
}

// A plan with no visible shadow counts as held, since there is nothing to wait for; an empty page
// does not.
bool MushafBookPainter::shadowsHeld() const
{
    if (rect.isEmpty())
        return false;
    const ShadowPlan plan = shadowPlan(*this);
    return plan.shapes.empty() || shadowLayers().holds(plan.key);
}

void MushafBookPainter::paint(QPainter& painter, QSizeF size) const
{
    if (rect.isEmpty())
        return;
    const double h = rect.height();
    const double r = MushafBook::snap(MushafBook::kCorner * h, dpr);
    const double e = shadowReach();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A generous bound for the clip's other sides, so that the spine is the side that cuts.
    const double K = std::max(size.width(), size.height()) + e + h;
    painter.setClipRect(outerOnRight ? QRectF(QPointF(rect.left(), -K), QPointF(K, K))
                                     : QRectF(QPointF(-K, -K), QPointF(rect.right(), K)));
    const ShadowPlan plan = shadowPlan(*this);
    if (!plan.shapes.empty()) {
        const ShadowLayer layer = shadowLayers().get(plan.key, [&] { return makeShadowLayer(plan, dpr); });
        painter.drawImage(layer.at, layer.image);
    }
    const QColor edge = MushafBook::leafEdge(paper, isDark);
    const double spineX = outerOnRight ? rect.left() : rect.right();
    const double whole = std::floor(leaves);
    // Deepest first, so each leaf covers the one below it and the page's own sheet, depth 0, comes
    // last. For 2.4 leaves, depth 3 is painted at opacity 0.4 and depths 2, 1 and 0 in full, which
    // lets a leaf fade in or out as the count moves.
    for (int i = int(std::ceil(leaves)); i >= 0; --i) {
        const double o = i > whole ? leaves - whole : 1.0;
        const QRectF lr = leaf(i);
        // The shift from the page's colour grows with depth: leaf 5 gets 0.15 in the dark and
        // -0.09 in the light.
        QColor fill = i == 0 ? paper : MushafBook::shift(paper, isDark ? 0.03 * i : -0.018 * i);
        fill.setAlphaF(float(fill.alphaF() * o));
        painter.fillPath(outerRounded(lr, r, outerOnRight), fill);
        QColor stroke = edge;
        if (o != 1.0)
            stroke.setAlphaF(float(stroke.alphaF() * o));
        QPen pen(stroke, 1.0 / dpr);
        painter.strokePath(leafEdgePath(lr, r, outerOnRight, spineX, dpr), pen);
    }
    painter.restore();
}

// Both animations only run from 0 to 1. The actual values are mixed from stored from and to pairs,
// so a new target just resets the pair.
BookStacks::BookStacks(const MushafBookLayout& layout, const QColor& paper, bool isDark, QWidget* parent)
    : QWidget(parent), m_layout(layout), m_paper(paper), m_paperFrom(paper), m_paperTo(paper), m_isDark(isDark),
      m_count(new QVariantAnimation(this)), m_paperAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_count->setDuration(220);
    m_count->setStartValue(0.0);
    m_count->setEndValue(1.0);
    connect(m_count, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The animation itself advances linearly; the curve is applied here, once for both counts.
        const double t = bookEaseOutCubic(v.toDouble());
        m_leaves = m_leavesFrom + (m_leavesTo - m_leavesFrom) * t;
        m_dropping = m_droppingFrom + (m_droppingTo - m_droppingFrom) * t;
        update();
    });
    m_paperAnimation->setDuration(1400);
    m_paperAnimation->setStartValue(0.0);
    m_paperAnimation->setEndValue(1.0);
    connect(m_paperAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_paper = mixColour(m_paperFrom, m_paperTo, bookEaseInOut(v.toDouble()));
        update();
    });
}

void BookStacks::setLayout(const MushafBookLayout& layout)
{
    // Must be stored first, because painting() reads it when the shadows are prepared.
    m_layout = layout;
    prepareFirstPaint();
    update();
}

MushafBookPainter BookStacks::painting() const
{
    // The counts are -1 until the first target arrives and are painted as 0 until then.
    return MushafBookPainter{m_layout.rect(), m_layout.outerOnRight(), std::max(0.0, m_leaves),
                             std::max(0.0, m_dropping), m_paper, m_isDark, devicePixelRatioF(),
                             DeskLightingScope::of(this)};
}

// Asked on each show and layout change, but does nothing once m_drawn is set or before the first
// counts. Hiding clears m_drawn, so a page shown again qualifies anew.
void BookStacks::prepareFirstPaint()
{
    // A book just shown has its shadows blurred on the pool while the rest of its screen
    // is put together and painted, rather than in its first paint. Only a shown page:
    // those laid out ahead of a turn would push the shown ones' out of the few kept.
    if (m_drawn || m_leaves < 0 || !isVisible())
        return;
    painting().prepareShadows();
}

void BookStacks::setPaper(const QColor& paper)
{
    // Compared with the target, not the colour on screen, so repeating a colour in mid-fade does
    // not restart the fade.
    if (paper == m_paperTo)
        return;
    m_paperTo = paper;
    if (ReaderMotion::animationsDisabled()) {
        m_paper = paper;
        update();
        return;
    }
    // Fades from the colour now showing, even when an earlier fade is cut short.
    m_paperFrom = m_paper;
    m_paperAnimation->stop();
    m_paperAnimation->start();
}

void BookStacks::setPage(int page)
{
    setTargets(m_layout.outerOnRight() ? MushafBook::rightLeaves(page) : MushafBook::leftLeaves(page),
               MushafBook::droppingLeaves(page));
}

void BookStacks::setTargets(double leaves, double dropping)
{
    if (m_leaves < 0 || ReaderMotion::animationsDisabled()) {
        // A step still to come from a running animation would overwrite the counts set here.
        m_count->stop();
        m_leaves = m_leavesTo = leaves;
        m_dropping = m_droppingTo = dropping;
        update();
        return;
    }
    if (leaves == m_leavesTo && dropping == m_droppingTo)
        return;
    // Starts from the counts on screen, so a change of target in mid-move causes no jump: at 3.5
    // on the way from 2 to 5, a new target of 6 moves from 3.5.
    m_leavesFrom = m_leaves;
    m_droppingFrom = m_dropping;
    m_leavesTo = leaves;
    m_droppingTo = dropping;
    // Starting an animation that is already running has no effect, so it is stopped first to begin
    // again from 0.
    m_count->stop();
    m_count->start();
}

void BookStacks::showEvent(QShowEvent*)
{
    // Drops the connection of an earlier show, or each show would add another. The lighting scope
    // is looked up among the parents at this moment.
    disconnect(m_lightingConnection);
    m_lightingConnection = DeskLightingScope::subscribe(this, [this] { update(); });
    prepareFirstPaint();
}

void BookStacks::hideEvent(QHideEvent*)
{
    // A page kept out of view for a turn back holds no window-sized picture of its
    // stacks; shown again, it paints them afresh.
    m_drawn.reset();
    m_picture = QPixmap();
}

// Lighting changes outside the compared fields keep the picture valid. A field that paint newly
// depends on must be compared here too, or an outdated picture stays on screen.
bool BookStacks::Drawn::operator==(const Drawn& other) const
{
    const MushafBookPainter& a = painter;
    const MushafBookPainter& b = other.painter;
    // What the painting reads of the lighting: its two shadows and their colour.
    return size == other.size && a.rect == b.rect && a.outerOnRight == b.outerOnRight && a.leaves == b.leaves
        && a.dropping == b.dropping && a.paper == b.paper && a.isDark == b.isDark && a.dpr == b.dpr
        && a.lighting.castShadow == b.lighting.castShadow && a.lighting.contactShadow == b.lighting.contactShadow
        && a.lighting.shadowColor == b.lighting.shadowColor;
}

void BookStacks::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Drawn now{painting(), size()};
    // While the stacks move each frame differs: painted directly, nothing kept. The
    // second paint alike is drawn into a picture, which later ones show.
    if (!m_drawn || !(*m_drawn == now)) {
        m_drawn = now;
        m_picture = QPixmap();
        now.painter.paint(painter, size());
        return;
    }
    if (m_picture.isNull()) {
        m_picture = QPixmap(size() * now.painter.dpr);
        m_picture.setDevicePixelRatio(now.painter.dpr);
        // The stacks leave parts of the widget uncovered, and the desk has to show through there.
        m_picture.fill(Qt::transparent);
        QPainter into(&m_picture);
        now.painter.paint(into, size());
    }
    painter.drawPixmap(0, 0, m_picture);
}

SpineShade::SpineShade(bool lit, bool outerOnRight, bool isDark, QWidget* parent)
    : QWidget(parent), m_lit(lit), m_outerOnRight(outerOnRight), m_isDark(isDark)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// An unlit shade never reads the lighting, so it has no changes to follow.
void SpineShade::showEvent(QShowEvent*)
{
    disconnect(m_lightingConnection);
    if (m_lit)
        m_lightingConnection = DeskLightingScope::subscribe(this, [this] { update(); });
}

void SpineShade::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    const double dpr = devicePixelRatioF();
    // Derived from the page height given by the owner, not the widget's own height; until
    // setPageHeight is called the strip has no width.
    const double s = MushafBook::snap(MushafBook::kSpineShade * m_h, dpr);
    const QRectF strip = m_outerOnRight ? QRectF(0, 0, s, height()) : QRectF(width() - s, 0, s, height());
    // Both gradient points lie on the top edge, from the spine outward, so the shade is the same
    // all the way down.
    const QPointF from = m_outerOnRight ? strip.topLeft() : strip.topRight();
    const QPointF to = m_outerOnRight ? strip.topRight() : strip.topLeft();
    QPainter painter(this);
    QLinearGradient shade(from, to);
    const double a[3] = {m_isDark ? 0.3 : 0.16, m_isDark ? 0.12 : 0.07, 0.0};
    const double stops[3] = {0.0, 0.35, 1.0};
    for (int i = 0; i < 3; ++i)
        shade.setColorAt(stops[i], QColor::fromRgbF(0, 0, 0, float(a[i])));
    painter.fillRect(strip, shade);
    if (m_lit) {
        const DeskLighting lighting = DeskLightingScope::of(this);
        QColor glow = lighting.lampColor;
        glow.setAlphaF(float(std::clamp(glow.alphaF() * lighting.spineGlow, 0.0, 1.0)));
        if (glow.alpha() > 0) {
            QLinearGradient g(from, to);
            g.setColorAt(0, glow);
            // Same colour with alpha 0, so only the glow's strength falls off.
            QColor clear = glow;
            clear.setAlpha(0);
            g.setColorAt(1, clear);
            painter.fillRect(strip, g);
        }
    }
    // Only the right-hand page, whose spine is at x 0, draws this line, so a spread shows one and
    // not two.
    if (const auto line = MushafBook::spineLight(m_isDark); line && m_outerOnRight)
        painter.fillRect(QRectF(0, 0, 1.0 / dpr, height()), *line);
}

MushafBookLeaf::MushafBookLeaf(int pageIndex, bool fillsWindow, bool isDark, const QString& languageCode, QWidget* page,
                               QWidget* parent, QMarginsF chrome)
    : QWidget(parent), m_pageIndex(pageIndex), m_fillsWindow(fillsWindow), m_isDark(isDark),
      m_languageCode(languageCode), m_page(page), m_chrome(chrome)
{
    const bool outerOnRight = pageIndex % 2 == 0;
    const QColor paper = AppColors::getBackgroundColor(isDark);
    if (!fillsWindow) {
        // The children are created in stacking order: stacks, then face, then shade on top. The
        // size used here is provisional; relayout passes the real layout on each resize.
        m_stacks = new BookStacks(layout(), paper, isDark, this);
        QuranState& state = QuranCtrl::instance().state();
        // The counts follow the reader's current page, not this leaf's own index.
        m_stacks->setPage(state.currentPage.get());
        connect(&state.currentPage, &ReaderValueBase::changed, m_stacks,
                [this, &state] { m_stacks->setPage(state.currentPage.get()); });
    }
    m_face = new LeafFace(pageIndex, languageCode, page, this);
    // The lamp's glow belongs to a book on the desk; a leaf filling the window gets the plain
    // shade.
    m_shade = new SpineShade(!fillsWindow, outerOnRight, isDark, this);
    connect(&PageFrameChoice::instance(), &PageFrameChoice::changed, this, &MushafBookLeaf::relayout);
}

MushafBookLayout MushafBookLeaf::layout() const
{
    const bool outerOnRight = m_pageIndex % 2 == 0;
    const double dpr = devicePixelRatioF();
    return m_fillsWindow ? MushafBookLayout::filling(size(), outerOnRight, dpr)
                         : MushafBookLayout::spread(size(), outerOnRight, dpr, std::nullopt, m_chrome);
}

void MushafBookLeaf::resizeEvent(QResizeEvent*)
{
    relayout();
}

void MushafBookLeaf::relayout()
{
    const MushafBookLayout l = layout();
    const double dpr = devicePixelRatioF();
    const double h = l.rect().height();
    const double g = MushafBook::snap(MushafBook::kGutter * h, dpr), m = MushafBook::snap(MushafBook::kMargin * h, dpr);
    if (m_stacks) {
        // The stacks take the whole widget because leaves and shadows reach beyond the page, while
        // face and shade are held to the page's rectangle.
        m_stacks->setGeometry(rect());
        m_stacks->setLayout(l);
    }
    // Rounds outward to whole units: a page from 10.4 to 300.2 takes 10 to 301.
    const QRect pageRect = l.rect().toAlignedRect();
    m_face->setGeometry(pageRect);
    // Margins go left, top, right, bottom. The gutter is on the spine side, which is the left of a
    // right-hand page.
    m_face->place(h, dpr, l.outerOnRight() ? QMarginsF(g, m, m, m) : QMarginsF(m, m, g, m));
    m_shade->setGeometry(pageRect);
    m_shade->setPageHeight(h);
    update();
}

void MushafBookLeaf::paintEvent(QPaintEvent*)
{
    if (!m_fillsWindow)
        return;
    // Filling the window: plain paper instead of the stacks.
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::getBackgroundColor(m_isDark));
}

MushafBookSurface::MushafBookSurface(bool outerOnRight, double progress, double pageAspect, QColor paper,
                                     bool isDark, QWidget* child, QWidget* parent)
    : QWidget(parent), m_outerOnRight(outerOnRight), m_pageAspect(pageAspect), m_child(child),
      m_stacks(new BookStacks(MushafBookLayout::spread({0, 0}, outerOnRight, 1, pageAspect), paper, isDark, this)),
      m_shade(nullptr)
{
    // Reparented after the stacks exist and before the shade is made, which puts the child between
    // them.
    m_child->setParent(this);
    m_shade = new SpineShade(false, outerOnRight, isDark, this);
    // Progress 0 to 1 maps to 1 to 9 leaves, and the two sides always add up to 10. At 0.25, v is
    // 3: the right side has 3 leaves, the left 7, and 3 of them drop.
    const double v = 1 + 8 * std::clamp(progress, 0.0, 1.0);
    // The first call on new stacks, so the counts apply at once without animation.
    m_stacks->setTargets(outerOnRight ? v : 10 - v, std::min(v, 10 - v));
}

void MushafBookSurface::resizeEvent(QResizeEvent*)
{
    // The stacks were built with an empty layout; this gives them their first real one, using the
    // page proportions passed to the constructor.
    const auto l = MushafBookLayout::spread(size(), m_outerOnRight, devicePixelRatioF(), m_pageAspect);
    m_pageRect = l.rect().toAlignedRect();
    m_stacks->setGeometry(rect());
    m_stacks->setLayout(l);
    m_child->setGeometry(m_pageRect);
    m_shade->setGeometry(m_pageRect);
    m_shade->setPageHeight(l.rect().height());
}

} // namespace mushafcore
