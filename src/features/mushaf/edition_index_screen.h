#pragma once
// The index an edition reader opens over its edition: the khatmah card, a
// go-to-page field, the bookmarked pages, then the surahs with a name filter,
// the 30 juz and, where the edition carries them, the 240 quarters. Every
// choice closes the index with a page.

#include "features/mushaf/edition_store.h"
#include "features/mushaf/mushaf_text_data.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace mushafcore {
struct SurahNamesModel;
}

namespace zorva {

class MushafSource;
class ProfileManager;
class ZorvaText;

// The juz (1..30) whose first page is the last at or before the page; 1 when none is.
int editionCurrentJuz(const QList<int>& juzPages, int page);
// The quarter (0-based) reached by walking quarters that start at or before the page.
std::optional<int> editionCurrentQuarter(const QList<QPair<int, int>>& quarterPages, int page);
int editionPagesPerDay(int pageCount, int targetDays);
// "1 ayah", "7 ayahs"; "آية واحدة", "آيتان", "٧ آيات", "١١ آية".
QString editionAyahCount(int count, bool english);

class EditionIndexScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDaysStep = 5;

    // The reader's surah facts; by default the reader controller's list, fetched when empty.
    using FactsLoader = std::function<QCoro::Task<std::vector<mushafcore::SurahNamesModel>>()>;
    static FactsLoader& factsLoader();

    EditionIndexScreen(const MushafSource& source, int currentPage, ProfileManager* profiles,
                       QWidget* parent = nullptr);
    ~EditionIndexScreen() override;

    bool isLoaded() const { return m_loaded; }
    // "surahs", "juz", "quarters" as shown.
    QStringList views() const { return m_views; }
    void showView(const QString& view);
    QLineEdit* goToPageField() const { return m_goToPage; }
    QLineEdit* surahFilter() const { return m_filter; }
    // The surah numbers listed, in order.
    QList<int> listedSurahs() const { return m_listed; }
    QList<int> bookmarks() const { return m_bookmarks; }
    EditionKhatmah khatmah() const { return m_khatmah; }
    int selectedJuz() const { return m_selectedJuz; }
    std::optional<int> selectedQuarter() const { return m_selectedQuarter; }
    QWidget* khatmahCard() const { return m_card; }

    void goToPage();
    void openFirstSurah();
    QCoro::Task<> changeKhatmah(std::function<EditionKhatmah(const EditionKhatmah&)> change);
    QCoro::Task<> resetKhatmah();

signals:
    // Clamped to the edition's pages.
    void chosen(int page);
    void loadedChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> loadFacts();
    void build();
    void buildKhatmahCard();
    void refillSurahs();
    QWidget* juzView();
    QWidget* quartersView();
    void jump(int page);
    const mushafcore::SurahNamesModel* factsFor(int number) const;
    QString surahLabel(int number, const QString& editionName) const;

    const MushafSource& m_source;
    int m_currentPage;
    ProfileManager* m_profiles;
    bool m_loaded = false;
    QList<MushafTextSurah> m_surahs;
    QList<int> m_juzPages;
    std::vector<mushafcore::SurahNamesModel> m_facts;
    QList<int> m_bookmarks;
    EditionKhatmah m_khatmah;
    QString m_lastFilter;
    QStringList m_views;
    QList<int> m_listed;
    int m_selectedJuz = 0;
    std::optional<int> m_selectedQuarter;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_cardHolder = nullptr;
    QLineEdit* m_goToPage = nullptr;
    QLineEdit* m_filter = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_surahRows = nullptr;
};

// Pushes "edition-index-<id>"; the chosen page, or nothing when the user went back.
QCoro::Task<std::optional<int>> openEditionIndex(QWidget* context, const MushafSource& source, int currentPage,
                                                 ProfileManager* profiles);

} // namespace zorva
