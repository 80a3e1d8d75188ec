#pragma once
// Shared by the reader benchmarks: where the generated assets are, and running a
// task to its end on the event loop.

#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_box.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace bench {

// ZORVA_ASSETS, or "assets" below the folder the benchmark runs in (the build folder).
inline QString assetRoot()
{
    const QString given = qEnvironmentVariable("ZORVA_ASSETS");
    return given.isEmpty() ? QDir::current().filePath(QStringLiteral("assets")) : given;
}

// A benchmark program's main over the headless reader: offscreen, without the
// reader's debug lines, which would bury the table.
inline int runHeadless(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

template <typename T>
T run(QCoro::Task<T> task)
{
    std::optional<T> result;
    QEventLoop loop;
    auto wrapper = [&]() -> QCoro::Task<> {
        result = co_await std::move(task);
        loop.quit();
    };
    auto running = wrapper();
    if (!result)
        loop.exec();
    return std::move(*result);
}

// The generated Quran text and built-in layout, read once.
struct ReaderInputs {
    std::vector<mushafcore::SurahModel> surahs;
    std::shared_ptr<const mushafcore::QpcV4AssetsStore> layout;
};

inline const ReaderInputs& readerInputs()
{
    static const ReaderInputs made = [] {
        mushafcore::PackagedAssets::setRoot(assetRoot());
        ReaderInputs in;
        in.surahs = run(mushafcore::QuranRepository().loadSurahModels());
        in.layout = run(mushafcore::QpcV4AssetsLoader::load());
        return in;
    }();
    return made;
}

// A reader controller over those inputs, its model and layout loaded.
inline std::unique_ptr<mushafcore::QuranCtrl> loadedReader(mushafcore::PageControllerFactory pages = {})
{
    using namespace mushafcore;
    QuranCtrl::Dependencies deps;
    deps.loadQuranText = []() -> QCoro::Task<std::vector<SurahModel>> { co_return readerInputs().surahs; };
    deps.loadLayout = []() -> QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> { co_return readerInputs().layout; };
    deps.pageControllers = std::move(pages);
    auto ctrl = std::make_unique<QuranCtrl>(std::move(deps));
    run(ctrl->ensureCoreDataLoaded());
    run(ctrl->ensureQpcV4AssetsLoaded());
    return ctrl;
}

// The page fonts from centre - radius to centre + radius, made and kept: their
// cost is the page font service's (its own benchmark), not a frame's.
inline void keepPageFonts(int centre, int radius)
{
    mushafcore::QuranFontsService::setKeptPages(604);
    run([centre, radius]() -> QCoro::Task<bool> {
        co_await mushafcore::QuranFontsService::ensurePagesLoaded(centre, radius);
        co_return true;
    }());
}

// "--dpr=<ratio>" among the arguments runs at that device pixel ratio; to be
// called before the application is made.
inline void applyPixelRatioArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--dpr="))
            qputenv("QT_SCALE_FACTOR", arg.mid(6));
    }
}

// Runs `body` with the reader's settings kept in memory and its debug lines,
// which would bury the table, silenced.
template <typename Body>
int withQuietReader(Body body)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    mushafcore::MemoryReaderBox box;
    mushafcore::ReaderBox::setCurrent(&box);
    const int result = body();
    mushafcore::ReaderBox::setCurrent(nullptr);
    return result;
}

// Runs the registered benchmarks once the application is made, with a quiet reader.
inline int runReaderBenchmarks(int& argc, char** argv)
{
    return withQuietReader([&] {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}

} // namespace bench
