// The main of every test binary: an offscreen QApplication, test-mode standard
// folders, then GoogleTest.

#include <QApplication>
#include <QStandardPaths>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorva Duvirirar Tests"));
    QApplication::setOrganizationName(QStringLiteral("Zorva"));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
