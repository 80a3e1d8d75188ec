/*
 * Tests the rendering of pages against the generated print: lines and flowing runs, word looks,
 * clicks, spoken nodes, heads and whole pages. The fixtures reset the font and print services,
 * load the page model once for the process and give each test its own block cache and reader
 * state. Lower-level tests build a line and read its pieces; the page tests lay out a MushafPage
 * and compare boxes or painted pixels. Fonts load asynchronously, so a test waits for a page's
 * fonts before it lays that page out. Page numbers count from 1, page indexes from 0, and both
 * occur side by side.
 */
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/testing/packaged_asset_file.h"
#include "mushafcore/testing/quran_fixture.h"
#include "quran/colour_font_registry.h"
#include "quran/render/ayah_selection.h"
#include "quran/render/page_assembly.h"
#include "quran/render/page_header_footer.h"

#include <QRegularExpression>
#include "quran/render/single_ayah_view.h"
#include "mushafcore/spoken_page_nodes.h"

#include "support/wait.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace mushafcore {
namespace {

using zorva::test::wait;

// The generated built-in print, its model and page fonts.
class PageRender : public test::ReaderFoldersFixture {
protected:
    // The services are process-wide, so they are reset before the asset root is set and the
    // renderer is made for the active print.
    void SetUp() override
    {
        ReaderFoldersFixture::SetUp();
        QuranFontsService::resetForTests();
        Mushaf1405::instance().resetForTests();
        PackagedAssets::setRoot(test::generatedAssets());
        // Function statics: the first test to run pays for the load and later ones share the
        // result, which is const and so cannot be altered by a test.
        static std::shared_ptr<const QpcV4AssetsStore> store = wait(QpcV4AssetsLoader::load());
        static std::shared_ptr<const QuranGetters> quran =
            std::make_shared<QuranGetters>(wait(QuranRepository().loadSurahModels()));
        m_store = store;
        m_quran = quran;
        m_renderer = QpcV4PageRenderer::forActivePrint(m_store, m_quran);
        m_cache = std::make_unique<PageBlockCache>(m_renderer);
    }
    // Fonts are dropped before the base fixture takes down its folders.
    void TearDown() override
    {
        QuranFontsService::resetForTests();
        ReaderFoldersFixture::TearDown();
    }

    // The page counts from 1 and the line index from 0, counting ayah lines alone: banners and
    // other blocks are passed over.
    QpcV4RichTextLine lineOf(int page, size_t lineIndex)
    {
        // The line can be built with its page font in place once this returns.
        wait(QuranFontsService::ensurePagesLoaded(page, 0));
        size_t seen = 0;
        for (const QpcV4RenderBlock& block : m_cache->blocksFor(page)) {
            // The counter moves for ayah lines alone, because the condition before it must hold
            // first.
            if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block); line && seen++ == lineIndex) {
                QpcV4RichTextLine component;
                component.pageIndex = page - 1;
                component.textColor = Qt::black;
                component.segments = line->segments;
                component.isCentered = line->isCentered;
                component.wordGap = line->wordGap;
                return component;
            }
        }
        // Marks the test as failed without stopping it; the caller gets a line without segments.
        ADD_FAILURE() << "no line " << lineIndex << " on page " << page;
        return {};
    }

    std::shared_ptr<const QpcV4AssetsStore> m_store;
    std::shared_ptr<const QuranGetters> m_quran;
    std::shared_ptr<QpcV4PageRenderer> m_renderer;
    std::unique_ptr<PageBlockCache> m_cache;
    PageReaderState m_state;
};

// Walks a line from its right edge, clicking the middle of each word and ayah mark, with the
// places worked out from the font rather than from the paragraph under test.
TEST_F(PageRender, AClickOnAWordOfALaidOutLineFindsThatWordAndItsAyah)
{
    QpcV4RichTextLine line = lineOf(3, 1);
    std::shared_ptr<LineContent> content = line.buildRichText(m_state, 40, 2.0);
    // Laid out at its natural width the line starts at the right edge; each word's
    // place follows from the page font's own advances, read here through QRawFont.
    content->layout(std::numeric_limits<qreal>::infinity());
    // The font family is asked for by index, so 2 is page 3, the page of the line.
    const auto font = ColourFontRegistry::instance().font(QuranFontsService::getFontFamily(2));
    ASSERT_TRUE(font);
    QRawFont raw = font->raw;
    // Must equal the font size given to buildRichText(), or the advances would not add up to the
    // line's width.
    raw.setPixelSize(40);
    qreal right = content->size().width();
    // Five pixels above the baseline is well inside a line of 40 pixel text.
    const qreal middle = content->paragraph.lines().front().baseline - 5;
    int checked = 0;
    for (const QpcV4WordSegment& segment : line.segments) {
        qreal advance = 0;
        for (const QPointF& step : raw.advancesForGlyphIndexes(raw.glyphIndexesForString(segment.glyphText)))
            advance += step.x();
        const std::optional<WordHit> hit = content->hitTest(QPointF(right - advance / 2, middle));
        ASSERT_TRUE(hit) << segment.wordId;
        EXPECT_EQ(hit->role, PieceRole::word);
        EXPECT_EQ(hit->wordRef, (WordRef{segment.surah, segment.ayah, segment.wordNumber}));
        EXPECT_EQ(hit->ayahUq, m_quran->getAyahUnqNumberBySurahAndAyahNumber(segment.surah, segment.ayah));
        right -= advance;
        // The ayah mark after the word is its own piece.
        if (segment.isAyahEnd) {
            const std::vector<QRectF> boxes = content->paragraph.boxesForRange(0, content->paragraph.textLength());
            qreal markWidth = 0;
            for (const ParagraphPiece& piece : content->paragraph.pieces()) {
                // The number of words checked so far is also the index of the current segment,
                // which its pieces carry as their tag.
                if (piece.tag == checked && piece.role == static_cast<int>(PieceRole::mark))
                    markWidth = piece.width;
            }
            ASSERT_GT(markWidth, 0);
            const std::optional<WordHit> mark = content->hitTest(QPointF(right - markWidth / 2, middle));
            ASSERT_TRUE(mark);
            EXPECT_EQ(mark->role, PieceRole::mark);
            EXPECT_EQ(mark->ayahUq, hit->ayahUq);
            right -= markWidth;
        }
        ++checked;
    }
    // Words and marks together must use up the whole width; a remainder would mean a piece the
    // walk did not account for.
    EXPECT_NEAR(right, 0, 0.01);
    EXPECT_GT(checked, 5);
}

// Selection boxes of wrapped text are compared with the lines the ayah's pieces stand on.
TEST_F(PageRender, AnAyahOverTwoLinesOfFlowingTextIsSelectedAsOneBoxPerLine)
{
    wait(QuranFontsService::ensurePagesLoaded(3, 0));
    std::vector<QpcV4WordSegment> words;
    // The flow blocks are joined into one run, so a piece's tag indexes this combined list of
    // words.
    for (const QpcV4RenderBlock& block : m_cache->flowBlocksFor(3)) {
        if (const auto* flow = std::get_if<QpcV4AyahFlowBlock>(&block))
            words.insert(words.end(), flow->segments.begin(), flow->segments.end());
    }
    QpcV4FlowingText run;
    run.pageIndex = 2;
    run.segments = words;
    run.textColor = Qt::black;
    std::shared_ptr<LineContent> content = run.buildFlowingRichText(m_state, 30);
    content->layout(400);
    // The narrow width has to wrap the text, or no ayah could span two lines.
    ASSERT_GT(content->paragraph.lines().size(), 3u);
    // Find an ayah whose pieces stand on two lines.
    std::map<int, std::set<int>> linesOfAyah;
    // The first and last character of each ayah, gathered from its placed pieces.
    std::map<int, std::pair<int, int>> rangeOfAyah;
    for (const MushafParagraph::PlacedPiece& placed : content->paragraph.placed()) {
        const ParagraphPiece& piece = content->paragraph.pieces()[static_cast<size_t>(placed.piece)];
        const int uq = words[static_cast<size_t>(piece.tag)].ayahUq;
        linesOfAyah[uq].insert(placed.line);
        // The first piece of an ayah opens its range; later ones leave the entry in place and
        // widen it through the two lines below.
        auto& range = rangeOfAyah.try_emplace(uq, placed.start, placed.start + piece.length()).first->second;
        range.first = std::min(range.first, placed.start);
        range.second = std::max(range.second, placed.start + piece.length());
    }
    int spanning = 0;
    for (const auto& [uq, lines] : linesOfAyah) {
        // Ayahs on one line or on three and more are passed over; the count at the end makes sure
        // the check ran at least once.
        if (lines.size() != 2)
            continue;
        const auto [from, to] = rangeOfAyah[uq];
        const std::vector<QRectF> rects = selectionRectsOf(content->paragraph, TextRange{from, to});
        ASSERT_EQ(rects.size(), 2u) << uq;
        for (int l = 0; l < 2; ++l) {
            const MushafParagraph::Line& line = content->paragraph.lines()[static_cast<size_t>(*std::next(lines.begin(), l))];
            EXPECT_DOUBLE_EQ(rects[static_cast<size_t>(l)].top(), line.top);
            // A box starts at the top of its line and ends 6 pixels above the bottom, which leaves
            // a strip between selected lines.
            EXPECT_DOUBLE_EQ(rects[static_cast<size_t>(l)].bottom(), line.top + line.height - 6);
        }
        ++spanning;
    }
    // Without this the test would pass on a page where no ayah spans exactly two lines.
    EXPECT_GT(spanning, 0);
}

// Each row holds boxes in the order given and the rectangles expected from them.
TEST(AyahSelection, BoxesMergeIntoOneRectanglePerLine)
{
    struct Row {
        std::vector<QRectF> boxes;
        std::vector<QRectF> merged;
    };
    // The tops decide: 1.9 apart still merges and 2.0 does not. In the fourth row the third box is
    // 1.5 from its neighbour but 3.0 from the first, so it stands alone. The last row shows that
    // the order given is kept, even when a lower box comes first.
    const Row rows[] = {
        {{}, {}},
        {{QRectF(50, 0, 10, 20), QRectF(20, 1.9, 10, 20)}, {QRectF(20, 0, 40, 21.9)}},
        {{QRectF(50, 0, 10, 20), QRectF(20, 2.0, 10, 20)}, {QRectF(50, 0, 10, 20), QRectF(20, 2, 10, 20)}},
        // The reference top stays that of the box that began the rectangle.
        {{QRectF(50, 0, 10, 20), QRectF(40, 1.5, 10, 20), QRectF(30, 3.0, 10, 20)},
         {QRectF(40, 0, 20, 21.5), QRectF(30, 3, 10, 20)}},
        {{QRectF(50, 40, 10, 20), QRectF(0, 0, 10, 20)}, {QRectF(50, 40, 10, 20), QRectF(0, 0, 10, 20)}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(mergeLineBoxes(row.boxes), row.merged);
}

// Compares pointers, not content: the same pointer means the cached line was reused, another one
// that it was rebuilt.
TEST_F(PageRender, ALineKeepsItsContentUntilSomethingItDependsOnChanges)
{
    QpcV4RichTextLine line = lineOf(3, 0);
    const ScreenMetrics screen = ScreenMetrics::forWindow(QSizeF(700, 1100));
    const auto first = line.build(m_state, screen);
    EXPECT_EQ(line.build(m_state, screen), first);
    m_state.multiSelect = true; // not among the line's inputs
    EXPECT_EQ(line.build(m_state, screen), first);
    // Nor is an ayah of another page selected or recited: a highlight moving on
    // leaves the lines it does not reach as they were.
    const int lineAyah = line.segments.front().ayahUq;
    // The steps below need an ayah that is not on this line.
    ASSERT_NE(lineAyah, 8);
    m_state.selectedAyahs = {8};
    m_state.highlightedAyahs = {9};
    EXPECT_EQ(line.build(m_state, screen), first);

    // The changes pile up on one state, so each is measured against the step before it. Clearing
    // the selection is a change because the previous step selected an ayah of the line.
    const std::function<void(PageReaderState&)> changes[] = {
        [](PageReaderState& s) { s.tajweed = false; },
        [](PageReaderState& s) { s.stoppedOrder.push_back(9); s.stoppedAyahs.insert(9); },
        [](PageReaderState& s) { s.paletteIndex = 3; },
        [](PageReaderState& s) { s.notesRevision = 2; },
        [lineAyah](PageReaderState& s) { s.selectedAyahs = {lineAyah}; },
        [](PageReaderState& s) { s.selectedAyahs.clear(); },
        [lineAyah](PageReaderState& s) { s.highlightedAyahs = {lineAyah}; },
        [](PageReaderState& s) { s.reciting = true; },
    };
    auto previous = first;
    for (const auto& change : changes) {
        // The first build after a change must give new content, and the second must find it
        // cached.
        change(m_state);
        const auto next = line.build(m_state, screen);
        EXPECT_NE(next, previous);
        EXPECT_EQ(line.build(m_state, screen), next);
        // Holding the earlier content keeps its memory in use, so a new line cannot land at the
        // same address and pass for the old one.
        previous = next;
    }
}

// Sets a chosen word, a selected ayah and a bookmarked ayah on one line and checks the character
// ranges that come out.
TEST_F(PageRender, SelectedBookmarkedAndChosenWordRangesOfALine)
{
    QpcV4RichTextLine line = lineOf(3, 1);
    const QpcV4WordSegment& first = line.segments.front();
    m_state.selectedWord = WordRef{first.surah, first.ayah, first.wordNumber};
    line.bookmarkedAyahs = {line.segments.back().ayahUq};
    m_state.selectedAyahs = {first.ayahUq};
    const auto content = line.buildRichText(m_state, 40, 2.0);
    ASSERT_TRUE(content->selection);
    // The first word of a line has no gap before it, so its range starts at 0 and ends after its
    // glyph text.
    EXPECT_EQ(content->selection->wordSelectionRange, (TextRange{0, static_cast<int>(first.glyphText.size())}));
    ASSERT_EQ(content->selection->selectedRanges.size(), 1u);
    EXPECT_EQ(content->selection->selectedRanges[0].start(), 0);
    ASSERT_EQ(content->selection->bookmarkRanges.size(), 1u);
    // No bookmark of that ayah in the lists: the default tint.
    EXPECT_EQ(content->selection->bookmarkRanges[0].color.rgb(), QColor(0xFFCDAD80u).rgb());
    EXPECT_NEAR(content->selection->bookmarkRanges[0].color.alphaF(), 0.3, 0.01);
    // The bookmarked ayah owns the last word, so its range reaches the end of the paragraph.
    EXPECT_EQ(content->selection->bookmarkRanges[0].range.end(), content->paragraph.textLength());

    // With a fresh state and no bookmarks the content must carry no selection layer at all.
    m_state = PageReaderState{};
    line.bookmarkedAyahs.clear();
    EXPECT_FALSE(line.buildRichText(m_state, 40, 2.0)->selection);
}

// Steps one word through states that compete for its look. The order matters: each expectation
// builds on what the earlier lines left set.
TEST_F(PageRender, WordFamiliesColoursAndFills)
{
    WordSpanArgs args;
    args.pageIndex = 2;
    args.wordId = 100;
    args.ayahUq = 9;
    args.textColor = Qt::black;
    args.wordRef = WordRef{2, 2, 1};
    PageReaderState state;
    state.tajweed = true;
    args.isDark = true;
    // Page index 2 gives names that start with page3; the suffix tells the variants apart, here
    // the one for tajweed on a dark page.
    EXPECT_EQ(wordLookFor(args, state).family, QStringLiteral("page3d"));
    state.tajweed = false;
    args.isDark = false;
    EXPECT_EQ(wordLookFor(args, state).family, QStringLiteral("page3n"));

    state.tasmeeActive = true;
    // The test of memory is on, but the word has no mark and its ayah is not revealed, so it is
    // hidden.
    EXPECT_EQ(wordLookFor(args, state).family, QStringLiteral("page3h")); // not revealed
    state.revealedAyahs.insert(9);
    // The mark counts from here on. The recitation difference is set alongside it to see which of
    // the two decides the family.
    state.tasmeeMarks.insert(100, WordMark::wrong);
    args.hasRecitationDiff = true;
    state.wordInfoTab = 1;
    EXPECT_EQ(wordLookFor(args, state).family, QStringLiteral("page3nr"));
    state.tasmeeMarks.insert(100, WordMark::correct);
    // A correct word takes its own family although the recitation difference still stands.
    EXPECT_EQ(wordLookFor(args, state).family, QStringLiteral("page3g"));
    state.tasmeeMarks.insert(100, WordMark::pending);
    // A pending word keeps the ordinary family and is told apart by its underline.
    EXPECT_EQ(wordLookFor(args, state).family, QStringLiteral("page3n"));
    EXPECT_TRUE(wordLookFor(args, state).underline);
    state.tasmeeActive = false;
    EXPECT_EQ(wordLookFor(args, state).family, QStringLiteral("page3nr")); // recitation red
    state.tajweed = true;
    EXPECT_EQ(wordLookFor(args, state).family, QStringLiteral("page3")); // never with tajweed shown

    state.playingWord = args.wordRef;
    state.selectedWord = args.wordRef;
    // Playing and selected at once, the word still has a single background. Its alpha is 0x33, or
    // 51 of 255, which is 0.2.
    EXPECT_EQ(wordLookFor(args, state).background->rgba(), 0x33D4AF37u);
    // Both references are cleared so that a background found below can come from the mistakes
    // alone.
    state.playingWord.reset();
    state.selectedWord.reset();
    state.mistakes.insert(args.wordRef, 5);
    EXPECT_FALSE(wordLookFor(args, state).background); // mistakes hidden
    state.showMistakes = true;
    // The count sets the strength: five mistakes give an alpha of 0.3, a single one 0.12.
    EXPECT_NEAR(wordLookFor(args, state).background->alphaF(), 0.3, 0.01);
    state.mistakes.insert(args.wordRef, 1);
    EXPECT_NEAR(wordLookFor(args, state).background->alphaF(), 0.12, 0.01);
}

// Checks the dot first as data collected from the span, then as pixels of the painted mark.
TEST_F(PageRender, AnAyahWithNotesGetsADotCentredInItsPressAreaAndRingedInTheBackground)
{
    wait(QuranFontsService::ensurePagesLoaded(1, 0));
    WordSpanArgs args;
    args.pageIndex = 0;
    args.ayahNumber = 5;
    args.ayahUq = 5;
    args.isAyahEnd = true;
    args.fontSize = 100;
    args.textColor = Qt::black;
    args.markColor = QColor(0xFF008000u);
    std::vector<NoteDot> dots;
    args.noteDots = &dots;
    PageReaderState state;
    state.backgroundLight = Qt::white;
    // Two notes for ayah 5 and none elsewhere; the count reaches the dot.
    state.notesCount = [](int uq) { return uq == 5 ? 2 : 0; };
    // The last argument is the segment index, which the dot must carry so that it can be matched
    // to its mark later.
    const std::vector<ParagraphPiece> pieces = qpcV4SpanSegment(args, state, 3);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].segment, 3);
    EXPECT_EQ(dots[0].ayahUq, 5);
    EXPECT_EQ(dots[0].count, 2);
    EXPECT_DOUBLE_EQ(dots[0].size, 30); // 0.3 of the font size
    EXPECT_EQ(dots[0].fill, QColor(0xFF008000u));
    EXPECT_EQ(dots[0].ring, QColor(Qt::white));
    // Finds the ayah mark, a piece painted by its own function instead of set as glyphs.
    const auto mark = std::find_if(pieces.begin(), pieces.end(), [](const ParagraphPiece& piece) {
        return piece.kind == ParagraphPiece::Kind::box && piece.role == int(PieceRole::markComponent);
    });
    ASSERT_NE(mark, pieces.end());

    // The press area is a square twice the dot at the mark's top end corner.
    const QRectF box(100, 100, mark->width, mark->ascent + mark->descent);
    // From the corner at 100 the square is 2 * 30 = 60 wide, so its centre and the dot's are at
    // (130, 130).
    EXPECT_EQ(noteDotArea(box, 30), QRectF(100, 100, 60, 60));
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        mark->paintBox(painter, box);
    }
    // Filled at the square's centre; its ring 0.18 of the dot wide (5.4 of 30) in the
    // page's background: at 12.3 from the centre, within both edges of the ring.
    EXPECT_EQ(image.pixelColor(130, 130), QColor(0xFF008000u));
    EXPECT_EQ(image.pixelColor(130, 123), QColor(0xFF008000u)) << "7 from the centre";
    EXPECT_EQ(image.pixelColor(130, 118), QColor(Qt::white)) << "12 from the centre";
    EXPECT_EQ(image.pixelColor(118, 130), QColor(Qt::white));

    // No notes, no dot.
    dots.clear();
    // The list is emptied first because the span call appends to it; with no notes it must stay
    // empty.
    state.notesCount = [](int) { return 0; };
    qpcV4SpanSegment(args, state, 3);
    EXPECT_TRUE(dots.empty());
}

// Each action writes its name and argument to one log, so the final comparison checks what was
// called, with what and in which order.
TEST(WordClicksTest, PrimaryAndSecondaryClicks)
{
    std::vector<QString> calls;
    PageActions actions;
    actions.toggleStoppedAyah = [&](int uq) { calls.push_back(QStringLiteral("stop %1").arg(uq)); };
    actions.toggleAyahSelection = [&](int uq) { calls.push_back(QStringLiteral("select %1").arg(uq)); };
    actions.toggleAyahSelectionMulti = [&](int uq) { calls.push_back(QStringLiteral("multi %1").arg(uq)); };
    actions.toggleAutoScrollPause = [&] { calls.push_back(QStringLiteral("pause")); };
    actions.tasmeeToggle = [&](const WordRef& w) { calls.push_back(QStringLiteral("tasmee %1").arg(w.word)); };
    actions.openWordInfo = [&](const WordRef& w) { calls.push_back(QStringLiteral("info %1").arg(w.word)); };
    actions.openAyahMenu = [&](int uq, QPointF) { calls.push_back(QStringLiteral("menu %1").arg(uq)); };
    actions.closeAyahMenu = [&] { calls.push_back(QStringLiteral("close")); };
    // Word and mark share ayah 7 and differ in role alone, so a different action must come from
    // the role.
    WordHit word{PieceRole::word, 7, 70, WordRef{1, 7, 3}, false};
    WordHit mark{PieceRole::mark, 7, 70, WordRef{1, 7, 3}, false};
    PageReaderState state;
    // A click on the word opens its information, logged as info 3; the one on the mark toggles the
    // stop, logged as stop 7.
    WordClicks::primary(word, state, actions);
    WordClicks::primary(mark, state, actions);
    // While the page scrolls by itself, the same click on the word pauses instead.
    state.autoScrollRunning = true;
    WordClicks::primary(word, state, actions);
    state.autoScrollRunning = false;
    state.tasmeeHandlerInstalled = true;
    state.tasmeeActive = true;
    WordClicks::primary(word, state, actions); // hidden word: nothing
    state.revealedAyahs.insert(7);
    // With the ayah revealed, the click that did nothing a moment ago reaches the tasmee action.
    WordClicks::primary(word, state, actions);
    state = PageReaderState{};
    state.multiSelect = true;
    WordClicks::primary(word, state, actions);
    // The ayah is already selected, so in multiple selection the secondary click logs just close
    // and menu 7.
    state.selectedAyahs = {7};
    WordClicks::secondary(word, state, actions, {});
    // Outside multiple selection the secondary click selects the ayah first: select 7, close, menu
    // 7.
    state.multiSelect = false;
    WordClicks::secondary(word, state, actions, {});
    EXPECT_EQ(calls, (std::vector<QString>{"info 3", "stop 7", "pause", "tasmee 3", "multi 7", "close", "menu 7",
                                           "select 7", "close", "menu 7"}));
}

// Counts the writes a view makes to the reader's box.
class CountingBox final : public ReaderBox {
public:
    std::optional<nlohmann::ordered_json> get(const QString& key) const override { return m_box.get(key); }
    void put(const QString& key, nlohmann::ordered_json value) override
    {
        // Counts calls, not changes: storing an equal value again would raise the number, which is
        // what the test below relies on.
        ++writes;
        m_box.put(key, std::move(value));
    }
    int writes = 0;

private:
    // Holds the stored values, so get() returns what put() wrote before.
    MemoryReaderBox m_box;
};

// Builds the same ayah repeatedly and watches the number of writes to the reader's box.
TEST_F(PageRender, SingleAyahStoresTheTajweedFlagOnlyWhenItChanges)
{
    CountingBox box;
    // The box lives on the stack and is installed as the current one for the whole process, so it
    // must be taken out again before the test returns. The checks in between are EXPECTs, which
    // let the run reach that line.
    ReaderBox::setCurrent(&box);
    SingleAyahInputs inputs;
    inputs.surahNumber = 2;
    inputs.ayahNumber = 5;
    GetSingleAyah::build(inputs, m_state, *m_quran, *m_cache);
    // The first build stores the flag, as the new box holds none yet.
    EXPECT_EQ(box.writes, 1);
    GetSingleAyah::build(inputs, m_state, *m_quran, *m_cache);
    GetSingleAyah::build(inputs, m_state, *m_quran, *m_cache);
    // Two more builds with the same input add no write.
    EXPECT_EQ(box.writes, 1);
    // Turning the flag off costs one more write and also reaches m_state, which the build takes
    // and updates.
    inputs.isTajweed = false;
    GetSingleAyah::build(inputs, m_state, *m_quran, *m_cache);
    EXPECT_EQ(box.writes, 2);
    EXPECT_FALSE(m_state.tajweed);
    ReaderBox::setCurrent(nullptr);
}

// Covers the two error messages, the change from fallback text to page glyphs, and the ayah number
// being left out.
TEST_F(PageRender, SingleAyahMessagesFallbackAndGlyphs)
{
    SingleAyahInputs inputs;
    // There are 114 surahs, so 115 is the first number past the end.
    inputs.surahNumber = 115;
    EXPECT_EQ(GetSingleAyah::build(inputs, m_state, *m_quran, *m_cache).message, QStringLiteral("رقم السورة غير صحيح"));
    inputs.surahNumber = 1;
    // The first surah has 7 ayahs, so the surah is accepted and the ayah is not.
    inputs.ayahNumber = 8;
    EXPECT_EQ(GetSingleAyah::build(inputs, m_state, *m_quran, *m_cache).message, QStringLiteral("الآية غير موجودة"));

    // Ayah 2:6 runs over two printed lines of page 3.
    inputs.surahNumber = 2;
    inputs.ayahNumber = 6;
    const GetSingleAyah::Result first = GetSingleAyah::build(inputs, m_state, *m_quran, *m_cache);
    EXPECT_EQ(first.page, 3);
    // The page's fonts are not waited for here, so the first build shows the fallback; the next
    // one already has the glyphs.
    EXPECT_EQ(first.shown, GetSingleAyah::Shown::fallback);
    const GetSingleAyah::Result second = GetSingleAyah::build(inputs, m_state, *m_quran, *m_cache);
    ASSERT_EQ(second.shown, GetSingleAyah::Shown::glyphs);
    std::set<int> words;
    for (const QpcV4WordSegment& s : second.content->segments) {
        EXPECT_EQ(s.surah, 2);
        EXPECT_EQ(s.ayah, 6);
        words.insert(s.wordNumber);
    }
    // Word numbers start at 1, so the count equals the highest number when none is missing: 1, 2
    // and 4 would give 3 against 4.
    EXPECT_EQ(static_cast<int>(words.size()), *words.rbegin()); // every word, 1..n, from both lines
    // Without the ayah number the paragraph must have no piece in the mark role.
    inputs.showAyahNumber = false;
    const auto plain = GetSingleAyah::build(inputs, m_state, *m_quran, *m_cache);
    for (const ParagraphPiece& piece : plain.content->paragraph.pieces())
        EXPECT_NE(piece.role, static_cast<int>(PieceRole::mark));
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

// Checks the spoken list of a page: banner, basmalah, then the ayahs, with labels and order
// numbers.
TEST_F(PageRender, SpokenNodesOfASurahStartingPage)
{
    // Page 50 opens surah 3, which stands at index 2 of the surah list.
    const std::vector<QpcV4RenderBlock>& blocks = m_cache->blocksFor(50);
    // With the flag off, the same blocks give no nodes.
    EXPECT_TRUE(qpcV4PageA11yNodes(blocks, false, *m_quran).empty());
    const std::vector<SpokenPageNode> nodes = qpcV4PageA11yNodes(blocks, true, *m_quran);
    ASSERT_GE(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].label, QStringLiteral("سورة ") + m_quran->surahs()[2].name.trimmed());
    EXPECT_EQ(nodes[1].label, QStringLiteral("بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ"));
    // The ayah number comes before the surah number here: the first ayah of surah 3.
    const AyahModel& first = m_quran->getSingleAyahByAyahAndSurahNumber(1, 3);
    EXPECT_EQ(nodes[2].label, QStringLiteral("سورة ") + first.surahArabicName.trimmed() + QStringLiteral("، ")
                                  + first.ayaTextEmlaey.trimmed() + QStringLiteral("، آية 1"));
    // One node per ayah, however many lines it spans; numbered in order.
    std::set<int> ayahs;
    // Gathers the distinct ayahs from the printed lines as an independent count; an ayah on
    // several lines enters the set once.
    for (const QpcV4RenderBlock& block : blocks) {
        if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block))
            for (const QpcV4WordSegment& s : line->segments)
                ayahs.insert(s.ayahUq);
    }
    // The two extra nodes are the banner and the basmalah.
    EXPECT_EQ(nodes.size(), 2 + ayahs.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i].sortOrder, static_cast<int>(i));
    // A banner of a surah the model does not know gives no node; the next takes its number.
    const std::vector<SpokenPageNode> unknown = qpcV4PageA11yNodes({QpcV4SurahHeaderBlock{200}, QpcV4BasmallahBlock{3}}, true, *m_quran);
    ASSERT_EQ(unknown.size(), 1u);
    // The unknown banner leaves no hole in the numbering: the basmalah after it gets 0.
    EXPECT_EQ(unknown[0].sortOrder, 0);
    // The number lies past the last ayah of the book, and the label is then empty rather than an
    // error.
    EXPECT_EQ(qpcV4AyahA11yLabel(*m_quran, 7000), QString());

    // The rectangle is given as a function, so the accessible object can ask for the place when it
    // is queried.
    SpokenNodeAccessible accessible(nullptr, nodes[1], [] { return QRect(0, 0, 100, 200); });
    EXPECT_EQ(accessible.text(QAccessible::Name), nodes[1].label);
    EXPECT_TRUE(accessible.state().readOnly);
    EXPECT_EQ(accessible.rect(), QRect(0, 0, 100, 200));
}

// Checks the texts of the page head and foot in Arabic and English, on chosen pages and then over
// the whole book.
TEST_F(PageRender, HeaderAndFooterTexts)
{
    // Index 0 is page 1, where the first hizb opens.
    EXPECT_EQ(PageHeaderFooter::hizbLabelOf(*m_quran, 0, QStringLiteral("ar")), QStringLiteral("الحِزْبُ الأَوَّلُ"));
    const PageHeaderFooter::JuzLabel juz = PageHeaderFooter::juzLabel(*m_quran, 0, QStringLiteral("ar"));
    // The Arabic label comes as a glyph, so the words for a screen reader are checked separately.
    EXPECT_TRUE(juz.glyph);
    EXPECT_EQ(juz.spoken, QStringLiteral("الجُزْءُ الأَوَّلُ"));
    const PageHeaderFooter::JuzLabel english = PageHeaderFooter::juzLabel(*m_quran, 0, QStringLiteral("en"));
    EXPECT_EQ(english.text, QStringLiteral("Juz: 1")) << "Western digits beside English words";
    // Page 604 holds three surahs.
    EXPECT_EQ(PageHeaderFooter::surahNameWords(*m_quran, 603),
              (QStringList{QStringLiteral(" surah112 "), QStringLiteral(" surah113 "), QStringLiteral(" surah114 ")}));
    // Pages without a quarter opening on them have no label.
    int without = 0;
    // Sixty hizbs of four quarters make 240 openings, so at least 604 - 240 = 364 pages have no
    // label; the bound of 300 leaves room.
    for (int index = 0; index < 604; ++index)
        without += PageHeaderFooter::hizbLabelOf(*m_quran, index, QStringLiteral("ar")).isEmpty() ? 1 : 0;
    EXPECT_GT(without, 300);

    // A label never mixes digit forms: a quarter's fraction follows the hizb number,
    // Western beside English words, and Arabic words carry no Western digit.
    const QRegularExpression arabicIndic(QStringLiteral("[\\x{0660}-\\x{0669}]"));
    const QRegularExpression western(QStringLiteral("[0-9]"));
    int fractions = 0;
    for (int index = 0; index < 604; ++index) {
        const QString english = PageHeaderFooter::hizbLabelOf(*m_quran, index, QStringLiteral("en"));
        const QString arabic = PageHeaderFooter::hizbLabelOf(*m_quran, index, QStringLiteral("ar"));
        EXPECT_FALSE(english.contains(arabicIndic)) << index << ' ' << english.toStdString();
        EXPECT_FALSE(arabic.contains(western)) << index << ' ' << arabic.toStdString();
        // A slash marks a label with a fraction; labels of whole hizbs are not matched against the
        // pattern.
        if (english.contains(u'/')) {
            ++fractions;
            // The anchors at both ends demand the exact form, such as 1/4 Hizb 12, with a hizb
            // number that does not start with 0.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^(1/4|1/2|3/4) Hizb [1-9][0-9]?$")).match(english).hasMatch())
                << english.toStdString();
        }
    }
    // Makes sure the pattern was really tried: at most 60 * 3 = 180 quarters carry a fraction.
    EXPECT_GT(fractions, 100);
    EXPECT_EQ(PageHeaderFooter::hizbLabelOf(*m_quran, 0, QStringLiteral("en")), QStringLiteral("Hizb 1"));
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

// Covers page margins, the zoom at which text starts to flow, the blocks of a flowing page, and
// what layout() does with and without fonts.
TEST_F(PageRender, PageMeasuresAndFlowingRegrouping)
{
    ScreenMetrics portrait = ScreenMetrics::forWindow(QSizeF(900, 1400));
    // For an opening page the pair is 8 and 16 percent of the width: 64 and 128 of 800.
    EXPECT_EQ(MushafPage::paddingAndMargin(0, 800, portrait), std::make_pair(64.0, 128.0));
    // An ordinary page gets 1 percent, 8 of 800, and no margin.
    EXPECT_EQ(MushafPage::paddingAndMargin(2, 800, portrait), std::make_pair(8.0, 0.0));
    // An infinite width falls back on the window's 900 pixels: 72 and 144.
    EXPECT_EQ(MushafPage::paddingAndMargin(1, std::numeric_limits<double>::infinity(), portrait),
              std::make_pair(72.0, 144.0));
    const ScreenMetrics landscape = ScreenMetrics::forWindow(QSizeF(1400, 900));
    EXPECT_DOUBLE_EQ(MushafPage::paddingAndMargin(0, 800, landscape).second, 9.0);

    PageReaderState state;
    // The limit itself still shows printed lines; flowing starts just above 1.3.
    state.zoom = 1.3;
    EXPECT_FALSE(state.isFlowingLayout());
    state.zoom = 1.31;
    EXPECT_TRUE(state.isFlowingLayout());

    // Page 604: three surahs, each a banner, a basmalah and one flow block per ayah.
    std::string kinds;
    int ayahs = 0;
    for (const QpcV4RenderBlock& block : m_cache->flowBlocksFor(604)) {
        if (std::holds_alternative<QpcV4SurahHeaderBlock>(block))
            kinds += 'H';
        else if (std::holds_alternative<QpcV4BasmallahBlock>(block))
            kinds += 'B';
        else if (const auto* flow = std::get_if<QpcV4AyahFlowBlock>(&block)) {
            // Neighbouring ayah blocks add a single letter, so the string shows the order of
            // sections while the counter below keeps the number of ayahs.
            if (kinds.empty() || kinds.back() != 'A')
                kinds += 'A';
            ++ayahs;
            for (const QpcV4WordSegment& s : flow->segments)
                EXPECT_EQ(s.ayahUq, flow->segments.front().ayahUq);
        }
    }
    EXPECT_EQ(kinds, "HBAHBAHBA");
    // The last three surahs have 4, 5 and 6 ayahs.
    EXPECT_EQ(ayahs, 4 + 5 + 6);

    // A page whose font is not ready shows its progress indicator; with a text font it draws nothing.
    MushafPage page(2, PageLook{});
    // The fonts of page 3 have not been waited for, so layout() reports that the page is not
    // ready.
    EXPECT_FALSE(page.layout(*m_cache, state, portrait, QSizeF(700, 1000)));
    wait(QuranFontsService::ensurePagesLoaded(3, 0));
    // Back from flowing text to printed lines, now with the fonts loaded.
    state.zoom = 1;
    EXPECT_TRUE(page.layout(*m_cache, state, portrait, QSizeF(700, 1000)));
    EXPECT_FALSE(page.children().empty());
    // Another font selection still counts as laid out, but the page has nothing to draw.
    state.fontSelection = 1;
    EXPECT_TRUE(page.layout(*m_cache, state, portrait, QSizeF(700, 1000)));
    EXPECT_TRUE(page.children().empty());
}

// Goes from a glyph's place in its paragraph out to page coordinates, and expects page.hitTest()
// to find the way back.
TEST_F(PageRender, AClickOnAnAssembledPageFindsTheWordUnderIt)
{
    wait(QuranFontsService::ensurePagesLoaded(3, 0));
    const ScreenMetrics screen = ScreenMetrics::forWindow(QSizeF(700, 1100));
    MushafPage page(2, PageLook{});
    ASSERT_TRUE(page.layout(*m_cache, m_state, screen, QSizeF(700, 1000)));
    // The first word of each line, found through the page's scaled column.
    int lines = 0;
    for (const MushafPage::Child& child : page.children()) {
        if (child.kind != MushafPage::Kind::line)
            continue;
        const MushafParagraph& paragraph = child.content->paragraph;
        // The box of the first character, in the paragraph's own coordinates; reading from the
        // right, it lies at the line's right side.
        const QRectF box = paragraph.boxesForRange(0, 1).front();
        const QPointF local = child.rect.topLeft() + box.center();
        // The column's corner is in page pixels and what lies inside it is scaled. With the corner
        // at (50, 40) and a scale of 0.5, the local point (600, 20) lands at (350, 50).
        const QPointF onPage = page.columnRect().topLeft() + local * page.scale();
        const std::optional<WordHit> hit = page.hitTest(onPage);
        ASSERT_TRUE(hit);
        const QpcV4WordSegment& first = child.content->segments.front();
        EXPECT_EQ(hit->wordRef, (WordRef{first.surah, first.ayah, first.wordNumber}));
        ++lines;
    }
    // Page 3 has no banner, so its 15 rows are all ayah lines; a lower count would mean that some
    // went unchecked.
    EXPECT_EQ(lines, 15);
}

// Reading on keeps only the fonts of the pages near the one shown; a page read again
// registers its fonts again and draws as it did before they went.
TEST_F(PageRender, APageReadFarAwayAndBackDrawsAsItDidBefore)
{
    const ScreenMetrics screen = ScreenMetrics::forWindow(QSizeF(700, 1100));
    // Loads the page's fonts, then lays out and paints a new MushafPage, so nothing of an earlier
    // page object is carried over. A failed layout gives a null image.
    const auto drawn = [&](int pageNumber) {
        wait(QuranFontsService::ensurePagesLoaded(pageNumber, 0));
        MushafPage page(pageNumber - 1, PageLook{});
        QImage image(700, 1000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        if (!page.layout(*m_cache, m_state, screen, QSizeF(700, 1000)))
            return QImage();
        QPainter painter(&image);
        page.paint(painter, QPointF(0, 0));
        return image;
    };
    const QImage before = drawn(50);
    ASSERT_FALSE(before.isNull());
    // Some ink: the page is not blank.
    int ink = 0;
    // Looks at every second pixel both ways, 350 * 500 = 175000 samples, so the bound below asks
    // for a little over one percent of ink.
    for (int y = 0; y < before.height(); y += 2)
        for (int x = 0; x < before.width(); x += 2)
            ink += qGray(before.pixel(x, y)) < 128;
    EXPECT_GT(ink, 2000);

    // Thirty pages read on, then the end of the book.
    const auto read = [](int page) {
        // The shown page is set before loading, as it decides which fonts count as near.
        QuranFontsService::setShownPage(page);
        wait(QuranFontsService::ensurePagesLoaded(page, 0));
    };
    for (int page = 51; page <= 80; ++page)
        read(page);
    for (int page = 600; page <= 604; ++page)
        read(page);
    // At the end of the book the kept pages can lie on one side alone, so half the allowance and
    // the page itself is the limit.
    EXPECT_LE(QuranFontsService::loadedPageCount(), QuranFontsService::kKeptPages / 2 + 1);
    EXPECT_FALSE(QuranFontsService::isPageReady(50));
    // A dropped page is not ready, but it must not count as failed either, since it is going to be
    // loaded again.
    EXPECT_FALSE(QuranFontsService::hasPageFailed(50));
    // Index 49 is page 50: its font has left the registry too, not just the list of loaded pages.
    EXPECT_FALSE(ColourFontRegistry::instance().contains(QuranFontsService::getFontFamily(49)));
    EXPECT_TRUE(QuranFontsService::isPageReady(604));

    // Without this the shown page would still be 604, and page 50 would be far from it.
    QuranFontsService::setShownPage(50);
    const QImage after = drawn(50);
    EXPECT_TRUE(QuranFontsService::isPageReady(50));
    // Compares the whole pictures pixel by pixel, with no tolerance.
    EXPECT_TRUE(after == before);
}

// The reader paints a page's picture in horizontal bands, one per pass of the
// event loop, each clipped to its band. Put together they must be the page drawn
// in one pass without a clip, to the pixel, whatever the look and the pixel ratio.
TEST_F(PageRender, APagePaintedInBandsIsThePageDrawnInOnePass)
{
    wait(QuranFontsService::ensurePagesLoaded(50, 0));
    const QSize size(900, 1400);
    const ScreenMetrics screen = ScreenMetrics::forWindow(QSizeF(size));
    // The list of pages counts from 0, so 49 is page 50.
    const std::vector<AyahModel>& ayahs = m_quran->pages()[49];
    // The second ayah is the one selected below, so the page needs it.
    ASSERT_GT(ayahs.size(), 2u);
    struct Case {
        const char* name;
        bool dark;
        bool tajweed;
        bool selected;
        qreal ratio;
        int bands;
    };
    // Each case varies look, pixel ratio and band count together, with band edges falling at
    // different places in the lines.
    const Case cases[] = {
        {"plain, four bands", false, false, false, 1.0, 4},
        {"tajweed in the dark, a selected ayah, seven bands", true, true, true, 1.0, 7},
        {"tajweed at pixel ratio 2, four bands", false, true, false, 2.0, 4},
        {"selected ayah at pixel ratio 1.5, thirteen bands", false, false, true, 1.5, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageReaderState state;
        state.tajweed = c.tajweed;
        if (c.selected)
            state.selectedAyahs = {ayahs[1].number};
        PageLook look;
        look.isDark = c.dark;
        look.textColor = c.dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu);
        look.markColor = QColor(0xFF907339u);
        MushafPage page(49, look);
        ASSERT_TRUE(page.layout(*m_cache, state, screen, QSizeF(size)));
        // A ratio of 2 makes 1800 by 2800 pixels, while painting goes on in the 900 by 1400 units
        // the page was laid out for.
        const auto canvas = [&] {
            QImage image((QSizeF(size) * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(state.background(c.dark));
            return image;
        };
        QImage whole = canvas();
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            page.paint(painter, QPointF(0, 0));
        }
        QImage banded = canvas();
        // Rounded up so that the bands cover the page: 1400 / 13 becomes 108, and 13 * 108 = 1404
        // passes the lower edge.
        const double band = std::ceil(size.height() / double(c.bands));
        for (int i = 0; i < c.bands; ++i) {
            // A new painter for each band, as the reader has one for each pass, so no painter
            // state survives between them.
            QPainter painter(&banded);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRect(QRectF(0, i * band, size.width(), band));
            page.paint(painter, QPointF(0, 0));
        }
        int differing = 0, ink = 0;
        // A pixel near the corner stands for the background, which the ink count is measured
        // against.
        const QRgb paper = whole.pixel(1, 1);
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                differing += whole.pixel(x, y) != banded.pixel(x, y);
                ink += whole.pixel(x, y) != paper;
            }
        }
        // At least a fiftieth of the pixels must differ from the paper, so that two blank pictures
        // cannot agree and pass.
        EXPECT_GT(ink, whole.width() * whole.height() / 50) << "the page has words on it";
        // Ink cut off at the edge of a band, or painted twice across it, would show here.
        EXPECT_EQ(differing, 0) << differing << " pixels differ";
    }
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

// The windows a page is laid out for: a portrait window's page, and one page of
// a landscape window's spread.
struct PageWindow {
    // The name goes into failure messages; the window decides portrait or landscape, and the
    // available size is the room for one page.
    const char* name;
    QSizeF window;
    QSizeF available;
};
const PageWindow kPageWindows[] = {
    {"portrait", QSizeF(700, 1100), QSizeF(684, 1000)},
    {"landscape", QSizeF(1600, 900), QSizeF(760, 820)},
};

class PageLayout : public PageRender {
protected:
    // Returns a page laid out with its fonts loaded. A failed layout is reported with page and
    // window but does not stop the test.
    std::unique_ptr<MushafPage> laid(int pageNumber, const PageWindow& window)
    {
        wait(QuranFontsService::ensurePagesLoaded(pageNumber, 0));
        auto page = std::make_unique<MushafPage>(pageNumber - 1, PageLook{});
        EXPECT_TRUE(page->layout(*m_cache, m_state, ScreenMetrics::forWindow(window.window), window.available))
            << pageNumber << " " << window.name;
        return page;
    }
    // The ink of every glyph of a line, from the page font's own glyph outlines, in column coordinates.
    static std::vector<QRectF> inkOf(const MushafPage::Child& child)
    {
        // One rectangle per glyph with an outline, so a test can tell a single mark that strays
        // from a whole line that does.
        std::vector<QRectF> ink;
        const MushafParagraph& paragraph = child.content->paragraph;
        for (const MushafParagraph::PlacedPiece& placed : paragraph.placed()) {
            for (const PlacedGlyphs& glyphs : paragraph.pieces()[static_cast<size_t>(placed.piece)].glyphs) {
                for (qsizetype g = 0; g < glyphs.glyphs.size(); ++g) {
                    // The outline's bounds: QRawFont::boundingRect rounds to whole pixels.
                    const QRectF box = glyphs.raw.pathForGlyph(glyphs.glyphs[g]).boundingRect();
                    // Glyphs without an outline, such as spaces, have an empty box and leave no
                    // ink.
                    if (!box.isEmpty())
                        ink.push_back(box.translated(glyphs.positions.value(g) + QPointF(placed.rect.left(), placed.baseline)
                                                     + child.rect.topLeft()));
                }
            }
        }
        return ink;
    }
    // Pixels per unit of the page font as the page is shown: the words' size, whatever the font's units per em.
    static double pixelsPerFontUnit(const MushafPage& page)
    {
        for (const MushafPage::Child& child : page.children()) {
            if (child.kind != MushafPage::Kind::line)
                continue;
            // The first glyph run of the first ayah line stands for the page.
            const PlacedGlyphs& glyphs = child.content->paragraph.pieces().front().glyphs.front();
            // Includes the page's scaling: 100 pixels at scale 0.5 and 1000 units per em give 0.05
            // pixels per unit.
            return glyphs.raw.pixelSize() * page.scale() / glyphs.raw.unitsPerEm();
        }
        // Without an ayah line the result is 0, which the caller rejects before dividing by it.
        return 0;
    }
};

// Two pages seen side by side must not show their words at different sizes, even though each has
// its own font.
TEST_F(PageLayout, FacingPagesShowTheirWordsAtOneSize)
{
    // Every page font draws the same Amiri outlines at its own units per em.
    const std::pair<int, int> spreads[] = {{1, 2}, {3, 4}, {255, 256}, {597, 598}, {603, 604}};
    for (const PageWindow& window : kPageWindows) {
        for (const auto& [right, left] : spreads) {
            const double a = pixelsPerFontUnit(*laid(right, window));
            const double b = pixelsPerFontUnit(*laid(left, window));
            // The size is the divisor in the next check.
            ASSERT_GT(a, 0);
            // The ratio is compared, so the half percent allowed is the same in both windows.
            EXPECT_NEAR(b / a, 1.0, 0.005) << right << "|" << left << " " << window.name;
        }
    }
}

// Compares the outlines of the glyphs, not the line boxes, with the lower edge of the row before.
TEST_F(PageLayout, MarksStayBelowTheLineAbove)
{
    // Pages 50 and 597 carry many small high stop signs; 255 and 604 open surahs.
    for (const PageWindow& window : kPageWindows) {
        for (int pageNumber : {3, 50, 255, 597, 604}) {
            const auto page = laid(pageNumber, window);
            int reaching = 0;
            // The first row has nothing above it, and this start lets it pass both checks.
            double above = -std::numeric_limits<double>::infinity();
            for (const MushafPage::Child& child : page->children()) {
                if (child.kind == MushafPage::Kind::line) {
                    // Half a pixel is allowed for rounding; a glyph that rises further into the
                    // row above is counted.
                    for (const QRectF& ink : inkOf(child))
                        reaching += ink.top() < above - 0.5 ? 1 : 0;
                }
                // Applies to banners and basmalahs too, as they are rows of the same column.
                EXPECT_GE(child.rect.top(), above - 0.5) << "rows overlap on page " << pageNumber;
                above = child.rect.bottom();
            }
            EXPECT_EQ(reaching, 0) << "glyphs reaching into the line above on page " << pageNumber << " " << window.name;
        }
    }
}

TEST_F(PageLayout, EveryLineFillsOneMeasureOnEveryPage)
{
    // 79 and 81 held short lines, 604 three surahs; the opening pages centre theirs.
    // Facing pages share one column; in a portrait window every page does (the
    // print's per-page sizes differ by a few hundredths).
    const std::pair<int, int> spreads[] = {{3, 4}, {79, 80}, {81, 82}, {255, 256}, {603, 604}};
    for (const PageWindow& window : kPageWindows) {
        double first = 0;
        for (const auto& [right, left] : spreads) {
            double facing = 0;
            for (int pageNumber : {right, left}) {
                const auto page = laid(pageNumber, window);
                // The column is laid out in its own units; multiplied by the scale it gives the
                // width as shown.
                const double column = page->columnRect().width() * page->scale();
                // The first page of each window sets the measure that later pages are compared
                // with.
                first = first > 0 ? first : column;
                // Starts again for each spread, so the right page sets the width its left
                // neighbour must match within half a percent.
                facing = facing > 0 ? facing : column;
                EXPECT_NEAR(column / facing, 1.0, 0.005) << "column of page " << pageNumber << " " << window.name;
                // In landscape just the two facing pages have to agree, so the comparison over all
                // spreads is kept to the portrait window.
                if (window.window.height() > window.window.width()) {
                    EXPECT_NEAR(column / first, 1.0, 0.03) << "column of page " << pageNumber << " " << window.name;
                }
                int lines = 0;
                int rows = 0;
                for (const MushafPage::Child& child : page->children()) {
                    ++rows;
                    if (child.kind != MushafPage::Kind::line)
                        continue;
                    ++lines;
                    // Starting from the opposite extremes, the first placed piece sets both edges.
                    qreal left = std::numeric_limits<qreal>::max();
                    qreal right = std::numeric_limits<qreal>::lowest();
                    for (const MushafParagraph::PlacedPiece& placed : child.content->paragraph.placed()) {
                        left = std::min(left, placed.rect.left());
                        right = std::max(right, placed.rect.right());
                    }
                    // Pieces are placed in column units, so a full line runs from 0 to the
                    // unscaled column width.
                    EXPECT_NEAR(left, 0, 0.5) << "page " << pageNumber << " line " << lines;
                    EXPECT_NEAR(right, page->columnRect().width(), 0.5) << "page " << pageNumber << " line " << lines;
                }
                // Banners and basmalahs count as rows, so pages that open a surah come to 15 as
                // well.
                EXPECT_EQ(rows, 15) << pageNumber;
            }
        }
    }
}

// Finds the ornament by its green: it must be on pages 1 and 2, absent from pages 3 and 50, and
// nowhere within the text column.
TEST_F(PageLayout, TheOpeningPagesStandInTheirOrnament)
{
    // The ornament's leaves are green (0xFF5AA160); the words, without tajweed colours, are black.
    m_state.tajweed = false;
    const auto leafGreen = [](QRgb p) {
        // Allows 23 steps either way in each channel for blended edges: red may run from 67 to 113
        // around 90.
        return std::abs(qRed(p) - 0x5A) < 24 && std::abs(qGreen(p) - 0xA1) < 24 && std::abs(qBlue(p) - 0x60) < 24;
    };
    for (const PageWindow& window : kPageWindows) {
        for (int pageNumber : {1, 2, 3, 50}) {
            const auto page = laid(pageNumber, window);
            QImage image(window.available.toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                page->paint(painter, QPointF(0, 0));
            }
            // The column's corner is in page pixels already, so the size alone is scaled.
            const QRectF text(page->columnRect().topLeft(), page->columnRect().size() * page->scale());
            int inFrame = 0;
            int onText = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // A green pixel is counted on one side or the other, depending on whether it
                    // lies in the text column.
                    if (leafGreen(image.pixel(x, y)))
                        (text.contains(QPointF(x, y)) ? onText : inFrame) += 1;
                }
            }
            const bool opening = pageNumber <= 2;
            // Comparing two truths checks both ways: an opening page must pass 500 pixels and
            // another page must not.
            EXPECT_EQ(inFrame > 500, opening) << pageNumber << " " << window.name << ": " << inFrame;
            EXPECT_EQ(onText, 0) << pageNumber << " " << window.name;
            if (opening) {
                // The frame must also fit the room given to the page, or the window would cut it.
                EXPECT_TRUE(QRectF(QPointF(0, 0), window.available).contains(page->openingFrame())) << pageNumber;
            }
        }
    }
    // The basmalah has the first line of page 1 to itself, with its mark.
    const auto page = laid(1, kPageWindows[0]);
    std::set<std::pair<int, int>> first;
    for (const MushafPage::Child& child : page->children()) {
        if (child.kind != MushafPage::Kind::line)
            continue;
        for (const QpcV4WordSegment& s : child.content->segments)
            first.insert({s.surah, s.ayah});
        // Stops after the first ayah line, as the claim concerns that one alone.
        break;
    }
    // A second ayah on the line would add another pair to the set and fail the comparison.
    EXPECT_EQ(first, (std::set<std::pair<int, int>>{{1, 1}}));
}

// Paints names in pure red and looks for red outside the box meant for them, across five frame
// styles and six surahs.
TEST(SurahBanner, TheNameStaysInsideItsNameBox)
{
    PackagedAssets::setRoot(test::generatedAssets());
    // Surah 14 opens page 255; the others are names of other lengths and shapes.
    const QColor red(0xFF, 0, 0);
    for (int style = 0; style < 5; ++style) {
        for (int surah : {2, 9, 14, 18, 47, 112}) {
            QImage image(640, 100, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            const QRectF box(20, 10, 600, 80);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                SurahFrame::paint(painter, box, static_cast<SurahFrameStyle>(style), surah, QString(), red);
            }
            // The geometry is fitted to the same 600 by 80 as the painted box, but from the
            // origin, so it has to be moved to the box's corner.
            const SurahFrameGeometry geometry = SurahFrameGeometry::fit(static_cast<SurahFrameStyle>(style), 600, 80);
            // One more pixel on each side takes in the soft edge of antialiased letters.
            const QRectF nameBox = geometry.nameBox.translated(box.topLeft()).adjusted(-1, -1, 1, 1);
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    // Asks for strong red with little green and blue, so faint edge pixels and the
                    // white ground do not count.
                    if (qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90)
                        (nameBox.contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside) += 1;
                }
            }
            // The name must have been drawn at all; otherwise the check for none outside would
            // pass on an empty banner.
            EXPECT_GT(inside, 100) << "surah " << surah << " style " << style;
            EXPECT_EQ(outside, 0) << "surah " << surah << " style " << style;
        }
    }
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

// Ink of a picture as a bit mask cut to the ink's bounding box.
struct InkMask {
    // Both sizes stay 0 when a picture has no ink, and the mask is then empty.
    int width = 0;
    int height = 0;
    std::vector<bool> ink;
    // Points beyond the edges read as no ink, so neighbours can be looked up without checking the
    // range first.
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y) * width + x]; }
    int count() const { return int(std::count(ink.begin(), ink.end(), true)); }
};

InkMask inkMaskOfHead(const QImage& picture, const QRectF& within)
{
    // Cut to the picture, since the area asked for may reach past its edges.
    const QRect box = within.toAlignedRect().intersected(picture.rect());
    // The edges start the wrong way round, so the first ink pixel sets all four; if none is found,
    // right stays left of left.
    int left = box.right() + 1, top = box.bottom() + 1, right = box.left() - 1, bottom = box.top() - 1;
    // Ink is what is nearer the picture's darkest colour than its white: the head's ink is brown, HarfBuzz's black.
    int darkest = 255;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    // Halfway between white and the darkest tone: a darkest grey of 55 gives 155. On a plain white
    // picture the threshold is 255, no pixel is below it, and the mask comes out empty.
    const int threshold = (255 + darkest) / 2;
    const auto dark = [&](int x, int y) { return qGray(picture.pixel(x, y)) < threshold; };
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (dark(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    InkMask mask;
    if (right < left)
        return mask;
    // Both edges hold ink, hence the extra one: columns 10 to 14 are 5 wide.
    mask.width = right - left + 1;
    mask.height = bottom - top + 1;
    mask.ink.resize(size_t(mask.width) * mask.height);
    // Copied relative to the ink's corner, so two pictures can be compared wherever the name stood
    // in them.
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            mask.ink[size_t(y) * mask.width + x] = dark(left + x, top + y);
    return mask;
}

// The share of `of`'s ink with no ink of `in` within two pixels: a letter lost or
// moved shows as ink of one picture that the other lacks.
double inkAbsentFrom(const InkMask& of, const InkMask& in)
{
    int absent = 0;
    for (int y = 0; y < of.height; ++y)
        for (int x = 0; x < of.width; ++x) {
            if (!of.at(x, y))
                continue;
            bool near = false;
            // Looks at the pixel itself and its eight neighbours, and stops at the first ink
            // found.
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = in.at(x + dx, y + dy);
            absent += near ? 0 : 1;
        }
    // A mask without ink counts as fully absent, so an empty picture fails the comparison and
    // nothing is divided by zero.
    return of.count() ? double(absent) / of.count() : 1.0;
}

// Returns a page number from 1, or 0 when the surah shares each of its pages; callers check for
// that.
int firstPageOfSurahAlone(const QuranGetters& quran, int surah)
{
    for (int page = 1; page <= 604; ++page) {
        const std::vector<SurahModel> surahs = quran.getSurahsByPageNumber(page);
        if (surahs.size() == 1 && surahs.front().number == surah)
            return page;
    }
    return 0;
}

// Compares the painted name with the picture hb-view makes, over scales, fractional positions and
// both antialiasing modes.
TEST_F(PageRender, TheHeadDrawsASurahNameAsHarfBuzzShapesIt)
{
    // The reference: HarfBuzz's own shaping and drawing of the same key text in the same font.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // hb-view runs as a process of its own and needs the font as a file on disk.
    const QString fontFile = test::writePackagedAsset(
        folder, QStringLiteral("packages/mushafcore/assets/fonts/surah-name-v4.ttf"), QStringLiteral("names.ttf"));
    ASSERT_FALSE(fontFile.isEmpty());
    // Surahs whose names lost letters; the book's leaf scales its head, the window's
    // page does not; and the names land at whole and fractional pixels.
    for (const int surah : {2, 14, 29}) {
        const int page = firstPageOfSurahAlone(*m_quran, surah);
        ASSERT_GT(page, 0);
        // With a single name in the head, the text given to hb-view holds that name and nothing
        // else.
        ASSERT_EQ(PageHeaderFooter::surahNameWords(*m_quran, page - 1).size(), 1) << "page " << page;
        for (const bool portrait : {true, false})
            for (const double scale : {1.0, 1.3, 1.7, 2.6})
              for (const double shift : {0.0, 0.37, 0.71})
                for (const bool antialiased : {true, false}) {
                SCOPED_TRACE(testing::Message() << "surah " << surah << " portrait " << portrait << " scale " << scale
                                                << " shift " << shift << " antialiased " << antialiased);
                // The fraction moves the head off whole pixels, where glyph placement could go
                // wrong.
                const QRectF area(shift, 40 + shift, 600, 1000);
                const PageHeaderFooter::HeadLayout layout =
                    PageHeaderFooter::headLayout(area, *m_quran, page - 1, QStringLiteral("ar"), portrait, true);
                // The reference is drawn at full size, so a head that had to shrink its names
                // could not be compared with it.
                ASSERT_DOUBLE_EQ(layout.namesScale, 1.0);
                // The extra 200 rows take up the offset at the top: at scale 2.6 and shift 0.71 it
                // is about 106 pixels.
                QImage picture((area.size() * scale).toSize() + QSize(0, 200), QImage::Format_ARGB32_Premultiplied);
                picture.fill(Qt::white);
                {
                    QPainter painter(&picture);
                    painter.setRenderHint(QPainter::Antialiasing, antialiased);
                    painter.scale(scale, scale);
                    PageHeaderFooter::paint(painter, area, *m_quran, page - 1, QStringLiteral("ar"), portrait, true,
                                            PageHeaderFooter::Part::head);
                }
                // Cuts a strip around the names, 8 pixels wider on both sides, to keep the juz
                // label out of the mask while catching stray ink.
                const QRectF names(layout.namesBox.left() * scale - 8, 0, layout.namesBox.width() * scale + 16, picture.height());
                const InkMask drawn = inkMaskOfHead(picture, names);
                const QString reference = folder.filePath(QStringLiteral("reference.png"));
                // The head's type is 26 units in portrait and 32 otherwise: 26 at scale 1.3 asks
                // hb-view for 33.8.
                const double size = (portrait ? 26 : 32) * scale;
                // The program has to be installed where the tests run; a failed start or an error
                // code stops the test here.
                ASSERT_EQ(QProcess::execute(QStringLiteral("hb-view"),
                                            {QStringLiteral("--font-size=%1").arg(size, 0, 'f', 2), QStringLiteral("--margin=10"),
                                             QStringLiteral("--output-file=") + reference, fontFile, layout.namesText}),
                          0)
                    << "hb-view (libharfbuzz-bin) draws the reference";
                const QImage shaped(reference);
                const InkMask expected = inkMaskOfHead(shaped, shaped.rect());
                // An empty or unreadable reference would make the comparison below meaningless.
                ASSERT_GT(expected.count(), 100);
                // Allows 3 pixels and 2 percent of the width: a name 200 pixels wide may differ by
                // 7.
                EXPECT_NEAR(drawn.width, expected.width, 3 + 0.02 * expected.width);
                EXPECT_NEAR(drawn.height, expected.height, 3);

                // Tested both ways round: the first finds letters missing from the head, the
                // second ink in the head that the reference lacks.
                EXPECT_LT(inkAbsentFrom(expected, drawn), 0.02);
                EXPECT_LT(inkAbsentFrom(drawn, expected), 0.02);
                }
    }
}

// Covers pages 603 and 604 down to a narrow 330 pixels, where the names have to give way to the
// label.
TEST_F(PageRender, ThreeSurahNamesShrinkBesideTheJuzLabelAndReadFromTheRight)
{
    for (const double width : {330.0, 420.0, 800.0})
        for (const int index : {602, 603}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " page " << index + 1);
            const QRectF area(0, 40, width, 1000);
            const PageHeaderFooter::HeadLayout layout =
                PageHeaderFooter::headLayout(area, *m_quran, index, QStringLiteral("ar"), true, true);
            // The label is widened by 8 pixels on both sides, so the names must keep at least that
            // distance.
            EXPECT_FALSE(layout.namesBox.intersects(layout.juzBox.adjusted(-8, 0, 8, 0)));
            EXPECT_GE(layout.namesBox.left(), area.left());
            EXPECT_LE(layout.namesBox.right(), area.right());
            // The names may shrink, but not to less than about a third, where they could hardly be
            // read.
            EXPECT_GT(layout.namesScale, 0.3);
            // The picture agrees: no ink of the names over the label.
            QImage picture(area.size().toSize() + QSize(0, 100), QImage::Format_RGB32);
            picture.fill(Qt::white);
            {
                QPainter painter(&picture);
                PageHeaderFooter::paint(painter, area, *m_quran, index, QStringLiteral("ar"), true, true,
                                        PageHeaderFooter::Part::head);
            }
            // Takes the strip between the two boxes, whichever of them is on the left, a pixel
            // clear of both.
            const QRectF between = layout.juzBox.left() > layout.namesBox.right()
                ? QRectF(layout.namesBox.right() + 1, layout.juzBox.top(), layout.juzBox.left() - layout.namesBox.right() - 2, 40)
                : QRectF(layout.juzBox.right() + 1, layout.juzBox.top(), layout.namesBox.left() - layout.juzBox.right() - 2, 40);
            // Ink here would mean that the painted names or label run past the boxes the layout
            // reports.
            EXPECT_EQ(inkMaskOfHead(picture, between).count(), 0);
        }
    // The page's first surah stands at the right.
    const PageHeaderFooter::HeadLayout last = PageHeaderFooter::headLayout(QRectF(0, 40, 800, 1000), *m_quran, 603,
                                                                           QStringLiteral("ar"), true, true);
    // The text is set from left to right, so surah 112 comes last in it and stands at the right
    // end, where reading begins.
    EXPECT_EQ(last.namesText, QStringLiteral(" surah114  surah113  surah112 "));
}

} // namespace
} // namespace mushafcore
