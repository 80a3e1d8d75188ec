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

// The library's own document builder, stopped at the depth limit, with every
// parse failure (a number out of range included) kept as text instead of thrown.
template <typename BasicJson>
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<BasicJson> {
    using Base = nlohmann::detail::json_sax_dom_parser<BasicJson>;

public:
    explicit DepthLimitedBuilder(BasicJson& root) : Base(root, false) {}

    bool start_object(std::size_t size) { return enter() && Base::start_object(size); }
    bool start_array(std::size_t size) { return enter() && Base::start_array(size); }
    bool end_object()
    {
        --m_depth;
        return Base::end_object();
    }
    bool end_array()
    {
        --m_depth;
        return Base::end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        m_error = error.what();
        return false;
    }

    const std::string& error() const { return m_error; }

private:
    bool enter()
    {
        if (++m_depth <= kMaxJsonDepth)
            return true;
        m_error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }

    int m_depth = 0;
    std::string m_error;
};

} // namespace detail

// One JSON document from its UTF-8 bytes, or nothing (the reason in `error`
// when given). Works for the ordered and the plain value types.
template <typename BasicJson>
std::optional<BasicJson> decodeStrictJson(std::string_view bytes, std::string* error = nullptr)
{
    const auto refuse = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return std::optional<BasicJson>();
    };
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return refuse("a byte-order mark before the document");
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        return refuse("a NUL byte at offset " + std::to_string(nul));
    BasicJson root;
    detail::DepthLimitedBuilder<BasicJson> builder(root);
    bool decoded = false;
    try {
        decoded = BasicJson::sax_parse(bytes.data(), bytes.data() + bytes.size(), &builder);
    } catch (const nlohmann::detail::exception& failure) {
        return refuse(failure.what());
    }
    if (!decoded)
        return refuse(builder.error());
    return root;
}

// The two value types are decoded in strict_json.cpp alone: the library's parser is
// compiled (and optimised) once there instead of again in every file that reads JSON.
extern template std::optional<nlohmann::json> decodeStrictJson<nlohmann::json>(std::string_view, std::string*);
extern template std::optional<nlohmann::ordered_json> decodeStrictJson<nlohmann::ordered_json>(std::string_view,
                                                                                                std::string*);

} // namespace zorva
