// The main of every test binary: an offscreen application object (QApplication,
// or QGuiApplication for a library that links no QtWidgets), test-mode standard
// folders, then GoogleTest.

#ifdef ZORVA_TEST_HEADLESS
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // CTest runs the suites of one binary side by side: each process gets its
    // own home, data, config and cache folders so that no two write the same file.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zorva-test-XXXXXX"));
    if (home.isValid()) {
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const QString folder = home.path() + QLatin1Char('/') + QString::fromLatin1(variable).toLower();
            QDir().mkpath(folder);
            qputenv(variable, QFile::encodeName(folder));
        }
    }
    QStandardPaths::setTestModeEnabled(true);
    TestApplication application(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Zorva Duvirirar Tests"));
    TestApplication::setOrganizationName(QStringLiteral("Zorva"));
    ::testing::InitGoogleMock(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // What the last tests left to unwind through queued calls (a wait on a test clock
    // that went) runs, then the tests end as a program does: its event loop ends, and
    // with it what still sleeps on the machine's timers (base/timer_sleeps.h).
    for (int round = 0; round < 50; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    application.exec();
    return failed;
}
