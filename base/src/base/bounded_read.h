#pragma once
// Reading a file whose size is only a claim: it may grow, or be something other
// than it said, while it is read. The usual `device.read(cap + 1)` reserves the
// whole cap before reading a byte, megabytes for a file of a few hundred bytes.

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;
class QIODevice;

namespace zorva {

// Up to `limit` bytes from the device's position on, with room made only for what
// the device holds (its size, then more while more comes). Stops at the end, at
// an error (the device's errorString() says which) or at `limit`; a caller that
// asks for its cap plus one tells a longer file by the result's size.
QByteArray readAtMost(QIODevice& device, qint64 limit);

// What is at a stored file's path (a cache, a state file, anything a run left or
// someone put there), read without following a link, without blocking on a pipe
// and without reading more than `cap` bytes: a pipe, a folder or a device at the
// path is reported, never opened for reading, so it cannot hold the reader.
struct StoredRead {
    enum class Kind { Missing, Bytes, Link, NotRegular, TooLarge };
    Kind kind = Kind::Missing;
    QByteArray bytes;
};
// A file the person picked (to import, attach, send) may be a link they made:
// Links::Followed reads what it names, still only when that is a regular file.
enum class Links { Refused, Followed };
// Throws FileSystemError when the path holds something that cannot be read.
StoredRead readStoredFile(const QString& path, qint64 cap, Links links = Links::Refused);

// A stored file opened for reading as a stream (hashed, served, copied), opened
// as readStoredFile opens it: no link is followed, a pipe cannot hold the open,
// and only a regular file is handed back, reading as usual (blocking). Never
// null: anything else at the path throws FileSystemError, whose reason names
// it and whose osError() is ENOENT when nothing is there, ELOOP for a link and
// ENODEV for a pipe, a folder or a device. A file the person picked (to install,
// to offer) may well be a link they made; Links::Followed opens what it names,
// still only when that is a regular file.
std::unique_ptr<QFile> openStoredFile(const QString& path, Links links = Links::Refused);

} // namespace zorva
