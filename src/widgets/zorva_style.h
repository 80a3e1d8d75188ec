#pragma once
// The theme as a component reads it where it is drawn: the colours of the palette
// the widget inherits (the theme data put them on the application, and a subtree
// may carry another palette) and the text roles in the fonts in force.

#include "theme/zorva_text_style.h"
#include "theme/zorva_theme_data.h"

#include <QPalette>
#include <QWidget>

#include <optional>

class QLabel;

namespace zorva {

struct ZorvaScheme {
    explicit ZorvaScheme(const QPalette& context);
    static ZorvaScheme of(const QWidget& widget) { return ZorvaScheme(widget.palette()); }

    QPalette context;
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor surface;
    // Text on surfaces (the scheme's on-surface colour).
    QColor ink;
    // Hints, captions and the trailing chevrons of rows.
    QColor hint;
    QColor divider;
    QColor error;
    // State overlays: the primary colour at a scheme-dependent opacity.
    QColor hoverOverlay;
    QColor focusOverlay;
    QColor splashOverlay;

    ZorvaTextStyle text(ZorvaTextRole role) const;
};

// `color` with its opacity set to `opacity`.
QColor withOpacity(QColor color, double opacity);

// The scheme's style of a role, in another colour and, when asked, bold.
ZorvaTextStyle tintedTextStyle(const ZorvaScheme& scheme, ZorvaTextRole role, std::optional<QColor> color = std::nullopt,
                               bool bold = false);

// What `color` stands for under the palette `to` when it was one of the theme's
// named colours (ink, hint, primary, gold ...) under `from`, its opacity kept;
// any other colour as it is. Components that were handed a colour once keep
// following the theme through light/dark switches with it.
QColor followTheme(const QColor& color, const QPalette& from, const QPalette& to);

} // namespace zorva
