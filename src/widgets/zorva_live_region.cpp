#include "widgets/zorva_live_region.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

namespace zorva {

void announceLiveRegion(QWidget* region, const QString& words)
{
    if (!region)
        return;
    region->setAccessibleName(words);
    // After the turn that built it: a region just made is not on screen yet.
    QMetaObject::invokeMethod(region, [region] {
        QAccessibleEvent alert(region, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }, Qt::QueuedConnection);
}

void ZorvaLiveRegion::say(QWidget* region, const QString& words)
{
    if (!region)
        return;
    if (m_said == words) {
        region->setAccessibleName(words);
        return;
    }
    m_said = words;
    ++m_readings;
    announceLiveRegion(region, words);
}

} // namespace zorva
