/*
 * Opens window-modal dialogs and paints the framed widgets that go inside them. showZorvaDialog()
 * creates the frame, lets the builder fill it, and then sizes and centres it over the top-level
 * window. ZorvaWindow and HeaderDialogWidget build their title rows once, in their constructors,
 * and repaint their backgrounds from the stored options. Their default close buttons look up the
 * enclosing QDialog at click time and reject it, which closes the dialog and lets it delete
 * itself.
 */
#include "core/widgets/zorva_dialog.h"

#include "core/l10n/reader_l10n.h"
#include "core/widgets/desktop_tappable.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/reader_icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace mushafcore {

// The width limit ignores the window's width; showZorvaDialog() applies the window's edges
// afterwards. A 1000 by 800 window with no options gives 560 by 688.
QSizeF zorvaDialogMaxSize(QSizeF window, const ZorvaDialogOptions& options)
{
    const qreal width = options.maxWidth && std::isfinite(*options.maxWidth) ? *options.maxWidth : 560.0;
    const qreal height =
        options.maxHeight && std::isfinite(*options.maxHeight) ? *options.maxHeight : window.height() * 0.86;
    return {width, height};
}

// All four channels are compared, so a fully transparent white (0x00FFFFFF) still counts as
// framed.
bool zorvaDialogFramed(const QColor& background) { return background.rgba() != 0x00000000u; }

namespace {

class ZorvaDialogFrame : public QDialog {
public:
    ZorvaDialogFrame(QWidget* window, QColor background)
        : QDialog(window, Qt::FramelessWindowHint | Qt::Dialog), m_background(background)
    {
        // The path painted below has rounded corners; without this attribute the area outside them
        // would be filled instead of showing what lies behind.
        setAttribute(Qt::WA_TranslucentBackground);
        // Closing deletes the dialog, so code that keeps the returned pointer for longer needs a
        // QPointer.
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!zorvaDialogFramed(m_background))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 16, 16);
        painter.fillPath(path, m_background);
    }

private:
    QColor m_background;
};

} // namespace

// The builder runs before the size is worked out, because the size hint depends on its content; it
// may return null, which leaves the dialog empty. The call returns as soon as the dialog is shown,
// without waiting for an outcome.
QDialog* showZorvaDialog(const std::function<QWidget*(QDialog* dialog)>& builder, QWidget* context,
                         const ZorvaDialogOptions& options)
{
    if (!context)
        return nullptr;
    // The top-level window: a dialog never opens inside a scaled scene.
    QWidget* window = context->window();
    const QColor background = options.backgroundColor.isValid()
                                  ? options.backgroundColor
                                  : mixColor(AppColors::getBackgroundColor(false), Qt::white, 0.5);
    auto* dialog = new ZorvaDialogFrame(window, background);
    dialog->setAccessibleName(options.semanticLabel.isEmpty() ? QStringLiteral("Dialog") : options.semanticLabel);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The limits win over what the content asks for; it scrolls or clips itself.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    if (QWidget* content = builder(dialog))
        layout->addWidget(content);

    const QSizeF limit = zorvaDialogMaxSize(window->size(), options);
    // 16 px from the window's sides, 24 px from its top and bottom.
    const int maxW = int(std::min(limit.width(), qreal(window->width() - 32)));
    // For a 500 by 1000 window the default limit is 560 by 860. The side margins cut the width to
    // 468, while the height stays 860 because 952 is available.
    const int maxH = int(std::min(limit.height(), qreal(window->height() - 48)));
    // A window smaller than the margins would give negative limits; they become zero.
    const QSize limitSize(std::max(0, maxW), std::max(0, maxH));
    // The order matters: the hint is first raised to at least 1 by 1, then cut down, so the limit
    // has the last word.
    const QSize size = dialog->sizeHint().expandedTo(QSize(1, 1)).boundedTo(limitSize);
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(limitSize);
    // The dialog is a window of its own, so its geometry is in screen coordinates, not in those of
    // its parent.
    const QPoint centre = window->mapToGlobal(window->rect().center());
    dialog->setGeometry(QRect(centre - QPoint(size.width() / 2, size.height() / 2), size));
    // Qt applies modality when a window is shown, so this has to come before show().
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

QColor ZorvaGlass::foreground(bool isDark)
{
    return AppColors::glassForeground(isDark);
}

// In the dark look the second colour is fixed and does not follow the accent; in the light look
// both do.
std::pair<QColor, QColor> ZorvaGlass::gradient(bool isDark)
{
    const QColor accent = AppColors::getAccent(isDark);
    if (isDark)
        return {mixColor(QColor(0xFF2C2618u), accent, 0.12), QColor(0xFF1B170Eu)};
    return {mixColor(Qt::white, accent, 0.04), mixColor(Qt::white, accent, 0.20)};
}

QColor ZorvaGlass::ring(bool isDark) { return withOpacity(AppColors::getAccent(isDark), isDark ? 0.55 : 0.45); }

QColor ZorvaGlass::shadow(bool isDark) { return withOpacity(Qt::black, isDark ? 0.40 : 0.18); }

namespace {

// The widget is 12 px larger than the glyph, leaving 6 px on every side. Sizes 22 and 20 thus give
// 34 and 32, the fixed sizes of the buttons that hold them; change them together.
class CloseGlyph : public QWidget {
public:
    CloseGlyph(QColor colour, int size) : m_colour(colour), m_size(size) { setFixedSize(size + 12, size + 12); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
        const QByteArray svg = ReaderIcons::svg(QString(), QStringLiteral("close"));
        if (!svg.isEmpty()) {
            ReaderIcons::paintTinted(painter, box, svg, m_colour);
            return;
        }
        // Without an icon the cross is drawn by hand, inset by a quarter: a 20 px box gives
        // strokes across the middle 10 px.
        painter.setPen(QPen(m_colour, 2, Qt::SolidLine, Qt::RoundCap));
        const QRectF x = box.adjusted(m_size * 0.25, m_size * 0.25, -m_size * 0.25, -m_size * 0.25);
        painter.drawLine(x.topLeft(), x.bottomRight());
        painter.drawLine(x.topRight(), x.bottomLeft());
    }

private:
    QColor m_colour;
    int m_size;
};

} // namespace

ZorvaWindow::ZorvaWindow(QWidget* body, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    // The accent is settled first because the icon and divider below, and later paintEvent(), read
    // it from the options.
    if (!m_options.accent.isValid())
        m_options.accent = AppColors::getAccent(m_options.isDark);
    // An explicit direction wins over the one derived from the language. Child widgets inherit it,
    // which mirrors the header row.
    setLayoutDirection(m_options.direction.value_or(qlIsRtl(m_options.languageCode) ? Qt::RightToLeft
                                                                                    : Qt::LeftToRight));
    const QColor text = AppColors::getTextColor(m_options.isDark);
    auto* column = new QVBoxLayout(this);
    // This 1 px margin keeps the children off the outline that paintEvent() strokes along the
    // edge.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(20, 10, 8, 6);
    header->setSpacing(0);
    // A leading button takes precedence; the icon name is then ignored.
    if (m_options.leadingButton) {
        header->addWidget(m_options.leadingButton);
    } else if (!m_options.leadingIcon.isEmpty()) {
        auto* icon = new QLabel(this);
        const QByteArray svg = ReaderIcons::svg(QString(), m_options.leadingIcon);
        QPixmap pixmap(40, 40);
        pixmap.fill(Qt::transparent);
        // At ratio 2 the 40 px pixmap measures 20 by 20 in painter units, hence the rectangle
        // below. The ratio must be set before the painter opens.
        pixmap.setDevicePixelRatio(2);
        QPainter painter(&pixmap);
        ReaderIcons::paintTinted(painter, QRectF(0, 0, 20, 20), svg, m_options.accent);
        // Painting has to finish before the pixmap is handed to the label.
        painter.end();
        icon->setPixmap(pixmap);
        header->addWidget(icon);
        header->addSpacing(10);
    }
    auto* title = new QLabel(m_options.title, this);
    QFont font(qlFontFamily(qlUiFont(m_options.languageCode)));
    font.setPixelSize(17);
    font.setWeight(QFont::ExtraBold);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, text);
    title->setPalette(palette);
    header->addWidget(title, 1);
    QPointer<ZorvaWindow> self(this);
    // A caller's onClose replaces the default entirely, so it must close the dialog itself if that
    // is wanted. The default resolves window() on click, since the widget may be placed in its
    // dialog after construction; outside a QDialog it does nothing.
    auto onClose = m_options.onClose ? m_options.onClose : [self] {
        if (!self)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(self->window()))
            dialog->reject();
    };
    auto* close = new DesktopTappable(new CloseGlyph(withOpacity(text, 0.75), 22), onClose,
                                      {qlPick(m_options.languageCode, QStringLiteral("إغلاق"),
                                              QStringLiteral("Close")),
                                       0.06, 17, true},
                                      this);
    close->setFixedSize(34, 34);
    header->addWidget(close);
    column->addLayout(header);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    // A plain QWidget does not paint its palette's window colour unless this is on.
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, withOpacity(m_options.accent, 0.16));
    divider->setPalette(dp);
    column->addWidget(divider);
    if (body)
        column->addWidget(body, 1);
}

void ZorvaWindow::paintEvent(QPaintEvent*)
{
    const QColor b = AppColors::getBackgroundColor(m_options.isDark);
    QLinearGradient gradient(0, 0, 0, height());
    if (m_options.isDark) {
        gradient.setColorAt(0, mixColor(b, Qt::black, 0.20));
        gradient.setColorAt(1, mixColor(b, Qt::black, 0.42));
    } else {
        gradient.setColorAt(0, mixColor(b, Qt::white, 0.35));
        gradient.setColorAt(1, b);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1 px outline on the edge pixels, so it is not clipped by
    // the widget's bounds.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    painter.fillPath(path, gradient);
    painter.setPen(QPen(withOpacity(m_options.accent, 0.30), 1));
    painter.drawPath(path);
}

HeaderDialogWidget::HeaderDialogWidget(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setFixedHeight(45);
    if (!m_options.primary.isValid())
        m_options.primary = AppColors::getAccent(m_options.isDark);
    const QColor text = m_options.titleColor.isValid() ? m_options.titleColor : AppColors::getTextColor(m_options.isDark);
    auto* title = new QLabel(m_options.title, this);
    title->setObjectName(QStringLiteral("headerTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font(qlFontFamily(qlUiFont(m_options.languageCode)));
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, text);
    title->setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    // The glyph falls back to the resolved title colour, so setting titleColor alone recolours
    // both.
    const QColor closeColour = m_options.closeIconColor.isValid() ? m_options.closeIconColor : text;
    QPointer<HeaderDialogWidget> self(this);
    auto* close = new DesktopTappable(new CloseGlyph(closeColour, 20),
                                      [self] {
                                          if (!self)
                                              return;
                                          if (auto* dialog = qobject_cast<QDialog*>(self->window()))
                                              dialog->reject();
                                      },
                                      {qlPick(m_options.languageCode, QStringLiteral("إغلاق"), QStringLiteral("Close")),
                                       0.06, 16, true},
                                      this);
    close->setFixedSize(32, 32);
    layout->addWidget(close);
    layout->addWidget(title, 1);
    // Balances the close button so the title stays centred in the bar.
    layout->addSpacing(32);
}

void HeaderDialogWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From the end edge to the start edge in reading direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a left-to-right bar 400 px wide, the stronger 0.12 tint sits at x = 400 and fades to 0.04
    // at x = 0.
    QLinearGradient gradient(rtl ? 0 : width(), 0, rtl ? width() : 0, 0);
    gradient.setColorAt(0, withOpacity(m_options.primary, 0.12));
    gradient.setColorAt(1, withOpacity(m_options.primary, 0.04));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, gradient);
}

} // namespace mushafcore
