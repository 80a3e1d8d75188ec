/*
 * Lays out verses as a decorated card, previews it in a dialog and saves it as a PNG.
 * showVerseImageDialog builds a VerseCard inside a scroll area; its save button passes that same
 * widget to captureAndSaveVerse, so the file shows what the preview holds, including any part
 * scrolled out of view. The card must be fitted before it is rendered, since its size sets the
 * image's size. The outcome travels back as an optional path, which becomes the dialog's savedPath
 * property and decides the toast.
 */
#include "quran/presentation/widgets/verse_image_dialog.h"

#include "base/atomic_file.h"
#include "base/file_system_error.h"
#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "core/widgets/toast_utils.h"
#include "core/widgets/reader_dialog.h"
#include "mushafcore/reader_icons.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

QLabel* cardLabel(const QString& html, QWidget* parent)
{
    auto* label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Puts the verse between ornate brackets, the brackets in one font and the verse in another. The
// text is escaped because the label reads it as HTML. Passing all values to one arg call replaces
// them in a single pass, so a percent sign in the verse is not taken for a placeholder.
QString verseHtml(const VerseShareEntry& entry)
{
    const QString naskh = qlFontFamily(QStringLiteral("naskh"));
    const QString hafs = qlFontFamily(QStringLiteral("hafs"));
    // A line 1.95 times the text size: a percentage would scale the Quran font's own
    // line spacing, already twice its size for the stacked marks.
    return QStringLiteral("<div dir='rtl' style='color:#1F3D34; font-size:23px; line-height:45px;'>"
                          "<span style=\"font-family:'%1'\">﴿ </span><span style=\"font-family:'%2'\">%3</span>"
                          "<span style=\"font-family:'%1'\"> ﴾</span></div>")
        .arg(naskh, hafs, entry.text.toHtmlEscaped());
}

} // namespace

VerseCard::VerseCard(const std::vector<VerseShareEntry>& entries, const QString& note, QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(380);
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 26, 28, 22);
    column->setSpacing(0);

    const QString logoPath = QStringLiteral("packages/mushafcore/assets/images/zorva_logo.png");
    // If the image cannot be loaded, both the logo and the gap below it are left out.
    if (QImage logo(logoPath); !logo.isNull()) {
        auto* image = new QLabel(this);
        // Scaled to 168 pixels but marked with a pixel ratio of 2, so it takes up 84 logical
        // pixels and keeps extra detail for dense screens and the enlarged export.
        QPixmap pixmap = QPixmap::fromImage(logo.scaledToHeight(168, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(2);
        image->setPixmap(pixmap);
        image->setAlignment(Qt::AlignCenter);
        column->addWidget(image);
        column->addSpacing(14);
    }
    auto* pill = new QLabel(ql::verseImageHolyQuran(QStringLiteral("ar")), this);
    pill->setStyleSheet(QStringLiteral("QLabel { color: #9A7B2E; font-size: 14px; font-weight: 800; "
                                       "background: rgba(201,162,39,46); border-radius: 10px; padding: 4px 12px; }"));
    column->addWidget(pill, 0, Qt::AlignHCenter);
    column->addSpacing(22);

    bool first = true;
    for (const VerseShareEntry& entry : entries) {
        if (!first)
            column->addSpacing(20);
        first = false;
        column->addWidget(cardLabel(verseHtml(entry), this));
        column->addSpacing(8);
        auto* reference = cardLabel(QString(), this);
        // cardLabel sets rich text, so the format is changed before the text goes in; any markup
        // in a reference then appears literally.
        reference->setTextFormat(Qt::PlainText);
        reference->setText(entry.reference);
        QFont font(qlFontFamily(QStringLiteral("cairo")));
        font.setPixelSize(14);
        font.setWeight(QFont::DemiBold);
        reference->setFont(font);
        reference->setStyleSheet(QStringLiteral("color: #9A7B2E;"));
        column->addWidget(reference);
    }
    // A note made of nothing but whitespace counts as none: no box is added and m_hasNote is not
    // set.
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty()) {
        m_hasNote = true;
        column->addSpacing(18);
        auto* box = new QLabel(trimmed, this);
        box->setObjectName(QStringLiteral("verseNote"));
        box->setWordWrap(true);
        box->setTextFormat(Qt::PlainText);
        QFont font(qlFontFamily(QStringLiteral("cairo")));
        font.setPixelSize(14);
        box->setFont(font);
        box->setStyleSheet(QStringLiteral("QLabel { color: #1F3D34; background: rgba(201,162,39,26); "
                                          "border-radius: 16px; padding: 12px 16px; }"));
        column->addWidget(box);
    }
    column->addSpacing(26);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(201,162,39,102);"));
    column->addWidget(divider);
    column->addSpacing(14);
    auto* product = new QLabel(ql::verseImageProduct(QStringLiteral("ar")), this);
    product->setAlignment(Qt::AlignCenter);
    product->setStyleSheet(QStringLiteral("color: #1F3D34; font-size: 13px; font-weight: 700;"));
    column->addWidget(product);
    // Has to follow the last addition, because the height is computed from the finished column.
    fitHeight();
}

// Recomputes the height for the card's fixed width. Wrapped labels need their final fonts for
// that, and Qt normally applies style sheets when a widget is first shown, so the card and its
// descendants are polished here beforehand. Call it again after anything that changes fonts or
// styles.
void VerseCard::fitHeight()
{
    ensurePolished();
    for (QWidget* child : findChildren<QWidget*>())
        child->ensurePolished();
    resize(width(), heightForWidth(width()));
}

void VerseCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Runs from the top right corner to the bottom left, in keeping with the card's right-to-left
    // layout.
    QLinearGradient gradient(QPointF(width(), 0), QPointF(0, height()));
    gradient.setColorAt(0, QColor(0xFFF6E8C6u));
    gradient.setColorAt(1, QColor(0xFFFFFDF8u));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
    painter.fillPath(path, gradient);
    painter.setPen(QPen(withOpacity(QColor(0xFFC9A227u), 0.35), 1));
    painter.drawPath(path);
}

// Prefers the download folder and falls back to documents. The result can be empty, which
// captureAndSaveVerse reports as a failed save; creating the folder is also left to that function.
QString verseImageFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

// Renders the card, encodes it in memory and then writes the file, so nothing touches the disk
// until there is data to write. Returns the full path, or nothing after logging the reason.
std::optional<QString> captureAndSaveVerse(QWidget* card, const QString& folder, qint64 msSinceEpoch)
{
    if (!card) {
        qDebug().noquote() << "[verse-image] save failed: no card";
        return std::nullopt;
    }
    const qreal ratio = 3;
    // Three image pixels per logical pixel: a card 380 wide gives an image 1140 wide. The ratio
    // must be set on the image before rendering, so that the card's logical coordinates fill it.
    QImage image(card->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels. Clearing it keeps the area outside the rounded corners
    // transparent.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves out the widget's palette background, which
    // would otherwise fill those corners.
    card->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // An encoding failure is recognised by the absence of data, for example when a card of zero
    // size produces a null image.
    if (bytes.isEmpty()) {
        qDebug().noquote() << "[verse-image] save failed: the image could not be encoded";
        return std::nullopt;
    }
    // mkpath creates missing parent folders too and succeeds if the folder already exists.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        qDebug().noquote() << "[verse-image] save failed: no folder to save into";
        return std::nullopt;
    }
    // The time in milliseconds keeps successive saves apart: 1234 gives zorva_verse_1234.png.
    const QString path = QDir(folder).filePath(QStringLiteral("zorva_verse_%1.png").arg(msSinceEpoch));
    // The write reports failure by throwing; turning that into an empty result lets the save
    // handler treat it like the other failures.
    try {
        zorva::writeFileAtomic(path, bytes);
    } catch (const zorva::FileSystemError& error) {
        qDebug().noquote() << "[verse-image] save failed:" << error.reason();
        return std::nullopt;
    }
    return path;
}

zorva::ZorvaDialog* showVerseImageDialog(QWidget* context, const std::vector<VerseShareEntry>& entries, const QString& note)
{
    if (!context)
        return nullptr;
    // Keeps the language part of the locale name: "ar_EG" becomes "ar".
    const QString lang = context->locale().name().section(QLatin1Char('_'), 0, 0);
    // The toast appears on this window after the dialog has been told to close, so the pointer is
    // one that turns null if the window is destroyed first.
    QPointer<QWidget> window(context->window());
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog* dialog) -> QWidget* {
            auto* content = new QWidget();
            content->setLayoutDirection(qlIsRtl(lang) ? Qt::RightToLeft : Qt::LeftToRight);
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(16);
            auto* scroll = new QScrollArea(content);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setAlignment(Qt::AlignHCenter);
            scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
            auto* card = new VerseCard(entries, note);
            card->setObjectName(QStringLiteral("verseCard"));
            // The scroll area takes ownership of the card. It is not set to resize its widget, so
            // the card keeps the size that fitHeight gives it.
            scroll->setWidget(card);
            // Fitted again inside the dialog, whose fonts and styles the card now takes.
            card->fitHeight();
            // The extra 20 pixels leave room beside the card for a vertical scroll bar. The height
            // follows the card up to 600: a card of 500 asks for 504, while one of 900 asks for
            // 600 and scrolls.
            scroll->setMinimumWidth(card->width() + 20);
            scroll->setMinimumHeight(std::min(card->height() + 4, 600));
            column->addWidget(scroll, 1);
            auto* row = new QHBoxLayout();
            row->addStretch(1);
            auto* save = new QPushButton(ql::verseImageSaveImage(lang), content);
            save->setObjectName(QStringLiteral("saveVerseImage"));
            save->setStyleSheet(QStringLiteral("QPushButton { background: #0E7A5F; color: white; padding: 12px 22px; "
                                               "border-radius: 18px; }"));
            auto* cancel = new QPushButton(ql::verseImageCancel(lang), content);
            cancel->setFlat(true);
            // The white label keeps a dim backing of its own, whatever the barrier shows through.
            cancel->setStyleSheet(QStringLiteral("QPushButton { color: white; padding: 12px 16px; "
                                                 "background: rgba(0,0,0,110); border-radius: 18px; }"));
            row->addWidget(save);
            row->addSpacing(12);
            row->addWidget(cancel);
            row->addStretch(1);
            column->addLayout(row);
            QObject::connect(cancel, &QPushButton::clicked, dialog, &zorva::ZorvaDialog::dismiss);
            QPointer<zorva::ZorvaDialog> guard(dialog);
            // The dialog is the connection's context, so the handler is dropped together with it
            // and with the widgets it points to. Both buttons are disabled first, so one dialog
            // starts one save.
            QObject::connect(save, &QPushButton::clicked, dialog, [guard, card, save, cancel, lang, window] {
                save->setEnabled(false);
                cancel->setEnabled(false);
                const std::optional<QString> path =
                    captureAndSaveVerse(card, verseImageFolder(), QDateTime::currentMSecsSinceEpoch());
                if (!guard)
                    return;
                // The property is set before done, so code that reacts to the closing can already
                // read it. Since done receives true in either case, an empty savedPath is what
                // marks a failed save.
                guard->setProperty("savedPath", path.value_or(QString()));
                guard->done(true);
                ToastUtils::showToast(window, path ? ql::verseImageSaved(lang)
                                                   : ql::verseImageNotSaved(lang));
            });
            return content;
        },
        context, ReaderDialogOptions{QColor::fromRgba(0x00000000u), std::nullopt, std::nullopt, QString()});
    if (dialog)
        dialog->setObjectName(QStringLiteral("verseImageDialog"));
    return dialog;
}

} // namespace mushafcore
