#pragma once
// One leaf of an open book around any page (a PDF page, say): the page against
// the spine side of its box, the edges of the stacked leaves toward the outer
// edge in the paper colour, lit by the room, and the shade along the spine. The
// stack's thickness follows the reading progress, so a spread shows the read part
// of the book growing on the right.

#include <QColor>
#include <QRect>
#include <QWidget>

namespace mushafcore {

class BookStacks;
class SpineShade;

class MushafBookSurface : public QWidget {
    Q_OBJECT
public:
    // `progress` from 0 (first page) to 1 (last); `pageAspect` is width over height.
    // Takes ownership of `child`, which is placed exactly on the page.
    MushafBookSurface(bool outerOnRight, double progress, double pageAspect, QColor paper, bool isDark,
                      QWidget* child, QWidget* parent = nullptr);

    // Where the page lies in the box, as laid out now.
    QRect pageRect() const { return m_pageRect; }
    QWidget* child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_outerOnRight;
    double m_pageAspect;
    QWidget* m_child;
    BookStacks* m_stacks;
    SpineShade* m_shade;
    QRect m_pageRect;
};

} // namespace mushafcore
