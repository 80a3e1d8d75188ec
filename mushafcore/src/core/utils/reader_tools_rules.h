#pragma once
// The arithmetic of the reader's tools: the page jump slider, the index grids'
// filter, opening offsets and page owners, and the sizes of the tools sheet and
// the surah information window.

#include "mushafcore/quran_models.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mushafcore {

namespace PageJump {
inline constexpr double kDragRate = 0.33;
// A pending page moved by a horizontal drag of `dx` logical pixels (rightwards up).
double dragged(double page, double dx);
// One page back or on from a possibly fractional page.
double stepped(double page, int delta);
// The page shown and opened: halves round upwards.
int rounded(double page);
// The thumb's alignment, -1 flush left (page 1) to +1 flush right (page 604).
double thumbAlignment(double page);
// The slider's starting page: the reader's page, else 1.
double initial(std::optional<int> readerPage);
// A typed page number in any script's decimal digits, clamped to the mushaf's
// pages; nothing when the text holds no digit or anything but digits.
std::optional<int> typed(QStringView text);
} // namespace PageJump

namespace IndexRules {
// The 0-based surah indexes that pass the filter, best first; every index when
// the query holds nothing to match.
std::vector<int> surahMatches(const QString& query, const std::vector<SurahNamesModel>& names);
// Owner names of pages 1..604 (entry 0 stays empty): a page shared by several
// surahs is labelled with the last of them.
QStringList pageOwners(const std::vector<SurahModel>& surahs, const QStringList& names,
                       const std::function<int(const AyahModel&)>& pageOf);
// Row heights grow with the text scale, twice at most.
double scaledRowHeight(double base, double textScale);
// The grid opens with the current card's row second from the top.
double openingOffset(std::optional<int> initialIndex, int columns, double rowHeight);
// The metadata names the place in Arabic or in English, by source.
bool isMeccan(const QString& revelationType);
// "مكية · آياتها: ٧" / "Meccan · 7 verses".
QString surahMeta(const QString& languageCode, int ayahCount, bool isMeccan);
} // namespace IndexRules

struct ToolSheetSize {
    std::optional<qreal> maxWidth; // none: the dialog's own 560
    qreal height = 0;               // asked for; the dialog may give less
};
// Landscape windows give the sheet half their width and 90 % of their height.
ToolSheetSize toolSheetSize(QSizeF window);

// The surah information frame inside a window of the style's maximum size.
QSizeF surahInfoFrameSize(qreal maxWidth, qreal maxHeight);

} // namespace mushafcore
