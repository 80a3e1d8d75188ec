/*
 * Builds a one-line section title with a gold bar before it, and has screen readers announce it as
 * a heading. The constructor makes the row, registers the accessibility factory, then runs
 * setTitle and restyle, which can both be called again later.
 */
#include "app/home/home_section_title.h"

#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessibleWidget>
#include <QBoxLayout>

namespace zorva {

namespace {

// Qt calls this with the class name of an object that needs an accessible interface. The string
// has to match the name Q_OBJECT records, namespace included, and null leaves the object to the
// other factories.
QAccessibleInterface* headingAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("zorva::HomeSectionTitle") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    return nullptr;
}

} // namespace

HomeSectionTitle::HomeSectionTitle(const QString& title, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_bar(new ZorvaRoundedBox(kBarRadius, &ZorvaEduTheme::goldOn, this)),
      m_title(new ZorvaText(title, {}, this))
{
    m_bar->setFixedSize(kBarWidth, kBarHeight);
    m_title->setMaxLines(1);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_bar, 0, Qt::AlignVCenter);
    row->addSpacing(kGap);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    // As wide as its content: the row never stretches the title.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The factory list belongs to the whole process, so the static initialiser installs this one
    // once, however many titles are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(headingAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setTitle(title);
    restyle();
}

void HomeSectionTitle::setTitle(const QString& title)
{
    m_title->setText(title);
    // The name is set on the whole widget, since the heading interface is made for it and not for
    // the text inside.
    setAccessibleName(title);
}

void HomeSectionTitle::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::TitleMedium);
    style.color = scheme.ink;
    m_title->setTextStyle(style);
    m_bar->update();
}

} // namespace zorva
