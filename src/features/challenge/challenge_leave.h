#pragma once
// The question every challenge play screen asks before a running game is left.

#include <QCoroTask>
#include <QString>

class QWidget;

namespace zorva {

constexpr double kChallengeLeaveMaxWidth = 460;

// True only when the player chooses to leave; "Keep going" and a dismissal give false.
QCoro::Task<bool> confirmChallengeLeave(QWidget* context, QString title, QString text);

} // namespace zorva
