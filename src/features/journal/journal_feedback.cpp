/*
 * Gives the journal's screens their shared feedback: running a change and telling the user if it
 * failed, asking before a deletion, and writing times and dates. The two coroutines answer with a
 * bool, where false means not saved or not confirmed. The date helpers turn times into local time
 * before taking the day or the hour, and shape the digits when the language is Arabic.
 */
#include "features/journal/journal_feedback.h"

#include "base/detail_joiner.h"
#include "features/content_status/content_ui.h"
#include "features/journal/journal_widgets.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "base/log.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_button.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

QLocale journalLocale(bool english)
{
    return QLocale(english ? QLocale::English : QLocale::Arabic);
}

QString journalShaped(const QString& text, bool english)
{
    return english ? text : shapeArabicDigits(text);
}

QString journalTimeText(const QDateTime& time, bool english)
{
    // Rebuilt from hour and minute alone, so seconds cannot appear: 14:05:37 is written as 14:05
    // in the language's short form.
    const QTime local = time.toLocalTime().time();
    return journalShaped(journalLocale(english).toString(QTime(local.hour(), local.minute()), QLocale::ShortFormat), english);
}

} // namespace

// `change` is taken by value so that it lives in this coroutine's frame. If it is a lambda that is
// itself a coroutine, its captures must outlive each point where it waits.
QCoro::Task<bool> guardJournalChange(QWidget* context, std::function<QCoro::Task<>()> change)
{
    // The widget may be destroyed while the change is awaited. The pointer is then null and no
    // notice is shown, but the failure is still logged and reported as false.
    QPointer<QWidget> guard(context);
    const QString failed = AppLocalizations::of().journalNotSaved();
    try {
        co_await change();
        co_return true;
    } catch (...) {
        // Everything thrown is caught here, so callers learn of a failure only from the returned
        // false.
        logLine(QStringLiteral("[journal] save failed: ") + errorText(std::current_exception()));
    }
    if (guard)
        showJournalSnack(guard, failed);
    co_return false;
}

void showJournalSnack(QWidget* context, const QString& message)
{
    // Without a host for this widget the message is dropped silently.
    if (NoticeHost* host = NoticeHost::of(context)) {
        host->hideCurrentNotice();
        host->showNotice(message);
    }
}

QCoro::Task<bool> confirmJournalDelete(QWidget* context, QString message, QString title)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The builder captures the texts by reference. That holds because they live in this
    // coroutine's frame, which stays alive while the dialog is awaited below.
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding,
                                       content_ui::kDialogPadding, content_ui::kDialogPadding);
            column->setSpacing(content_ui::kDialogTitleGap);
            column->addWidget(content_ui::text(title, ZorvaTextRole::TitleLarge));
            column->addWidget(content_ui::text(message, ZorvaTextRole::BodyMedium));
            column->addSpacing(content_ui::kDialogActionsGap);
            auto* row = new QHBoxLayout;
            row->addStretch(1);
            auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalCancel());
            cancel->setObjectName(QStringLiteral("journalConfirmCancel"));
            auto* remove = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.journalDelete());
            remove->setObjectName(QStringLiteral("journalConfirmDelete"));
            makeDestructive(remove, true);
            QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(false); });
            QObject::connect(remove, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(true); });
            row->addWidget(cancel);
            row->addWidget(remove);
            column->addLayout(row);
            return body;
        };
    const auto answer = co_await showZorvaDialog(
        context, builder,
        ZorvaDialogOptions{.maxWidth = 460});
    // A dialog that ends without an answer counts as a refusal, so nothing is deleted unless the
    // delete button was pressed.
    co_return answer && answer->toBool();
}

QString journalWhen(const QDateTime& time, const QDateTime& now, bool english)
{
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    const QDateTime local = time.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const QString clock = journalTimeText(local, english);
    // Calendar days between the two dates, unaffected by daylight-saving changes.
    const qint64 days = localNow.date().daysTo(local.date());
    if (days == 0)
        return fillIn(l10n.journalToday(), {{u"time", clock}});
    if (days == 1)
        return fillIn(l10n.journalTomorrow(), {{u"time", clock}});
    if (days == -1)
        return fillIn(l10n.journalYesterday(), {{u"time", clock}});
    // The year is written only when it differs from the current one, even for near dates: seen
    // from 31 December 2025, 2 January is "Fri, Jan 2, 2026".
    const bool sameYear = local.date().year() == localNow.date().year();
    QString pattern;
    if (english)
        pattern = sameYear ? QStringLiteral("ddd, MMM d") : QStringLiteral("ddd, MMM d, yyyy");
    else
        pattern = sameYear ? QStringLiteral("ddd، d MMM") : QStringLiteral("ddd، d MMM yyyy");
    // The locale gives the day and month names; the digits are shaped afterwards, for Arabic only.
    const QString date = journalShaped(journalLocale(english).toString(local.date(), pattern), english);
    return date + detailJoiner(!english) + clock;
}

QString journalWhen(const QDateTime& time, const QDateTime& now)
{
    return journalWhen(time, now, AppLocalizations::of().isEnglish());
}

QString journalDate(const QDateTime& time, bool english)
{
    // Unlike journalWhen(), this always writes the year, so it needs no current time to compare
    // with.
    const QString pattern = english ? QStringLiteral("MMM d, yyyy") : QStringLiteral("d MMM yyyy");
    return journalShaped(journalLocale(english).toString(time.toLocalTime().date(), pattern), english);
}

QString journalDate(const QDateTime& time)
{
    return journalDate(time, AppLocalizations::of().isEnglish());
}

} // namespace zorva
