#pragma once
// A click strip along the left or right window edge that turns the page.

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
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ReaderEdge m_edge;
    std::function<void()> m_onTap;
};

} // namespace zorva
