#include "base/gzip.h"

#include <zlib.h>

#include <algorithm>

namespace zorva {

std::optional<QByteArray> gunzip(const QByteArray& compressed, qint64 maxBytes)
{
    if (maxBytes < 0)
        return std::nullopt;
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header and trailer, not a bare zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    struct End {
        z_stream* s;
        ~End() { inflateEnd(s); }
    } end{&stream};

    // One byte of room past the limit tells a stream of exactly maxBytes from a
    // longer one, whichever call of inflate reaches the trailer.
    const qint64 room = maxBytes + 1;
    QByteArray out;
    out.resize(qsizetype(std::min<qint64>(room, std::max<qint64>(4096, qint64(compressed.size()) * 4))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    qint64 produced = 0;
    for (;;) {
        if (produced == out.size())
            out.resize(qsizetype(std::min<qint64>(room, produced * 2)));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(std::min<qint64>(out.size() - produced, 1 << 30));
        const uInt before = stream.avail_out;
        const int rc = inflate(&stream, Z_NO_FLUSH);
        produced += before - stream.avail_out;
        if (produced > maxBytes)
            return std::nullopt;
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && stream.avail_out == 0))
            return std::nullopt;
        if (stream.avail_in == 0 && stream.avail_out != 0)
            return std::nullopt; // cut short
    }
    // Whatever follows the stream is not part of the content.
    if (stream.avail_in != 0)
        return std::nullopt;
    out.resize(qsizetype(produced));
    return out;
}

} // namespace zorva
