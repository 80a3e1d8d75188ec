#pragma once
// Opening a web page on this desktop, and telling truly whether it opened.
// xdg-open says by its exit status whether it found something to open the page
// with; Qt's opener starts it and only reports that it started, so a desktop
// without a browser was told "opened" while nothing opened. When xdg-open still
// runs after a moment, it runs a browser it started in its foreground: that
// counts as opened. Without xdg-open, Qt's opener answers.

#include <QObject>
#include <QString>

#include <functional>

namespace zorva::host {

class DesktopOpener : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 3000;

    explicit DesktopOpener(int settleMs = kSettleMs, QObject* parent = nullptr);
    // Ends the openers still running: their own shells only, not a browser they started.
    ~DesktopOpener() override;

    // Opens `address` (already checked by the caller) and calls `done` once with
    // whether it opened.
    void open(const QString& address, std::function<void(bool)> done);

private:
    int m_settleMs;
};

} // namespace zorva::host
