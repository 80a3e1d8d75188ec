/*
 * Divides a leaf into a head strip, a framed text area and a foot strip, and paints the frame and
 * strips. LeafFace keeps the page height, pixel ratio and margins last given to place(), so a
 * resize or a new frame style only has to rerun relayout(). Each LeafFurniture strip renders
 * itself into a pixmap when painted and copies that pixmap until something it was drawn from
 * changes.
 */
#include "quran/presentation/widgets/display_modes/leaf_face.h"

#include "core/utils/mushaf_book_geometry.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "quran/render/page_header_footer.h"

#include <QPainter>

#include <algorithm>

namespace mushafcore {

LeafFurniture::LeafFurniture(bool header, int pageIndex, const QString& languageCode, double designHeight,
                             QWidget* parent)
    : QWidget(parent), m_header(header), m_pageIndex(pageIndex), m_languageCode(languageCode),
      m_designHeight(designHeight)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // This signal has to drop the picture itself: the checks in paintEvent() would not notice it
    // and would go on showing the old strip.
    connect(&QuranCtrl::instance(), &QuranCtrl::notified, this, [this](const QStringList& ids) {
        if (ids.contains(QStringLiteral("_pageViewBuild"))) {
            m_picture = QPixmap();
            update();
        }
    });
}

// The row height can change while the widget keeps its size, which paintEvent() would not detect,
// so the picture is discarded here.
void LeafFurniture::setRowHeight(double rowHeight)
{
    if (rowHeight == m_rowHeight)
        return;
    m_rowHeight = rowHeight;
    m_picture = QPixmap();
    update();
}

// A hidden strip gives up its pixmap's memory; the next paint makes it again.
void LeafFurniture::hideEvent(QHideEvent*)
{
    m_picture = QPixmap();
}

void LeafFurniture::paintEvent(QPaintEvent*)
{
    const auto model = QuranCtrl::instance().model();
    // A zero height must not get further: it would make the scale in paintStrip() zero, and the
    // width is divided by that scale.
    if (!model || model->surahs().empty() || height() <= 0 || width() <= 0)
        return;
    const double dpr = devicePixelRatioF();
    const int pages = Mushaf1405::instance().pagesRevision();
    // The model is held weakly, so the cached picture does not keep a replaced model alive, and an
    // expired one never equals the current model.
    if (m_picture.isNull() || m_picture.size() != size() * dpr || m_picture.devicePixelRatio() != dpr
        || m_pictureModel.lock() != model || m_picturePages != pages) {
        m_picture = QPixmap(size() * dpr);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter into(&m_picture);
        paintStrip(into, *model);
        m_pictureModel = model;
        m_picturePages = pages;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void LeafFurniture::paintStrip(QPainter& painter, const QuranGetters& model) const
{
    // Laid out at the design height, then scaled down uniformly into the strip's row.
    const double row = m_rowHeight > 0 ? std::min(m_rowHeight, double(height())) : double(height());
    // With a design height of 44 and a row of 22 the scale is 0.5, so a strip 400 wide is laid out
    // 800 wide. If the widget is 30 high, the clip reaches 60 design units, leaving 16 below the
    // row for low glyphs.
    const double scale = row / m_designHeight;
    const double designWidth = width() / scale;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, designWidth, height() / scale));
    const bool rtl = m_languageCode != QLatin1String("en");
    // The header row sits 8 above its area's top, the footer row at the bottom of its area.
    const QRectF area = m_header ? QRectF(0, 8, designWidth, 10000)
                                 : QRectF(0, m_designHeight + 2 - 10000, designWidth, 10000);
    PageHeaderFooter::paint(painter, area, model, m_pageIndex, m_languageCode, !m_header, rtl,
                            m_header ? PageHeaderFooter::Part::head : PageHeaderFooter::Part::foot);
}

LeafFace::LeafFace(int pageIndex, const QString& languageCode, QWidget* page, QWidget* parent)
    : QWidget(parent), m_pageIndex(pageIndex), m_page(page),
      m_header(new LeafFurniture(true, pageIndex, languageCode, 44, this)),
      m_footer(new LeafFurniture(false, pageIndex, languageCode, 32, this))
{
    m_page->setParent(this);
    // A new style can change the page's inset as well as the frame, hence both a layout and a
    // repaint.
    connect(&PageFrameChoice::instance(), &PageFrameChoice::changed, this, [this] {
        relayout();
        update();
    });
}

// Lays out directly, since new margins or a new ratio may come without any resize event.
void LeafFace::place(double h, double dpr, QMarginsF insets)
{
    m_h = h;
    m_dpr = dpr;
    m_insets = insets;
    relayout();
}

void LeafFace::resizeEvent(QResizeEvent*)
{
    relayout();
}

void LeafFace::relayout()
{
    const auto snap = [this](double x) { return MushafBook::snap(x, m_dpr); };
    const QRectF inner = QRectF(rect()).marginsRemoved(m_insets);
    // Before snapping, a page height of 1000 gives head 50, foot 40 and gap 18. With 900 of inner
    // height the text area starts 68 down and is 774 high.
    const double head = snap(0.05 * m_h), foot = snap(0.04 * m_h), gap = snap(0.018 * m_h);
    // The surah names reach below the head's row (the tails of ر and و): the strip
    // runs on over the gap above the text, so they are not cut at the row's foot.
    m_header->setRowHeight(head);
    m_header->setGeometry(QRectF(inner.left(), inner.top(), inner.width(), head + gap).toRect());
    m_footer->setGeometry(QRectF(inner.left(), inner.bottom() - foot, inner.width(), foot).toRect());
    m_text = QRectF(inner.left(), inner.top() + head + gap, inner.width(),
                    std::max(0.0, inner.height() - head - foot - 2 * gap));
    // Only the page is inset; m_text stays whole because paintEvent() draws the frame across it,
    // behind the page.
    const double inset = PageFrameStyles::insetFor(PageFrameChoice::instance().style(), m_text.width());
    m_page->setGeometry(m_text.adjusted(inset, inset, -inset, -inset).toRect());
}

void LeafFace::paintEvent(QPaintEvent*)
{
    const auto frame = PageFrameStyles::painter(PageFrameChoice::instance().style());
    if (!frame || m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_text.topLeft());
    frame->paint(painter, m_text.size());
}

} // namespace mushafcore
