#pragma once
// One mushaf page of the reader: the glyph page, framed with its header and
// footer, or bare when a leaf of the book look supplies those. The page is
// typeset and painted once into a picture at the screen's pixel ratio; a page
// turn then only copies the picture. It is painted again when the reader
// controller says the page changed (its page blocks, its selection, or all).

#include "mushafcore/page_frames.h"
#include "mushafcore/ui/reader_view_args.h"
#include "mushafcore/word_spans.h"
#include "mushafcore/spoken_page_nodes.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace mushafcore {

class MushafPage;

class PageViewBuild : public QWidget {
    Q_OBJECT
public:
    PageViewBuild(const ReaderViewArgs& args, int pageIndex, bool bookLeaf = false, QWidget* parent = nullptr);
    ~PageViewBuild() override;

    int pageIndex() const { return m_pageIndex; }
    bool bookLeaf() const { return m_bookLeaf; }
    // The page is laid out and its picture painted (false while the model, the
    // page's blocks or its font are not ready: a progress indicator shows).
    bool isReady() const { return m_ready; }
    // Lays the page out and paints its picture now, ahead of showing it.
    void prepare();
    // One piece of that: the layout, or one band of the picture; true while more remains.
    bool prepareStep();
    // While held (a page turn's leaf moves), no page is typeset ahead: a piece of that
    // work between two frames of the turn holds the next frame up. Holds nest; a page
    // painted while held is still laid out and painted at once.
    static void holdPagesAhead();
    static void releasePagesAhead();
    // Pages waiting to be typeset ahead.
    static int pagesAheadWaiting();
    // How often the picture was painted anew (a turn to a prepared page paints none).
    int paintedPictures() const { return m_paintedPictures; }
    // How many of those only painted again the lines a change of selection touched.
    int recomposedPictures() const { return m_recomposedPictures; }
    // How many were painted in bands on several threads at once (a page wanted now).
    int bandedPictures() const { return m_bandedPictures; }
    // The view holding the page reports a tap (a press and release without a
    // drag) here, and a word or an ayah mark under the press answers it: a mark
    // toggles its ayah's stop; a word goes to a running tasmee session, joins
    // or leaves the multi-selection, or opens its information; while auto-scroll
    // runs either pauses or resumes it. A surah banner opens the surah's
    // information. False when no press is pending or nothing of these was under it.
    bool takeTap();
    // The pressable notes dots over the page's ayah marks, one per ayah with notes.
    QList<QWidget*> noteDots() const;
    // What a click at `point` (the widget's coordinates) lands on: a word, a gap
    // or an ayah mark; none outside the text or before the page is laid out.
    std::optional<WordHit> hitAt(QPointF point) const;
    // Where the banner of `surah` lies on the page (the widget's coordinates); none
    // when the page holds none or is not laid out.
    std::optional<QRectF> bannerBox(int surah) const;
    // The banner under the pointer, lit by a light tint of the page's ink with a
    // pointing hand over it, as every tap target of the reader is; empty when none.
    QRectF hoveredBanner() const { return m_hoveredBanner; }
    static constexpr double kBannerHoverOpacity = 0.06;
    static constexpr double kBannerHoverRadius = 8;
    // In a landscape window a page outside the book look stands in a column as tall
    // as its content: the head, 4 px, the framed page at its own height for the
    // width, this much room below it and the foot; the view holding the page
    // scrolls it. A tasmee session or a child's path keeps the page fitted to its
    // box, without the room.
    static constexpr double kLandscapeRoomBelow = 156;
    // The column's height at the width the page has now; none while the page is not
    // laid out as a column.
    std::optional<double> columnHeight() const;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // What a screen reader reads in place of the page's glyphs: its banners,
    // basmalahs and ayahs in reading order. Qt's accessibility offers them as the
    // page's children once a screen reader asks for the page.
    std::vector<SpokenPageNode> spokenNodes() const;

signals:
    // A right click on a word of the page (the ayah menu's opening).
    void ayahMenuRequested(int pageIndex, const mushafcore::WordHit& hit, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Notes where a press began and lets it go on to the view (which drags and taps).
    void mousePressEvent(QMouseEvent* event) override;
    // Follows the pointer over the banners; the moves go on to the view.
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void invalidate();
    // Whether the page is to stand as the landscape column (decided again at each picture).
    bool wantsColumn() const;
    // The head and foot take their portrait sizes: a portrait page box, never the column.
    bool portraitPlacement() const;
    void setHoveredBanner(QRectF box);
    // What a click on the page does to the reader.
    PageActions clickActions();
    // The notes dots laid again over the marks of the page as now laid out.
    void placeNoteDots();
    // The selection changed: only the lines it touches are painted again.
    void restyle();
    bool beginPicture();
    // Bands from the next one on, `count` of them, in one pass.
    void paintBands(int count);
    // The whole picture, in bands on all cores at once.
    void paintAllBandsAtOnce();
    std::vector<int> bandEdges(int bands) const;
    // With `headerFooter`, the head and foot painted over the page first.
    void finishPicture(bool headerFooter = true);
    // The lines whose content changed, painted again into the picture; false when
    // more than the lines changed and the whole picture must be painted.
    bool recomposeChangedLines();
    void paintFrame(QPainter& painter) const;
    QRectF headerFooterArea() const;
    void paintHeaderFooter(QPainter& painter, bool head = true, bool foot = true) const;
    void onChannels(const QStringList& ids);
    void requestFont();

    ReaderViewArgs m_args;
    int m_pageIndex;
    bool m_bookLeaf;
    std::unique_ptr<MushafPage> m_page;
    // More bands do not help: each band pays most of a whole page's glyph work.
    static constexpr int kBands = 4;
    QPixmap m_picture;
    std::optional<QImage> m_pending; // a picture being painted band by band
    int m_bandsDone = 0;
    bool m_dirty = true;
    bool m_restyle = false;
    // What the picture was painted with, which a recomposition must find unchanged.
    QColor m_background;
    size_t m_stateDigest = 0;
    QSizeF m_layoutRoom;
    PageFrameStyle m_frameStyle = PageFrameStyle::none;
    QRectF m_frameRect; // empty without a frame
    bool m_ready = false;
    bool m_fontRequested = false;
    QPointF m_pageOrigin;
    bool m_column = false;
    double m_columnHeight = 0;
    int m_columnWidth = 0;
    int m_paintedPictures = 0;
    int m_recomposedPictures = 0;
    int m_bandedPictures = 0;
    std::optional<QPointF> m_pressAt;
    QRectF m_hoveredBanner;
    std::vector<QPointer<QWidget>> m_noteDots;
};

} // namespace mushafcore
