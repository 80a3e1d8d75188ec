/*
 * Draws sample pictures of pages, spreads, ayah marks, surah banners and tajweed colours and saves
 * them as PNG files in one folder. Each helper returns a finished QImage and leaves the saving to
 * writeAll, which walks fixed lists of pages and looks. Page fonts have to be loaded before a page
 * is drawn; writeAll does this in its loops, and spreadShot does it for its own two pages. A
 * failed save does not stop the run, but makes the final answer false.
 */
#include "quran/render/mushaf_shots.h"

#include "mushafcore/tajweed_rules_list.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "quran/colour_font_registry.h"
#include "quran/render/ayah_marks.h"
#include "quran/render/decoded_asset_image.h"
#include "quran/render/page_assembly.h"
#include "quran/render/page_header_footer.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace mushafcore {

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 1100;

bool save(const QImage& image, const QString& folder, const QString& name)
{
    // QImage takes the format from the name's extension. It answers false for a file it cannot
    // write and also for a null image, which is how an empty lineZoomShot shows up in the result.
    return image.save(QDir(folder).filePath(name));
}

struct Shot {
    std::shared_ptr<const QpcV4PageRenderer> renderer;
    std::shared_ptr<const QuranGetters> quran;
};

// A page as the reader frames it: head and foot around the (framed) page.
QImage pageShot(const Shot& shot, int page, bool dark, bool flowing, PageFrameStyle frame = PageFrameStyle::none,
                 const QString& language = QStringLiteral("ar"), const PageReaderState& given = PageReaderState{},
                 const std::vector<int>& bookmarked = {}, QSize size = QSize(kWidth, kHeight),
                 QSizeF window = QSizeF(kWidth, kHeight))
{
    PageReaderState state = given;
    // Replaces any zoom in the given state, so callers choose between the two looks through
    // flowing alone.
    state.zoom = flowing ? 1.5 : 1.0;
    PageLook look;
    look.isDark = dark;
    look.textColor = dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu);
    look.markColor = QColor(0xFF907339u);
    look.bookmarkedAyahs = bookmarked;
    const ScreenMetrics screen = ScreenMetrics::forWindow(window);
    PageBlockCache cache(shot.renderer);
    // Pages are counted from 1 here and in the file names, but from 0 by MushafPage and the head
    // and foot, hence page - 1.
    MushafPage built(page - 1, look);
    // A flowing page gets twice the height, 2200 instead of 1100, and all the boxes below are
    // worked out from that.
    const int height = flowing ? size.height() * 2 : size.height();
    QImage image(size.width(), height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the background has to be filled in before anything
    // is drawn over it.
    image.fill(state.background(dark));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, size.width(), height);
    // Judged by the picture, not the window: half of a 1600 by 900 spread is 800 by 900 and counts
    // as portrait.
    const bool portrait = area.height() >= area.width();
    const QRectF box = PageHeaderFooter::pageBox(area, portrait);
    const FramedLeafLayout framed = FramedLeafLayout::of(frame, box.width(), box.height(), [](double, double h) { return h; });
    // The frame goes down before the page, which is then drawn over it; save and restore keep its
    // translation away from the page and from the head and foot.
    if (auto painterOfFrame = PageFrameStyles::painter(frame)) {
        painter.save();
        painter.translate(box.topLeft() + framed.frameRect.topLeft());
        painterOfFrame->paint(painter, framed.frameRect.size());
        painter.restore();
    }
    const QPointF childOrigin = box.topLeft() + framed.childTransform.map(QPointF(0, 0));
    // When the layout answers false, the picture still has its background, frame, head and foot,
    // but no page.
    if (built.layout(cache, state, screen, framed.childMax))
        built.paint(painter, childOrigin);
    PageHeaderFooter::paint(painter, area, *shot.quran, page - 1, language, portrait, language == QLatin1String("ar"));
    return image;
}

// Two facing pages as a landscape window shows them: the right-hand page (odd
// number) on the right.
QImage spreadShot(const Shot& shot, int right, bool dark)
{
    const QSize window(1600, 900);
    const QSize half(window.width() / 2, window.height());
    // Not filled, because the two halves of 800 pixels cover all 1600.
    QImage image(window, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int page : {right, right + 1}) {
        QuranFontsService::ensurePagesLoaded(page, 0);
        const QImage one = pageShot(shot, page, dark, false, PageFrameStyle::none, QStringLiteral("ar"),
                                    PageReaderState{}, {}, half, QSizeF(window));
        // For 255 as the right page, 255 is drawn at x 800 and 256 at x 0, the order of a book
        // read from right to left.
        painter.drawImage(page == right ? half.width() : 0, 0, one);
    }
    return image;
}

QImage marksShot(bool dark)
{
    PageReaderState state;
    const QColor background = state.background(dark);
    const QColor ink = dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu);
    QImage image(900, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Numbers of one, two and three digits, since each mark has to hold them all.
    const int numbers[] = {7, 48, 286};
    // The built-in print's mark: the number in the tinted ayah-number font.
    for (int i = 0; i < 3; ++i) {
        const AyahMarkStyle style = ayahMarkStyle(dark, QColor(0xFF907339u), 60, state);
        // If the font cannot be registered, the family stays empty and Qt picks one, so the
        // picture is drawn all the same.
        QFont font(ShapingFonts::familyOf(QuranFontsService::kAyahNumberAsset).value_or(QString()));
        font.setPixelSize(static_cast<int>(style.fontSize));
        MushafParagraph mark({ParagraphPiece::shapedText(font, arabicIndicDigits(numbers[i]), 1.5, style.colour,
                                                         ColourFontRegistry::instance().font(style.family))},
                             {});
        // paint draws only what layout has placed, so without this call nothing would appear.
        mark.layout();
        mark.paint(painter, QPointF(40 + i * 100, 20));
    }
    // The 1405 print's vector mark and the 1421 print's picture mark.
    const MarkColours classic = Mushaf1405AyahMark::forPalette(QColor(0xFF907339u), background, true);
    // The picture is painted just once and nothing here listens for changed, so the shared image
    // has to be decoded before the loop.
    Madinah1421AyahMark::image().load();
    for (int i = 0; i < 3; ++i) {
        Mushaf1405AyahMark::paint(painter, QPointF(360 + i * 90, 80), 90, numbers[i], ink, classic);
        Madinah1421AyahMark::paint(painter, QPointF(90 + i * 110, 0), 270, 90, QPointF(0.0332, 0.209), numbers[i],
                                   Madinah1421AyahMark::numberInk(ink));
    }
    // A stopped ayah's number.
    return image;
}

QImage bannerShot(SurahFrameStyle style, bool dark)
{
    QImage image(640, 100, QImage::Format_ARGB32_Premultiplied);
    PageReaderState state;
    image.fill(state.background(dark));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The banner of 600 by 80 leaves a margin of 20 at the sides and 10 above and below.
    SurahFrame::paint(painter, QRectF(20, 10, 600, 80), style, 2, QString(), dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu));
    return image;
}

// One printed line large (the nth ayah line of the page), to judge the letters' dots and colours.
QImage lineZoomShot(const Shot& shot, int page, bool tajweed, bool dark = false, int nth = 0)
{
    PageReaderState state;
    state.tajweed = tajweed;
    PageBlockCache cache(shot.renderer);
    for (const QpcV4RenderBlock& block : cache.blocksFor(page)) {
        const auto* line = std::get_if<QpcV4AyahLineBlock>(&block);
        // Blocks that are not ayah lines are skipped before nth is touched, so they do not count.
        // With nth at 1, the first ayah line lowers it to 0 and the second is drawn.
        if (!line || nth-- > 0)
            continue;
        QpcV4RichTextLine component;
        component.pageIndex = page - 1;
        component.isDark = dark;
        component.textColor = dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu);
        component.markColor = QColor(0xFF907339u);
        component.segments = line->segments;
        const auto content = component.buildRichText(state, 90, 2.0);
        // An infinite width keeps the line unbroken and makes the content's size its natural
        // width, from which the picture is sized with margins of 20 and 10.
        content->layout(std::numeric_limits<qreal>::infinity());
        QImage image(content->size().toSize() + QSize(40, 20), QImage::Format_ARGB32_Premultiplied);
        image.fill(state.background(dark));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        content->paint(painter, QPointF(20, 10));
        return image;
    }
    // A page with fewer ayah lines than asked for gives a null image, which save reports as a
    // failure.
    return {};
}

// The page in tajweed colours with the legend's colours and names beside it, as
// the reader's tajweed legend lists them.
QImage tajweedShot(const Shot& shot, int page, bool dark)
{
    const QImage pageImage = pageShot(shot, page, dark, false);
    constexpr int kLegendWidth = 420;
    QImage image(pageImage.width() + kLegendWidth, pageImage.height(), QImage::Format_ARGB32_Premultiplied);
    PageReaderState state;
    image.fill(state.background(dark));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, pageImage);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    // Rows start every 48 pixels from 60, so a swatch of 34 leaves 14 to the next. In a height of
    // 1100, 21 rows fit whole, the last from 1020 to 1054.
    qreal y = 60;
    for (const TajweedRuleModel& rule : getTajweedRulesListForLanguage(QStringLiteral("en"))) {
        const QRectF swatch(pageImage.width() + 16, y, 34, 34);
        painter.setPen(Qt::NoPen);
        painter.setBrush(rule.qcolor());
        painter.drawRoundedRect(swatch, 4, 4);
        painter.setPen(dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu));
        // On a page 700 wide the text starts at 762 and is 350 wide, ending 8 pixels before the
        // right edge at 1120. Longer names wrap inside that width.
        painter.drawText(QRectF(swatch.right() + 12, y, kLegendWidth - 70, 34), Qt::AlignVCenter | Qt::TextWordWrap,
                         rule.nameFor(QStringLiteral("en")));
        y += 48;
    }
    return image;
}

} // namespace

bool MushafShots::writeAll(const QString& folder, std::shared_ptr<const QpcV4PageRenderer> renderer,
                           std::shared_ptr<const QuranGetters> quran)
{
    // The result is not checked here; if the folder cannot be made, the saves fail and the answer
    // is false.
    QDir().mkpath(folder);
    const Shot shot{std::move(renderer), std::move(quran)};
    bool ok = true;
    for (int page : {1, 2, 3, 50, 255, 597, 598, 604}) {
        QuranFontsService::ensurePagesLoaded(page, 0);
        for (bool dark : {false, true}) {
            for (bool flowing : {false, true}) {
                // Page 3, flowing and dark, becomes page003-flowing-dark.png; the three digits
                // keep the files in page order when sorted by name.
                const QString name = QStringLiteral("page%1-%2-%3.png")
                                         .arg(page, 3, 10, QChar(u'0'))
                                         .arg(flowing ? QStringLiteral("flowing") : QStringLiteral("printed"))
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                // save stands before && ok on purpose: the other way round, the first failure
                // would keep every later picture from being drawn and written.
                ok = save(pageShot(shot, page, dark, flowing), folder, name) && ok;
            }
        }
    }
    // Page 3 here, and page 50 below, are drawn without loading fonts again, because the loop
    // above has already asked for both. Taking either page out of that list would mean loading it
    // here.
    for (PageFrameStyle frame : {PageFrameStyle::none, PageFrameStyle::madinah1405, PageFrameStyle::blueArabesque,
                                 PageFrameStyle::madinah1421}) {
        ok = save(pageShot(shot, 3, false, false, frame), folder,
                  QStringLiteral("frame-%1.png").arg(PageFrameStyles::name(frame))) && ok;
    }
    // English head and foot; a selected ayah, a bookmarked one, the word open in the word panel and a stopped ayah.
    ok = save(pageShot(shot, 50, false, false, PageFrameStyle::none, QStringLiteral("en")), folder,
              QStringLiteral("page050-printed-light-english.png")) && ok;
    PageReaderState marked;
    // Selected, bookmarked and stopped ayahs are given by their unique number, looked up from
    // surah and ayah. Each mark falls on a different ayah of surah 2, so none hides another.
    marked.selectedAyahs = {shot.quran->getAyahUnqNumberBySurahAndAyahNumber(2, 8)};
    marked.selectedWord = WordRef{2, 10, 3};
    marked.stoppedAyahs = {shot.quran->getAyahUnqNumberBySurahAndAyahNumber(2, 13)};
    // Lists the one ayah just put into stoppedAyahs; begin may be read because that set is not
    // empty.
    marked.stoppedOrder = {*marked.stoppedAyahs.begin()};
    ok = save(pageShot(shot, 3, false, false, PageFrameStyle::none, QStringLiteral("ar"), marked,
                       {shot.quran->getAyahUnqNumberBySurahAndAyahNumber(2, 6)}),
              folder, QStringLiteral("page003-selection-bookmark-stop.png")) && ok;
    ok = save(lineZoomShot(shot, 3, true), folder, QStringLiteral("zoom-page003-line1-tajweed.png")) && ok;
    ok = save(lineZoomShot(shot, 3, false), folder, QStringLiteral("zoom-page003-line1-plain.png")) && ok;
    for (int page : {1, 2, 50, 582}) {
        QuranFontsService::ensurePagesLoaded(page, 0);
        for (bool dark : {false, true}) {
            const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
            ok = save(tajweedShot(shot, page, dark), folder,
                      QStringLiteral("tajweed-page%1-%2.png").arg(page, 3, 10, QChar(u'0')).arg(look)) && ok;
            // Lines count from 0 in the call and from 1 in the file name.
            for (int line = 0; line < 2; ++line)
                ok = save(lineZoomShot(shot, page, true, dark, line), folder,
                          QStringLiteral("tajweed-page%1-line%2-%3.png").arg(page, 3, 10, QChar(u'0')).arg(line + 1).arg(look)) && ok;
        }
    }
    // Each entry is the odd page on the right and brings the next one with it, so 603 also covers
    // 604. The file is named after the right page.
    for (int right : {1, 255, 597, 603}) {
        for (bool dark : {false, true}) {
            ok = save(spreadShot(shot, right, dark), folder,
                      QStringLiteral("spread%1-%2.png").arg(right, 3, 10, QChar(u'0'))
                          .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))) && ok;
        }
    }
    ok = save(marksShot(false), folder, QStringLiteral("marks-light.png")) && ok;
    ok = save(marksShot(true), folder, QStringLiteral("marks-dark.png")) && ok;
    // The styles are reached by casting 0 to 4, so a style added after the fifth gets no picture
    // until this bound is raised.
    for (int i = 0; i < 5; ++i) {
        const auto style = static_cast<SurahFrameStyle>(i);
        ok = save(bannerShot(style, false), folder, QStringLiteral("banner-%1.png").arg(SurahFrameStyles::name(style))) && ok;
    }
    return ok;
}

} // namespace mushafcore
