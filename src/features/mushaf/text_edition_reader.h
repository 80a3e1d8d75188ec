#pragma once
// The full-window reader of a text edition: one page at a time, laid out from
// the edition's data, turned by key, wheel and the window's edges like a
// printed book (the edition deck). Every page shown is
// recorded for the profile, pages are bookmarked and the khatmah shows.

#include "features/mushaf/edition_reader_chrome.h"
#include "features/mushaf/mushaf_source.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class EditionDeck;
class ProfileManager;
class ZorvaBodySlot;
class TextEditionLeaf;

class TextEditionReaderScreen : public QWidget {
    Q_OBJECT
public:
    // The edition index over the widget asking: the page chosen there, or none.
    // The edition index screen unless replaced.
    using IndexOpener = std::function<QCoro::Task<std::optional<int>>(QWidget* context, const MushafSource& source,
                                                                      int page, ProfileManager* profiles)>;
    static IndexOpener& indexOpener();

    TextEditionReaderScreen(TextMushafSource source, int page, ProfileManager& profiles, QWidget* parent = nullptr);
    ~TextEditionReaderScreen() override;

    const TextMushafSource& source() const { return m_source; }
    int currentPage() const { return m_currentPage; }
    bool isLoaded() const { return m_data.has_value(); }
    bool hasFailed() const { return m_failed; }
    bool chromeShown() const { return m_chrome.shown(); }
    bool bookmarked() const { return m_bookmarked; }
    bool khatmahActive() const { return m_khatmahActive; }
    bool turning() const;
    // The edition's title, and the running surah's name once the data is in.
    QString title() const;
    // The leaf of the current page, once the data is in.
    TextEditionLeaf* leaf() const;
    EditionDeck* deck() const { return m_deck; }

    void toggleChrome();
    QCoro::Task<> openIndex();
    void toggleBookmark();
    void retry();

signals:
    // A turn has settled on the page.
    void pageChanged(int page);
    // Loading ended, or the stored state (bookmark, khatmah) was read or written.
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> load();
    // The bookmark of the current page, and the khatmah when asked.
    QCoro::Task<> loadState(bool khatmahToo = true);
    QCoro::Task<> writeBookmark();
    void record(int page);
    void onPageChanged(int index);
    void back();
    void rebuild();
    void rebuildChrome();

    TextMushafSource m_source;
    ProfileManager& m_profiles;
    int m_currentPage = 1;
    std::optional<MushafTextData> m_data;
    bool m_failed = false;
    bool m_bookmarked = false;
    bool m_khatmahActive = false;

    ZorvaBodySlot* m_body = nullptr; // the deck, the error or the loading mark
    EditionDeck* m_deck = nullptr;
    EditionChrome m_chrome{this};
};

} // namespace zorva
