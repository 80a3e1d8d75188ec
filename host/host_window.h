#pragma once
// The main window of the host program. It reports when it has really closed
// (the close was not refused), which is when the program ends.

#include <QMainWindow>

namespace zorva::host {

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace zorva::host
