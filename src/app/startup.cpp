#include "app/startup.h"

#include "app/startup_report.h"
#include "utils/async.h"
#include "utils/log.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace zorva {

namespace {
// The thrown value's type, as the nearest thing to a trace that C++ keeps.
QString thrownTypeName()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return QStringLiteral("unknown");
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type->name());
}
} // namespace

QCoro::Task<> runStartupStep(StartupReport& report, QString name, std::function<QCoro::Task<>()> action)
{
    std::exception_ptr failure;
    QString typeName;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
        typeName = thrownTypeName();
    }
    if (!failure)
        co_return;
    const QString error = errorText(failure);
    report.record(name, error);
    logLine(QStringLiteral("Zorva startup: \"%1\" failed and was skipped — %2").arg(name, error));
    logLine(QStringLiteral("startup/%1: thrown as %2").arg(name, typeName));
}

} // namespace zorva
