#pragma once
// The tappable surface of rows and cards: a transparent button whose hover,
// keyboard focus and press are shown as overlays of the primary colour, the
// press as a ripple that spreads from the pointer, all clipped to a rounded
// rectangle. Its content is laid out inside it; plain children (texts, icons)
// pass their clicks through to it.

#include <QAbstractButton>

namespace zorva {

class ZorvaAnimationController;

class ZorvaInkWell : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRippleMs = 200;

    explicit ZorvaInkWell(double radius, QWidget* parent = nullptr);

    double radius() const { return m_radius; }
    // For tap areas whose corners follow their size (a stadium's half height).
    void setRadius(double radius);
    // How far the ripple has spread, 0 to 1; 0 while none is shown.
    double rippleProgress() const;
    bool isShowingRipple() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double m_radius;
    ZorvaAnimationController* m_ripple;
    QPointF m_rippleCentre;
    bool m_keyboardFocus = false;
};

} // namespace zorva
