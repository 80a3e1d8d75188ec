#pragma once
// A frameless, transparent scroll area whose size is its content's: its height
// for a width is the content's, so a dialog or a column can give it exactly the
// room it needs and it only scrolls when there is less.

#include <QScrollArea>

namespace zorva {

class ZorvaScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ZorvaScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
};

} // namespace zorva
