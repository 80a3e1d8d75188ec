/*
 * Gives ZorvaTween its blending of numbers and colours, the latter through the theme's mix, and
 * its check for reduced motion.
 */
#include "widgets/zorva_tween.h"

#include "theme/zorva_edu_theme.h"
#include "widgets/motion.h"

namespace zorva {

double zorvaTweenMix(double from, double to, double t)
{
    return from + (to - from) * t;
}

QColor zorvaTweenMix(const QColor& from, const QColor& to, double t)
{
    return ZorvaEduTheme::mix(from, to, t);
}

bool zorvaTweensAllowed()
{
    return !Motion::instance().reduceMotion();
}

} // namespace zorva
