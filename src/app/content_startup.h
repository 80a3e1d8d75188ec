#pragma once
// The content part of start-up: interrupted pack installations finished or
// rolled back, the registry over the resolved content paths, its guarded scan
// (step "content registry"), the leftovers of past installs and downloads
// removed (LAN downloads a killed run left half-way among them: no screen is
// left to resume them), then the content root over paths, registry and the
// verification key.

#include <QCoroTask>
#include <QString>

namespace zorva {

struct ContentPaths;
class LanPaths;
class StartupReport;
struct StartupContext;

QCoro::Task<> startContent(StartupReport& report, StartupContext& context, ContentPaths paths,
                           QString verificationKey, const LanPaths& lanPaths);

} // namespace zorva
