#include "widgets/user_action.h"

#include "l10n/app_localizations.h"
#include "utils/async.h"
#include "utils/log.h"
#include "widgets/notice_host.h"

#include <QPointer>
#include <QWidget>

namespace zorva {

namespace {

QCoro::Task<> reported(QCoro::Task<> task, QPointer<QWidget> context, QString what, QString failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logLine(what + QStringLiteral(": ") + errorText(std::current_exception()));
        // A screen closed in the meantime has nobody left to tell.
        NoticeHost* host = context ? NoticeHost::of(context) : nullptr;
        if (!host) {
            if (context)
                logLine(what + QStringLiteral(": no notice host to tell the user"));
            co_return;
        }
        host->hideCurrentNotice();
        host->showNotice(failure.isEmpty() ? AppLocalizations::of().changeNotSaved() : failure);
    }
}

} // namespace

void runUserAction(QWidget* context, QCoro::Task<> task, const QString& what, const QString& failure)
{
    // The returned task is dropped on purpose: QCoro keeps the frame alive until it ends.
    reported(std::move(task), context, what, failure);
}

} // namespace zorva
