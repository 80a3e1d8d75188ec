#pragma once
// Puts the process-wide reciter state back as a test found it: the active
// reciter lists, the name and picture overrides, the hosts' slots, the reader's
// content source and box.

#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/reciter_artwork.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"

namespace mushafcore::test {

struct ReciterStateGuard {
    ReciterStateGuard() { reset(); }
    ~ReciterStateGuard() { reset(); }
    ReciterStateGuard(const ReciterStateGuard&) = delete;
    ReciterStateGuard& operator=(const ReciterStateGuard&) = delete;

    static void reset()
    {
        ReadersConstants::setDashboardReaders({}, {}, {}, {});
        ReciterNames::overrides().clear();
        ReciterArtwork::overrides().clear();
        ReciterPacks& packs = ReciterPacks::instance();
        packs.downloadControl = nullptr;
        packs.misfiledSurah = nullptr;
        packs.stitchedCache = nullptr;
        ReciterStreams& streams = ReciterStreams::instance();
        streams.setSource(nullptr);
        streams.onNotice = nullptr;
        streams.onRefresh = nullptr;
        QuranContent::setSource(nullptr);
        ReaderBox::setCurrent(nullptr);
    }
};

} // namespace mushafcore::test
