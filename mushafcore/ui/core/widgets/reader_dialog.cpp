/*
 * Opens reader dialogs on top of zorva::ZorvaDialog and draws the framed content that goes inside
 * them. readerDialogOptions turns the reader's settings into those of the base dialog, and
 * showReaderDialog opens a dialog with them around whatever the caller's builder makes.
 * ZorvaWindow and HeaderDialogWidget build their headers from the same helpers, so titles and
 * close buttons behave alike in both. Their constructors fill in a missing accent and store it,
 * because paintEvent later reads it from the stored options.
 */
#include "core/widgets/reader_dialog.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/reader_icons.h"
#include "core/widgets/desktop_tappable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace mushafcore {

zorva::ZorvaDialogOptions readerDialogOptions(const ReaderDialogOptions& options)
{
    zorva::ZorvaDialogOptions base;
    // An infinite or NaN limit counts as unset, and the base dialog's own default stays in force.
    if (options.maxWidth && std::isfinite(*options.maxWidth))
        base.maxWidth = *options.maxWidth;
    if (options.maxHeight && std::isfinite(*options.maxHeight))
        base.maxHeight = *options.maxHeight;
    base.minWidth = 0;
    // Tests validity, not opacity: a fully transparent colour is valid and must reach the dialog,
    // while a default QColor leaves its surface colour unset.
    if (options.backgroundColor.isValid())
        base.surfaceColor = options.backgroundColor;
    base.semanticLabel = options.semanticLabel;
    base.stillBeneath = options.stillBeneath;
    return base;
}

zorva::ZorvaDialog* showReaderDialog(const std::function<QWidget*(zorva::ZorvaDialog* dialog)>& builder,
                                     QWidget* context, const ReaderDialogOptions& options)
{
    if (!context)
        return nullptr;
    // The builder is held by reference and may be a temporary of the caller, so the inner lambda
    // must run before open returns and must not be kept.
    return zorva::ZorvaDialog::open(
        context, [&builder](zorva::ZorvaDialog& dialog) { return builder(&dialog); }, readerDialogOptions(options));
}

QColor ZorvaGlass::foreground(bool isDark)
{
    return AppColors::glassForeground(isDark);
}

std::pair<QColor, QColor> ZorvaGlass::gradient(bool isDark)
{
    // In the dark look the accent tints only the first colour and the second is fixed. In the
    // light look both are white mixed with accent, more strongly at the end.
    const QColor accent = AppColors::getAccent(isDark);
    if (isDark)
        return {mixColor(QColor(0xFF2C2618u), accent, 0.12), QColor(0xFF1B170Eu)};
    return {mixColor(Qt::white, accent, 0.04), mixColor(Qt::white, accent, 0.20)};
}

QColor ZorvaGlass::ring(bool isDark) { return withOpacity(AppColors::getAccent(isDark), isDark ? 0.55 : 0.45); }

QColor ZorvaGlass::shadow(bool isDark) { return withOpacity(Qt::black, isDark ? 0.40 : 0.18); }

namespace {

// Draws the cross of a close button, centred with 6 pixels to spare on each side. The widget is
// therefore 12 larger than the glyph: 22 gives 34 and 20 gives 32, the button sides that the two
// headers ask for.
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
        // Without the icon the cross is drawn by hand. A quarter is cut from each side, so a 22
        // pixel glyph gets a cross 11 pixels wide.
        painter.setPen(QPen(m_colour, 2, Qt::SolidLine, Qt::RoundCap));
        const QRectF x = box.adjusted(m_size * 0.25, m_size * 0.25, -m_size * 0.25, -m_size * 0.25);
        painter.drawLine(x.topLeft(), x.bottomRight());
        painter.drawLine(x.topRight(), x.bottomLeft());
    }

private:
    QColor m_colour;
    int m_size;
};

// The title of a reader window's header, in the language's interface font.
QLabel* headerTitle(const QString& text, const QString& languageCode, int pixelSize, QFont::Weight weight,
                    const QColor& colour, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont font(qlFontFamily(qlUiFont(languageCode)));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    title->setFont(font);
    // QLabel draws its text in the WindowText role; changing a copy of the palette leaves the
    // other roles as they were.
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, colour);
    title->setPalette(palette);
    return title;
}

// The close button of a reader window's header: by default it closes the dialog holding it.
DesktopTappable* headerCloseButton(QWidget* owner, const QColor& colour, int glyph, int side,
                                   const QString& languageCode, std::function<void()> onClose = {})
{
    if (!onClose) {
        // The dialog is looked up at the click, because the header is built before its window has
        // been placed in one. The QPointer keeps the callback from holding a dangling owner, and
        // outside a dialog the click does nothing. A caller's own onClose replaces this entirely
        // and must close the dialog itself.
        onClose = [self = QPointer<QWidget>(owner)] {
            if (zorva::ZorvaDialog* dialog = zorva::ZorvaDialog::of(self))
                dialog->dismiss();
        };
    }
    auto* close = new DesktopTappable(new CloseGlyph(colour, glyph), std::move(onClose),
                                      {ql::dialogClose(languageCode), 0.06,
                                       side / 2.0, true},
                                      owner);
    close->setFixedSize(side, side);
    return close;
}

} // namespace

ZorvaWindow::ZorvaWindow(QWidget* body, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    if (!m_options.accent.isValid())
        m_options.accent = AppColors::getAccent(m_options.isDark);
    // An explicit direction wins over the language: "ur" lays out right to left, "en" left to
    // right.
    setLayoutDirection(m_options.direction.value_or(qlIsRtl(m_options.languageCode) ? Qt::RightToLeft
                                                                                    : Qt::LeftToRight));
    const QColor text = AppColors::getTextColor(m_options.isDark);
    auto* column = new QVBoxLayout(this);
    // One pixel on each side keeps the children off the outline that paintEvent draws.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(20, 10, 8, 6);
    header->setSpacing(0);
    // A leading button takes precedence, and the icon is then ignored. Adding the header to the
    // column below makes the button a child of this window.
    if (m_options.leadingButton) {
        header->addWidget(m_options.leadingButton);
    } else if (!m_options.leadingIcon.isEmpty()) {
        auto* icon = new QLabel(this);
        const QByteArray svg = ReaderIcons::svg(QString(), m_options.leadingIcon);
        // 40 device pixels at ratio 2 make a 20 by 20 icon that stays sharp on dense screens. The
        // fill is needed because a new pixmap has undefined content, and the ratio must be set
        // before the painter opens for the 20 by 20 coordinates to hold.
        QPixmap pixmap(40, 40);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(2);
        QPainter painter(&pixmap);
        ReaderIcons::paintTinted(painter, QRectF(0, 0, 20, 20), svg, m_options.accent);
        painter.end();
        icon->setPixmap(pixmap);
        header->addWidget(icon);
        header->addSpacing(10);
    }
    header->addWidget(headerTitle(m_options.title, m_options.languageCode, 17, QFont::ExtraBold, text, this), 1);
    header->addWidget(headerCloseButton(this, withOpacity(text, 0.75), 22, 34, m_options.languageCode, m_options.onClose));
    column->addLayout(header);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    // A plain QWidget child does not paint its Window colour unless asked to; without this the
    // line would not show.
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
    // Half a pixel inwards, the centre of the 1 pixel pen falls on pixel centres, so the outline
    // stays crisp and inside the widget.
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
    QLabel* title = headerTitle(m_options.title, m_options.languageCode, 18, QFont::Bold, text, this);
    title->setObjectName(QStringLiteral("headerTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    // Falls back in steps: the close colour, then the title colour, then the theme's text colour.
    const QColor closeColour = m_options.closeIconColor.isValid() ? m_options.closeIconColor : text;
    layout->addWidget(headerCloseButton(this, closeColour, 20, 32, m_options.languageCode));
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
    // Left to right, the stronger 0.12 lies at x = width() and fades to 0.04 at x = 0, under the
    // close button; right to left mirrors both.
    QLinearGradient gradient(rtl ? 0 : width(), 0, rtl ? width() : 0, 0);
    gradient.setColorAt(0, withOpacity(m_options.primary, 0.12));
    gradient.setColorAt(1, withOpacity(m_options.primary, 0.04));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, gradient);
}

} // namespace mushafcore
