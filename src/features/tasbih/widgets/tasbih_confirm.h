#pragma once
// The question the counter puts before every destructive action.

#include <QCoroTask>
#include <QString>

class QWidget;

namespace zorva {

// True only when the confirming button was pressed; Cancel, a click outside and Escape give false.
QCoro::Task<bool> showTasbihConfirm(QWidget* context, QString title, QString message, QString confirmLabel);

} // namespace zorva
