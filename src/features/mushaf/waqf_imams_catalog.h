#pragma once
// The imams' data files of the "waqf.imams" pack, read on demand, parsed off the
// UI thread and kept until the installed packs change.

#include "features/mushaf/waqf_imams_data.h"
#include "utils/shared_attempt.h"

#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class ContentRoot;

// Only the imams whose file the pack holds, in catalogue order.
using WaqfImamsMap = std::map<WaqfImam, WaqfImamData>;

// No content root, or the pack is not installed.
class WaqfStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WaqfImamsCatalog {
public:
    static constexpr const char* kPrefix = "waqf/imams";

    WaqfImamsCatalog();
    ~WaqfImamsCatalog();
    static WaqfImamsCatalog& instance();

    void setContentRoot(const ContentRoot* root) { m_root = root; }
    const ContentRoot* contentRoot() const { return m_root; }

    bool installed() const;
    // Concurrent callers share one read; a failure is thrown to all of them and
    // leaves nothing cached.
    QCoro::Task<WaqfImamsMap> load();
    // Nothing when the pack is not installed (and then nothing is read); else
    // the stops on the ayah over all loaded imams.
    QCoro::Task<std::optional<int>> countFor(int surah, int ayah);
    // A running load still completes for its callers but is not cached.
    void release();

private:
    QCoro::Task<WaqfImamsMap> read(int generation);

    const ContentRoot* m_root = nullptr;
    std::optional<WaqfImamsMap> m_cache;
    SharedAttempt<WaqfImamsMap> m_load;
    int m_generation = 0;
};

} // namespace zorva
