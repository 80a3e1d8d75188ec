#pragma once
// The text libraries as groups of the global search, one source per library.
// Each loads through the library's own service (which owns and caches the
// content) and normalises its keys once, when the group is built.

#include "features/library/akhlaq/akhlaq_models.h"
#include "features/library/encyclopedia/encyclopedia_catalog.h"
#include "features/library/encyclopedia/encyclopedia_models.h"
#include "features/library/fiqh/fiqh_data.h"
#include "features/library/prophet_stories/prophet_story_service.h"
#include "features/library/teaching_content.h"
#include "features/library/teaching_content_catalog.h"
#include "features/prophetic_medicine/prophetic_medicine.h"
#include "features/seerah/seerah_models.h"
#include "features/search/global_search_service.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace zorva {

class AkhlaqService;
class ContentRoot;
class FiqhService;
class HadithService;
class SeerahService;

// A fiqh hit: the topic and what its screen shows of its guide.
struct SearchFiqhRef {
    FiqhAudience audience = FiqhAudience::men;
    QString notice;
    QString sourcesTitle;
    FiqhTopic topic;
};

// A medicine hit: all the cards, so that its reader can page through them.
struct SearchMedicineRef {
    PropheticMedicineEntries entries;
    qsizetype index = 0;
};

// An encyclopedia hit: the entry (overlaid outside Arabic) and the catalogue
// record of its encyclopedia.
struct SearchEncyclopediaRef {
    EncyclopediaEntry entry;
    const EncyclopediaRow* row = nullptr;
};

// A prophet-story hit: the story's number, the heading block of the chapter,
// and the display names of all stories (one map shared by every hit).
struct SearchProphetStoryRef {
    int block = 0;
    std::shared_ptr<const std::map<int, QString>> names;
    int number = 0;
};

// A teaching-content hit: the item and the catalogue record of its collection.
struct SearchTeachingRef {
    ContentItem item;
    const TeachingContentSpec* spec = nullptr;
};

// A sirah hit: a row of the battles table (its position there and the row) or
// an event with the label of its year.
struct SearchSeerahBattleRef {
    int index = 0;
    SeerahTableRow row;
};
struct SearchSeerahEventRef {
    SeerahEventPtr event;
    QString yearLabel;
};

// The encyclopedias as their group last indexed them, handed from the
// encyclopedias source to the prophet stories, which name each story as its
// prophets-encyclopedia entry does. A build that ends in failure leaves the
// entries of the one before (none at first), as the group keeps its index.
class SearchEncyclopediaIndex : public QObject {
    Q_OBJECT
public:
    // A build of the encyclopedias began: whoever waits, waits for its end.
    void begin() { ++m_running; }
    // It ended: with its entries, or none when it failed.
    void end(std::optional<QList<SearchEncyclopediaRef>> built);
    // The entries once no build is running.
    QCoro::Task<QList<SearchEncyclopediaRef>> ended();

signals:
    void settled();

private:
    int m_running = 0;
    QList<SearchEncyclopediaRef> m_entries;
};

// The caps of the library categories.
inline constexpr int kSearchHadithCap = 20; // for a text; a number lists every hadith of that number
inline constexpr int kSearchEncyclopediaCap = 12;
inline constexpr int kSearchProphetStoryCap = 10;
inline constexpr int kSearchTeachingCap = 14;
inline constexpr int kSearchTraitCap = 10;
inline constexpr int kSearchSeerahCap = 12;
inline constexpr int kSearchFiqhCap = 10;
inline constexpr int kSearchMedicineCap = 10;

// One library read through its service (the application's own unless a test
// hands in another). The sources:
// - HadithSearchSource: the hadith collections, searched through the hadith
//   service's own index, so that a text matches here as it does in its screen;
// - EncyclopediaSearchSource: the entries of every encyclopedia, in catalogue
//   order (its loader is a free function: the catalogue record only names it);
// - ProphetStorySearchSource: the chapters of the prophet stories, named as the
//   prophets encyclopedia names them;
// - TeachingContentSearchSource: every item of the teaching collections, in
//   catalogue order;
// - ProphetTraitsSearchSource: the character-and-manners traits and the
//   physical-description traits, two categories of one group;
// - SeerahSearchSource: the sirah's battles, then its events, in one category;
// - FiqhSearchSource: the ready topics of both fiqh guides, men's first;
// - PropheticMedicineSearchSource: the prophetic-medicine cards (one language only).
template <typename Service>
class LibrarySearchSource final : public SearchSource {
public:
    // `encyclopedias`: shared by the encyclopedias source, which fills it and is
    // registered first, and the prophet stories, which name their stories from
    // it; without it the stories read the prophets encyclopedia themselves.
    explicit LibrarySearchSource(const ContentRoot* root, Service* service = nullptr,
                                 std::shared_ptr<SearchEncyclopediaIndex> encyclopedias = {})
        : m_root(root), m_service(service), m_encyclopedias(std::move(encyclopedias))
    {
    }
    QString logName() const override;
    QCoro::Task<std::shared_ptr<const SearchGroup>> build(QString languageCode) override;

private:
    // The given service, else the application's.
    Service& service() const;

    const ContentRoot* m_root;
    Service* m_service;
    std::shared_ptr<SearchEncyclopediaIndex> m_encyclopedias;
};

template <typename Service>
Service& LibrarySearchSource<Service>::service() const
{
    return m_service ? *m_service : Service::instance();
}

using HadithSearchSource = LibrarySearchSource<HadithService>;
using EncyclopediaSearchSource = LibrarySearchSource<EncyclopediaRow>;
using ProphetStorySearchSource = LibrarySearchSource<ProphetStoryService>;
using TeachingContentSearchSource = LibrarySearchSource<TeachingContentService>;
using ProphetTraitsSearchSource = LibrarySearchSource<AkhlaqService>;
using SeerahSearchSource = LibrarySearchSource<SeerahService>;
using FiqhSearchSource = LibrarySearchSource<FiqhService>;
using PropheticMedicineSearchSource = LibrarySearchSource<PropheticMedicine>;

template <> QString LibrarySearchSource<HadithService>::logName() const;
template <> QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<HadithService>::build(QString languageCode);
template <> QString LibrarySearchSource<EncyclopediaRow>::logName() const;
template <> QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<EncyclopediaRow>::build(QString languageCode);
template <> QString LibrarySearchSource<ProphetStoryService>::logName() const;
template <> QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<ProphetStoryService>::build(QString languageCode);
template <> QString LibrarySearchSource<TeachingContentService>::logName() const;
template <> QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<TeachingContentService>::build(QString languageCode);
template <> QString LibrarySearchSource<AkhlaqService>::logName() const;
template <> QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<AkhlaqService>::build(QString languageCode);
template <> QString LibrarySearchSource<SeerahService>::logName() const;
template <> QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<SeerahService>::build(QString languageCode);
template <> QString LibrarySearchSource<FiqhService>::logName() const;
template <> QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<FiqhService>::build(QString languageCode);
template <> QString LibrarySearchSource<PropheticMedicine>::logName() const;
template <> QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<PropheticMedicine>::build(QString languageCode);

} // namespace zorva
