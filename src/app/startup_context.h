#pragma once
// The long-lived objects that start-up creates and later code (the root of the
// interface, bindings) is given. Filled in start-up order; the entry owns it for
// the life of the process, and screens get what they need handed down from the root.

#include "content/content_paths.h"

#include <memory>
#include <optional>

namespace zorva {

class ContentRegistry;
class ContentRoot;
class QuranContentAdapter;
class ReaderBoxAdapter;

struct StartupContext {
    StartupContext();
    ~StartupContext();
    StartupContext(const StartupContext&) = delete;
    StartupContext& operator=(const StartupContext&) = delete;

    std::optional<ContentPaths> contentPaths;
    std::unique_ptr<ContentRegistry> contentRegistry;
    std::unique_ptr<ContentRoot> contentRoot;
    // The reader package's bridges to the content root and to the reader's box.
    std::unique_ptr<QuranContentAdapter> quranContent;
    std::unique_ptr<ReaderBoxAdapter> readerBox;
};

} // namespace zorva
