#include "app/startup_context.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/quran_content_adapter.h"

namespace zorva {

StartupContext::StartupContext() = default;

// The reader's bridges refer to the root, and the root to the registry.
StartupContext::~StartupContext()
{
    if (readerBox)
        mushafcore::ReaderBox::setCurrent(nullptr);
    if (quranContent)
        mushafcore::QuranContent::setSource(nullptr);
    readerBox.reset();
    quranContent.reset();
    contentRoot.reset();
    contentRegistry.reset();
}

} // namespace zorva
