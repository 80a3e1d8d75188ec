// The shared look helpers by table: clock text, star fills and the rating text,
// signal readings, avatar initials; and the widgets' readings in both languages.

#include "features/read_teacher/read_teacher_components.h"

#include "support/screen_test.h"

#include <QBoxLayout>
#include <QDir>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The table covers both sides of the hour: 3599.99 must still read "59:59", while 3600 switches to
// the form with hours. A negative duration must read as zero.
TEST(ReadTeacherLookTest, ClockTextCutsToWholeSecondsAndShowsHoursFromOneHour)
{
    const struct {
        double seconds;
        // Escapes are not needed for the Western column, which is plain ASCII; the Arabic one is
        // UTF-8 and is decoded as such below.
        const char* western;
        const char* arabic;
    } cases[] = {
        {59.9, "0:59", "٠:٥٩"},          {0, "0:00", "٠:٠٠"},         {-5, "0:00", "٠:٠٠"},
        {247, "4:07", "٤:٠٧"},           {3599.99, "59:59", "٥٩:٥٩"}, {3600, "1:00:00", "١:٠٠:٠٠"},
        {3847, "1:04:07", "١:٠٤:٠٧"},    {36061, "10:01:01", "١٠:٠١:٠١"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(readClock(entry.seconds, false), QString::fromLatin1(entry.western)) << entry.seconds;
        EXPECT_EQ(readClock(entry.seconds, true), QString::fromUtf8(entry.arabic)) << entry.seconds;
    }
}

// The pair 3.5 and 3.4 pins the threshold for a half star; 0 and 5 pin the two ends.
TEST(ReadTeacherLookTest, StarsFillByHalvesAndTheRatingHasOneDecimal)
{
    using K = ReadStarKind;
    const struct {
        double rating;
        std::array<ReadStarKind, 5> kinds;
        // An absent count and a count of 0 are separate cases, the first without brackets and the
        // second with "(0)".
        std::optional<int> count;
        const char* text;
        const char* arabic;
    } cases[] = {
        {3.5, {K::full, K::full, K::full, K::half, K::outline}, 12, "3.5 (12)", "٣.٥ (١٢)"},
        {3.4, {K::full, K::full, K::full, K::outline, K::outline}, std::nullopt, "3.4", "٣.٤"},
        {0, {K::outline, K::outline, K::outline, K::outline, K::outline}, std::nullopt, "0.0", "٠.٠"},
        {5, {K::full, K::full, K::full, K::full, K::full}, 1, "5.0 (1)", "٥.٠ (١)"},
        {0.5, {K::half, K::outline, K::outline, K::outline, K::outline}, 0, "0.5 (0)", "٠.٥ (٠)"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(readStarKinds(entry.rating), entry.kinds) << entry.rating;
        EXPECT_EQ(readStarsText(entry.rating, entry.count, false), QString::fromUtf8(entry.text));
        EXPECT_EQ(readStarsText(entry.rating, entry.count, true), QString::fromUtf8(entry.arabic));
    }
}

TEST(ReadTeacherLookTest, SignalReadingsAndAvatarInitials)
{
    // Spelled out again because the constants are private to the implementation; a changed shade
    // has to be changed here too.
    const QColor green(0x1E, 0x9E, 0x63), amber(0xC7, 0x7D, 0x34), red(0xC0, 0x39, 0x2B);
    // The underscore is needed because Qt defines "signals" as a macro.
    const struct {
        CallQuality quality;
        ReadSignalReading reading;
    } signals_[] = {
        {CallQuality::excellent, {4, green}}, {CallQuality::good, {4, green}}, {CallQuality::poor, {3, amber}},
        {CallQuality::bad, {2, amber}},       {CallQuality::veryBad, {1, red}}, {CallQuality::down, {1, red}},
        {CallQuality::unknown, {0, QColor(Qt::white)}},
    };
    // Compares the number of lit bars and the colour together, through the defaulted equality of
    // ReadSignalReading.
    for (const auto& entry : signals_)
        EXPECT_EQ(readSignalReading(entry.quality), entry.reading) << toName(entry.quality).toStdString();

    // Covers a trimmed name, a null and a blank one, a script without capitals and a letter made
    // of two code points.
    const struct {
        QString name;
        QString initial;
    } names[] = {
        {u"  amina "_qs, u"A"_qs},
        {QString(), u"؟"_qs},
        {u" \t "_qs, u"؟"_qs},
        {u"عمر"_qs, u"ع"_qs},
        // A letter with a combining mark is one grapheme.
        {u"e\u0301lise"_qs, u"E\u0301"_qs},
    };
    for (const auto& entry : names)
        EXPECT_EQ(readAvatarInitial(entry.name), entry.initial) << entry.name.toStdString();
}

class ReadTeacherComponentsTest : public test::ScreenTest {};

// Runs once per direction; rtl() picks the expected wording, with Arabic for right to left.
TEST_P(ReadTeacherComponentsTest, WidgetsReadTheirValuesInTheInterfaceLanguage)
{
    std::unique_ptr<QWidget> window = showWindow(QSize(320, 120));
    window->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(window.get());
    auto* stars = new ReadStars(3.5, 12);
    auto* bars = new ReadSignalBars(CallQuality::unknown);
    auto* avatar = new ReadAvatar(u" sara"_qs, ReadGender::female, 48, true);
    // The layout hands the widgets to the window, which deletes them at the end of the test.
    column->addWidget(stars);
    column->addWidget(bars);
    column->addWidget(avatar);
    test::settle();
    EXPECT_EQ(stars->text(), rtl() ? u"٣.٥ (١٢)"_qs : u"3.5 (12)"_qs);
    EXPECT_EQ(bars->accessibleName(), rtl() ? u"قوة الإشارة ٠ من ٤"_qs : u"Signal 0 of 4"_qs);
    // Changing the quality must renew the accessible name at once, with no event loop run in
    // between.
    bars->setQuality(CallQuality::poor);
    EXPECT_EQ(bars->accessibleName(), rtl() ? u"قوة الإشارة ٣ من ٤"_qs : u"Signal 3 of 4"_qs);
    // The leading space is trimmed and the Latin letter stays Latin in both languages.
    EXPECT_EQ(avatar->initial(), u"S"_qs);
    // Screenshots are written just when this variable names a directory; otherwise the test leaves
    // no files behind.
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!shots.isEmpty())
        window->grab().save(QDir(shots).filePath(rtl() ? u"read_components_ar.png"_qs : u"read_components_en.png"_qs));
}

TEST_P(ReadTeacherComponentsTest, TrackChipsNameTheTrackAndAnAbsentNoticeTakesNoRoom)
{
    std::unique_ptr<QWidget> window = showWindow(QSize(360, 200));
    auto* column = new QVBoxLayout(window.get());
    // With margins and spacing at zero, a gap below the first chip can come from nothing but the
    // notices.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* quran = new ReadTrackChip(ReadTrack::quran);
    auto* mutoon = new ReadTrackChip(ReadTrack::mutoon);
    // Two ways of having no notice: an absent value, and one that is blank after trimming.
    auto* none = new ReadNoticeBar(std::nullopt);
    auto* blank = new ReadNoticeBar(u"   "_qs);
    // A marker of known height; its top edge shows how much room the widgets above it take.
    auto* after = new QWidget;
    after->setFixedHeight(10);
    column->addWidget(quran, 0, Qt::AlignLeading);
    column->addWidget(none);
    column->addWidget(blank);
    column->addWidget(after);
    column->addWidget(mutoon, 0, Qt::AlignLeading);
    column->addStretch(1);
    test::settle();
    EXPECT_EQ(quran->text(), rtl() ? u"القرآن"_qs : u"Quran"_qs);
    EXPECT_EQ(mutoon->text(), rtl() ? u"المتون"_qs : u"Mutoon"_qs);
    EXPECT_FALSE(none->isVisible());
    EXPECT_FALSE(blank->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so the next widget touches it at
    // bottom + 1.
    EXPECT_EQ(after->geometry().top(), quran->geometry().bottom() + 1) << "an absent notice leaves a gap";

    auto* notice = new ReadNoticeBar(u"Sessions pause at night."_qs);
    // Placed between the first chip and the marker. Qt shows a widget added to a visible window
    // from the event loop, so visibility and geometry are read after settling.
    column->insertWidget(1, notice);
    test::settle();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), u"Sessions pause at night."_qs);
    // The bar's top and bottom margins alone make 20 pixels, and the text adds to them.
    EXPECT_GT(after->geometry().top(), quran->geometry().bottom() + 20);
}

ZORVA_IN_BOTH_DIRECTIONS(ReadTeacherComponentsTest);

} // namespace
} // namespace zorva
