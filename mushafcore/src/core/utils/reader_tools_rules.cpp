/*
 * Holds the arithmetic behind the reader's tools: moving and reading a pending page number,
 * filtering and laying out the index grids, and sizing the tool windows. The functions keep no
 * state. Pages run from 1 to kQuranPageCount and surah indexes from 0, and out-of-range pages are
 * clamped instead of refused.
 */
#include "core/utils/reader_tools_rules.h"

#include "base/detail_joiner.h"
#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/surah_name_matcher.h"

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace PageJump {

// The result stays fractional so that short drags add up: 3 px is 0.99 of a page. Clamping at each
// move means a drag past the end leaves no surplus to undo on the way back.
double dragged(double page, double dx) { return std::clamp(page + kDragRate * dx, 1.0, double(kQuranPageCount)); }

double stepped(double page, int delta) { return std::clamp(page + delta, 1.0, double(kQuranPageCount)); }

int rounded(double page) { return static_cast<int>(std::floor(page + 0.5)); }

double thumbAlignment(double page)
{
    // Page 250 lies 249 / 603 = 0.413 along the track, which gives an alignment of about -0.174.
    const double f = std::clamp((page - 1.0) / (kQuranPageCount - 1), 0.0, 1.0);
    return 2.0 * f - 1.0;
}

double initial(std::optional<int> readerPage)
{
    if (!readerPage)
        return 1.0;
    return std::clamp(double(*readerPage), 1.0, double(kQuranPageCount));
}

std::optional<int> typed(QStringView text)
{
    const QStringView digits = text.trimmed();
    // Six digits keep the value at 999999 or less, so the sum below cannot overflow an int.
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    int value = 0;
    for (const QChar ch : digits) {
        const int digit = ch.digitValue();
        if (digit < 0)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // Numbers outside the mushaf are accepted and moved to its nearest end: 0 gives 1 and 9000
    // gives 604.
    return std::clamp(value, 1, kQuranPageCount);
}

} // namespace PageJump

namespace IndexRules {

std::vector<int> surahMatches(const QString& query, const std::vector<SurahNamesModel>& names)
{
    // The filter runs over indexes, so a match leads back to its names and, by adding 1, to the
    // surah number that a typed digit is compared with.
    std::vector<int> indexes(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        indexes[i] = static_cast<int>(i);
    return SurahNameMatcher::filter<int>(
        query, indexes,
        [&](const int& i) {
            const SurahNamesModel& n = names[size_t(i)];
            return QStringList{n.name, n.englishName, n.englishNameTranslation};
        },
        [](const int& i) { return i + 1; });
}

QStringList pageOwners(const std::vector<SurahModel>& surahs, const QStringList& names,
                       const std::function<int(const AyahModel&)>& pageOf)
{
    // One entry more than there are pages lets a page number be used directly as the index.
    QStringList owners;
    for (int k = 0; k <= kQuranPageCount; ++k)
        owners << QString();
    // The shorter list sets the limit, so surahs without a name are left out.
    const size_t count = std::min(surahs.size(), size_t(names.size()));
    for (size_t i = 0; i < count; ++i) {
        const SurahModel& surah = surahs[i];
        if (surah.ayahs.empty())
            continue;
        const int first = pageOf(surah.ayahs.front());
        const int last = pageOf(surah.ayahs.back());
        // Later surahs overwrite earlier ones, which is how the last surah of a shared page comes
        // to own it. The bounds keep stray page numbers inside the list.
        for (int k = std::max(first, 1); k <= std::min(last, kQuranPageCount); ++k)
            owners[k] = names[int(i)];
    }
    return owners;
}

double scaledRowHeight(double base, double textScale)
{
    // The scale is applied to 100 and divided back, as the platform rounds it.
    const double s = std::clamp(std::round(textScale * 100.0) / 100.0, 1.0, 2.0);
    // A scale of 0.8 leaves a row of 96 at 96, and a scale of 3 stops at 192.
    return base * s;
}

double openingOffset(std::optional<int> initialIndex, int columns, double rowHeight)
{
    if (!initialIndex || *initialIndex <= 0 || columns <= 0)
        return 0;
    // Index 10 in 2 columns is in row 5, so with rows of 96 the offset is 4 * (96 + 8) = 416. Row
    // 0 would come out negative and is held at 0.
    const int row = *initialIndex / columns;
    return std::max(0.0, (row - 1) * (rowHeight + 8));
}

bool isMeccan(const QString& revelationType)
{
    const QString place = revelationType.trimmed();
    // The English name matches in any letter case; any other text counts as not Meccan.
    return place == QStringLiteral("مكية") || place.compare(QStringLiteral("Meccan"), Qt::CaseInsensitive) == 0;
}

QString surahMeta(const QString& languageCode, int ayahCount, bool isMeccan)
{
    const QString revelation = isMeccan ? ql::toolsMeccan(languageCode) : ql::toolsMedinan(languageCode);
    const QString n = convertNumbersAccordingToLang(QString::number(ayahCount), languageCode);
    const QString count = qlFill(ql::toolsVerseCount(languageCode), {{u"count", n}});
    return revelation + zorva::detailJoiner(qlIsRtl(languageCode)) + count;
}

} // namespace IndexRules

ToolSheetSize toolSheetSize(QSizeF window)
{
    ToolSheetSize size;
    // A square window counts as portrait and leaves the maximum width unset.
    const bool landscape = window.width() > window.height();
    if (landscape)
        size.maxWidth = window.width() / 2;
    size.height = window.height() * (landscape ? 0.9 : 0.8);
    return size;
}

QSizeF surahInfoFrameSize(qreal maxWidth, qreal maxHeight)
{
    // The lower bounds hold even in a smaller space: 400 by 300 gives 420 by 400.
    return {std::clamp(maxWidth * 0.72, 420.0, 900.0), std::clamp(maxHeight * 0.82, 400.0, 760.0)};
}

} // namespace mushafcore
