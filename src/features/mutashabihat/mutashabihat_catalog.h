#pragma once
// The process-wide holder of the similar-verse links: built on first use on a
// worker from the curated file and the reader's text, kept until the app frees
// memory in background mode.

#include "features/mutashabihat/mutashabihat_index.h"
#include "utils/shared_attempt.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>

namespace zorva {

class ContentRoot;

// No content root, or the curated file is not installed.
class MutashabihatStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MutashabihatCatalog {
public:
    static constexpr const char* kCuratedId = "library/mutashabihat.json";
    using Links = std::shared_ptr<const MutashabihatLinks>;
    // Every ayah in mushaf order, with the Quran model loaded first.
    using VersesSource = std::function<QCoro::Task<std::vector<MutashabihVerse>>()>;

    // Without a source the reader's own model is read.
    explicit MutashabihatCatalog(VersesSource verses = {});
    ~MutashabihatCatalog();
    static MutashabihatCatalog& instance();

    void setContentRoot(const ContentRoot* root) { m_root = root; }
    const ContentRoot* contentRoot() const { return m_root; }

    // Callers during one build share it; a failure reaches all of them and
    // leaves nothing kept, so the next call builds again.
    QCoro::Task<Links> load();
    QCoro::Task<int> countFor(int surah, int ayah);
    // A running build still answers its callers but its links are not kept.
    void release();
    bool holdsLinks() const { return bool(m_links); }
    int generation() const { return m_generation; }


private:
    QCoro::Task<Links> build(int generation);

    VersesSource m_verses;
    const ContentRoot* m_root = nullptr;
    Links m_links;
    SharedAttempt<Links> m_build;
    int m_generation = 0;
};

} // namespace zorva
