// One utterance of 1 to 8 s through the speech plug-in, on 2 threads and on every
// core (build/bench/whisper_decode_bench). By default the model is the tiny
// random-weight one that tools/tiny_whisper_model.py writes, which times the engine's
// plumbing rather than a real decode; a real model placed by hand is timed with
//     ZORVA_WHISPER_MODEL=/path/to/whisper-base-ar-quran-q8_0.bin build/bench/whisper_decode_bench
#include "zorva_whisper.h"

#include "utils/build_info.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

QString whisperBenchModel()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString given = qEnvironmentVariable("ZORVA_WHISPER_MODEL");
        if (!given.isEmpty())
            return given;
        const QString out = folder.filePath(QStringLiteral("tiny-whisper.bin"));
        const QString script = QDir(QString::fromUtf8(zorva::buildinfo::assetsDir()))
                                   .absoluteFilePath(QStringLiteral("../tools/tiny_whisper_model.py"));
        QProcess python;
        python.start(QStringLiteral("python3"), {script, out});
        if (!python.waitForFinished(120000) || python.exitCode() != 0)
            return QString();
        return out;
    }();
    return path;
}

// A voiced-sounding utterance: a 150 Hz fundamental with harmonics, gently swelling.
void fillWhisperBenchAudio(float* in, int samples)
{
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / ZORVA_WHISPER_SAMPLE_RATE;
        double value = 0;
        for (int harmonic = 1; harmonic <= 5; ++harmonic)
            value += std::sin(2 * std::numbers::pi * 150 * harmonic * t) / (harmonic * 3.0);
        in[i] = float(value * (0.6 + 0.4 * std::sin(2 * std::numbers::pi * 0.5 * t)));
    }
}

void BM_WhisperDecodeUtterance(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const int threads = state.range(1) > 0 ? int(state.range(1)) : std::max(1, QThread::idealThreadCount());
    const QByteArray model = QFile::encodeName(whisperBenchModel());
    int32_t error = 0;
    zorva_whisper* handle = zorva_whisper_open(model.constData(), "/nonexistent", threads, &error);
    if (!handle) {
        state.SkipWithError("the model could not be opened");
        return;
    }
    const int samples = seconds * ZORVA_WHISPER_SAMPLE_RATE;
    fillWhisperBenchAudio(zorva_whisper_pcm_in(handle), samples);
    int32_t length = 0;
    for (auto _ : state) {
        length = zorva_whisper_transcribe(handle, samples);
        benchmark::DoNotOptimize(length);
    }
    zorva_whisper_close(handle);
    state.counters["threads"] = threads;
    state.counters["text_bytes"] = length;
}
// Threads 0: every core of this computer.
BENCHMARK(BM_WhisperDecodeUtterance)
    ->ArgsProduct({{1, 2, 4, 8}, {2, 0}})
    ->ArgNames({"seconds", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
