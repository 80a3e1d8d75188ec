/*
 * Checks the reading of job texts, both the failure text for each kind of bad input and the values
 * taken from good input. Most cases go straight to parseJob as strings; readJob is used only for
 * opening files and for the size limit. A valid base job of five lines is built from two
 * constants, and cases append a line to it, so the line number in the expected text is usually 6.
 */
#include "job_file.h"
#include "video_failure.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using namespace zorva::video;

namespace {

// A job with every required instruction; cases add or replace lines around it.
const std::string kJobHead = "zorva-video 1\nsize 1080 1920 30\nbitrate 8000000 128000\nduration 5000\n";
// Kept apart from the head so that a case can leave out the output line and get an incomplete job.
const std::string kJobOutput = "output /tmp/out.mp4\n";

// Turns the outcome into text so that a table can compare it. Only Failure is caught; another
// exception type would escape and fail the test. The parsed job is thrown away, because only
// acceptance matters here.
std::string jobFailure(const std::string& text)
{
    try {
        parseJob(text);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "(accepted)";
}

// The line must bring its own newline, otherwise the copies would run together into one
// instruction. A count of 0 gives an empty string.
std::string repeatedLines(const std::string& line, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line;
    return out;
}

} // namespace

// Compares whole texts, so both the reason and the line number are fixed. Errors found in one line
// name that line, while a missing instruction, a wrong first line or a path that is not UTF-8 is
// reported without a number. Parsing stops at the first failure, which the last case shows with
// two bad lines.
TEST(VideoJobFileTest, EveryFailureTextWithItsLine)
{
    struct Case {
        const char* name;
        std::string text;
        std::string failure;
    };
    const std::string base = kJobHead + kJobOutput; // lines 1 to 5
    // Several rows fix the order of checks. Size 15 is odd but also too small, and the range is
    // reported first. The 401st audio line is only "audio x", yet the failure is about the number
    // of files, so the limit is tested before the values are read; its line is 5 + 401 = 406. The
    // path with a NUL is built with an explicit length of 20, because a plain literal would end at
    // that byte.
    const Case cases[] = {
        {"empty file", "", "the job file is incomplete"},
        {"header only", "zorva-video 1", "the job file is incomplete"},
        {"no output", kJobHead, "the job file is incomplete"},
        {"no size", "zorva-video 1\nbitrate 8000000 128000\nduration 5\noutput a", "the job file is incomplete"},
        {"first line not the header", "size 1080 1920 30\n" + base, "not a job file"},
        {"header version 2", "zorva-video 2\n", "job line 1: expected a number in range"},
        {"header without version", "zorva-video\n", "job line 1: expected a number"},
        {"header with a word after", "zorva-video 1 x\n", "job line 1: expected the end of the line"},
        {"header again", base + "zorva-video 1\n", "job line 6: expected a known instruction"},
        {"unknown word", base + "sizes 16 16 1\n", "job line 6: expected a known instruction"},
        {"tab does not end the word", base + "size\t16 16 1\n", "job line 6: expected a known instruction"},
        {"odd width", base + "size 1081 1920 30\n", "job line 6: expected an even size"},
        {"odd height", base + "size 1080 1919 30\n", "job line 6: expected an even size"},
        {"61 fps", base + "size 1080 1920 61\n", "job line 6: expected a number in range"},
        {"width too small", base + "size 14 1920 30\n", "job line 6: expected a number in range"},
        {"joined numbers", base + "size 1080x1920 30\n", "job line 6: expected a number"},
        {"lone minus", base + "size - 1920 30\n", "job line 6: expected a number"},
        {"plus sign", base + "size +1080 1920 30\n", "job line 6: expected a number"},
        {"missing fps", base + "size 1080 1920\n", "job line 6: expected a number"},
        {"word after size", base + "size 1080 1920 30 x\n", "job line 6: expected the end of the line"},
        {"word after bitrate", base + "bitrate 8000000 128000 x\n", "job line 6: expected the end of the line"},
        {"word after duration", base + "duration 5000 ms\n", "job line 6: expected the end of the line"},
        {"audio rate 128001", base + "bitrate 8000000 128001\n", "job line 6: expected an AAC bitrate"},
        {"audio rate 0", base + "bitrate 8000000 0\n", "job line 6: expected an AAC bitrate"},
        {"audio rate above range", base + "bitrate 8000000 1000001\n", "job line 6: expected a number in range"},
        {"video rate too low", base + "bitrate 99999 128000\n", "job line 6: expected a number in range"},
        {"sixteen characters", base + "duration 0000000000000001\n", "job line 6: expected a number in range"},
        {"duration 0", base + "duration 0\n", "job line 6: expected a number in range"},
        {"output without path", base + "output   \t\r\n", "job line 6: expected a path"},
        {"carriage return inside a path", base + "output /tmp/a\rlayer 0 0 1 1 0 1 0 0 0 /x\n",
         "job line 6: expected a path"},
        {"NUL inside a path", base + std::string("output /tmp/a\0b.mp4\n", 20), "job line 6: expected a path"},
        {"path not UTF-8", base + "output /tmp/\xC3\x28.mp4\n", "a path is not UTF-8"},
        {"overlong UTF-8", base + "output /tmp/\xC0\xAF.mp4\n", "a path is not UTF-8"},
        {"cut UTF-8", base + "output /tmp/\xE2\x82", "a path is not UTF-8"},
        {"background fade too long", base + "background 10001 /tmp/b.mp4\n", "job line 6: expected a number in range"},
        {"background without path", base + "background 700\n", "job line 6: expected a path"},
        {"audio out of order", base + "audio 900 /a.wav\naudio 800 /b.wav\n", "job line 7: expected audio in order"},
        {"audio start too late", base + "audio 900001 /a.wav\n", "job line 6: expected a number in range"},
        {"401st audio line", base + repeatedLines("audio 0 /a.wav\n", 400) + "audio x\n",
         "job line 406: expected fewer audio files"},
        {"layer that ends as it starts", base + "layer 0 0 10 10 500 500 0 0 0 /l.rgba\n",
         "job line 6: expected a layer that ends after it starts"},
        {"layer width 0", base + "layer 0 0 0 10 0 500 0 0 0 /l.rgba\n", "job line 6: expected a number in range"},
        {"layer rise too high", base + "layer 0 0 1 1 0 500 0 0 4097 /l.rgba\n",
         "job line 6: expected a number in range"},
        {"layer without path", base + "layer 0 0 1 1 0 500 0 0 0\n", "job line 6: expected a path"},
        {"4001st layer line", base + repeatedLines("layer 0 0 1 1 0 1 0 0 0 /l\n", 4000) + "layer\n",
         "job line 4006: expected fewer layers"},
        {"skipped lines still count", "\n \r\n  zorva-video 1\nzorva-video 1\n\r\n size 1 1 1\nfoo\n",
         "job line 7: expected a known instruction"},
        {"only the first failure", base + "size 15 16 1\nfoo\n", "job line 6: expected a number in range"},
    };
    // The trace adds the case name to a mismatch, which matters because many rows expect the same
    // text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jobFailure(c.text), c.failure);
    }
}

// Gathers the forms that must be accepted: blank lines, CRLF endings, a skipped line that begins
// with a space, even before the header, and a last line without a newline. Spaces inside a path
// are kept, while those before it and the blanks after it are dropped. Two audio files may start
// at the same time; only going backwards is refused.
TEST(VideoJobFileTest, ReadsTheInstructionsTheMakerWrites)
{
    const std::string text =
        "\r\n zorva-video ignored\nzorva-video 1\r\nsize 1080 1920 30\r\nbitrate 8000000 128000\r\nduration 000000000000001\r\n"
        "output   /tmp/my video.mp4  \t\r\nbackground 700 /tmp/clip one.mp4\r\naudio 800 /a 1.mp3\r\naudio 800 /b.mp3\r\n"
        "layer -10 -4096 30 4096 0 900000 600 0 18 /w/layer_0.rgba\r\nsize 16 16 1\t\r\naudio 1700 /c.mp3";
    const JobSpec spec = parseJob(text);
    // The later size line wins.
    EXPECT_EQ(spec.width, 16);
    EXPECT_EQ(spec.height, 16);
    EXPECT_EQ(spec.fps, 1);
    EXPECT_EQ(spec.videoBitrate, 8'000'000);
    EXPECT_EQ(spec.audioBitrate, 128'000);
    // The number is written with 15 characters and still reads as 1. One more leading zero would
    // be refused, as the failure table shows.
    EXPECT_EQ(spec.durationMs, 1);
    EXPECT_EQ(spec.output, "/tmp/my video.mp4");
    EXPECT_EQ(spec.background, "/tmp/clip one.mp4");
    EXPECT_EQ(spec.loopFadeMs, 700);
    const std::vector<AudioSpec> audio{{800, "/a 1.mp3"}, {800, "/b.mp3"}, {1700, "/c.mp3"}};
    EXPECT_EQ(spec.audio, audio);
    // An assertion rather than an expectation, because layers[0] below must not be read from an
    // empty list.
    ASSERT_EQ(spec.layers.size(), 1u);
    // The members come in the same order as the words of a layer line: x, y, width, height, start,
    // end, fade-in, fade-out, rise and path. The line uses −4096 and 4096 to show that such wide
    // values pass.
    const LayerSpec layer{-10, -4096, 30, 4096, 0, 900'000, 600, 0, 18, "/w/layer_0.rgba"};
    EXPECT_EQ(spec.layers[0], layer);
}

// The counterpart of the two limit cases in the failure table: exactly 400 audio lines and 4,000
// layer lines are accepted, and the next one of either kind is refused. The repeated start time of
// 0 is allowed because audio only has to be in order, not strictly increasing.
TEST(VideoJobFileTest, TakesTheMostClipsAndLayers)
{
    const std::string text = kJobHead + kJobOutput + repeatedLines("audio 0 /a.wav\n", 400) +
                             repeatedLines("layer 0 0 1 1 0 1 0 0 0 /l\n", 4000);
    const JobSpec spec = parseJob(text);
    EXPECT_EQ(spec.audio.size(), 400u);
    EXPECT_EQ(spec.layers.size(), 4000u);
}

// Covers what readJob adds to parseJob: opening the file and limiting its size. The limit is
// inclusive, so a file of exactly 4,194,304 bytes is read and one byte more is refused.
TEST(VideoJobFileTest, ReadsFilesWithinTheLimit)
{
    zorva::test::TempDir dir;
    // Does for readJob what jobFailure does for parseJob.
    const auto failureOf = [](const QString& path) {
        try {
            readJob(path.toStdString());
        } catch (const Failure& failure) {
            return std::string(failure.what());
        }
        return std::string("(accepted)");
    };
    EXPECT_EQ(failureOf(dir.path("missing.txt")), "the job file could not be opened");
    EXPECT_EQ(failureOf(dir.path()), "the job file could not be opened");
    // Blank lines past the instructions keep the file a job; one byte over 4 MiB does not.
    const QByteArray job = QByteArray::fromStdString(kJobHead + kJobOutput);
    // The newlines fill the file up to the limit, whatever the length of the job text. They parse
    // as blank lines, so the size alone decides between this case and the next.
    EXPECT_EQ(failureOf(dir.write("full.txt", job + QByteArray(4 * 1024 * 1024 - job.size(), '\n'))), "(accepted)");
    EXPECT_EQ(failureOf(dir.write("over.txt", job + QByteArray(4 * 1024 * 1024 - job.size() + 1, '\n'))),
              "the job file is too large");
}
