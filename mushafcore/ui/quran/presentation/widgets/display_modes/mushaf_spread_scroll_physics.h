#pragma once
// Settling of the open book on whole spreads: one leaf is the whole viewport
// (both pages), and a release never carries past the next spread.

#include <optional>

namespace mushafcore {

struct SpreadScrollMetrics {
    double pixels = 0;
    double minScrollExtent = 0;
    double maxScrollExtent = 0;
    double viewportExtent = 0;
};

class MushafSpreadScrollPhysics {
public:
    struct Ballistic {
        enum class Kind { parent, none, spring } kind = Kind::none;
        double target = 0; // for a spring
    };
    // `parent` leaves an edge to the clamping physics (which stays put);
    // `none` when the position is already where it settles.
    static Ballistic createBallisticSimulation(const SpreadScrollMetrics& position, double velocity);
    static double targetPixels(const SpreadScrollMetrics& position, double velocity);
};

} // namespace mushafcore
