#pragma once
// How the teacher's live classroom opens the classroom game: the host screen
// over the classroom's own game controller, pushed as a page of the navigator
// that holds `context`. The controller outlives the page (the live classroom
// owns it); leaving the page ends the game for the students.

#include <QCoroTask>
#include <QString>

class QWidget;

namespace zorva {

class ClassroomGameController;

inline const QString kClassroomGameHostRoute = QStringLiteral("challenge-classroom-host");

// Finishes when the page is gone; nothing opens when `context` has no navigator.
QCoro::Task<> openClassroomGameHost(QWidget* context, ClassroomGameController& controller);

} // namespace zorva
