#pragma once
// The base of the shared components: restyle() runs whenever what a style is
// made of changes (the palette the widget inherits, the interface language or
// font the theme publishes), so a component never keeps a stale colour or family.
// A subclass calls restyle() once at the end of its constructor.

#include <QWidget>

namespace zorva {

class ZorvaThemedWidget : public QWidget {
    Q_OBJECT
public:
    explicit ZorvaThemedWidget(QWidget* parent = nullptr);

protected:
    virtual void restyle() = 0;
    void changeEvent(QEvent* event) override;
};

} // namespace zorva
