#pragma once
// A change of look that fades in: a picture of the window as it looked is laid
// over it and fades out while the window below shows its new look.

class QWidget;

namespace zorva {

// Takes the picture of `window` now and fades it out over `durationMs`; nothing
// when motion is reduced or the window is not shown.
void crossFadeFrom(QWidget* window, int durationMs);

} // namespace zorva
