#pragma once
// Copying texts for the user: onto the system clipboard with a notice that says
// whether it worked, the copy button that does so, and the text with its
// references that screens copy.

#include <QColor>
#include <QList>
#include <QString>
#include <QToolButton>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zorva {

// The platform did not take the text; what() says why.
class ClipboardRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SystemClipboard {
public:
    using Writer = std::function<void(const QString& text)>;

    // Puts plain text on the clipboard; throws ClipboardRefused when the platform refuses it.
    static void write(const QString& text);
    // The writer in use; replaceable (tests put a refusing one in).
    static Writer& writer();
    // The application's clipboard, which must hold the text afterwards.
    static void writeToApplicationClipboard(const QString& text);
    // write() for a click handler, which has nobody to pass an error to: a failure
    // is logged and answered with false.
    static bool writeOrLog(const QString& text);
};

// The text trimmed, then each reference that is present and not blank, trimmed,
// each item a blank line apart.
QString referencedClipboardText(const QString& text, const QList<std::optional<QString>>& references);

// Copies `text` and shows "Text copied" (or that the copy failed) in the notice
// bar near `context`, replacing a notice on show. Without a notice bar the copy
// still happens. Errors other than a refusal reach the caller.
void copyTextWithNotice(const QWidget* context, const QString& text);

class CopyTextButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kDefaultIconSize = 22;

    // Absent colour: the text colour of the scheme; absent size: the theme's icon size.
    explicit CopyTextButton(QString text, std::optional<QColor> color = std::nullopt,
                            std::optional<double> iconSize = std::nullopt, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QColor iconColor() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QString m_text;
    std::optional<QColor> m_color;
    int m_iconSize;
};

} // namespace zorva
