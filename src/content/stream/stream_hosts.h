#pragma once
// The outside servers that recitation is streamed from. They are the makers'
// and the public archives' addresses, fixed at build time (build options, see
// the README), never written into the code; tests point a source at loopback.

#include <QString>
#include <QUrl>

namespace zorva {

// Every HTTP request of the stream sources names itself with this.
inline constexpr const char* kStreamUserAgent = "ZorvaDoderudaz";

struct StreamHosts {
    // Whole-surah files: <surahArchive><reciter folder>/<file>. Ends with "/".
    QString surahArchive;
    // Per-ayah clips: <ayahArchive><folder>/<SSSAAA.mp3>. Ends with "/".
    QString ayahArchive;
    // Per-ayah clips numbered by absolute ayah: <ayahCdn><edition>/<n>.mp3. Ends with "/".
    QString ayahCdn;
    // Word clips: <wordAudio>wbw/<SSS_AAA_WWW.mp3>. Ends with "/".
    QString wordAudio;
    // The short-tafsir podcast's RSS document; empty when the build names none.
    QUrl shortTafsirFeed;

    // The addresses this build was made with.
    static const StreamHosts& fromBuild();
    // All five on one server (tests): <base>surah/, <base>ayah/, <base>cdn/, <base>, <base>feed.rss.
    static StreamHosts under(const QUrl& base);
};

// The live broadcast's and the radio stations' servers, each ending with "/", or
// empty when the build names none: the screens then say so and ask nothing.
struct BroadcastHosts {
    // <live>player/<channel> signs a playlist; <live>hls/<channel>/index.m3u8 plays.
    QString live;
    // A second playlist, <liveBackup>hls/<channel>/index.m3u8, when set.
    QString liveBackup;
    // A station's stream: <radio><station>.
    QString radio;

    // The installed hosts, else this build's.
    static const BroadcastHosts& current();
    // Tests put in loopback hosts; null goes back to the build's.
    static void installInstance(const BroadcastHosts* hosts);
};

} // namespace zorva
