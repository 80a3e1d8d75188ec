/*
 * Compresses test data to gzip in memory with one zlib pass.
 */
#include "tests/quran_fixture.h"

#include <zlib.h>

namespace mushafcore::test {

QByteArray gzipBytes(const QByteArray& plain)
{
    z_stream stream{};
    // Adding 16 to the window bits asks zlib for a gzip wrapper instead of a zlib one.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so a single Z_FINISH call can write everything.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(plain.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace mushafcore::test
