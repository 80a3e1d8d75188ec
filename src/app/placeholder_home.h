#pragma once
// What the root chain shows until the home screen takes its place: the logo
// lockup, and which start-up steps failed, so a degraded start is never silent.

#include <QWidget>

namespace zorva {

class StartupReport;

class PlaceholderHome : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderHome(const StartupReport& report, QWidget* parent = nullptr);
};

} // namespace zorva
