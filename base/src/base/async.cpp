/*
 * Turns a caught exception_ptr into text for the log and runs tasks nobody awaits. Both error
 * functions rethrow the pointer, because a handler is where C++ gives access to the thrown value.
 * fireAndForget wraps its task in guarded, whose handlers end every failure there, since no caller
 * is left to receive it.
 */
#include "base/async.h"

#include "base/log.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace zorva {

QString errorText(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined, so an empty one gives empty text.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (const char* text) {
        return QString::fromUtf8(text);
    } catch (const std::string& text) {
        return QString::fromStdString(text);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString errorTypeName(const std::exception_ptr& error)
{
    if (!error)
        return QStringLiteral("unknown");
    try {
        std::rethrow_exception(error);
    } catch (...) {
        // Holds a type only while an exception is being handled, hence the rethrow first.
        const std::type_info* type = abi::__cxa_current_exception_type();
        if (!type)
            return QStringLiteral("unknown");
        int status = 0;
        // The demangled name is malloc'd, so std::free releases it; if demangling fails, the raw
        // name is returned.
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                    std::free);
        return QString::fromUtf8(status == 0 && name ? name.get() : type->name());
    }
}

void logThrownType(const QString& label, const std::exception_ptr& error)
{
    logLine(label + QStringLiteral(": thrown as ") + errorTypeName(error));
}

namespace {
// The text is taken by value so the coroutine's frame owns it after fireAndForget has returned.
QCoro::Task<> guarded(QCoro::Task<> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const WaitAbandoned&) {
    } catch (...) {
        logLine(what + QStringLiteral(": ") + errorText(std::current_exception()));
    }
}
} // namespace

void fireAndForget(QCoro::Task<> task, const QString& what)
{
    // The returned task is dropped on purpose: QCoro keeps the frame alive until it ends.
    guarded(std::move(task), what);
}

} // namespace zorva
