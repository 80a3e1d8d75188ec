#pragma once
// One page of the open book: a leaf against the spine, resting on its stack of
// read or unread leaves, shaded toward the spine and lit by the room.

#include "core/utils/desk_lighting.h"
#include "core/utils/mushaf_book_geometry.h"
#include "mushafcore/ui/mushaf_book_surface.h"

#include <QColor>
#include <QMarginsF>
#include <QMetaObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace mushafcore {

class LeafFace;

// Paints the stacks of leaves under one page, with their shadows.
struct MushafBookPainter {
    QRectF rect;
    bool outerOnRight = true;
    double leaves = 1;
    double dropping = 1;
    QColor paper;
    bool isDark = false;
    double dpr = 1;
    DeskLighting lighting = DeskLighting::day();

    void paint(QPainter& painter, QSizeF size) const;
    // Has the blurred shadows this painting needs made on the thread pool, for a first
    // paint to take; nothing when they are kept or under way.
    void prepareShadows() const;
    // Whether those shadows are kept or under way.
    bool shadowsHeld() const;
    // How far the shadows reach beyond the page's outer edge.
    double shadowReach() const;
    // The rectangle of the leaf `depth` below the page.
    QRectF leaf(double depth) const;
    // Number of leaf rectangles drawn (the page's own sheet included).
    int leafCount() const;
};

// The stacks under a page; moves to new leaf counts in 220 ms.
class BookStacks : public QWidget {
    Q_OBJECT
public:
    BookStacks(const MushafBookLayout& layout, const QColor& paper, bool isDark, QWidget* parent);
    void setLayout(const MushafBookLayout& layout);
    void setPaper(const QColor& paper);
    // Follows the reader's current (1-based) page.
    void setPage(int page);
    // Moves to these counts (at once on the first call).
    void setTargets(double leaves, double dropping);
    double leaves() const { return m_leaves; }
    double dropping() const { return m_dropping; }
    // Whether a picture of the stacks is held (a shown page's second paint alike makes one).
    bool holdsPicture() const { return !m_picture.isNull(); }
    // What the next paint will paint.
    MushafBookPainter painting() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    MushafBookLayout m_layout;
    QColor m_paper;
    QColor m_paperFrom;
    QColor m_paperTo;
    bool m_isDark;
    double m_leaves = -1;
    double m_dropping = -1;
    double m_leavesFrom = 0, m_leavesTo = 0, m_droppingFrom = 0, m_droppingTo = 0;
    QVariantAnimation* m_count;
    QVariantAnimation* m_paperAnimation;
    void prepareFirstPaint();

    QMetaObject::Connection m_lightingConnection;
    // The stacks as last painted, and a picture of them once they were painted twice
    // alike: a sheet or a highlight over the book repaints them unchanged many times.
    struct Drawn {
        MushafBookPainter painter;
        QSize size;
        bool operator==(const Drawn& other) const;
    };
    std::optional<Drawn> m_drawn;
    QPixmap m_picture;
};

// Shade toward the spine, the lamp's glow on it, and the daylight spine line,
// drawn over the page content.
class SpineShade : public QWidget {
    Q_OBJECT
public:
    SpineShade(bool lit, bool outerOnRight, bool isDark, QWidget* parent);
    void setPageHeight(double h) { m_h = h; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_lit, m_outerOnRight, m_isDark;
    double m_h = 0;
    QMetaObject::Connection m_lightingConnection;
};

class MushafBookLeaf : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `page`. An even index is a right-hand page. `chrome`: what
    // the host's bars cover of the top and bottom edge (a leaf filling the window ignores it).
    MushafBookLeaf(int pageIndex, bool fillsWindow, bool isDark, const QString& languageCode, QWidget* page,
                   QWidget* parent = nullptr, QMarginsF chrome = {});

    QWidget* page() const { return m_page; }
    MushafBookLayout layout() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    int m_pageIndex;
    bool m_fillsWindow;
    bool m_isDark;
    QString m_languageCode;
    QWidget* m_page;
    QMarginsF m_chrome;
    BookStacks* m_stacks = nullptr;
    LeafFace* m_face;
    SpineShade* m_shade;
};

} // namespace mushafcore
