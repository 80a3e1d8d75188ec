/*
 * Turns a caught exception into readable text and lets a coroutine run with nobody awaiting it,
 * its failure ending up in the log instead of vanishing with the dropped task.
 */
#include "utils/async.h"

#include "utils/log.h"

#include <stdexcept>

namespace zorva {

QString errorText(const std::exception_ptr& error)
{
    // std::rethrow_exception must not be given a null pointer, so no error yields an empty text.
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

namespace {
// Both parameters are taken by value: the coroutine's frame outlives the call that started it, and
// references would dangle.
QCoro::Task<> guarded(QCoro::Task<> task, QString what)
{
    try {
        co_await std::move(task);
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
