/*
 * Asks a yes-or-no question in a dialog and suspends the calling coroutine until it closes. A
 * builder closure makes the content, each button closes the dialog with a bool, and that value
 * travels back through the awaited result.
 */
#include "features/tasbih/widgets/tasbih_confirm.h"

#include "base_ui/zorva_dialog.h"
#include "features/tasbih/widgets/tasbih_inks.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>

namespace zorva {

// The strings are taken by value so that they live in the coroutine's frame; references could
// dangle while the dialog is open.
QCoro::Task<bool> showTasbihConfirm(QWidget* context, QString title, QString message, QString confirmLabel)
{
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    options.semanticLabel = title;
    ZorvaDialog::Builder builder = [=](ZorvaDialog& dialog) {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("tasbihConfirm"));
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(24, 24, 24, 20);
            column->setSpacing(12);
            ZorvaText* heading = tasbih_ui::text(title, ZorvaTextRole::TitleLarge, std::nullopt, content);
            heading->setAccessibleDescription(QStringLiteral("heading"));
            column->addWidget(heading);
            column->addWidget(tasbih_ui::text(message, ZorvaTextRole::BodyMedium, std::nullopt, content));
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addStretch(1);
            auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().tasbihCancel(), QString(),
                                           content);
            cancel->setObjectName(QStringLiteral("tasbihConfirmCancel"));
            auto* yes = new ZorvaButton(ZorvaButton::Kind::Filled, confirmLabel, QString(), content);
            yes->setObjectName(QStringLiteral("tasbihConfirmYes"));
            yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }")
                                   .arg(ZorvaEduTheme::errorOn(content->palette()).name()));
            // With the dialog as context object the connection ends when it is destroyed, so the
            // captured pointer isn't used after that.
            QObject::connect(cancel, &QPushButton::clicked, &dialog, [d = &dialog] { d->done(false); });
            QObject::connect(yes, &QPushButton::clicked, &dialog, [d = &dialog] { d->done(true); });
            row->addWidget(cancel);
            row->addWidget(yes);
            column->addLayout(row);
            return content;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder), options);
    // Closing without a button leaves no result, which counts as a no just like the false from
    // Cancel.
    co_return result && result->toBool();
}

} // namespace zorva
