#pragma once
// The stitched clips of one continuous run: finds each ayah's clip (installed, or
// in the clip cache, or downloaded), joins runs of clips into stitched MP3s in the
// stitched-clip folder, reuses a stored pair whose sources have not changed, and
// shares one preparation between callers that ask for the same clip at once.

#include "mushafcore/stitched_clip.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace mushafcore {

struct StitchRequest {
    QString key;
    QList<int> uqs;
};

class StitchedSurahProvider {
public:
    using Folder = std::function<QCoro::Task<std::optional<QString>>()>;
    using LocalPath = std::function<std::optional<QString>(int uq)>;
    using Fetch = std::function<QCoro::Task<std::optional<QString>>(int uq)>;

    StitchedSurahProvider(Folder folder, LocalPath localPath, Fetch fetch);

    bool hasFetch() const { return bool(m_fetch); }
    std::optional<QString> localPath(int uq) const { return m_localPath(uq); }
    QCoro::Task<std::optional<QString>> fetch(int uq) { return m_fetch(uq); }

    // The clip of the request's ayahs, or of as many of its first ayahs as have a
    // clip (and, with `waitForClips`, can be downloaded); none when not even the
    // first can be had.
    QFuture<std::optional<StitchedClip>> prepare(const StitchRequest& request, bool waitForClips);

    // The longest leading run of sources that scan and share the first one's rate and channels.
    static QCoro::Task<QList<StitchSource>> longestCompatible(QList<StitchSource> sources);
    // A stored clip whose fingerprint and length still match; else the pair is deleted.
    static std::optional<StitchedClip> reuse(const QString& mp3, const QString& json, const QString& fingerprint);

private:
    QCoro::Task<std::optional<StitchedClip>> makeClip(StitchRequest request, bool waitForClips);

    Folder m_folder;
    LocalPath m_localPath;
    Fetch m_fetch;
    QHash<QString, StitchedClip> m_madeClips;
    QHash<QString, QFuture<std::optional<StitchedClip>>> m_pending;
};

} // namespace mushafcore
