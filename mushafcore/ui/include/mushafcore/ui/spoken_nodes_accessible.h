#pragma once
// A painted widget as a screen reader finds it: its spoken nodes (read-only
// texts), in reading order, as its children, made again whenever their labels
// change; after them the widgets shown over it.

#include "mushafcore/spoken_page_nodes.h"

#include <QAccessibleWidget>

#include <functional>
#include <vector>

namespace mushafcore {

class SpokenNodesAccessible final : public QAccessibleWidget {
public:
    using Nodes = std::function<std::vector<SpokenPageNode>()>;
    // Where node `index` is on the screen; empty: every node covers the widget.
    using Area = std::function<QRect(int index)>;

    SpokenNodesAccessible(QWidget* widget, Nodes nodes, Area area = {});
    ~SpokenNodesAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    // The first node whose area holds the point.
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    void refresh() const;
    void dropNodes() const;

    Nodes m_nodesOf;
    Area m_area;
    mutable std::vector<SpokenPageNode> m_nodes;
    mutable std::vector<QAccessible::Id> m_ids;
};

} // namespace mushafcore
