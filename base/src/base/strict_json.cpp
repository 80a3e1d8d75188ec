#include "base/strict_json.h"

namespace zorva {

template std::optional<nlohmann::json> decodeStrictJson<nlohmann::json>(std::string_view, std::string*);
template std::optional<nlohmann::ordered_json> decodeStrictJson<nlohmann::ordered_json>(std::string_view, std::string*);

} // namespace zorva
