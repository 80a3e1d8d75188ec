#pragma once
// Shared by the reader benchmarks: where the generated assets are, and running a
// task to its end on the event loop.

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>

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

} // namespace bench
