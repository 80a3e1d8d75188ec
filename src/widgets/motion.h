#pragma once
// Whether things on screen may move. Two switches meet here so that every
// animated component asks one place:
// - reduce motion: the desktop's accessibility choice to keep animations off;
// - tickers: the root turns them off while the window is hidden, so a hidden
//   window does no per-frame or per-second work.
// Tests set both directly, which also makes motion deterministic.

#include "utils/observable.h"

namespace zorva {

class Motion : public Observable {
    Q_OBJECT
public:
    static Motion& instance();

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    bool tickersEnabled() const { return m_tickersEnabled; }
    void setTickersEnabled(bool enabled);

    // Reads the desktop's animation setting (GNOME's "enable-animations") in the
    // background and applies it; without such a setting motion stays allowed.
    static void readDesktopSetting();

private:
    using Observable::Observable;
    bool m_reduceMotion = false;
    bool m_tickersEnabled = true;
};

} // namespace zorva
