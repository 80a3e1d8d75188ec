// Stitched clips checked with mp3val, mpg123, ffmpeg and ffprobe, never with the scanner.

#include "audio/stitch/ayah_stitcher.h"
#include "mushafcore/ayah_timeline.h"
#include "mushafcore/testing/test_media.h"

#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>

using namespace mushafcore;
using namespace mushafcore::fixtures;
using zorva::test::TempDir;
using zorva::test::wait;

namespace {

// Samples per channel in one Layer III frame at kRate. Sums of frames times kFrame hold for clips
// at 44100 Hz, but not for the 22050 Hz clip made further down, whose frames are half as long.
constexpr int kFrame = 1152;
constexpr int kRate = 44100;

// The sweep goes straight to sox's sine effect: "440" is a steady tone, "200-400" a glide between
// two pitches. Extra lame options follow the fixed 128 kbit/s, and "-t" among them makes lame
// leave out its Info frame.
QString toneClip(const QString& name, double seconds, const QString& sweep, const QStringList& extra = {})
{
    const QString wav = soxWav(name, kRate, 2, seconds, QStringLiteral("sine ") + sweep);
    return lameMp3(name, wav, QStringList{QStringLiteral("-b"), QStringLiteral("128")} + extra);
}

qint64 frameBytes(const Probe& probe)
{
    qint64 total = 0;
    for (const ProbedPacket& packet : probe.packets)
        total += packet.size;
    return total;
}

// Cuts from the start of the first packet ffprobe reports to the end of the last one. That leaves
// out an ID3v2 tag and the Info frame in front and any tag behind, since ffprobe reports none of
// them as packets. The clip needs at least one packet.
QByteArray audioFramesOf(const QString& path)
{
    const Probe probe = ffprobe(path);
    const ProbedPacket& last = probe.packets.last();
    return readFile(path).mid(probe.packets.first().pos, last.pos + last.size - probe.packets.first().pos);
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// Bytes before the first audio frame ffprobe finds: the clip's header frame.
qint64 headerFrameLength(const QString& path)
{
    return ffprobe(path).packets.first().pos;
}

// Samples a gapless decoder skips before a clip's sound, by ffprobe: the tagged
// encoder delay and the decoder's own; 0 for a clip without a tag.
qint64 leadOf(const QString& path)
{
    // ffprobe gives the time in decimal seconds, so the product is rounded instead of truncated:
    // 0.025057 s at 44100 Hz is 1105.01, which becomes sample 1105.
    return std::lround(ffprobe(path).startTime * kRate);
}

TEST(AyahStitcher, StitchedClipIsValidHoldsEverySampleAndMapsEveryAyahStart)
{
    const QStringList title = {QStringLiteral("--add-id3v2"), QStringLiteral("--tt"), QStringLiteral("Ayah")};
    // The parts differ on purpose: uq 0 is no ayah, two parts carry ID3v2 tags, and ayah 9 has no
    // Info frame and so no known delay. Their pitch ranges don't overlap, so a piece of one part's
    // sound can't be mistaken for another's in the search below.
    const QList<StitchSource> sources = {
        {0, toneClip(QStringLiteral("basmalah"), 1.0, QStringLiteral("200-400"))},
        {8, toneClip(QStringLiteral("ayah8"), 1.3, QStringLiteral("500-900"), title)},
        {9, toneClip(QStringLiteral("ayah9"), 0.7, QStringLiteral("1000-1500"), {QStringLiteral("-t")})},
        {10, toneClip(QStringLiteral("ayah10"), 1.6, QStringLiteral("1600-2500"), title)},
        {11, toneClip(QStringLiteral("ayah11"), 1.1, QStringLiteral("3000-3500"))},
    };
    TempDir out;
    // Neither folder exists yet, so stitching has to create both.
    const QString outPath = out.path(QStringLiteral("deep/folder/clip.mp3"));
    const StitchedClip clip = wait(AyahStitcher::stitch(outPath, sources));

    EXPECT_EQ(clip.path, outPath);
    EXPECT_EQ(clip.rate, kRate);
    EXPECT_EQ(clip.ch, 2);
    EXPECT_FALSE(exists(outPath + QStringLiteral(".part")));
    EXPECT_EQ(mp3valProblems(outPath), QStringList());

    // A header frame, then every frame of every part, and nothing else: no tags and
    // none of the parts' header frames.
    const QByteArray stitched = readFile(outPath);
    const qint64 header = headerFrameLength(outPath);
    const qint64 firstLead = leadOf(sources.first().path);
    // With a delay of 0 the subtractions of firstLead below would check nothing.
    ASSERT_GT(firstLead, 0) << "the first part's tag names its delay";
    QByteArray frames;
    qint64 decodedParts = 0;
    qsizetype packets = 0;
    QString fingerprint = QStringLiteral("v1:%1").arg(sources.size());
    ASSERT_EQ(clip.ayat.size(), sources.size());
    // Decoded samples of the parts already passed, with their delay and padding still counted in.
    qint64 at = 0;
    for (int j = 0; j < sources.size(); ++j) {
        const Probe probe = ffprobe(sources[j].path);
        const qint64 decoded = mpg123Samples(sources[j].path, 2);
        EXPECT_EQ(decoded, qint64(probe.packets.size()) * kFrame);
        frames += audioFramesOf(sources[j].path);
        decodedParts += decoded;
        packets += probe.packets.size();
        fingerprint += QStringLiteral(":%1.%2").arg(sources[j].uq).arg(decoded);
        // Rows are in the times a gapless player reports: each starts after its
        // part's own delay, counted from the first part's.
        if (j > 0) {
            // With a delay of 1105 samples in both parts the two cancel out and the row starts at
            // the sum so far. Ayah 9 has no tag, so its row starts 1105 samples before that sum.
            EXPECT_EQ(clip.ayat[j].s, at + leadOf(sources[j].path) - firstLead) << j;
            EXPECT_EQ(clip.ayat[j - 1].e, clip.ayat[j].s) << j;
        }
        at += decoded;
    }
    EXPECT_EQ(clip.ayat.first().s, 0);
    EXPECT_EQ(clip.ayat.last().e, ffmpegSamples(outPath).size()) << "the last row ends where the sound does";
    EXPECT_EQ(stitched.mid(header), frames);
    // This count keeps delay and padding, unlike the ffmpeg count above, so it must equal the
    // plain sum of the parts: the header frame adds no sound and no frame is lost at a join.
    EXPECT_EQ(mpg123Samples(outPath, 2), decodedParts);
    EXPECT_EQ(ffprobe(outPath).packets.size(), packets);
    EXPECT_EQ(clip.fp, fingerprint);
    // The same text must come from the source files without stitching them, so it can be compared
    // with the one stored in a clip.
    EXPECT_EQ(wait(AyahStitcher::fingerprintOfFiles(sources)), fingerprint);

    // Where each part begins in the decoded clip, found by the decoder's own output:
    // the part decoded alone matches the clip exactly from its third frame on. Its
    // row starts that part's delay later, in the times that skip the first's.
    const AyahTimeline timeline(clip);
    const QByteArray whole = mpg123Pcm(outPath);
    constexpr int kSampleBytes = 4; // 16-bit stereo
    for (const StitchSource& source : sources) {
        const QByteArray alone = mpg123Pcm(source.path);
        // One whole frame of sound, the third: it starts at byte 2 * 1152 * 4 = 9216 and is 4608
        // bytes long. The first two frames won't do, because their decoding can depend on what
        // came before them.
        const QByteArray needle = alone.mid(2 * kFrame * kSampleBytes, kFrame * kSampleBytes);
        const qsizetype found = whole.indexOf(needle);
        ASSERT_GE(found, 0) << "ayah " << source.uq;
        // A match in the middle of a stereo sample would be chance, and the division below would
        // hide it.
        ASSERT_EQ(found % kSampleBytes, 0);
        // Steps back over the two skipped frames. For the first part the match is at byte 9216,
        // and 9216 / 4 - 2304 gives 0.
        const qint64 partStart = found / kSampleBytes - 2 * kFrame;
        const std::optional<Micros> mapped = timeline.startOf(source.uq);
        // The timeline has no lookup for uq 0, so for the basmalah just its place at the start of
        // the clip is checked.
        if (source.uq > 0) {
            ASSERT_TRUE(mapped) << "ayah " << source.uq;
            const qint64 soundStart = partStart + leadOf(source.path) - firstLead;
            // The expected time drops the fraction of a microsecond and the comparison is exact,
            // so a start time rounded up would fail: sample 1 is 22 µs here, not 23.
            EXPECT_EQ(mapped->count(), soundStart * 1000000 / kRate) << "ayah " << source.uq;
        } else {
            EXPECT_EQ(partStart, 0);
        }
    }
}

// A recording with the packet positions ffprobe found in it, so that tests can cut its bytes at a
// known place inside or between frames.
struct Original {
    QString path;
    QByteArray bytes;
    QList<ProbedPacket> packets;
};

// A clip without header frame or tags: its bytes are its frames.
Original original()
{
    const QString path = toneClip(QStringLiteral("recording"), 2.5, QStringLiteral("300-1200"), {QStringLiteral("-t")});
    return {path, readFile(path), ffprobe(path).packets};
}

// The first file ends with the front half of frame k and the second begins with the rest of it.
// Stitching must give back the recording byte for byte, with the rebuilt frame in the first row.
TEST(AyahStitcher, FrameCutBetweenTwoClipsIsRebuiltOnceAndCountsForTheFirst)
{
    const Original o = original();
    const int n = int(o.packets.size());
    const int k = n / 2;
    // The comparison with the whole recording needs it to start right at a frame, with no tag or
    // Info frame in front.
    ASSERT_EQ(o.packets.first().pos, 0);
    // Lands inside frame k: a frame of 417 bytes is cut after 208.
    const qint64 cut = o.packets[k].pos + o.packets[k].size / 2;
    const QString first = writeFile(QStringLiteral("cut_a.mp3"), o.bytes.left(cut));
    const QString second = writeFile(QStringLiteral("cut_b.mp3"), o.bytes.mid(cut));

    TempDir out;
    const StitchedClip clip = AyahStitcher::stitchInto(out.path(QStringLiteral("j.mp3")), {{8, first}, {9, second}});
    EXPECT_EQ(readFile(clip.path).mid(headerFrameLength(clip.path)), o.bytes)
        << "the two halves join into the frame they were cut from";
    ASSERT_EQ(clip.ayat.size(), 2);
    // With n = 10 and k = 5 the first row covers frames 0 to 5, samples 0 to 6912, and the second
    // runs from there to 11520. Neither file has a tag, so no delay shifts the border.
    EXPECT_EQ(clip.ayat[0], (StitchedAyah{8, 0, qint64(k + 1) * kFrame, kRate}));
    EXPECT_EQ(clip.ayat[1], (StitchedAyah{9, qint64(k + 1) * kFrame, qint64(n) * kFrame, kRate}));
    EXPECT_EQ(mpg123Samples(clip.path, 2), qint64(n) * kFrame);
    EXPECT_EQ(mp3valProblems(clip.path), QStringList());
}

TEST(AyahStitcher, NoJoinIsTriedWhenTheNextClipStartsWithAHeaderFrame)
{
    const Original o = original();
    const int n = int(o.packets.size());
    const int k = n / 2;
    const qint64 cut = o.packets[k].pos + o.packets[k].size / 2;
    // The Info frame of a clip of the same format, put before the frames after the cut one.
    const QString withInfo = toneClip(QStringLiteral("info_donor"), 0.5, QStringLiteral("440"));
    const QByteArray info = readFile(withInfo).left(ffprobe(withInfo).packets.first().pos);
    // An empty slice would mean the donor has no Info frame, and the case would no longer be the
    // one under test.
    ASSERT_GT(info.size(), 100);
    const QString first = writeFile(QStringLiteral("half_a.mp3"), o.bytes.left(cut));
    const QString second = writeFile(QStringLiteral("half_b.mp3"), info + o.bytes.mid(o.packets[k + 1].pos));

    TempDir out;
    const StitchedClip clip = AyahStitcher::stitchInto(out.path(QStringLiteral("h.mp3")), {{8, first}, {9, second}});
    EXPECT_EQ(readFile(clip.path).mid(headerFrameLength(clip.path)),
              o.bytes.left(o.packets[k].pos) + o.bytes.mid(o.packets[k + 1].pos))
        << "both halves of the cut frame are dropped";
    // The second clip's sound starts as late as its tag's delay says.
    const qint64 lead = leadOf(withInfo);
    // The first file has no tag, so nothing is taken off the second one's delay. With n = 10, k =
    // 5 and a delay of 1105 the border is 5760 + 1105 = 6865, and the second row ends at 9 * 1152
    // = 10368, one frame short of the recording.
    EXPECT_EQ(clip.ayat[0], (StitchedAyah{8, 0, qint64(k) * kFrame + lead, kRate}));
    EXPECT_EQ(clip.ayat[1], (StitchedAyah{9, qint64(k) * kFrame + lead, qint64(n - 1) * kFrame, kRate}));
    EXPECT_EQ(mp3valProblems(clip.path), QStringList());
}

TEST(AyahStitcher, SingleSourceKeepsOnlyItsAudioFrames)
{
    const QString source = toneClip(QStringLiteral("tagged"), 0.8, QStringLiteral("700"),
                                     {QStringLiteral("--add-id3v2"), QStringLiteral("--tt"), QStringLiteral("T")});
    const Probe probe = ffprobe(source);
    TempDir out;
    // Both the target and its ".part" file exist beforehand: the old clip must be replaced and the
    // leftover must neither stop the stitch nor outlive it.
    const QString outPath = out.write(QStringLiteral("s.mp3"), "an older clip of the same name");
    out.write(QStringLiteral("s.mp3.part"), "left by an interrupted stitch");
    const StitchedClip clip = AyahStitcher::stitchInto(outPath, {{42, source}});
    const qint64 header = headerFrameLength(outPath);
    EXPECT_EQ(readFile(outPath).mid(header), audioFramesOf(source));
    // Adds up the packet sizes on their own, which also shows that no stray bytes lie between the
    // frames.
    EXPECT_EQ(readFile(outPath).size(), header + frameBytes(probe));
    ASSERT_EQ(clip.ayat.size(), 1);
    EXPECT_EQ(clip.ayat[0], (StitchedAyah{42, 0, ffmpegSamples(source).size(), kRate}))
        << "the row spans what a gapless player plays of the clip";
    EXPECT_FALSE(exists(outPath + QStringLiteral(".part")));
}

TEST(AyahStitcher, FailuresLeaveNoFiles)
{
    const QString stereo44 = toneClip(QStringLiteral("f44"), 0.5, QStringLiteral("440"));
    const QString wav22 = soxWav(QStringLiteral("f22"), 22050, 2, 0.5, QStringLiteral("sine 440"));
    // The rate is pinned because lame may otherwise choose another one for the bit rate.
    const QString stereo22 = lameMp3(QStringLiteral("f22"), wav22, {QStringLiteral("-b"), QStringLiteral("64"),
                                                                    QStringLiteral("--resample"),
                                                                    QStringLiteral("22.05")});
    const QString wavMono = soxWav(QStringLiteral("fmono"), kRate, 1, 0.5, QStringLiteral("sine 440"));
    const QString mono44 = lameMp3(QStringLiteral("fmono"), wavMono, {QStringLiteral("-b"), QStringLiteral("64")});
    TempDir out;
    // A plain file where the output's parent folder should be makes creating that folder fail.
    const QString blocker = out.write(QStringLiteral("blocker"), "a file, not a folder");

    struct Case {
        const char* what;
        QString outPath;
        QList<StitchSource> sources;
        StitchFailure failure;
        // Left empty where the text isn't checked. For unreadable sources it is the path, and for
        // mismatched ones the path of the differing source, its format and then the format of the
        // first source.
        std::optional<QString> message;
    };
    const QString outPath = out.path(QStringLiteral("o.mp3"));
    const QString missing = out.path(QStringLiteral("missing.mp3"));
    const Case cases[] = {
        {"no sources", outPath, {}, StitchFailure::empty, std::nullopt},
        {"missing source", outPath, {{1, stereo44}, {2, missing}}, StitchFailure::unreadable, missing},
        {"not an MP3", outPath, {{1, wav22}}, StitchFailure::unreadable, wav22},
        {"44100 Hz after 22050 Hz", outPath, {{1, stereo22}, {2, stereo44}}, StitchFailure::mismatched,
         stereo44 + QStringLiteral(": 44100Hz/2ch vs 22050Hz/2ch")},
        {"mono after stereo", outPath, {{1, stereo44}, {2, mono44}}, StitchFailure::mismatched,
         mono44 + QStringLiteral(": 44100Hz/1ch vs 44100Hz/2ch")},
        {"folder that cannot be made", blocker + QStringLiteral("/o.mp3"), {{1, stereo44}}, StitchFailure::writeFailed,
         std::nullopt},
    };
    for (const Case& c : cases) {
        try {
            // The failure has to come out of the wait as a StitchException; an exception of
            // another type ends the test as failed.
            wait(AyahStitcher::stitch(c.outPath, c.sources));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const StitchException& error) {
            EXPECT_EQ(error.failure(), c.failure) << c.what << ": " << error.what();
            if (c.message) {
                EXPECT_EQ(error.message(), c.message) << c.what;
            }
        }
        // The cases before the last share one output path, so a file left by one of them would
        // show up here at once.
        EXPECT_FALSE(exists(c.outPath)) << c.what;
        EXPECT_FALSE(exists(c.outPath + QStringLiteral(".part"))) << c.what;
    }
}

TEST(AyahStitcher, FingerprintNamesEachAyahAndItsLength)
{
    // The text is built from uq and sample count, so scans with nothing but samples set are
    // enough.
    Mp3Scan a;
    a.samples = 1152;
    Mp3Scan b;
    b.samples = 2304;
    EXPECT_EQ(AyahStitcher::fingerprintOf({{8, QStringLiteral("x")}, {9, QStringLiteral("y")}}, {a, b}),
              QStringLiteral("v1:2:8.1152:9.2304"));
    // One unreadable file is enough to give no fingerprint at all, instead of an exception or a
    // partial text.
    EXPECT_FALSE(wait(AyahStitcher::fingerprintOfFiles({{1, toneClip(QStringLiteral("fp"), 0.3, QStringLiteral("440"))},
                                                        {2, QStringLiteral("/nonexistent/clip.mp3")}})));
}

} // namespace
