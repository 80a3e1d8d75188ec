#pragma once
// One large file to fetch from the content server, with the exact size and
// SHA-256 that a verified signed list gives for it.

#include <QString>

namespace zorva {

struct DownloadTarget {
    QString remotePath; // relative to the content server root
    QString fileName;   // the finished file's name inside the download folder
    qint64 bytes = 0;
    QString sha256; // 64 lowercase hex digits

    bool operator==(const DownloadTarget&) const = default;
};

} // namespace zorva
