/*
 * Presents a painted widget to assistive tools as a group: first the text nodes that a callback
 * supplies, then the widget's own accessible children. childCount(), child() and childAt() go
 * through refresh() before they read the nodes, and refresh() registers new interfaces only when
 * the callback's nodes differ from the held ones. An index below the node count is a node and the
 * rest shift by that count, so with 5 nodes index 6 is the widget's child 1.
 */
#include "mushafcore/ui/spoken_nodes_accessible.h"

namespace mushafcore {

SpokenNodesAccessible::SpokenNodesAccessible(QWidget* widget, Nodes nodes, Area area)
    : QAccessibleWidget(widget, QAccessible::Grouping), m_nodesOf(std::move(nodes)), m_area(std::move(area))
{
}

SpokenNodesAccessible::~SpokenNodesAccessible() { dropNodes(); }

// The nodes first, then the widgets shown over the painting (the controls on it).
int SpokenNodesAccessible::childCount() const
{
    refresh();
    return int(m_ids.size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* SpokenNodesAccessible::child(int index) const
{
    refresh();
    const int nodes = int(m_ids.size());
    if (index >= 0 && index < nodes)
        return QAccessible::accessibleInterface(m_ids[size_t(index)]);
    return index >= nodes ? QAccessibleWidget::child(index - nodes) : nullptr;
}

int SpokenNodesAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // No refresh() here, since it could delete the very interface being looked for.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (QAccessible::accessibleInterface(m_ids[i]) == child)
            return int(i);
    const int widget = QAccessibleWidget::indexOfChild(child);
    return widget >= 0 ? int(m_ids.size()) + widget : -1;
}

QAccessibleInterface* SpokenNodesAccessible::childAt(int x, int y) const
{
    // A control lies over the nodes it sits on.
    if (QAccessibleInterface* control = QAccessibleWidget::childAt(x, y))
        return control;
    refresh();
    for (int i = 0; i < int(m_ids.size()); ++i)
        if (QAccessibleInterface* node = child(i); node && node->rect().contains(x, y))
            return node;
    return nullptr;
}

void SpokenNodesAccessible::refresh() const
{
    const std::vector<SpokenPageNode> nodes = m_nodesOf ? m_nodesOf() : std::vector<SpokenPageNode>{};
    // Equal nodes keep their ids, so interfaces handed out earlier stay registered.
    if (nodes == m_nodes)
        return;
    dropNodes();
    m_nodes = nodes;
    auto* self = const_cast<SpokenNodesAccessible*>(this);
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The rectangle is worked out when this function runs, not now; without an area callback
        // it is the whole widget's.
        std::function<QRect()> area = [self, i] { return self->m_area ? self->m_area(int(i)) : self->rect(); };
        m_ids.push_back(QAccessible::registerAccessibleInterface(new SpokenNodeAccessible(self, nodes[i], std::move(area))));
    }
}

void SpokenNodesAccessible::dropNodes() const
{
    for (const QAccessible::Id id : m_ids)
        QAccessible::deleteAccessibleInterface(id);
    m_ids.clear();
    m_nodes.clear();
}

} // namespace mushafcore
