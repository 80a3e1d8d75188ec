#pragma once
// The content server: catalog, packs, feeds and releases all live under one
// HTTPS root fixed at build time (the build option ZORVA_CONTENT_SERVER, compiled
// into one generated source file). Every server path is relative to it.

#include <QUrl>

namespace zorva {

class DownloadSource {
public:
    DownloadSource() = delete;

    // Ends with a slash, so relative paths resolve below it.
    static const QUrl& root();
};

} // namespace zorva
