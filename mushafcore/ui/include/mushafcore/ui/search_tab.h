#pragma once
// The search tool: a field bound to the reader controller's search, and the
// results, surahs first, then ayahs in the mushaf's script. The query and the
// results live in the controller, so they outlast the sheet.

#include "mushafcore/quran_models.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/ui/reader_tool_styles.h"
#include "mushafcore/ui/style_holder.h"

#include <QFont>
#include <QWidget>

#include <QHash>
#include <QSet>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace mushafcore {

struct SearchShapedAyah;
class SearchRowPictures;

using SearchTabTheme = StyleHolder<SearchTabStyle>;

class SearchTab : public QWidget {
    Q_OBJECT
public:
    // The application's slots; the voice button shows only with both voice slots
    // filled. The notes button shows while the notes feature is (AyahNotesHost).
    struct Hooks {
        // Opens the voice window over `context`; `done` gets the result, or none when dismissed.
        std::function<void(QWidget* context, std::function<void(std::optional<QuranVoiceSearchResult>)> done)> voiceOpener;
        std::function<QString(QWidget* context)> voiceLabel;
    };
    static Hooks& hooks();

    SearchTab(bool isDark, QString languageCode, SearchTabStyle style, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    // "Results: n" over the list while it holds any.
    QLabel* resultCount() const { return m_count; }
    // The result rows made so far, surahs first. Rows are made as the list is
    // scrolled towards them, so a long list holds only its first ones at first.
    QList<QWidget*> resultRows() const;
    void openAyah(const AyahModel& ayah);
    void voiceSearch();
    // Whether the fonts and blocks of pages the next letter may list are still being
    // made ready, between keys.
    bool preparingPages() const { return !m_pagesAhead.empty() || m_preparingPage; }
    // Whether what the first letter needs (the texts folded for the search, the results'
    // fonts) has been readied; that is done after the sheet's first frame.
    bool readiedForTheFirstLetter() const { return m_readiedSteps >= 2; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The first paint starts the readying of what the first letter needs, once its frame is out.
    void paintEvent(QPaintEvent* event) override;
    // Pages are readied ahead only while the sheet shows.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What the first letter needs, readied a part an event-loop turn after the sheet's first
    // frame: made before it, they held the sheet's opening back by most of its time.
    void readyAfterFirstFrame(int step);
    void rebuildResults();
    // Loads the fonts the results are drawn in, and keeps them.
    void loadResultFonts();
    // Makes rows until they reach `screens` screenfuls down from the top of the
    // visible part (two: a screenful below it), or the results end; returns the
    // height of all the rows made.
    int fillResults(int screens = 2);
    // Makes the row of result `item` (surahs first) and the line above it in a
    // batch's column; returns their height.
    int addResultRow(int item, QVBoxLayout* column);
    // The drawing of an ayah row, kept from the keystrokes before while a row shows it or there is room.
    std::shared_ptr<SearchShapedAyah> shapedAyah(const AyahModel& ayah);
    // Rows still in the Quran text font whose pages' blocks the controller has
    // just told of are drawn in their glyphs.
    void redrawTextRows(const QStringList& channels);
    // Loads the font of a page that rows show, after the frame, then draws them in its glyphs.
    void loadFontLater(int page);
    void loadWantedFont();
    // A letter typed next lists a part of what is listed now (of every ayah before the
    // first letter), in the same order: the pages of the first of these get their fonts
    // and blocks while the user is between keys, so that the next key's rows are drawn
    // in their glyphs in its own frame.
    void planPagesAhead();
    // Makes the next planned page ready, one an event-loop turn so that a key typed
    // meanwhile waits for one page at most.
    void preparePageAhead();
    // While the tab holds all the fonts of its loading it keeps, lets go of the oldest that no
    // row shows and no plan wants; false when none may go.
    bool makeRoomForFont();
    // Counts a font the tab loaded among those it lets go of first.
    void keepLoadedAhead(int page);
    // Before the first letter: the first ayahs' drawings and their rows' pictures are made
    // while the sheet rests, a few a turn, for the pages that are ready. Any letter lists
    // some of them first, and the first letter's rows then cost a copy each.
    void drawFirstRowsAhead();

    bool m_dark;
    QString m_lang;
    SearchTabStyle m_style;
    QLineEdit* m_field = nullptr;
    // Places the button at the field's end and keeps the text clear of it.
    std::function<void()> m_placeEnd;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_results = nullptr;
    QLabel* m_noResults = nullptr;
    QLabel* m_count = nullptr;
    QVBoxLayout* m_resultsLayout = nullptr;
    int m_madeRows = 0;
    QHash<QString, std::shared_ptr<SearchShapedAyah>> m_shaped;
    std::shared_ptr<SearchRowPictures> m_rowPictures;
    QList<QFont> m_resultFonts;
    std::vector<int> m_fontsWanted;
    std::deque<int> m_pagesAhead;
    // Every page the latest plan looked at, made ready before or not.
    QSet<int> m_plannedPages;
    // The pages whose fonts this tab loaded (ahead of the keys or for its rows), oldest
    // first; bounded: the oldest no plan or row wants is let go for the next.
    std::deque<int> m_loadedAhead;
    bool m_preparingPage = false;
    bool m_firstPainted = false;
    int m_readiedSteps = 0;
    // The ayahs whose rows' pictures were made ahead, at the width the rows were given.
    QSet<int> m_drawnAhead;
    int m_drawnAheadWidth = -1;
    bool m_drawingAhead = false;
    QTimer* m_aheadTimer = nullptr;
};

} // namespace mushafcore
