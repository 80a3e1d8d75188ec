#pragma once
// The home screen's layout numbers, as plain functions so that the screen and
// its tests share them.

#include "widgets/text_scale.h"

namespace zorva::home {

inline constexpr double kCornerRoom = 64;      // above the content, times the text scale
inline constexpr double kOuterPadding = 24;    // around the scrolling content
inline constexpr double kMaxContentWidth = 1800;
inline constexpr double kFitMinFactor = 0.75;
inline constexpr double kGridSpacing = 16;
inline constexpr double kMinTileWidth = 220;   // times the text scale
inline constexpr double kBandGap = 16;
inline constexpr double kBandOneRowWidth = 900; // times the text scale
inline constexpr double kLockupAspect = 739.0 / 1171.0;
inline constexpr double kServiceCardAspect = 300.0 / 170.0;

// The interface's text scale, shared with the features the home opens.
using zorva::desktopScaledTwenty;
using zorva::textScale;
// The logo lockup's height for the height available to the screen.
double lockupHeight(double availableHeight);
// The width of the centred content column for the width available to the screen.
double contentWidth(double availableWidth);
// The column's target height for the fit-height scaling.
double fitTargetHeight(double availableHeight, double scale);

struct ServiceGrid {
    int columns = 1;
    double tileWidth = 0;
};
// The service cards' columns and tile width in a column `width` wide.
ServiceGrid serviceGrid(double width, double scale);
// A service card's height for its width: larger text makes it taller.
double serviceCardHeight(double width, double scale);

struct TopBand {
    double height = 0; // of each row
    bool oneRow = false;
};
// The top band of the prayer, calendar and moment cards in a band `width` wide.
TopBand topBand(double width, double scale);

} // namespace zorva::home
