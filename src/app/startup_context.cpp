#include "app/startup_context.h"

#include "content/content_registry.h"
#include "content/content_root.h"

namespace zorva {

StartupContext::StartupContext() = default;

// The root refers to the registry, so it goes first.
StartupContext::~StartupContext()
{
    contentRoot.reset();
    contentRegistry.reset();
}

StartupContext& StartupContext::instance()
{
    static StartupContext context;
    return context;
}

} // namespace zorva
