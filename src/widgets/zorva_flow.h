#pragma once
// Chips and small buttons in rows that wrap: each item at its own size, rows
// filled from the start edge (the right edge in right-to-left layouts), or
// centred, with fixed gaps between items and rows.

#include <QLayout>
#include <QList>

namespace zorva {

class ZorvaFlow : public QLayout {
    Q_OBJECT
public:
    ZorvaFlow(int gap, bool centred = false, QWidget* parent = nullptr);
    ~ZorvaFlow() override;

    // The gap between rows, when it differs from the one between items.
    void setRowGap(int gap);
    int rowGap() const { return m_rowGap; }
    // Rows filled towards the end edge instead (a dialog's buttons).
    void setEndAligned(bool end);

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
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
    int m_rowGap;
    bool m_centred;
    bool m_end = false;
};

} // namespace zorva
