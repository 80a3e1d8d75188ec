#pragma once
// What the reader settings window shows and where its navigation stands, as
// plain rules over what the reader reports.

#include "mushafcore/display_modes.h"

#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace mushafcore {

enum class SettingsSection { mushaf, appearance, colouring, tools };
inline constexpr std::array<SettingsSection, 4> kSettingsSections{
    SettingsSection::mushaf, SettingsSection::appearance, SettingsSection::colouring, SettingsSection::tools};

QString settingsSectionLabel(SettingsSection section, const QString& languageCode);
// A Material icon name.
QString settingsSectionIcon(SettingsSection section);

// What decides the window's sections, read at each build.
struct ReaderSettingsConditions {
    bool tasmee = false;
    bool thematicPresent = false;
    bool thematicDownloadAttached = false;
    int fontsSelected = 0;
    bool packPrintActive = false;
    bool tenRecitationsAvailable = false;
    bool mistakesDelegateAttached = false;

    bool thematicShown() const;
    bool tajweedApplies() const;
    bool colouringShown() const;
    std::vector<SettingsSection> shownSections() const;
};

// The section the navigation marks for a scroll position: the last section
// whose heading reached the line 48 px below the top, or the last shown one
// at the end of the content. `offsets` holds the scroll offset of each
// section's heading (in section order), none for a section not laid out.
std::optional<SettingsSection> followedSection(const std::array<std::optional<double>, 4>& offsets, double pixels,
                                               double maxExtent);

// The window's largest size: 1040 wide, 88 % of the window high up to 820.
QSizeF readerSettingsMaxSize(QSizeF window);

// Frame pickers: two columns from 488 px, each option's width.
int frameChoiceColumns(double width);
double frameChoiceWidth(double width);
// Page colour swatches: all in one row, 8 px apart.
double readerSwatchWidth(double availableWidth, int count);

// The reading-mode card: hidden when forced (tasmee or a child's path) or when
// the mode shown is none of the page modes; which switch rows it holds.
struct PageFlowCardRows {
    bool shown = false;
    bool fillsWindow = false;
    bool pageCurl = false;
};
PageFlowCardRows pageFlowCardRows(PageFlow flow, bool forced, QSizeF window, QuranDisplayMode chosen);

} // namespace mushafcore
