#pragma once
// The hadith library: search by number or by any word with a collection filter,
// the places to continue reading, the way to the saved hadiths and each
// collection's chapter index; and the saved hadiths themselves. Both open the
// reader at the hadith chosen.

#include "features/library/hadith/hadith_service.h"
#include "utils/clock_timer.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <chrono>
#include <optional>

class QAction;
class QLineEdit;
class QShortcut;
class QStackedLayout;
class QScrollArea;
class QVBoxLayout;

namespace zorva {

class Clock;
class ContentRoot;
class HadithReadingStore;
class ZorvaActionTile;
class ZorvaChoiceChip;

struct HadithScreenServices {
    HadithService* service = nullptr;
    HadithReadingStore* store = nullptr;
    const ContentRoot* root = nullptr;
    Clock* clock = nullptr;
    // How a tile opens the reader and the saved entry the saved screen; the real openers when empty.
    std::function<void(QWidget* from, Hadith hadith)> openReader{};
    std::function<void(QWidget* from)> openSaved{};
};

class HadithScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchDelay{180};
    // After a search, the tiles of the page below the view wait this long, so that
    // the key's own frame has only the tiles it shows to make.
    static constexpr std::chrono::milliseconds kResultsAheadDelay{32};

    explicit HadithScreen(HadithScreenServices services, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool isReady() const;
    const QString& query() const { return m_query; }
    std::optional<HadithBook> filter() const { return m_filter; }
    const QList<Hadith>& results() const { return m_results; }
    int searchesRun() const { return m_searches; }

    QLineEdit* searchField() const { return m_field; }
    QWidget* jumpButton() const { return m_jump; }
    // "All" first, then one chip a collection in the fixed order.
    QList<ZorvaChoiceChip*> filterChips() const { return m_chips; }
    QWidget* listContent() const { return m_list; }
    ZorvaActionTile* savedEntry() const { return m_savedEntry; }

    void setFilter(std::optional<HadithBook> book);
    void clearSearch();
    QCoro::Task<> jump();
    void retry();

private:
    QCoro::Task<> load();
    void onQueryChanged();
    void runSearch(const QString& text);
    void rebuild();
    void refreshList();
    void showResults(QVBoxLayout* column);
    // Adds the next results' tiles while the end of the list is within a page of view.
    void fillResults();
    void showBrowse(QVBoxLayout* column);
    void openReaderAt(const Hadith& hadith);

    HadithScreenServices m_services;
    bool m_loading = true;
    bool m_failed = false;
    QString m_query;
    std::optional<HadithBook> m_filter;
    QList<Hadith> m_results;
    // How many of the results have their tile in the list.
    int m_resultTiles = 0;
    // Until the search's frame has gone out (or the user scrolls), tiles are made only
    // down to the view's bottom, not a page beyond it.
    bool m_viewOnly = false;
    ClockTimer m_ahead;
    int m_searches = 0;
    ClockTimer m_debounce;

    QStackedLayout* m_body = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_failure = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_ready = nullptr;
    QWidget* m_jump = nullptr;
    QShortcut* m_jumpKey = nullptr;
    QLineEdit* m_field = nullptr;
    QAction* m_clear = nullptr;
    QList<ZorvaChoiceChip*> m_chips;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    QScrollArea* m_scroll = nullptr;
    ZorvaActionTile* m_savedEntry = nullptr;
};

class HadithSavedScreen : public QWidget {
    Q_OBJECT
public:
    explicit HadithSavedScreen(HadithScreenServices services, QWidget* parent = nullptr);

    // The saved hadiths shown, most recently saved first.
    QList<Hadith> shown() const { return m_shown; }
    QWidget* emptyMessage() const { return m_emptyMessage; }
    QCoro::Task<> remove(Hadith hadith);

private:
    void refresh();

    HadithScreenServices m_services;
    QList<Hadith> m_shown;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_emptyMessage = nullptr;
};

// The library as the route "hadith", and the saved hadiths as "hadith_saved".
QCoro::Task<> openHadith(QWidget* context);
QCoro::Task<> openHadithSaved(QWidget* context);

} // namespace zorva
