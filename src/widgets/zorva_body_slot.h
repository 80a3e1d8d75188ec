#pragma once
// The part of a screen below its bar that shows one body at a time (loading,
// failed, or the content). A new body replaces the last one, which is hidden at
// once and deleted when the event loop comes back, since the click that caused
// the change may still be running inside it.

#include <QWidget>

namespace zorva {

class ZorvaBodySlot : public QWidget {
public:
    explicit ZorvaBodySlot(QWidget* parent = nullptr);

    // Takes `body` over and shows it in place of the last one; nullptr leaves the slot empty.
    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }

private:
    QWidget* m_body = nullptr;
};

// A body with a progress ring of `ringSize` in its centre, for while a screen loads.
QWidget* zorvaLoadingBody(int ringSize = 36);

} // namespace zorva
