/*
 * Indexes the Quran text for the global search as two categories, surahs and ayat. build() awaits
 * the loader for the surah models and passes them to index() on a worker thread, which makes a
 * group with normalised keys. From then on the group is handed out as const, and search() only
 * reads its two vectors. The group holds both surah names and picks one at search time, so the
 * language given to build() has no effect.
 */
#include "features/search/quran_search_source.h"

#include "mushafcore/quran_ctrl.h"

#include "mushafcore/quran_repository.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace zorva {

namespace {

struct QuranSearchSurah {
    int number = 0;
    QString arabicName;
    QString englishName;
    // Where a hit on the surah leads: its first ayah.
    SearchAyahRef first;
    QString key;
};

// One ayah with the text shown and the key made from that same text, so what matches is also what
// the hit displays.
struct QuranSearchAyah {
    int surah = 0;
    int numberInSurah = 0;
    QString text;
    SearchAyahRef ref;
    QString key;
};

class QuranSearchGroup final : public SearchGroup {
public:
    std::vector<QuranSearchSurah> surahs; // by surah number, from 1
    std::vector<QuranSearchAyah> ayat;    // Quran order

    const QuranSearchSurah* surah(int number) const
    {
        // Position number - 1 is only a guess at where the surah stands, so the stored number is
        // compared too: surah 2 is looked up at position 1 and returned only if that entry says 2.
        // Otherwise the answer is null, not another surah.
        if (number < 1 || number > int(surahs.size()) || surahs[size_t(number - 1)].number != number)
            return nullptr;
        return &surahs[size_t(number - 1)];
    }

    QString surahName(const QuranSearchSurah& s, const QString& languageCode) const
    {
        return languageCode == u"ar" ? s.arabicName : s.englishName;
    }

    void search(const SearchQuery& query, const QString& languageCode, SearchBuckets& into) const override
    {
        RankedHits<SearchHit> surahHits(GlobalSearchService::kSurahCap);
        for (const QuranSearchSurah& s : surahs) {
            if (surahHits.isFull())
                break;
            if (query.isPhraseMatch(s.key))
                surahHits.addExact({SearchCategory::surah, surahName(s, languageCode), {}, s.first});
            else if (query.matches(s.key))
                surahHits.addLoose({SearchCategory::surah, surahName(s, languageCode), {}, s.first});
        }
        into[size_t(SearchCategory::surah)] = surahHits.results();

        const bool arabic = languageCode == u"ar";
        RankedHits<SearchHit> ayahHits(GlobalSearchService::kAyahCap);
        for (const QuranSearchAyah& ayah : ayat) {
            if (ayahHits.isFull())
                break;
            // Ayat have to contain the phrase; scattered words are enough for a surah name but not
            // here.
            if (!query.isPhraseMatch(ayah.key))
                continue;
            const QuranSearchSurah* s = surah(ayah.surah);
            // An ayah whose surah is not found is still listed, with just its number as subtitle.
            const QString subtitle = (s ? surahName(*s, languageCode) + u' ' : QString())
                                     + arabicDigits(ayah.numberInSurah, arabic);
            ayahHits.addExact({SearchCategory::ayah, ayah.text, subtitle, ayah.ref});
        }
        into[size_t(SearchCategory::ayah)] = ayahHits.results();
    }
};

} // namespace

QuranSearchSource::QuranSearchSource(Loader loader) : m_loader(std::move(loader))
{
    // A loader passed in is used as it is; this default stands in when none was given.
    if (!m_loader)
        m_loader = []() -> QCoro::Task<std::vector<mushafcore::SurahModel>> {
            // The reader builds these models at start-up and lets the packaged text go;
            // unpacking and parsing the whole text again for the index would double that work.
            if (mushafcore::QuranCtrl::hasInstance() && !mushafcore::QuranCtrl::instance().surahs().empty())
                co_return mushafcore::QuranCtrl::instance().surahs();
            // The temporary repository lives until the awaited load has finished, as it belongs to
            // the same full expression.
            co_return co_await mushafcore::QuranRepository().loadSurahModels();
        };
}

QString QuranSearchSource::logName() const
{
    return QStringLiteral("mushaf");
}

std::shared_ptr<const SearchGroup> QuranSearchSource::index(const std::vector<mushafcore::SurahModel>& surahs)
{
    auto group = std::make_shared<QuranSearchGroup>();
    group->surahs.reserve(surahs.size());
    for (const mushafcore::SurahModel& surah : surahs) {
        // A surah without ayat is left out: front() below needs at least one, and there would be
        // no place to open.
        if (surah.ayahs.empty())
            continue;
        const mushafcore::AyahModel& first = surah.ayahs.front();
        QuranSearchSurah indexed;
        indexed.number = surah.number;
        indexed.arabicName = ArabicText::stripDiacritics(surah.name);
        indexed.englishName = surah.englishName;
        indexed.first = {first.number, first.storedPage};
        // Both names go into one key, so a surah is found by either of them whatever the language
        // of the app.
        indexed.key = ArabicText::normalizeForSearch(surah.name + u' ' + surah.englishName);
        group->surahs.push_back(std::move(indexed));
        for (const mushafcore::AyahModel& ayah : surah.ayahs) {
            // The spelling people type; the Uthmani text differs in many words.
            const QString& plain = ayah.ayaTextEmlaey.isEmpty() ? ayah.text : ayah.ayaTextEmlaey;
            group->ayat.push_back({surah.number, ayah.numberInSurah, plain, {ayah.number, ayah.storedPage},
                                   ArabicText::normalizeForSearch(plain)});
        }
    }
    return group;
}

QCoro::Task<std::shared_ptr<const SearchGroup>> QuranSearchSource::build(QString)
{
    std::vector<mushafcore::SurahModel> surahs = co_await m_loader();
    // Stops an empty text from becoming an empty index: the caller gets an error in place of a
    // group.
    if (surahs.empty())
        throw std::runtime_error("the Quran text holds no surah");
    // Normalising every ayah takes longer than a frame: keep it off the UI thread.
    QFuture<std::shared_ptr<const SearchGroup>> building =
        QtConcurrent::run([surahs = std::move(surahs)] { return index(surahs); });
    co_return co_await std::move(building);
}

} // namespace zorva
