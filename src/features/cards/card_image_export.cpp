/*
 * Turns a widget into a PNG on disk: a picker supplies the path, the widget is painted at falling
 * pixel ratios until one encodes, and the bytes go out through an atomic write. saveCardImage
 * drives that sequence and turns the two expected exception types into a log line and a failure
 * notice. Because it suspends while the picker is open, the widgets it needs afterwards are held
 * in QPointers and tested again on resuming. The button at the end reports clicks and shows a busy
 * state, but its owner has to call setSaving.
 */
#include "features/cards/card_image_export.h"

#include "base/atomic_file.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "l10n/app_localizations.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_file_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QPainter>

namespace zorva {

namespace {

constexpr int kCardSpinnerSize = 18;

QString cardRatioText(double ratio)
{
    return QString::number(ratio, 'f', 1);
}

void giveKeyboardBack(const QPointer<QWidget>& window, const QPointer<QWidget>& focused)
{
    // Either pointer may have become null while the dialog was open, and a hidden window is not
    // brought forward.
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (focused && focused->window() == window)
        focused->setFocus(Qt::OtherFocusReason);
}

} // namespace

QCoro::Task<std::optional<QString>> pickCardSaveLocation(QWidget* context, QString suggestedName)
{
    const QString file =
        chooseSaveFile(context, FileKind::pictures, suggestedName,
                                     QStringLiteral("PNG (*.png)"));
    co_return file.isEmpty() ? std::nullopt : std::optional(file);
}

QString withPngExtension(const QString& path)
{
    // Both separators count, and with neither the result is -1, so mid(0) keeps the whole path.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString segment = path.mid(slash + 1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    // Requiring more than 0 rejects both a missing dot and a leading one: ".png" becomes
    // ".png.png", while "card." has the extension "." and becomes "card..png".
    const QString extension = dot > 0 ? segment.mid(dot) : QString();
    return extension.compare(QLatin1String(".png"), Qt::CaseInsensitive) == 0 ? path : path + QStringLiteral(".png");
}

QImage paintCardAt(QWidget& card, double ratio)
{
    // Applies any pending layout change first, so the picture does not show children at outdated
    // positions.
    if (QLayout* layout = card.layout())
        layout->activate();
    QImage image(card.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // The image is sized in device pixels, so 380 wide at ratio 3 is 1140; setting the ratio lets
    // the card go on painting in logical coordinates.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory, so whatever the card leaves unpainted must be
    // cleared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    card.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QByteArray renderCardPng(QWidget& card, const CardPainter& paint)
{
    QString lastError;
    for (const double ratio : kCardPixelRatios) {
        try {
            QByteArray png;
            {
                // Only one picture lives at a time: it goes before the next ratio is tried.
                const QImage image = paint(card, ratio);
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                QImageWriter writer(&buffer, "png");
                // A failed write may leave partial bytes behind; clearing them lets the emptiness
                // test below cover both failures.
                if (image.isNull() || !writer.write(image))
                    png.clear();
            }
            if (!png.isEmpty())
                return png;
            lastError = QStringLiteral("no PNG encoded at ") + cardRatioText(ratio) + u'x';
        } catch (const std::exception& error) {
            // An exception from painting counts like an empty result: it is remembered and the
            // next ratio is tried.
            lastError = QString::fromUtf8(error.what());
        }
    }
    throw CardStateError("the card could not be painted: " + lastError.toStdString());
}

QCoro::Task<> saveCardImage(QWidget* context, QPointer<QWidget> card, QString suggestedName,
                            CardSaveLocationPicker pick, CardPainter paint)
{
    // The notice goes to the window's host, found before the dialog: the screen
    // may close while the dialog is open.
    NoticeHost* host = context ? NoticeHost::of(context) : nullptr;
    QPointer<QObject> hostAlive(dynamic_cast<QObject*>(host));
    // Remembers whether the host could be tracked, so a null hostAlive later means it was
    // destroyed rather than that it was never a QObject.
    const bool hostIsObject = hostAlive != nullptr;
    // The save dialog takes the keyboard; with no window manager to hand it back
    // the screen would stay deaf to its keys (the save shortcut among them).
    QPointer<QWidget> window(context ? context->window() : nullptr);
    QPointer<QWidget> focused(QApplication::focusWidget());
    const std::optional<QString> path = co_await pick(context, suggestedName);
    giveKeyboardBack(window, focused);
    if (!path)
        co_return;
    bool saved = false;
    try {
        // Tested after the dialog, since renderCardPng takes a reference and the card may have
        // been deleted meanwhile.
        if (!card)
            throw CardStateError("the card is no longer on screen");
        const QByteArray png = renderCardPng(*card, paint);
        writeFileAtomic(withPngExtension(*path), png);
        saved = true;
    } catch (const CardStateError& error) {
        logLine(QStringLiteral("cards: the image was not saved: ") + QString::fromUtf8(error.what()));
    } catch (const FileSystemError& error) {
        logLine(QStringLiteral("cards: the image was not saved: ") + error.reason());
    }
    if (host && (!hostIsObject || hostAlive)) {
        const AppLocalizations& t = AppLocalizations::of();
        host->showNotice(saved ? t.cardImageSaved() : t.cardImageNotSaved());
    }
}

ShortcutActivator cardSaveActivator()
{
    return ShortcutKeys::primary(Qt::Key_S);
}

QString cardSaveKeys()
{
    return ShortcutKeys::label(cardSaveActivator());
}

CardSaveButton::CardSaveButton(std::function<void()> onSave, QWidget* parent)
    : QWidget(parent),
      m_button(new ZorvaButton(ZorvaButton::Kind::Filled, AppLocalizations::of().cardSaveAsImage(),
                               QStringLiteral("save"))),
      m_spinner(new ZorvaProgressRing(kCardSpinnerSize))
{
    m_button->setObjectName(QStringLiteral("cardSaveButton"));
    m_button->setToolTip(cardSaveKeys());
    m_button->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_button);
    row->addWidget(m_spinner);
    row->addStretch(1);
    m_spinner->hide();
    // m_saving is tested as well as the button being disabled, and an empty callback is tolerated.
    connect(m_button, &QPushButton::clicked, this, [this, onSave = std::move(onSave)] {
        if (!m_saving && onSave)
            onSave();
    });
}

void CardSaveButton::setSaving(bool saving)
{
    m_saving = saving;
    m_button->setEnabled(!saving);
    m_button->setIconName(saving ? QString() : QStringLiteral("save"));
    m_spinner->setVisible(saving);
}

} // namespace zorva
