#pragma once
// The library screen: the catalogue as a grid of book cards with a search field
// and a category menu. The saved copy shows at once, the fresh list replaces it
// when the service answers; a card's first open downloads its PDF with progress
// on the card, then the reader opens on it.

#include "content/download/library_book_downloads.h"
#include "content/download/library_cover_image.h"
#include "content/live/live_gateway.h"
#include "features/zorva_library/book_reader_screen.h"
#include "features/zorva_library/library_catalog.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStackedLayout;

namespace zorva {

class SettingsStore;

struct ZorvaLibraryServices {
    // The catalogue's gateway; the makers' functions address with a 15-second time-out when empty.
    std::optional<LiveGateway> gateway{};
    SettingsStore* settings = nullptr; // the app's settings store when null
    std::shared_ptr<LibraryBookDownloads> downloads{};
    std::shared_ptr<LibraryCovers> covers{};
    QString seedFile{};
    LibraryBookReaderServices reader{};
    // How a downloaded part is read; the book reader when empty.
    std::function<QCoro::Task<>(QWidget* from, QString partKey, QString title, QString file)> openReader{};
};

class ZorvaLibraryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 250;
    static constexpr int kGap = 16;
    static constexpr double kCardAspect = 0.72;
    static constexpr int kCoversAhead = 10;
    static constexpr std::chrono::seconds kCoverLimit{8};
    static constexpr int kNoCatalogueWidth = 420;

    explicit ZorvaLibraryScreen(ZorvaLibraryServices services = {}, QWidget* parent = nullptr);
    ~ZorvaLibraryScreen() override;

    // The services an opener from home uses (a flow points them at loopback servers).
    static void setDefaultServices(ZorvaLibraryServices services);

    bool isLoading() const { return !m_books.has_value(); }
    std::optional<LibraryCatalogFailure> failure() const { return m_failure; }
    const QList<LibraryBook>& books() const;
    QList<LibraryBook> filtered() const;
    const QSet<QString>& installed() const { return m_installed; }
    const QHash<QString, double>& progress() const { return m_progress; }
    QLineEdit* searchField() const { return m_search; }
    QComboBox* categoryMenu() const { return m_category; }
    QLabel* failureLine() const { return m_failureLine; }
    // Shown instead of the toolbar and grid while the catalogue holds no book.
    QWidget* noCatalogue() const { return m_noCatalogue; }
    QLabel* noCatalogueReason() const { return m_noCatalogueReason; }
    // The cards shown, in order.
    QList<QWidget*> cards() const { return m_cards; }
    int columns() const { return m_columns; }

    void setSearch(const QString& text);
    void setCategory(std::optional<QString> id);
    // What a tap on the card of `bookId` does.
    QCoro::Task<> open(QString bookId);

signals:
    // A load step, a scan or a download changed what the screen shows.
    void updated();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> prepareCovers(QList<LibraryBook> books);
    QCoro::Task<> scan();
    QCoro::Task<std::optional<LibraryBookPart>> pickPart(const LibraryBook& book);
    void showCatalogue();
    void rebuildMenu();
    void rebuildGrid();
    void layoutGrid();
    QString partTitle(const LibraryBook& book, const LibraryBookPart& part) const;

    ZorvaLibraryServices m_services;
    std::unique_ptr<LibraryCatalog> m_catalog;
    std::optional<QList<LibraryBook>> m_books;
    std::optional<LibraryCatalogFailure> m_failure;
    QString m_searchText;
    std::optional<QString> m_chosenCategory;
    QHash<QString, double> m_progress;
    QSet<QString> m_installed;
    QHash<QString, QImage> m_coverImages;
    bool m_started = false;
    int m_columns = 2;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_readyView = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_noCatalogue = nullptr;
    QLabel* m_noCatalogueReason = nullptr;
    QWidget* m_scroll = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_category = nullptr;
    QLabel* m_failureLine = nullptr;
    QWidget* m_gridHost = nullptr;
    QGridLayout* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    QList<QWidget*> m_cards;
};

QCoro::Task<> openZorvaLibrary(QWidget* context);

} // namespace zorva
