/*
 * Swaps the one child shown in a layout without margins or spacing.
 */
#include "widgets/root_chain_link.h"

#include <QVBoxLayout>

namespace zorva {

RootChainLink::RootChainLink(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void RootChainLink::setChild(QWidget* child)
{
    if (m_child == child)
        return;
    // Comes after the same-pointer check, which keeps a repeated call from deleting its own
    // argument.
    delete m_child;
    m_child = child;
    if (child)
        layout()->addWidget(child);
}

} // namespace zorva
