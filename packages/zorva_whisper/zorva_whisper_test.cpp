/*
 * Drives the C interface of the speech engine from outside: opening a model, handing over samples,
 * transcribing and reading the text back. The plain tests cover refused opens and null handles and
 * need no loaded engine. The fixture's tests share one handle, so the text left by one is still
 * there when the next begins. Samples go straight into the handle's own buffer, transcribe returns
 * the length of the text in bytes or an error code, and the text is then read from the handle.
 */
#include "zorva_whisper.h"

#include "support/temp_dir.h"
#include "support/tiny_whisper_model.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

namespace {

struct WhisperHandleCloser {
    void operator()(zorva_whisper* handle) const { zorva_whisper_close(handle); }
};
using WhisperHandle = std::unique_ptr<zorva_whisper, WhisperHandleCloser>;

// One handle on the tiny model for the whole suite: loading it is the slow part.
class ZorvaWhisperModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString model = zorva::test::tinyWhisperModel();
        ASSERT_FALSE(model.isEmpty()) << "the tiny model could not be written";
        // An arbitrary mark: if a successful open wrote to the cell, the check below would see it.
        int32_t error = 12345;
        // The backend folder does not exist, and the open is still expected to succeed.
        s_handle = zorva_whisper_open(QFile::encodeName(model).constData(), "/nonexistent-backends", 2, &error);
        ASSERT_NE(s_handle, nullptr) << "code " << error;
        EXPECT_EQ(error, 12345) << "a successful open leaves the error untouched";
    }
    static void TearDownTestSuite()
    {
        // After a failed set-up s_handle may be null here, which close accepts.
        zorva_whisper_close(s_handle);
        s_handle = nullptr;
    }

    // A voiced-sounding signal: a few harmonics of a 150 Hz tone.
    static void fillSpeechLike(int samples)
    {
        // The buffer belongs to the handle, and the loop does not check its size: samples must
        // stay within ZORVA_WHISPER_MAX_SAMPLES.
        float* in = zorva_whisper_pcm_in(s_handle);
        for (int i = 0; i < samples; ++i) {
            const double t = double(i) / ZORVA_WHISPER_SAMPLE_RATE;
            // The two amplitudes add up to 0.3 at most, well inside -1..1.
            in[i] = float(0.2 * std::sin(2 * std::numbers::pi * 150 * t) + 0.1 * std::sin(2 * std::numbers::pi * 450 * t));
        }
    }

    static inline zorva_whisper* s_handle = nullptr;
};

TEST(ZorvaWhisperOpenTest, RefusesMissingArgumentsWithCodeMinus100)
{
    struct Case {
        const char* model;
        const char* folder;
        int32_t threads;
    };
    // Each row spoils one argument and leaves the other two filled in, so no check can hide behind
    // another.
    for (const Case& c : {Case{nullptr, "/tmp", 1}, Case{"/tmp/m.bin", nullptr, 1}, Case{"/tmp/m.bin", "/tmp", 0},
                          Case{"/tmp/m.bin", "/tmp", -3}}) {
        int32_t error = 0;
        EXPECT_EQ(zorva_whisper_open(c.model, c.folder, c.threads, &error), nullptr);
        EXPECT_EQ(error, ZORVA_WHISPER_BAD_ARGUMENT) << c.threads;
        // Without an error cell nothing is written and nothing breaks.
        EXPECT_EQ(zorva_whisper_open(c.model, c.folder, c.threads, nullptr), nullptr);
    }
}

TEST(ZorvaWhisperOpenTest, AMissingOrBrokenModelIsCodeMinus102)
{
    zorva::test::TempDir dir;
    const QByteArray missing = QFile::encodeName(dir.path(QStringLiteral("absent.bin")));
    const QByteArray notAModel = QFile::encodeName(dir.write(QStringLiteral("words.bin"), QByteArray(4096, 'x')));
    // A real model cut short: the loader runs out of bytes among its weights.
    QFile tiny(zorva::test::tinyWhisperModel());
    ASSERT_TRUE(tiny.open(QIODevice::ReadOnly));
    const QByteArray cut = QFile::encodeName(dir.write(QStringLiteral("cut.bin"), tiny.read(tiny.size() / 2)));
    for (const QByteArray& path : {missing, notAModel, cut}) {
        int32_t error = 0;
        // The folder exists and the thread count is valid, which leaves the model as the only
        // reason to fail.
        EXPECT_EQ(zorva_whisper_open(path.constData(), dir.path().toUtf8().constData(), 1, &error), nullptr);
        EXPECT_EQ(error, ZORVA_WHISPER_MODEL_ERROR) << path.constData();
    }
}

TEST(ZorvaWhisperArgumentsTest, ANullHandleIsAcceptedOrRefusedEverywhere)
{
    zorva_whisper_close(nullptr);
    EXPECT_EQ(zorva_whisper_pcm_in(nullptr), nullptr);
    EXPECT_STREQ(zorva_whisper_text(nullptr), "");
    // With a real handle a count of 0 succeeds, so the null handle has to be noticed before the
    // count is looked at.
    EXPECT_EQ(zorva_whisper_transcribe(nullptr, 0), ZORVA_WHISPER_BAD_ARGUMENT);
    EXPECT_EQ(zorva_whisper_transcribe(nullptr, 16000), ZORVA_WHISPER_BAD_ARGUMENT);
    EXPECT_FALSE(std::string(zorva_whisper_version()).empty());
}

TEST_F(ZorvaWhisperModelTest, NoSamplesGiveNoTextAndAnEmptyText)
{
    // Holds only while s_handle has produced no text, so this test has to run ahead of the others
    // that share it.
    EXPECT_STREQ(zorva_whisper_text(s_handle), "") << "before any transcription";
    EXPECT_EQ(zorva_whisper_transcribe(s_handle, 0), 0);
    EXPECT_STREQ(zorva_whisper_text(s_handle), "");
}

TEST_F(ZorvaWhisperModelTest, TheEngineRunsAndItsTextHasTheLengthReturned)
{
    fillSpeechLike(16000);
    const int32_t length = zorva_whisper_transcribe(s_handle, 16000);
    // The model's weights are fixed by its seed: this signal always yields some text.
    ASSERT_GT(length, 0);
    // strlen stops at the first NUL, so equality also shows that the text has none inside it.
    EXPECT_EQ(std::strlen(zorva_whisper_text(s_handle)), size_t(length));
    // One second: at most 38 tokens, each of the model's tokens at most 9 bytes.
    EXPECT_LE(length, 38 * 9);
}

TEST_F(ZorvaWhisperModelTest, OneSampleTooManyIsRefusedAndTheLastTextStays)
{
    fillSpeechLike(ZORVA_WHISPER_MAX_SAMPLES);
    const int32_t full = zorva_whisper_transcribe(s_handle, ZORVA_WHISPER_MAX_SAMPLES);
    ASSERT_GE(full, 0) << "the whole 30 s window is accepted";
    // A copy of the characters, not the pointer: comparing the handle's text with itself would
    // prove nothing.
    const std::string before = zorva_whisper_text(s_handle);
    EXPECT_EQ(zorva_whisper_transcribe(s_handle, ZORVA_WHISPER_MAX_SAMPLES + 1), ZORVA_WHISPER_BAD_ARGUMENT);
    EXPECT_EQ(zorva_whisper_transcribe(s_handle, -1), ZORVA_WHISPER_BAD_ARGUMENT) << "a negative count is too large";
    EXPECT_EQ(zorva_whisper_text(s_handle), before);
    // And the handle goes on serving.
    EXPECT_GE(zorva_whisper_transcribe(s_handle, 8000), 0);
}

} // namespace
