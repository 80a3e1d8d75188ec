#pragma once
// The one download queue of the interface. The root of the interface says how
// to make it; it is made when a screen first asks for it and released with the
// root. Screens and pack download buttons reach it here.

#include <functional>
#include <memory>

namespace zorva {

class ContentDownloader;
class ContentDownloads;

class SharedContentDownloads {
public:
    // The queue with the downloader it drives; the queue goes first.
    struct Parts {
        std::unique_ptr<ContentDownloader> downloader;
        std::unique_ptr<ContentDownloads> downloads;
    };
    using Maker = std::function<Parts()>;

    // Made on first ask; null when no maker is installed (no content root).
    static ContentDownloads* get();
    // Releases the current queue and installs the maker of the next one.
    static void setMaker(Maker maker);
    // Releases the queue (the root of the interface is going away).
    static void release();
};

} // namespace zorva
