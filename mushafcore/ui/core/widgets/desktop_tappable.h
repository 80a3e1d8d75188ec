#pragma once
// A tap target for the desktop: a pointing-hand cursor, an optional tooltip, a
// light tint while hovered and a click on the primary button. It hosts one
// child, laid out over its whole size.

#include <QColor>
#include <QWidget>

#include <functional>

namespace mushafcore {

class DesktopTappable : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString tooltip;
        double hoverOpacity = 0.06;
        double borderRadius = 20;
        // Also taps on parts of the child that do not take the mouse.
        bool opaque = true;
    };

    DesktopTappable(QWidget* child, std::function<void()> onTap, Options options, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_child;
    std::function<void()> m_onTap;
    Options m_options;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace mushafcore
