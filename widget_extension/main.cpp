// zorva_widgets: the desktop widget with the next prayer. It reads the prayer feed
// that the application writes and links nothing of the application.
//   zorva_widgets [--small | --medium] [--at <x>,<y>] [--feed <file>]

#include "widget_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorva_widgets"));
    QApplication::setOrganizationName(QStringLiteral("Zorva"));

    zorva::widget::WidgetForm form = zorva::widget::WidgetForm::small;
    QString feed = zorva::widget::feedPath();
    QString at;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--medium"))
            form = zorva::widget::WidgetForm::medium;
        else if (arguments[i] == QLatin1String("--small"))
            form = zorva::widget::WidgetForm::small;
        else if (arguments[i] == QLatin1String("--feed") && i + 1 < arguments.size())
            feed = arguments[++i];
        else if (arguments[i] == QLatin1String("--at") && i + 1 < arguments.size())
            at = arguments[++i];
    }

    zorva::widget::WidgetWindow window(form, zorva::widget::WidgetWindow::systemServices(feed));
    // Where on the desktop, in logical pixels from its top left corner.
    const QStringList corner = at.split(u',');
    bool xOk = false;
    bool yOk = false;
    const int x = corner.value(0).toInt(&xOk);
    const int y = corner.value(1).toInt(&yOk);
    if (corner.size() == 2 && xOk && yOk)
        window.move(x, y);
    window.show();
    return application.exec();
}
