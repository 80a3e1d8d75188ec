/*
 * Puts a set of static calls in front of the Quran reader: start-up, page and surah jumps,
 * recitation, zoom, and exchange of account state. Work goes to the QuranCtrl singleton and to
 * optional callbacks in Services, which are tested before use, so an unset one skips its step or
 * selects a fallback. Services, the cached name lists and the initialized flag share one
 * process-wide state. init() must finish loading before account state can be applied, and the
 * services it consults have to be set before it runs. Public page numbers start at 1, while the
 * controller's start at 0.
 */
#include "mushafcore/quran_library.h"

#include "base/strict_json.h"
#include "core/l10n/arabic_ordinals.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_auto_scroll_reader.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_clock.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/surah_banner.h"
#include "quran/reader_log.h"

#include <QHash>
#include <QPointer>

#include <stdexcept>

namespace mushafcore {

namespace {

struct LibraryState {
    QuranLibrary::Services services;
    QHash<QString, QStringList> cache;
    bool initialized = false;
};

LibraryState& library()
{
    // Built on first call and shared by every later one, so no static initialisation order matters
    // to callers.
    static LibraryState state;
    return state;
}

QString jsonText(const QuranJson& value) { return QString::fromStdString(value.dump()); }

// None for an empty text, text that the strict decoder refuses, or anything but
// a list.
std::optional<QuranJson> decodeAccountList(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The view handed to the decoder points into this array, so it has to stay a named local until
    // decoding is done.
    const QByteArray bytes = text.toUtf8();
    std::optional<QuranJson> parsed = zorva::decodeStrictJson<QuranJson>(std::string_view(bytes.constData(), bytes.size()));
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    return parsed;
}

// Passes the numbers on as a JSON array, for example [5,12]. Silent while account state is being
// applied, so that a list that came from the account isn't announced back as a local change.
void reportStoppedAyahs(const std::vector<int>& numbers)
{
    const auto& hook = QuranLibrary::onStoppedAyahsChanged();
    if (hook && !QuranLibrary::applyingAccountState())
        hook(jsonText(QuranJson(numbers)));
}

// Raised for the length of an apply, also when a step throws.
class ApplyingAccountState {
public:
    // The flag is set and cleared, not counted: a second guard inside the first would clear it for
    // both when it ends, so keep one per apply.
    ApplyingAccountState() { ReaderStateHooks::applyingAccountState() = true; }
    ~ApplyingAccountState() { ReaderStateHooks::applyingAccountState() = false; }
    ApplyingAccountState(const ApplyingAccountState&) = delete;
    ApplyingAccountState& operator=(const ApplyingAccountState&) = delete;
};

// The QPointer turns null if the controller is destroyed during the wait, which is why it's tested
// again after the sleep, along with the closed state and the callback. The caller must pass a live
// controller, since the clock is read before any test.
QCoro::Task<> retoggleLater(QPointer<QuranCtrl> ctrl, int uniqueNumber)
{
    co_await ctrl->clock().sleep(std::chrono::seconds(3));
    if (!ctrl || ctrl->isClosed() || !ctrl->neighbours().toggleAyahSelection)
        co_return;
    ctrl->neighbours().toggleAyahSelection(uniqueNumber);
}

} // namespace

// Returns the live, writable table. Callbacks set after init() has passed their step aren't called
// by it.
QuranLibrary::Services& QuranLibrary::services() { return library().services; }

QuranCtrl& QuranLibrary::quranCtrl() { return QuranCtrl::instance(); }

bool QuranLibrary::isInitialized() { return library().initialized; }

// Returns at once when start-up has already completed. The flag is raised only near the end, so a
// start-up that throws while loading leaves it down and a later call runs all the steps again.
QCoro::Task<> QuranLibrary::init()
{
    if (library().initialized)
        co_return;
    // The application opens the reader's box before it starts the reader.
    SurahFrameChoice::instance().load();
    PageFrameChoice::instance().load();
    Mushaf1405::instance().load();
    const Services& neighbours = services();
    if (neighbours.wordMeaningContentChanged)
        neighbours.wordMeaningContentChanged();
    if (neighbours.loadThematic)
        neighbours.loadThematic();

    QuranCtrl& ctrl = quranCtrl();
    // An existing registration is kept, so a repeated start doesn't register a second auto-scroll
    // reader.
    if (!AutoScrollCtrl::isRegistered())
        QuranAutoScrollReader::registerForReader(ctrl);
    if (neighbours.initTafsir) {
        QCoro::Task<> tafsir = neighbours.initTafsir();
        co_await std::move(tafsir);
    }

    // Stored font choices go into the state before the Quran data is loaded; a missing entry falls
    // back to false, 0 or an empty list.
    QuranState& state = ctrl.state();
    state.isDownloadedCodeV4Fonts.set(readerBoxBool(StorageConstants::kIsDownloadedCodeV4Fonts).value_or(false));
    state.isBold.set(readerBoxBool(StorageConstants::kIsBold).value_or(false));
    state.fontsSelected.set(readerBoxInt(StorageConstants::kFontsSelected).value_or(0));
    state.fontsDownloadedList.set(readerBoxIntList(StorageConstants::kFontsDownloadedList).value_or(std::vector<int>{}));

    // QCoro tasks start when called, so both loads are under way before the first is awaited.
    QCoro::Task<> data = ctrl.loadQuranDataV3();
    QCoro::Task<> names = ctrl.fetchSurahs();
    std::exception_ptr failure;
    try {
        co_await std::move(data);
    } catch (...) {
        // The exception is held until the names task has finished too, then rethrown. Without
        // this, leaving here would abandon the second load halfway. If the names task throws as
        // well, its exception is the one that gets out.
        failure = std::current_exception();
    }
    co_await std::move(names);
    if (failure)
        std::rethrow_exception(failure);

    if (neighbours.startRecitation)
        neighbours.startRecitation();
    if (neighbours.initWordAudio)
        neighbours.initWordAudio();
    if (neighbours.loadBookmarks)
        neighbours.loadBookmarks();
    library().initialized = true;
    // The stop marks are read here, at start-up, not when the controller is made:
    // it may have been made before the box held them.
    if (!neighbours.stoppedAyahs)
        ctrl.selection().restoreStoppedAyahs();
    // Reports the list from the service that owns the marks, or else from the selection restored
    // just above, so the hook's listener learns the starting state.
    reportStoppedAyahs(neighbours.stoppedAyahs ? neighbours.stoppedAyahs() : ctrl.selection().stoppedAyahs());
    // The documents read at start-up have gone; what they held stays with the allocator until trimmed.
    if (neighbours.trimMemory)
        neighbours.trimMemory();
}

// Trimming comes last, once pages and fonts have been let go, so that it can return what they
// freed.
void QuranLibrary::releasePages(QuranCtrl& ctrl)
{
    ctrl.releasePageLayout();
    QuranFontsService::releasePages();
    if (services().trimMemory)
        services().trimMemory();
}

std::vector<AyahModel> QuranLibrary::getPageAyahsByPageNumber(int page)
{
    const std::vector<std::vector<AyahModel>>& pages = quranCtrl().state().pages;
    // The size test also catches a call made before the pages are loaded, which throws the same
    // error. Page 1 reads index 0; the caller gets a copy.
    if (page < 1 || page > kQuranPageCount || static_cast<size_t>(page) > pages.size())
        throw std::out_of_range("page " + std::to_string(page) + " is outside 1..604");
    return pages[static_cast<size_t>(page - 1)];
}

QStringList QuranLibrary::getAllSurahs(bool isArabic)
{
    // One cache entry per language, so asking for Arabic names never returns the English list.
    const QString key = QStringLiteral("allSurahs_") + (isArabic ? QStringLiteral("ar") : QStringLiteral("en"));
    QHash<QString, QStringList>& cache = library().cache;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QStringList names;
    for (const SurahNamesModel& surah : quranCtrl().surahNames.get())
        names << (isArabic ? surah.name : surah.englishName);
    // Asked before the metadata is there: not kept, or the list would stay empty for good.
    if (!names.isEmpty())
        cache.insert(key, names);
    return names;
}

QStringList QuranLibrary::allJoz()
{
    const QString key = QStringLiteral("allJoz");
    QHash<QString, QStringList>& cache = library().cache;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names << QString::fromUtf8(ArabicOrdinals::kJuz) + QString::fromUtf8(ArabicOrdinals::kPlain[i]);
    // Built from fixed tables and always 30 entries long, so it can be cached without the
    // emptiness test that the surah names need.
    cache.insert(key, names);
    return names;
}

// Reads what is stored, not what the controller holds in memory. Missing or non-list bookmarks
// become "[]", and a last page that can't be read becomes nullopt instead of failing the whole
// snapshot.
AccountState QuranLibrary::accountStateSnapshot()
{
    AccountState snapshot;
    const auto stored = ReaderBox::current().get(QLatin1String(StorageConstants::kBookmarks));
    snapshot.bookmarks = stored && stored->is_array() ? jsonText(*stored) : QStringLiteral("[]");
    const QuranRepository repository;
    snapshot.stoppedAyahs = jsonText(QuranJson(repository.getStoppedAyahs()));
    try {
        snapshot.lastPage = repository.getLastPage();
    } catch (const std::exception&) {
        snapshot.lastPage = std::nullopt;
    }
    return snapshot;
}

// Does nothing before init() has completed. Each list is handled separately: text that doesn't
// decode to a list leaves that part untouched, while the page is applied in any case.
void QuranLibrary::applyAccountState(const QString& bookmarksJson, int lastPage, const QString& stoppedAyahsJson)
{
    if (!library().initialized)
        return;
    ApplyingAccountState applying;
    QuranCtrl& ctrl = quranCtrl();
    const QuranRepository repository;

    // Out-of-range pages are pulled to the nearest end: 0 becomes 1, and anything above
    // kQuranPageCount becomes kQuranPageCount.
    const int page = std::clamp(lastPage, 1, kQuranPageCount);
    repository.saveLastPage(page);
    ctrl.lastPage = page;
    ctrl.state().currentPage.set(page);

    if (const std::optional<QuranJson> list = decodeAccountList(bookmarksJson)) {
        const std::vector<BookmarkModel> decoded = QuranRepository::decodeBookmarks(*list);
        // Elements that cannot be read leave the bookmarks as they were; "[]" clears them.
        if (!decoded.empty() || list->empty()) {
            BookmarkGroups groups;
            for (const BookmarkModel& bookmark : decoded) {
                // Groups keep the order in which their colours first appear, and bookmarks keep
                // their order within a group. Colours A, B, A give A with the first and third
                // bookmark, then B with the second.
                auto group = std::find_if(groups.begin(), groups.end(),
                                          [&bookmark](const auto& g) { return g.first == bookmark.color; });
                if (group == groups.end())
                    group = groups.insert(groups.end(), {bookmark.color, {}});
                group->second.push_back(bookmark);
            }
            // With a service set, the groups go to it and nothing is saved here. Otherwise they
            // are flattened group by group and stored, so the A, B, A example is saved as first,
            // third, second.
            if (services().applyAccountBookmarks) {
                services().applyAccountBookmarks(groups);
            } else {
                std::vector<BookmarkModel> flat;
                for (const auto& group : groups)
                    flat.insert(flat.end(), group.second.begin(), group.second.end());
                repository.saveBookmarks(flat);
            }
        }
    }

    if (const std::optional<QuranJson> list = decodeAccountList(stoppedAyahsJson)) {
        std::vector<int> numbers;
        for (const QuranJson& element : *list) {
            // Unreadable elements are skipped one by one. Unlike the bookmarks, a list with no
            // readable element still replaces the marks, with an empty set.
            if (const std::optional<int> number = QuranRepository::decodeStoppedAyah(element))
                numbers.push_back(*number);
        }
        if (services().replaceStoppedAyahs)
            services().replaceStoppedAyahs(numbers);
        else
            ctrl.selection().replaceStoppedAyahs(numbers);
        // Saved whichever side took the marks, then the controller is told to update.
        repository.saveStoppedAyahs(numbers);
        ctrl.update();
    }
}

// This and the next two return the hook itself by reference, so assigning to the result installs a
// listener and replaces the previous one.
std::function<void(const QString&)>& QuranLibrary::onBookmarksChanged() { return ReaderStateHooks::bookmarks(); }

std::function<void(const QString&)>& QuranLibrary::onStoppedAyahsChanged() { return ReaderStateHooks::stoppedAyahs(); }

std::function<void(int)>& QuranLibrary::onLastPageChanged() { return ReaderStateHooks::lastPage(); }

bool QuranLibrary::applyingAccountState() { return ReaderStateHooks::applyingAccountState(); }

// Page 1 becomes index 0. No range is tested here; jumpToSurah and jumpToBookmark do their own
// checks first.
void QuranLibrary::jumpToPage(int page) { quranCtrl().jumpToPage(page - 1); }

QCoro::Task<> QuranLibrary::playAyah(QWidget* context, int uniqueNumber, bool singleAyah)
{
    // The controller brings up the reader's recitation chrome itself; the context
    // only says who asked.
    Q_UNUSED(context)
    AudioCtrl* audio = AudioCtrl::instance();
    // Thrown inside a coroutine, so the caller sees it when awaiting the task, not at the call.
    if (!audio)
        throw std::runtime_error("QuranLibrary.playAyah: the recitation controller is not ready");
    co_await audio->playAyah(uniqueNumber, singleAyah);
}

// The page turns and the ayah is toggled right away, but the task completes only after the delayed
// second toggle, about three seconds later. Without a toggle callback, only the page changes.
QCoro::Task<> QuranLibrary::jumpToAyah(int page, int uniqueNumber)
{
    QuranCtrl& ctrl = quranCtrl();
    ctrl.jumpToPage(page - 1);
    if (!ctrl.neighbours().toggleAyahSelection)
        co_return;
    ctrl.neighbours().toggleAyahSelection(uniqueNumber);
    // Toggled once more later: by the toggle's rule that only drops the ayah when others are selected too.
    co_await retoggleLater(QPointer<QuranCtrl>(&ctrl), uniqueNumber);
}

void QuranLibrary::jumpToSurah(int surahNumber)
{
    QuranCtrl& ctrl = quranCtrl();
    const std::vector<SurahModel>& surahs = ctrl.surahs();
    // Covers numbers outside the range, surahs not loaded yet and a surah without ayahs; the last
    // test is what makes front() below valid.
    if (surahNumber < 1 || surahNumber > 114 || static_cast<size_t>(surahNumber) > surahs.size()
        || surahs[static_cast<size_t>(surahNumber - 1)].ayahs.empty())
        throw std::out_of_range("surah " + std::to_string(surahNumber) + " is outside 1..114");
    const AyahModel& first = surahs[static_cast<size_t>(surahNumber - 1)].ayahs.front();
    // The page is looked up through Mushaf1405 from the ayah's number and stored page, so the
    // stored page isn't used directly.
    const int page = Mushaf1405::instance().pageOf(first.number, first.storedPage);
    jumpToPage(page);
    readerLog(QStringLiteral("QuranCtrl"), QStringLiteral("Jumped to Surah %1 at page %2").arg(surahNumber).arg(page));
}

void QuranLibrary::jumpToBookmark(const BookmarkModel& bookmark)
{
    // The stored page belongs to the print that was active when the bookmark
    // was placed; the ayah's page in today's print is the one to open.
    const int page = quranCtrl().pageOfBookmark(bookmark);
    if (page < 1 || page > kQuranPageCount)
        throw std::out_of_range("Page number must be between 1 and 604");
    jumpToPage(page);
}

bool QuranLibrary::turnPages(int pages) { return quranCtrl().turnPages(pages); }

bool QuranLibrary::turnPagesByKey(int pages) { return quranCtrl().turnPagesByKey(pages); }

bool QuranLibrary::isDualPageView() { return quranCtrl().isSpread(); }

bool QuranLibrary::scrollsContinuously()
{
    QuranCtrl& ctrl = quranCtrl();
    // A running auto-scroll counts whatever the view; otherwise only the default mode laid out
    // vertically does.
    if (ctrl.neighbours().autoScrollRunning && ctrl.neighbours().autoScrollRunning())
        return true;
    return ctrl.lastViewMode() == QuranDisplayMode::defaultMode && ctrl.lastViewVertical() == true;
}

bool QuranLibrary::zoomPage(int steps)
{
    QuranCtrl& ctrl = quranCtrl();
    // The open book and the flowing views have no zoom; the last view made tells which is shown.
    if (scrollsContinuously() || ctrl.isSpread() || ctrl.lastViewMode() != QuranDisplayMode::defaultMode)
        return false;
    const double zoom = ctrl.state().pageZoom.get();
    // Zero steps go back to the minimum zoom; otherwise each step adds kPageZoomStep, and negative
    // steps zoom out. The true result means the view takes zoom, not that the value changed.
    ctrl.setPageZoom(steps == 0 ? QuranCtrl::kMinPageZoom : zoom + steps * QuranCtrl::kPageZoomStep);
    return true;
}

void QuranLibrary::resetForTests()
{
    AutoScrollCtrl::release();
    // Drops the services, the cached names and the initialized flag together, so the next init()
    // runs in full and needs its services set again. Hooks kept in ReaderStateHooks aren't part of
    // this state and stay installed.
    library() = LibraryState{};
}

} // namespace mushafcore
