#pragma once
// Tasks that the user started and nobody awaits (a save, a download, an import).
// Like any task nobody awaits, a failure is logged; unlike a background task, the
// user also hears of it, through the notice of the window they acted in.

#include <QCoroTask>
#include <QString>

class QWidget;

namespace zorva {

// Starts `task`. If it fails, logs "<what>: <error>" and, while `context` still
// exists, shows `failure` in the notice host of `context` (replacing the notice
// on show); an empty `failure` says that the change could not be saved.
void runUserAction(QWidget* context, QCoro::Task<> task, const QString& what, const QString& failure = {});

} // namespace zorva
