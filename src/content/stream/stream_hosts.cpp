/*
 * Supplies server addresses, either from the build information or, for tests, from one base
 * address or an installed set. The build's sets are made on first use and kept until the program
 * ends.
 */
#include "content/stream/stream_hosts.h"

#include "utils/build_info.h"

namespace zorva {

const StreamHosts& StreamHosts::fromBuild()
{
    static const StreamHosts hosts{
        QString::fromUtf8(buildinfo::surahArchive()),
        QString::fromUtf8(buildinfo::ayahArchive()),
        QString::fromUtf8(buildinfo::ayahCdn()),
        QString::fromUtf8(buildinfo::wordAudioHost()),
        QUrl(QString::fromUtf8(buildinfo::shortTafsirFeed())),
    };
    return hosts;
}

StreamHosts StreamHosts::under(const QUrl& base)
{
    QString root = base.toString();
    // A base ending in /x becomes /x/, so the surah files land under /x/surah/ and not /xsurah/.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return StreamHosts{root + QStringLiteral("surah/"), root + QStringLiteral("ayah/"), root + QStringLiteral("cdn/"),
                       root, QUrl(root + QStringLiteral("feed.rss"))};
}

namespace {
// Not owned: installed hosts must outlive their use, or be replaced with null first.
const BroadcastHosts* s_installedBroadcastHosts = nullptr;
}

const BroadcastHosts& BroadcastHosts::current()
{
    if (s_installedBroadcastHosts)
        return *s_installedBroadcastHosts;
    static const BroadcastHosts hosts{
        .live = QString::fromUtf8(buildinfo::liveBroadcast()),
        .liveBackup = QString::fromUtf8(buildinfo::liveBroadcastBackup()),
        .radio = QString::fromUtf8(buildinfo::radioStreams()),
    };
    return hosts;
}

void BroadcastHosts::installInstance(const BroadcastHosts* hosts) { s_installedBroadcastHosts = hosts; }

} // namespace zorva
