#pragma once
// Keeps a page's content to the width its kind allows (a reading column or a
// grid of cards) and shows it at the top centre of the space it is given.

#include "theme/zorva_content_width.h"

#include <QWidget>

namespace zorva {

class ZorvaContentBounds : public QWidget {
    Q_OBJECT
public:
    ZorvaContentBounds(ZorvaContentWidth width, QWidget* child, QWidget* parent = nullptr);

    ZorvaContentWidth contentWidth() const { return m_width; }
    QWidget* child() const { return m_child; }
    // Where the child goes in a space of `available` size.
    static QRect childRect(ZorvaContentWidth width, const QSize& available);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();

    ZorvaContentWidth m_width;
    QWidget* m_child;
};

} // namespace zorva
