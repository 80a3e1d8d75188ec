#pragma once
// The dot on an ayah mark that says the ayah has notes; a press opens them.

#include <QAbstractButton>
#include <QColor>

namespace mushafcore {

class AyahNoteDot : public QAbstractButton {
    Q_OBJECT
public:
    // `size`: the dot's diameter; the square around it, twice as wide, takes the presses.
    AyahNoteDot(int ayahUq, int count, const QColor& fill, const QColor& ring, qreal size, QWidget* parent = nullptr);

    // Pins a dot to the top end corner of `mark` when the ayah has notes; null otherwise.
    static AyahNoteDot* over(int ayahUq, QWidget* mark, const QColor& fill, int count, const QColor& ring, qreal size);

    int ayahUq() const { return m_uq; }
    int count() const { return m_count; }
    // Over a page whose picture already holds the dot, only the press area, the
    // tooltip and the name are left to the widget.
    void setPaintsDot(bool paints);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    int m_uq;
    int m_count;
    QColor m_fill;
    QColor m_ring;
    qreal m_size;
    bool m_paintsDot = true;
};

} // namespace mushafcore
