#pragma once
// The dot on an ayah mark that says the ayah has notes; a press opens them.

#include <QColor>
#include <QWidget>

namespace mushafcore {

class AyahNoteDot : public QWidget {
    Q_OBJECT
public:
    // `size`: the dot's diameter; the square around it, twice as wide, takes the presses.
    AyahNoteDot(int ayahUq, int count, const QColor& fill, const QColor& ring, qreal size, QWidget* parent = nullptr);

    // Pins a dot to the top end corner of `mark` when the ayah has notes; null otherwise.
    static AyahNoteDot* over(int ayahUq, QWidget* mark, const QColor& fill, int count, const QColor& ring, qreal size);

    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_uq;
    int m_count;
    QColor m_fill;
    QColor m_ring;
    qreal m_size;
};

} // namespace mushafcore
