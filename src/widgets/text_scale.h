#pragma once
// The interface's text scale: how much larger than standard the desktop draws
// text. Layout lengths that hold text (a row, a cell, a breakpoint between two
// layouts) grow by it, so larger text keeps its room instead of being cut.

namespace zorva {

// The text scale from the size the desktop gives a 20-pixel text; never below 1.
double textScale(double scaledTwenty);
// The size the desktop gives a 20-pixel text: Qt scales text with the font DPI
// (QT_FONT_DPI, or the desktop's own text scaling through its font DPI) over the
// standard 96, independently of the pixel scale that scales everything alike.
double desktopScaledTwenty();
// The desktop's text scale now: the two above together.
double interfaceTextScale();
// `length` logical pixels at the interface's text scale, rounded to whole pixels.
int scaledByText(double length);

} // namespace zorva
