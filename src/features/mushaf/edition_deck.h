#pragma once
// The page deck of the edition readers: leaves laid out right to left like a
// printed book, turned one at a time by key, wheel, the edge zones or a jump.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class QVariantAnimation;

namespace zorva {

class EdgeTurnZone;
enum class ReaderEdge;

class EditionDeck : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 420;
    static constexpr double kWheelThreshold = 8;

    // Builds the leaf of a 0-based index; the deck owns it.
    using LeafBuilder = std::function<QWidget*(int index)>;

    EditionDeck(int pageCount, int initialIndex, LeafBuilder leafBuilder, QWidget* parent = nullptr);

    int pageCount() const { return m_pageCount; }
    int currentIndex() const { return m_index; }
    bool isTurning() const;
    // The shown leaf of an index, when it is built.
    QWidget* leaf(int index) const;
    EdgeTurnZone* edgeZone(ReaderEdge edge) const;

    // +1 is the next page; ignored while a turn animates or at either end.
    bool turnBy(int delta);
    // Without animation; reports the page change.
    void jumpTo(int index);
    // The turn a scroll of `dy` logical pixels asks for: +1, -1 or 0.
    static int wheelTurn(double dy);

signals:
    // A page settled (0-based).
    void pageChanged(int index);
    void tapped();
    void openIndexRequested();
    void backRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* ensureLeaf(int index);
    void place(double position);
    void settle(int index);

    int m_pageCount;
    int m_index;
    double m_position;
    LeafBuilder m_leafBuilder;
    std::map<int, QPointer<QWidget>> m_leaves;
    QVariantAnimation* m_turn = nullptr;
    EdgeTurnZone* m_leftZone = nullptr;
    EdgeTurnZone* m_rightZone = nullptr;
    bool m_focusAsked = false;
};

} // namespace zorva
