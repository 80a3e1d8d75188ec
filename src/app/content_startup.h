#pragma once
// The content part of start-up: the registry over the resolved content paths,
// its guarded scan (step "content registry"), then the content root over paths,
// registry and the verification key.

#include <QCoroTask>
#include <QString>

namespace zorva {

struct ContentPaths;
class StartupReport;
struct StartupContext;

QCoro::Task<> startContent(StartupReport& report, StartupContext& context, ContentPaths paths,
                           QString verificationKey);

} // namespace zorva
