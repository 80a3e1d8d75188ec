/*
 * Fills the row once, in its constructor, adding the parts in reading order and skipping null
 * ones.
 */
#include "base_ui/zorva_setting_row.h"

#include <QWidget>

namespace zorva {

ZorvaSettingRow::ZorvaSettingRow(const Parts& parts, const Spacing& spacing)
    : m_parts(parts), m_texts(new QVBoxLayout)
{
    setContentsMargins(spacing.margins);
    setSpacing(spacing.gap);
    if (parts.icon)
        addWidget(parts.icon, 0, spacing.iconAlignment);
    m_texts->setSpacing(spacing.textGap);
    if (parts.title)
        m_texts->addWidget(parts.title);
    if (parts.subtitle)
        m_texts->addWidget(parts.subtitle);
    // Stretch 1 against the others' 0 gives this column the spare width, so the trailing control
    // stays at the end even without texts; the row now owns the column.
    addLayout(m_texts, 1);
    if (parts.trailing)
        addWidget(parts.trailing, 0, Qt::AlignVCenter);
}

} // namespace zorva
