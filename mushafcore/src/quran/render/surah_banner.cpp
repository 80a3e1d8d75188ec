/*
 * Draws the ornamental surah frame with the surah's name fitted inside it, and the basmallah line,
 * and holds the reader's choice of frame. SurahFrameStyles maps a style to its picture,
 * measurements and stored name; SurahFrameGeometry scales those measurements to the available
 * space; SurahFrame::paint uses the result to place picture and name. Pictures and the basmallah
 * font are loaded on first use and shared by later paints.
 */
#include "mushafcore/surah_banner.h"

#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/packaged_assets.h"
#include "quran/colour_font_registry.h"
#include "quran/reader_log.h"
#include "quran/render/choice_storage.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <cmath>
#include <memory>

namespace mushafcore {

namespace {

// Indexed by the SurahFrameStyle value, so the order must match the enum and kFrameNames.
// Measurements are in units where the frame is 100 high: the number is the width, and the
// rectangle gives the name box by its top-left and bottom-right corners.
const std::array<SurahFrameSpec, 5> kFrames = {{
    {QStringLiteral("packages/mushafcore/assets/svg/surahFrameStandard.svg"), 872.674,
     QRectF(QPointF(239.8256, 9.593), QPointF(633.1396, 90.6977))},
    {QStringLiteral("packages/mushafcore/assets/svg/surahFrameMadinahLarge.svg"), 811.409,
     QRectF(QPointF(234.5638, 13.0872), QPointF(576.8457, 87.5838))},
    {QStringLiteral("packages/mushafcore/assets/svg/surahFrameMadinahPremium.svg"), 854.688,
     QRectF(QPointF(256.25, 7.8125), QPointF(598.4375, 91.4063))},
    {QStringLiteral("packages/mushafcore/assets/svg/surahFrameMadinah1405.svg"), 837.549,
     QRectF(QPointF(212.4514, 11.0895), QPointF(623.1518, 88.716))},
    {QStringLiteral("packages/mushafcore/assets/svg/surahFrameMadinah1421.svg"), 803.333,
     QRectF(QPointF(231.6667, 11.6667), QPointF(571.6667, 90.0))},
}};

constexpr double kNameMargin = 0.1; // of the name box's height, on every side

// These strings are what gets stored for the reader's choice. Renaming one makes an already stored
// choice fall back to standard.
const char* const kFrameNames[] = {"standard", "madinahLarge", "madinahPremium", "madinah1405", "madinah1421"};

const QString kSurahNameAsset = QStringLiteral("packages/mushafcore/assets/fonts/surahName.ttf");
const QString kBismillahAsset = QStringLiteral("packages/mushafcore/assets/fonts/bismillah.ttf");
const QString kBismillahFamily = QStringLiteral("packages/mushafcore/bismillah");

std::shared_ptr<QSvgRenderer> pictureOf(const QString& asset)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> pictures;
    if (const auto found = pictures.constFind(asset); found != pictures.constEnd())
        return *found;
    std::shared_ptr<QSvgRenderer> renderer;
    try {
        renderer = std::make_shared<QSvgRenderer>(PackagedAssets::read(asset));
        if (!renderer->isValid())
            renderer.reset();
    } catch (const std::exception& error) {
        readerLog(QStringLiteral("QuranSvg"), QStringLiteral("picture not loaded (") + asset + QStringLiteral("): ") +
                                                  QString::fromUtf8(error.what()));
    }
    // A failure is cached too, as a null pointer, so a picture that cannot be read is not read and
    // logged again at every paint.
    pictures.insert(asset, renderer);
    return renderer;
}

std::shared_ptr<const ColourFont> bismillahFont()
{
    ColourFontRegistry& registry = ColourFontRegistry::instance();
    if (!registry.contains(kBismillahFamily)) {
        try {
            registry.registerFont(kBismillahFamily, PackagedAssets::read(kBismillahAsset));
        } catch (const std::exception&) {
            // A failed read leaves the family unregistered, so the next call tries again.
            return nullptr;
        }
    }
    return registry.font(kBismillahFamily);
}

} // namespace

const SurahFrameSpec& SurahFrameStyles::spec(SurahFrameStyle style) { return kFrames[static_cast<size_t>(style)]; }

QString SurahFrameStyles::name(SurahFrameStyle style) { return QLatin1String(kFrameNames[static_cast<int>(style)]); }

// No name and an unknown name both give the standard frame, so a stale stored value still yields a
// valid style.
SurahFrameStyle SurahFrameStyles::fromName(const std::optional<QString>& name)
{
    if (name) {
        for (int i = 0; i < 5; ++i) {
            if (*name == QLatin1String(kFrameNames[i]))
                return static_cast<SurahFrameStyle>(i);
        }
    }
    return SurahFrameStyle::standard;
}

QString SurahFrameStyles::vecPath(const QString& path)
{
    // Swaps the four-character ending, so "a.svg" becomes "a.vec"; other paths come back
    // unchanged.
    return path.endsWith(QLatin1String(".svg")) ? path.chopped(4) + QStringLiteral(".vec") : path;
}

SurahFrameChoice& SurahFrameChoice::instance()
{
    static SurahFrameChoice choice;
    return choice;
}

// Announces the style even when it is the same as before, and neither calls onReaderChoice nor
// writes the choice back.
void SurahFrameChoice::load()
{
    m_style = SurahFrameStyles::fromName(storedChoiceName(StorageConstants::kSurahFrameStyle));
    emit changed();
}

// Listeners and the callback run after m_style is set, so they already see the new style. The
// choice is stored whether or not it came from the reader; byReader only controls the callback.
void SurahFrameChoice::select(SurahFrameStyle style, bool byReader)
{
    if (style == m_style)
        return;
    m_style = style;
    emit changed();
    if (byReader && onReaderChoice)
        onReaderChoice(style);
    storeChoiceName(StorageConstants::kSurahFrameStyle, SurahFrameStyles::name(style), QStringLiteral("SurahFrameChoice"), QStringLiteral("surah frame"));
}

void SurahFrameChoice::resetForTests()
{
    m_style = SurahFrameStyle::standard;
    onReaderChoice = nullptr;
}

// Finds the largest frame of the style's proportions within both limits. For the standard style
// with 872.674 by 50 available, the width alone would give a height of 100, so the height wins:
// the frame is 436.337 by 50, the name box about 40.55 high and the name font about 36.5.
SurahFrameGeometry SurahFrameGeometry::fit(SurahFrameStyle style, double maxWidth, double maxHeight)
{
    const SurahFrameSpec& spec = SurahFrameStyles::spec(style);
    double w = maxWidth;
    // An unbounded width gives an infinite height, which hands the decision to maxHeight in the
    // next step.
    double h = std::isfinite(maxWidth) ? w / (spec.aspect / 100) : std::numeric_limits<double>::infinity();
    if (h > maxHeight) {
        h = maxHeight;
        w = spec.aspect / 100 * maxHeight;
    }
    SurahFrameGeometry geometry;
    // With both limits infinite, or no height left, the default geometry is returned; paint sees
    // its empty size and draws nothing.
    if (!std::isfinite(w) || !std::isfinite(h) || h <= 0)
        return geometry;
    const double d = h / 100;
    geometry.size = QSizeF(w, h);
    geometry.nameBox = QRectF(spec.nameBox.left() * d, spec.nameBox.top() * d, spec.nameBox.width() * d,
                              spec.nameBox.height() * d);
    geometry.nameFontSize = 0.9 * geometry.nameBox.height();
    return geometry;
}

void SurahFrame::paint(QPainter& painter, const QRectF& box, SurahFrameStyle style, int surahNumber,
                       const QString& name, const QColor& colour)
{
    const SurahFrameGeometry geometry = SurahFrameGeometry::fit(style, box.width(), box.height());
    if (geometry.size.isEmpty())
        return;
    // The frame starts at the box's top-left corner, so spare room is left at the right or the
    // bottom.
    const QRectF frame(box.topLeft(), geometry.size);
    // Without a picture the name is still drawn in its place.
    if (const auto picture = pictureOf(SurahFrameStyles::spec(style).asset))
        picture->render(&painter, frame);
    // The name keeps clear of the box's edge line.
    const double margin = kNameMargin * geometry.nameBox.height();
    const QRectF nameBox = geometry.nameBox.translated(frame.topLeft()).adjusted(margin, margin, -margin, -margin);
    ParagraphPiece text;
    if (surahNumber >= 1 && surahNumber <= 114) {
        const std::optional<QString> family = ShapingFonts::familyOf(kSurahNameAsset);
        QFont font(family.value_or(QStringLiteral("Noto Naskh Arabic")));
        font.setPixelSize(std::max(1, static_cast<int>(geometry.nameFontSize)));
        // The name font is given the surah number as digits, not the name. Numbers outside 1 to
        // 114 take the other branch and draw the given name in a text font.
        text = ParagraphPiece::shapedText(font, QString::number(surahNumber), 1.0, colour);
    } else {
        QFont font(QStringLiteral("Noto Naskh Arabic"));
        font.setPixelSize(std::max(1, static_cast<int>(geometry.nameFontSize)));
        text = ParagraphPiece::shapedText(font, name, 1.0, colour);
    }
    MushafParagraph paragraph({text}, {});
    paragraph.layout();
    if (paragraph.placed().empty())
        return;
    // The name's ink, not its line box, goes into the name box: the long tails
    // of some names reach below the font's descent.
    const MushafParagraph::PlacedPiece& placed = paragraph.placed().front();
    QRectF ink;
    for (const PlacedGlyphs& glyphs : paragraph.pieces().front().glyphs) {
        // Each glyph's bounds are relative to its own origin, so they are shifted by the glyph's
        // position before being joined.
        for (qsizetype g = 0; g < glyphs.glyphs.size(); ++g)
            ink |= glyphs.raw.boundingRect(glyphs.glyphs[g]).translated(glyphs.positions.value(g));
    }
    // Moves the ink from baseline-relative to paragraph coordinates, the ones paint works in.
    ink.translate(placed.rect.left(), placed.baseline);
    // Text without visible outlines has no ink to divide by, so the paragraph's size stands in.
    if (ink.isEmpty())
        ink = QRectF(QPointF(0, 0), paragraph.size());
    // Only ever shrinks. In a box of 200 by 32, ink of 100 by 40 gives the smallest of 1, 2 and
    // 0.8, so the name is drawn at 0.8.
    const double scale = std::min({1.0, nameBox.width() / ink.width(), nameBox.height() / ink.height()});
    painter.save();
    painter.translate(nameBox.center());
    painter.scale(scale, scale);
    // With the origin at the box centre, painting at minus the ink centre makes the two centres
    // meet at any scale.
    paragraph.paint(painter, -ink.center());
    painter.restore();
}

// Surahs 2, 95 and 97 have their own glyph strings and every other number shares the last one. The
// characters are meant for the bismillah font.
QString BasmallahWidget::glyphsFor(int surahNumber)
{
    if (surahNumber == 2)
        return QStringLiteral("\uFC9A\uFC9B\uFC9E\uFCA4");
    if (surahNumber == 95 || surahNumber == 97)
        return QStringLiteral("\uFB57\uFCAB\uFCAE\uFCB4");
    return QStringLiteral("\uFCAA\uFCAB\uFCAE\uFCB4");
}

// Must build the same paragraph as paint, or the reserved space and the drawing drift apart; the
// colour does not matter for measuring. A padding of 10 adds 20 to the height.
QSizeF BasmallahWidget::size(int surahNumber, double fontSize, double verticalPadding)
{
    MushafParagraph paragraph({ParagraphPiece::colourText(bismillahFont(), glyphsFor(surahNumber), fontSize, kLineHeight, Qt::black)}, {});
    paragraph.layout();
    return QSizeF(paragraph.size().width(), paragraph.size().height() + 2 * verticalPadding);
}

void BasmallahWidget::paint(QPainter& painter, const QRectF& box, int surahNumber, double fontSize,
                            double verticalPadding, const QColor& colour)
{
    MushafParagraph paragraph({ParagraphPiece::colourText(bismillahFont(), glyphsFor(surahNumber), fontSize, kLineHeight, colour)}, {});
    paragraph.layout();
    const QSizeF size = paragraph.size();
    // Centred across the box but placed from its top, without scaling, so the box should be at
    // least as large as size() reports for the same arguments.
    paragraph.paint(painter, QPointF(box.center().x() - size.width() / 2, box.top() + verticalPadding));
}

} // namespace mushafcore
