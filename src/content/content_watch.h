#pragma once
// Tells when what a content root answers about a prefix or an id may have moved, so a
// screen that shows what is installed learns of it instead of asking again and again:
// after each scan of the registry (a pack installed or removed), and when a folder on
// the way to a prefix or id asked through it appears in the machine content folder or
// goes, which the file system itself reports (inotify). Its answers are kept until it
// tells of a change, so nothing is looked at while nothing changes. Packaged content is
// fixed for the life of the process and needs no watch. Lives on the thread that made
// it; the root outlives it.

#include "content/content_id.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "utils/observable.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zorva {

class ContentWatch : public Observable {
public:
    explicit ContentWatch(const ContentRoot& root, QObject* parent = nullptr) : Observable(parent), m_root(root)
    {
        connect(&m_root.registry(), &Observable::changed, this, &ContentWatch::moved);
        connect(&m_folders, &QFileSystemWatcher::directoryChanged, this, [this] {
            // A folder made on the way is watched in its turn; one gone is dropped.
            rewatch();
            moved();
        });
    }

    // The root's answer, kept until a change is told; from now on the prefix's way in
    // the machine content folder is watched.
    bool providesPrefix(const QString& prefix) { return answer(m_prefixes, prefix, &ContentRoot::providesPrefix); }
    // The same for ContentRoot::has.
    bool has(const QString& id) { return answer(m_ids, id, &ContentRoot::has); }

    // The folders watched now.
    QStringList watchedFolders() const { return m_folders.directories(); }

private:
    // The folders whose entries tell whether `path` is a folder: each one there from
    // its parent up to the machine content folder, and, when that is not there either,
    // the nearest one above it that is. A folder that appears or goes on the way shows
    // in the folder above it.
    static QStringList foldersAbove(const QString& path, const QString& machineContent)
    {
        QStringList folders;
        const QString top = QDir::cleanPath(machineContent);
        bool pastTop = false;
        for (QString folder = QFileInfo(path).path();;) {
            const bool there = QFileInfo(folder).isDir();
            if (there)
                folders.append(folder);
            pastTop = pastTop || folder == top;
            if (pastTop && there)
                break;
            const QString above = QFileInfo(folder).path();
            if (above == folder)
                break;
            folder = above;
        }
        return folders;
    }

    bool answer(QHash<QString, bool>& kept, const QString& asked, bool (ContentRoot::*ask)(const QString&) const)
    {
        const auto found = kept.constFind(asked);
        if (found != kept.constEnd())
            return *found;
        // The root never looks for an invalid id in the machine folder: nothing to watch.
        if (ContentId::isValid(asked)) {
            const QString path = QDir::cleanPath(ContentId::pathIn(m_root.paths().machineContent, asked));
            if (!m_followed.contains(path)) {
                m_followed.insert(path);
                rewatch();
            }
        }
        const bool provided = (m_root.*ask)(asked);
        kept.insert(asked, provided);
        return provided;
    }

    void moved()
    {
        // Forgotten before anyone is told, so whoever asks again is answered afresh.
        m_prefixes.clear();
        m_ids.clear();
        notifyChanged();
    }

    void rewatch()
    {
        QSet<QString> wanted;
        for (const QString& path : std::as_const(m_followed))
            for (const QString& folder : foldersAbove(path, m_root.paths().machineContent))
                wanted.insert(folder);
        QStringList gone;
        for (const QString& folder : m_folders.directories())
            if (!wanted.remove(folder))
                gone.append(folder);
        if (!gone.isEmpty())
            m_folders.removePaths(gone);
        if (!wanted.isEmpty())
            m_folders.addPaths(QStringList(wanted.begin(), wanted.end()));
    }

    const ContentRoot& m_root;
    QFileSystemWatcher m_folders;
    // The machine content path of each prefix and id asked.
    QSet<QString> m_followed;
    QHash<QString, bool> m_prefixes;
    QHash<QString, bool> m_ids;
};

} // namespace zorva
