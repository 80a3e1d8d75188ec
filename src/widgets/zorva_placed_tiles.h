#pragma once
// Tiles that a widget places itself, at a height that follows its width. The
// arrangement gives each tile's rectangle for a width, counted from the start
// edge; the widget mirrors them in right to left and is as tall as its lowest tile.

#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

namespace zorva {

class ZorvaPlacedTiles : public QWidget {
public:
    // One rectangle a tile, in the tiles' order.
    using Arrange = std::function<QList<QRect>(const QList<QWidget*>& tiles, int width)>;

    // Takes the tiles over; `hintWidth` is the width its size hint is worked out for.
    ZorvaPlacedTiles(QList<QWidget*> tiles, Arrange arrange, int hintWidth, QWidget* parent = nullptr);

    const QList<QWidget*>& tiles() const { return m_tiles; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return QSize(m_hintWidth, heightForWidth(m_hintWidth)); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> m_tiles;
    Arrange m_arrange;
    int m_hintWidth;
};

} // namespace zorva
