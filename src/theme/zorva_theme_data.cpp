/*
 * Turns one theme's colours and text styles into a Qt palette and a style sheet and puts them on
 * the application. applyTo() is the entry point: it takes the results of palette() and
 * styleSheet() and the body-medium font. styleSheet() writes its rules as text through the helpers
 * below, and widgets choose a variant through the dynamic property zorvaRole. Both results are
 * computed from the theme's fields on each call; the one thing kept between calls is a temporary
 * folder of arrow images. Since those images are pixmaps, the application object must exist before
 * styleSheet() is called.
 */
#include "theme/zorva_theme_data.h"

#include "theme/form_direction.h"
#include "theme/zorva_icons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zorva {

namespace {
// A style sheet can only draw a drop-down's arrow from a file, so the arrow icon
// is drawn once per colour into a folder that lives as long as the process.
// Empty when it cannot be written; the base style's own arrow then stays.
QString dropDownArrowFile(const QColor& ink)
{
    // Qt replaces the X's with unique characters, so two running instances do not share a folder;
    // it is removed with its images when the static is destroyed.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zorva-theme-XXXXXX"));
    if (!folder.isValid())
        return {};
    // The colour with its alpha is the cache key: opaque #112233 gives drop_down_ff112233.png, so
    // themes with the same ink share one image.
    const QString path = folder.filePath(QStringLiteral("drop_down_%1.png").arg(ink.name(QColor::HexArgb).mid(1)));
    if (QFileInfo::exists(path))
        return path;
    // Twice the drawn size, so it stays sharp on a scaled screen.
    const QPixmap arrow = ZorvaIcons::pixmap(QStringLiteral("expand_more"), ink, 36);
    // A failure is not remembered, so the next style sheet tries again.
    if (arrow.isNull() || !arrow.save(path, "PNG"))
        return {};
    return path;
}

// Writes a colour as style sheet text. name(HexRgb) drops the alpha, so a translucent colour takes
// the rgba form instead: #112233 at 0.12 becomes rgba(17, 34, 51, 0.120).
QString css(const QColor& color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

// Replaces the alpha the colour had; it does not multiply the two.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// An overlay colour painted over an opaque base.
QColor overlaid(const QColor& base, const QColor& overlay)
{
    // Each channel is base * (1 - a) + overlay * a, and the result is opaque whatever the alpha of
    // the base. White at 0.08 over black gives 0.08 per channel, about 20 of 255.
    const double a = overlay.alphaF();
    return QColor::fromRgbF(float(base.redF() * (1 - a) + overlay.redF() * a),
                            float(base.greenF() * (1 - a) + overlay.greenF() * a),
                            float(base.blueF() * (1 - a) + overlay.blueF() * a));
}

// Returns declarations that each end in a semicolon, ready to be placed inside a rule. Only size,
// families and weight are written; a caller that needs the style's colour must add it. The size is
// rounded as in ZorvaTextStyle::font(), so widgets styled either way match.
QString fontCss(const ZorvaTextStyle& style)
{
    QStringList families;
    for (const QString& family : QStringList{style.family} + style.fallback)
        if (!family.isEmpty())
            families.append(QLatin1Char('"') + family + QLatin1Char('"'));
    QString text = QStringLiteral("font-size: %1px;").arg(std::max(1, int(std::lround(style.size))));
    if (!families.isEmpty())
        text += QStringLiteral(" font-family: %1;").arg(families.join(QStringLiteral(", ")));
    if (style.weight)
        text += QStringLiteral(" font-weight: %1;").arg(*style.weight);
    return text;
}
} // namespace

// Changes a copy, so the shared body-medium role keeps its own colour.
ZorvaTextStyle ZorvaThemeData::hintStyle() const
{
    ZorvaTextStyle style = text(ZorvaTextRole::BodyMedium);
    style.color = muted;
    return style;
}

ZorvaTextStyle ZorvaThemeData::tooltipStyle() const
{
    ZorvaTextStyle style = text(ZorvaTextRole::BodySmall);
    style.color = tooltipText;
    return style;
}

QPalette ZorvaThemeData::palette() const
{
    QPalette p;
    // All three groups first get the same colours, so no role is left at a Qt default when a
    // window loses focus or a widget is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, windowBackground);
        p.setColor(group, QPalette::WindowText, ink);
        p.setColor(group, QPalette::Base, surface);
        p.setColor(group, QPalette::AlternateBase, windowBackground);
        p.setColor(group, QPalette::Text, ink);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, ink);
        p.setColor(group, QPalette::BrightText, onError);
        p.setColor(group, QPalette::Highlight, primary);
        p.setColor(group, QPalette::HighlightedText, onPrimary);
        p.setColor(group, QPalette::Link, primary);
        p.setColor(group, QPalette::LinkVisited, primary);
        p.setColor(group, QPalette::ToolTipBase, tooltipBackground);
        p.setColor(group, QPalette::ToolTipText, tooltipText);
        p.setColor(group, QPalette::PlaceholderText, muted);
        p.setColor(group, QPalette::Light, surface);
        p.setColor(group, QPalette::Midlight, divider);
        p.setColor(group, QPalette::Mid, divider);
        p.setColor(group, QPalette::Dark, divider);
        p.setColor(group, QPalette::Shadow, withOpacity(Qt::black, dark ? 0.5 : 0.2));
    }
    // Must follow the loop, which would otherwise overwrite these three roles with full-strength
    // ink. An alpha of 0.38 is about 97 of 255.
    const QColor disabledText = withOpacity(ink, 0.38);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return p;
}

// Builds the sheet rule by rule. Where two matching selectors carry equal weight, the later rule
// wins, and an attribute such as [zorvaRole] weighs as much as a state such as :hover, so the
// order of the blocks is part of the result.
QString ZorvaThemeData::styleSheet() const
{
    const QString label = fontCss(text(ZorvaTextRole::LabelLarge));
    QString s;
    s += QStringLiteral("QFrame[zorvaRole=\"card\"] { background: %1; border: 1px solid %2; border-radius: %3px; }\n")
             .arg(css(surface), css(divider))
             .arg(kCardRadius);
    // One arg() call fills both places marked %2, which fixes the height at exactly
    // kDividerThickness.
    s += QStringLiteral("QFrame[zorvaRole=\"divider\"] { background: %1; border: none; min-height: %2px; max-height: %2px; }\n")
             .arg(css(divider))
             .arg(kDividerThickness);
    s += QStringLiteral("QDialog { background: %1; }\n").arg(css(surface));
    // Each single arg() fills the lowest number still open, so the calls must stay in the order
    // radius, vertical padding, horizontal padding, font.
    s += QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; padding: %4px %5px; %6 }\n")
             .arg(css(primary), css(onPrimary))
             .arg(kButtonRadius)
             .arg(kButtonPaddingV)
             .arg(kButtonPaddingH)
             .arg(label);
    // A filled button's own state layers are its text colour, as the toolkit does it.
    s += QStringLiteral("QPushButton:hover { background: %1; }\n").arg(css(overlaid(primary, withOpacity(onPrimary, 0.08))));
    // Stands after the hover rule because a button under the mouse is usually hovered while
    // pressed, and the later of two equal rules wins.
    s += QStringLiteral("QPushButton:pressed { background: %1; }\n").arg(css(overlaid(primary, withOpacity(onPrimary, 0.12))));
    s += QStringLiteral("QPushButton:disabled { background: %1; color: %2; }\n")
             .arg(css(withOpacity(ink, 0.12)), css(withOpacity(ink, 0.38)));
    // The role rules come after the plain button rules, so their colours win over the equally
    // weighted state rules above. What they leave out, such as the radius and font, still comes
    // from the plain QPushButton rule.
    s += QStringLiteral("QPushButton[zorvaRole=\"outlined\"] { background: transparent; color: %1; border: 1px solid %2; }\n")
             .arg(css(primary), css(divider));
    // The tint is mixed into the surface colour beforehand, so the button is opaque and looks the
    // same on any background: 12% primary at rest, 18% under the mouse.
    s += QStringLiteral("QPushButton[zorvaRole=\"tonal\"] { background: %1; color: %2; border: none; }\n")
             .arg(css(overlaid(surface, withOpacity(primary, 0.12))), css(primary));
    s += QStringLiteral("QPushButton[zorvaRole=\"tonal\"]:hover { background: %1; }\n")
             .arg(css(overlaid(surface, withOpacity(primary, 0.18))));
    s += QStringLiteral("QPushButton[zorvaRole=\"text\"] { background: transparent; color: %1; border: none; padding: 8px 12px; }\n")
             .arg(css(primary));
    // These buttons have no fill of their own, so the overlay is written with its alpha and
    // whatever lies behind shows through.
    s += QStringLiteral("QPushButton[zorvaRole=\"outlined\"]:hover, QPushButton[zorvaRole=\"text\"]:hover { background: %1; }\n")
             .arg(css(hoverOverlay));
    s += QStringLiteral("QPushButton[zorvaRole=\"outlined\"]:pressed, QPushButton[zorvaRole=\"text\"]:pressed { background: %1; }\n")
             .arg(css(splashOverlay));
    s += QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox { background: %1; color: %2;"
                        " border: %3px solid %4; border-radius: %5px; padding: %6px %7px; }\n")
             .arg(css(inputFill), css(ink))
             .arg(kInputBorderWidth)
             .arg(css(divider))
             .arg(kInputRadius)
             .arg(kInputPaddingV)
             .arg(kInputPaddingH);
    // Styling the drop-down button at all drops the base style's arrow with its boxed
    // frame (a stray line inside the rounded field), so both are drawn here.
    if (const QString arrow = dropDownArrowFile(ink); !arrow.isEmpty())
        s += QStringLiteral("QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
                            " width: 24px; border: none; }\n"
                            "QComboBox::down-arrow { image: url(\"%1\"); width: 18px; height: 18px; }\n")
                 .arg(arrow);
    s += QStringLiteral("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,"
                        " QComboBox:focus { border: %1px solid %2; }\n")
             .arg(kInputFocusedBorderWidth)
             .arg(css(primary));
    // Follows the focus rule, which has equal weight, so a faulty field keeps the error border
    // while it is being edited. Qt matches properties when a widget is polished; after changing
    // zorvaError on a visible field, its style must be polished again.
    s += QStringLiteral("QLineEdit[zorvaError=\"true\"] { border: %1px solid %2; }\n").arg(kInputBorderWidth).arg(css(error));
    s += QStringLiteral("QToolTip { background: %1; color: %2; border: none; border-radius: %3px; padding: 4px 8px; %4 }\n")
             .arg(css(tooltipBackground), css(tooltipText))
             .arg(kTooltipRadius)
             .arg(fontCss(tooltipStyle()));
    s += QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }\n").arg(kScrollbarThickness);
    s += QStringLiteral("QScrollBar:horizontal { background: transparent; height: %1px; margin: 0; }\n").arg(kScrollbarThickness);
    // Both places marked %1 take the same thickness, so a bar grows from 7 to 10 pixels under the
    // mouse in either direction.
    s += QStringLiteral("QScrollBar:vertical:hover { width: %1px; } QScrollBar:horizontal:hover { height: %1px; }\n")
             .arg(kScrollbarHoverThickness);
    // Integer division: 7 / 2 gives a radius of 3, which fits within half of the resting bar's
    // thickness.
    s += QStringLiteral("QScrollBar::handle { background: %1; border-radius: %2px; min-height: 24px; min-width: 24px; }\n")
             .arg(css(withOpacity(ink, kScrollThumbOpacity)))
             .arg(kScrollbarThickness / 2);
    // Hover before pressed: a dragged handle is normally hovered too, and the later rule must win
    // for the thumb to go from 0.4 to 0.55.
    s += QStringLiteral("QScrollBar::handle:hover { background: %1; }\n").arg(css(withOpacity(ink, kScrollThumbHoverOpacity)));
    s += QStringLiteral("QScrollBar::handle:pressed { background: %1; }\n").arg(css(withOpacity(ink, kScrollThumbDragOpacity)));
    // Zero-sized line buttons take the arrows off both ends of the bar.
    s += QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
                        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n");
    return s;
}

void ZorvaThemeData::applyTo(QApplication& application) const
{
    // The palette and font serve widgets and properties that no style sheet rule covers; where a
    // rule does apply, it takes precedence. Calling this again with another theme replaces all
    // three settings.
    application.setPalette(palette());
    application.setFont(text(ZorvaTextRole::BodyMedium).font());
    application.setStyleSheet(styleSheet());
    FormDirection::install(application);
}

} // namespace zorva
