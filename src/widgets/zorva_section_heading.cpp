/*
 * Lays a bar and a title out in a row and has accessibility report the widget as a heading. The
 * constructor settles margins, stretch and size policy from the look, which has no setter;
 * restyle() touches just the text style and the bar's colour, so it can run again on a live
 * heading.
 */
#include "widgets/zorva_section_heading.h"

#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessibleWidget>
#include <QBoxLayout>

namespace zorva {

namespace {

// The name comes from the meta-object, so it carries the namespace. Null for another class lets Qt
// go on to its other factories.
QAccessibleInterface* headingAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("zorva::ZorvaSectionHeading") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    return nullptr;
}

} // namespace

ZorvaSectionHeading::ZorvaSectionHeading(const QString& title, QWidget* parent)
    : ZorvaSectionHeading(title, Look::shared, parent)
{
}

ZorvaSectionHeading::ZorvaSectionHeading(const QString& title, Look look, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_look(look),
      m_bar(new ZorvaRoundedBox(look == Look::home ? kHomeBarRadius : kBarRadius, &ZorvaEduTheme::goldOn, this)),
      m_title(new ZorvaText(title, {}, this))
{
    m_bar->setFixedSize(kBarWidth, kBarHeight);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addWidget(m_bar, 0, Qt::AlignVCenter);
    row->addSpacing(kGap);
    if (m_look == Look::home) {
        m_title->setMaxLines(1);
        m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_title, 0, Qt::AlignVCenter);
        // As wide as its content: the row never stretches the title.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    } else {
        row->setContentsMargins(0, 0, 0, kBelow);
        row->addWidget(m_title, 1, Qt::AlignVCenter);
    }
    // Qt's factory list is global, so the static adds this factory once, however many headings are
    // built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(headingAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setTitle(title);
    // The base constructor cannot reach this override, so the first styling happens here.
    restyle();
}

void ZorvaSectionHeading::setTitle(const QString& title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void ZorvaSectionHeading::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::TitleMedium);
    if (m_look == Look::home) {
        style.color = scheme.ink;
    } else {
        style.weight = 800;
        style.height = kLineHeight;
        style.color = ZorvaEduTheme::emeraldOn(palette());
    }
    m_title->setTextStyle(style);
    // The fill reads the palette while painting, so a repaint is enough to recolour the bar.
    m_bar->update();
}

} // namespace zorva
