#pragma once
// Text of the reader's own widgets: the interface font of a language at a
// pixel size, and a label drawn in one colour.

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace mushafcore {

QFont readerUiFont(const QString& languageCode, qreal px, QFont::Weight weight = QFont::Normal);
QLabel* readerTextLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);
// The font as style-sheet declarations, for a widget whose style sheet would
// otherwise take the application's button font over its own.
QString readerFontCss(const QFont& font);

} // namespace mushafcore
