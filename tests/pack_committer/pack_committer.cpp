// zorva_pack_committer: one pack operation over the content folders below a
// folder (user/ and machine/), for the installer's kill test. A positive
// <kill at> ends the process with SIGKILL just before the N-th change on disk
// of the extraction, commit, removal or recovery; otherwise it runs to the end
// and prints "steps <count>".
//
//   zorva_pack_committer install <folder> <pack file> <key hex> <kill at>
//   zorva_pack_committer uninstall <folder> <pack id> <kill at>
//   zorva_pack_committer recover <folder> <kill at>

#include "content/content_paths.h"
#include "content/content_registry.h"
#include "content/pack_commit.h"
#include "content/pack_installer.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <variant>

namespace {

struct Run {
    zorva::ContentPaths paths;
    int killAt = 0;
    int steps = 0;

    zorva::PackCommit::StepProbe probe()
    {
        return [this] {
            if (++steps == killAt)
                std::raise(SIGKILL);
        };
    }
};

QString describe(const zorva::PackInstallResult& result)
{
    if (const auto* failed = std::get_if<zorva::PackInstallFailed>(&result))
        return QStringLiteral("failed: ") + failed->message;
    return std::holds_alternative<zorva::PackInstalled>(result) ? QStringLiteral("done") : QStringLiteral("already");
}

QCoro::Task<int> operate(QStringList arguments, Run& run)
{
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("recover")) {
        zorva::PackCommit(run.paths, run.probe()).recover();
        co_return 0;
    }
    zorva::ContentRegistry registry(run.paths);
    co_await registry.scan();
    if (mode == QLatin1String("install")) {
        zorva::PackInstaller installer(run.paths, registry, arguments.value(2), {}, run.probe());
        const zorva::PackInstallResult result = co_await installer.install(arguments.value(1), QStringLiteral("9.9.9"));
        std::printf("%s\n", qPrintable(describe(result)));
        co_return std::holds_alternative<zorva::PackInstallFailed>(result) ? 1 : 0;
    }
    if (mode == QLatin1String("uninstall")) {
        zorva::PackInstaller installer(run.paths, registry, QString(), {}, run.probe());
        const zorva::PackInstallResult result = co_await installer.uninstall(arguments.value(1));
        std::printf("%s\n", qPrintable(describe(result)));
        co_return std::holds_alternative<zorva::PackInstallFailed>(result) ? 1 : 0;
    }
    std::fputs("usage: zorva_pack_committer install|uninstall|recover <folder> ... <kill at>\n", stderr);
    co_return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.size() < 3)
        return 2;
    const QDir folder(arguments.takeAt(1));
    Run run{zorva::ContentPaths::under(folder.filePath(QStringLiteral("user")), folder.filePath(QStringLiteral("machine"))),
            arguments.takeLast().toInt()};
    QMetaObject::invokeMethod(
        &application,
        [&] {
            operate(arguments, run).then(
                [&run](int code) {
                    std::printf("steps %d\n", run.steps);
                    std::fflush(stdout);
                    QCoreApplication::exit(code);
                },
                [](const std::exception& error) {
                    std::fprintf(stderr, "pack committer stopped: %s\n", error.what());
                    QCoreApplication::exit(3);
                });
        },
        Qt::QueuedConnection);
    return application.exec();
}
