#pragma once
// Small pieces the prayer alert screens share: the rounded card (optionally
// clickable, tinted when it stands out), icon buttons, the header close button
// of their windows and the scrolling list those windows rebuild.

#include "base_ui/zorva_card.h"

#include <QWidget>

#include <functional>

class QToolButton;
class QVBoxLayout;

namespace zorva {

// The card of the prayer alert screens: plain, outlined or filled, and tinted in
// the primary colour while it stands out.
class AlertCard : public ZorvaCard {
public:
    enum class Kind { Plain, Outlined, Filled };
    explicit AlertCard(Kind kind = Kind::Filled);

    void setHighlighted(bool highlighted);

private:
    Kind m_kind;
};

QToolButton* alertIconButton(const QString& icon, const QColor& color, const QString& tip, int size = 22);
// Closes the dialog that shows `owner`, without a result.
QToolButton* alertCloseButton(QWidget* owner);
// A scrolling column added to `outer`, with room for the scroll bar at its end.
QVBoxLayout* alertScrollingList(QVBoxLayout* outer, int spacing);

} // namespace zorva
