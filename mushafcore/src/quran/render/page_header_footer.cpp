/*
 * Builds the texts above and below a printed page and draws them. paint sets the ink and hands
 * over to paintHead and paintFoot, which take their labels from the division names, the interface
 * words and QuranGetters. headLayout measures with the same font helpers that the drawing uses, so
 * a font changed in one place only would no longer fit its box. pageIndex counts from 0, and even
 * indexes are right-hand pages. The row heights are written out separately in pageBox, reach,
 * headRow and paintFoot and have to change together.
 */
#include "quran/render/page_header_footer.h"

#include "core/l10n/arabic_ordinals.h"
#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_getters.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace mushafcore {

namespace {

const QColor kInk(0xFF77554Bu);

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The number is padded to three digits, so surah 2 becomes " surah002 ". The spaces on both sides
// keep neighbouring words apart when they are joined without a separator.
QString surahWord(int number) { return QStringLiteral(" surah%1 ").arg(number, 3, 10, QChar(u'0')); }

QFont assetFont(const QString& asset, const QString& fallback, double pixelSize)
{
    QFont font(ShapingFonts::familyOf(asset).value_or(fallback));
    // QFont accepts only pixel sizes above zero, so a size that rounds to 0, such as 0.4, becomes
    // 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

QFont naskh(double pixelSize)
{
    QFont font(QStringLiteral("Noto Naskh Arabic"));
    font.setFamilies({QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans Bengali"),
                      QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Ethiopic"),
                      QStringLiteral("Noto Sans CJK KR")});
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

void drawSajdaIcon(QPainter& painter, const QRectF& box)
{
    // Loaded once, on the first call, and kept for the life of the process. A failed read or an
    // unreadable picture is remembered as null, so it is not tried again and the sajda marker then
    // shows its word without the icon.
    static QSvgRenderer* icon = [] {
        try {
            auto* renderer = new QSvgRenderer(PackagedAssets::read(QStringLiteral("packages/mushafcore/assets/svg/sajdaIcon.svg")));
            return renderer->isValid() ? renderer : nullptr;
        } catch (const std::exception&) {
            return static_cast<QSvgRenderer*>(nullptr);
        }
    }();
    if (!icon)
        return;
    // Tinted by drawing the picture as a mask of the ink.
    QImage mask(box.size().toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    // The mask has two pixels for each unit of the box, 30 x 30 for the 15 x 15 icon, so it keeps
    // detail on denser screens. A new QImage holds undefined pixels and has to be cleared before
    // drawing.
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        icon->render(&p, QRectF(QPointF(0, 0), mask.size()));
        // SourceIn keeps the ink only where the icon has already left opacity, soft edges
        // included. The icon therefore has to be rendered before this fill.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(mask.rect(), kInk);
    }
    painter.drawImage(box, mask);
}

} // namespace

bool MushafDivisionNames::appliesTo(const QString& code)
{
    // Arabic, and every language outside the reader's 21: those whose texts fall back to the Arabic one.
    QlTexts own;
    own.fa = QStringLiteral("fa");
    own.id = QStringLiteral("id");
    own.ur = QStringLiteral("ur");
    // Language tags stand in for real texts here: qlPick chooses among them as it would among
    // translations, and getting "ar" back means that this language is served the Arabic text.
    // Persian, Indonesian and Urdu are given tags of their own so that they can be told apart from
    // that case.
    return qlPick(code, QStringLiteral("ar"), QStringLiteral("en"), own) == QLatin1String("ar");
}

QString MushafDivisionNames::ordinal(int n)
{
    if (n < 1 || n > 60)
        throw std::invalid_argument("n");
    const int t = n / 10;
    const int u = n % 10;
    if (t == 0)
        return utf8(ArabicOrdinals::kClassicalUnits[u - 1]);
    // Has to come before the teens: 10 has t = 1 and u = 0, and index u - 1 would there point
    // before the start of the array.
    if (u == 0)
        return utf8(ArabicOrdinals::kClassicalTens[t - 1]);
    if (t == 1)
        return utf8(ArabicOrdinals::kClassicalTeens[u - 1]) + utf8(ArabicOrdinals::kClassicalTeenTen);
    // The unit comes first, then "and", then the ten: 34 joins unit 4 to ten 3. A unit of 1 has
    // its own form after a ten, so 21 does not use the plain word for first.
    return utf8(u == 1 ? ArabicOrdinals::kClassicalOneOfTens : ArabicOrdinals::kClassicalUnits[u - 1])
           + utf8(ArabicOrdinals::kClassicalAnd) + utf8(ArabicOrdinals::kClassicalTens[t - 1]);
}

QString MushafDivisionNames::juz(int n)
{
    // Checked here as well because ordinal accepts numbers up to 60, while there are only 30 juz.
    if (n < 1 || n > 30)
        throw std::invalid_argument("juz");
    return utf8(ArabicOrdinals::kClassicalJuz) + ordinal(n);
}

QString MushafDivisionNames::hizb(int n)
{
    if (n < 1 || n > 60)
        throw std::invalid_argument("n");
    return utf8(ArabicOrdinals::kClassicalHizb) + ordinal(n);
}

QString MushafDivisionNames::hizbQuarter(int q)
{
    if (q < 1 || q > 240)
        throw std::invalid_argument("quarter");
    static const char* const prefixes[] = {"", "١/٤ ", "١/٢ ", "٣/٤ "};
    // Subtracting 1 first makes the quarters of one hizb share a quotient: 4 gives remainder 3 and
    // hizb 1, and 5 gives remainder 0 and hizb 2, with no fraction in front.
    return utf8(prefixes[(q - 1) % 4]) + hizb((q - 1) / 4 + 1);
}

QString MushafDivisionNames::juzGlyph(int n)
{
    if (n < 1 || n > 30)
        throw std::invalid_argument("juz");
    return QString(QChar(0xE000 + n));
}

QString DivisionWords::juzWord(const QString& code) { return ql::pageJuzWord(code); }
QString DivisionWords::hizbWord(const QString& code) { return ql::pageHizbWord(code); }
QString DivisionWords::sajdaWord(const QString& code) { return ql::pageSajdaWord(code); }

QString PageHeaderFooter::hizbLabelOf(const QuranGetters& quran, int pageIndex, const QString& code)
{
    // This getter takes a page number counted from 1, hence the + 1; getJuzByPage and
    // isThereAnySajdaInPage are given the index itself. When no quarter opens on the page the
    // label is empty and the foot shows nothing in its place.
    const std::optional<int> quarter = quran.hizbQuarterOpenedByPage(pageIndex + 1);
    if (!quarter)
        return QString();
    QString label = MushafDivisionNames::appliesTo(code)
        ? MushafDivisionNames::hizbQuarter(*quarter)
        : quran.getHizbQuarterDisplayByPage(pageIndex + 1).replace(QStringLiteral("الحزب"), DivisionWords::hizbWord(code));
    // The reader's numbers: Arabic-Indic digits in Arabic, Western digits beside another language's words,
    // the quarter's fraction included, so one label never mixes the two.
    return MushafDivisionNames::appliesTo(code) ? convertNumbersAccordingToLang(label, code)
                                                : convertArabicNumbersToEnglish(label);
}

PageHeaderFooter::JuzLabel PageHeaderFooter::juzLabel(const QuranGetters& quran, int pageIndex, const QString& code)
{
    const int juz = quran.getJuzByPage(pageIndex).juz;
    // The range check keeps an unexpected juz from throwing in juzGlyph; it falls through to the
    // plain "word: number" form. The glyph is a private-use character that means nothing outside
    // its font, so the spelled-out name goes along in spoken.
    if (MushafDivisionNames::appliesTo(code) && juz >= 1 && juz <= 30)
        return {true, MushafDivisionNames::juzGlyph(juz), MushafDivisionNames::juz(juz)};
    const QString text =
        convertNumbersAccordingToLang(DivisionWords::juzWord(code) + QStringLiteral(": ") + QString::number(juz), code);
    return {false, text, text};
}

QStringList PageHeaderFooter::surahNameWords(const QuranGetters& quran, int pageIndex)
{
    QStringList words;
    for (const SurahModel& surah : quran.getSurahsByPageNumber(pageIndex + 1))
        words << surahWord(surah.number);
    return words;
}

QRectF PageHeaderFooter::pageBox(const QRectF& area, bool portrait)
{
    // Leaves room for the rows of headRow and paintFoot. In portrait the head row ends 32 px below
    // the area's top and the page starts at 40; the foot row starts 36 px above the bottom and the
    // page ends at 40. A 900 px high area leaves 820 for the page.
    if (portrait)
        return area.adjusted(0, 40, 0, -40);
    return area.adjusted(0, 4 + 44, 0, -(44));
}

QRectF PageHeaderFooter::reach(const QRectF& area, bool portrait, bool head)
{
    // The rows are 40 (44) px high; glyphs of their fonts stand at most a row out.
    const double row = portrait ? 40 : 44;
    // The band is three rows high, with the drawn row in the middle. In portrait the head row runs
    // from -8 to 32 relative to the area's top and the band from -48 to 72; the foot band runs
    // from 80 px above the area's bottom to 40 px below it.
    return head ? QRectF(area.left(), area.top() - 8 - row, area.width(), 3 * row)
                : QRectF(area.left(), area.bottom() - 2 * row, area.width(), 3 * row);
}

bool PageHeaderFooter::reaches(const QRectF& area, bool portrait, const QRectF& rect)
{
    return rect.intersects(reach(area, portrait, true)) || rect.intersects(reach(area, portrait, false));
}

namespace {

constexpr double kHeadPad = 16;
constexpr double kHeadGap = 12;

QRectF headRow(const QRectF& area, bool portrait)
{
    return QRectF(area.left() + kHeadPad, area.top() - 8, area.width() - 2 * kHeadPad, portrait ? 40 : 44);
}

QFont headJuzFont(bool glyph, bool portrait)
{
    return glyph ? assetFont(QStringLiteral("packages/mushafcore/assets/fonts/juzName.ttf"), QStringLiteral("Noto Naskh Arabic"),
                             portrait ? 24 : 30)
                 : naskh(portrait ? 18 : 22);
}

QFont headNamesFont(bool portrait)
{
    QFont font = assetFont(QStringLiteral("packages/mushafcore/assets/fonts/surah-name-v4.ttf"),
                           QStringLiteral("Noto Naskh Arabic"), portrait ? 26 : 32);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 5.0);
    return font;
}

// The names laid out on one left-to-right line: their key text is ASCII.
struct HeadNamesLine {
    // The QTextLine points into this layout and is valid only while the layout lives. Holding the
    // layout by pointer keeps its address when the struct is moved.
    std::unique_ptr<QTextLayout> layout;
    QTextLine line;
};

HeadNamesLine layOutHeadNames(const QFont& font, const QString& text)
{
    HeadNamesLine laid{std::make_unique<QTextLayout>(text, font), QTextLine()};
    QTextOption option;
    // The names arrive already reversed for display, so the line must run left to right and keep
    // them in that order.
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    laid.line = laid.layout->createLine();
    laid.layout->endLayout();
    return laid;
}

// Each surah name is one wide ligature glyph made of many overlapping pieces of
// letters. Qt's text drawing loses or shifts pieces of such glyphs at some sizes
// and painter scales (a letter gone, a word broken apart), so the head fills the
// glyphs' outlines itself, from the same shaping.
void fillHeadNameOutlines(QPainter& painter, const PageHeaderFooter::HeadLayout& layout, const QFont& font)
{
    const HeadNamesLine laid = layOutHeadNames(font, layout.namesText);
    QPainterPath path;
    // The pieces of a name overlap, and with the default odd-even rule the overlaps would turn
    // into holes.
    path.setFillRule(Qt::WindingFill);
    for (const QGlyphRun& run : laid.layout->glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            QPainterPath glyph = raw.pathForGlyph(glyphs[i]);
            // Only the horizontal position is taken; the height is set for the whole path by the
            // baseline below.
            glyph.translate(positions[i].x(), 0);
            path.addPath(glyph);
        }
    }
    // The baseline where the font's ascent and descent stand centred in the names' box.
    const QFontMetricsF metrics(font);
    const double s = layout.namesScale;
    QTransform place;
    // With an ascent of 20, a descent of 10 and scale 1 the baseline lies 5 below the centre, and
    // the text then reaches 15 up and 15 down. The translation is set before the scale so that the
    // box position itself is not scaled.
    place.translate(layout.namesBox.left(), layout.namesBox.center().y() + s * (metrics.ascent() - metrics.descent()) / 2);
    place.scale(s, s);
    painter.fillPath(place.map(path), painter.pen().color());
}

void paintHead(QPainter& painter, const QRectF& area, const QuranGetters& quran, int pageIndex, const QString& code,
               bool portrait, bool rtl)
{
    const PageHeaderFooter::HeadLayout layout = PageHeaderFooter::headLayout(area, quran, pageIndex, code, portrait, rtl);
    const PageHeaderFooter::JuzLabel juz = PageHeaderFooter::juzLabel(quran, pageIndex, code);
    painter.setFont(headJuzFont(juz.glyph, portrait));
    painter.drawText(layout.juzBox, Qt::AlignCenter, juz.text);
    if (!layout.namesText.isEmpty())
        fillHeadNameOutlines(painter, layout, headNamesFont(portrait));
}

} // namespace

PageHeaderFooter::HeadLayout PageHeaderFooter::headLayout(const QRectF& area, const QuranGetters& quran, int pageIndex,
                                                          const QString& code, bool portrait, bool rtl)
{
    const bool isRight = pageIndex % 2 == 0;
    // The juz label at the row's start on a right-hand page, the surah names at its end.
    const QRectF head = headRow(area, portrait);
    const JuzLabel juz = juzLabel(quran, pageIndex, code);
    // The label changes sides with each page and again with the interface direction: on page index
    // 0 it stands at the right in a right-to-left interface and at the left otherwise. The names
    // take the other side.
    const bool juzAtRight = isRight == rtl;
    const double juzWidth = std::min(head.width(), QFontMetricsF(headJuzFont(juz.glyph, portrait)).horizontalAdvance(juz.text));
    HeadLayout layout;
    layout.juzBox = QRectF(juzAtRight ? head.right() - juzWidth : head.left(), head.top(), juzWidth, head.height());
    // Read from right to left: the page's first surah stands at the right.
    QStringList names = surahNameWords(quran, pageIndex);
    // For surahs 112, 113 and 114 the line holds 114, 113, 112 from left to right, which puts 112
    // at the right.
    std::reverse(names.begin(), names.end());
    layout.namesText = names.join(QString());
    const HeadNamesLine laid = layOutHeadNames(headNamesFont(portrait), layout.namesText);
    const double natural = laid.line.naturalTextWidth();
    const double room = std::max(0.0, head.width() - juzWidth - kHeadGap);
    // Names are only ever shrunk. With a 568 px row and a 100 px label, 568 - 100 - 12 leaves 456;
    // names 600 px wide get the scale 0.76, while names of 400 px keep 1.
    layout.namesScale = natural > room && natural > 0 ? room / natural : 1.0;
    const double width = natural * layout.namesScale;
    const double height = laid.line.height() * layout.namesScale;
    layout.namesBox = QRectF(juzAtRight ? head.left() : head.right() - width, head.center().y() - height / 2, width, height);
    return layout;
}

namespace {

void paintFoot(QPainter& painter, const QRectF& area, const QuranGetters& quran, int pageIndex, const QString& code,
               bool portrait)
{
    const bool isRight = pageIndex % 2 == 0;
    const double pad = kHeadPad;
    // Footer: the page number in the middle, the hizb label and the sajda marker at the sides.
    const QRectF foot(area.left() + pad, area.bottom() - (portrait ? 36 : 40), area.width() - 2 * pad, portrait ? 36 : 40);
    painter.setFont(naskh(portrait ? 20 : 22));
    painter.drawText(foot, Qt::AlignCenter, convertMushafNumbers(QString::number(pageIndex + 1)));
    const QString hizb = PageHeaderFooter::hizbLabelOf(quran, pageIndex, code);
    painter.setFont(naskh(portrait ? 18 : 22));
    // The side depends on the page alone, not on the interface direction as in the head. The sajda
    // marker goes to the opposite side, so the two stay apart with the page number between them.
    painter.drawText(foot, Qt::AlignVCenter | (isRight ? Qt::AlignRight : Qt::AlignLeft), hizb);
    if (quran.isThereAnySajdaInPage(pageIndex)) {
        const QString word = DivisionWords::sajdaWord(code);
        // The word is the interface's, in the interface face of its language.
        QFont font(qlFontFamily(qlUiFont(code)));
        font.setPixelSize(portrait ? 13 : 18);
        const double wordWidth = QFontMetricsF(font).horizontalAdvance(word);
        const double width = 15 + 8 + wordWidth;
        const double left = isRight ? foot.left() : foot.right() - width;
        // The marker is 20 px high and centred in the foot: a 15 px icon, set 2.5 px down to
        // centre it, then an 8 px gap, so the word starts at 23.
        const QRectF row(left, foot.center().y() - 10, width, 20);
        drawSajdaIcon(painter, QRectF(row.left(), row.top() + 2.5, 15, 15));
        painter.setFont(font);
        painter.drawText(QRectF(row.left() + 23, row.top(), wordWidth + 1, 20), Qt::AlignVCenter, word);
    }
}

} // namespace

void PageHeaderFooter::paint(QPainter& painter, const QRectF& area, const QuranGetters& quran, int pageIndex,
                             const QString& code, bool portrait, bool rtl, Part part)
{
    painter.save();
    // Has to be set before the head is drawn, because the name outlines are filled with the pen's
    // colour. The save and restore around it give the caller its own pen and font back.
    painter.setPen(kInk);
    if (part != Part::foot)
        paintHead(painter, area, quran, pageIndex, code, portrait, rtl);
    if (part != Part::head)
        paintFoot(painter, area, quran, pageIndex, code, portrait);
    painter.restore();
}

} // namespace mushafcore
