/*
 * Decides how one ayah is shown and builds the paragraph for that outcome. The reader's tajweed
 * flag is written first, so it takes effect even for a request that is then rejected. After that
 * the checks run in order, each returning early: surah range, empty text, text-font mode, page
 * font, page blocks, matching segments. The text outcomes share textParagraph, while the glyph
 * outcome filters the cached page blocks and turns each word segment into paragraph pieces.
 */
#include "quran/render/single_ayah_view.h"

#include "mushafcore/reader_texts.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "quran/reader_log.h"
#include "quran/render/ayah_marks.h"
#include "quran/render/page_assembly.h"

namespace mushafcore {

namespace {

const QString kHafsAsset = QStringLiteral("packages/mushafcore/assets/fonts/hafs.ttf");

QFont fontFrom(const QString& asset, double pixelSize)
{
    // When the asset has no registered family, a fixed family name stands in, so a usable QFont is
    // returned either way.
    QFont font(ShapingFonts::familyOf(asset).value_or(QStringLiteral("Amiri Quran")));
    // QFont needs a whole pixel size above zero: 23.5 rounds to 24, and 0.3 rounds to 0 and is
    // raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

// The flag is the reader's: stored only when it changes, so views built while
// scrolling write nothing.
void applyTajweed(PageReaderState& state, bool isTajweed)
{
    state.tajweed = isTajweed;
    ReaderBox& box = ReaderBox::current();
    const QString key = QLatin1String(StorageConstants::kIsTajweed);
    const auto stored = box.get(key);
    // The type is tested before the value is read, so a missing entry or one of another type
    // counts as changed and is overwritten.
    if (!stored || !stored->is_boolean() || stored->get<bool>() != isTajweed)
        box.put(key, isTajweed);
}

std::shared_ptr<LineContent> textParagraph(const SingleAyahInputs& inputs, const AyahModel& ayah, double lineHeight,
                                           double numberSize, ParagraphAlign align)
{
    auto content = std::make_shared<LineContent>();
    QString text = ayah.text;
    // Line breaks in the source text become spaces so that the paragraph alone decides where lines
    // wrap.
    text.replace(u'\n', u' ');
    std::vector<ParagraphPiece> pieces;
    // Trimming first and then adding one space leaves a single gap between the text and the number
    // that follows in another font.
    pieces.push_back(ParagraphPiece::shapedText(fontFrom(kHafsAsset, inputs.fontSize), text.trimmed() + u' ', lineHeight,
                                                inputs.textColor));
    pieces.push_back(ParagraphPiece::shapedText(fontFrom(QuranFontsService::kAyahNumberAsset, numberSize),
                                                arabicIndicDigits(ayah.numberInSurah), lineHeight, inputs.primary));
    ParagraphOptions options;
    options.align = align;
    content->paragraph = MushafParagraph(std::move(pieces), options);
    return content;
}

} // namespace

GetSingleAyah::Result GetSingleAyah::build(const SingleAyahInputs& inputs, PageReaderState& state,
                                           const QuranGetters& quran, PageBlockCache& cache,
                                           const std::function<void(const QString&)>& rebuild)
{
    Result result;
    applyTajweed(state, inputs.isTajweed);
    // Rejected before any lookup, so the getters are not asked about a surah outside 1 to 114.
    if (inputs.surahNumber < 1 || inputs.surahNumber > 114) {
        result.shown = Shown::invalidSurah;
        result.message = ql::singleAyahBadSurah(QStringLiteral("ar"));
        return result;
    }
    // Looked up only when not given: a search lists hundreds of ayahs it already holds.
    const AyahModel ayah =
        inputs.ayahs ? *inputs.ayahs : quran.getSingleAyahByAyahAndSurahNumber(inputs.ayahNumber, inputs.surahNumber);
    const int page =
        inputs.pageIndex ? *inputs.pageIndex : quran.getPageNumberByAyahAndSurahNumber(inputs.ayahNumber, inputs.surahNumber);
    result.page = page;
    // Must be sampled before the load below. It tells a font that was already there from one this
    // call brings in, and both the rebuild notice and the fallback further down depend on it.
    const bool wasReady = QuranFontsService::isPageReady(page);
    // The page font service loads synchronously here; the view is told once it is ready.
    auto loading = QuranFontsService::ensurePagesLoaded(page, 0);
    Q_UNUSED(loading);
    // The callback runs inside this call, before the result is returned. A build made after that
    // finds the page ready and does not notify again.
    if (!wasReady && QuranFontsService::isPageReady(page) && rebuild)
        rebuild(QStringLiteral("single_ayah_%1-%2").arg(inputs.surahNumber).arg(inputs.ayahNumber));
    readerLog(QStringLiteral("GetSingleAyah"), QStringLiteral("surahNumber: %1, ayahNumber: %2, pageNumber: %3")
                                                   .arg(inputs.surahNumber).arg(inputs.ayahNumber).arg(page));
    if (ayah.text.isEmpty()) {
        result.shown = Shown::missingAyah;
        result.message = ql::singleAyahMissing(QStringLiteral("ar"));
        return result;
    }
    if (!state.isQpcV4Enabled()) {
        result.shown = Shown::traditional;
        result.content = textParagraph(inputs, ayah, 2.0, inputs.fontSize, ParagraphAlign::justify);
        return result;
    }
    // Tests the state from before the load, so the call that loads the font still returns text and
    // a later build for the same page gives the glyphs. With a font size of 24 the number is drawn
    // at 28 here.
    if (!wasReady) {
        result.shown = Shown::fallback;
        result.content = textParagraph(inputs, ayah, 1.7, inputs.fontSize + 4, inputs.textAlign);
        return result;
    }
    const std::vector<QpcV4RenderBlock>& blocks = cache.blocksFor(page);
    if (blocks.empty()) {
        result.shown = Shown::progress;
        return result;
    }
    std::vector<QpcV4WordSegment> segments;
    for (const QpcV4RenderBlock& block : blocks) {
        if (const auto* line = std::get_if<QpcV4AyahLineBlock>(&block)) {
            for (const QpcV4WordSegment& segment : line->segments) {
                // Both numbers are compared because a page can hold several surahs and ayah
                // numbers restart in each.
                if (segment.surah == inputs.surahNumber && segment.ayah == inputs.ayahNumber)
                    segments.push_back(segment);
            }
        }
    }
    // A page without words for this ayah falls back to its text instead of an empty paragraph.
    if (segments.empty()) {
        result.shown = Shown::traditional;
        result.content = textParagraph(inputs, ayah, 2.0, inputs.fontSize, ParagraphAlign::justify);
        return result;
    }
    auto content = std::make_shared<LineContent>();
    std::vector<ParagraphPiece> pieces;
    for (size_t i = 0; i < segments.size(); ++i) {
        const QpcV4WordSegment& segment = segments[i];
        WordSpanArgs args;
        if (segment.isEndMark)
            args.endMarkGlyph = segment.glyphText;
        args.ayahNumber = segment.ayah;
        args.ayahUq = segment.ayahUq;
        args.glyphText = segment.glyphText;
        args.fontSize = inputs.fontSize;
        args.isDark = inputs.isDark;
        args.wordRef = WordRef{segment.surah, segment.ayah, segment.wordNumber};
        args.hasRecitationDiff = state.recitationsDiffer && state.recitationsDiffer(args.wordRef);
        // Page numbers count from 1 and the span's page index from 0, so page 5 is passed as 4.
        args.pageIndex = page - 1;
        // With the ayah number switched off, the last word is passed as an ordinary one.
        args.isAyahEnd = inputs.showAyahNumber && segment.isAyahEnd;
        args.textColor = inputs.textColor;
        args.wordId = segment.wordId;
        // The index handed over is the word's position in the same vector that becomes
        // content->segments, so the two must stay in step.
        for (ParagraphPiece& piece : qpcV4SpanSegment(args, state, static_cast<int>(i)))
            pieces.push_back(std::move(piece));
    }
    ParagraphOptions options;
    options.align = inputs.textAlign;
    options.breakBetweenTags = true;
    content->paragraph = MushafParagraph(std::move(pieces), options);
    // Moved only after the loop, which reads the segments by reference.
    content->segments = std::move(segments);
    result.shown = Shown::glyphs;
    result.content = std::move(content);
    return result;
}

} // namespace mushafcore
