#include "app/app_main.h"

#include "app/startup.h"
#include "app/startup_report.h"
#include "platform/app_shell.h"
#include "platform/data_protection.h"
#include "platform/method_channel.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "services/reader_storage.h"
#include "services/settings_store.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QVBoxLayout>

namespace zorva {

namespace {

// What the window shows until the home screen takes its place: the name, and
// which start-up steps failed, so a degraded start is never silent.
QWidget* makeRootView(const StartupReport& report)
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    auto* title = new QLabel(QStringLiteral("Zorva Duvirirar"), root);
    QFont font = title->font();
    font.setPointSize(font.pointSize() * 2);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title);
    if (!report.isHealthy()) {
        QStringList steps;
        for (const StartupFailure& failure : report.failures())
            steps << failure.step;
        auto* banner = new QLabel(root);
        banner->setObjectName(QStringLiteral("startupBanner"));
        banner->setAlignment(Qt::AlignCenter);
        banner->setWordWrap(true);
        banner->setText(QStringLiteral("لم تكتمل بعض خطوات التشغيل: %1\nSome start-up steps did not complete: %1")
                            .arg(steps.join(QStringLiteral(", "))));
        layout->addWidget(banner);
    }
    layout->addStretch();
    return root;
}

} // namespace

QCoro::Task<> appMain(QStringList arguments, HostChannel& channel, QMainWindow& window)
{
    StartupReport& report = StartupReport::instance();

    auto* shell = new AppShell(channel.app(), &channel);
    AppShell::installInstance(shell);
    shell->initialize(arguments);

    co_await runStartupStep(report, QStringLiteral("shell"), [shell] { return shell->prepare(); });
    co_await runStartupStep(report, QStringLiteral("data protection"),
                            [] { return DataProtection::instance().prepare(); });

    // Made before the settings step, so a failed load still leaves usable instances.
    SettingsStore::instance();
    AppSettings::instance();
    co_await runStartupStep(report, QStringLiteral("settings"), [] { return AppSettings::instance().load(); });

    co_await runStartupStep(report, QStringLiteral("profiles"), [] { return ProfileManager::instance().load(); });

    co_await runStartupStep(report, QStringLiteral("reader"), [] { return ReaderStorage::instance().initialize(); });

    // Taken now, so that a launch state reported by the host in step "shell" counts.
    const bool showWindow = !shell->launchedAtLogin();

    window.setCentralWidget(makeRootView(report));
    if (showWindow)
        window.show();
}

void startApp(const QStringList& arguments, HostChannel& channel, QMainWindow& window)
{
    // Deferred to the event loop so that exit(1) on failure always reaches a running loop.
    QMetaObject::invokeMethod(qApp, [arguments, &channel, &window] {
        appMain(arguments, channel, window).then([] {}, [&window](const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        logLine(QStringLiteral("Zorva startup: cannot go on — ") + text);
        QMessageBox::critical(&window, QStringLiteral("Zorva Duvirirar"),
                              QStringLiteral("تعذّر تشغيل التطبيق:\n%1\n\nThe application could not start:\n%1").arg(text));
        QCoreApplication::exit(1);
    });
    }, Qt::QueuedConnection);
}

} // namespace zorva
