#pragma once
// The arithmetic of a text edition's page: how a flowing page falls into blocks,
// the font size that fits a lined page, the gaps and bands, and the hizb of a
// page. Kept apart from the painting so that it can be checked by itself.

#include "features/mushaf/mushaf_text_data.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zorva {

enum class LeafBlockKind { band, basmala, ayat };

struct LeafBlock {
    QList<MushafAyah> ayat; // ayat blocks only
    LeafBlockKind kind = LeafBlockKind::ayat;
    QString text;  // band: the surah's name; basmala: the edition's basmala
    int surah = 0; // band only
    bool operator==(const LeafBlock&) const = default;
};

namespace text_leaf {

// The furniture around the body of a leaf.
inline constexpr double kSidePadding = 18;
inline constexpr double kHeaderHeight = 64;
inline constexpr double kFooterHeight = 56;
// Space of a row's words and its inset, in font sizes.
inline constexpr double kWordGap = 0.22;
inline constexpr double kInset = 0.5;

// A flowing page: each surah opening on it gets a band, and a basmala unless it
// is surah 9; the ayahs between run on as one block.
QList<LeafBlock> flowingBlocks(const MushafTextPage& page, const MushafTextData& data);

// The digits a word shows in the ayah-number face: invisible marks and spaces
// dropped, Arabic-Indic digits only. Unlike the data's reading, a tatweel keeps
// the word plain text.
std::optional<QString> ayahNumberDigits(const QString& word);

// The font size of a lined page in a body of width x height, from the widths
// of each line's words measured at size 100; none when nothing fits.
std::optional<double> linedFontSize(double width, double height, const QList<QList<double>>& wordWidthsAt100);
// The height of a surah-name line: spare height is shared out to the band lines.
double linedBandHeight(double height, int lineCount, int bandLines, double fontSize);

// The space between two neighbouring blocks of a flowing page.
double flowingGap(LeafBlockKind above, LeafBlockKind below, double fontSize);
// The largest size, by bisection between 4 and 44, whose blocks fit the height.
double bisectFlowingSize(const std::function<double(double)>& heightAt, double height);

// The hizb (1..60) of an ayah; 0 before the first quarter.
int hizbOf(const SurahAyah& ayah);

} // namespace text_leaf
} // namespace zorva
