/*
 * Plugs the application's packs, streams and notices into the slots that the mushafcore services
 * offer. ReciterPacksBinding supplies the download control and the misfiled surah check, and
 * passes registry changes on. The two stream bindings build a clip cache and a stream on their
 * first attach, hand the service a raw pointer to the stream they own, and take it back in their
 * destructors. Reciter notices also depend on the packs binding: until it is attached, no reciter
 * counts as installed, unless the options bring their own check.
 */
#include "features/audio/reciter_bindings.h"

#include "content/content_registry.h"
#include "content/stream/published_reciters.h"
#include "content/stream/recitation_stream.h"
#include "content/stream/reciter_shelf.h"
#include "features/downloads/pack_download_button.h"
#include "l10n/app_localizations.h"
#include "widgets/notice_host.h"

#include "mushafcore/reciter_hosts.h"
#include "mushafcore/word_audio_service.h"

#include <QWidget>

#include <algorithm>

namespace zorva {

namespace {

using mushafcore::ReaderInfo;
using mushafcore::ReciterKind;
using mushafcore::ReciterStreamNotice;

// Callable types of their own, so detach can tell this binding's slot values
// from ones that something else put there since.
struct ReciterPackControl {
    // The reader's name path decides: a published reciter gets an empty widget, not null, and any
    // other a button for the pack that packIdOf() names.
    QWidget* operator()(QWidget* context, ReciterKind kind, const ReaderInfo& reader) const
    {
        // Published reciters come only as streams: they have no pack.
        if (PublishedReciters::app().publishes(reader.readerNamePath))
            return new QWidget(context);
        return new PackDownloadButton(ReciterPacksBinding::packIdOf(kind, reader), context);
    }
};

struct ReciterMisfiledSurah {
    // Not owned; the shelf has to outlive the slot that holds this value.
    const ReciterShelf* shelf;
    bool operator()(const ReaderInfo& reader, int surah) const
    {
        return shelf->misfiledSurahsOf(reader.readerNamePath).contains(surah);
    }
};

// Replaces the notice on show with this one.
void replaceNotice(const Messenger& messenger, const QString& text)
{
    // An empty messenger and one that returns no host end the same way: the notice is dropped.
    NoticeHost* host = messenger ? messenger() : nullptr;
    if (!host)
        return;
    host->hideCurrentNotice();
    host->showNotice(text);
}

// Both stream bindings get their caches here and so share the MP3 check. The client factory is
// replaced only when the options bring one.
std::unique_ptr<ClipCache> makeClipCache(const char* folder, qint64 bytes, int parallel,
                                         const StreamBindingOptions& options)
{
    auto cache = std::make_unique<ClipCache>(QString::fromLatin1(folder), bytes, parallel, options.tempRoot);
    if (options.client)
        cache->setClientFactory(options.client);
    cache->setClipCheck(&looksLikeMp3Clip);
    return cache;
}

} // namespace

ReciterPacksBinding& ReciterPacksBinding::instance()
{
    static ReciterPacksBinding binding;
    return binding;
}

// Joins the parts with dots: a kind named K and a name path P give reciter.K.P. The download
// button is given this id, so a change of format changes which pack it asks for.
QString ReciterPacksBinding::packIdOf(ReciterKind kind, const ReaderInfo& reader)
{
    return QStringLiteral("reciter.") + mushafcore::toName(kind) + QLatin1Char('.') + reader.readerNamePath;
}

void ReciterPacksBinding::attach(ContentRegistry& registry)
{
    // Drops the earlier connection first; otherwise a second attach would pass each registry
    // change on twice.
    detach();
    m_registry = &registry;
    // With the registry as context the connection ends when the registry is destroyed. The lambda
    // captures nothing, so it doesn't depend on this binding.
    m_listener = QObject::connect(&registry, &ContentRegistry::changed, &registry,
                                  [] { mushafcore::ReciterPacks::instance().contentChanged(); });
    mushafcore::ReciterPacks& packs = mushafcore::ReciterPacks::instance();
    packs.downloadControl = ReciterPackControl{};
    packs.misfiledSurah = ReciterMisfiledSurah{m_shelf ? m_shelf : &ReciterShelf::builtIn()};
    // Announced after both slots are filled, so whoever reacts finds the new values.
    packs.contentChanged();
}

void ReciterPacksBinding::detach()
{
    QObject::disconnect(m_listener);
    m_listener = {};
    m_registry = nullptr;
    mushafcore::ReciterPacks& packs = mushafcore::ReciterPacks::instance();
    if (packs.downloadControl.target<ReciterPackControl>())
        packs.downloadControl = nullptr;
    if (packs.misfiledSurah.target<ReciterMisfiledSurah>())
        packs.misfiledSurah = nullptr;
}

// Reads the installed manifests afresh on each call, and one matching entry in one pack is enough.
// Ayah and surah recitations are both counted, by the audio/reciter/ and audio/surah/ prefixes.
// False before attach and after detach.
bool ReciterPacksBinding::anyInstalled() const
{
    if (!m_registry)
        return false;
    const QList<InstalledPack> packs = m_registry->installed();
    return std::any_of(packs.begin(), packs.end(), [](const InstalledPack& pack) {
        return std::any_of(pack.manifest.provides.begin(), pack.manifest.provides.end(), [](const QString& entry) {
            return entry.startsWith(QLatin1String("audio/reciter/")) || entry.startsWith(QLatin1String("audio/surah/"));
        });
    });
}

ReciterStreamsBinding& ReciterStreamsBinding::instance()
{
    static ReciterStreamsBinding binding;
    return binding;
}

ReciterStreamsBinding::ReciterStreamsBinding(StreamBindingOptions options) : m_options(std::move(options))
{
    // Made first, so the host outlives a binding that lives as long as the process.
    mushafcore::ReciterStreams::instance();
}

ReciterStreamsBinding::~ReciterStreamsBinding()
{
    mushafcore::ReciterStreams& streams = mushafcore::ReciterStreams::instance();
    // Clears the slots only while the source is still ours, so a binding attached later keeps its
    // own. The test of m_source matters when attach never ran: two null pointers would compare
    // equal and wipe callbacks that someone else had set.
    if (m_source && streams.source() == m_source.get()) {
        streams.setSource(nullptr);
        streams.onNotice = nullptr;
        streams.onRefresh = nullptr;
    }
}

// Whether a reciter is installed matters only when offline. A notice that is neither unavailable
// nor offline gets the connection lost text, which would include a kind added later.
QString ReciterStreamsBinding::noticeText(ReciterStreamNotice notice, const AppLocalizations& l10n,
                                          bool reciterInstalled)
{
    if (notice == ReciterStreamNotice::unavailable)
        return l10n.reciterUnavailable();
    if (notice != ReciterStreamNotice::offline)
        return l10n.reciterStreamConnectionLost();
    return reciterInstalled ? l10n.reciterStreamOffline() : l10n.reciterNoneInstalledOffline();
}

void ReciterStreamsBinding::attach(Messenger messenger, std::function<void()> openReciters)
{
    // The two callbacks are replaced on each attach, while the cache and the source are built once
    // and kept. show() reads the members when a notice arrives, so it uses the latest ones.
    m_messenger = std::move(messenger);
    m_openReciters = std::move(openReciters);
    mushafcore::ReciterStreams& streams = mushafcore::ReciterStreams::instance();
    streams.onNotice = [this](ReciterStreamNotice notice) { show(notice); };
    streams.onRefresh = [] { PublishedReciters::app().requestRefresh(); };
    if (!m_source) {
        // Made before the source, which is built on a reference to it.
        m_cache = makeClipCache(kCacheFolder, kCacheBytes, kParallelDownloads, m_options);
        m_source = std::make_unique<RecitationStream>(*m_cache, m_options.shelf ? *m_options.shelf : ReciterShelf::builtIn());
    }
    // Set on each attach, so attaching again also takes the slot back from another source.
    streams.setSource(m_source.get());
}

void ReciterStreamsBinding::show(ReciterStreamNotice notice)
{
    // The check from the options wins; without one the process's packs binding answers.
    const bool installed = m_options.anyReciterInstalled ? m_options.anyReciterInstalled()
                                                         : ReciterPacksBinding::instance().anyInstalled();
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString text = noticeText(notice, l10n, installed);
    // Only a reciter pack answers these: the notice leads to where one is installed.
    const bool needsPack =
        notice == ReciterStreamNotice::unavailable || (notice == ReciterStreamNotice::offline && !installed);
    NoticeHost* host = m_messenger ? m_messenger() : nullptr;
    // The action needs a pack to be the answer, a place to lead to and a host. Offline with a
    // reciter installed, for example, shows plain text. Without a host replaceNotice() drops the
    // text.
    if (!needsPack || !m_openReciters || !host) {
        replaceNotice(m_messenger, text);
        return;
    }
    host->hideCurrentNotice();
    host->showActionNotice(text, NoticeAction{.label = l10n.downloadsTitle(), .run = m_openReciters});
}

WordAudioStreamBinding& WordAudioStreamBinding::instance()
{
    static WordAudioStreamBinding binding;
    return binding;
}

WordAudioStreamBinding::WordAudioStreamBinding(StreamBindingOptions options) : m_options(std::move(options)) {}

WordAudioStreamBinding::~WordAudioStreamBinding()
{
    // As with the reciter streams, only a slot that still holds our stream is cleared. m_service
    // is the service chosen in attach, which need not be the process's own.
    if (m_service && m_stream && m_service->streamSource == m_stream.get()) {
        m_service->streamSource = nullptr;
        m_service->onOffline = nullptr;
    }
}

void WordAudioStreamBinding::attach(Messenger messenger, mushafcore::WordAudioService* service)
{
    m_messenger = std::move(messenger);
    mushafcore::WordAudioService& words = service ? *service : mushafcore::WordAudioService::instance();
    m_service = &words;
    words.onOffline = [this] { showOffline(); };
    if (!m_stream) {
        m_cache = makeClipCache(kCacheFolder, kCacheBytes, kParallelDownloads, m_options);
        // Read only when the stream is first built; a host given in the options comes before the
        // one from the build.
        const QString host = m_options.wordHost.isEmpty() ? StreamHosts::fromBuild().wordAudio : m_options.wordHost;
        m_stream = std::make_unique<WordAudioStream>(*m_cache, host);
    }
    // Set last, once the stream exists, and again on each attach.
    words.streamSource = m_stream.get();
}

void WordAudioStreamBinding::showOffline()
{
    replaceNotice(m_messenger, AppLocalizations::of().wordAudioStreamOffline());
}

} // namespace zorva
