#pragma once
// Joins the per-ayah MP3 clips of a run of ayahs into one MP3 by copying their
// frames end to end (nothing is decoded), and records each ayah's sample range.

#include "mushafcore/mp3_frames.h"
#include "mushafcore/stitched_clip.h"

#include <QCoroTask>
#include <QList>

namespace mushafcore {

class AyahStitcher {
public:
    // Stitches on a worker thread of its own. Throws StitchException.
    static QCoro::Task<StitchedClip> stitch(QString outPath, QList<StitchSource> sources);
    // The work itself, on the calling thread. Throws StitchException.
    static StitchedClip stitchInto(const QString& outPath, const QList<StitchSource>& sources);

    // "v1:<count>" then ":<uq>.<samples>" per source: changes with the ayahs or any clip's length.
    static QString fingerprintOf(const QList<StitchSource>& sources, const QList<Mp3Scan>& scans);
    // None when a source cannot be scanned.
    static QCoro::Task<std::optional<QString>> fingerprintOfFiles(QList<StitchSource> sources);
};

} // namespace mushafcore
