#pragma once
// The global search page: a search field, a progress bar while the index warms
// up, then the hits in labelled sections. Searching waits 200 ms after the last
// change of the text; each group that finishes indexing searches again, so the
// results fill in without typing.

#include "features/search/global_search_service.h"
#include "widgets/zorva_ink_well.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QAction;
class QProgressBar;
class QStackedLayout;
class QTimer;
class QVBoxLayout;

namespace zorva {

class ContentRoot;
class ZorvaActionTile;
class ZorvaText;

// One hit: title (an ayah in the Quran style), optional subtitle, and a chevron;
// the whole card opens it.
class SearchHitTile : public ZorvaInkWell {
    Q_OBJECT
public:
    explicit SearchHitTile(const SearchHit& hit, QWidget* parent = nullptr);
    const SearchHit& hit() const { return m_hit; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SearchHit m_hit;
};

class SearchScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 200;
    // From this many characters the query can be checked as a hadith.
    static constexpr int kVerifyFrom = 3;

    struct Services {
        GlobalSearchService* service = nullptr;
        // The home screen's features that open, as they are listed now.
        std::function<QList<SearchTool>()> tools;
        std::function<QCoro::Task<>(QWidget* context, QString toolId)> openTool;
        // The mushaf at a page (the print on screen) with an ayah (its unique number).
        std::function<QCoro::Task<>(QWidget* context, int page, int ayah)> openMushaf;
        // The hadith verifier with the query.
        std::function<QCoro::Task<>(QWidget* context, QString query)> openHadithCheck;
    };

    explicit SearchScreen(Services services, QWidget* parent = nullptr);
    ~SearchScreen() override;

    QLineEdit* field() const { return m_field; }
    bool warming() const { return m_warming; }
    const QString& query() const { return m_query; }
    const QList<SearchSection>& results() const { return m_results; }
    QList<SearchHitTile*> tiles() const;
    // The "Verify a hadith" tile over the results, when it is shown.
    ZorvaActionTile* verifyTile() const;

    // Searches at once (the debounce ends here).
    void runSearch(const QString& text);
    void open(const SearchHit& hit);

    static QString sectionLabel(SearchCategory category);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> warm();
    void rebuild();
    void restyle();

    Services m_services;
    QLineEdit* m_field;
    QAction* m_searchIcon;
    QAction* m_clear;
    QProgressBar* m_progress;
    QStackedLayout* m_body;
    ZorvaText* m_hint;
    QWidget* m_listPage;
    QVBoxLayout* m_list;
    QTimer* m_debounce;
    bool m_warming = true;
    bool m_warmStarted = false;
    QString m_query;
    QList<SearchSection> m_results;
};

// The content groups of the application's search over `root`, as the search
// registers them on the shared service when it first opens over a root.
void addContentSearchSources(GlobalSearchService& service, const ContentRoot* root);

QCoro::Task<> openSearch(QWidget* context, SearchScreen::Services services);

} // namespace zorva
