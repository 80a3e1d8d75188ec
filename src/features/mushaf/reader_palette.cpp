/*
 * Translates between the application's palettes and the reader theme's numbered list of swatches.
 * One fixed order serves both directions: seeding turns palettes into swatches and selects the
 * current one, and adopting turns a reader index back into a stored palette. The night toggle and
 * the banner and print choices only set the reader theme's mode; the app setting follows when a
 * listener on the theme's mode change calls adopt(). Without that listener the reader would change
 * and the setting would not.
 */
#include "features/mushaf/reader_palette.h"

#include "base/async.h"
#include "l10n/app_localizations.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/surah_banner.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"

namespace zorva {

namespace {

// The position here is the reader's index, so Blue is 3 and Dark is 6. Reordering changes what
// each index means to adopt(). With fewer entries than kCount, the rest would silently be
// value-initialised.
constexpr ZorvaPalette kOrder[ReaderPalette::kCount] = {ZorvaPalette::Zorva, ZorvaPalette::Classic, ZorvaPalette::Green,
                                                        ZorvaPalette::Blue,  ZorvaPalette::Light,   ZorvaPalette::Warm,
                                                        ZorvaPalette::Dark};

// Inverse of kOrder; gives -1 for a palette that is not listed.
int positionOf(ZorvaPalette palette)
{
    for (int i = 0; i < ReaderPalette::kCount; ++i)
        if (kOrder[i] == palette)
            return i;
    return -1;
}

} // namespace

// The switch has no default, so compilers can warn when a new palette lacks a label; a value
// outside the cases gives an empty string.
QString ReaderPalette::labelFor(ZorvaPalette palette, bool english)
{
    switch (palette) {
    case ZorvaPalette::Zorva: return AppLocalizations::forLanguage(english).readerPaletteZorva();
    case ZorvaPalette::Classic: return AppLocalizations::forLanguage(english).readerPaletteClassic();
    case ZorvaPalette::Green: return AppLocalizations::forLanguage(english).readerPaletteGreen();
    case ZorvaPalette::Blue: return AppLocalizations::forLanguage(english).readerPaletteBlue();
    case ZorvaPalette::Light: return AppLocalizations::forLanguage(english).readerPaletteLight();
    case ZorvaPalette::Warm: return AppLocalizations::forLanguage(english).readerPaletteWarm();
    case ZorvaPalette::Dark: return AppLocalizations::forLanguage(english).readerPaletteDark();
    }
    return {};
}

mushafcore::PageFrameStyle ReaderPalette::pageFrameFor(ZorvaPalette palette)
{
    return palette == ZorvaPalette::Blue ? mushafcore::PageFrameStyle::blueArabesque : mushafcore::PageFrameStyle::none;
}

// Colours and darkness come from the theme's spec, while the label, the classic flag and the page
// frame are decided here from the palette itself.
mushafcore::ReaderSwatch ReaderPalette::swatchFor(ZorvaPalette palette, bool english)
{
    const ZorvaPaletteSpec& spec = ZorvaEduTheme::specFor(palette);
    mushafcore::ReaderSwatch swatch;
    swatch.seed = spec.swatch;
    swatch.pageBackground = spec.pageBackground;
    swatch.textColor = spec.pageText;
    swatch.accent = spec.accent;
    swatch.label = labelFor(palette, english);
    swatch.isDark = spec.dark;
    swatch.isClassic = palette == ZorvaPalette::Classic;
    swatch.pageFrame = pageFrameFor(palette);
    return swatch;
}

void ReaderPalette::seed(bool english) { seed(english, AppSettings::instance()); }
void ReaderPalette::adopt(int index) { adopt(index, AppSettings::instance()); }
void ReaderPalette::toggleDark() { toggleDark(AppSettings::instance()); }

// The swatches go in before the index, which refers to a place in that list, and applyCurrent()
// comes last so it works on the new selection. Seeding again with the other language replaces the
// labels.
void ReaderPalette::seed(bool english, const AppSettings& settings)
{
    std::vector<mushafcore::ReaderSwatch> swatches;
    swatches.reserve(kCount);
    for (ZorvaPalette palette : kOrder)
        swatches.push_back(swatchFor(palette, english));
    mushafcore::QuranReaderTheme& theme = mushafcore::QuranReaderTheme::instance();
    theme.setSwatches(std::move(swatches));
    theme.setModeIndex(positionOf(settings.palette()));
    theme.applyCurrent();
}

void ReaderPalette::adopt(int index, AppSettings& settings)
{
    if (index < 0 || index >= kCount)
        return;
    // Only a real change is stored, so a mode change that merely repeats the app palette starts no
    // write.
    if (kOrder[index] != settings.palette())
        fireAndForget(settings.setPalette(kOrder[index]), u"reader palette"_qs);
}

// Takes the settings as const because it stores nothing itself. From Warm it sets mode 6 (Dark);
// once that is adopted, the next call finds a dark palette and sets lightPalette(), Warm again,
// mode 5.
void ReaderPalette::toggleDark(const AppSettings& settings)
{
    const bool dark = ZorvaEduTheme::specFor(settings.palette()).dark;
    const ZorvaPalette target = dark ? settings.lightPalette() : ZorvaPalette::Dark;
    mushafcore::QuranReaderTheme::instance().setMode(positionOf(target));
}

// Both the 1405 and 1421 banners share Classic; a value outside the cases falls back to Light.
ZorvaPalette ReaderPalette::paletteForFrame(mushafcore::SurahFrameStyle style)
{
    using mushafcore::SurahFrameStyle;
    switch (style) {
    case SurahFrameStyle::standard: return ZorvaPalette::Light;
    case SurahFrameStyle::madinahLarge: return ZorvaPalette::Blue;
    case SurahFrameStyle::madinahPremium: return ZorvaPalette::Green;
    case SurahFrameStyle::madinah1405:
    case SurahFrameStyle::madinah1421: return ZorvaPalette::Classic;
    }
    return ZorvaPalette::Light;
}

// For example, madinahLarge gives Blue, so the mode becomes 3.
void ReaderPalette::followSurahFrame(mushafcore::SurahFrameStyle style)
{
    mushafcore::QuranReaderTheme::instance().setMode(positionOf(paletteForFrame(style)));
}

void ReaderPalette::followPackPrint()
{
    mushafcore::QuranReaderTheme::instance().setMode(positionOf(ZorvaPalette::Classic));
}

// The returned families are ignored: the calls are made for the loading they start.
void ReaderPalette::prewarmAyahMarks()
{
    for (ZorvaPalette palette : kOrder) {
        const ZorvaPaletteSpec& spec = ZorvaEduTheme::specFor(palette);
        mushafcore::QuranFontsService::ayahNumberFamilyFor(spec.accent, spec.pageText, spec.pageBackground);
    }
    // The paper of the book-on-desk look.
    mushafcore::QuranFontsService::ayahNumberFamilyFor(QColor::fromRgba(0xFF8A5A1Eu), QColor::fromRgba(0xFF2B1D0Eu),
                                                    QColor::fromRgba(0xFFF2E2C4u));
}

} // namespace zorva
