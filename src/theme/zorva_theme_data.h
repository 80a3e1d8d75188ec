#pragma once
// The complete look of one palette: the scheme colours, the fifteen text roles,
// and the component settings, with the Qt palette and style sheet that carry
// them to every widget. Built anew by ZorvaEduTheme::themeDataFor on each call.

#include "theme/zorva_palette_spec.h"
#include "theme/zorva_text_style.h"

#include <QPalette>
#include <QString>

#include <array>

class QApplication;

namespace zorva {

// The type scale's roles, named as in Material Design 3.
enum class ZorvaTextRole {
    DisplayLarge, DisplayMedium, DisplaySmall,
    HeadlineLarge, HeadlineMedium, HeadlineSmall,
    TitleLarge, TitleMedium, TitleSmall,
    BodyLarge, BodyMedium, BodySmall,
    LabelLarge, LabelMedium, LabelSmall,
};
inline constexpr int kTextRoleCount = 15;

struct ZorvaThemeData {
    // Component settings shared by every palette.
    static constexpr int kCardRadius = 16;
    static constexpr int kDialogRadius = 20;
    static constexpr int kDialogElevation = 8;
    static constexpr int kButtonRadius = 12;
    static constexpr int kButtonPaddingH = 24;
    static constexpr int kButtonPaddingV = 12;
    static constexpr int kIconSize = 22;
    static constexpr int kListRowRadius = 12;
    static constexpr int kInputRadius = 12;
    static constexpr int kInputPaddingH = 16;
    static constexpr int kInputPaddingV = 12;
    static constexpr int kInputBorderWidth = 1;
    static constexpr int kInputFocusedBorderWidth = 2;
    static constexpr int kTooltipRadius = 8;
    static constexpr int kTooltipDelayMs = 400;
    static constexpr int kScrollbarThickness = 7;
    static constexpr int kScrollbarHoverThickness = 10;
    static constexpr int kScrollbarRadius = 12;
    static constexpr double kScrollThumbOpacity = 0.22;
    static constexpr double kScrollThumbHoverOpacity = 0.4;
    static constexpr double kScrollThumbDragOpacity = 0.55;
    static constexpr int kDividerThickness = 1;

    ZorvaPaletteSpec spec;
    bool dark = false;

    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    // Text on surfaces.
    QColor ink;
    QColor muted;
    QColor windowBackground;
    QColor divider;

    // State overlays: the primary colour at a scheme-dependent opacity.
    QColor hoverOverlay;
    QColor focusOverlay;
    QColor splashOverlay;
    QColor highlightOverlay;

    QColor inputFill;
    QColor tooltipBackground;
    QColor tooltipText;

    std::array<ZorvaTextStyle, kTextRoleCount> textRoles;

    const ZorvaTextStyle& text(ZorvaTextRole role) const { return textRoles[size_t(role)]; }
    // The hint text of inputs: body medium in muted.
    ZorvaTextStyle hintStyle() const;
    ZorvaTextStyle tooltipStyle() const;

    // The Qt palette: window = background, base and button = surface, text = ink,
    // highlight = primary. A widget's palette is the "context" of the theme's
    // semantic colours.
    QPalette palette() const;
    // Cards (frames with the property zorvaRole="card"), buttons (filled by
    // default, zorvaRole "tonal", "outlined" or "text"), inputs, tooltips, scroll bars, dividers.
    QString styleSheet() const;
    // Puts palette, style sheet and body font on the whole application.
    void applyTo(QApplication& application) const;
};

} // namespace zorva
