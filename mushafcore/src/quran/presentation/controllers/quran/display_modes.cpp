/*
 * Names the reader's display modes and page flows, turns integer indexes into them, and settles
 * which mode a window can show. One test of the window's room drives both the modes offered and
 * the mode in effect, so the two switch between side and inline tafsir at the same size. Nothing
 * here keeps state.
 */
#include "mushafcore/display_modes.h"

#include "mushafcore/reader_texts.h"

namespace mushafcore {

namespace {

// Equal sides count as landscape, so an 800 by 800 window has room for two without asking
// MushafSpread::fits.
bool isLandscape(QSizeF size) { return size.width() >= size.height(); }
bool roomForTwo(QSizeF size) { return isLandscape(size) || MushafSpread::fits(size); }

} // namespace

QString toName(QuranDisplayMode mode)
{
    switch (mode) {
    case QuranDisplayMode::defaultMode: return QStringLiteral("QuranDisplayMode.defaultMode");
    case QuranDisplayMode::singleScrollable: return QStringLiteral("QuranDisplayMode.singleScrollable");
    case QuranDisplayMode::dualPage: return QStringLiteral("QuranDisplayMode.dualPage");
    case QuranDisplayMode::quranWithTafsirSide: return QStringLiteral("QuranDisplayMode.quranWithTafsirSide");
    case QuranDisplayMode::ayahWithTafsirInline: return QStringLiteral("QuranDisplayMode.ayahWithTafsirInline");
    }
    return {};
}

QString toName(PageFlow flow)
{
    switch (flow) {
    case PageFlow::horizontal: return QStringLiteral("PageFlow.horizontal");
    case PageFlow::vertical: return QStringLiteral("PageFlow.vertical");
    case PageFlow::spread: return QStringLiteral("PageFlow.spread");
    }
    return {};
}

std::optional<QuranDisplayMode> displayModeFromIndex(int index)
{
    // The count itself is already out of range, since indexes start at 0.
    if (index < 0 || index >= kDisplayModeCount)
        return std::nullopt;
    return static_cast<QuranDisplayMode>(index);
}

std::optional<PageFlow> pageFlowFromIndex(int index)
{
    if (index < 0 || index >= kPageFlowCount)
        return std::nullopt;
    return static_cast<PageFlow>(index);
}

QString QuranDisplayModeExtension::labelFor(QuranDisplayMode mode, const QString& languageCode)
{
    // Only Arabic reads the Arabic labels; every other language the English ones.
    const QString code = languageCode == QLatin1String("ar") ? QStringLiteral("ar") : QStringLiteral("en");
    switch (mode) {
    case QuranDisplayMode::defaultMode: return ql::displayModeDefault(code);
    case QuranDisplayMode::singleScrollable: return ql::displayModeScrollablePage(code);
    case QuranDisplayMode::dualPage: return ql::displayModeDualPage(code);
    case QuranDisplayMode::quranWithTafsirSide: return ql::displayModeQuranTafsir(code);
    case QuranDisplayMode::ayahWithTafsirInline: return ql::displayModeAyahTafsir(code);
    }
    return {};
}

std::vector<QuranDisplayMode> QuranDisplayModeExtension::availableModes(QSizeF window)
{
    if (roomForTwo(window))
        return {QuranDisplayMode::defaultMode, QuranDisplayMode::quranWithTafsirSide};
    return {QuranDisplayMode::defaultMode, QuranDisplayMode::ayahWithTafsirInline};
}

QuranDisplayMode QuranDisplayModeExtension::effectiveMode(PageFlow flow, bool forced, QSizeF window, QuranDisplayMode chosen)
{
    if (forced)
        return QuranDisplayMode::defaultMode;
    // A side choice that no longer fits becomes the default mode at once; the page flow is not
    // consulted.
    if (chosen == QuranDisplayMode::quranWithTafsirSide)
        return roomForTwo(window) ? chosen : QuranDisplayMode::defaultMode;
    // An inline choice in a window with room for two falls through to the flow below, so with
    // PageFlow::spread it ends as dualPage.
    if (chosen == QuranDisplayMode::ayahWithTafsirInline && !roomForTwo(window))
        return chosen;
    // Only the flow leads to dualPage: a chosen dualPage with PageFlow::horizontal gives
    // defaultMode.
    return flow == PageFlow::spread && roomForTwo(window) ? QuranDisplayMode::dualPage : QuranDisplayMode::defaultMode;
}

} // namespace mushafcore
