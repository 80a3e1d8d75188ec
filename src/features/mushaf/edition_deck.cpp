/*
 * Shows one page at a time and slides to a neighbour along a fractional position: whole values
 * rest on a page, values between show two leaves side by side. Keys, the wheel and the edge zones
 * go through turnBy, whose animation calls place for its frames and settle at its end; jumpTo and
 * reduced motion call settle directly. After construction only settle changes m_index, so m_index
 * still names the old page while a turn runs. settle also drops distant leaves and emits
 * pageChanged.
 */
#include "features/mushaf/edition_deck.h"

#include "features/mushaf/edge_turn_zone.h"
#include "features/mushaf/mushaf_shortcuts.h"
#include "widgets/motion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zorva {

// The page count is raised to at least 1 before it is used, so the clamp range 0..count-1 is never
// inverted, even for a count of zero.
EditionDeck::EditionDeck(int pageCount, int initialIndex, LeafBuilder leafBuilder, QWidget* parent)
    : QWidget(parent), m_pageCount(std::max(1, pageCount)), m_index(std::clamp(initialIndex, 0, m_pageCount - 1)),
      m_position(m_index), m_leafBuilder(std::move(leafBuilder))
{
    setObjectName(QStringLiteral("edition-deck"));
    setFocusPolicy(Qt::StrongFocus);
    m_turn = new QVariantAnimation(this);
    m_turn->setDuration(kTurnMs);
    m_turn->setEasingCurve(QEasingCurve::OutCubic);
    // Values reported while the animation is not running are ignored, so they cannot move the
    // leaves off a settled page.
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_turn->state() == QAbstractAnimation::Running)
            place(value.toDouble());
    });
    connect(m_turn, &QVariantAnimation::finished, this, [this] { settle(static_cast<int>(std::lround(m_turn->endValue().toDouble()))); });
    // The left edge leads on to the next page, the right edge back.
    m_leftZone = new EdgeTurnZone(ReaderEdge::left, [this] { turnBy(+1); }, this);
    m_rightZone = new EdgeTurnZone(ReaderEdge::right, [this] { turnBy(-1); }, this);
    place(m_position);
}

bool EditionDeck::isTurning() const { return m_turn->state() == QAbstractAnimation::Running; }

QWidget* EditionDeck::leaf(int index) const
{
    const auto found = m_leaves.find(index);
    return found == m_leaves.end() ? nullptr : found->second.data();
}

EdgeTurnZone* EditionDeck::edgeZone(ReaderEdge edge) const { return edge == ReaderEdge::left ? m_leftZone : m_rightZone; }

QWidget* EditionDeck::ensureLeaf(int index)
{
    // A leaf that was deleted elsewhere reads as null through its QPointer and is built again.
    if (QWidget* built = leaf(index))
        return built;
    QWidget* built = m_leafBuilder ? m_leafBuilder(index) : new QWidget;
    built->setParent(this);
    built->installEventFilter(this);
    m_leaves[index] = built;
    return built;
}

// Each leaf sits at (position - index) * width. With a width of 400 and position 2.25, leaf 2 is
// at x = 100 and leaf 3 at x = -300, so the next page comes in from the left. At a whole position
// low equals high and one leaf fills the deck.
void EditionDeck::place(double position)
{
    m_position = position;
    const int low = static_cast<int>(std::floor(position));
    const int high = static_cast<int>(std::ceil(position));
    // Leaves lie right to left: a later leaf waits to the left of the shown one.
    for (auto& [index, widget] : m_leaves)
        if (widget && index != low && index != high)
            widget->hide();
    for (int index : {low, high}) {
        if (index < 0 || index >= m_pageCount)
            continue;
        QWidget* shown = ensureLeaf(index);
        const int x = static_cast<int>(std::lround((position - index) * width()));
        shown->setGeometry(x, 0, width(), height());
        shown->show();
    }
    m_leftZone->placeIn(rect());
    m_rightZone->placeIn(rect());
    // A leaf built just now is stacked on top, so the zones are raised again to keep receiving the
    // mouse.
    m_leftZone->raise();
    m_rightZone->raise();
}

void EditionDeck::settle(int index)
{
    m_index = index;
    place(index);
    // Leaves far from the page are let go; they are rebuilt when needed.
    for (auto it = m_leaves.begin(); it != m_leaves.end();) {
        // Settling on 5 keeps leaves 4, 5 and 6, so the next turn either way can reuse a built
        // neighbour.
        if (std::abs(it->first - index) > 1) {
            if (it->second)
                it->second->deleteLater();
            it = m_leaves.erase(it);
        } else {
            ++it;
        }
    }
    emit pageChanged(index);
}

bool EditionDeck::turnBy(int delta)
{
    // A turn asked for during another is dropped, not queued.
    if (isTurning())
        return false;
    const int target = std::clamp(m_index + delta, 0, m_pageCount - 1);
    if (target == m_index)
        return false;
    if (Motion::instance().reduceMotion()) {
        settle(target);
        return true;
    }
    ensureLeaf(target);
    m_turn->setStartValue(static_cast<double>(m_index));
    m_turn->setEndValue(static_cast<double>(target));
    m_turn->start();
    return true;
}

void EditionDeck::jumpTo(int index)
{
    // Stopping midway does not emit finished, so the interrupted turn never settles on its own
    // target.
    m_turn->stop();
    settle(std::clamp(index, 0, m_pageCount - 1));
}

int EditionDeck::wheelTurn(double dy)
{
    if (std::abs(dy) < kWheelThreshold)
        return 0;
    return dy > 0 ? 1 : -1;
}

void EditionDeck::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit backRequested();
        return;
    }
    const std::optional<MushafKeyAction> action = MushafShortcuts::intentFor(*event);
    if (action && std::holds_alternative<MushafIntent>(*action)) {
        switch (std::get<MushafIntent>(*action)) {
        case MushafIntent::OpenIndex: emit openIndexRequested(); return event->accept();
        case MushafIntent::PreviousPage: turnBy(-1); return event->accept();
        case MushafIntent::NextPage: turnBy(+1); return event->accept();
        default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

// One notch down gives -(-120) / 8 = 15, past the threshold of 8, and turns to the next page.
// Smaller deltas are not added up between events.
void EditionDeck::wheelEvent(QWheelEvent* event)
{
    // Scrolling down is a positive delta, in logical pixels (a notch is 120 eighths of a degree).
    const double dy = event->pixelDelta().isNull() ? -event->angleDelta().y() / 8.0 : -event->pixelDelta().y();
    if (const int turn = wheelTurn(dy))
        turnBy(turn);
    event->accept();
}

void EditionDeck::resizeEvent(QResizeEvent*) { place(m_position); }

void EditionDeck::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusAsked)
        return;
    m_focusAsked = true;
    setFocus();
    // Once more after the first frame, when the window can take it.
    QTimer::singleShot(0, this, [self = QPointer(this)] {
        if (self)
            self->setFocus();
    });
}

bool EditionDeck::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            emit tapped();
    }
    // The base filter returns false, so the leaf still receives the release itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace zorva
