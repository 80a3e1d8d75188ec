/*
 * Runs the speech worker against a tiny real model and checks how its failures reach a caller. The
 * tests go from the pure mapping functions, through spawning with bad libraries, models and
 * arguments, to a live worker that is fed samples, closed or destroyed. Two helpers turn a
 * ZorvaWhisperException into an optional failure, so that a test can compare outcomes as values.
 * The fixture spawns a new worker for each of its tests and closes it afterwards, and the waits
 * for spawning and transcribing are mostly bounded at 60000 ms because real inference runs behind
 * them.
 */
#include "features/prayer_mushaf/services/zorva_whisper_worker.h"

#include "support/temp_dir.h"
#include "support/tiny_whisper_model.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zorva {
namespace {

// Two sine waves, at 150 Hz and 450 Hz, sampled at 16000 per second, so 16000 samples make one
// second. The amplitudes 0.2 and 0.1 keep the sum within 0.3 of zero. The same count gives the
// same samples, which lets a test compare two transcriptions of equal input.
std::vector<float> speechLikeSamples(size_t count)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / 16000.0;
        samples[i] = float(0.2 * std::sin(2 * std::numbers::pi * 150 * t) + 0.1 * std::sin(2 * std::numbers::pi * 450 * t));
    }
    return samples;
}

QString whisperLibraryPath() { return QFile::decodeName(buildinfo::whisperLibrary()); }

// Empty when the spawn succeeds; the worker it gave is then dropped at once. An exception of an
// unrelated type is not caught here and fails the calling test.
std::optional<ZorvaWhisperFailure> spawnFailure(const QString& library, const QString& model, int threads = 1)
{
    try {
        test::wait(ZorvaWhisperWorker::spawn(library, model, threads), 60000);
    } catch (const ZorvaWhisperException& error) {
        return error.failure();
    }
    return std::nullopt;
}

// The text is thrown away, so an empty result means only that no ZorvaWhisperException came, not
// that words were found.
std::optional<ZorvaWhisperFailure> transcribeFailure(ZorvaWhisperWorker& worker, std::vector<float> samples)
{
    try {
        test::wait(worker.transcribe(std::move(samples)), 60000);
    } catch (const ZorvaWhisperException& error) {
        return error.failure();
    }
    return std::nullopt;
}

// Codes without an entry of their own, here -7 and 0, must come out as argument, the same as -100.
// The positions pin the order of the enum, so moving an enumerator fails here even when the names
// still match.
TEST(ZorvaWhisperFailureTest, CodesAndPositionsMapToTheirFailures)
{
    struct Case {
        int code;
        ZorvaWhisperFailure failure;
        int position;
        const char* text;
    };
    for (const Case& c : {Case{-101, ZorvaWhisperFailure::memory, 3, "ZorvaWhisperException(memory)"},
                          Case{-102, ZorvaWhisperFailure::model, 1, "ZorvaWhisperException(model)"},
                          Case{-103, ZorvaWhisperFailure::backend, 2, "ZorvaWhisperException(backend)"},
                          Case{-104, ZorvaWhisperFailure::decode, 4, "ZorvaWhisperException(decode)"},
                          Case{-100, ZorvaWhisperFailure::argument, 5, "ZorvaWhisperException(argument)"},
                          Case{-7, ZorvaWhisperFailure::argument, 5, "ZorvaWhisperException(argument)"},
                          Case{0, ZorvaWhisperFailure::argument, 5, "ZorvaWhisperException(argument)"}}) {
        const ZorvaWhisperException error = ZorvaWhisperException::fromCode(c.code);
        EXPECT_EQ(error.failure(), c.failure) << c.code;
        EXPECT_EQ(int(error.failure()), c.position) << c.code;
        EXPECT_STREQ(error.what(), c.text);
    }
    // No code in the table leads to library, so its name and its position 0 are checked apart.
    EXPECT_EQ(toName(ZorvaWhisperFailure::library), u"library"_qs);
    EXPECT_EQ(int(ZorvaWhisperFailure::library), 0);
}

TEST(ZorvaWhisperFailureTest, BrokenUtf8LeavesNoReplacementMarks)
{
    // A letter, then the first byte of another; a stray continuation byte inside.
    const char bytes[] = "\xd9\x83\xd8\xaa \x80\xd8\xa7\xd8";
    // The size leaves out the literal's closing zero byte. D9 83 and D8 AA decode to U+0643 and
    // U+062A, the lone 80 vanishes, D8 A7 gives U+0627, and the cut-off D8 at the end vanishes
    // too.
    EXPECT_EQ(whisperTextFromBytes(bytes, int(sizeof bytes - 1)), u"\u0643\u062A \u0627"_qs);
    // The literal is split because a hex escape takes in as many hex digits as follow, and the
    // letter a is one.
    EXPECT_EQ(whisperTextFromBytes("\xef\xbf\xbd" "a", 4), u"a"_qs) << "a replacement mark in the text goes too";
}

TEST(ZorvaWhisperSpawnTest, AMissingOrForeignLibraryIsLibrary)
{
    test::TempDir dir;
    const QString model = test::tinyWhisperModel();
    ASSERT_FALSE(model.isEmpty());
    EXPECT_EQ(spawnFailure(dir.path(u"absent/libzorva_whisper.so"_qs), model), ZorvaWhisperFailure::library);
    // This file exists but cannot be loaded, unlike the absent path above; both must give the same
    // failure.
    EXPECT_EQ(spawnFailure(dir.write(u"fake.so"_qs, "not a library"), model), ZorvaWhisperFailure::library);
    // A real library without these functions: the Opus plug-in.
    EXPECT_EQ(spawnFailure(QFile::decodeName(buildinfo::opusLibrary()), model), ZorvaWhisperFailure::library);
    EXPECT_EQ(spawnFailure(u"libzorva_whisper.so"_qs, model), ZorvaWhisperFailure::library) << "never a relative name";
}

TEST(ZorvaWhisperSpawnTest, ModelAndArgumentFailuresComeBackByPosition)
{
    test::TempDir dir;
    EXPECT_EQ(spawnFailure(whisperLibraryPath(), dir.path(u"absent.bin"_qs)), ZorvaWhisperFailure::model);
    // A readable file whose content is no model must fail in the same way as a file that is
    // absent.
    EXPECT_EQ(spawnFailure(whisperLibraryPath(), dir.write(u"noise.bin"_qs, QByteArray(1000, '\x17'))),
              ZorvaWhisperFailure::model);
    // Library and model are both good here, so the thread count of 0 is the sole cause left.
    EXPECT_EQ(spawnFailure(whisperLibraryPath(), test::tinyWhisperModel(), 0), ZorvaWhisperFailure::argument);
}

class ZorvaWhisperWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString model = test::tinyWhisperModel();
        ASSERT_FALSE(model.isEmpty());
        worker = test::wait(ZorvaWhisperWorker::spawn(whisperLibraryPath(), model, 2), 60000);
        ASSERT_TRUE(worker);
    }
    void TearDown() override
    {
        // The pointer is null when SetUp failed or the test reset the worker itself. A test that
        // has already closed its worker closes it a second time here, so a repeated close has to
        // complete.
        if (worker)
            test::wait(worker->close(), 60000);
        worker.reset();
        test::drain();
    }
    std::unique_ptr<ZorvaWhisperWorker> worker;
};

TEST_F(ZorvaWhisperWorkerTest, TranscribesUpToThirtySecondsAndRefusesMore)
{
    EXPECT_EQ(test::wait(worker->transcribe({}), 60000), QString()) << "no samples, no text, no error";
    const QString text = test::wait(worker->transcribe(speechLikeSamples(16000)), 60000);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    // 480000 samples are exactly 30 seconds at 16000 per second and must pass; one more sample
    // must be refused.
    EXPECT_EQ(transcribeFailure(*worker, speechLikeSamples(480000)), std::nullopt);
    EXPECT_EQ(transcribeFailure(*worker, speechLikeSamples(480001)), ZorvaWhisperFailure::argument);
    // The worker goes on serving.
    EXPECT_EQ(test::wait(worker->transcribe(speechLikeSamples(16000)), 60000), text) << "the same audio, the same text";
}

TEST_F(ZorvaWhisperWorkerTest, CloseAnswersTheRequestsInFlightAndRefusesLaterOnes)
{
    // A QCoro::Task starts running when it is called, so these requests are made in this order,
    // and the close after them, before any is awaited. The oversized one sits in the middle to
    // show that its failure does not disturb its neighbours.
    QCoro::Task<QString> first = worker->transcribe(speechLikeSamples(32000));
    QCoro::Task<QString> tooLong = worker->transcribe(speechLikeSamples(480001));
    QCoro::Task<QString> second = worker->transcribe(speechLikeSamples(8000));
    QCoro::Task<> closing = worker->close();
    // The closed state must show at once, while the closing task is still unfinished.
    EXPECT_TRUE(worker->isClosed());
    try {
        test::wait(worker->transcribe(speechLikeSamples(100)));
        ADD_FAILURE() << "a request after close";
    } catch (const ZorvaWhisperStateError& error) {
        EXPECT_STREQ(error.what(), "ZorvaWhisperWorker is closed");
    }
    EXPECT_NO_THROW(test::wait(std::move(first), 60000));
    EXPECT_THROW(test::wait(std::move(tooLong), 60000), ZorvaWhisperException);
    EXPECT_NO_THROW(test::wait(std::move(second), 60000));
    test::wait(std::move(closing), 60000);
}

TEST_F(ZorvaWhisperWorkerTest, DestroyingTheWorkerWithRequestsOutstandingFailsThem)
{
    QCoro::Task<QString> a = worker->transcribe(speechLikeSamples(48000));
    QCoro::Task<QString> b = worker->transcribe(speechLikeSamples(48000));
    // There is no close() before this, and both tasks outlive the worker they were asked of.
    worker.reset();
    // Each either got its answer before the thread ended, or fails as closed: never a hang.
    for (QCoro::Task<QString>* task : {&a, &b}) {
        try {
            test::wait(std::move(*task), 60000);
        } catch (const ZorvaWhisperStateError& error) {
            EXPECT_STREQ(error.what(), "ZorvaWhisperWorker is closed");
        }
    }
}

TEST(ZorvaWhisperTest, DisposingTwiceFreesTheHandleOnce)
{
    ZorvaWhisperLibrary library(whisperLibraryPath());
    std::unique_ptr<ZorvaWhisper> whisper = ZorvaWhisper::open(library, test::tinyWhisperModel(), 1);
    ASSERT_TRUE(whisper);
    whisper->dispose();
    EXPECT_TRUE(whisper->isDisposed());
    whisper->dispose();
    // The samples are valid in themselves, so the state error below can come only from the
    // disposed handle.
    const std::vector<float> samples(100);
    EXPECT_THROW(whisper->transcribe(samples), ZorvaWhisperStateError);
}

} // namespace
} // namespace zorva
