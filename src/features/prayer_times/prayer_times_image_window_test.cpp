/*
 * Checks the image window's texts, its saved file and the layout of its buttons, in both layout
 * directions. The times come from the real service with a fixed zone and place, so they do not
 * depend on the machine. One test reads the card's lines and then runs two overlapping saves
 * through a fake chooser. The other measures where the buttons lie in a wide and in a narrow
 * window.
 */
#include "features/prayer_times/prayer_times_image_window.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "platform/umm_al_qura_calendar.h"
#include "support/test_paths.h"
#include "support/fake_prayer_storage.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/arabic_digits.h"

#include <QCoroTimer>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// The order of the fields matters: both settings objects use storage, and service is built from
// settings and zone, so these have to come before it.
class PrayerTimesImageTest : public test::ScreenTest {
protected:
    QString en(const char* english, const char* arabic) const { return QString::fromUtf8(rtl() ? arabic : english); }
    QString language() const { return rtl() ? QStringLiteral("ar") : QStringLiteral("en"); }

    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    PrayerAlertSettings alertSettings{storage};
    QTimeZone zone{"Asia/Riyadh"};
    PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), zone};
    PrayerPlace mecca{"Mecca", "SA", 21.42664, 39.82563, QStringLiteral("مكة"), QStringLiteral("ar")};
    test::TempDir dir;
};

TEST_P(PrayerTimesImageTest, FridayCardWithBothDatesSavedAsPng)
{
    const QDate friday(2026, 12, 18);
    // Set before the window is built, since the card works out its Hijri date in its constructor.
    wait(settings.setHijriOffset(-1));
    // Noon in the place's own zone lies well inside the day, so the service returns the times of
    // this very date.
    const PrayerData day = *service.load(mecca, QDateTime(friday, QTime(12, 0), zone));
    int chooserCalls = 0;
    QString suggested;
    PrayerTimesImageWindow window(mecca, day, friday, settings, alertSettings,
                                  [&](QWidget*, QString name) -> QCoro::Task<std::optional<QString>> {
                                      ++chooserCalls;
                                      suggested = name;
                                      // The save dialog is still open when the second request comes.
                                      co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                                      // The name comes without an extension, yet today.png is
                                      // looked for below, so saving has to add it.
                                      co_return dir.path(QStringLiteral("today"));
                                  });
    window.setLayoutDirection(GetParam());
    window.resize(520, 760);
    window.show();
    test::settle();

    const QStringList lines = window.cardLines();
    // Four heading lines and six prayers; the footer is not counted.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], en("Prayer Times", "أوقات الصلاة"));
    EXPECT_EQ(lines[1], en("Mecca", "مكة"));
    EXPECT_EQ(lines[2], en("Friday, 18 December 2026", "الجمعة، ١٨ ديسمبر ٢٠٢٦"));
    // The offset of -1 shows the Hijri date of the day before.
    const HijriDate h = *UmmAlQuraCalendar::fromGregorian(friday.addDays(-1));
    EXPECT_EQ(lines[3], arabicDigits(h.day, rtl()) + u' ' + UmmAlQuraCalendar::monthName(h.month, language()) + u' '
                            + arabicDigits(h.year, rtl()));
    // Index 6 is dhuhr: four headings, then fajr at 4 and sunrise at 5. The date is a Friday, so
    // the line must read Jumu'ah with dhuhr's time.
    EXPECT_EQ(lines[6], en("Jumu'ah", "صلاة الجمعة") + u'\t' + formatClock(day.times.at(PrayerEvent::dhuhr), language()));
    EXPECT_EQ(lines[4].section(u'\t', 0, 0), en("Fajr", "الفجر"));

    ASSERT_TRUE(window.grab().toImage().save(::test::screenshotPath(QStringLiteral("prayer_image_%1.png").arg(language()))));

    // The first save is still waiting in the chooser when the second begins, so the second must
    // return without asking again. That leaves the chooser with one call.
    QCoro::Task<> first = window.save();
    QCoro::Task<> second = window.save();
    wait(std::move(first));
    wait(std::move(second));
    EXPECT_EQ(chooserCalls, 1);
    // Not the monthly table's name: saving one must not offer to overwrite the other.
    EXPECT_EQ(suggested, QStringLiteral("zorva-prayer-times-2026-12-18.png"));
    QProcess check;
    check.start(QStringLiteral("pngcheck"), {dir.path(QStringLiteral("today.png"))});
    // False also when pngcheck cannot be started, so the program has to be installed for this test
    // to pass.
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
}

// Close and Save keep to the end edge, side by side while they fit and one
// under the other when the window is too narrow for both.
TEST_P(PrayerTimesImageTest, TheButtonsWrapAtTheEndEdgeWhenNarrow)
{
    const QDate day(2026, 12, 18);
    const PrayerData data = *service.load(mecca, QDateTime(day, QTime(12, 0), zone));
    // An empty chooser will do, because this test never saves.
    PrayerTimesImageWindow window(mecca, data, day, settings, alertSettings, {});
    window.setLayoutDirection(GetParam());
    window.resize(520, 760);
    window.show();
    test::settle();
    auto* close = window.findChild<QPushButton*>(QStringLiteral("prayerImageClose"));
    auto* save = window.findChild<QPushButton*>(QStringLiteral("prayerImageSave"));
    ASSERT_TRUE(close && save);
    // Gap between a button and the edge where a line of text ends: left in a right-to-left layout,
    // right otherwise. QRect::right() is the last column inside the box, hence the extra 1: in a
    // width of 520, a right of 495 gives 24.
    const auto endGap = [&](QWidget* button) {
        const QRect box = button->geometry();
        return rtl() ? box.left() : window.width() - 1 - box.right();
    };
    EXPECT_EQ(close->y(), save->y()) << "one row";
    EXPECT_EQ(endGap(save), 24) << "the save button at the end edge";
    EXPECT_EQ(rtl() ? close->x() > save->x() : close->x() < save->x(), true) << "Close before it";

    // 48 is the margin of 24 on both sides. The rest holds the wider button with 20 pixels to
    // spare, but not both buttons.
    const int narrow = 48 + std::max(close->sizeHint().width(), save->sizeHint().width()) + 20;
    // Makes sure the width really is too small for both buttons and the 8 pixels between them;
    // otherwise the wrap would not be tested.
    ASSERT_LT(narrow - 48, close->sizeHint().width() + 8 + save->sizeHint().width());
    window.setMinimumWidth(0);
    window.resize(narrow, 760);
    test::settle();
    // Qt does not shrink a widget below its minimum size, so an equal width proves that the
    // contents allow it.
    EXPECT_EQ(window.width(), narrow) << "nothing keeps the window wide";
    EXPECT_GT(save->y(), close->geometry().bottom()) << "the save button wraps under Close";
    EXPECT_EQ(endGap(close), 24);
    EXPECT_EQ(endGap(save), 24);
    EXPECT_TRUE(QRect(QPoint(), window.size()).contains(save->geometry())) << "nothing is cut off";
}

ZORVA_IN_BOTH_DIRECTIONS(PrayerTimesImageTest);

} // namespace
} // namespace zorva
