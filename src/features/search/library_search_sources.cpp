/*
 * Turns the library texts into groups that the global search can query. A build() loads content
 * from the content root, pairs the items with normalised keys and moves both into a SearchGroup,
 * whose search() scans them and fills the bucket of its category. Hadith differ: their group holds
 * no keys and asks its service at search time. The encyclopedias and the prophet stories share a
 * SearchEncyclopediaIndex: begin() has to run before the stories call ended(), or they get the
 * entries of an earlier build.
 */
#include "features/search/library_search_sources.h"

#include "features/library/akhlaq/akhlaq_service.h"
#include "features/library/fiqh/fiqh_service.h"
#include "features/library/hadith/hadith_service.h"
#include "features/seerah/seerah_service.h"
#include "utils/arabic_text.h"

#include <QCoroSignal>

#include <exception>
#include <stdexcept>
#include <variant>

namespace zorva {

namespace {

// Turns a null root into an exception. The callers are build() coroutines, so it reaches whoever
// awaits the task, and the code after the call can use the reference unchecked.
const ContentRoot& librarySearchRoot(const ContentRoot* root)
{
    if (!root)
        throw std::runtime_error("no content root");
    return *root;
}

// Items and their keys side by side; key i belongs to item i.
template <typename Item>
struct LibraryKeyedList {
    // Both lists need the same length: ranking counts by the items and reads the key at the same
    // position without a check of its own.
    QList<Item> items;
    QStringList keys;
};

// The phrase in the key ranks first, every word somewhere in it second.
template <typename Item, typename MakeHit>
QList<SearchHit> rankLibraryItems(const SearchQuery& query, const LibraryKeyedList<Item>& list, int cap, MakeHit makeHit)
{
    RankedHits<SearchHit> ranked(cap);
    // Scans in list order and stops as soon as the ranking reports itself full, so the order in
    // which a build appends its items decides which ones are reached at all.
    for (qsizetype i = 0; i < list.items.size() && !ranked.isFull(); ++i) {
        // The phrase is tested first, so an item that passes both tests is added once, as exact.
        // makeHit runs for matching items only, which keeps the copying into hits off the rest of
        // the list.
        if (query.isPhraseMatch(list.keys[i]))
            ranked.addExact(makeHit(list.items[i], i));
        else if (query.matches(list.keys[i]))
            ranked.addLoose(makeHit(list.items[i], i));
    }
    return ranked.results();
}

// Holds no content of its own, only a pointer to the service, which must outlive the group. What a
// search finds is therefore whatever the service has loaded at that moment.
class HadithCollectionsSearchGroup final : public SearchGroup {
public:
    explicit HadithCollectionsSearchGroup(HadithService* service) : m_service(service) {}

    void search(const SearchQuery& query, const QString& languageCode, SearchBuckets& into) const override
    {
        // The service's own order, unranked: its number lookup and its text
        // matching already decide what a query means for a hadith.
        const bool arabic = languageCode == QStringLiteral("ar");
        // This group appends to its bucket while the others assign theirs, so hits already in the
        // bucket would stay in front of the new ones.
        QList<SearchHit>& hits = into[size_t(SearchCategory::hadith)];
        // The service gets the text as typed, only trimmed, and not a normalised key. The hit
        // carries the whole hadith along with the two texts shown.
        for (const Hadith& hadith : m_service->search(query.raw().trimmed(), std::nullopt, kSearchHadithCap))
            hits.append({SearchCategory::hadith, hadith.arabic, hadith.reference(arabic), hadith});
    }

private:
    HadithService* m_service;
};

class EncyclopediaEntriesSearchGroup final : public SearchGroup {
public:
    explicit EncyclopediaEntriesSearchGroup(LibraryKeyedList<SearchEncyclopediaRef> entries) : m_entries(std::move(entries)) {}

    void search(const SearchQuery& query, const QString&, SearchBuckets& into) const override
    {
        // The row under a hit shows only name and sub, yet the key was also made from the body, so
        // an entry can be listed for words that are not visible in its row.
        into[size_t(SearchCategory::encyclopedia)] =
            rankLibraryItems(query, m_entries, kSearchEncyclopediaCap, [](const SearchEncyclopediaRef& ref, qsizetype) {
                return SearchHit{SearchCategory::encyclopedia, ref.entry.name, ref.entry.sub, ref};
            });
    }

private:
    LibraryKeyedList<SearchEncyclopediaRef> m_entries;
};

// A chapter ready for display: the story's shown name and the heading's title are resolved at
// build time, so a search has no need to look into the shared name map.
struct ProphetChapterItem {
    SearchProphetStoryRef ref;
    QString story;
    QString title;
};

class ProphetChaptersSearchGroup final : public SearchGroup {
public:
    explicit ProphetChaptersSearchGroup(LibraryKeyedList<ProphetChapterItem> chapters) : m_chapters(std::move(chapters)) {}

    void search(const SearchQuery& query, const QString&, SearchBuckets& into) const override
    {
        into[size_t(SearchCategory::prophetStory)] =
            rankLibraryItems(query, m_chapters, kSearchProphetStoryCap, [](const ProphetChapterItem& item, qsizetype) {
                // The chapter title is the main text and the story name the line below it; ref
                // carries what is needed to open the story at that heading.
                return SearchHit{SearchCategory::prophetStory, item.title, item.story, item.ref};
            });
    }

private:
    LibraryKeyedList<ProphetChapterItem> m_chapters;
};

// What a chapter's search key is made of: the texts of its blocks; ayat,
// sources and feature links carry none.
QString prophetStoryBlockText(const StoryBlock& block)
{
    // The block types are tried one by one; a block holds a single alternative, so at most one
    // branch applies.
    if (const auto* heading = std::get_if<HeadingBlock>(&block))
        return heading->text;
    if (const auto* para = std::get_if<ParaBlock>(&block))
        return para->text;
    if (const auto* hadith = std::get_if<HadithBlock>(&block))
        return hadith->text;
    if (const auto* lessons = std::get_if<LessonsBlock>(&block))
        return lessons->items.join(u' ');
    // Other blocks give an empty string. The caller still appends it, which adds no more than a
    // spare space to the joined text before it is normalised.
    return {};
}

class TeachingItemsSearchGroup final : public SearchGroup {
public:
    explicit TeachingItemsSearchGroup(LibraryKeyedList<SearchTeachingRef> items) : m_items(std::move(items)) {}

    void search(const SearchQuery& query, const QString& languageCode, SearchBuckets& into) const override
    {
        // The keys come from the language given to build(), while the body shown here is taken in
        // the language given to search(). Both have to be the same for the shown text to be the
        // one that matched.
        into[size_t(SearchCategory::teachingContent)] = rankLibraryItems(
            query, m_items, kSearchTeachingCap, [&languageCode](const SearchTeachingRef& ref, qsizetype) {
                return SearchHit{SearchCategory::teachingContent, ref.item.body(languageCode), QString(), ref};
            });
    }

private:
    LibraryKeyedList<SearchTeachingRef> m_items;
};

// One group for two categories, since both trait sets come from the same service and have the same
// shape. They are kept as separate lists so that each hit gets the right category.
class ProphetTraitsSearchGroup final : public SearchGroup {
public:
    ProphetTraitsSearchGroup(LibraryKeyedList<AkhlaqTrait> akhlaq, LibraryKeyedList<AkhlaqTrait> khalq)
        : m_akhlaq(std::move(akhlaq)), m_khalq(std::move(khalq))
    {
    }

    void search(const SearchQuery& query, const QString&, SearchBuckets& into) const override
    {
        // Each call ranks with a cap of its own: with kSearchTraitCap at 10, a full akhlaq list
        // takes no places away from khalq.
        const auto hitsIn = [&query](const LibraryKeyedList<AkhlaqTrait>& list, SearchCategory category) {
            return rankLibraryItems(query, list, kSearchTraitCap,
                                    [category](const AkhlaqTrait& trait, qsizetype) {
                                        return SearchHit{category, trait.name, QString(), trait};
                                    });
        };
        into[size_t(SearchCategory::akhlaq)] = hitsIn(m_akhlaq, SearchCategory::akhlaq);
        into[size_t(SearchCategory::khalq)] = hitsIn(m_khalq, SearchCategory::khalq);
    }

private:
    LibraryKeyedList<AkhlaqTrait> m_akhlaq;
    LibraryKeyedList<AkhlaqTrait> m_khalq;
};

// Pairs each trait with a key made of its name, lang, istilah and all its fawaid, so a trait is
// also found by words its hit does not show.
LibraryKeyedList<AkhlaqTrait> keyedTraits(QList<AkhlaqTrait> traits)
{
    LibraryKeyedList<AkhlaqTrait> list;
    list.keys.reserve(traits.size());
    for (const AkhlaqTrait& trait : traits) {
        list.keys.append(ArabicText::normalizeForSearch(trait.name + u' ' + trait.lang + u' ' + trait.istilah + u' ' +
                                                        trait.fawaid.join(u' ')));
    }
    // Moved only after the loop: the keys are read from these traits, and their order is what ties
    // key i to item i.
    list.items = std::move(traits);
    return list;
}

class FiqhTopicsSearchGroup final : public SearchGroup {
public:
    explicit FiqhTopicsSearchGroup(LibraryKeyedList<SearchFiqhRef> topics) : m_topics(std::move(topics)) {}

    void search(const SearchQuery& query, const QString& languageCode, SearchBuckets& into) const override
    {
        // The cap covers both guides together. The men's topics come first in the list, so they
        // are tested before the women's.
        into[size_t(SearchCategory::fiqh)] =
            rankLibraryItems(query, m_topics, kSearchFiqhCap, [&languageCode](const SearchFiqhRef& ref, qsizetype) {
                return SearchHit{SearchCategory::fiqh, ref.topic.title.resolve(languageCode), QString(), ref};
            });
    }

private:
    LibraryKeyedList<SearchFiqhRef> m_topics;
};

class PropheticMedicineSearchGroup final : public SearchGroup {
public:
    // The parameter has been moved from by the time the body runs, so the body reads m_entries.
    // The list is dereferenced unchecked and must not be null.
    explicit PropheticMedicineSearchGroup(PropheticMedicineEntries entries) : m_entries(std::move(entries))
    {
        // Normalised now, so that no keystroke pays for it.
        for (const PropheticMedicineEntry& entry : *m_entries)
            m_keyed.keys.append(entry.searchKey());
        // The cards stay in the shared list; a hit names one by its position.
        m_keyed.items.resize(m_entries->size());
    }

    void search(const SearchQuery& query, const QString&, SearchBuckets& into) const override
    {
        // The items here are empty placeholders that only give the ranking its count; the position
        // i is what leads back to the card in the shared list.
        into[size_t(SearchCategory::medicine)] = rankLibraryItems(
            query, m_keyed, kSearchMedicineCap, [this](const std::monostate&, qsizetype i) {
                const PropheticMedicineEntry& entry = m_entries->at(i);
                // The hit holds the shared list as well as the position, so it can still reach its
                // card if the index has since been rebuilt and this group is gone.
                return SearchHit{SearchCategory::medicine, entry.name(), entry.sub(), SearchMedicineRef{m_entries, i}};
            });
    }

private:
    PropheticMedicineEntries m_entries;
    LibraryKeyedList<std::monostate> m_keyed;
};

class SeerahTimelineSearchGroup final : public SearchGroup {
public:
    SeerahTimelineSearchGroup(LibraryKeyedList<SearchSeerahBattleRef> battles, LibraryKeyedList<SearchSeerahEventRef> events)
        : m_battles(std::move(battles)), m_events(std::move(events))
    {
    }

    void search(const SearchQuery& query, const QString&, SearchBuckets& into) const override
    {
        // One cap over both: the battles are scanned first, and once it is
        // reached no event is tested.
        RankedHits<SearchHit> ranked(kSearchSeerahCap);
        for (qsizetype i = 0; i < m_battles.items.size() && !ranked.isFull(); ++i) {
            const SearchSeerahBattleRef& ref = m_battles.items[i];
            // A battle has no loose rank: matching every word already counts as exact, so battles
            // stand with the phrase matches of the events. value(0) gives an empty subtitle for a
            // row without cells.
            if (query.matches(m_battles.keys[i]))
                ranked.addExact({SearchCategory::seerah, ref.row.name, ref.row.cells.value(0), ref});
        }
        for (qsizetype i = 0; i < m_events.items.size() && !ranked.isFull(); ++i) {
            const SearchSeerahEventRef& ref = m_events.items[i];
            if (query.isPhraseMatch(m_events.keys[i]))
                ranked.addExact({SearchCategory::seerah, ref.event->text, ref.yearLabel, ref});
            else if (query.matches(m_events.keys[i]))
                ranked.addLoose({SearchCategory::seerah, ref.event->text, ref.yearLabel, ref});
        }
        into[size_t(SearchCategory::seerah)] = ranked.results();
    }

private:
    LibraryKeyedList<SearchSeerahBattleRef> m_battles;
    LibraryKeyedList<SearchSeerahEventRef> m_events;
};

} // namespace

template <>
QString LibrarySearchSource<HadithService>::logName() const
{
    return QStringLiteral("hadith");
}

template <>
QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<HadithService>::build(QString)
{
    // The language parameter is unused because the service is searched directly and the language
    // matters only when a reference is written out at search time.
    HadithService& hadith = service();
    // A failed load installs nothing in the service; the next warm-up tries again.
    co_await hadith.load(librarySearchRoot(m_root));
    co_return std::make_shared<HadithCollectionsSearchGroup>(&hadith);
}

// Closes one begin(). The encyclopedias build calls it on success and on failure alike; a path
// that skipped it would leave the count above zero and the stories waiting for good.
void SearchEncyclopediaIndex::end(std::optional<QList<SearchEncyclopediaRef>> built)
{
    // Stored before the count drops and the signal goes out, since a waiter resumed by settled()
    // reads m_entries straight away.
    if (built)
        m_entries = std::move(*built);
    if (m_running > 0)
        --m_running;
    // Only the last of several overlapping builds wakes the waiters. With two begun, the first
    // end() takes the count from 2 to 1 and stays silent, the second takes it to 0 and emits.
    if (m_running == 0)
        emit settled();
}

QCoro::Task<QList<SearchEncyclopediaRef>> SearchEncyclopediaIndex::ended()
{
    // A loop and not a single test, because another build may have begun by the time the waiter
    // resumes. With nothing running it does not wait at all and returns the entries at hand.
    while (m_running > 0)
        co_await qCoro(this, &SearchEncyclopediaIndex::settled);
    co_return m_entries;
}

template <>
QString LibrarySearchSource<EncyclopediaRow>::logName() const
{
    return QStringLiteral("encyclopedias");
}

template <>
QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<EncyclopediaRow>::build(QString languageCode)
{
    // Checked before begin(): a throw here leaves the running count untouched, so no end() is
    // owed.
    const ContentRoot& root = librarySearchRoot(m_root);
    // Kept by the frame: the stories wait on it until this build has ended.
    const std::shared_ptr<SearchEncyclopediaIndex> handed = m_encyclopedias;
    if (handed)
        handed->begin();
    LibraryKeyedList<SearchEncyclopediaRef> entries;
    std::exception_ptr failure;
    try {
        for (const EncyclopediaRow& row : encyclopediaCatalog()) {
            // Missing or undecodable: that encyclopedia is left out, the others stay. One
            // of another shape ends the group, which keeps the index it had.
            const std::optional<QList<EncyclopediaEntry>> loaded = co_await readEncyclopedia(root, row.contentId, languageCode);
            if (!loaded)
                continue;
            for (const EncyclopediaEntry& entry : *loaded) {
                entries.keys.append(ArabicText::normalizeForSearch(entry.name + u' ' + entry.sub + u' ' + entry.body));
                // The address of the catalogue record is kept, not a copy, so the record has to
                // outlive the group and the hits made from it. The stories later compare its
                // contentId.
                entries.items.append(SearchEncyclopediaRef{entry, &row});
            }
        }
    } catch (...) {
        // Held back so that end() is called before the error travels on. Letting it escape
        // directly would leave the begin() above without its end().
        failure = std::current_exception();
    }
    if (failure) {
        if (handed)
            handed->end(std::nullopt);
        std::rethrow_exception(failure);
    }
    // Has to come before the move below, which empties entries. The index takes its own list, and
    // the stories may resume during this call.
    if (handed)
        handed->end(entries.items);
    co_return std::make_shared<EncyclopediaEntriesSearchGroup>(std::move(entries));
}

template <>
QString LibrarySearchSource<ProphetStoryService>::logName() const
{
    return QStringLiteral("prophet stories");
}

template <>
QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<ProphetStoryService>::build(QString languageCode)
{
    const ContentRoot& root = librarySearchRoot(m_root);
    const ProphetStoryShelf shelf = co_await service().shelf(root, languageCode);
    // A story is shown under the name its prophets-encyclopedia entry gives it
    // (overlaid outside Arabic), else under its own.
    auto names = std::make_shared<std::map<int, QString>>();
    // Every story on the shelf gets a name first, so the overrides below are optional and the at()
    // lookup for a chapter always finds its number.
    for (const auto& [number, story] : shelf)
        (*names)[number] = story.name;
    // The local copy keeps the index alive while this coroutine is suspended inside ended().
    const std::shared_ptr<SearchEncyclopediaIndex> handed = m_encyclopedias;
    if (handed) {
        // The names the encyclopedias group indexed, once its build of this warm-up has
        // ended; when it ended in failure at the first warm-up there are none.
        const QList<SearchEncyclopediaRef> indexed = co_await handed->ended();
        const QString prophetsId = prophetsEncyclopediaContentId();
        for (const SearchEncyclopediaRef& ref : indexed) {
            // Entries of the other encyclopedias are passed over, as are numbers that no story
            // has. The sign is tested before the number is narrowed to int.
            if (ref.row && ref.row->contentId == prophetsId && ref.entry.n >= 0 && shelf.contains(int(ref.entry.n)))
                (*names)[int(ref.entry.n)] = ref.entry.name;
        }
    } else {
        // Without a shared index the prophets encyclopedia is read here. When nothing can be read,
        // value_or gives an empty list and the stories keep their own names.
        const std::optional<QList<EncyclopediaEntry>> prophets =
            co_await loadEncyclopedia(root, prophetsEncyclopediaContentId(), languageCode);
        for (const EncyclopediaEntry& entry : prophets.value_or(QList<EncyclopediaEntry>{})) {
            if (entry.n >= 0 && shelf.contains(int(entry.n)))
                (*names)[int(entry.n)] = entry.name;
        }
    }
    LibraryKeyedList<ProphetChapterItem> chapters;
    for (const auto& [number, story] : shelf) {
        const QList<StoryChapter> heads = story.chapters();
        for (qsizetype c = 0; c < heads.size(); ++c) {
            // Blocks before the first heading belong to no chapter.
            const int end = c + 1 < heads.size() ? heads[c + 1].index : int(story.blocks.size());
            QStringList texts;
            for (int b = heads[c].index; b < end; ++b)
                texts.append(prophetStoryBlockText(story.blocks[b]));
            chapters.keys.append(ArabicText::normalizeForSearch(texts.join(u' ')));
            // names is shared, not copied, by all chapters; the heading's block index marks where
            // the chapter begins.
            chapters.items.append(ProphetChapterItem{{heads[c].index, names, number}, names->at(number), heads[c].title});
        }
    }
    co_return std::make_shared<ProphetChaptersSearchGroup>(std::move(chapters));
}

template <>
QString LibrarySearchSource<TeachingContentService>::logName() const
{
    return QStringLiteral("teaching content");
}

template <>
QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<TeachingContentService>::build(QString languageCode)
{
    const ContentRoot& root = librarySearchRoot(m_root);
    LibraryKeyedList<SearchTeachingRef> items;
    for (const TeachingContentSpec& spec : teachingContentCatalog()) {
        // An unusable collection ends the whole group, as its screen would fail too.
        const QList<ContentSection> sections = co_await service().load(root, spec.collection, languageCode);
        for (const ContentSection& section : sections) {
            for (const ContentItem& item : section.items) {
                // Note and source are searchable although the hit shows only the body.
                items.keys.append(ArabicText::normalizeForSearch(item.body(languageCode) + u' ' + item.note + u' ' + item.source));
                items.items.append(SearchTeachingRef{item, &spec});
            }
        }
    }
    co_return std::make_shared<TeachingItemsSearchGroup>(std::move(items));
}

template <>
QString LibrarySearchSource<AkhlaqService>::logName() const
{
    return QStringLiteral("akhlaq");
}

template <>
QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<AkhlaqService>::build(QString languageCode)
{
    const ContentRoot& root = librarySearchRoot(m_root);
    // The sets are loaded one after the other, and an exception from either ends the build, so the
    // two categories are replaced together or not at all.
    QList<AkhlaqTrait> akhlaq = co_await service().load(root, languageCode, ProphetTraitSet::akhlaq);
    QList<AkhlaqTrait> khalq = co_await service().load(root, languageCode, ProphetTraitSet::khalq);
    co_return std::make_shared<ProphetTraitsSearchGroup>(keyedTraits(std::move(akhlaq)), keyedTraits(std::move(khalq)));
}

template <>
QString LibrarySearchSource<FiqhService>::logName() const
{
    return QStringLiteral("fiqh");
}

template <>
QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<FiqhService>::build(QString languageCode)
{
    const ContentRoot& root = librarySearchRoot(m_root);
    LibraryKeyedList<SearchFiqhRef> topics;
    // This order is also the search order. A guide without topics is skipped and the other one is
    // still indexed.
    for (const FiqhAudience audience : {FiqhAudience::men, FiqhAudience::women}) {
        const FiqhLocalizedContent guide = co_await service().load(root, audience, languageCode);
        if (!guide.topics)
            continue;
        for (const FiqhTopic& topic : *guide.topics) {
            // A topic without sections has nothing to open.
            if (!topic.isReady())
                continue;
            topics.keys.append(ArabicText::normalizeForSearch(topic.title.resolve(languageCode) + u' ' +
                                                              topic.summary.resolve(languageCode)));
            // Each topic takes the notice and sources title of its own guide along, because the
            // guide itself is gone after this round of the loop.
            topics.items.append(SearchFiqhRef{audience, guide.notice, guide.sourcesTitle, topic});
        }
    }
    co_return std::make_shared<FiqhTopicsSearchGroup>(std::move(topics));
}

template <>
QString LibrarySearchSource<SeerahService>::logName() const
{
    return QStringLiteral("seerah");
}

template <>
QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<SeerahService>::build(QString languageCode)
{
    const ContentRoot& root = librarySearchRoot(m_root);
    LibraryKeyedList<SearchSeerahBattleRef> battles;
    LibraryKeyedList<SearchSeerahEventRef> events;
    std::shared_ptr<const SeerahTimeline> timeline;
    // Only SeerahLoadException is taken as having no content; any other exception still ends the
    // build.
    try {
        timeline = co_await service().timeline(root, languageCode);
    } catch (const SeerahLoadException&) {
        // No sirah installed, or an unusable one: the sirah simply has no hits.
        timeline.reset();
    }
    // With no timeline both lists stay empty and a group is returned all the same, so this counts
    // as a successful build with nothing to find.
    if (timeline) {
        if (const SeerahTable* table = timeline->table(QStringLiteral("battles"))) {
            for (qsizetype i = 0; i < table->rows.size(); ++i) {
                // Only the battle's name is searched; the cells of the row travel in the hit but
                // are not in the key.
                battles.keys.append(ArabicText::normalizeForSearch(table->rows[i].name));
                battles.items.append(SearchSeerahBattleRef{int(i), table->rows[i]});
            }
        }
        for (const SeerahEra& era : timeline->eras) {
            for (const SeerahYear& year : era.years) {
                for (const SeerahEventPtr& event : year.events) {
                    // The note counts for matching, though the hit shows the event's text and the
                    // label of its year.
                    events.keys.append(ArabicText::normalizeForSearch(event->text + u' ' + event->note));
                    events.items.append(SearchSeerahEventRef{event, year.label});
                }
            }
        }
    }
    co_return std::make_shared<SeerahTimelineSearchGroup>(std::move(battles), std::move(events));
}

template <>
QString LibrarySearchSource<PropheticMedicine>::logName() const
{
    return QStringLiteral("prophetic medicine");
}

template <>
QCoro::Task<std::shared_ptr<const SearchGroup>> LibrarySearchSource<PropheticMedicine>::build(QString)
{
    // The language parameter is unused: these cards are loaded the same way for every language.
    PropheticMedicineEntries entries = co_await PropheticMedicine::load(librarySearchRoot(m_root));
    co_return std::make_shared<PropheticMedicineSearchGroup>(std::move(entries));
}

} // namespace zorva
