#include "app/content_startup.h"

#include "app/startup.h"
#include "app/startup_context.h"
#include "content/content_leftovers.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/pack_commit.h"
#include "features/lan/lan_receive_service.h"
#include "utils/build_info.h"

namespace zorva {

QCoro::Task<> startContent(StartupReport& report, StartupContext& context, ContentPaths paths,
                           QString verificationKey, const LanPaths& lanPaths)
{
    // Before any transfer of this run: every part there is one a past run left.
    LanReceiveService::removeAbandonedParts(lanPaths);
    context.contentPaths = paths;
    context.contentRegistry = std::make_unique<ContentRegistry>(paths);
    ContentRegistry* registry = context.contentRegistry.get();
    // An installation cut short by the end of the last run is finished or rolled
    // back before the first scan, so the scan only ever sees whole packs.
    PackCommit(paths).recover();
    // A failed scan leaves whatever the registry holds; start-up goes on.
    QCoro::Task<> scanning =
        runStartupStep(report, QStringLiteral("content registry"), [registry] { return registry->scan(); });
    co_await std::move(scanning);
    removeContentLeftovers(paths, *registry, verificationKey);
    context.contentRoot = std::make_unique<ContentRoot>(paths, *registry, verificationKey,
                                                        QString::fromUtf8(buildinfo::packagedAssetsDir()));
}

} // namespace zorva
