#pragma once
// Short notices near the top of the window: 3 s, one at a time per window.

#include "mushafcore/ui/style_holder_fwd.h"

#include <QColor>
#include <QPointer>
#include <QString>

class QWidget;

namespace mushafcore {

struct SnackBarStyle {
    QColor background;
    QColor textColor;
    QString fontFamily;
    qreal fontSize = 23.55;
    int durationMs = 3000;
    // Left, top, right, bottom; the bottom margin puts the toast near the top.
    int marginLeft = 16, marginTop = 0, marginRight = 16, marginBottom = 0;
    int radius = 12;

    static SnackBarStyle defaults(int windowHeight, bool isDark);
};

using SnackBarTheme = StyleHolder<SnackBarStyle>;

class ToastUtils {
public:
    static ToastUtils& instance();
    // Shown over the top-level window of `context`, or, when that is gone, over
    // the application's active window; nothing when there is none.
    static QWidget* showToast(QWidget* context, const QString& message);
};

} // namespace mushafcore
