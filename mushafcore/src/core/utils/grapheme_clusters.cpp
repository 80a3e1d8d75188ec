/*
 * Counts and cuts text at the grapheme boundaries found by QTextBoundaryFinder, so both functions
 * agree on what one character is.
 */
#include "core/utils/grapheme_clusters.h"

#include <QTextBoundaryFinder>

namespace mushafcore {

int graphemeClusterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each boundary after the start closes one cluster; empty text has none.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstGraphemeClusters(const QString& text, int clusters)
{
    if (clusters <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        if (++count == clusters)
            return text.left(finder.position());
    // The text has fewer clusters than asked for.
    return text;
}

} // namespace mushafcore
