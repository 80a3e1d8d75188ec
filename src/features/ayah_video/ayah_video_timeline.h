#pragma once
// The ayah video maker: when each picture layer shows. One window per ayah and one
// per commentary page, each with its fades, from the recitation's timing. Whole
// milliseconds from the video's first frame; pure arithmetic, no state.

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace zorva {

// The texts a video can show under each ayah, in this order.
enum class AyahVideoCommentary { english, muyassar };
QString toName(AyahVideoCommentary kind);

struct AyahTiming {
    int64_t startMs = 0;
    int64_t endMs = 0;
    bool operator==(const AyahTiming&) const = default;
};

struct VideoWindow {
    int64_t startMs = 0;
    int64_t endMs = 0; // exclusive
    int64_t fadeInMs = 0;
    int64_t fadeOutMs = 0;
    bool operator==(const VideoWindow&) const = default;
    // "VideoWindow(480–3480, in 320, out 320)".
    QString toString() const;
};
size_t qHash(const VideoWindow& window, size_t seed = 0);

struct AyahVideoPart {
    std::optional<int> number; // none for the basmala
    QString text;
    std::map<AyahVideoCommentary, QList<QString>> pages;
};

struct PlannedAyah {
    QString text;
    std::optional<int> number;
    VideoWindow window;
    bool operator==(const PlannedAyah&) const = default;
};

struct PlannedPage {
    int ayahIndex = 0;
    AyahVideoCommentary commentary = AyahVideoCommentary::english;
    QString text;
    VideoWindow window;
    bool operator==(const PlannedPage&) const = default;
};

struct AyahVideoPlan {
    QList<PlannedAyah> ayat;
    QList<PlannedPage> pages; // every english page first, then every muyassar page
};

inline constexpr int64_t kAyahVideoLeadInMs = 800;
inline constexpr int64_t kAyahVideoTailMs = 900;
inline constexpr int64_t kAyahVideoLongestMs = 600000;
inline constexpr int64_t kAyahVideoAyahFadeCapMs = 320;
inline constexpr int64_t kAyahVideoPageFadeCapMs = 420;

QList<VideoWindow> sequenceWindows(const QList<int64_t>& starts, int64_t endMs, int64_t capMs, int64_t startMs = 0);
QList<int64_t> settleTimes(int64_t startMs, int64_t endMs, const QList<int64_t>& weights);
AyahVideoPlan planAyahVideo(const QList<AyahTiming>& timings, int64_t totalMs, const QList<AyahVideoPart>& parts);

// A reciter's ayat one after the other from the lead-in, each as long as its clip.
QList<AyahTiming> reciterAyahTimings(const QList<int64_t>& durationsMs);
// A take's parts between its marks, shifted by the lead-in.
QList<AyahTiming> ownVoiceAyahTimings(const QList<int64_t>& marks, int64_t durationMs);
// The video's length: the last ayah's end and the tail.
int64_t ayahVideoTotalMs(const QList<AyahTiming>& timings);

} // namespace zorva
