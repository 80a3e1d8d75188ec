#pragma once
// The reader package's front door for the application: start-up, the reader
// controller, name lists, jumps, and the exchange of the reader's account state
// (bookmarks, stopped ayahs, last page) with the user's profile.

#include "mushafcore/quran_models.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace mushafcore {

class QuranCtrl;

struct AccountState {
    QString bookmarks;   // JSON array text; "[]" when nothing usable is stored
    std::optional<int> lastPage;
    QString stoppedAyahs; // JSON array text of unique ayah numbers
    bool operator==(const AccountState&) const = default;
};

// Bookmarks grouped by colour, colours in order of first appearance.
using BookmarkGroups = std::vector<std::pair<quint32, std::vector<BookmarkModel>>>;

class QuranLibrary {
public:
    // The reader's neighbours that start with it; an empty slot is skipped.
    struct Services {
        std::function<QCoro::Task<>()> initTafsir;
        std::function<void()> wordMeaningContentChanged;
        std::function<void()> loadThematic;
        std::function<void()> startRecitation;
        std::function<void()> initWordAudio;
        // Loads the stored bookmarks into the bookmarks controller.
        std::function<void()> loadBookmarks;
        // Replaces the bookmarks with the account's and stores them; without it they are stored directly.
        std::function<void(const BookmarkGroups&)> applyAccountBookmarks;
        // The stopped ayahs in the reader's memory, in the order they were made.
        // Optional; empty: the reader's own selection keeps them, read back from the
        // reader's box at start-up.
        std::function<std::vector<int>()> stoppedAyahs;
        // Optional; empty: the account's stopped ayahs go straight into the reader's selection.
        std::function<void(const std::vector<int>&)> replaceStoppedAyahs;
        // Hands the allocator's free pages back to the system, after the start-up's
        // reading and after the reader lets go of its pages.
        std::function<void()> trimMemory;
    };
    static Services& services();

    static QuranCtrl& quranCtrl();
    static QCoro::Task<> init();
    static bool isInitialized();
    // The last reader screen has closed: the controller's page layout and the
    // page fonts go, and the next reader loads them again.
    static void releasePages(QuranCtrl& ctrl);

    // 1-based page of the active print; throws std::out_of_range outside 1..604.
    static std::vector<AyahModel> getPageAyahsByPageNumber(int page);
    static QStringList getAllSurahs(bool isArabic);
    static QStringList allJoz();

    static AccountState accountStateSnapshot();
    static void applyAccountState(const QString& bookmarksJson, int lastPage, const QString& stoppedAyahsJson);
    // The application's hooks; silent while an account state is applied.
    static std::function<void(const QString&)>& onBookmarksChanged();
    static std::function<void(const QString&)>& onStoppedAyahsChanged();
    static std::function<void(int)>& onLastPageChanged();
    static bool applyingAccountState();

    static void jumpToPage(int page);
    static QCoro::Task<> jumpToAyah(int page, int uniqueNumber);
    // Throws std::out_of_range outside 1..114.
    static void jumpToSurah(int surahNumber);
    // Throws std::out_of_range "Page number must be between 1 and 604".
    static void jumpToBookmark(const BookmarkModel& bookmark);
    static bool turnPages(int pages);
    static bool turnPagesByKey(int pages);
    static bool isDualPageView();
    static bool scrollsContinuously();
    // Zooms the single page by whole steps (0: back to its fit); false, and the
    // zoom untouched, in every other view.
    static bool zoomPage(int steps);

    // Starts the recitation at the ayah with that unique number: that ayah alone, or
    // on through the following ones; completes once playback has started. Throws
    // when the recitation controller is not there yet.
    static QCoro::Task<> playAyah(QWidget* context, int uniqueNumber, bool singleAyah);
    // The tafsir window of an ayah over `context`, in the default tafsir style;
    // completes once it has closed. Built with the reader's widgets (mushafcore_ui).
    static QCoro::Task<> showTafsir(int ayahNumberInSurah, int ayahNumber, QWidget* context, bool isDark, int pageIndex);

    // Tests: forgets the start-up, the caches and the services (not the hooks).
    static void resetForTests();
};

} // namespace mushafcore
