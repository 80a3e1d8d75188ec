#pragma once
// The single source of the application's look: palettes, theme data, fonts by
// role and language, semantic colours and the content width rule. All static;
// its only state is the interface language and font that the app settings
// publish here (setLanguage / setUiFont) before they notify their listeners.

#include "theme/app_font.h"
#include "theme/zorva_content_width.h"
#include "theme/zorva_palette.h"
#include "theme/zorva_palette_spec.h"
#include "theme/zorva_text_style.h"
#include "theme/zorva_theme_data.h"
#include "utils/observable.h"

#include <QPalette>

#include <optional>

namespace zorva {

class ZorvaEduTheme {
public:
    // The default emerald primary and the light palettes' default text colours.
    static inline const QColor kDefaultPrimary{0x0E, 0x7A, 0x5F};
    static inline const QColor kDefaultInk{0x1B, 0x24, 0x20};
    static inline const QColor kDefaultMuted{0x6C, 0x77, 0x71};

    // --- the two published values ---
    // Canonical interface language code, "ar" or "en"; "ar" until published.
    static QString language();
    static void setLanguage(const QString& code);
    // The interface font; Zain until published.
    static AppFont uiFont();
    static void setUiFont(AppFont font);
    // Emits changed() whenever the language or the font changes.
    static Observable& published();

    // --- palettes and theme data ---
    static const ZorvaPaletteSpec& specFor(ZorvaPalette palette);
    // The palette named exactly so; Zorva when absent or unknown.
    static ZorvaPalette paletteFromName(const std::optional<QString>& name);
    static ZorvaThemeData themeDataFor(ZorvaPalette palette);

    // --- text ---
    static ZorvaTextStyle uiStyle(const QString& family, const QColor& color, double size,
                                  std::optional<int> fontWeight = std::nullopt,
                                  std::optional<double> height = std::nullopt);
    static QString displayFamily();
    static QString bodyFamily();
    // Numerals: Reem Kufi in the Arabic interface, the style's family as its only fallback.
    static ZorvaTextStyle digitStyle(const ZorvaTextStyle& style);
    static ZorvaTextStyle quranStyle(const QColor& color, double size);
    // One role of the type scale in the families in force, drawn in `ink`, or in
    // `muted` for the roles that use the muted colour.
    static ZorvaTextStyle textRole(ZorvaTextRole role, const QColor& ink, const QColor& muted);

    // --- semantic colours; the context is the palette in effect where they are drawn ---
    static QColor errorOn(const QPalette& context);
    static QColor goldOn(const QPalette& context);
    static QColor amberOn(const QPalette& context);
    static QColor successOn(const QPalette& context);
    static QColor infoOn(const QPalette& context);
    static QColor emeraldOn(const QPalette& context);
    static QColor brandFillOn(const QPalette& context);
    static QColor brandFillDeepOn(const QPalette& context);
    static QColor brandFillLightOn(const QPalette& context);
    // Mixed 40% toward white in a dark scheme; unchanged in a light one.
    static QColor gradeInk(const QPalette& context, const QColor& color);
    // Appointment category colours 0..7; any other index gives index 0's colour.
    static QColor appointmentColor(const QPalette& context, int index);
    // A dark scheme draws lighter text on a darker window.
    static bool isDark(const QPalette& context);

    // Each channel (alpha included) moved by `fraction` from `from` toward `to`.
    static QColor mix(const QColor& from, const QColor& to, double fraction);

    // How far apart two opaque colours read, from 1 (the same) to 21 (black on white).
    static double contrast(const QColor& a, const QColor& b);
    static constexpr double kBodyContrast = 4.5;
    // `ink` itself when it reads at `ratio` on `ground`; otherwise the nearest
    // colour on its way to black (on a light ground) or white (on a dark one) that
    // does, so the hue the design chose is kept as far as reading allows.
    static QColor readableOn(const QColor& ink, const QColor& ground, double ratio = kBodyContrast);

    // --- layout ---
    static double resolveContentMaxWidth(ZorvaContentWidth kind, double available);
    // Right to left for Arabic.
    static Qt::LayoutDirection layoutDirectionFor(const QString& language);
    // Sets the application's layout direction from the published language.
    static void applyLayoutDirection();

    static bool isArabicUi();

private:
    static bool isZain();
};

} // namespace zorva
