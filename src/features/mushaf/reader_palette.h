#pragma once
// Keeps the reader's palette list in step with the application's seven
// palettes: the reader shows the app palette, and a palette picked in the
// reader (or the night toggle) becomes the app palette.

#include "theme/zorva_palette.h"

#include <QString>

namespace mushafcore {
enum class PageFrameStyle;
enum class SurahFrameStyle;
struct ReaderSwatch;
}

namespace zorva {

class AppSettings;

class ReaderPalette {
public:
    static constexpr int kCount = 7;

    // Fills the reader's list (labels in English or Arabic), selects the app palette and applies it.
    static void seed(bool english);
    static void seed(bool english, const AppSettings& settings);
    static QString labelFor(ZorvaPalette palette, bool english);
    static mushafcore::PageFrameStyle pageFrameFor(ZorvaPalette palette);
    // Makes the app palette follow a reader index; an index outside the list changes nothing.
    static void adopt(int index);
    static void adopt(int index, AppSettings& settings);
    // Night from a light palette; back to the last light palette from a dark one.
    static void toggleDark();
    static void toggleDark(const AppSettings& settings);

    // The surah banner the reader picks brings its palette along.
    static void followSurahFrame(mushafcore::SurahFrameStyle style);
    // A downloadable print, once adopted, reads on the classic palette.
    static void followPackPrint();
    // Starts loading the tinted ayah-number fonts of every palette and of the desk paper.
    static void prewarmAyahMarks();
    static ZorvaPalette paletteForFrame(mushafcore::SurahFrameStyle style);

private:
    static mushafcore::ReaderSwatch swatchFor(ZorvaPalette palette, bool english);
};

} // namespace zorva
