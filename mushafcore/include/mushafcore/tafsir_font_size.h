#pragma once
// The tafsir text size the font-size menu changes: the tafsir controller holds
// it and redraws its views, the reader's box keeps it.

#include <QObject>

namespace mushafcore {

inline constexpr double kTafsirFontSizeMin = 20;
inline constexpr double kTafsirFontSizeMax = 50;

// What the tafsir controller offers the menu.
class TafsirFontSizeTarget : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual double fontSize() const = 0;
    // Emits fontSizeChanged() when the size differs.
    virtual void setFontSize(double size) = 0;
    // Redraws the views that follow the size.
    virtual void rebuildFontSizeViews() = 0;

signals:
    void fontSizeChanged();
};

// Sets the size (kept within 20..50), stores it under "FONT_SIZE" and redraws the views.
void changeTafsirFontSize(TafsirFontSizeTarget& target, double size);

} // namespace mushafcore
