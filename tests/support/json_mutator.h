#pragma once
// Seeded damage to JSON documents for the fuzz tests of the readers: byte-level
// damage, values replaced by values of another kind, and the hostile forms that
// once broke readers (deep nesting, numbers beyond a double, NUL bytes, a
// byte-order mark, a second value, malformed UTF-8). The same seed always gives
// the same inputs. acceptedOrRefused runs one input through a reader.

#include "utils/json.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <typeinfo>
#include <iterator>
#include <random>
#include <vector>

namespace zorva::test {

class JsonMutator {
public:
    explicit JsonMutator(unsigned seed) : m_random(seed) {}

    int below(int bound) { return bound <= 0 ? 0 : std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

    // Truncates, flips bits, sets, inserts and removes bytes; most damage falls
    // before `focusEnd`.
    QByteArray damage(QByteArray bytes, int focusEnd)
    {
        const int rounds = 1 + below(4);
        for (int r = 0; r < rounds; ++r) {
            const int end = below(3) == 0 ? int(bytes.size()) : std::min<int>(focusEnd, int(bytes.size()));
            switch (below(6)) {
            case 0: // truncate
                bytes.truncate(below(int(bytes.size()) + 1));
                break;
            case 1: // flip a bit
            case 2:
                if (end > 0) {
                    const int at = below(end);
                    bytes[at] = char(bytes[at] ^ (1 << below(8)));
                }
                break;
            case 3: // a random byte
                if (end > 0)
                    bytes[below(end)] = char(below(256));
                break;
            case 4: // insert bytes
                bytes.insert(below(int(bytes.size()) + 1), QByteArray(1 + below(8), char(below(256))));
                break;
            case 5: // remove a run
                if (!bytes.isEmpty())
                    bytes.remove(below(int(bytes.size())), 1 + below(16));
                break;
            }
        }
        return bytes;
    }

    // Replaces one value somewhere in the document with a value of another kind.
    void reshape(Json& value)
    {
        if ((value.is_object() || value.is_array()) && !value.empty() && below(3) != 0) {
            auto it = value.begin();
            std::advance(it, below(int(value.size())));
            reshape(*it);
            return;
        }
        static const std::vector<Json> replacements = {
            Json(), Json(true), Json(-1), Json(0), Json(1.5), Json(18446744073709551615ull), Json(-9223372036854775807LL - 1),
            Json("x"), Json(""), Json("../../etc/passwd"), Json(std::string(70, 'a')), Json::array(), Json::object(),
            Json::array({1, "a", nullptr}), Json{{"ar", 1}},
        };
        value = replacements[size_t(below(int(replacements.size())))];
    }

    // One of the forms that broke readers, spliced into the document.
    QByteArray hostile(QByteArray bytes)
    {
        static const int depths[] = {255, 256, 257, 1000, 100000};
        switch (below(8)) {
        case 0: { // brackets, closed or not, somewhere in the document
            const int depth = depths[below(int(std::size(depths)))];
            const bool object = below(2);
            QByteArray nest = object ? QByteArray("{\"k\":").repeated(depth) + "0" + QByteArray(depth, '}')
                                     : QByteArray(depth, '[') + QByteArray(depth, ']');
            if (below(3) == 0)
                nest.truncate(depth * (object ? 5 : 1));
            bytes.insert(below(int(bytes.size()) + 1), nest);
            break;
        }
        case 1: { // a number beyond a double in place of a digit
            static const char* numbers[] = {"1e400", "-1e400", "1e99999", "2.5E+309"};
            const QByteArray number = QByteArray(numbers[below(int(std::size(numbers)))]);
            const qsizetype digit = firstDigitFrom(bytes, below(int(bytes.size()) + 1));
            if (digit >= 0)
                bytes.replace(digit, 1, number);
            else
                bytes.append(number);
            break;
        }
        case 2: // an integer of hundreds of digits
            bytes.insert(below(int(bytes.size()) + 1), "1" + QByteArray(300 + below(200), '7'));
            break;
        case 3: // a NUL and whatever follows it
            bytes.append('\0');
            bytes.append(QByteArray(below(8), char(below(256))));
            break;
        case 4: // a NUL anywhere
            bytes.insert(below(int(bytes.size()) + 1), '\0');
            break;
        case 5:
            bytes.prepend("\xEF\xBB\xBF");
            break;
        case 6: // a second value
            bytes.append(below(2) ? QByteArray(" {}") : QByteArray("[1]"));
            break;
        case 7: { // malformed UTF-8: an overlong form, a surrogate or a lone continuation byte
            static const char* sequences[] = {"\xC0\xAF", "\xED\xA0\x80", "\x80", "\xF5\x80\x80\x80"};
            bytes.insert(below(int(bytes.size()) + 1), sequences[below(int(std::size(sequences)))]);
            break;
        }
        }
        return bytes;
    }

    // A variant of a good document: damaged bytes, a reshaped value or a hostile splice.
    QByteArray variant(const Json& good)
    {
        const QByteArray bytes = jsonBytes(good);
        switch (below(3)) {
        case 0:
            return damage(bytes, int(bytes.size()));
        case 1: {
            Json changed = good;
            for (int i = 0, n = 1 + below(3); i < n; ++i)
                reshape(changed);
            return jsonBytes(changed);
        }
        default:
            return hostile(below(4) == 0 ? damage(bytes, int(bytes.size())) : bytes);
        }
    }

private:
    static qsizetype firstDigitFrom(const QByteArray& bytes, qsizetype from)
    {
        for (qsizetype i = from; i < bytes.size(); ++i) {
            if (bytes[i] >= '0' && bytes[i] <= '9')
                return i;
        }
        return -1;
    }

    std::mt19937 m_random;
};

// Runs one fuzz input through a reader: true when it was accepted, false when
// the reader refused it with its own exception type; anything else that escapes
// fails the test.
template <typename Refusal>
bool acceptedOrRefused(const char* what, int round, const std::function<void()>& read)
{
    try {
        read();
        return true;
    } catch (const Refusal&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << what << " round " << round << " threw " << typeid(error).name() << ": " << error.what();
    } catch (...) {
        ADD_FAILURE() << what << " round " << round << " threw something that is not an exception";
    }
    return false;
}

} // namespace zorva::test
