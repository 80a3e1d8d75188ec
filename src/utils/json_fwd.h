#pragma once
// The Json type by name only, for headers that pass it around without looking
// inside: the full library costs every file that includes it.

#include <nlohmann/json_fwd.hpp>

namespace zorva {

using Json = nlohmann::ordered_json;

} // namespace zorva
