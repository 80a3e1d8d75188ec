#pragma once
// The one way a number from a stored, packaged or received JSON document becomes
// an integer, for the App (utils/json.h) and the reader alike. A double outside
// the target's range (1e19 into a qint64, 1e300 into an int) is undefined
// behaviour to convert, and a sanitized build aborts on it; an unsigned value
// past the target's maximum would wrap. Both come back as nothing here, so each
// reader falls back to its own default for a bad value.

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace zorva {

// What a reader accepts besides a JSON integer.
enum class JsonWhole {
    IntegerOnly, // 3 only: 3.0 and 3.7 are refused
    Whole,       // 3 or 3.0: 3.7 is refused
    Truncate,    // any finite number, cut toward zero: 3.7 is 3, -0.5 is 0
};

// A double (from a JSON number, or from Qt's JSON where a reader still uses it) as
// a T under `rule`, or nothing: NaN, infinities, a refused fraction, out of range.
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::optional<T> integralFromDouble(double number, JsonWhole rule)
{
    using Limits = std::numeric_limits<T>;
    if (rule == JsonWhole::IntegerOnly || !std::isfinite(number))
        return std::nullopt;
    const double whole = std::trunc(number);
    if (rule == JsonWhole::Whole && whole != number)
        return std::nullopt;
    // Powers of two are exact in a double, so the bounds are exact too: a signed
    // T holds [-2^digits, 2^digits), an unsigned one [0, 2^digits).
    const double end = std::ldexp(1.0, Limits::digits);
    const double start = std::is_signed_v<T> ? -end : 0.0;
    if (!(whole >= start && whole < end))
        return std::nullopt;
    return static_cast<T>(whole);
}

// The number as a T, or nothing when it is not a number, has a fraction the rule
// refuses, or falls outside T's range. Booleans are not numbers.
template <std::integral T, typename BasicJson>
    requires(!std::same_as<T, bool>)
std::optional<T> jsonIntegral(const BasicJson& value, JsonWhole rule = JsonWhole::IntegerOnly)
{
    using Limits = std::numeric_limits<T>;
    if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(Limits::max()))
            return std::nullopt;
        return static_cast<T>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.template get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (number < static_cast<std::int64_t>(Limits::min()) || number > static_cast<std::int64_t>(Limits::max()))
                return std::nullopt;
        } else {
            if (number < 0 || static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(Limits::max()))
                return std::nullopt;
        }
        return static_cast<T>(number);
    }
    if (!value.is_number_float())
        return std::nullopt;
    return integralFromDouble<T>(value.template get<double>(), rule);
}

// For a reader whose stored value is a bound rather than a count (a page past
// the end means the last page): a number of the accepted kind, out of T's range,
// comes back as T's nearest end instead of nothing. Still nothing for what is
// not a number or has a refused fraction.
template <std::integral T, typename BasicJson>
    requires(!std::same_as<T, bool>)
std::optional<T> jsonSaturated(const BasicJson& value, JsonWhole rule = JsonWhole::IntegerOnly)
{
    if (const std::optional<T> inRange = jsonIntegral<T>(value, rule))
        return inRange;
    if (value.is_number_unsigned())
        return std::numeric_limits<T>::max();
    if (value.is_number_integer())
        return value.template get<std::int64_t>() < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    if (!value.is_number_float() || rule == JsonWhole::IntegerOnly)
        return std::nullopt;
    const double number = value.template get<double>();
    if (std::isnan(number) || (rule == JsonWhole::Whole && std::trunc(number) != number))
        return std::nullopt;
    return number < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

// The same for the member `key` of an object; nothing when it is missing or the
// value is not an object.
template <std::integral T, typename BasicJson>
    requires(!std::same_as<T, bool>)
std::optional<T> jsonIntegral(const BasicJson& object, const char* key, JsonWhole rule = JsonWhole::IntegerOnly)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return jsonIntegral<T>(*it, rule);
}

template <std::integral T, typename BasicJson>
    requires(!std::same_as<T, bool>)
std::optional<T> jsonSaturated(const BasicJson& object, const char* key, JsonWhole rule = JsonWhole::IntegerOnly)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return jsonSaturated<T>(*it, rule);
}

} // namespace zorva
