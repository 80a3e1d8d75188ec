#pragma once
// The short windows of the student's side: the safety notice (once a local day
// per profile), a teacher's invitation to reconnect, and the question before
// leaving a waiting request.

#include "content/live/read_teacher_models.h"

#include <QCoroTask>
#include <QDate>
#include <QString>

class QWidget;

namespace zorva {

class ReadTeacherStore;

// Shows the notice unless it was shown on `today`. The day is stored before the
// notice shows, so that closing the screen at once still counts. True when it showed.
QCoro::Task<bool> greetWithSafetyNotice(QWidget* context, const ReadTeacherStore& store, ReadGender studentGender,
                                        QDate today);
QCoro::Task<> showReadSafetyNotice(QWidget* context, ReadGender studentGender);
// True for "Request now"; `gender` is the teacher's.
QCoro::Task<bool> askReadNudge(QWidget* context, QString teacherName, ReadGender gender);
// True for "Withdraw and leave".
QCoro::Task<bool> askLeaveReadQueue(QWidget* context);

} // namespace zorva
