#pragma once
// Font sizes of the mushaf page: the printed lines of the built-in print (by
// window and, for some pages, by page), of the pack prints, and the running text
// of the flowing layout. Sizes marked "sp" in the design are multiplied by the
// reader screen's font factor (a 375 × 812 design window mapped to the real one).

#include <QSizeF>

namespace mushafcore {

// The reader window as the page renderer sees it.
struct ScreenMetrics {
    QSizeF window;
    double fontFactor = 1.0;
    double widthFactor = 1.0;
    double heightFactor = 1.0;

    bool isPortrait() const { return window.width() <= window.height(); }
    // The factors of a window for the 375 × 812 design, as the reader screen derives them.
    static ScreenMetrics forWindow(const QSizeF& window);
};

class PageFontSizeHelper {
public:
    static double getFontSize(int pageIndex, const ScreenMetrics& screen);
    static double regularFontSize(const ScreenMetrics& screen);
    static double hafsFontSize(const ScreenMetrics& screen, double width);
    // Zero when the window has no size rule of its own.
    static double screenFontSize(const ScreenMetrics& screen, bool portrait);
};

struct Responsive {
    static bool isMobile(const ScreenMetrics& screen) { return screen.window.width() <= 400; }
    static bool isMobileLarge(const ScreenMetrics& screen) { return screen.window.width() <= 465; }
};

} // namespace mushafcore
