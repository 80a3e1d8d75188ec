/*
 * Keeps the chosen palette index and, separately, the colours last applied from a palette. setMode
 * does the full change: it stores the index, applies the colours and lets the page frame follow.
 * setModeIndex only stores the index, so the applied colours stay until applyCurrent is called.
 */
#include "mushafcore/quran_reader_theme.h"

#include "mushafcore/page_reader_state.h"

namespace mushafcore {

QuranReaderTheme& QuranReaderTheme::instance()
{
    static QuranReaderTheme theme;
    return theme;
}

void QuranReaderTheme::setModeIndex(int index)
{
    if (m_mode == index)
        return;
    m_mode = index;
    emit modeChanged(index);
}

// Empty for any index outside the list, such as -1, or 7 with seven palettes.
std::optional<ReaderSwatch> QuranReaderTheme::current() const
{
    if (m_mode < 0 || m_mode >= static_cast<int>(m_swatches.size()))
        return std::nullopt;
    return m_swatches[static_cast<size_t>(m_mode)];
}

bool QuranReaderTheme::isDarkPage() const
{
    const std::optional<ReaderSwatch> swatch = current();
    return swatch && swatch->isDark;
}

void QuranReaderTheme::applyCurrent()
{
    if (current())
        applyPage(m_mode);
}

void QuranReaderTheme::setMode(int index)
{
    if (index < 0 || index >= static_cast<int>(m_swatches.size()))
        return;
    // Must be read before the index changes, or the old frame would be the new palette's.
    const std::optional<ReaderSwatch> before = current();
    const PageFrameStyle oldFrame = before ? before->pageFrame : PageFrameStyle::none;
    setModeIndex(index);
    applyPage(index);
    PageFrameChoice::instance().followPalette(oldFrame, m_swatches[static_cast<size_t>(index)].pageFrame);
}

void QuranReaderTheme::applyPage(int index)
{
    // at() throws on a bad index; both callers check the range first.
    const ReaderSwatch& swatch = m_swatches.at(static_cast<size_t>(index));
    m_applied = ReaderPaletteColors{swatch.pageBackground, swatch.textColor, swatch.accent, swatch.isDark};
    emit colorsApplied();
}

void QuranReaderTheme::fillPageState(PageReaderState& state) const
{
    const std::optional<ReaderSwatch> swatch = current();
    state.paletteIndex = swatch ? m_mode : -1;
    state.paletteClassic = !swatch || swatch->isClassic;
    // With nothing applied, the state keeps the colours it came with.
    if (!m_applied)
        return;
    state.accent = m_applied->accent;
    // The palette's one page and text colour hold whichever way the page is asked for.
    state.backgroundLight = state.backgroundDark = m_applied->pageBackground;
    state.textLight = state.textDark = m_applied->textColor;
}

} // namespace mushafcore
