#include "theme/form_direction.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace zorva {

namespace {

// Marks a field whose alignment this rule set, so that it can put it back.
constexpr char kSetHere[] = "zorvaFormDirection";

class FormDirectionFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Polish || type == QEvent::LayoutDirectionChange) && watched->isWidgetType())
            FormDirection::follow(*static_cast<QWidget*>(watched));
        return false;
    }
};

void followLineEdit(QLineEdit& edit, bool rtl)
{
    const Qt::Alignment alignment = edit.alignment();
    const Qt::Alignment across = alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment down = alignment & Qt::AlignVertical_Mask;
    const bool ours = edit.property(kSetHere).toBool();
    // Qt's default (leading) is the only alignment taken over.
    if (rtl && across == Qt::AlignLeading) {
        edit.setAlignment(Qt::AlignRight | Qt::AlignAbsolute | down);
        edit.setProperty(kSetHere, true);
    } else if (!rtl && ours && across == (Qt::AlignRight | Qt::AlignAbsolute)) {
        edit.setAlignment(Qt::AlignLeading | down);
        edit.setProperty(kSetHere, false);
    }
}

// A plain text edit's layout aligns each line by the option's alignment alone (its
// left is no leading edge there), so the alignment turns over with the direction.
void followDocument(QTextDocument& document, QWidget& edit, bool rtl, bool alignToo)
{
    QTextOption option = document.defaultTextOption();
    const bool ours = edit.property(kSetHere).toBool();
    const Qt::Alignment down = option.alignment() & Qt::AlignVertical_Mask;
    if (rtl && !ours && option.textDirection() == Qt::LayoutDirectionAuto) {
        option.setTextDirection(Qt::RightToLeft);
        if (alignToo && (option.alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
            option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute | down);
        edit.setProperty(kSetHere, true);
    } else if (!rtl && ours) {
        option.setTextDirection(Qt::LayoutDirectionAuto);
        if (alignToo && (option.alignment() & Qt::AlignHorizontal_Mask) == (Qt::AlignRight | Qt::AlignAbsolute))
            option.setAlignment(Qt::AlignLeft | down);
        edit.setProperty(kSetHere, false);
    } else {
        return;
    }
    document.setDefaultTextOption(option);
}

} // namespace

void FormDirection::install(QApplication& application)
{
    static QPointer<QObject> installed;
    if (installed)
        return;
    installed = new FormDirectionFilter(&application);
    application.installEventFilter(installed);
}

void FormDirection::follow(QWidget& field)
{
    const bool rtl = field.layoutDirection() == Qt::RightToLeft;
    if (auto* line = qobject_cast<QLineEdit*>(&field))
        followLineEdit(*line, rtl);
    // Only what the user writes in: a text shown read-only keeps the direction of its words.
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(&field); plain && !plain->isReadOnly())
        followDocument(*plain->document(), field, rtl, true);
    else if (auto* rich = qobject_cast<QTextEdit*>(&field); rich && !rich->isReadOnly())
        followDocument(*rich->document(), field, rtl, false);
}

} // namespace zorva
