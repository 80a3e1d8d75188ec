#pragma once
// Tiles of one width wrapped into as many centred columns as fit, every tile
// as tall as the tallest; it never scales. A tile is never wider than the space.

#include <QLayout>
#include <QList>

namespace zorva {

class ZorvaTileWrap : public QLayout {
    Q_OBJECT
public:
    struct Grid {
        double tileWidth = 0;
        int columns = 1;
        bool operator==(const Grid&) const = default;
    };

    explicit ZorvaTileWrap(double tileWidth, QWidget* parent = nullptr);
    ~ZorvaTileWrap() override;

    double tileWidth() const { return m_tileWidth; }
    void setTileWidth(double width);

    // The tile width and column count for `n` tiles in a width (unbounded: one row).
    static Grid grid(int n, double tileWidth, double width);
    // The tiles' top-left corners in a rectangle of width `width` starting at x = 0.
    static QList<QPointF> positions(int n, const Grid& grid, double tileHeight, double width,
                                    Qt::LayoutDirection direction);
    static double heightFor(int n, int columns, double tileHeight);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    double tallestAt(double width) const;
    Qt::LayoutDirection direction() const;

    QList<QLayoutItem*> m_items;
    double m_tileWidth;
};

} // namespace zorva
