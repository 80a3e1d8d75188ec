#pragma once
// The full-window reader of a text edition: one page at a time, laid out from
// the edition's data, turned by key, wheel and the window's edges like a
// printed book (the next page comes in from the left). Every page shown is
// recorded for the profile, pages are bookmarked and the khatmah shows.

#include "features/mushaf/mushaf_source.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVariantAnimation;

namespace zorva {

class EdgeTurnZone;
class ProfileManager;
class TextEditionLeaf;

class TextEditionReaderScreen : public QWidget {
    Q_OBJECT
public:
    // The edition index, over the widget asking: the page chosen there, or none.
    // Filled where the application wires its pieces; while empty the index
    // button and key do nothing.
    using IndexOpener = std::function<std::optional<int>(QWidget*, const MushafSource&, int)>;
    static IndexOpener& indexOpener();

    static constexpr int kTurnMs = 420;
    // Wheel movement (in logical pixels) that turns a page.
    static constexpr double kWheelTurn = 8;

    TextEditionReaderScreen(TextMushafSource source, int page, ProfileManager& profiles, QWidget* parent = nullptr);
    ~TextEditionReaderScreen() override;

    const TextMushafSource& source() const { return m_source; }
    int currentPage() const { return m_currentPage; }
    bool isLoaded() const { return m_data.has_value(); }
    bool hasFailed() const { return m_failed; }
    bool chromeShown() const { return m_chromeShown; }
    bool bookmarked() const { return m_bookmarked; }
    bool khatmahActive() const { return m_khatmahActive; }
    bool turning() const { return m_turn != nullptr; }
    // The edition's title, and the running surah's name once the data is in.
    QString title() const;
    TextEditionLeaf* leaf() const { return m_leaf; }

    // By whole pages; dropped while a turn animates or past either end.
    void turnBy(int delta);
    void toggleChrome();
    void openIndex();
    void toggleBookmark();
    void retry();

signals:
    // A turn has settled on the page.
    void pageChanged(int page);
    // Loading ended, or the stored state (bookmark, khatmah) was read or written.
    void stateChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> load();
    // The bookmark of the current page, and the khatmah when asked.
    QCoro::Task<> loadState(bool khatmahToo = true);
    QCoro::Task<> writeBookmark();
    void record(int page);
    void settle(int page);
    void back();
    TextEditionLeaf* makeLeaf(int page);
    void rebuild();
    void rebuildChrome();
    void placeChildren();

    TextMushafSource m_source;
    ProfileManager& m_profiles;
    int m_currentPage = 1;
    std::optional<MushafTextData> m_data;
    bool m_failed = false;
    bool m_chromeShown = false;
    bool m_bookmarked = false;
    bool m_khatmahActive = false;

    QWidget* m_body = nullptr;  // the error view or the loading mark, when shown
    QWidget* m_chrome = nullptr; // the khatmah strip and the top bar
    TextEditionLeaf* m_leaf = nullptr;
    QPointer<TextEditionLeaf> m_leaving;
    QVariantAnimation* m_turn = nullptr;
    EdgeTurnZone* m_leftEdge = nullptr;
    EdgeTurnZone* m_rightEdge = nullptr;
};

// Pushes the reader as the route "edition-<id>".
QCoro::Task<> openTextEdition(QWidget* context, TextMushafSource source, int page);

} // namespace zorva
