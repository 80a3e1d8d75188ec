/*
 * Builds the top bar of a teacher-side page, with its back button rewired to remove the nearest
 * enclosing navigator route, and the two-stop gradient that tells the genders apart.
 */
#include "features/read_teacher/read_teacher_page.h"

#include "features/content_status/content_ui.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>
#include <QPointer>

namespace zorva {

QWidget* readTeacherPageBar(QWidget* page, const QString& title, const QList<QWidget*>& actions)
{
    QWidget* bar = content_ui::pageBar(page, title, actions);
    auto* back = bar->findChild<QAbstractButton*>(QStringLiteral("pageBack"));
    if (!back)
        return bar;
    // One handler decides: the page itself when it is a route, else its nearest route.
    QObject::disconnect(back, &QAbstractButton::clicked, page, nullptr);
    // The click handler lives as long as the bar, so the page is held weakly and a click after its
    // destruction does nothing.
    QPointer<QWidget> held(page);
    QObject::connect(back, &QAbstractButton::clicked, bar, [held] {
        if (!held)
            return;
        ZorvaNavigator* navigator = ZorvaNavigator::of(held);
        if (!navigator)
            return;
        // The first widget with a non-empty route name, counting from the page upwards, is
        // removed; if none has one, the click has no effect.
        for (QWidget* up = held; up; up = up->parentWidget()) {
            if (!navigator->routeName(up).isEmpty()) {
                navigator->removeRoute(up);
                return;
            }
        }
    });
    return bar;
}

QLinearGradient readGenderGradient(ReadGender gender, const QRectF& box, bool rightToLeft)
{
    // Right to left swaps the horizontal ends only; the deep tone stays at the top.
    QLinearGradient tone(rightToLeft ? box.topRight() : box.topLeft(),
                         rightToLeft ? box.bottomLeft() : box.bottomRight());
    const bool female = gender == ReadGender::female;
    tone.setColorAt(0, female ? kReadFemaleDeep : kReadMaleDeep);
    tone.setColorAt(1, female ? QColor(0xE8, 0x7B, 0xB0) : QColor(0x3E, 0xA6, 0xE0));
    return tone;
}

} // namespace zorva
