/*
 * Shows a brief notice as a label laid over a top-level window, and supplies its default look.
 * showToast() settles on a window, resolves the style upwards from the context widget, retires the
 * earlier label and positions the new one by hand. The window owns the label and a timer deletes
 * it, so the returned pointer goes stale once the duration has passed.
 */
#include "core/widgets/toast_utils.h"

#include "mushafcore/ui/style_holder.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/app_colors.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace mushafcore {

SnackBarStyle SnackBarStyle::defaults(int windowHeight, bool isDark)
{
    SnackBarStyle style;
    style.background = AppColors::getBackgroundColor(isDark);
    style.textColor = AppColors::getTextColor(isDark);
    style.fontFamily = qlFontFamily(QStringLiteral("naskh"));
    // The margin counts from the bottom edge: for a window 800 high it is 700, which puts the
    // toast's lower edge at y = 100.
    style.marginBottom = windowHeight - 100;
    return style;
}

ToastUtils& ToastUtils::instance()
{
    static ToastUtils utils;
    return utils;
}

QWidget* ToastUtils::showToast(QWidget* context, const QString& message)
{
    QWidget* window = context ? context->window() : nullptr;
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    const bool dark = window->palette().color(QPalette::Window).lightness() < 128;
    // The reader screen places its snack bar record; elsewhere the defaults.
    const SnackBarStyle style =
        SnackBarTheme::resolve(context, [&] { return SnackBarStyle::defaults(window->height(), dark); });

    // This object name is how a later call finds the label to replace.
    static const char* kToastName = "zorvaToast";
    // A new notice takes the place of the one shown.
    for (QLabel* old : window->findChildren<QLabel*>(QLatin1String(kToastName), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto* toast = new QLabel(message, window);
    toast->setObjectName(QLatin1String(kToastName));
    toast->setAlignment(Qt::AlignCenter);
    toast->setWordWrap(true);
    QFont font(style.fontFamily);
    // Pixel sizes are whole numbers, so the default 23.55 becomes 24.
    font.setPixelSize(qRound(style.fontSize));
    toast->setFont(font);
    toast->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; padding: 10px 16px; }")
                             .arg(style.background.name(QColor::HexArgb), style.textColor.name(QColor::HexArgb))
                             .arg(style.radius));
    const int width = std::max(0, window->width() - style.marginLeft - style.marginRight);
    const int height = toast->heightForWidth(width) > 0 ? toast->heightForWidth(width) : toast->sizeHint().height();
    // The snack bar sits at the bottom of a host that fills the window, lifted by its margin.
    const int bottom = window->height() - style.marginBottom;
    // With the lower edge at 100, a label 40 high starts at y = 60; one taller than 100 starts at
    // 0 and runs further down instead.
    toast->setGeometry(style.marginLeft, std::max(0, bottom - height), width, height);
    toast->show();
    toast->raise();
    // The toast is also the timer's context, so the timer lapses if the label is deleted earlier.
    QTimer::singleShot(style.durationMs, toast, &QObject::deleteLater);
    return toast;
}

} // namespace mushafcore
