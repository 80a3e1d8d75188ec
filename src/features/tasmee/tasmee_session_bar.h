#pragma once
// The grade of a recitation score, its name and its colour; shared by the tasmee
// screens, tajweed and the classroom. Also the question asked before a running
// tasmee session is thrown away.

#include <QCoroTask>
#include <QColor>
#include <QString>

class QPalette;
class QWidget;

namespace zorva {

enum class TasmeeGrade { excellent, veryGood, good, needsReview };

TasmeeGrade tasmeeGradeOf(int percent);
QString tasmeeGradeLabel(TasmeeGrade grade);
// Success for the two best grades, amber for good, the error colour below.
QColor tasmeeGradeColor(TasmeeGrade grade, const QPalette& palette);

// True only when the user chose to discard the running session.
QCoro::Task<bool> confirmCancelTasmeeSession(QWidget* context);

} // namespace zorva
