/*
 * Awaits one start-up action and turns an exception into a report entry and log lines, so the
 * caller's sequence carries on.
 */
#include "app/startup.h"

#include "app/startup_report.h"
#include "base/async.h"
#include "base/log.h"

namespace zorva {

// The name and action are taken by value to survive suspension; the report is a reference and must
// outlive the task.
QCoro::Task<> runStartupStep(StartupReport& report, QString name, std::function<QCoro::Task<>()> action)
{
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    const QString error = errorText(failure);
    report.record(name, error);
    logLine(QStringLiteral("Zorva startup: \"%1\" failed and was skipped — %2").arg(name, error));
    logThrownType(QStringLiteral("startup/") + name, failure);
}

} // namespace zorva
