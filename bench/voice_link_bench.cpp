// What the voice link adds to the way from the microphone to the speaker, on the
// loopback: a 20 ms frame handed over by the (scripted) microphone of a talking
// link until the other link writes its audio to the player, with playback already
// running, for the PCM and the Opus codec. The wait for the next 20 ms play-out
// tick is part of it (about 10 ms on average, the frames being spoken at offsets
// spread over the tick), the player's own ring and the sound server's are not; the
// prefill of 60 ms at the start of a turn comes on top once.
// Run build/bench/voice_link_bench.

#include "bench_event_loop.h"
#include "features/lan/voice_link.h"
#include "features/lan/zorva_pcm_player.h"
#include "support/voice_link_support.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace zorva;

void BM_VoiceFrameMicrophoneToPlayer(benchmark::State& state)
{
    const bool useOpus = state.range(0) == 1;
    QTemporaryDir temp;
    ZorvaOpusLibrary library(useOpus ? QFile::decodeName(buildinfo::opusLibrary()) : temp.filePath(u"absent.so"_qs));
    MethodChannel talkerChannel(QString::fromLatin1(kPcmPlayerChannelName));
    MethodChannel listenerChannel(QString::fromLatin1(kPcmPlayerChannelName));
    test::RecordingPcmPlayer talkerSpeaker(talkerChannel.host());
    test::RecordingPcmPlayer listenerSpeaker(listenerChannel.host());
    ZorvaPcmPlayer talkerPlayer(talkerChannel.app());
    ZorvaPcmPlayer listenerPlayer(listenerChannel.app());
    test::ScriptedMicrophone* microphone = nullptr;
    test::ScriptedMicrophone::Script script;
    script.live = &microphone;

    const quint16 port = test::freeLoopbackUdpPort();
    const test::LoopbackVoicePair devices = test::loopbackVoicePair(script, &library, &talkerPlayer, &listenerPlayer, port);
    VoiceLink talker(devices.talker);
    VoiceLink listener(devices.listener);
    test::wait(talker.open(u"127.0.0.2"_qs, port, 1));
    test::wait(listener.open(u"127.0.0.1"_qs, port, 1));
    if (useOpus && talker.codecId() != OpusVoiceCodec::kId) {
        state.SkipWithError("the Opus plug-in library is not built");
        return;
    }
    test::wait(talker.startTalking());

    qint64 sample = 0;
    const auto speakOneFrame = [&] {
        microphone->deliver(test::toneBytes(440, sample, VoiceLink::kFrameSamples));
        sample += VoiceLink::kFrameSamples;
    };
    // Past the prefill: playback runs.
    for (int i = 0; i < 3; ++i)
        speakOneFrame();
    bench::runEventsUntil([&] { return listenerSpeaker.writes >= 3; }, 5000);

    int round = 0;
    for (auto _ : state) {
        // Speech comes at any point of the play-out tick: the frames start at offsets
        // spread over the 20 ms, not in step with the tick of the last write.
        const int offsetMs = (round++ * 7) % VoiceLink::kFrameMs;
        QElapsedTimer offset;
        offset.start();
        bench::runEventsUntil([&] { return offset.elapsed() >= offsetMs; }, offsetMs + 5);
        const int before = listenerSpeaker.writes;
        QElapsedTimer clock;
        clock.start();
        speakOneFrame();
        const bool played = bench::runEventsUntil([&] { return listenerSpeaker.writes > before; }, 5000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!played) {
            state.SkipWithError("a frame was not played");
            break;
        }
    }
    test::wait(talker.close());
    test::wait(listener.close());
}
BENCHMARK(BM_VoiceFrameMicrophoneToPlayer)->Arg(0)->Arg(1)->ArgNames({"opus"})->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
