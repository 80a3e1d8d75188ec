#pragma once
// The reader's dialogs and framed windows: the reader's way into the one
// dialog of the application (over the window that shows the widget asking,
// never inside a scaled scene), the framed window that reader dialogs put
// inside it, and the colours of the glass look.

#include "base_ui/zorva_dialog.h"
#include "core/utils/colour_mix.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace mushafcore {

struct ReaderDialogOptions {
    // Invalid: the surface colour of the palette. Fully transparent 0x00000000:
    // the dialog draws no frame of its own (the content does).
    QColor backgroundColor;
    // Unset or not finite: 560 wide, 86 % of the window high.
    std::optional<qreal> maxWidth;
    std::optional<qreal> maxHeight;
    QString semanticLabel;
    // The page beneath shown from one picture while the dialog is open (see
    // ZorvaDialogOptions::stillBeneath).
    bool stillBeneath = false;
};

// The application dialog's settings for a reader dialog: always closed by a
// click outside it, as small as its content asks.
zorva::ZorvaDialogOptions readerDialogOptions(const ReaderDialogOptions& options);

// Opens a reader dialog whose content the builder makes; it goes once closed
// (connect to closed() for the outcome). Null when `context` is gone.
zorva::ZorvaDialog* showReaderDialog(const std::function<QWidget*(zorva::ZorvaDialog* dialog)>& builder,
                                     QWidget* context, const ReaderDialogOptions& options = {});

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
