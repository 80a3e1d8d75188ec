// The truly bare reference of the benchmarks that time the application from outside
// (bench/startup_first_frame.sh, bench/idle_cpu.sh): a Qt program that links only Qt
// and shows a main window with one label, so a figure beside it says what the
// application adds to Qt's own start and rest on the same display in the same run.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Zorva Duvirirar")));
    window.resize(1200, 800);
    window.show();
    return application.exec();
}
