/*
 * Shows one page as a loose sheet: a rounded, shadowed background painted here, with a LeafFace
 * holding the page's content on top. Resizing, zooming and a change of page frame all lead to
 * relayout(), which places the face. paintEvent() derives the sheet from the same
 * MushafSheetGeometry inputs, so background and face stay aligned. The background comes from one
 * picture shared by all leaves and repainted when a leaf with another look or size asks for it.
 */
#include "quran/presentation/widgets/display_modes/mushaf_sheet.h"

#include "core/utils/mushaf_book_geometry.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/page_frames.h"
#include "quran/presentation/widgets/display_modes/leaf_face.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mushafcore {

MushafSheetLeaf::MushafSheetLeaf(int pageIndex, bool isDark, const QString& languageCode, QWidget* page, QWidget* parent,
                                 QMarginsF chrome)
    : QWidget(parent), m_pageIndex(pageIndex), m_isDark(isDark), m_languageCode(languageCode), m_page(page),
      m_face(new LeafFace(pageIndex, languageCode, page, this)), m_chrome(chrome)
{
    // A new frame can change how the face lays out its content while the leaf keeps its size, so
    // no resize event would do this.
    connect(&PageFrameChoice::instance(), &PageFrameChoice::changed, this, &MushafSheetLeaf::relayout);
}

QWidget* MushafSheetLeaf::face() const { return m_face; }

double MushafSheetLeaf::heightIn(QSizeF size, double dpr, QMarginsF chrome)
{
    return MushafSheetGeometry::heightIn(size, dpr, chrome);
}

QRectF MushafSheetLeaf::rectIn(QSizeF size, double dpr, QMarginsF chrome)
{
    return MushafSheetGeometry::rectIn(size, dpr, chrome);
}

void MushafSheetLeaf::setZoom(double zoom, QSizeF viewport)
{
    if (zoom == m_zoom && viewport == m_viewport)
        return;
    m_zoom = zoom;
    m_viewport = viewport;
    relayout();
}

void MushafSheetLeaf::resizeEvent(QResizeEvent*)
{
    relayout();
}

void MushafSheetLeaf::relayout()
{
    const double dpr = devicePixelRatioF();
    const double hs = MushafSheetGeometry::heightIn(viewport(), dpr, m_chrome, m_zoom);
    // A height of 0 or less means there is no room for a sheet. The face is hidden and
    // paintEvent() makes the same test, so neither part is drawn.
    m_face->setVisible(hs > 0);
    if (hs <= 0)
        return;
    const double inset = MushafBook::snap(MushafBook::kMargin * hs, dpr);
    // Rounds outward to whole units, so the face covers the sheet's fractional edges.
    m_face->setGeometry(MushafSheetGeometry::rectIn(viewport(), dpr, m_chrome, m_zoom).toAlignedRect());
    m_face->place(hs, dpr, QMarginsF(inset, inset, inset, inset));
    update();
}

namespace {

// The sheet with its shadow, painted once per look and shared by every leaf of
// that look: its soft shadow is several translucent fills of the whole page,
// which would otherwise be paid again on every page turn.
struct SheetPicture {
    // These fields are the key of the picture: the leaf's size and all that paintSheet() depends
    // on. A new input to paintSheet() must be added here too, or leaves would show a stale sheet.
    QSize size;
    double dpr = 0;
    bool isDark = false;
    QMarginsF chrome;
    QSizeF viewport;
    double zoom = 1.0;
    QPixmap picture;

    bool matches(QSize s, double d, bool dark, QMarginsF c, QSizeF v, double z) const
    {
        // A null picture never matches, so the first leaf to paint fills the slot.
        return !picture.isNull() && size == s && qFuzzyCompare(dpr, d) && isDark == dark && chrome == c &&
               viewport == v && zoom == z;
    }
};

SheetPicture& sharedSheetPicture()
{
    // There is a single slot: leaves of two different looks painted in turn would each repaint it.
    static SheetPicture shared;
    return shared;
}

void paintSheet(QPainter& painter, QSizeF viewport, double dpr, bool isDark, QMarginsF chrome, double zoom)
{
    const double hs = MushafSheetGeometry::heightIn(viewport, dpr, chrome, zoom);
    const QRectF sheet = MushafSheetGeometry::rectIn(viewport, dpr, chrome, zoom);
    const double radius = MushafBook::snap(MushafBook::kCorner * hs, dpr);
    painter.setRenderHint(QPainter::Antialiasing);
    // One soft shadow a little below the sheet: a few widening rings of falling alpha.
    const double blur = 0.012 * hs;
    const QRectF shadow = sheet.translated(0, 0.004 * hs);
    const int rings = 6;
    for (int i = rings; i >= 1; --i) {
        // For a sheet 1000 high the rings grow by 12, 10, 8, 6, 4 and 2. Each adds an alpha of
        // about 0.017, so the shade builds up to nearly 0.1 where all six overlap. The corner
        // radius grows along, keeping the rings evenly spaced round the corners.
        const double grow = blur * i / rings;
        QPainterPath ring;
        ring.addRoundedRect(shadow.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        painter.fillPath(ring, QColor::fromRgbF(0, 0, 0, float(0.1 / rings)));
    }
    const QColor background = AppColors::getBackgroundColor(isDark);
    QPainterPath path;
    path.addRoundedRect(sheet.adjusted(0.5 / dpr, 0.5 / dpr, -0.5 / dpr, -0.5 / dpr), radius, radius);
    painter.fillPath(path, background);
    painter.strokePath(path, QPen(MushafBook::leafEdge(background, isDark), 1.0 / dpr));
}

} // namespace

void MushafSheetLeaf::paintEvent(QPaintEvent*)
{
    const double dpr = devicePixelRatioF();
    if (MushafSheetGeometry::heightIn(viewport(), dpr, m_chrome, m_zoom) <= 0)
        return;
    SheetPicture& sheet = sharedSheetPicture();
    if (!sheet.matches(size(), dpr, m_isDark, m_chrome, viewport(), m_zoom)) {
        // The pixmap is sized in device pixels, 900 by 1350 for a leaf of 600 by 900 at a ratio of
        // 1.5. It starts with undefined content, so it is cleared before painting.
        QPixmap picture((QSizeF(size()) * dpr).toSize());
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paintSheet(painter, viewport(), dpr, m_isDark, m_chrome, m_zoom);
        // The painter has to let go of the pixmap before it is moved into the shared slot.
        painter.end();
        sheet = SheetPicture{size(), dpr, m_isDark, m_chrome, viewport(), m_zoom, std::move(picture)};
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, sheet.picture);
}

} // namespace mushafcore
