#pragma once
// The reader's reactive state: the pages of the active print and the reader's
// choices that its views observe. The stored choices are read by the controller.

#include "mushafcore/display_modes.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/reader_value.h"

#include <vector>

namespace mushafcore {

class QuranState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // 604 lists once loaded, list i holding page i + 1 of the active print in text order.
    std::vector<std::vector<AyahModel>> pages;
    bool pagesReady = false;

    ReaderValue<int> currentPage{1};
    ReaderValue<bool> isBold{false};
    // No operation of the reader changes it; above 1.3 the page flows as text.
    ReaderValue<double> textScale{1.0};
    ReaderValue<bool> isDownloadedCodeV4Fonts{false};
    ReaderValue<std::vector<int>> fontsDownloadedList;
    // 0: the per-page glyph fonts; any other value: a text font.
    ReaderValue<int> fontsSelected{0};
    ReaderValue<bool> ayahMenuOpen{false};
    ReaderValue<bool> pageLock{false};
    ReaderValue<bool> isTajweed{false};
    ReaderValue<QuranDisplayMode> displayMode{QuranDisplayMode::defaultMode};
    ReaderValue<PageFlow> pageFlow{PageFlow::spread};
    ReaderValue<bool> bookFillsWindow{false};
    ReaderValue<bool> pageCurl{false};
    // The single page's size over its fit to the window, in QuranCtrl's steps.
    ReaderValue<double> pageZoom{1.0};
};

} // namespace mushafcore
