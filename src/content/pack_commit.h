#pragma once
// How a verified staged pack replaces the installed one and how an installed
// pack is removed, so that a registered pack is whole at every moment, even
// when the process dies part-way:
// - the staged folder is completed first: its ".manifest.json" and then its
//   ".installed" are written into it, which makes it "ready";
// - the installed folder is then moved aside into the staging folder (which no
//   scan reads), the ready folder is renamed into its place, and only then is
//   the old copy deleted;
// - a removal moves the pack aside in the same way and deletes it there.
// recover(), run at start before the first scan, finishes a commit whose staged
// folder was ready, puts back a pack moved aside by a commit that cannot be
// finished, and deletes what removals left.

#include "content/content_paths.h"
#include "content/pack_manifest.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zorva {

class PackCommit {
public:
    // Called before every change on disk; a test ends the process there.
    using StepProbe = std::function<void()>;

    // Names inside the staging folder that no pack id can take (ids never begin with ".").
    static constexpr const char* kReplacedPrefix = ".replaced-";
    static constexpr const char* kRemovedPrefix = ".removed-";

    explicit PackCommit(ContentPaths paths, StepProbe probe = {});

    // The staging folder holds ".installed", written last when it was made ready.
    static bool isReady(const QString& stagingFolder);
    // Every link in a folder tree, the folder itself included, as relative paths
    // ("." for the folder); links are listed, never followed.
    static QStringList linksIn(const QString& folder);
    // What keeps a staged copy from being committed: a link anywhere in it, or a
    // listed file that is missing, not a plain file or of another length.
    static std::optional<QString> stagedCopyProblem(const QString& stagingFolder, const PackManifest& manifest);

    // Takes ".installed" and then ".manifest.json" out of a staging folder, so
    // that files extracted there later are never taken for a ready copy.
    void unready(const QString& stagingFolder) const;
    // Writes ".manifest.json" and then ".installed" into the staging folder.
    void markReady(const QString& stagingFolder, const PackManifest& manifest) const;
    // Puts the ready staged copy of the pack in place of the installed one, if
    // any. Throws FileSystemError when the staged copy cannot be moved in; the
    // installed pack is then put back as it was when that is possible, and
    // recover() finishes the job otherwise.
    void commit(const QString& packId) const;
    // Takes the installed pack out of the packs folder and deletes it. Throws
    // FileSystemError when it cannot be moved out; what cannot be deleted after
    // that is left for recover().
    void remove(const QString& packId) const;
    // Finishes or rolls back whatever interrupted commits and removals left.
    // Never throws: a failure is logged and left for the next start.
    void recover() const;

    // Deletes a file, link or folder tree, one entry at a time; links are
    // deleted, never followed. Nothing when the path does not exist.
    void removeTree(const QString& path) const;

    QString replacedDir(const QString& packId) const;
    QString removedDir(const QString& packId) const;

private:
    void step() const;
    void rename(const QString& from, const QString& to) const;
    // The staging folder is ready, holds no link and carries the manifest of this pack.
    bool canCommit(const QString& packId) const;
    void recoverPack(const QString& packId) const;

    ContentPaths m_paths;
    // Optional; empty: nothing watches the steps (tests stop a commit between two).
    StepProbe m_probe;
};

} // namespace zorva
