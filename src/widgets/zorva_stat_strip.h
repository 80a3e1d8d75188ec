#pragma once
// A row of figures in a rounded band: each figure over its label, sharing the
// width equally, with thin separators between neighbours. The band is tinted
// with the first figure's colour unless a background is given.

#include "widgets/zorva_themed_widget.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

class ZorvaText;

struct ZorvaStat {
    // The figure, ready for display.
    QString value;
    // May be empty: the figure then stands alone.
    QString label;
    QColor color;
    bool operator==(const ZorvaStat&) const = default;
};

class ZorvaStatStrip : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kPaddingH = 16;
    static constexpr int kPaddingV = 18;
    static constexpr double kTintOpacity = 0.07;
    static constexpr int kSeparatorHeight = 34;
    static constexpr double kSeparatorOpacity = 0.5;

    explicit ZorvaStatStrip(QList<ZorvaStat> stats, std::optional<QColor> background = std::nullopt,
                            QWidget* parent = nullptr);

    const QList<ZorvaStat>& stats() const { return m_stats; }
    // A new figure in its cell, the cell and its label staying as they are.
    void setValue(int index, const QString& value);
    // The band's colour in the current scheme.
    QColor backgroundColor() const;
    // One cell per stat, and the separators between them, in display order.
    const QList<QWidget*>& cells() const { return m_cells; }
    const QList<QWidget*>& separators() const { return m_separators; }
    ZorvaText* valueText(int index) const { return m_values.value(index); }
    ZorvaText* labelText(int index) const { return m_labels.value(index); }

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<ZorvaStat> m_stats;
    std::optional<QColor> m_background;
    QList<QWidget*> m_cells;
    QList<QWidget*> m_separators;
    QList<ZorvaText*> m_values;
    QList<ZorvaText*> m_labels;
};

} // namespace zorva
