#pragma once
// A row of buttons at the end edge, a fixed gap apart; when the row is too
// narrow for them they stand under each other instead, each at the end edge,
// the same gap apart.

#include <QLayout>
#include <QList>

namespace zorva {

class ZorvaOverflowBar : public QLayout {
    Q_OBJECT
public:
    static constexpr int kDefaultSpacing = 8;

    explicit ZorvaOverflowBar(QWidget* parent = nullptr, int spacing = kDefaultSpacing);
    ~ZorvaOverflowBar() override;

    // Whether the items fit side by side in `width`.
    bool fitsInRow(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int rowWidth() const;
    QList<QLayoutItem*> m_items;
    int m_gap;
};

} // namespace zorva
