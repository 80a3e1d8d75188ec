/*
 * Writes text to the clipboard through a replaceable writer and reports the outcome in the way
 * each caller needs. write() lets exceptions out, writeOrLog() turns them into a log line and
 * false, and copyTextWithNotice() turns a refusal into a notice but lets other errors pass.
 * CopyTextButton sits on top of the last and logs whatever still gets through.
 */
#include "widgets/copy_text.h"

#include "base/async.h"
#include "base/log.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_style.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>

#include <cmath>

namespace zorva {

// A static made on first use. write() fetches it on each call, so a replacement takes effect at
// once for all the ways of copying here.
SystemClipboard::Writer& SystemClipboard::writer()
{
    static Writer installed = &SystemClipboard::writeToApplicationClipboard;
    return installed;
}

void SystemClipboard::write(const QString& text)
{
    writer()(text);
}

// Reads the text back after setting it, as setText() returns nothing; a difference counts as a
// refusal.
void SystemClipboard::writeToApplicationClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw ClipboardRefused("there is no clipboard");
    clipboard->setText(text, QClipboard::Clipboard);
    // The clipboard reports no failure of its own: a text it did not keep was refused.
    if (clipboard->text(QClipboard::Clipboard) != text)
        throw ClipboardRefused("the clipboard did not keep the text");
}

// Both kinds of failure give false, but with different log lines, so a refusal by the platform can
// be told from an unexpected error.
bool SystemClipboard::writeOrLog(const QString& text)
{
    try {
        write(text);
        return true;
    } catch (const ClipboardRefused& refused) {
        logLine(QStringLiteral("[copy] clipboard refused the text: ") + QString::fromUtf8(refused.what()));
    } catch (...) {
        logLine(QStringLiteral("[copy] could not copy: ") + errorText(std::current_exception()));
    }
    return false;
}

// The text is always the first item, even when blank: "   " with "Source" gives "\n\nSource".
// Blank or absent references leave no gap: "  text " with nothing, "  " and " Source " gives
// "text\n\nSource".
QString referencedClipboardText(const QString& text, const QList<std::optional<QString>>& references)
{
    QStringList items{text.trimmed()};
    for (const std::optional<QString>& reference : references)
        if (reference && !reference->trimmed().isEmpty())
            items.append(reference->trimmed());
    return items.join(QStringLiteral("\n\n"));
}

// An error other than a refusal leaves before the host is touched, so a notice already on show
// stays.
void copyTextWithNotice(const QWidget* context, const QString& text)
{
    // Both are taken first, so a screen that goes away meanwhile changes nothing.
    const AppLocalizations& l10n = AppLocalizations::of();
    NoticeHost* host = NoticeHost::of(context);
    QString notice;
    try {
        SystemClipboard::write(text);
        notice = l10n.copyTextDone();
    } catch (const ClipboardRefused& refused) {
        logLine(QStringLiteral("[copy] clipboard refused the text: ") + QString::fromUtf8(refused.what()));
        notice = l10n.copyTextFailed();
    }
    if (host) {
        host->hideCurrentNotice();
        host->showNotice(notice);
    }
}

// The size is rounded to whole pixels and kept at 1 or more: 18.6 becomes 19, while 0.2 rounds to
// 0 and is raised to 1.
CopyTextButton::CopyTextButton(QString text, std::optional<QColor> color, std::optional<double> iconSize,
                               QWidget* parent)
    : QToolButton(parent), m_text(std::move(text)), m_color(color),
      m_iconSize(std::max(1, int(std::lround(iconSize.value_or(kDefaultIconSize)))))
{
    setObjectName(QStringLiteral("copyTextButton"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(m_iconSize, m_iconSize));
    connect(this, &QToolButton::clicked, this, [this] {
        // A click has nobody to pass an error to: it ends here, in the log.
        try {
            copyTextWithNotice(this, m_text);
        } catch (...) {
            logLine(QStringLiteral("[copy] could not copy: ") + errorText(std::current_exception()));
        }
    });
    restyle();
}

// Worked out on each call, so a button without a colour of its own follows the palette.
QColor CopyTextButton::iconColor() const
{
    return m_color.value_or(ZorvaScheme::of(*this).ink);
}

void CopyTextButton::restyle()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    setToolTip(l10n.copyTextTooltip());
    // One node for readers: the button's name with what it does.
    setAccessibleName(l10n.copyTextTooltip());
    setAccessibleDescription(l10n.copyTextHint());
    setIcon(ZorvaIcons::icon(QStringLiteral("content_copy"), iconColor(), m_iconSize));
}

// The icon is drawn in a fixed colour and the texts are stored strings, so both must be made again
// when the palette or the language changes.
void CopyTextButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        restyle();
    QToolButton::changeEvent(event);
}

} // namespace zorva
