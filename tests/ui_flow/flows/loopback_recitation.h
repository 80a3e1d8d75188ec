#pragma once
// Recitation in a flow: whole surahs streamed from a loopback recitation server in
// place of the build's archive, played by a controller installed for the flow on
// libmpv's null output (this machine has no sound card; the null output keeps time
// as a device would).

#include "flows/flow_support.h"

#include "content/stream/published_reciters.h"
#include "content/stream/recitation_stream.h"
#include "content/stream/reciter_shelf.h"
#include "content/stream/stream_hosts.h"
#include "features/audio/reciter_bindings.h"
#include "features/listening/listening_screen.h"
#include "support/clip_server.h"
#include "utils/build_info.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/mpv_media_backend.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_clock.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/reciter_hosts.h"

#include <QFile>

namespace flow {

// The packaged adhan, a clip every build has, as every surah's recording.
inline QByteArray standInRecitationClip()
{
    QFile file(QString::fromUtf8(zorva::buildinfo::packagedAssetsDir()) + QStringLiteral("/sounds/adhan/makkah.mp3"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The server that serves `clip` for every surah, once it streams to a fresh
// controller; null (the failure checked) when the application has no recitation clip cache.
inline zorva::test::ClipServer* recitationOverLoopback(const QByteArray& clip)
{
    static zorva::test::ClipServer server(clip);
    static zorva::ReciterShelf shelf(zorva::StreamHosts::under(server.base()));
    zorva::ClipCache* cache = zorva::ReciterStreamsBinding::instance().cache();
    check(cache != nullptr, QStringLiteral("the recitation clip cache exists"));
    if (!cache)
        return nullptr;
    static zorva::RecitationStream stream(*cache, shelf, &zorva::PublishedReciters::app());
    mushafcore::ReciterStreams::instance().setSource(&stream);
    // Both outlive the controller, which the process keeps to its very end.
    static auto* silentPlayer = new mushafcore::MpvMediaBackend(mushafcore::MpvMediaBackend::Options{QStringLiteral("null")});
    static auto* recitationReader = new mushafcore::QuranCtrlRecitationReader(mushafcore::QuranCtrl::instance());
    mushafcore::AudioCtrl::install(
        std::make_unique<mushafcore::AudioCtrl>(*silentPlayer, *recitationReader, mushafcore::ReaderClock::steady()));
    settle();
    return &server;
}

// On the listening screen, the reciter's tile and then the row of `surah`, tapped
// as a user taps them; the row, null (the failure checked) when either is missing.
inline zorva::ListeningSurahRow* tapSurahOf(zorva::ListeningScreen& screen, const mushafcore::ReaderInfo& reciter, int surah)
{
    zorva::ListeningReciterTile* tile = nullptr;
    for (zorva::ListeningReciterTile* candidate : screen.reciterTiles())
        if (candidate->reader().index == reciter.index)
            tile = candidate;
    check(tile != nullptr, QStringLiteral("the streamed reciter is listed"));
    if (!tile)
        return nullptr;
    click(tile, QStringLiteral("the streamed reciter"));
    zorva::ListeningSurahRow* row = nullptr;
    waitFor([&] { return (row = screen.surahRow(surah)) != nullptr && row->isVisible(); });
    check(row != nullptr, QStringLiteral("the reciter's pane lists surah %1").arg(surah));
    if (!row)
        return nullptr;
    click(row, QStringLiteral("surah %1").arg(surah));
    return row;
}

} // namespace flow
