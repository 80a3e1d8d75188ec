#pragma once
// Every note of the active profile on one page: searched by its words or source,
// filtered by surah and kind, sorted in mushaf order or newest first; a card
// opens its ayah in the mushaf.

#include "features/ayah_notes/ayah_note.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace zorva {

class ZorvaButton;

class AyahNotesScreen : public QWidget {
    Q_OBJECT
public:
    enum class Order { mushaf, newest };
    enum class Body { loading, failed, unreadable, notLoaded, empty, list };
    static constexpr double kOrderDialogWidth = 420;
    static constexpr int kCardGap = 8;

    explicit AyahNotesScreen(QString query = QString(), QWidget* parent = nullptr);

    // Pushes the screen as a page of its own.
    static QCoro::Task<> open(QWidget* context, QString query = QString());

    Body body() const { return m_body; }
    Order order() const { return m_order; }
    std::optional<int> surahFilter() const { return m_surah; }
    std::optional<AyahNoteTag> kindFilter() const { return m_kind; }
    QLineEdit* searchField() const { return m_search; }
    // The notes the list shows, in its order.
    std::vector<AyahNote> visible(const std::vector<AyahNote>& notes) const;
    QString filterName() const;
    static QString orderName(Order order);
    void setFilters(std::optional<int> surah, std::optional<AyahNoteTag> kind);
    void setOrder(Order order);
    // What opening a note does besides closing the screen; the reader's jump by default.
    void setAyahOpener(std::function<void(int page, int uq)> opener) { m_openAyah = std::move(opener); }
    void openNote(const AyahNote& note);

signals:
    void bodyChanged();

private:
    QCoro::Task<> loadCore();
    QCoro::Task<> pickFilter();
    QCoro::Task<> pickOrder();
    void refresh();
    void rebuildList();
    void showBody(Body body);

    Body m_body = Body::loading;
    Order m_order = Order::mushaf;
    std::optional<int> m_surah;
    std::optional<AyahNoteTag> m_kind;
    bool m_focusSearch;
    int m_loadToken = 0;
    std::function<void(int page, int uq)> m_openAyah;
    QVBoxLayout* m_holder = nullptr;
    QWidget* m_message = nullptr;
    QWidget* m_page = nullptr;
    QLineEdit* m_search = nullptr;
    ZorvaButton* m_orderButton = nullptr;
    ZorvaButton* m_filterButton = nullptr;
    QVBoxLayout* m_list = nullptr;
};

} // namespace zorva
