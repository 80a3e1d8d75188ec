/*
 * Checks the layout as data, comparing texts, boxes and highlights without painting, and the
 * painted pixels through grab(). entryIn and emptyEntry build their entries through feedContext
 * and timelineEntries instead of filling them by hand, and the layout tests use the entry's own
 * date as the moment. Several tests pick texts by position, which ties them to the order heading,
 * name, countdown, time. Measuring and grabbing need a running QApplication.
 */
#include "next_prayer_view.h"

#include "support/print_qt.h"
#include "support/test_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace zorva::widget {
namespace {

using namespace view_metrics;

// A fixed zone and day, so the instants do not depend on the machine's clock or zone.
const QTimeZone kZone("Asia/Riyadh");
const QDate kToday(2024, 5, 1);

// Milliseconds since the epoch, the unit that countdownText divides by 1000.
Instant localAt(QTime clock)
{
    return Instant(QDateTime(kToday, clock, kZone).toMSecsSinceEpoch());
}

struct Names {
    const char* name;
    const char* full;
    const char* time;
};

// A day of six times in a language, as the application would write them.
PrayerEntry entryIn(const QString& language, QTime nowClock)
{
    const bool arabic = language == u"ar";
    // The clocks and both name tables run in parallel: index i is the same time of day in each,
    // and the written times must agree with the clocks, as 3:25 PM does with 15:25.
    const QTime clocks[] = {QTime(5, 12), QTime(6, 30), QTime(12, 8), QTime(15, 25), QTime(17, 47), QTime(19, 5)};
    const Names english[] = {{"Fajr", "Fajr Prayer", "5:12 AM"},       {"Sunrise", "Sunrise", "6:30 AM"},
                             {"Dhuhr", "Dhuhr Prayer", "12:08 PM"},    {"Asr", "Asr Prayer", "3:25 PM"},
                             {"Maghrib", "Maghrib Prayer", "5:47 PM"}, {"Isha", "Isha Prayer", "7:05 PM"}};
    const Names arabicNames[] = {{"الفجر", "صلاة الفجر", "٥:١٢ ص"},    {"الشروق", "الشروق", "٦:٣٠ ص"},
                                 {"الظهر", "صلاة الظهر", "١٢:٠٨ م"},   {"العصر", "صلاة العصر", "٣:٢٥ م"},
                                 {"المغرب", "صلاة المغرب", "٥:٤٧ م"}, {"العشاء", "صلاة العشاء", "٧:٠٥ م"}};
    PrayerFeed feed{language, arabic,
                    arabic ? PrayerFeed::Strings{QStringLiteral("زورفا"), QStringLiteral("الصلاة القادمة"),
                                                 QStringLiteral("افتح زورفا لتحديث أوقات الصلاة.")}
                           : PrayerFeed::Strings{QStringLiteral("Zorva"), QStringLiteral("Next prayer"),
                                                 QStringLiteral("Open Zorva to bring the prayer times up to date.")},
                    {}};
    PrayerFeed::Day day{kToday.toString(Qt::ISODate), {}};
    // The bound matches the length of the three tables. Only index 1, sunrise, gets a false prayer
    // flag; it is still listed in the day.
    for (int i = 0; i < 6; ++i) {
        const Names& n = arabic ? arabicNames[i] : english[i];
        day.times.append({QString::fromUtf8(n.name), QString::fromUtf8(n.full), QString::fromUtf8(n.time),
                          localAt(clocks[i]), i != 1});
    }
    feed.days.append(day);
    const Instant now = localAt(nowClock);
    // The first entry is the one for nowClock itself: with 14:00, its date leaves 1:25:00 until
    // 15:25.
    return timelineEntries(feedContext(feed, language), now, kZone).first();
}

PrayerEntry emptyEntry(const QString& language)
{
    // Having no feed leads to an entry without a next prayer, which is what makes layoutView
    // choose the empty state.
    return timelineEntries(feedContext(std::nullopt, language), localAt(QTime(10, 0)), kZone).first();
}

// Keeps the order in which the layout appended the texts, so comparisons check order as well as
// content.
QStringList textsOf(const ViewLayout& layout)
{
    QStringList texts;
    for (const ViewLayout::Text& text : layout.texts)
        texts << text.text;
    return texts;
}

TEST(NextPrayerViewTest, CountdownsReadLikeTheDesktopsTimers)
{
    struct Case {
        Instant toGo;
        const char* language;
        const char* text;
    };
    // The cases sit on both sides of each switch: 3600 seconds is the first value with an hour
    // part and 3599 the last without. No minus sign is expected, as time gone by is shown as a
    // plain count.
    const Case cases[] = {
        {5'100'000, "en", "1:25:00"},
        {3'600'000, "en", "1:00:00"},
        {3'599'000, "en", "59:59"},
        {61'000, "en", "1:01"},
        {500, "en", "0:01"},     // a part of a second still to go counts as one
        {0, "en", "0:00"},
        {-3'400, "en", "0:03"},  // once passed, it counts up
        {-3'661'000, "en", "1:01:01"},
        {5'100'000, "ar", "١:٢٥:٠٠"},
        {-61'000, "ar", "١:٠١"},
    };
    for (const Case& c : cases) {
        // Only the difference of the two instants counts, so the base is arbitrary; this one is
        // large enough to keep both instants positive in every case.
        EXPECT_EQ(countdownText(1'000'000'000 + c.toGo, 1'000'000'000, QString::fromLatin1(c.language)),
                  QString::fromUtf8(c.text))
            << c.toGo << " " << c.language;
    }
}

TEST(NextPrayerViewTest, TheSmallFormShowsTheNextPrayerAlone)
{
    // At 14:00 the next prayer is Asr at 15:25, 85 minutes or 5100 seconds away, hence 1:25:00
    // below.
    const PrayerEntry entry = entryIn(QStringLiteral("en"), QTime(14, 0));
    const ViewLayout layout = layoutView(entry, WidgetForm::small, kSmallSize, entry.date, WidgetColours::forScheme(false));
    EXPECT_EQ(textsOf(layout), (QStringList{"Next prayer", "Asr Prayer", "1:25:00", "3:25 PM"}));
    EXPECT_FALSE(layout.divider);
    EXPECT_TRUE(layout.rows.isEmpty());
    // Heading, name, countdown and time stand one under the other from the leading edge.
    for (qsizetype i = 1; i < layout.texts.size(); ++i)
        EXPECT_GE(layout.texts[i].rect.top(), layout.texts[i - 1].rect.bottom()) << i;
    // Exact equality holds because the summary starts at the content's left edge, x = 16, and
    // nothing is mirrored.
    EXPECT_EQ(layout.texts[0].rect.left(), kMargin);
    EXPECT_EQ(layout.texts[2].colour, WidgetColours::forScheme(false).digit);
    EXPECT_EQ(layout.texts[1].colour, WidgetColours::forScheme(false).brand);
}

TEST(NextPrayerViewTest, TheMediumFormAddsADividerAndTheDayWithTheNextRowHighlighted)
{
    const PrayerEntry entry = entryIn(QStringLiteral("en"), QTime(14, 0));
    const ViewLayout layout
        = layoutView(entry, WidgetForm::medium, kMediumSize, entry.date, WidgetColours::forScheme(false));
    ASSERT_TRUE(layout.divider);
    ASSERT_EQ(layout.rows.size(), 6) << "sunrise is listed like the prayers";
    QList<bool> highlighted;
    for (const ViewLayout::Row& row : layout.rows)
        highlighted << row.highlighted;
    EXPECT_EQ(highlighted, (QList<bool>{false, false, false, true, false, false}));
    // Left to right: the summary, the divider, then the list.
    EXPECT_LT(layout.texts[0].rect.right(), layout.divider->left());
    EXPECT_GT(layout.rows[0].rect.left(), layout.divider->right());
    EXPECT_TRUE(textsOf(layout).contains(QStringLiteral("Sunrise")));
}

TEST(NextPrayerViewTest, RightToLeftPutsTheSummaryOnTheRight)
{
    const PrayerEntry entry = entryIn(QStringLiteral("ar"), QTime(14, 0));
    ASSERT_TRUE(entry.rtl);
    const ViewLayout layout
        = layoutView(entry, WidgetForm::medium, kMediumSize, entry.date, WidgetColours::forScheme(false));
    ASSERT_TRUE(layout.divider);
    // Mirroring moves the summary from 16 to 198.5, and with its width of 149.5 it ends at 348,
    // which is 364 - 16.
    EXPECT_DOUBLE_EQ(layout.texts[0].rect.right(), kMediumSize.width() - kMargin) << "the leading edge is the right";
    EXPECT_GT(layout.texts[0].rect.left(), layout.divider->right());
    EXPECT_LT(layout.rows[0].rect.right(), layout.divider->left());
    EXPECT_TRUE(textsOf(layout).contains(QStringLiteral("١:٢٥:٠٠")));
}

// Where the ink of each text lies, not where its box is: the small form in Arabic
// draws every line against the right edge.
TEST(NextPrayerViewTest, ArabicTextIsDrawnAgainstTheRightEdge)
{
    NextPrayerView view;
    view.setForm(WidgetForm::small);
    const PrayerEntry entry = entryIn(QStringLiteral("ar"), QTime(14, 0));
    view.setEntry(entry);
    view.setNow(entry.date);
    // The view needs no window on screen: grab() renders it into a pixmap through paintEvent.
    const QImage image = view.grab().toImage();
    const QColor background = WidgetColours::forScheme(false).background;
    for (const ViewLayout::Text& text : view.currentLayout().texts) {
        // Start values outside the image: a text without ink leaves rightmost at -1, which the
        // assertion below catches.
        int leftmost = image.width();
        int rightmost = -1;
        for (int y = int(text.rect.top()); y < int(text.rect.bottom()); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Any pixel unlike the background counts as ink, including the soft edges of
                // antialiased glyphs.
                if (image.pixelColor(x, y) != background) {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
            }
        }
        ASSERT_GE(rightmost, 0) << text.text.toStdString();
        // The content ends at 170 - 16 = 154. Another 8 pixels allow for blank space beside a
        // glyph, so the ink must reach 146 or beyond.
        EXPECT_GE(rightmost, image.width() - kMargin - 8) << text.text.toStdString();
        // Ink that starts past 26 shows that the line is not set against the left margin at 16.
        EXPECT_GT(leftmost, kMargin + 10) << text.text.toStdString();
    }
}

TEST(NextPrayerViewTest, RowsAtTheNextInstantAreAllHighlightedAndNoneWhenItIsNotListed)
{
    PrayerEntry entry = entryIn(QStringLiteral("en"), QTime(14, 0));
    // Index 4 is Maghrib; Asr at index 3 keeps its own instant, so two rows match.
    entry.moment.day[4].at = entry.moment.next->at; // a second row at the same instant
    ViewLayout layout = layoutView(entry, WidgetForm::medium, kMediumSize, entry.date, WidgetColours::forScheme(true));
    EXPECT_EQ(std::count_if(layout.rows.begin(), layout.rows.end(), [](const auto& row) { return row.highlighted; }), 2);

    // One day in milliseconds. The summary still has its next prayer, but no row shares this
    // instant any more.
    entry.moment.next->at += 86'400'000; // tomorrow's: not in the listed day
    layout = layoutView(entry, WidgetForm::medium, kMediumSize, entry.date, WidgetColours::forScheme(true));
    EXPECT_EQ(std::count_if(layout.rows.begin(), layout.rows.end(), [](const auto& row) { return row.highlighted; }), 0);

    entry.moment.day.clear();
    layout = layoutView(entry, WidgetForm::medium, kMediumSize, entry.date, WidgetColours::forScheme(true));
    EXPECT_TRUE(layout.rows.isEmpty());
    EXPECT_TRUE(textsOf(layout).contains(QStringLiteral("Asr Prayer"))) << "the summary still shows";
}

TEST(NextPrayerViewTest, WithoutANextPrayerBothFormsShowTheEmptyState)
{
    for (const WidgetForm form : {WidgetForm::small, WidgetForm::medium}) {
        const PrayerEntry entry = emptyEntry(QStringLiteral("en"));
        const ViewLayout layout = layoutView(entry, form, widgetSize(form), entry.date, WidgetColours::forScheme(false));
        EXPECT_EQ(textsOf(layout), (QStringList{entry.strings.title, entry.strings.open}));
        EXPECT_FALSE(layout.divider);
        EXPECT_TRUE(layout.rows.isEmpty());
        // From the top: the prompt wraps onto the lines it needs, never cut short.
        EXPECT_EQ(layout.texts[0].rect.top(), kMargin);
        const QRectF prompt = layout.texts[1].rect;
        // The same measurement as the layout's: a very tall box, so the height is what the wrapped
        // text needs.
        const QRectF needed = QFontMetricsF(layout.texts[1].font)
                                  .boundingRect(QRectF(0, 0, prompt.width(), 1e6), Qt::TextWordWrap, entry.strings.open);
        EXPECT_GE(prompt.height(), needed.height());
    }
}

TEST(NextPrayerViewTest, ALongNameShrinksAndTheCountdownStaysOnOneLine)
{
    PrayerEntry entry = entryIn(QStringLiteral("en"), QTime(14, 0));
    entry.moment.next->full = QStringLiteral("A very long prayer name that cannot fit in two lines of this width");
    const ViewLayout layout = layoutView(entry, WidgetForm::small, kSmallSize, entry.date, WidgetColours::forScheme(false));
    const ViewLayout::Text& name = layout.texts[1];
    // The name starts at 16 pixels and may go down to 16 * 0.7 = 11.2, which becomes 11 both in
    // the font and in the cast below.
    EXPECT_LT(name.font.pixelSize(), int(kTitle3));
    EXPECT_GE(name.font.pixelSize(), int(kTitle3 * kNameMinScale));
    EXPECT_LE(name.rect.height(), kNameLines * QFontMetricsF(name.font).lineSpacing() + 0.5);
    const ViewLayout::Text& countdown = layout.texts[2];
    // Holds whether the countdown fitted at once, shrank or was elided, because the final text is
    // measured in its final font.
    EXPECT_LE(QFontMetricsF(countdown.font).horizontalAdvance(countdown.text), countdown.rect.width());
}

// Pictures of both forms and the empty state, in both languages and both schemes, for
// a person to look at: <build>/screenshots/widget/.
TEST(NextPrayerViewTest, PicturesOfTheFormsAndTheEmptyState)
{
    // Two languages, two schemes and four shots give 16 pictures.
    for (const char* language : {"ar", "en"}) {
        for (const bool dark : {false, true}) {
            const QString lang = QString::fromLatin1(language);
            const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            struct Shot {
                QString name;
                WidgetForm form;
                PrayerEntry entry;
            };
            // Five seconds past 14:00 leaves 1:24:55, so the hours, minutes and seconds all show
            // digits other than zero.
            const Shot shots[] = {
                {QStringLiteral("small"), WidgetForm::small, entryIn(lang, QTime(14, 0, 5))},
                {QStringLiteral("medium"), WidgetForm::medium, entryIn(lang, QTime(14, 0, 5))},
                {QStringLiteral("empty_medium"), WidgetForm::medium, emptyEntry(lang)},
                {QStringLiteral("empty_small"), WidgetForm::small, emptyEntry(lang)},
            };
            for (const Shot& shot : shots) {
                NextPrayerView view;
                view.setForm(shot.form);
                view.setEntry(shot.entry);
                // Without this the view would count from the instant 0 instead of the entry's
                // date.
                view.setNow(shot.entry.date);
                view.setDark(dark);
                const QImage image = view.grab().toImage();
                EXPECT_EQ(image.size(), widgetSize(shot.form));
                // The point lies inside the 16-pixel margin, where no text is placed, so it must
                // be plain background.
                EXPECT_EQ(image.pixelColor(2, 2), WidgetColours::forScheme(dark).background);
                // Shot, language and scheme all go into the name, as in widget_small_ar_light.png,
                // so no picture overwrites another.
                const QString path = ::test::screenshotPath(QStringLiteral("widget_%1_%2_%3.png").arg(shot.name, lang, scheme));
                EXPECT_TRUE(image.save(path)) << path.toStdString();
            }
        }
    }
}

} // namespace
} // namespace zorva::widget
