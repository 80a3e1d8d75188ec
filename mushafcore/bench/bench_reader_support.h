#pragma once
// Shared by the reader benchmarks: where the generated assets are, and running a
// task to its end on the event loop.

#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_box.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>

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

// Runs the registered benchmarks once the application is made, with the reader's
// settings kept in memory and its debug lines, which would bury the table, silenced.
inline int runReaderBenchmarks(int& argc, char** argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    mushafcore::MemoryReaderBox box;
    mushafcore::ReaderBox::setCurrent(&box);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mushafcore::ReaderBox::setCurrent(nullptr);
    return 0;
}

} // namespace bench
