#pragma once
// For the engine's tests: a clock the test steps by hand, and a picture of two
// plain-coloured pages side by side.

#include "leafcurl/engine.h"

#include <QImage>
#include <QPainter>

#include <functional>

namespace leafcurl::testing {

class ManualCurlClock final : public CurlClock {
public:
    double nowSeconds() const override { return now; }
    void startTicking(std::function<void()> tick) override { ticker = std::move(tick); }
    void stopTicking() override { ticker = nullptr; }
    // Runs frames of 1/60 s until the ticker stops or the limit is reached.
    int run(int limit = 600)
    {
        int frames = 0;
        while (ticker && frames < limit) {
            now += 1.0 / 60.0;
            auto tick = ticker;
            tick();
            ++frames;
        }
        return frames;
    }
    double now = 100.0;
    std::function<void()> ticker;
};

inline QImage twoPages(int width, int height, QColor left, QColor right)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, left);
    painter.fillRect(width / 2, 0, width - width / 2, height, right);
    return image;
}

} // namespace leafcurl::testing
