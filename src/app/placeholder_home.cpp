/*
 * Centres the logo lockup between two stretches and, after an unhealthy start, adds a banner below
 * it that names the failed steps.
 */
#include "app/placeholder_home.h"

#include "app/floating_lockup.h"
#include "app/startup_report.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zorva {

PlaceholderHome::PlaceholderHome(const StartupReport& report, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholderHome"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* lockup = new FloatingLockup(this);
    lockup->setFixedSize(148, 234);
    layout->addWidget(lockup, 0, Qt::AlignHCenter);
    // The report is read only during construction; a failure added to it later does not appear
    // here.
    if (!report.isHealthy()) {
        QStringList steps;
        for (const StartupFailure& failure : report.failures())
            steps << failure.step;
        auto* banner = new QLabel(this);
        banner->setObjectName(QStringLiteral("startupBanner"));
        banner->setAlignment(Qt::AlignCenter);
        banner->setWordWrap(true);
        // arg() replaces both %1 markers at once, so failed steps "a" and "b" show as "a, b" in
        // the Arabic line and in the English one.
        banner->setText(QStringLiteral("لم تكتمل بعض خطوات التشغيل: %1\nSome start-up steps did not complete: %1")
                            .arg(steps.join(QStringLiteral(", "))));
        layout->addWidget(banner);
    }
    layout->addStretch();
}

} // namespace zorva
