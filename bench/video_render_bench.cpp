// A phone-sized ayah video through the renderer: 1080 x 1920 at 30 frames per second
// for 10 s, 40 text layers fading and rising over a looping background clip, with a
// recitation. Prints frames per second for each x264 preset on 1 core, 2 cores and
// every core this process may use (build/bench/video_render_bench; the first run makes
// its clips with ffmpeg).
#include "job_file.h"
#include "render.h"
#include "stripe_pool.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

using namespace zorva::video;

const std::array<const char*, 4> kVideoBenchPresets{"ultrafast", "superfast", "veryfast", "faster"};

bool runVideoBenchTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
    return tool.waitForFinished(300'000) && tool.exitCode() == 0;
}

// The job and its files, made once per run of the program.
struct VideoBenchJob {
    QTemporaryDir dir;
    JobSpec spec;
    bool ready = false;

    VideoBenchJob()
    {
        const QString clip = dir.filePath("background.mp4");
        const QString sound = dir.filePath("recitation.m4a");
        // A moving 1080p clip (landscape, so the cover scaling does real work) of 4 s.
        if (!runVideoBenchTool({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=4", "-c:v", "libx264", "-preset",
                                "ultrafast", "-pix_fmt", "yuv420p", clip}) ||
            !runVideoBenchTool({"-f", "lavfi", "-i", "sine=f=220:r=44100:d=9", "-c:a", "aac", sound}))
            return;
        spec.width = 1080;
        spec.height = 1920;
        spec.fps = 30;
        spec.videoBitrate = 8'000'000;
        spec.audioBitrate = 128'000;
        spec.durationMs = 10'000;
        spec.output = dir.filePath("out.mp4").toStdString();
        spec.background = clip.toStdString();
        spec.loopFadeMs = 700;
        spec.audio.push_back(AudioSpec{800, sound.toStdString()});
        // The picture behind and the footer, then 38 ayah lines: each shows for 2.5 s,
        // a few on screen at a time, fading in and out with their rise.
        for (int index = 0; index < 40; ++index) {
            const bool footer = index == 0;
            const int width = 1000;
            const int height = footer ? 160 : 140;
            QImage picture(width, height, QImage::Format_RGBA8888_Premultiplied);
            picture.fill(Qt::transparent);
            {
                QPainter painter(&picture);
                painter.setRenderHint(QPainter::TextAntialiasing);
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPixelSize(footer ? 44 : 56);
                painter.setFont(font);
                painter.setPen(QColor(0, 0, 0, 140));
                const QString text = QStringLiteral("Placeholder line %1 of the video text").arg(index);
                painter.drawText(picture.rect().translated(3, 3), Qt::AlignCenter, text);
                painter.setPen(Qt::white);
                painter.drawText(picture.rect(), Qt::AlignCenter, text);
            }
            const QString path = dir.filePath(QStringLiteral("layer_%1.rgba").arg(index));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return;
            for (int row = 0; row < height; ++row)
                file.write(reinterpret_cast<const char*>(picture.constScanLine(row)), width * 4);
            LayerSpec layer;
            layer.x = 40;
            layer.width = width;
            layer.height = height;
            layer.path = path.toStdString();
            if (footer) {
                layer.y = 1700;
                layer.endMs = 10'000;
                layer.fadeInMs = 600;
            } else {
                const int line = index - 1;
                layer.y = 300 + (line % 6) * 200;
                layer.startMs = line * 250;
                layer.endMs = layer.startMs + 2'500;
                layer.fadeInMs = 600;
                layer.fadeOutMs = 600;
                layer.rise = 18;
            }
            spec.layers.push_back(layer);
        }
        ready = true;
    }
};

// CPU seconds of every thread of the process so far.
double videoBenchCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

VideoBenchJob& videoBenchJob()
{
    static VideoBenchJob job;
    return job;
}

// Holds this thread, and every thread it starts, to the first `cores` allowed cores.
class VideoBenchCores {
public:
    explicit VideoBenchCores(int cores)
    {
        sched_getaffinity(0, sizeof(m_before), &m_before);
        if (cores <= 0)
            return;
        cpu_set_t held;
        CPU_ZERO(&held);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &held);
                ++taken;
            }
        }
        sched_setaffinity(0, sizeof(held), &held);
    }
    ~VideoBenchCores() { sched_setaffinity(0, sizeof(m_before), &m_before); }

private:
    cpu_set_t m_before;
};

void BM_VideoRender(benchmark::State& state)
{
    VideoBenchJob& job = videoBenchJob();
    if (!job.ready) {
        state.SkipWithError("could not make the clips (is ffmpeg installed?)");
        return;
    }
    const VideoBenchCores cores(static_cast<int>(state.range(0)));
    RenderTuning tuning;
    tuning.x264Preset = kVideoBenchPresets[static_cast<std::size_t>(state.range(1))];
    const int64_t frames = frameCount(job.spec);
    double seconds = 0;
    const double cpuBefore = videoBenchCpuSeconds();
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        std::atomic<double> progress{0.0};
        OutputIdentity output;
        const auto start = std::chrono::steady_clock::now();
        try {
            render(job.spec, RenderControl{cancel, progress}, tuning, output);
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["cores"] = StripePool::availableCores();
    state.counters["fps"] = static_cast<double>(frames * state.iterations()) / seconds;
    // The work per frame on all threads: on a busy machine the wall clock also counts
    // other programs' turns on the same cores, this does not.
    state.counters["cpu_ms_per_frame"] =
        (videoBenchCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(frames * state.iterations());
    state.SetLabel(tuning.x264Preset);
}
// Cores: 1, 2, and 0 for all of them; then the preset.
BENCHMARK(BM_VideoRender)
    ->ArgsProduct({{1, 2, 0}, {0, 1, 2, 3}})
    ->ArgNames({"cores", "preset"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Qt paints the text layers; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
