#pragma once
// A click strip along the left or right window edge that turns the page.
// A click on a control of the view beneath (a button, an ayah's number) is the
// control's: the strip hands it on instead of turning.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zorva {

enum class ReaderEdge { left, right };

class EdgeTurnZone : public QWidget {
    Q_OBJECT
public:
    // 7% of the window's width, kept within 44..80 px.
    static int widthFor(int windowWidth);
    EdgeTurnZone(ReaderEdge edge, std::function<void()> onTap, QWidget* parent = nullptr);
    ReaderEdge edge() const { return m_edge; }
    // Takes the full height of `window` along its edge.
    void placeIn(const QRect& window);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The clickable widget under `local` once the strip is out of the way; null over blank page.
    QWidget* controlBeneath(QPoint local);
    void handOn(QMouseEvent* event);

    ReaderEdge m_edge;
    std::function<void()> m_onTap;
    // The control that took the press, which then gets the rest of that click.
    QPointer<QWidget> m_handedTo;
};

} // namespace zorva
