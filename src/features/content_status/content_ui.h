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

class QBoxLayout;

namespace zorva {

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

// For starting a flow whose answer nobody needs with fireAndForget.
QCoro::Task<> withoutAnswer(QCoro::Task<bool> task);

// A short notice at the foot of the window that shows `context`.
void notice(const QWidget* context, const QString& text);

} // namespace content_ui
} // namespace zorva
