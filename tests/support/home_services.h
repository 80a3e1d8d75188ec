#pragma once
// The services a home screen test builds its shell on: every feature listed, no
// profile button, no openers, text scale 1; only the band's cards differ.

#include "app/home/home_shell.h"

#include <utility>

namespace zorva::test {

inline HomeShell::Services homeServices(PrayerSettings& settings, const PrayerTimesService& service, Clock& clock,
                                        const StartupReport& report, HomeBandCards cards)
{
    return HomeShell::Services{
        .prayerSettings = settings,
        .prayerService = service,
        .clock = clock,
        .availability = [] { return FeatureAvailability{[](const QString&) { return true; }, true, true}; },
        .availabilitySources = {},
        .profiles = nullptr,
        .report = report,
        .openers = {},
        .cards = std::move(cards),
        .textScale = 1,
    };
}

} // namespace zorva::test
