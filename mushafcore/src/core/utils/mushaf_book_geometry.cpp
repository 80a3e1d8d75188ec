/*
 * Turns a window size and the chosen frame's inset into page, sheet and whole-book rectangles, and
 * derives leaf counts and paper colours. Proportions start at textBoxAspect, which reads the
 * current style from the shared PageFrameChoice, so rectangles computed before a style change need
 * not match later ones. Heights are fitted and snapped first, and widths then follow from the
 * snapped height. bookIn is built on two calls of spread, and the sheet methods share
 * sheetFitHeight, so a change to either fit carries through.
 */
#include "core/utils/mushaf_book_geometry.h"

#include "mushafcore/page_frames.h"

#include <algorithm>
#include <cmath>

namespace mushafcore {

double MushafBook::textBoxAspect(double s)
{
    return 0.6195555555555554 / (1 - 2 * s + 2 * s * 0.7288888888888888);
}

double MushafBook::textBoxAspect()
{
    return textBoxAspect(PageFrameStyles::insetShare(PageFrameChoice::instance().style()));
}

double MushafBook::progress(int page)
{
    // Both pages of a spread give the same value, and page 604 gives 602 / 603, just short of 1.
    // Page 0 has spread start -1, so the clamp is what keeps its progress from going negative.
    return std::clamp((spreadStart(page) - 1) / 603.0, 0.0, 1.0);
}

int MushafBook::rightLeaves(int page)
{
    return static_cast<int>(std::round(1 + 8 * progress(page)));
}

int MushafBook::leftLeaves(int page)
{
    return static_cast<int>(std::round(9 - 8 * progress(page)));
}

int MushafBook::droppingLeaves(int page)
{
    return std::min(rightLeaves(page), leftLeaves(page));
}

QColor MushafBook::shift(const QColor& c, double delta)
{
    float h = 0, s = 0, l = 0, a = 0;
    c.toHsl().getHslF(&h, &s, &l, &a);
    const double l2 = std::clamp(l + delta, 0.0, 1.0);
    // The chroma that saturation 1 gives at the new lightness. It is 0 at black and white, where
    // the division below has to be skipped.
    const double spread = 1 - std::abs(2 * l2 - 1);
    // Old chroma over the new maximum: 0x804020 raised by 0.2 goes from saturation 0.6 to about
    // 0.39, and its channels still span 96 steps. The clamp caps colours whose chroma no longer
    // fits.
    const double s2 = spread <= 0 ? 0 : std::clamp((1 - std::abs(2.0 * l - 1)) * s / spread, 0.0, 1.0);
    return QColor::fromHslF(h, float(s2), float(l2), a).toRgb();
}

QColor MushafBook::leafEdge(const QColor& paper, bool isDark)
{
    QColor edge = shift(paper, isDark ? 0.1 : -0.16);
    edge.setAlphaF(0.55f);
    return edge;
}

std::optional<QColor> MushafBook::spineLight(bool isDark)
{
    if (isDark)
        return std::nullopt;
    QColor white(Qt::white);
    white.setAlphaF(0.25f);
    return white;
}

QColor MushafBook::desk(const QColor& background, bool isDark)
{
    return isDark ? background : shift(background, -0.3);
}

MushafBookLayout MushafBookLayout::spread(QSizeF size, bool outerOnRight, double dpr, std::optional<double> pageAspect,
                                          QMarginsF chrome)
{
    const double A = pageAspect.value_or(MushafBook::pageAspect());
    const double W = size.width(), H = std::max(0.0, size.height() - chrome.top() - chrome.bottom());
    const double m = MushafBook::kWindowMargin * H;
    const double availH = std::max(0.0, H - 2 * m);
    const double availW = std::max(0.0, W - m);
    // The tighter of two limits, each leaving room for the stacks. A 640 x 800 half gives min(736
    // / 1.0081, 608 / 0.67636) = 730.09, snapped to 730.
    const double h0 = std::max(0.0, std::min(availH / (1 + MushafBook::kStackBelow), availW / (MushafBook::kStackSide + A)));
    const double h = MushafBook::snap(h0, dpr);
    const double w = MushafBook::snap(A * h, dpr);
    const double top = MushafBook::snap(chrome.top() + (H - (1 + MushafBook::kStackBelow) * h) / 2, dpr);
    // The spine is at x = 0 when the outer edge is on the right, otherwise at x = W, so the page
    // touches that side.
    const QRectF rect = outerOnRight ? QRectF(0, top, w, h) : QRectF(W - w, top, w, h);
    return {rect, outerOnRight};
}

MushafBookLayout MushafBookLayout::filling(QSizeF size, bool outerOnRight, double dpr)
{
    const double A = MushafBook::pageAspect();
    const double W = size.width(), H = size.height();
    const double h = MushafBook::snap(std::max(0.0, std::min(H, W / A)), dpr);
    const double w = MushafBook::snap(A * h, dpr);
    const double top = MushafBook::snap((H - h) / 2, dpr);
    const QRectF rect = outerOnRight ? QRectF(0, top, w, h) : QRectF(W - w, top, w, h);
    return {rect, outerOnRight};
}

QRectF MushafBookLayout::bookIn(QSizeF size, double dpr, QMarginsF chrome)
{
    const QSizeF half(size.width() / 2, size.height());
    const QRectF right = spread(half, true, dpr, std::nullopt, chrome).rect().translated(size.width() / 2, 0);
    const QRectF left = spread(half, false, dpr, std::nullopt, chrome).rect();
    // The fitted height does not depend on the side, so one height serves for both stacks.
    const double hR = right.height();
    return QRectF(QPointF(left.left() - MushafBook::kStackSide * hR, left.top()),
                  QPointF(right.right() + MushafBook::kStackSide * hR, left.bottom() + MushafBook::kStackBelow * hR));
}

namespace {

double sheetFitHeight(QSizeF size, QMarginsF chrome)
{
    const double T = MushafBook::textBoxAspect();
    const double height = size.height() - chrome.top() - chrome.bottom();
    return std::max(0.0, std::min(height / 1.03, 0.92 * size.width() / (T + 0.024)));
}

} // namespace

double MushafSheetGeometry::heightIn(QSizeF size, double dpr, QMarginsF chrome, double zoom)
{
    const double fit = sheetFitHeight(size, chrome);
    if (zoom <= 1)
        return MushafBook::snap(fit, dpr);
    const double widest = 0.98 * size.width() / MushafBook::sheetAspect();
    // With 700 x 900 and no frame, the fit is 873.79 and the widest height 1065.95: zoom 1.1 gives
    // 961, zoom 2 stops at 1066.
    return MushafBook::snap(std::max(fit, std::min(fit * zoom, widest)), dpr);
}

QRectF MushafSheetGeometry::rectIn(QSizeF size, double dpr, QMarginsF chrome, double zoom)
{
    const double h = heightIn(size, dpr, chrome, zoom);
    const double w = MushafBook::snap(MushafBook::sheetAspect() * h, dpr);
    const double height = size.height() - chrome.top() - chrome.bottom();
    const double fitGap = (height - MushafBook::snap(sheetFitHeight(size, chrome), dpr)) / 2;
    // An overflowing sheet keeps the unzoomed gap, since centring could push its head above the
    // top bar. For the 961 sheet in 900, the gap is (900 - 874) / 2 = 13.
    const double top = h <= height ? (height - h) / 2 : fitGap;
    return QRectF((size.width() - w) / 2, chrome.top() + top, w, h);
}

double MushafSheetGeometry::contentHeight(QSizeF size, double dpr, QMarginsF chrome, double zoom)
{
    const QRectF sheet = rectIn(size, dpr, chrome, zoom);
    const double height = size.height() - chrome.top() - chrome.bottom();
    const double fitGap = (height - MushafBook::snap(sheetFitHeight(size, chrome), dpr)) / 2;
    // The same gap is repeated below the sheet: 13 + 961 + 13 = 987 in that example. Content is
    // never shorter than the window.
    return std::max(size.height(), std::ceil(sheet.bottom() + fitGap + chrome.bottom()));
}

} // namespace mushafcore
