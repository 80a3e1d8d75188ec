#pragma once
// The full-window reader of a text edition: one page at a time, laid out from
// the edition's data, turned by key, wheel and the window's edges like a
// printed book (the edition deck). Every page shown is
// recorded for the profile, pages are bookmarked and the khatmah shows. An
// edition with reciters recites its riwayah: the bar under the page picks the
// reciter and steers playback, and the page follows the recited ayah.

#include "features/mushaf/edition_reader_chrome.h"
#include "features/mushaf/mushaf_source.h"
#include "features/mushaf/mushaf_text_data.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace zorva {

class EditionDeck;
class EditionRecitationBar;
class RiwayahRecitation;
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
    // The player of the editions' recitations: the process's one unless replaced.
    using RecitationSource = std::function<RiwayahRecitation&()>;
    static RecitationSource& recitationSource();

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
    // The bar under the page while this edition's reciter plays.
    EditionRecitationBar* recitationBar() const { return m_bar; }
    std::optional<QString> storedReciter() const { return m_reciterId; }
    bool recites() const { return !m_source.edition().reciters.isEmpty(); }
    // The recitation has a reciter, and it is one of this edition's.
    bool recitingHere() const;
    // The stored reciter, or the edition's first when it is gone from the catalogue.
    RiwayahReciter chosenReciter() const;

    void toggleChrome();
    QCoro::Task<> openIndex();
    void toggleBookmark();
    void retry();
    void reciteFrom(int surah, int ayah);
    // From the first ayah of the page shown.
    void reciteThisPage();
    QCoro::Task<> pickReciter();
    // "Listen from here" over an ayah of a flowing page.
    QCoro::Task<> openAyah(MushafAyah ayah);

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
    void rebuildBar();
    void onRecitationChanged();
    void followRecitation();
    void highlightLeaves();
    std::optional<SurahAyah> recitedHere() const;
    QString surahName(int surah) const;

    TextMushafSource m_source;
    ProfileManager& m_profiles;
    int m_currentPage = 1;
    std::optional<MushafTextData> m_data;
    bool m_failed = false;
    bool m_bookmarked = false;
    bool m_khatmahActive = false;
    RiwayahRecitation& m_recitation;
    std::optional<QString> m_reciterId;
    std::map<std::pair<int, int>, int> m_ayahPages; // (surah, ayah) -> page
    std::optional<std::pair<int, int>> m_followed;
    EditionRecitationBar* m_bar = nullptr;

    ZorvaBodySlot* m_body = nullptr; // the deck, the error or the loading mark
    EditionDeck* m_deck = nullptr;
    EditionChrome m_chrome{this};
};

} // namespace zorva
