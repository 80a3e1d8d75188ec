/*
 * Positions a list of widgets by hand, without a QLayout. One pass, relayout(), both places the
 * items and measures the height they need; placement runs from setItems() and resizeEvent(). Items
 * are not reparented here, so they must already be children of the row.
 */
#pragma once
// A row of widgets that wraps onto further lines when narrow, in the layout
// direction of the row.

#include <QList>
#include <QWidget>

#include <algorithm>

namespace mushafcore {

// A flowing row that wraps its items onto further lines when narrow.
class WrapRow : public QWidget {
public:
    using QWidget::QWidget;
    void setItems(QList<QWidget*> items)
    {
        m_items = std::move(items);
        relayout(width());
    }
    bool hasHeightForWidth() const override { return true; }
    // With place false the pass moves nothing, which is what makes the const_cast harmless.
    int heightForWidth(int width) const override { return const_cast<WrapRow*>(this)->relayout(width, false); }
    QSize sizeHint() const override
    {
        int w = 0;
        int h = 0;
        for (QWidget* item : m_items)
            if (!item->isHidden()) {
                w += item->sizeHint().width() + kGap;
                h = std::max(h, item->sizeHint().height());
            }
        return {w, h};
    }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(width()); }

private:
    static constexpr int kGap = 8;
    int relayout(int width, bool place = true)
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        int x = 0;
        int y = 0;
        int line = 0;
        for (QWidget* item : m_items) {
            if (item->isHidden())
                continue;
            const QSize size = item->sizeHint();
            // The x > 0 test keeps an item wider than the row from leaving an empty line above it.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += line + kGap;
                line = 0;
            }
            // Right to left mirrors x: in 200 px, a 90 px item at 98 lands at 12.
            if (place)
                item->setGeometry(rtl ? width - x - size.width() : x, y, size.width(), size.height());
            x += size.width() + kGap;
            line = std::max(line, size.height());
        }
        return y + line;
    }
    QList<QWidget*> m_items;
};

} // namespace mushafcore
