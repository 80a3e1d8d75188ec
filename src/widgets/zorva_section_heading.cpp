#include "widgets/zorva_section_heading.h"

#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>

namespace zorva {


ZorvaSectionHeading::ZorvaSectionHeading(const QString& title, QWidget* parent)
    : ZorvaThemedWidget(parent), m_bar(new ZorvaRoundedBox(kBarRadius, &ZorvaEduTheme::goldOn, this)), m_title(new ZorvaText(title, {}, this))
{
    m_bar->setFixedSize(kBarWidth, kBarHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, kBelow);
    row->setSpacing(0);
    row->addWidget(m_bar, 0, Qt::AlignVCenter);
    row->addSpacing(kGap);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    setAccessibleName(title);
    restyle();
}

void ZorvaSectionHeading::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::TitleMedium);
    style.weight = 800;
    style.height = kLineHeight;
    style.color = ZorvaEduTheme::emeraldOn(palette());
    m_title->setTextStyle(style);
    m_bar->update();
}

} // namespace zorva
