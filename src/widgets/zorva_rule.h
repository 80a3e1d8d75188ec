#pragma once
// A divider line of fixed thickness and length, in the palette's divider colour
// (at a given opacity), drawn across its whole box.

#include <QWidget>

namespace zorva {

class ZorvaRule : public QWidget {
    Q_OBJECT
public:
    // A horizontal rule `thickness` high that takes the width it is given.
    static ZorvaRule* horizontal(int thickness = 1, double opacity = 1, QWidget* parent = nullptr);
    // A vertical rule `thickness` wide and `length` high.
    static ZorvaRule* vertical(int thickness, int length, double opacity = 1, QWidget* parent = nullptr);

    double opacity() const { return m_opacity; }
    QColor color() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvaRule(double opacity, QWidget* parent);
    double m_opacity;
};

} // namespace zorva
