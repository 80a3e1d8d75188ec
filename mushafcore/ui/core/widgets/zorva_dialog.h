#pragma once
// The reader's dialogs and framed windows: a modal dialog over the top-level
// window of the widget that asks (never inside a scaled scene), the framed
// window that reader dialogs put inside it, and the colours of the glass look.

#include "core/utils/colour_mix.h"

#include <QColor>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace mushafcore {

struct ZorvaDialogOptions {
    // Invalid: the surface colour of the palette. Fully transparent 0x00000000:
    // the dialog draws no frame of its own (the content does).
    QColor backgroundColor;
    // Unset or not finite: 560 wide, 86 % of the window high.
    std::optional<qreal> maxWidth;
    std::optional<qreal> maxHeight;
    QString semanticLabel;
};

// The largest dialog a window of this size takes.
QSizeF zorvaDialogMaxSize(QSizeF window, const ZorvaDialogOptions& options);
// Whether the dialog draws its own rounded frame (radius 16).
bool zorvaDialogFramed(const QColor& background);

// Opens a window-modal dialog whose content the builder makes; it deletes
// itself when closed (connect to finished() for the outcome). Null when
// `context` is gone.
QDialog* showZorvaDialog(const std::function<QWidget*(QDialog* dialog)>& builder, QWidget* context,
                         const ZorvaDialogOptions& options = {});

class ZorvaGlass {
public:
    static QColor foreground(bool isDark);
    // Top-left colour, then bottom-right colour.
    static std::pair<QColor, QColor> gradient(bool isDark);
    static QColor ring(bool isDark);
    static QColor shadow(bool isDark);
};


// A framed reader window: gradient frame, title row with a close button, a
// divider and the body.
class ZorvaWindow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool isDark = false;
        QColor accent;
        QString languageCode = QStringLiteral("ar");
        QString title;
        QString leadingIcon; // a Material icon name
        QWidget* leadingButton = nullptr;
        std::function<void()> onClose; // default: closes the dialog holding it
        std::optional<Qt::LayoutDirection> direction;
    };
    ZorvaWindow(QWidget* body, Options options, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Options m_options;
};

// A 45 px header bar: the title centred, a close button at the start edge that
// closes the dialog holding it.
class HeaderDialogWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool isDark = false;
        QString title;
        QString languageCode = QStringLiteral("ar");
        QColor titleColor;
        QColor closeIconColor;
        // The theme's primary colour, for the default gradient.
        QColor primary;
    };
    explicit HeaderDialogWidget(Options options, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Options m_options;
};

} // namespace mushafcore
