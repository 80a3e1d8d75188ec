#pragma once
// Slow scrolling in whole device pixels: the distance earned each frame is
// carried until it makes at least one device pixel, so glyphs never land
// between pixels and stay sharp however slowly the text moves.

#include <optional>

namespace mushafcore {

class PixelSnappedStep {
public:
    struct Step {
        double carry = 0;
        // Where to move (logical pixels), when a whole device pixel was earned.
        std::optional<double> target;
    };

    static Step advance(double carry, double pixels, double ratio);
    // The ratio when it is finite and above 0, else 1.
    static double validRatio(double ratio);
};

} // namespace mushafcore
