#pragma once
// One ayah drawn by itself as the mushaf draws it, for the application's features
// that show an ayah apart from the reader (a lesson's example).

#include <QColor>

class QWidget;

namespace mushafcore {

struct SingleAyahLook {
    QColor textColor = Qt::black;
    double fontSize = 24;
    bool dark = false;
    // In the reader's tajweed colours.
    bool tajweed = true;
};

// The ayah in the glyphs of its printed page once that page's font is ready, the
// Quran text font until then; null while no reader controller is loaded.
QWidget* singleAyahView(int surah, int ayah, const SingleAyahLook& look, QWidget* parent = nullptr);

} // namespace mushafcore
