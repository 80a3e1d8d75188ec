#pragma once
// The folder where stitched clips stay between runs ("ayah_stitched_cache" in the
// user's scratch folder, base/scratch_folder.h): it keeps the clips in use, holds the
// folder under 120 MiB by deleting the oldest clips, and is emptied when the installed
// ayah reciters change.

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <optional>

namespace mushafcore {

class StitchedClipCache {
public:
    static constexpr qint64 kSizeLimit = 120 * 1024 * 1024;

    // The cache inside `tempRoot`; instance() uses the user's scratch folder.
    explicit StitchedClipCache(QString tempRoot);
    static StitchedClipCache& instance();

    // The folder, made on first use; none (and a log line) when it cannot be made.
    QCoro::Task<std::optional<QString>> ready();
    // Clips of the current run: never deleted.
    void retain(const QString& clipPath);
    void releaseAll();
    bool isRetained(const QString& clipPath) const;
    // Bytes of every file in the folder, unfinished ".part" files included.
    QCoro::Task<qint64> totalBytes();
    // Deletes the oldest clips that are not in use, with their JSON, while over the limit.
    QCoro::Task<> evictOverflow();
    // Deletes every file that is not in use.
    QCoro::Task<> clear();

    // A reciter folder name with every run of characters outside A-Z, a-z and 0-9 made one "_".
    static QString readerPrefix(const QString& readerFolder);

private:
    std::optional<QString> folderNow();
    qint64 totalBytesNow(const QString& folder);

    QString m_tempRoot;
    std::optional<QString> m_folder;
    QSet<QString> m_retained;
};

} // namespace mushafcore
