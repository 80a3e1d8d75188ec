#pragma once
// The long-lived objects that start-up creates and later code (the root of the
// interface, bindings, screens) reaches. Filled in start-up order; owned here
// for the life of the process.

#include "content/content_paths.h"

#include <memory>
#include <optional>

namespace zorva {

class ContentRegistry;
class ContentRoot;

struct StartupContext {
    StartupContext();
    ~StartupContext();
    StartupContext(const StartupContext&) = delete;
    StartupContext& operator=(const StartupContext&) = delete;

    std::optional<ContentPaths> contentPaths;
    std::unique_ptr<ContentRegistry> contentRegistry;
    std::unique_ptr<ContentRoot> contentRoot;

    static StartupContext& instance();
};

} // namespace zorva
