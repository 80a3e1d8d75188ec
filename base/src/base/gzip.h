#pragma once
// Reading gzip-compressed content: packaged and downloaded .json.gz files, the
// reader's assets and page fonts.

#include <QByteArray>

#include <optional>

namespace zorva {

// The decompressed bytes of one gzip stream; nothing when the bytes are not
// gzip, are cut short, fail their check sum, carry anything after the stream, or
// would inflate beyond maxBytes (a small file that expands without bound is
// refused rather than filling memory).
std::optional<QByteArray> gunzip(const QByteArray& compressed, qint64 maxBytes = qint64(512) << 20);

} // namespace zorva
