/*
 * Shows a row of figures in equally wide cells, with upright rules between them, on a rounded
 * background. The constructor creates the child widgets from the list it is given, and their
 * number does not change afterwards. Values, labels and cells are kept in lists that share the
 * index of the stats, which setValue() and restyle() rely on. Colours and fonts are set in
 * restyle(), while the background is worked out at each paint.
 */
#include "widgets/zorva_stat_strip.h"

#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>

namespace zorva {

ZorvaStatStrip::ZorvaStatStrip(QList<ZorvaStat> stats, std::optional<QColor> background, QWidget* parent)
    : ZorvaThemedWidget(parent), m_stats(std::move(stats)), m_background(background)
{
    // As tall as its figures: a taller column gives the room to what follows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPaddingH, kPaddingV, kPaddingH, kPaddingV);
    row->setSpacing(0);
    for (int i = 0; i < m_stats.size(); ++i) {
        if (i > 0) {
            // Added before each cell except the first, so three figures get two separators and a
            // single figure gets none.
            QWidget* separator = ZorvaRule::vertical(1, kSeparatorHeight, kSeparatorOpacity, this);
            m_separators.append(separator);
            row->addWidget(separator, 0, Qt::AlignVCenter);
        }
        auto* cell = new QWidget(this);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Together with the stretch after the texts this centres the cell's content vertically, so
        // a figure without a label sits in the middle of the strip.
        column->addStretch(1);
        auto* value = new ZorvaText(m_stats[i].value, {}, cell);
        value->setMaxLines(1);
        value->setOverflow(ZorvaTextOverflow::Ellipsis);
        value->setAlignment(Qt::AlignHCenter);
        column->addWidget(value);
        m_values.append(value);
        ZorvaText* label = nullptr;
        if (!m_stats[i].label.isEmpty()) {
            label = new ZorvaText(m_stats[i].label, {}, cell);
            label->setMaxLines(1);
            label->setOverflow(ZorvaTextOverflow::Ellipsis);
            label->setAlignment(Qt::AlignHCenter);
            column->addWidget(label);
        }
        // Null is stored for a figure without a label, which keeps the indexes in step; code that
        // reads this list has to check for it.
        m_labels.append(label);
        column->addStretch(1);
        // Equal shares whatever the figures' own widths.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHorizontalStretch(1);
        cell->setSizePolicy(policy);
        row->addWidget(cell, 1);
        m_cells.append(cell);
    }
    // Comes last because it walks through the value and label lists filled above.
    restyle();
}

// An index outside the list or an unchanged value is ignored: with three figures, index 3 does
// nothing. The stored stat and the shown text are changed together so they stay equal.
void ZorvaStatStrip::setValue(int index, const QString& value)
{
    if (index < 0 || index >= m_stats.size() || m_stats[index].value == value)
        return;
    m_stats[index].value = value;
    m_values[index]->setText(value);
}

// A background given by the caller wins, then a faint tint of the first figure's colour, and an
// empty strip takes the scheme's surface colour.
QColor ZorvaStatStrip::backgroundColor() const
{
    if (m_background)
        return *m_background;
    if (!m_stats.isEmpty())
        return withOpacity(m_stats.first().color, kTintOpacity);
    return ZorvaScheme::of(*this).surface;
}

void ZorvaStatStrip::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    for (int i = 0; i < m_stats.size(); ++i) {
        ZorvaTextStyle value = scheme.text(ZorvaTextRole::TitleLarge);
        value.weight = 800;
        value.color = m_stats[i].color;
        m_values[i]->setTextStyle(value);
        if (m_labels[i]) {
            ZorvaTextStyle label = scheme.text(ZorvaTextRole::BodySmall);
            label.color = scheme.hint;
            m_labels[i]->setTextStyle(label);
        }
    }
    // The strip paints its own background, which can depend on the scheme, so it needs a repaint
    // besides the new text styles.
    update();
}

void ZorvaStatStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    fillRoundedRect(painter, QRectF(rect()), kRadius, backgroundColor());
}

} // namespace zorva
