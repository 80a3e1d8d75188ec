#pragma once
// Puts received voice frames back in order for play-out. Playback waits until
// three frames are held (60 ms), then every drain hands over each consecutive
// frame it holds; a missing frame is given up as lost once three later ones wait,
// and at most twelve frames (240 ms) are held, the oldest going first. A new turn
// (a higher sessionId) starts over; a late frame of an earlier turn is dropped.

#include "features/lan/voice_frame.h"

#include <optional>
#include <vector>

namespace zorva {

enum class VoiceSlotKind { frame, lost };

struct VoiceSlot {
    std::optional<VoiceFrame> frame;
    VoiceSlotKind kind = VoiceSlotKind::frame;
    // The missing audio's length, for kind lost.
    int ms = 0;
    // For kind lost: the frame after the missing one, when held, to rebuild it from.
    std::optional<VoiceFrame> next;
    bool operator==(const VoiceSlot&) const = default;
};

class VoiceJitterBuffer {
public:
    static constexpr int kPrefillFrames = 3;
    static constexpr int kMaxFrames = 12;
    static constexpr int kDefaultFrameMs = 20;

    void add(VoiceFrame frame);
    std::vector<VoiceSlot> drain();
    void reset();

    int heldFrames() const { return int(m_frames.size()); }
    bool started() const { return m_started; }
    std::optional<qint64> nextSeq() const { return m_next; }

private:
    std::vector<VoiceFrame>::iterator find(qint64 seq);

    // In the order they arrived: a lost frame's length is that of the earliest still held.
    std::vector<VoiceFrame> m_frames;
    std::optional<qint64> m_turn;
    std::optional<qint64> m_next;
    bool m_started = false;
};

} // namespace zorva
