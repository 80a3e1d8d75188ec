#pragma once
// Documents that no JSON reader of the application may accept, each one a way a
// planted or damaged file once broke a reader: nesting that exhausts the stack,
// a number beyond a double, bytes hidden after a NUL, a byte-order mark, a
// second value. Wrong shapes are each reader's own and live in its tests.

#include <QByteArray>
#include <QList>

namespace zorva::test {

struct HostileDocument {
    const char* name;
    QByteArray bytes;
};

// `good` is a document the reader accepts; some hostile forms are built on it.
inline QList<HostileDocument> hostileDocuments(const QByteArray& good = "{}")
{
    const auto nested = [](int depth, const QByteArray& open, const QByteArray& inner, const QByteArray& close) {
        return open.repeated(depth) + inner + close.repeated(depth);
    };
    return {
        {"arrays nested 100000 deep", nested(100000, "[", "", "]")},
        {"objects nested 257 deep", nested(257, "{\"a\":", "0", "}")},
        {"arrays nested 257 deep inside the document", "{\"x\":" + nested(256, "[", "", "]") + "}"},
        {"a number beyond a double", "{\"a\":1e400}"},
        {"a negative number beyond a double", "[-1e400]"},
        {"an integer of 400 digits", "{\"a\":1" + QByteArray(400, '0') + "}"},
        {"a NUL and garbage after the document", good + QByteArray(1, '\0') + "\xff\xfe{]"},
        {"a NUL after the document", good + QByteArray(1, '\0')},
        {"a byte-order mark before the document", "\xEF\xBB\xBF" + good},
        {"a second value after the document", good + " {}"},
        {"malformed UTF-8 in a string", "{\"a\":\"\xC0\xAF\"}"},
        {"a truncated document", good.left(good.size() - 1)},
    };
}

} // namespace zorva::test
