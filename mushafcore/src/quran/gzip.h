#pragma once
// Gzip decompression (zlib, gzip wrapper, 15-bit window).

#include <QByteArray>

#include <stdexcept>

namespace mushafcore {

class GzipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws GzipError on data that is not one complete gzip stream.
QByteArray gunzip(const QByteArray& compressed);

} // namespace mushafcore
