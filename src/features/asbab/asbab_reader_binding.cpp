/*
 * Fills the reader's report slot with a callable that loads the shared book and flattens it into
 * records of surah, ayah and text; attach installs it and detach withdraws it.
 */
#include "features/asbab/asbab_reader_binding.h"

#include "features/asbab/asbab_service.h"

#include "mushafcore/reader_hosts.h"

#include <stdexcept>

namespace zorva {

namespace {

// A callable type of its own, so detach can tell its slot value from another's.
struct AsbabBookReports {
    const ContentRoot* root;
    QCoro::Task<std::vector<mushafcore::AsbabReport>> operator()() const
    {
        const ContentRoot* from = root;
        if (!from)
            throw std::runtime_error("no content root");
        // Holding the shared pointer keeps the book alive while the loops below copy from it.
        std::shared_ptr<const AsbabBySurah> book = co_await AsbabService::instance().load(*from);
        std::vector<mushafcore::AsbabReport> reports;
        for (auto surah = book->cbegin(); surah != book->cend(); ++surah)
            for (const AsbabNarration& narration : surah.value())
                reports.push_back({surah.key(), narration.ayah, narration.text});
        co_return reports;
    }
};

} // namespace

AsbabReaderBinding& AsbabReaderBinding::instance()
{
    static AsbabReaderBinding binding;
    return binding;
}

void AsbabReaderBinding::attach(const ContentRoot* root)
{
    detach();
    m_root = root;
    mushafcore::AsbabHost::reports = AsbabBookReports{root};
}

void AsbabReaderBinding::detach()
{
    auto& slot = mushafcore::AsbabHost::reports;
    // target gives null for an empty slot or another type of callable, so a source installed by
    // someone else stays in place.
    if (slot.target<AsbabBookReports>())
        slot = nullptr;
    m_root = nullptr;
}

} // namespace zorva
