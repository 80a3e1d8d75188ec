#pragma once
// Justifying one line of Arabic by lengthening letter joins with tatweel
// (kashida) instead of widening the spaces. The divine name and the listed
// words keep their written form.

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <vector>

namespace mushafcore {

// Where a tatweel may go: string indexes at which it would be inserted.
std::vector<int> kashidaSlots(const QString& line, const QStringList& neverStretched);
// The line with as many tatweels as fit in `targetWidth`, spread over the
// slots in turn; the line itself when it has no slot or is already too wide.
QString kashidaJustify(const QString& line, qreal targetWidth, const QFontMetricsF& metrics,
                       const QStringList& neverStretched);
// The letters of a word without its marks (for comparing words).
QString arabicSkeleton(const QString& word);

} // namespace mushafcore
