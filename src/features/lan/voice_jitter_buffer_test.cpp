// The jitter buffer, as scripts of arrivals and drains: "+3 +5" adds frames 3 and 5
// (of turn 1, 20 ms each), "s2:+7" adds frame 7 of turn 2, "m40:+4" a 40 ms frame 4,
// and "= 3 L20>5 5" drains and expects frame 3, a lost 20 ms slot rebuilt from the
// held frame 5, then frame 5 ("L20" has no following frame held; "=" alone: nothing).

#include "features/lan/voice_jitter_buffer.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Writes a drain in the notation of the scripts, so one string comparison covers order, losses and
// rebuild sources. Turn, codec and payload are left out; the last test looks at the frame itself.
QString jitterSlotsText(const std::vector<VoiceSlot>& drained)
{
    QStringList parts;
    for (const VoiceSlot& slot : drained) {
        // A lost slot leaves its frame empty, so the kind is checked before the dereference.
        if (slot.kind == VoiceSlotKind::frame)
            parts << QString::number(slot.frame->seq);
        else
            parts << (u"L"_qs + QString::number(slot.ms) +
                      (slot.next ? u">"_qs + QString::number(slot.next->seq) : QString()));
    }
    return parts.join(u' ');
}

// Runs a script; the first drain that differs fails with its step.
void runJitterScript(VoiceJitterBuffer& buffer, const QStringList& steps)
{
    for (const QString& step : steps) {
        SCOPED_TRACE(step.toStdString());
        if (step.startsWith(u'=')) {
            // A bare = trims to an empty string, which matches the text of an empty drain.
            EXPECT_EQ(jitterSlotsText(buffer.drain()), step.mid(1).trimmed());
            continue;
        }
        for (const QString& token : step.split(u' ', Qt::SkipEmptyParts)) {
            // Built anew for each token, so a prefix reaches that token only: in "m40:+5 +6 +7"
            // frames 6 and 7 stay at 20 ms.
            VoiceFrame frame{.codec = 1, .sessionId = 1, .seq = 0, .frameMs = 20, .payload = "x"};
            QString rest = token;
            while (!rest.startsWith(u'+')) {
                const qsizetype colon = rest.indexOf(u':');
                // Keeps the loop finite: with no colon, indexOf gives -1 and mid(0) would leave
                // rest as it was. ASSERT_GT returns from the function on failure, so the function
                // has to be void.
                ASSERT_GT(colon, 0) << token.toStdString();
                const QString prefix = rest.left(colon);
                if (prefix.startsWith(u's'))
                    frame.sessionId = prefix.mid(1).toLongLong();
                else if (prefix.startsWith(u'm'))
                    frame.frameMs = prefix.mid(1).toInt();
                // Prefixes peel off from the left: "s2:+7" sets turn 2 and leaves "+7", which ends
                // the loop.
                rest = rest.mid(colon + 1);
            }
            frame.seq = rest.mid(1).toLongLong();
            frame.payload = token.toUtf8();
            buffer.add(frame);
        }
    }
}

TEST(VoiceJitterBufferTest, PlaysInOrderRebuildsGapsAndDropsLateFrames)
{
    struct Case {
        const char* what;
        QStringList steps;
    };
    // In the case of more than twelve held, frame 9 is awaited when 13 frames arrive; the buffer
    // cuts back to 12 and moves its next number to 11, so neither 9 nor 10 shows up as lost. With
    // two lost in a row, 3 is given up while 4 is not held, so it has no source, and then 4 is
    // given up with 5 held. In the script that opens with +2, that frame sets the start, 0 and 1
    // are dropped, and 2 and 3 wait for 4 to complete the prefill.
    const Case cases[] = {
        {"three frames before the first playback", {"+0 +1", "=", "=", "+2", "= 0 1 2", "="}},
        {"out of order arrivals come out in order", {"+0 +2 +1", "= 0 1 2"}},
        {"frames before the first one seen count as late", {"+2 +0 +1 +3", "=", "+4", "= 2 3 4"}},
        {"the first frame seen sets the start", {"+5 +7 +6", "= 5 6 7"}},
        {"a gap with three later frames is lost and rebuilt from the next",
         {"+0 +1 +2", "= 0 1 2", "+3 +5 +6 +7", "= 3 L20>5 5 6 7"}},
        {"a gap with fewer than three later frames waits for the missing one",
         {"+0 +1 +2", "= 0 1 2", "+3 +5", "= 3", "=", "+4", "= 4 5"}},
        {"two lost in a row: only the second has its next frame held",
         {"+0 +1 +2", "= 0 1 2", "+5 +6 +7", "= L20 L20>5 5 6 7"}},
        {"the lost length is that of the earliest frame still held",
         {"+0 +1 +2", "= 0 1 2", "m40:+5 +6 +7", "= L40 L40>5 5 6 7"}},
        {"a late frame and a played one are dropped",
         {"+0 +1 +2", "= 0 1 2", "+1 +2", "=", "+3", "= 3"}},
        {"a frame that comes twice plays once", {"+0 +1 +1 +2", "= 0 1 2", "="}},
        {"more than twelve held: the oldest go and playback skips them",
         {"+5 +6 +7 +8", "= 5 6 7 8", "+10 +11 +12 +13 +14 +15 +16 +17 +18 +19 +20 +21 +22",
          "= 11 12 13 14 15 16 17 18 19 20 21 22"}},
        {"overflow before the first playback", {"+0 +2 +3 +4 +5 +6 +7 +8 +9 +10 +11 +12 +13",
                                                "= 2 3 4 5 6 7 8 9 10 11 12 13"}},
        {"a new turn starts over with a new prefill",
         {"+0 +1 +2", "= 0 1 2", "+3", "s2:+40 s2:+41", "=", "s2:+42", "= 40 41 42"}},
        {"frames below the new turn's start are late in that turn",
         {"s2:+10 s2:+9 s2:+11 s2:+12", "= 10 11 12"}},
        {"a late frame of the old turn is dropped while the new one fills",
         {"+0 +1 +2", "= 0 1 2", "s2:+0 s2:+1", "+3", "s2:+2", "= 0 1 2"}},
        {"a late frame of the old turn costs the playing turn no new prefill",
         {"+0 +1 +2", "= 0 1 2", "s2:+0 s2:+1 s2:+2", "= 0 1 2", "+3", "s2:+3", "= 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh buffer, since the turn and the next number would otherwise carry
        // over and make its frames late.
        VoiceJitterBuffer buffer;
        runJitterScript(buffer, c.steps);
    }
}

TEST(VoiceJitterBufferTest, TheFrameItselfIsHandedOver)
{
    VoiceJitterBuffer buffer;
    const VoiceFrame first{.codec = 2, .sessionId = 9, .seq = 100, .frameMs = 20, .payload = "first"};
    buffer.add(first);
    buffer.add({.codec = 2, .sessionId = 9, .seq = 101, .frameMs = 20, .payload = "second"});
    buffer.add({.codec = 2, .sessionId = 9, .seq = 102, .frameMs = 20, .payload = "third"});
    const std::vector<VoiceSlot> drained = buffer.drain();
    ASSERT_EQ(drained.size(), 3u);
    EXPECT_EQ(drained[0].frame, first);
    EXPECT_EQ(drained[2].frame->payload, QByteArray("third"));
    // One past 102, the last frame handed over.
    EXPECT_EQ(buffer.nextSeq(), 103);

    buffer.reset();
    EXPECT_FALSE(buffer.started());
    EXPECT_EQ(buffer.heldFrames(), 0);
    EXPECT_FALSE(buffer.nextSeq());
    buffer.add(first);
    // Frame 100 is below the 103 awaited before the reset; clearing that number lets it in again,
    // and alone it is two short of the prefill.
    EXPECT_TRUE(buffer.drain().empty()) << "after a reset the prefill starts again, even in the same turn";
}

} // namespace
} // namespace zorva
