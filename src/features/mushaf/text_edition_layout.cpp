/*
 * Computes page layout from its arguments alone: it splits a page's ayahs into blocks, fits font
 * sizes and finds the hizb. Lined pages get their size directly from measured word widths, and
 * band heights build on such a size; flowing pages are sized by trial through a height callback.
 */
#include "features/mushaf/text_edition_layout.h"

#include "content/quran_divisions.h"

#include <algorithm>
#include <cmath>

namespace zorva::text_leaf {

QList<LeafBlock> flowingBlocks(const MushafTextPage& page, const MushafTextData& data)
{
    QList<LeafBlock> blocks;
    QList<MushafAyah> run;
    // The empty check keeps a page that opens with ayah 1 from getting a blank block before its
    // band.
    const auto closeRun = [&] {
        if (!run.isEmpty())
            blocks.append({run, LeafBlockKind::ayat, {}, 0});
        run.clear();
    };
    for (const MushafAyah& ayah : page.ayat) {
        if (ayah.ayah == 1) {
            closeRun();
            blocks.append({{}, LeafBlockKind::band, data.nameOf(ayah.surah), ayah.surah});
            if (ayah.surah != 9)
                blocks.append({{}, LeafBlockKind::basmala, data.basmala(), 0});
        }
        run.append(ayah);
    }
    closeRun();
    return blocks;
}

std::optional<QString> ayahNumberDigits(const QString& word)
{
    QString kept;
    for (const QChar c : word) {
        // Spaces go too, but a tatweel keeps the word plain text.
        if (!isNumberWordMark(c) && c != u' ')
            kept.append(c);
    }
    kept = kept.trimmed();
    if (kept.isEmpty())
        return std::nullopt;
    for (const QChar c : kept) {
        if (c.unicode() < 0x0660 || c.unicode() > 0x0669)
            return std::nullopt;
    }
    return kept;
}

std::optional<double> linedFontSize(double width, double height, const QList<QList<double>>& wordWidthsAt100)
{
    const auto lineCount = static_cast<double>(wordWidthsAt100.size());
    if (lineCount == 0)
        return std::nullopt;
    // A line is two font sizes high, rounded down to a whole unit: height 600 with 15 lines gives
    // floor(39.98) / 2 = 19.5.
    double size = std::floor((height - 0.34) / lineCount) / 2;
    for (const QList<double>& words : wordWidthsAt100) {
        if (words.isEmpty())
            continue;
        double sum = 0;
        for (const double w : words)
            sum += w;
        // Row width in font sizes: five words totalling 1000 at size 100 take 10 + 0.88 + 1 =
        // 11.88, so width 400 allows about 33.6.
        const double bound = (width - 0.34) / (sum / 100 + kWordGap * static_cast<double>(words.size() - 1) + 1);
        size = std::min(size, bound);
    }
    // Written as a negation so that NaN is refused too.
    if (!(size > 0))
        return std::nullopt;
    return size;
}

double linedBandHeight(double height, int lineCount, int bandLines, double fontSize)
{
    const double spare = height - lineCount * 2 * fontSize;
    // Half the spare height goes to the bands: height 600, 15 lines, size 18 and 2 bands leave 60
    // spare, 15 extra for each.
    const double extra = bandLines > 0 && spare > 0 ? spare * 0.5 / bandLines : 0;
    return 2 * fontSize * 0.92 + extra;
}

double flowingGap(LeafBlockKind above, LeafBlockKind below, double fontSize)
{
    const bool basmala = above == LeafBlockKind::basmala || below == LeafBlockKind::basmala;
    return (basmala ? 0.85 : 0.5) * fontSize;
}

double bisectFlowingSize(const std::function<double(double)>& heightAt, double height)
{
    double lo = 4;
    double hi = 44;
    // Needs heightAt to grow with the size. If no tried size fits, the result is the untested
    // lower bound 4.
    while (hi - lo > 0.2) {
        const double mid = (lo + hi) / 2;
        if (heightAt(mid) > height - 0.34)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

int hizbOf(const SurahAyah& ayah)
{
    int quarters = 0;
    // The early break relies on kQuarterStarts being in mushaf order.
    for (const SurahAyah& start : kQuarterStarts) {
        if (start.surah > ayah.surah || (start.surah == ayah.surah && start.ayah > ayah.ayah))
            break;
        ++quarters;
    }
    // Four quarters to a hizb: 1 to 4 give 1, 5 gives 2.
    return quarters == 0 ? 0 : (quarters - 1) / 4 + 1;
}

} // namespace zorva::text_leaf
