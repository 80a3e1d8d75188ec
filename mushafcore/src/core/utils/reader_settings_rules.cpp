/*
 * Works out what the reader's settings window shows: its sections, the section that follows the
 * scroll position, the sizes of its parts and the rows of the page flow card. The functions keep
 * no state and decide from their arguments or from the condition fields alone. The colouring
 * conditions build on each other, and the section list is derived from them.
 */
#include "mushafcore/reader_settings_rules.h"

#include "mushafcore/reader_texts.h"

#include <algorithm>

namespace mushafcore {

QString settingsSectionLabel(SettingsSection section, const QString& languageCode)
{
    switch (section) {
    case SettingsSection::mushaf: return ql::settingsSectionMushaf(languageCode);
    case SettingsSection::appearance:
        return ql::settingsSectionAppearance(languageCode);
    case SettingsSection::colouring:
        return ql::settingsSectionColouring(languageCode);
    case SettingsSection::tools: return ql::settingsSectionTools(languageCode);
    }
    return {};
}

QString settingsSectionIcon(SettingsSection section)
{
    switch (section) {
    case SettingsSection::mushaf: return QStringLiteral("menu_book");
    case SettingsSection::appearance: return QStringLiteral("palette");
    case SettingsSection::colouring: return QStringLiteral("format_color_fill");
    case SettingsSection::tools: return QStringLiteral("construction");
    }
    return {};
}

// Tasmee overrides both reasons for showing the card.
bool ReaderSettingsConditions::thematicShown() const
{
    return !tasmee && (thematicPresent || thematicDownloadAttached);
}

bool ReaderSettingsConditions::tajweedApplies() const
{
    // Tajweed colours exist only for the built-in print in its own glyph fonts.
    return fontsSelected == 0 && !packPrintActive;
}

bool ReaderSettingsConditions::colouringShown() const
{
    return thematicShown() || tajweedApplies() || tenRecitationsAvailable || mistakesDelegateAttached;
}

std::vector<SettingsSection> ReaderSettingsConditions::shownSections() const
{
    std::vector<SettingsSection> sections{SettingsSection::mushaf, SettingsSection::appearance};
    if (colouringShown())
        sections.push_back(SettingsSection::colouring);
    sections.push_back(SettingsSection::tools);
    return sections;
}

// The offsets run parallel to kSettingsSections, with an empty slot for a section that is not laid
// out. The loop goes on after a match, so the last heading at or above the line, 48 px below the
// scroll position, wins.
std::optional<SettingsSection> followedSection(const std::array<std::optional<double>, 4>& offsets, double pixels,
                                               double maxExtent)
{
    std::optional<SettingsSection> taken;
    // Content too short to scroll has an extent of 0 and counts as being at its end at once, which
    // selects the last section laid out.
    const bool atEnd = pixels >= maxExtent - 1;
    for (size_t i = 0; i < kSettingsSections.size(); ++i) {
        if (!offsets[i])
            continue;
        if (atEnd || *offsets[i] <= pixels + 48)
            taken = kSettingsSections[i];
    }
    return taken;
}

QSizeF readerSettingsMaxSize(QSizeF window)
{
    return {1040, std::min(0.88 * window.height(), 820.0)};
}

// 488 is two columns of 240 with a gap of 8.
int frameChoiceColumns(double width) { return width >= 488 ? 2 : 1; }

double frameChoiceWidth(double width)
{
    const int columns = frameChoiceColumns(width);
    return (width - (columns - 1) * 8) / columns;
}

// There is one gap of 8 fewer than swatches: 316 for 3 swatches is (316 - 16) / 3 = 100. A count
// of 0 returns early instead of dividing by zero.
double readerSwatchWidth(double availableWidth, int count)
{
    if (count <= 0)
        return 0;
    return (availableWidth - (count - 1) * 8) / count;
}

PageFlowCardRows pageFlowCardRows(PageFlow flow, bool forced, QSizeF window, QuranDisplayMode chosen)
{
    if (forced)
        return {};
    // The test is made on the effective mode, since the mode chosen may not be the one in force
    // for this flow and window.
    const QuranDisplayMode mode = QuranDisplayModeExtension::effectiveMode(flow, forced, window, chosen);
    if (mode != QuranDisplayMode::defaultMode && mode != QuranDisplayMode::singleScrollable
        && mode != QuranDisplayMode::dualPage)
        return {};
    return {true, flow == PageFlow::spread, flow != PageFlow::vertical};
}

} // namespace mushafcore
