#pragma once
// Small pieces the prayer alert screens share: the rounded card (optionally
// clickable, tinted when it stands out), icon buttons, the header close button
// of their windows and the scrolling list those windows rebuild.

#include <QWidget>

#include <functional>

class QToolButton;
class QVBoxLayout;

namespace zorva {

class AlertCard : public QWidget {
public:
    enum class Look { Plain, Outlined, Filled };
    explicit AlertCard(Look look = Look::Filled) : m_look(look) {}

    bool highlighted = false;
    // Runs on a click anywhere on the card.
    std::function<void()> action;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Look m_look;
};

QToolButton* alertIconButton(const QString& icon, const QColor& color, const QString& tip, int size = 22);
// Closes the dialog that shows `owner`, without a result.
QToolButton* alertCloseButton(QWidget* owner);
// A scrolling column added to `outer`, with room for the scroll bar at its end.
QVBoxLayout* alertScrollingList(QVBoxLayout* outer, int spacing);
// Takes every row out; they go once the current event is handled.
void clearAlertList(QVBoxLayout* list);

} // namespace zorva
