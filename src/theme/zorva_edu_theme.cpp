/*
 * Keeps the interface's language and font in one process-wide object and derives from them, and
 * from a fixed palette table, the colours, text styles and layout direction. The setters store a
 * new value before they announce it, so a listener reads the new one back. One path builds a whole
 * theme for a named palette; the other answers for single colours from a QPalette, judging dark or
 * light by its window and text. Changing the language leaves the layout direction alone until
 * applyLayoutDirection() is called.
 */
#include "theme/zorva_edu_theme.h"

#include "base_ui/readable_ink.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <map>

namespace zorva {

namespace {

class Published : public Observable {
public:
    QString language = QStringLiteral("ar");
    AppFont uiFont = AppFont::Zain;
    void announce() { notifyChanged(); }
};

Published& published()
{
    // Built at the first call, so code that runs during static initialisation can already read it.
    static Published values;
    return values;
}

QColor rgb(unsigned value)
{
    // The shift binds before the mask: 0xA4682A splits into 164, 104 and 42. The result is opaque.
    return QColor::fromRgb(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF);
}

const std::map<ZorvaPalette, ZorvaPaletteSpec>& paletteTable()
{
    // Filled once and const from then on, so the references specFor() hands out stay valid while
    // the program runs.
    static const std::map<ZorvaPalette, ZorvaPaletteSpec> table = [] {
        std::map<ZorvaPalette, ZorvaPaletteSpec> t;
        auto add = [&t](ZorvaPalette p, unsigned swatch, bool dark, unsigned background, unsigned surface,
                        unsigned border, unsigned pageBackground, unsigned pageText, unsigned accent,
                        std::optional<unsigned> primary = {}, std::optional<unsigned> ink = {},
                        std::optional<unsigned> muted = {}) {
            ZorvaPaletteSpec spec{p, rgb(swatch), dark, rgb(background), rgb(surface), rgb(border),
                                  rgb(pageBackground), rgb(pageText), rgb(accent), {}, {}, {}};
            // A colour that is not given stays empty, which lets themeDataFor() tell "use the
            // default" from a real colour.
            if (primary)
                spec.primary = rgb(*primary);
            if (ink)
                spec.ink = rgb(*ink);
            if (muted)
                spec.muted = rgb(*muted);
            t.emplace(p, spec);
        };
        // The one row that brings its own primary, ink and muted colours.
        add(ZorvaPalette::Zorva, 0xE4D6BF, false, 0xF3E6CD, 0xFBF4E6, 0xDBC3A0, 0xF3E6CD, 0x3B2914, 0xA4682A,
            0xA4682A, 0x49331D, 0x805939);
        add(ZorvaPalette::Classic, 0xF3E9CF, false, 0xFBF9F4, 0xFFFFFF, 0xE7E2D7, 0xFAF7F3, 0x1B2420, 0xC9A24B);
        add(ZorvaPalette::Green, 0xBFD8B0, false, 0xE9F1E5, 0xF4F9F1, 0xD7E5D0, 0xE9F1E5, 0x1B2A20, 0x2E8B6B);
        add(ZorvaPalette::Blue, 0xB9D4E8, false, 0xE8F0F6, 0xF3F8FC, 0xD3E2ED, 0xE8F0F6, 0x1B2530, 0x2F79A8);
        add(ZorvaPalette::Light, 0xFFFFFF, false, 0xF4F6F8, 0xFFFFFF, 0xE6E8EC, 0xFFFFFF, 0x1B2420, 0xC9A24B);
        add(ZorvaPalette::Warm, 0xD8A870, false, 0xF4E8D2, 0xFBF4E6, 0xE7D6BC, 0xF5E9D3, 0x3A2E18, 0xB07C34);
        add(ZorvaPalette::Dark, 0x2E2721, true, 0x231E1A, 0x2E2721, 0x484139, 0x1E1E1E, 0xECF2EE, 0xD8B86A);
        return t;
    }();
    return table;
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

QColor pick(const QPalette& context, unsigned dark, unsigned light)
{
    return rgb(ZorvaEduTheme::isDark(context) ? dark : light);
}

// One row per text role, looked up by the role's number, so the rows must stay in the order of
// ZorvaTextRole. An empty weight is passed on as empty; an empty height becomes 1.2 in Zain and
// stays empty in other families.
struct RoleRow {
    bool display;
    double size;
    std::optional<int> weight;
    std::optional<double> height;
    bool muted;
};

// The type scale; sizes before the Zain factor.
constexpr RoleRow kRoles[kTextRoleCount] = {
    {true, 46, 800, {}, false},  {true, 38, 800, {}, false},  {true, 32, 700, {}, false},
    {true, 28, 700, {}, false},  {true, 24, 700, {}, false},  {true, 20, 700, {}, false},
    {true, 18, 700, {}, false},  {false, 16, 700, {}, false}, {false, 14, 700, {}, false},
    {false, 16, {}, 1.6, false}, {false, 14, {}, 1.6, false}, {false, 13, {}, 1.5, true},
    {false, 14, 700, {}, false}, {false, 12, 700, {}, true},  {false, 11, 600, {}, true},
};

} // namespace

QString ZorvaEduTheme::language()
{
    return zorva::published().language;
}

void ZorvaEduTheme::setLanguage(const QString& code)
{
    Published& values = zorva::published();
    // Setting the same value again announces nothing, so a listener that sets it back does not
    // start a loop.
    if (values.language == code)
        return;
    values.language = code;
    values.announce();
}

AppFont ZorvaEduTheme::uiFont()
{
    return zorva::published().uiFont;
}

void ZorvaEduTheme::setUiFont(AppFont font)
{
    Published& values = zorva::published();
    if (values.uiFont == font)
        return;
    values.uiFont = font;
    values.announce();
}

Observable& ZorvaEduTheme::published()
{
    // The namespace must be named: a plain published() here would find this member and call itself
    // without end.
    return zorva::published();
}

bool ZorvaEduTheme::isArabicUi()
{
    return language() == QLatin1String("ar");
}

bool ZorvaEduTheme::isZain()
{
    // Outside Arabic the interface is in Zain whatever font is chosen; the choice is kept and
    // counts again once the language is "ar".
    return !isArabicUi() || uiFont() == AppFont::Zain;
}

const ZorvaPaletteSpec& ZorvaEduTheme::specFor(ZorvaPalette palette)
{
    // at() throws for a palette without a row, so a new palette needs its row in the table.
    return paletteTable().at(palette);
}

ZorvaPalette ZorvaEduTheme::paletteFromName(const std::optional<QString>& name)
{
    if (!name)
        return ZorvaPalette::Zorva;
    // A missing name and an unknown one both end at the Zorva palette.
    return zorvaPaletteFromName(*name).value_or(ZorvaPalette::Zorva);
}

QString ZorvaEduTheme::displayFamily()
{
    if (isZain())
        return QStringLiteral("Zain");
    return uiFont() == AppFont::Almarai ? QStringLiteral("Almarai") : QStringLiteral("Thmanyah Serif Display");
}

QString ZorvaEduTheme::bodyFamily()
{
    if (isZain())
        return QStringLiteral("Zain");
    return uiFont() == AppFont::Almarai ? QStringLiteral("Almarai") : QStringLiteral("Thmanyah Serif Text");
}

// Scales only Zain: a size of 16 becomes 15.04 there and stays 16 in any other family. Callers
// pass the unscaled size, or it would shrink twice.
ZorvaTextStyle ZorvaEduTheme::uiStyle(const QString& family, const QColor& color, double size,
                                      std::optional<int> fontWeight, std::optional<double> height)
{
    ZorvaTextStyle style;
    style.family = family;
    style.color = color;
    style.weight = fontWeight;
    if (family == QLatin1String("Zain")) {
        // Zain draws large for its size and needs Almarai for what it lacks.
        style.size = size * 0.94;
        style.height = height.value_or(1.2);
        style.evenLeading = true;
        style.fallback = {QStringLiteral("Almarai")};
    } else {
        style.size = size;
        style.height = height;
    }
    return style;
}

ZorvaTextStyle ZorvaEduTheme::digitStyle(const ZorvaTextStyle& style)
{
    if (!isArabicUi())
        return style;
    ZorvaTextStyle digits = style;
    digits.family = QStringLiteral("Reem Kufi");
    // The style's own family replaces its fallback list: Zain with Almarai behind it becomes Reem
    // Kufi with only Zain behind it. The size is kept, including Zain's scaling.
    digits.fallback = style.family.isEmpty() ? QStringList() : QStringList{style.family};
    return digits;
}

ZorvaTextStyle ZorvaEduTheme::quranStyle(const QColor& color, double size)
{
    // Does not go through uiStyle(), so neither the chosen font nor the language changes it, and
    // the size is used as given.
    ZorvaTextStyle style;
    style.family = QStringLiteral("Amiri");
    style.weight = 400;
    style.height = 1.9;
    style.color = color;
    style.size = size;
    return style;
}

// A dark palette takes fixed ink, primary and muted colours and ignores any in its spec; a light
// one uses the spec's or the defaults. The text styles follow the language and font at the time of
// the call, so the data must be built again after either changes.
ZorvaThemeData ZorvaEduTheme::themeDataFor(ZorvaPalette palette)
{
    const ZorvaPaletteSpec& spec = specFor(palette);
    const bool dark = spec.dark;
    ZorvaThemeData data;
    data.spec = spec;
    data.dark = dark;
    data.error = rgb(dark ? 0xF07167 : 0xC0392B);
    data.onError = rgb(0xFFFFFF);
    data.onPrimary = rgb(dark ? 0x231E1A : 0xFFFFFF);
    data.ink = dark ? rgb(0xE8CDA3) : spec.ink.value_or(kDefaultInk);
    data.primary = dark ? rgb(0xE8CDA3) : spec.primary.value_or(kDefaultPrimary);
    data.secondary = rgb(dark ? 0xD8B86A : 0xC9A24B);
    data.onSecondary = rgb(dark ? 0x231E1A : 0x1B2420);
    data.muted = dark ? rgb(0xBAAB8D) : spec.muted.value_or(kDefaultMuted);
    data.surface = spec.surface;
    data.windowBackground = spec.background;
    data.divider = spec.border;
    // The overlays are tints of the primary colour, which must be set before them.
    data.hoverOverlay = withOpacity(data.primary, dark ? 0.10 : 0.06);
    data.focusOverlay = withOpacity(data.primary, dark ? 0.18 : 0.12);
    data.splashOverlay = withOpacity(data.primary, dark ? 0.14 : 0.10);
    data.highlightOverlay = data.splashOverlay;
    data.inputFill = dark ? rgb(0x332A23) : spec.background;
    data.tooltipBackground = rgb(dark ? 0x332A23 : 0x1B2420);
    data.tooltipText = rgb(dark ? 0xE8CDA3 : 0xFFFFFF);
    // Comes after ink and muted are set, since each style copies one of the two.
    for (int i = 0; i < kTextRoleCount; ++i)
        data.textRoles[size_t(i)] = textRole(ZorvaTextRole(i), data.ink, data.muted);
    return data;
}

ZorvaTextStyle ZorvaEduTheme::textRole(ZorvaTextRole role, const QColor& ink, const QColor& muted)
{
    const RoleRow& row = kRoles[int(role)];
    return uiStyle(row.display ? displayFamily() : bodyFamily(), row.muted ? muted : ink, row.size, row.weight,
                   row.height);
}

bool ZorvaEduTheme::isDark(const QPalette& context)
{
    // Compares the two lightnesses rather than testing against a fixed limit; equal ones count as
    // light.
    return context.color(QPalette::Window).lightness() < context.color(QPalette::WindowText).lightness();
}

QColor ZorvaEduTheme::mix(const QColor& from, const QColor& to, double fraction)
{
    // Fraction 0 gives the first colour and 1 the second; the clamp keeps channels within 0 to 255
    // for fractions beyond those. Alpha is mixed as well.
    auto lerp = [fraction](int a, int b) { return std::clamp(int(std::lround(a + (b - a) * fraction)), 0, 255); };
    return QColor(lerp(from.red(), to.red()), lerp(from.green(), to.green()), lerp(from.blue(), to.blue()),
                  lerp(from.alpha(), to.alpha()));
}

QColor ZorvaEduTheme::errorOn(const QPalette& context) { return pick(context, 0xF07167, 0xC0392B); }
QColor ZorvaEduTheme::goldOn(const QPalette& context) { return pick(context, 0xD8B86A, 0xC9A24B); }
QColor ZorvaEduTheme::amberOn(const QPalette& context) { return pick(context, 0xD79A4E, 0xA85F14); }
QColor ZorvaEduTheme::successOn(const QPalette& context) { return pick(context, 0x4CD08C, 0x15784A); }
QColor ZorvaEduTheme::infoOn(const QPalette& context) { return pick(context, 0x6BB2EE, 0x1F6FB2); }

QColor ZorvaEduTheme::emeraldOn(const QPalette& context)
{
    return context.color(QPalette::Highlight);
}

QColor ZorvaEduTheme::brandFillOn(const QPalette& context)
{
    // The highlight colour is the fill only in a light palette; a dark one gets a fixed brown.
    return isDark(context) ? rgb(0xA4682A) : emeraldOn(context);
}

QColor ZorvaEduTheme::brandFillDeepOn(const QPalette& context)
{
    // With the dark palette's fill, red goes from 164 to 121, green from 104 to 77 and blue from
    // 42 to 31.
    return mix(brandFillOn(context), Qt::black, 0.26);
}

QColor ZorvaEduTheme::brandFillLightOn(const QPalette& context)
{
    return mix(brandFillOn(context), Qt::white, 0.12);
}

double ZorvaEduTheme::contrast(const QColor& a, const QColor& b)
{
    return contrastRatio(a, b);
}

QColor ZorvaEduTheme::readableOn(const QColor& ink, const QColor& ground, double ratio)
{
    // Named with its namespace for the same reason as published(): the bare name would be this
    // very function.
    return zorva::readableOn(ink, ground, ratio);
}

QColor ZorvaEduTheme::gradeInk(const QPalette& context, const QColor& color)
{
    // On dark, each channel moves 40% of its way to 255, so 100 becomes 162; on light the colour
    // is unchanged.
    return isDark(context) ? mix(color, Qt::white, 0.4) : color;
}

QColor ZorvaEduTheme::appointmentColor(const QPalette& context, int index)
{
    static constexpr unsigned kDark[8] = {0x3FBE9C, 0xD8B86A, 0x6BB2EE, 0xF07167,
                                          0xD79A4E, 0x9B8CFF, 0xC48BA2, 0x6FB3C4};
    static constexpr unsigned kLight[8] = {0x0E7A5F, 0xC9A24B, 0x1F6FB2, 0xC0392B,
                                           0xC77D34, 0x6C5CE7, 0x8E5B6E, 0x3F7C8C};
    // An index outside 0 to 7 takes the first colour and does not wrap round: 9 gives colour 0,
    // not 1.
    const int i = index < 0 || index > 7 ? 0 : index;
    return pick(context, kDark[i], kLight[i]);
}

double ZorvaEduTheme::resolveContentMaxWidth(ZorvaContentWidth kind, double available)
{
    if (kind == ZorvaContentWidth::Reading)
        return 960;
    // 1800 available gives 1260, 1280 gives the floor of 1100 and 2400 the cap of 1440. This is an
    // upper limit, so it may exceed the space there is.
    return std::clamp(0.7 * available, 1100.0, 1440.0);
}

Qt::LayoutDirection ZorvaEduTheme::layoutDirectionFor(const QString& language)
{
    // Matches the whole code, as isArabicUi() does; the two tests must agree, or fonts and
    // direction would part.
    return language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
}

void ZorvaEduTheme::applyLayoutDirection()
{
    QGuiApplication::setLayoutDirection(layoutDirectionFor(language()));
}

} // namespace zorva
