#pragma once
// What the reader's audio asks of the application about reciters: whether a
// reciter's recitation is installed (ReciterPacks) and whether it can be
// streamed (ReciterStreams). The application fills the slots at start-up; until
// then, and without the application, every reciter is neither installed nor
// streamable, no notice is shown and no download is offered. UI thread only.

#include "mushafcore/reader_info.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace mushafcore {

class StitchedClipCache;

// The application's source of recitation over the internet.
class RecitationStreamSource {
public:
    virtual ~RecitationStreamSource() = default;
    // The reciter has a stream shelf entry of that kind.
    virtual bool hasShelfEntry(ReciterKind kind, const ReaderInfo& reader) const = 0;
    // The address of a whole surah; none when the reciter does not stream it.
    virtual std::optional<QUrl> surahUrl(const ReaderInfo& reader, int surah) const = 0;
    virtual std::optional<QString> cachedAyahClip(const ReaderInfo& reader, int surah, int ayah) const = 0;
    // Downloads an ayah clip into the clip cache; none when it cannot be had.
    virtual QCoro::Task<std::optional<QString>> fetchAyahClip(ReaderInfo reader, int surah, int ayah) = 0;
    // Whether the reciter's server answers.
    virtual QCoro::Task<bool> reachable(ReciterKind kind, ReaderInfo reader) = 0;
    // Drops the clip downloads that have not started.
    virtual void cancelPending() = 0;
};

class ReciterPacks {
public:
    using DownloadControl = std::function<QWidget*(QWidget* context, ReciterKind kind, const ReaderInfo& reader)>;
    using MisfiledSurah = std::function<bool(const ReaderInfo& reader, int surah)>;

    static ReciterPacks& instance();

    // The application's download control for a reciter's pack; empty: no downloads here.
    DownloadControl downloadControl;
    // Whether a surah file of a reciter is known to be wrong; empty: none is.
    MisfiledSurah misfiledSurah;
    // Cleared when the installed ayah reciters change; the process's own when null.
    StitchedClipCache* stitchedCache = nullptr;

    // "audio/reciter/<folder>" or "audio/surah/<folder>".
    static QString prefixOf(ReciterKind kind, const ReaderInfo& reader);
    // The content source provides the reciter's prefix; false while the reader has no content source.
    static bool isInstalled(ReciterKind kind, const ReaderInfo& reader);
    // Every reciter may be offered when downloads exist; otherwise only installed ones.
    bool isListed(ReciterKind kind, const ReaderInfo& reader) const;
    bool isMisfiled(const ReaderInfo& reader, int surah) const;

    // The installed packs changed: remembers the installed ayah reciters, empties
    // the stitched clips when they changed, and refreshes the controller's selection.
    void contentChanged();
    // Folder paths of the ayah reciters installed at the last contentChanged(); none before it.
    const std::optional<QSet<QString>>& installedAyah() const { return m_installedAyah; }

private:
    std::optional<QSet<QString>> m_installedAyah;
};

class ReciterStreams {
public:
    static ReciterStreams& instance();

    RecitationStreamSource* source() const { return m_source; }
    // A new source refreshes the selected reciters; the same one again does nothing.
    // The source must outlive its use here (null empties the slot).
    void setSource(RecitationStreamSource* source);

    // Shows a notice to the user.
    std::function<void(ReciterStreamNotice)> onNotice;
    // Asks the reciters feed to refresh.
    std::function<void()> onRefresh;

    bool streams(ReciterKind kind, const ReaderInfo& reader) const;
    bool playable(ReciterKind kind, const ReaderInfo& reader) const;
    bool streamsOnly(ReciterKind kind, const ReaderInfo& reader) const;
    // The reciter lists or their sources changed: the controller reloads and corrects its selection.
    void readersChanged();
    // Dropped while nothing shows notices.
    void notify(ReciterStreamNotice notice);

private:
    RecitationStreamSource* m_source = nullptr;
};

} // namespace mushafcore
