#pragma once
// The student's rating of a session: one to five stars, sent to the service.
// Offered by the call screen after a session that connected and by the history.

#include "content/live/read_teacher_models.h"

#include <QCoroTask>

class QWidget;

namespace zorva {

class ReadTeacherService;

// True when the rating was stored, or the server says the session was rated
// already; false for "Later", Escape, a click outside, or a window that went away.
QCoro::Task<bool> showReadRating(QWidget* context, ReadTeacherService& service, ReadRequest request);

} // namespace zorva
