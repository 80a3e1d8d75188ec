/*
 * Inflates a gzip stream held in memory through a 64 KiB buffer, reporting zlib failures as
 * GzipError.
 */
#include "quran/gzip.h"

#include <zlib.h>

#include <string>

namespace mushafcore {

QByteArray gunzip(const QByteArray& compressed)
{
    z_stream stream{};
    // Adding 16 accepts only the gzip wrapper, so a bare zlib stream is refused.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        throw GzipError("gzip: cannot start inflate");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    QByteArray out;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            // Empty input ends here with Z_BUF_ERROR, for which zlib sets no message.
            const std::string reason = stream.msg ? stream.msg : "truncated or damaged data";
            inflateEnd(&stream);
            throw GzipError("gzip: " + reason);
        }
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
        // Input used up with output room left means the stream stopped before its end; a full
        // chunk may still have output pending, so it loops again.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw GzipError("gzip: truncated data");
        }
    }
    inflateEnd(&stream);
    return out;
}

} // namespace mushafcore
