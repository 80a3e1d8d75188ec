#pragma once
// Pieces shared by the reader's tools: their fonts, the way a tool closes the
// sheet it sits in, a tinted icon and a small icon button.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

namespace mushafcore::tools {

// A reader font family ("hafs", "kufi", "naskh", …) at a pixel size.
QFont familyFont(const QString& family, qreal pixelSize, int weight = 400);
// The reader's interface font of the language.
QFont toolFont(const QString& languageCode, qreal pixelSize, int weight = 400);
// The Quran-script font.
QFont quranFont(qreal pixelSize, int weight = 400);
// Where a line of `font` goes in `box` when the box is shared out in proportion to
// the face's ascent and descent. The Quran face keeps far more room above its
// baseline than below it, so its full height centred in a shorter box leaves the
// letters that reach below the baseline (ر, و, ي) cut off. Draw in the result with
// Qt::AlignTop and Qt::TextDontClip.
QRectF quranLineBox(const QFont& font, const QRectF& box);
// The surah-name glyph font, or none when the asset cannot be read.
std::optional<QFont> surahNameFont(qreal pixelSize);
// The text that the surah-name font draws as the calligraphic name of surah `number`.
QString surahNameGlyphs(int number);

// Closes the dialog that holds `widget`; nothing when it sits in none.
void closeToolSheet(QWidget* widget);

QColor faded(QColor colour, qreal opacity);

// A Material icon tinted in one colour.
class ToolIcon : public QWidget {
    Q_OBJECT
public:
    ToolIcon(const QString& materialName, qreal size, QColor tint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray m_svg;
    QColor m_tint;
};

// A round or flat icon button with a tooltip and an accessible name.
class ToolIconButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        qreal diameter = 34;
        qreal iconSize = 18;
        QColor icon;
        QColor fill;   // invalid: none
        QColor border; // invalid: none
    };
    ToolIconButton(const QString& materialName, Look look, const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray m_svg;
    Look m_look;
};

// One of a row of mutually exclusive tabs: the selected one on a rounded fill.
class PillTabButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QMarginsF inset;
        qreal radius = 8;
        QColor fill;
        QFont font;
        QFont selectedFont;
        QColor text;
        QColor selectedText;
    };
    PillTabButton(const QString& caption, Look look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace mushafcore::tools
