#pragma once
// The job file handed to the video renderer: "job.txt", one instruction a line, a
// path always last on its line (so it may hold spaces), no line feed after the last
// line.

#include "features/ayah_video/ayah_video_painter.h"
#include "features/ayah_video/ayah_video_timeline.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

struct AyahVideoAudioLine {
    int64_t startMs = 0;
    QString path;
    bool operator==(const AyahVideoAudioLine&) const = default;
};

struct AyahVideoLayerLine {
    PaintedLayer layer;
    VideoWindow window;
    int lift = 0;
    bool operator==(const AyahVideoLayerLine&) const = default;
};

struct AyahVideoJobFile {
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;
    static constexpr int kFps = 30;
    static constexpr int kVideoBitrate = 8000000;
    static constexpr int kAudioBitrate = 128000;
    static constexpr int kLoopCrossfadeMs = 700;
    static constexpr int kPageLift = 10;
    static constexpr int kAyahLift = 18;
    static constexpr int kFooterFadeInMs = 600;

    int64_t durationMs = 0;
    QString output;
    std::optional<QString> backgroundClip;
    QList<AyahVideoAudioLine> audio;
    QList<AyahVideoLayerLine> layers;

    QByteArray text() const;
};

} // namespace zorva
