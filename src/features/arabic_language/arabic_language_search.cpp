/*
 * Puts the library into the global search. build loads the entries and wraps them in a group; the
 * group's search then walks them in document order and sorts each match into exact or loose hits,
 * up to a cap.
 */
#include "features/arabic_language/arabic_language_search.h"

#include "features/arabic_language/arabic_language.h"

namespace zorva {

namespace {

class ArabicLanguageSearchGroup final : public SearchGroup {
public:
    explicit ArabicLanguageSearchGroup(ArabicLanguageEntries entries) : m_entries(std::move(entries)) {}

    void search(const SearchQuery& query, const QString&, SearchBuckets& into) const override
    {
        RankedHits<SearchHit> ranked(GlobalSearchService::kArabicLanguageCap);
        for (const ArabicLanguageEntry& entry : *m_entries) {
            if (ranked.isFull())
                break;
            // An entry that matches both ways is added once, as an exact hit.
            if (query.matches(entry.titleKey))
                ranked.addExact({SearchCategory::arabicLanguage, entry.title, entry.author, entry});
            else if (query.matches(entry.searchKey))
                ranked.addLoose({SearchCategory::arabicLanguage, entry.title, entry.author, entry});
        }
        into[size_t(SearchCategory::arabicLanguage)] = ranked.results();
    }

private:
    ArabicLanguageEntries m_entries;
};

} // namespace

ArabicLanguageSearchSource::ArabicLanguageSearchSource(const ContentRoot* root) : m_root(root) {}

QString ArabicLanguageSearchSource::logName() const
{
    return QStringLiteral("arabic language");
}

QCoro::Task<std::shared_ptr<const SearchGroup>> ArabicLanguageSearchSource::build(QString)
{
    // Thrown inside the coroutine, so a caller without a root meets it when awaiting the task, the
    // same as a failed load.
    if (!m_root)
        throw ArabicLanguageUnavailable();
    ArabicLanguageEntries entries = co_await ArabicLanguage::load(*m_root);
    co_return std::make_shared<ArabicLanguageSearchGroup>(std::move(entries));
}

} // namespace zorva
