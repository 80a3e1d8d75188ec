/*
 * Holds one maker and the queue it made in a single static state that get, setMaker and release
 * share; get answers null until setMaker has installed a maker.
 */
#include "content/download/shared_content_downloads.h"

#include "content/download/content_downloader.h"
#include "content/download/content_downloads.h"

namespace zorva {

namespace {
struct SharedState {
    SharedContentDownloads::Maker maker;
    SharedContentDownloads::Parts parts;
};

SharedState& sharedState()
{
    static SharedState state;
    return state;
}
} // namespace

ContentDownloads* SharedContentDownloads::get()
{
    SharedState& state = sharedState();
    if (!state.parts.downloads && state.maker)
        state.parts = state.maker();
    return state.parts.downloads.get();
}

void SharedContentDownloads::setMaker(Maker maker)
{
    release();
    sharedState().maker = std::move(maker);
}

void SharedContentDownloads::release()
{
    // The maker stays installed, so a get after this makes a new queue; dispose runs while the
    // downloader still exists.
    SharedState& state = sharedState();
    if (state.parts.downloads)
        state.parts.downloads->dispose();
    // The queue refers to the downloader, so it goes first.
    state.parts.downloads.reset();
    state.parts.downloader.reset();
}

} // namespace zorva
