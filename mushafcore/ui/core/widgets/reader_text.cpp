/*
 * Makes the fonts and labels of the reader's widgets and writes a font as style-sheet text.
 */
#include "core/widgets/reader_text.h"

#include "core/l10n/reader_l10n.h"

#include <QLabel>

namespace mushafcore {

QFont readerUiFont(const QString& languageCode, qreal px, QFont::Weight weight)
{
    QFont font(qlFontFamily(qlUiFont(languageCode)));
    // Qt takes whole pixels, so 13.5 becomes 14.
    font.setPixelSize(qRound(px));
    font.setWeight(weight);
    return font;
}

QLabel* readerTextLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QString readerFontCss(const QFont& font)
{
    // pixelSize() is -1 for a font sized in points; the size is then converted at 96 dots per
    // inch, so 12 points give 16 pixels.
    const int px = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96 / 72);
    return QStringLiteral("font-family: '%1'; font-size: %2px; font-weight: %3;")
        .arg(font.family())
        .arg(px)
        .arg(int(font.weight()));
}

} // namespace mushafcore
