/*
 * Builds the shared parts of the content pages: the bar with its back button, the page frame,
 * message dialogs, cards and notices, along with the tasks that ask before a pack is removed. Page
 * helpers hand back widgets for the caller to fill or place, and the layouts take over their
 * parents. The dialog helpers build on each other, from showMessage() through confirmPackRemoval()
 * to removePackAfterAsking(). Because a page can be closed while a task waits, the removal tasks
 * hold it through a QPointer and test it again after each wait.
 */
#include "features/content_status/content_ui.h"

#include "content/pack_failure_text.h"
#include "utils/arabic_digits.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva::content_ui {

bool english()
{
    return AppLocalizations::of().isEnglish();
}

QString languageCode()
{
    return english() ? QStringLiteral("en") : QStringLiteral("ar");
}

// The second argument switches Arabic digits on, so they are used whenever the language is not
// English.
QString number(int value)
{
    return arabicDigits(value, !english());
}

// The style comes from the parent's palette, or the application's when there is no parent, and is
// worked out once, here. A given colour replaces only the colour of the role's style.
ZorvaText* text(const QString& content, ZorvaTextRole role, std::optional<QColor> color, QWidget* parent)
{
    ZorvaTextStyle style = ZorvaScheme(parent ? parent->palette() : qApp->palette()).text(role);
    if (color)
        style.color = *color;
    return new ZorvaText(content, style, parent);
}

QWidget* pageBar(QWidget* page, const QString& title, const QList<QWidget*>& actions)
{
    auto* bar = new QWidget(page);
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kBarPadding, 0, kBarPadding, 0);
    auto* back = new ZorvaInkWell(kBackSize / 2.0, bar);
    back->setObjectName(QStringLiteral("pageBack"));
    back->setFixedSize(kBackSize, kBackSize);
    const QString backLabel = AppLocalizations::of().contentBack();
    back->setAccessibleName(backLabel);
    back->setToolTip(backLabel);
    auto* icon = new ZorvaIconView(QStringLiteral("arrow_back"), kBackIcon, back);
    icon->setMirroredInRightToLeft(true);
    // Without this the icon, lying on top of the button, would take the clicks meant for it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->move((kBackSize - kBackIcon) / 2, (kBackSize - kBackIcon) / 2);
    // Using the page as context ends the connection with the page. The navigator is looked up at
    // the click, as the page may not be inside one yet while the bar is being built; with none,
    // the click does nothing.
    QObject::connect(back, &QAbstractButton::clicked, page, [page] {
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(page))
            navigator->removeRoute(page);
    });
    ZorvaText* heading = text(title, ZorvaTextRole::TitleLarge, std::nullopt, bar);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setMaxLines(1);
    heading->setOverflow(ZorvaTextOverflow::Ellipsis);
    row->addWidget(back);
    row->addSpacing(kBarPadding);
    // The title takes all spare width, which pushes the actions to the far end, and it is cut with
    // an ellipsis when they leave too little room.
    row->addWidget(heading, 1, Qt::AlignVCenter);
    for (QWidget* action : actions)
        row->addWidget(action, 0, Qt::AlignVCenter);
    return bar;
}

// The page must not have a layout yet, since this one is installed on it. Both slots start without
// a parent and get the page as theirs when added to the column; the body takes the height the bar
// leaves.
PageFrame pageFrame(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PageFrame frame{new ZorvaBodySlot, new ZorvaBodySlot};
    column->addWidget(frame.bar);
    column->addWidget(frame.body, 1);
    return frame;
}

ZorvaBodySlot* pageWithBar(QWidget* page, const QString& title, const QList<QWidget*>& actions)
{
    const PageFrame frame = pageFrame(page);
    frame.bar->setBody(pageBar(page, title, actions));
    return frame.body;
}

// Has no parent, so the caller must place it. Buttons are added through its layout().
QWidget* actionRow(int spacing)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return box;
}

// The numbers belong together: radius 20 is half of 40 and makes the ink round, and the offset of
// 8 is (40 - 24) / 2, which centres the icon. The tooltip doubles as the accessible name, since
// the button has no text.
QAbstractButton* barIconButton(const QString& icon, const QString& tooltip, const QString& name)
{
    auto* button = new ZorvaInkWell(20);
    button->setObjectName(name);
    button->setFixedSize(40, 40);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    auto* view = new ZorvaIconView(icon, 24, button);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->move(8, 8);
    return button;
}

MessageDialog::MessageDialog(const QString& title, const QString& message, const QList<DialogAction>& actions,
                             QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kDialogPadding, kDialogPadding, kDialogPadding, kDialogPadding);
    column->setSpacing(0);
    ZorvaText* heading = text(title, ZorvaTextRole::TitleMedium, std::nullopt, this);
    heading->setObjectName(QStringLiteral("messageTitle"));
    column->addWidget(heading);
    column->addSpacing(kDialogTitleGap);
    ZorvaText* body = text(message, ZorvaTextRole::BodyMedium, std::nullopt, this);
    body->setObjectName(QStringLiteral("messageText"));
    column->addWidget(body);
    column->addSpacing(kDialogActionsGap);
    auto* row = new QHBoxLayout;
    row->setSpacing(kButtonGap);
    row->addStretch(1);
    for (const DialogAction& action : actions) {
        auto* button = new ZorvaButton(action.tonal ? ZorvaButton::Kind::Tonal : ZorvaButton::Kind::Text, action.label,
                                       QString(), this);
        // Copied for the click handler, because `action` refers to the caller's list, which may be
        // gone by then.
        const QVariant result = action.result;
        connect(button, &QPushButton::clicked, this, [this, result] {
            // Looked up at the click and not in the constructor: showMessage() creates this widget
            // without a parent, so it is not inside its dialog yet.
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->done(result);
        });
        row->addWidget(button);
    }
    column->addLayout(row);
}

QCoro::Task<std::optional<QVariant>> showMessage(QWidget* context, QString title, QString message,
                                                 QList<DialogAction> actions)
{
    // The texts are captured by value, so the builder does not depend on this function's
    // parameters.
    return showZorvaDialog(context, [title, message, actions](ZorvaDialog&) {
        return new MessageDialog(title, message, actions);
    });
}

QCoro::Task<bool> confirmPackRemoval(QWidget* context, QString name)
{
    // The reference is used only before the wait; the dialog gets its own copies of the strings.
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString title = fillIn(l10n.contentRemoveTitle(), {{u"name", name}});
    QCoro::Task<std::optional<QVariant>> asking =
        showMessage(context, title, l10n.contentRemoveText(),
                    {{l10n.contentCancel(), false, false}, {l10n.contentRemove(), true, true}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    // True only for the remove button. Cancel gives false, and a dialog that ends without a result
    // counts as a refusal too.
    co_return answer && answer->toBool();
}

// `name` and `remove` are taken by value so that they live in the coroutine until it ends;
// `remove` may itself be a coroutine lambda whose captures are needed while it runs.
QCoro::Task<> removePackAfterAsking(QWidget* context, QString name,
                                   std::function<QCoro::Task<PackInstallResult>()> remove)
{
    QPointer<QWidget> caller = context;
    QCoro::Task<bool> asking = confirmPackRemoval(context, name);
    // If the page has gone while the question was open, nothing is removed, even after a yes.
    if (!co_await std::move(asking) || !caller)
        co_return;
    QCoro::Task<PackInstallResult> removing = remove();
    const PackInstallResult result = co_await std::move(removing);
    // Only a failure is reported here, and only while the page still exists; success is left for
    // the caller to show.
    if (const auto* failed = std::get_if<PackInstallFailed>(&result); failed && caller)
        notice(caller, packFailureText(failed->message));
}

void paintCard(QWidget& widget, double radius, const QColor& fill, const QColor& border)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The one-pixel pen is centred on the path, so the inset of half a pixel keeps the border
    // inside the widget: at a width of 100 the path runs from 0.5 to 99.5.
    path.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

// Only an exception counts as failure: it is logged even if the screen has gone, the notice is
// shown if it has not, and the page stays open. A removal that returns normally closes the page.
QCoro::Task<> removeAndLeave(QWidget* screen, QCoro::Task<> removal, QString failedLog, QString failed)
{
    QPointer<QWidget> self(screen);
    try {
        co_await std::move(removal);
    } catch (...) {
        logLine(failedLog + errorText(std::current_exception()));
        if (self)
            notice(self, failed);
        co_return;
    }
    if (!self)
        co_return;
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(self))
        navigator->removeRoute(self);
}

// Lets a task with a bool result be used where one without a result is wanted. Exceptions still
// pass through to the awaiting code.
QCoro::Task<> withoutAnswer(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

// Does nothing when there is no host for the context, so the text is then not shown at all.
void notice(const QWidget* context, const QString& text)
{
    if (NoticeHost* host = NoticeHost::of(context))
        host->showNotice(text);
}

} // namespace zorva::content_ui
