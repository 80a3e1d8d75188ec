#pragma once
// The one way into a JSON value from stored, packaged or received bytes, for the
// App (utils/json.h wraps it) and the reader alike. Stricter than the library
// alone: no byte-order mark, no NUL (the library would take it for the end of
// the input and let anything follow), nothing after the value, numbers within a
// double, and at most kMaxJsonDepth levels of nesting.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zorva {

// The most arrays and objects a decoded document may nest. Copying, comparing
// and writing a value recurse once per level, so a deeper document (a few
// hundred kilobytes of brackets) would exhaust the stack of whoever handles it.
inline constexpr int kMaxJsonDepth = 256;

namespace detail {

// What every strict reading shares: the depth count of the value being read and
// the reason it was refused, a parse failure (a number out of range included)
// kept as text instead of thrown.
class StrictJsonGuard {
public:
    bool enter()
    {
        if (++m_depth <= kMaxJsonDepth)
            return true;
        m_error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    void leave() { --m_depth; }
    // Levels open around the current value: 0 outside the document.
    int depth() const { return m_depth; }
    bool refuse(const nlohmann::detail::exception& error)
    {
        m_error = error.what();
        return false;
    }
    const std::string& error() const { return m_error; }

private:
    int m_depth = 0;
    std::string m_error;
};

// The library's own document builder, stopped at the depth limit.
template <typename BasicJson>
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<BasicJson> {
    using Base = nlohmann::detail::json_sax_dom_parser<BasicJson>;

public:
    explicit DepthLimitedBuilder(BasicJson& root) : Base(root, false) {}

    bool start_object(std::size_t size) { return m_guard.enter() && Base::start_object(size); }
    bool start_array(std::size_t size) { return m_guard.enter() && Base::start_array(size); }
    bool end_object()
    {
        m_guard.leave();
        return Base::end_object();
    }
    bool end_array()
    {
        m_guard.leave();
        return Base::end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        return m_guard.refuse(error);
    }

    const std::string& error() const { return m_guard.error(); }

private:
    StrictJsonGuard m_guard;
};

} // namespace detail

// Runs a SAX handler over one JSON document's UTF-8 bytes under the strict rules,
// for a reader that keeps only part of a large document. The handler counts its
// depth with a detail::StrictJsonGuard and gives the guard's reason as `error()`.
// False (the reason in `error` when given) when the bytes are refused.
template <typename BasicJson, typename Sax>
bool parseStrictJson(std::string_view bytes, Sax& sax, std::string* error = nullptr)
{
    const auto refuse = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return refuse("a byte-order mark before the document");
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        return refuse("a NUL byte at offset " + std::to_string(nul));
    try {
        if (BasicJson::sax_parse(bytes.data(), bytes.data() + bytes.size(), &sax))
            return true;
    } catch (const nlohmann::detail::exception& failure) {
        return refuse(failure.what());
    }
    return refuse(sax.error());
}

// One JSON document from its UTF-8 bytes, or nothing (the reason in `error`
// when given). Works for the ordered and the plain value types.
template <typename BasicJson>
std::optional<BasicJson> decodeStrictJson(std::string_view bytes, std::string* error = nullptr)
{
    BasicJson root;
    detail::DepthLimitedBuilder<BasicJson> builder(root);
    if (!parseStrictJson<BasicJson>(bytes, builder, error))
        return std::nullopt;
    return root;
}

// The two value types are decoded in strict_json.cpp alone: the library's parser is
// compiled (and optimised) once there instead of again in every file that reads JSON.
extern template std::optional<nlohmann::json> decodeStrictJson<nlohmann::json>(std::string_view, std::string*);
extern template std::optional<nlohmann::ordered_json> decodeStrictJson<nlohmann::ordered_json>(std::string_view,
                                                                                                std::string*);

} // namespace zorva
