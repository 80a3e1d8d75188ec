#pragma once

namespace prayercalc {

// A place on the earth in degrees, north and east positive.
struct Coordinates {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinates&) const = default;
};

} // namespace prayercalc
