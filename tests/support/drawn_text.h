#pragma once
// What the text engine really draws a text with: the families of the glyph runs
// (in lower case: a family reached through a substitution comes back lower-cased)
// and whether any glyph is missing (drawn as an empty box).

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

namespace zorva::test {

struct DrawnText {
    QStringList families;
    bool missingGlyph = false;
};

inline DrawnText drawnText(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    DrawnText drawn;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString family = run.rawFont().familyName().toLower();
        if (!drawn.families.contains(family))
            drawn.families.append(family);
        for (quint32 glyph : run.glyphIndexes())
            drawn.missingGlyph = drawn.missingGlyph || glyph == 0;
    }
    return drawn;
}

} // namespace zorva::test
