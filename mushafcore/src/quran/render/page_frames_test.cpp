/*
 * Checks page frames, ayah marks, surah banners and division names against fixed numbers, colours
 * and strings. Many checks compare the result of a static function; the tile check paints into
 * small images and reads single pixels back. The two tests of a saved choice work on objects
 * shared by the whole process, so they put an in-memory ReaderBox in place, reset the choice, and
 * undo both at the end.
 */
#include "mushafcore/page_frames.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/surah_banner.h"
#include "quran/render/ayah_marks.h"
#include "quran/render/page_header_footer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

TEST(PageFrames, InsetsOfTheFourFrames)
{
    struct Row {
        PageFrameStyle style;
        double width;
        double inset;
    };
    for (const Row& row : {Row{PageFrameStyle::none, 500, 0}, Row{PageFrameStyle::madinah1405, 637.6, 42},
                           Row{PageFrameStyle::blueArabesque, 937, 69}, Row{PageFrameStyle::madinah1421, 290.5, 25},
                           Row{PageFrameStyle::madinah1421, 581, 50}})
        EXPECT_NEAR(PageFrameStyles::insetFor(row.style, row.width), row.inset, 1e-9) << PageFrameStyles::name(row.style).toStdString();
    EXPECT_DOUBLE_EQ(PageFrameStyles::insetShare(PageFrameStyle::blueArabesque), 69.0 / 937);
    EXPECT_DOUBLE_EQ(PageFrameStyles::insetShare(PageFrameStyle::madinah1421), 50.0 / 581);
    // Names are matched with their case: the capital M makes this one unknown, and an unknown or
    // absent name gives none.
    EXPECT_EQ(PageFrameStyles::fromName(QStringLiteral("Madinah1405")), PageFrameStyle::none);
    EXPECT_EQ(PageFrameStyles::fromName(std::nullopt), PageFrameStyle::none);
    EXPECT_EQ(PageFrameStyles::fromName(QStringLiteral("blueArabesque")), PageFrameStyle::blueArabesque);
}

TEST(PageFrames, AFramedPageNeverGrowsTaller)
{
    // A page of natural height 800 whose framed height would be 1000: scaled by 0.8 and centred.
    const auto page = [](double, double) { return 800.0; };
    const double w = 637.6;
    // The callback gives the page's height at a width: 800 at the full width, 916 at the narrower
    // width inside the frame. The framed height is then 916 + 2 * 42 = 1000, taller than the
    // unframed 800, so everything shrinks by 800 / 1000 = 0.8 and the spare width is split evenly
    // left and right.
    const FramedLeafLayout framed = FramedLeafLayout::of(PageFrameStyle::madinah1405, w, 2000, [&](double width, double h) {
        return width == w ? page(width, h) : 1000.0 - 2 * 42;
    });
    EXPECT_DOUBLE_EQ(framed.scale, 0.8);
    EXPECT_DOUBLE_EQ(framed.size.height(), 800);
    EXPECT_DOUBLE_EQ(framed.frameRect.width(), w * 0.8);
    EXPECT_DOUBLE_EQ(framed.frameRect.left(), (w - w * 0.8) / 2);
    // A tap on the drawn page maps back to the same child point.
    const QPointF child(100, 200);
    EXPECT_EQ(framed.childTransform.inverted().map(framed.childTransform.map(child)), child);
    EXPECT_DOUBLE_EQ(framed.childTransform.map(QPointF(0, 0)).y(), 42 * 0.8);

    // With no height limit the callback has to be asked with an infinite height, as it answers -1
    // to a finite one. Both widths then give 600, the frame adds 2 * 69, and the scale is 600 /
    // 738, about 0.813.
    const FramedLeafLayout unbounded = FramedLeafLayout::of(PageFrameStyle::blueArabesque, 937,
                                                            std::numeric_limits<double>::infinity(),
                                                            [](double, double h) { return std::isinf(h) ? 600.0 : -1; });
    EXPECT_TRUE(std::isinf(unbounded.childMax.height()));
    EXPECT_DOUBLE_EQ(unbounded.scale, 600.0 / (600 + 2 * 69));
    const FramedLeafLayout none = FramedLeafLayout::of(PageFrameStyle::none, 400, 900, [](double, double) { return 700.0; });
    EXPECT_EQ(none.size, QSizeF(400, 700));
    EXPECT_TRUE(none.childTransform.isIdentity());
}

TEST(PageFrames, OrnamentFrameCountsCacheAndSmallSizes)
{
    struct Row {
        double length;
        int ornaments;
    };
    // The counts fit rounding to the nearest whole ornament, with at least one: 47.7 / 31.83 is
    // just under 1.5 and gives 1, 47.8 / 31.83 is just over and gives 2, and a length of 10 still
    // gets one.
    for (const Row& row : {Row{31.83, 1}, Row{10, 1}, Row{47.7, 1}, Row{47.8, 2}, Row{573.6, 18}})
        EXPECT_EQ(Mushaf1405PageFrame::ornamentsAlong(row.length), row.ornaments) << row.length;

    Mushaf1405PageFrame::clearCacheForTests();
    // The height is divided by the second argument before it is judged: the same 44 px preview
    // counts as 88 at 0.5 and gets a frame, but as 44 at 1.0 and gets none. A scale of 0 also
    // gives empty paths.
    EXPECT_FALSE(Mushaf1405PageFrame::pathsFor(QSizeF(300, 44), 0.5).isEmpty()); // Hd = 88
    EXPECT_TRUE(Mushaf1405PageFrame::pathsFor(QSizeF(300, 44), 1.0).isEmpty());  // Hd = 44
    EXPECT_TRUE(Mushaf1405PageFrame::pathsFor(QSizeF(300, 300), 0.0).isEmpty());
    // At k = 1 the frame is 32 px deep: its gold reaches from the edge to 32 px in, not beyond.
    const Mushaf1405FramePaths frame = Mushaf1405PageFrame::pathsFor(QSizeF(637.6, 900), std::nullopt);
    EXPECT_TRUE(frame.gold.contains(QPointF(2, 450)));
    EXPECT_TRUE(frame.gold.contains(QPointF(30, 450)));
    EXPECT_FALSE(frame.gold.contains(QPointF(33, 450)));
    // The notch of each gold triangle is a hole through to the page.
    const int before = Mushaf1405PageFrame::builds();
    for (int i = 0; i < 8; ++i)
        Mushaf1405PageFrame::pathsFor(QSizeF(400 + i, 500), std::nullopt);
    EXPECT_EQ(Mushaf1405PageFrame::builds(), before + 8);
    Mushaf1405PageFrame::pathsFor(QSizeF(407, 500), std::nullopt);
    EXPECT_EQ(Mushaf1405PageFrame::builds(), before + 8); // cached
    Mushaf1405PageFrame::pathsFor(QSizeF(637.6, 900), std::nullopt);
    EXPECT_EQ(Mushaf1405PageFrame::builds(), before + 9); // the oldest pair was evicted
}

TEST(PageFrames, ReflectedTilePeriods)
{
    const ReflectedTilePageFrame& blue = ReflectedTilePageFrame::blueArabesque();
    // Half a tile width, 29.5, comes off at each end and leaves 1241, which four whole periods
    // fill at 310.25 each. A side of 100 still gets one period.
    EXPECT_EQ(blue.periodsAlong((1300 - 2 * 29.5) / 1.0), 4);
    EXPECT_NEAR((1300 - 2 * 29.5) / 4, 310.25, 1e-9);
    EXPECT_EQ(blue.periodsAlong(100), 1);
    // A page 100 px wide at s = 1 draws nothing (2e = 120); a 44 px preview with a 16 px band draws.
    QImage tile(59, 342, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::blue);
    QImage canvas(100, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        blue.paint(painter, canvas.size(), tile, 1.0);
    }
    EXPECT_EQ(canvas.pixel(1, 150), QColor(Qt::white).rgb());
    QImage preview(300, 44, QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::white);
    {
        QPainter painter(&preview);
        // The scale 16 / 59 turns the 59 px wide tile into a 16 px band. Two bands take 32 of the
        // 44 px, so row 1 is blue while row 22, in the middle, stays white.
        blue.paint(painter, preview.size(), tile, 16.0 / 59);
    }
    EXPECT_EQ(preview.pixel(150, 1), QColor(Qt::blue).rgb());
    EXPECT_EQ(preview.pixel(150, 22), QColor(Qt::white).rgb());
}

TEST(PageFrames, ChoiceFollowsThePaletteUnlessTheUserPickedAnother)
{
    MemoryReaderBox box;
    ReaderBox::setCurrent(&box);
    PageFrameChoice& choice = PageFrameChoice::instance();
    choice.resetForTests();
    // The choice moves to the second frame only while it equals the first: none becomes
    // madinah1405 here, but blueArabesque, picked further down, differs from madinah1405 and
    // stays.
    choice.followPalette(PageFrameStyle::none, PageFrameStyle::madinah1405);
    EXPECT_EQ(choice.style(), PageFrameStyle::madinah1405);
    EXPECT_EQ(box.get(QStringLiteral("PAGE_FRAME_STYLE")), nlohmann::ordered_json("madinah1405"));
    choice.followPalette(PageFrameStyle::madinah1405, PageFrameStyle::none);
    EXPECT_EQ(choice.style(), PageFrameStyle::none); // the built-in print has no frame
    choice.select(PageFrameStyle::blueArabesque);
    choice.followPalette(PageFrameStyle::madinah1405, PageFrameStyle::none);
    EXPECT_EQ(choice.style(), PageFrameStyle::blueArabesque);
    choice.load();
    EXPECT_EQ(choice.style(), PageFrameStyle::blueArabesque);
    choice.resetForTests();
    // The box is a local of this test, so the global pointer to it is cleared before it goes out
    // of scope. A failed EXPECT does not return, so this line is still reached.
    ReaderBox::setCurrent(nullptr);
}

TEST(AyahMarks, ColoursAndNumbers)
{
    const MarkColours classic = Mushaf1405AyahMark::forPalette(QColor(Qt::red), QColor(Qt::white), true);
    EXPECT_EQ(classic.cap, QColor(0xFF907339u));
    EXPECT_EQ(classic.ring, QColor(0xFF5AA160u));
    const MarkColours same = Mushaf1405AyahMark::forPalette(QColor(0xFF336699u), QColor(0xFF336699u), false);
    EXPECT_EQ(same.ring, QColor(0xFF336699u));
    // 0xC8 is 200, and 0.45 * 200 = 90 in each channel.
    const MarkColours mixed = Mushaf1405AyahMark::forPalette(QColor(0xFF000000u), QColor(0xFFC8C8C8u), false);
    EXPECT_EQ(mixed.ring, QColor(90, 90, 90)); // 45 % of the way to the background
    EXPECT_EQ(Madinah1421AyahMark::numberInk(Qt::white), QColor(0xFF1C1C1Cu));
    EXPECT_EQ(Madinah1421AyahMark::numberInk(QColor(0xFF0D1B5Eu)), QColor(0xFF0D1B5Eu));
    EXPECT_EQ(arabicIndicDigits(286), QString::fromUtf16(u"\u0662\u0668\u0666"));
    // Ayah 286 at font size 14: s = 7.42, digits at 6.38 shrunk to fit 8.11.
    const auto [width, size] = Mushaf1405AyahMark::numberSize(14, 286);
    // Both are upper bounds, as the digits may shrink to fit: 1.0926 * 7.42 is about 8.11 for the
    // width and 0.86 * 7.42 about 6.38 for the size.
    EXPECT_LE(width, 1.0926 * 7.42 + 1e-9);
    EXPECT_LE(size, 0.86 * 7.42 + 1e-9);
}

TEST(SurahBanners, GeometryAndChoice)
{
    // With unlimited height the width decides: 600 wide gives 68.75 high, a ratio of about 8.727.
    // The name box is centred, so 164.9 + 270.4 + 164.9 makes up the full width within the
    // tolerance.
    const SurahFrameGeometry standard = SurahFrameGeometry::fit(SurahFrameStyle::standard, 600, std::numeric_limits<double>::infinity());
    EXPECT_NEAR(standard.size.height(), 68.75, 0.01);
    EXPECT_NEAR(standard.nameBox.left(), 164.9, 0.05);
    EXPECT_NEAR(standard.nameBox.top(), 6.6, 0.05);
    EXPECT_NEAR(standard.nameBox.width(), 270.4, 0.05);
    EXPECT_NEAR(standard.nameBox.height(), 55.8, 0.05);
    EXPECT_NEAR(standard.nameFontSize, 50.2, 0.05);
    // Here the height is the tighter limit and the width follows from it: 40 * 8.727 is about 349.
    // With neither side bounded there is nothing to fit to, and the size is empty.
    const SurahFrameGeometry boxed = SurahFrameGeometry::fit(SurahFrameStyle::standard, 600, 40);
    EXPECT_NEAR(boxed.size.width(), 349.07, 0.01);
    EXPECT_TRUE(SurahFrameGeometry::fit(SurahFrameStyle::standard, std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::infinity()).size.isEmpty());
    EXPECT_EQ(BasmallahWidget::glyphsFor(2), QString::fromUtf16(u"\uFC9A\uFC9B\uFC9E\uFCA4"));
    EXPECT_EQ(BasmallahWidget::glyphsFor(97), QString::fromUtf16(u"\uFB57\uFCAB\uFCAE\uFCB4"));
    EXPECT_EQ(BasmallahWidget::glyphsFor(3), QString::fromUtf16(u"\uFCAA\uFCAB\uFCAE\uFCB4"));
    EXPECT_EQ(SurahFrameStyles::vecPath(QStringLiteral("a/b.svg")), QStringLiteral("a/b.vec"));
    EXPECT_EQ(SurahFrameStyles::vecPath(QStringLiteral("a/b.png")), QStringLiteral("a/b.png"));

    MemoryReaderBox box;
    ReaderBox::setCurrent(&box);
    SurahFrameChoice& choice = SurahFrameChoice::instance();
    choice.resetForTests();
    std::vector<SurahFrameStyle> followed;
    choice.onReaderChoice = [&](SurahFrameStyle s) { followed.push_back(s); };
    choice.select(SurahFrameStyle::madinah1421);
    // Selecting the style already in force does not run the callback again, and the call with
    // false saves its style without running it. Hence one entry in followed, but standard in the
    // box.
    choice.select(SurahFrameStyle::madinah1421);
    choice.select(SurahFrameStyle::standard, false);
    EXPECT_EQ(followed, (std::vector<SurahFrameStyle>{SurahFrameStyle::madinah1421}));
    EXPECT_EQ(box.get(QStringLiteral("SURAH_FRAME_STYLE")), nlohmann::ordered_json("standard"));
    choice.resetForTests();
    ReaderBox::setCurrent(nullptr);
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

TEST(PageHeaderFooterNames, DivisionNamesAndWords)
{
    EXPECT_EQ(MushafDivisionNames::ordinal(1), QStringLiteral("الأَوَّلُ"));
    EXPECT_EQ(MushafDivisionNames::ordinal(10), QStringLiteral("العَاشِرُ"));
    EXPECT_EQ(MushafDivisionNames::ordinal(13), QStringLiteral("الثَّالِثَ عَشَرَ"));
    EXPECT_EQ(MushafDivisionNames::ordinal(21), QStringLiteral("الحَادِي وَالعِشْرُونَ"));
    EXPECT_EQ(MushafDivisionNames::ordinal(34), QStringLiteral("الرَّابِعُ وَالثَّلَاثُونَ"));
    EXPECT_EQ(MushafDivisionNames::hizbQuarter(1), QStringLiteral("الحِزْبُ الأَوَّلُ"));
    // There are four quarters to a hizb, counted from 1. For 240, 239 % 4 = 3 gives the fraction
    // 3/4 and 239 / 4 + 1 = 60 the hizb; for 18, 17 % 4 = 1 gives 1/4 and 17 / 4 + 1 = 5. The
    // first quarter of a hizb carries no fraction.
    EXPECT_EQ(MushafDivisionNames::hizbQuarter(240), QStringLiteral("٣/٤ الحِزْبُ السِّتُّونَ"));
    EXPECT_EQ(MushafDivisionNames::hizbQuarter(18), QStringLiteral("١/٤ الحِزْبُ الخَامِسُ"));
    EXPECT_EQ(MushafDivisionNames::juz(30), QStringLiteral("الجُزْءُ الثَّلَاثُونَ"));
    EXPECT_EQ(MushafDivisionNames::juzGlyph(2), QString(QChar(0xE002)));
    EXPECT_THROW(MushafDivisionNames::ordinal(61), std::invalid_argument);
    EXPECT_THROW(MushafDivisionNames::juz(0), std::invalid_argument);
    EXPECT_THROW(MushafDivisionNames::hizbQuarter(241), std::invalid_argument);
    for (const char* code : {"ar", "xx", ""})
        EXPECT_TRUE(MushafDivisionNames::appliesTo(QString::fromLatin1(code))) << code;
    for (const char* code : {"en", "ur", "fa", "id", "so", "fil"})
        EXPECT_FALSE(MushafDivisionNames::appliesTo(QString::fromLatin1(code))) << code;
    EXPECT_EQ(DivisionWords::juzWord(QStringLiteral("ur")), QStringLiteral("پارہ"));
    EXPECT_EQ(DivisionWords::sajdaWord(QStringLiteral("de")), QStringLiteral("Sadschda"));
    EXPECT_EQ(DivisionWords::hizbWord(QStringLiteral("xx")), QStringLiteral("الحزب"));
}

} // namespace
} // namespace mushafcore
