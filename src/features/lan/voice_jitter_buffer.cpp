#include "features/lan/voice_jitter_buffer.h"

#include <algorithm>

namespace zorva {

std::vector<VoiceFrame>::iterator VoiceJitterBuffer::find(qint64 seq)
{
    return std::find_if(m_frames.begin(), m_frames.end(), [seq](const VoiceFrame& f) { return f.seq == seq; });
}

void VoiceJitterBuffer::add(VoiceFrame frame)
{
    // Turns only count up: a frame of an earlier turn that arrives late belongs to
    // audio already given up, and starting over for it would cost the current turn
    // its prefill twice.
    if (m_turn && frame.sessionId < *m_turn)
        return;
    if (!m_turn || *m_turn != frame.sessionId) {
        reset();
        m_turn = frame.sessionId;
        m_next = frame.seq;
    }
    if (m_next && frame.seq < *m_next)
        return;
    if (auto held = find(frame.seq); held != m_frames.end())
        *held = std::move(frame);
    else
        m_frames.push_back(std::move(frame));
    if (int(m_frames.size()) <= kMaxFrames)
        return;
    std::vector<qint64> seqs;
    seqs.reserve(m_frames.size());
    for (const VoiceFrame& held : m_frames)
        seqs.push_back(held.seq);
    std::sort(seqs.begin(), seqs.end());
    const qint64 keepFrom = seqs[seqs.size() - kMaxFrames];
    std::erase_if(m_frames, [keepFrom](const VoiceFrame& held) { return held.seq < keepFrom; });
    m_next = keepFrom;
}

std::vector<VoiceSlot> VoiceJitterBuffer::drain()
{
    std::vector<VoiceSlot> playable;
    if (!m_started) {
        if (int(m_frames.size()) < kPrefillFrames)
            return playable;
        m_started = true;
    }
    while (m_next) {
        const qint64 seq = *m_next;
        if (auto held = find(seq); held != m_frames.end()) {
            VoiceSlot slot;
            slot.frame = std::move(*held);
            m_frames.erase(held);
            playable.push_back(std::move(slot));
            m_next = seq + 1;
            continue;
        }
        // The missing frame may still come while few later ones wait.
        if (int(m_frames.size()) < kPrefillFrames)
            break;
        VoiceSlot lost;
        lost.kind = VoiceSlotKind::lost;
        lost.ms = m_frames.empty() ? kDefaultFrameMs : m_frames.front().frameMs;
        if (auto after = find(seq + 1); after != m_frames.end())
            lost.next = *after;
        playable.push_back(std::move(lost));
        m_next = seq + 1;
    }
    return playable;
}

void VoiceJitterBuffer::reset()
{
    m_frames.clear();
    m_turn.reset();
    m_next.reset();
    m_started = false;
}

} // namespace zorva
