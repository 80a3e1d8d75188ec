#pragma once
// The content server: catalog, packs, feeds and releases all live under one
// HTTPS root fixed at build time (the build option ZORVA_CONTENT_SERVER, unset
// unless a build passes the makers' address). Every server path is
// relative to it.

#include "utils/build_info.h"

#include <QUrl>

namespace zorva {

class DownloadSource {
public:
    DownloadSource() = delete;

    // Ends with a slash, so relative paths resolve below it; empty when the build
    // sets no server.
    static const QUrl& root()
    {
        static const QUrl url(QString::fromLatin1(buildinfo::contentServer()));
        return url;
    }
};

} // namespace zorva
