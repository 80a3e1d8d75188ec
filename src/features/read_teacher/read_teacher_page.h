#pragma once
// The bar of a teacher-side screen. The desk is shown inside the gate's page
// rather than as a route of its own, so its back button leaves the nearest
// route that holds it. Also the gender gradient the teacher-side cards are painted in.

#include "content/live/read_teacher_models.h"

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QString>

class QWidget;

namespace zorva {

QWidget* readTeacherPageBar(QWidget* page, const QString& title, const QList<QWidget*>& actions = {});

inline const QColor kReadMaleDeep{0x15, 0x47, 0x7F};
inline const QColor kReadFemaleDeep{0x8C, 0x25, 0x60};

// From the deep tone at the start corner to the light one at the opposite end.
QLinearGradient readGenderGradient(ReadGender gender, const QRectF& box, bool rightToLeft);

} // namespace zorva
