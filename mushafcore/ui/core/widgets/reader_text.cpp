#include "core/widgets/reader_text.h"

#include "core/l10n/reader_l10n.h"

#include <QLabel>

namespace mushafcore {

QFont readerUiFont(const QString& languageCode, qreal px, QFont::Weight weight)
{
    QFont font(qlFontFamily(qlUiFont(languageCode)));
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

} // namespace mushafcore
