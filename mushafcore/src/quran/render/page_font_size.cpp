/*
 * Picks the font size for a page from the window first and from the page number second. Both page
 * sizes ask screenFontSize, and its zero sends them on to the table or the common size. The hafs
 * size follows the width alone and leaves the font factor out.
 */
#include "quran/render/page_font_size.h"

#include <algorithm>
#include <initializer_list>

namespace mushafcore {

namespace {

// Page numbers count from 1, while getFontSize takes an index from 0.
struct PageSizeRow {
    std::initializer_list<int> pages;
    double size;
};

// Pages whose printed lines run wider or narrower than the rest.
const PageSizeRow kPageSizes[] = {
    {{1, 2}, 25},
    {{145, 585}, 22.7},
    {{523, 532, 533, 577}, 22.5},
    {{116, 156}, 23.4},
    {{34, 50, 56, 57, 269, 368, 372, 376, 409, 435, 444, 448, 527, 535, 565, 566, 568, 569, 574, 578, 581, 584, 587,
      589, 590, 592, 593},
     23},
    {{70}, 23.5},
    {{51, 501}, 23.7},
    {{575}, 23},
    {{371, 446, 447, 567, 576}, 22.8},
};
constexpr double kOtherPages = 23.1;

} // namespace

ScreenMetrics ScreenMetrics::forWindow(const QSizeF& window)
{
    ScreenMetrics screen;
    screen.window = window;
    screen.widthFactor = window.width() / 375.0;
    screen.heightFactor = window.height() / 812.0;
    // The tighter side decides: a 750 x 812 window has factors 2 and 1, so text keeps factor 1.
    screen.fontFactor = std::min(screen.widthFactor, screen.heightFactor);
    return screen;
}

double PageFontSizeHelper::screenFontSize(const ScreenMetrics& screen, bool portrait)
{
    if (!portrait)
        return 35 * screen.fontFactor;
    // In portrait this is the width, so widths from 360 to 600 reach the zero below and get a size
    // by page.
    const double shorter = std::min(screen.window.width(), screen.window.height());
    if (shorter > 600)
        return 15 * screen.fontFactor;
    if (screen.window.width() < 360)
        return 20 * screen.fontFactor;
    return 0;
}

double PageFontSizeHelper::getFontSize(int pageIndex, const ScreenMetrics& screen)
{
    if (const double s = screenFontSize(screen, screen.isPortrait()); s > 0)
        return s;
    const int page = pageIndex + 1;
    for (const PageSizeRow& row : kPageSizes) {
        if (std::find(row.pages.begin(), row.pages.end(), page) != row.pages.end())
            return row.size * screen.fontFactor;
    }
    return kOtherPages * screen.fontFactor;
}

double PageFontSizeHelper::regularFontSize(const ScreenMetrics& screen)
{
    if (const double s = screenFontSize(screen, screen.isPortrait()); s > 0)
        return s;
    return kOtherPages * screen.fontFactor;
}

double PageFontSizeHelper::hafsFontSize(const ScreenMetrics& screen, double width)
{
    // A width of zero or less means that the window's width is used.
    const double w = width > 0 ? width : screen.window.width();
    const double k = std::clamp(w / 392.72727272727275, 0.6, 1.6);
    double size = 22 * k;
    if (screen.window.width() > screen.window.height())
        size *= 0.9;
    return std::clamp(size, 16.0, 48.0);
}

} // namespace mushafcore
