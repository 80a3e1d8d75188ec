#pragma once
// Guarded start-up steps: a failing step is recorded, logged and skipped, and
// start-up goes on with the next one.

#include <QCoroTask>
#include <QString>

#include <functional>

namespace zorva {

class StartupReport;

// Runs `action` and waits for it. Whatever it throws is recorded in `report` and
// logged as "Zorva startup: "<name>" failed and was skipped — <error>".
QCoro::Task<> runStartupStep(StartupReport& report, QString name, std::function<QCoro::Task<>()> action);

} // namespace zorva
