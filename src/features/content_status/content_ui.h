#pragma once
// Pieces shared by the content screens: the page bar, the short question and
// message dialogs, styled texts and the pack removal question.

#include "content/pack_installer.h"
#include "theme/zorva_theme_data.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;

class QAbstractButton;

namespace zorva {

class ZorvaBodySlot;
class ZorvaText;

namespace content_ui {

constexpr int kBarHeight = 56;
constexpr int kBackSize = 40;
constexpr int kBackIcon = 24;
constexpr int kBarPadding = 8;
constexpr int kDialogPadding = 24;
constexpr int kDialogTitleGap = 8;
constexpr int kDialogActionsGap = 24;
constexpr int kButtonGap = 8;

// The interface language is English (else Arabic).
bool english();
QString languageCode();
// A whole number in the interface language's digits.
QString number(int value);

// A text in a role of the current scheme, with an optional colour of its own.
ZorvaText* text(const QString& text, ZorvaTextRole role, std::optional<QColor> color = std::nullopt,
                QWidget* parent = nullptr);

// The bar of a pushed page: back (removes `page` from the navigator), the title,
// then `actions` at the end.
QWidget* pageBar(QWidget* page, const QString& title, const QList<QWidget*>& actions = {});

// A screen's frame: the slot of its page bar over the slot of its body, which
// takes the rest. A screen whose title or actions change puts a new bar in.
struct PageFrame {
    ZorvaBodySlot* bar = nullptr;
    ZorvaBodySlot* body = nullptr;
};
PageFrame pageFrame(QWidget* page);
// The frame with `pageBar(page, title, actions)` in it; the body slot.
ZorvaBodySlot* pageWithBar(QWidget* page, const QString& title, const QList<QWidget*>& actions = {});
// An empty row for the bar's end, which a screen fills with the actions of its state.
QWidget* actionRow(int spacing = -1);
// A round icon button for the bar's end, named for tests and read by its tooltip.
QAbstractButton* barIconButton(const QString& icon, const QString& tooltip, const QString& name);

struct DialogAction {
    QString label;
    QVariant result;
    bool tonal = false;
};

// Title, message and buttons at the end; a button closes the dialog with its result.
class MessageDialog : public QWidget {
    Q_OBJECT
public:
    MessageDialog(const QString& title, const QString& message, const QList<DialogAction>& actions,
                  QWidget* parent = nullptr);
};

// Shows a MessageDialog; the result of the button pressed, none when dismissed.
QCoro::Task<std::optional<QVariant>> showMessage(QWidget* context, QString title, QString message,
                                                 QList<DialogAction> actions);

// "Remove <name>?" with Cancel and Remove; true only for Remove.
QCoro::Task<bool> confirmPackRemoval(QWidget* context, QString name);
// Asks first, then removes; a refused removal shows its text in a notice.
QCoro::Task<> removePackAfterAsking(QWidget* context, QString name,
                                   std::function<QCoro::Task<PackInstallResult>()> remove);

// A card on the whole widget: `fill` under rounded corners, a 1-pixel `border`.
void paintCard(QWidget& widget, double radius, const QColor& fill, const QColor& border);

// Awaits a removal the user has confirmed from `screen`. Done, the screen leaves
// the navigator; failed, it stays, the log gets `failedLog` and the reason, and
// the user reads `failed` in the window's notice.
QCoro::Task<> removeAndLeave(QWidget* screen, QCoro::Task<> removal, QString failedLog, QString failed);

// For starting a flow whose answer nobody needs with fireAndForget.
QCoro::Task<> withoutAnswer(QCoro::Task<bool> task);

// A short notice at the foot of the window that shows `context`.
void notice(const QWidget* context, const QString& text);

} // namespace content_ui
} // namespace zorva
