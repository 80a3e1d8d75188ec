#pragma once
// Opens outside addresses in the system browser. When the browser does not take
// one, the user gets a window with the address to select or copy, so a link is
// never a dead end on a computer without a working browser.

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace zorva {

class BrowserLink {
public:
    static constexpr double kWindowMaxWidth = 480;

    using Opener = std::function<QCoro::Task<bool>(const QString& address)>;

    // Opens the address and answers whether the browser took it; replaceable.
    // Initially the system browser, which refuses anything but https with a host.
    static Opener& opener();

    // Completes when the browser took the address, or when the open-failed window
    // (shown only while `context` is still on screen) has been closed. Never throws
    // for a refused or failed open.
    static QCoro::Task<> open(QWidget* context, QString address, QString message, QString title);
};

} // namespace zorva
