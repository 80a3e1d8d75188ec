/*
 * Asks in a dialog whether to leave a running challenge and turns the answer into a bool. The
 * builder fills the dialog with the texts and two buttons, each button closes it with its own
 * result, and the coroutine resumes with that result.
 */
#include "features/challenge/challenge_leave.h"

#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>

namespace zorva {

QCoro::Task<bool> confirmChallengeLeave(QWidget* context, QString title, QString text)
{
    ZorvaDialogOptions options;
    options.maxWidth = kChallengeLeaveMaxWidth;
    options.semanticLabel = title;
    // Captures the texts by value, so the builder does not depend on this coroutine's own
    // variables once it is handed to the dialog.
    ZorvaDialog::Builder builder = [title, text](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& t = AppLocalizations::of();
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("challengeLeaveDialog"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                                   content_ui::kDialogPadding);
        column->setSpacing(0);
        ZorvaText* heading = content_ui::text(title, ZorvaTextRole::TitleLarge);
        heading->setObjectName(QStringLiteral("challengeLeaveTitle"));
        column->addWidget(heading);
        column->addSpacing(content_ui::kDialogTitleGap);
        ZorvaText* body = content_ui::text(text, ZorvaTextRole::BodyMedium);
        body->setObjectName(QStringLiteral("challengeLeaveText"));
        column->addWidget(body);
        column->addSpacing(content_ui::kDialogActionsGap);
        auto* row = new QHBoxLayout;
        row->setSpacing(content_ui::kButtonGap);
        row->addStretch(1);
        auto* leave = new ZorvaButton(ZorvaButton::Kind::Text, t.challengeLeave(), QString(), content);
        leave->setObjectName(QStringLiteral("challengeLeaveYes"));
        // Going on is the safe answer, so it is the filled one.
        auto* keep = new ZorvaButton(ZorvaButton::Kind::Filled, t.challengeKeepGoing(), QString(), content);
        keep->setObjectName(QStringLiteral("challengeLeaveKeep"));
        // The dialog is captured as a pointer and is also the connection's context, so the handler
        // cannot run after the dialog is destroyed.
        QObject::connect(leave, &QPushButton::clicked, &dialog, [d = &dialog] { d->done(true); });
        QObject::connect(keep, &QPushButton::clicked, &dialog, [d = &dialog] { d->done(false); });
        row->addWidget(leave);
        row->addWidget(keep);
        column->addLayout(row);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> asked = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> chosen = co_await std::move(asked);
    // Leaving needs an explicit true. "Keep going" gives false, and a dialog closed without a
    // result gives an empty optional, which also counts as staying.
    const bool leaving = chosen && chosen->toBool();
    co_return leaving;
}

} // namespace zorva
