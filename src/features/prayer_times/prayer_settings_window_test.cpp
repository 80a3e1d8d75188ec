/*
 * Checks how the prayer settings are put into words and how the settings window reacts to its
 * controls. The label test compares static text functions with tables of expected English and
 * Arabic strings. The window tests open the real dialog over a host widget, with a fake storage
 * and a scripted city picker behind it. They click a control, let events settle, then compare the
 * stored settings and the texts on show. Both end by closing the dialog and waiting for the task
 * that opened it.
 */
#include "features/prayer_times/prayer_settings_window.h"

#include "base_ui/zorva_dialog.h"
#include "features/prayer_times/prayer_calc_method_labels.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_source_section.h"
#include "support/test_paths.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/screen_test.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zorva {
namespace {

using test::wait;
using prayercalc::PrayerCalcMethod;

TEST(PrayerCalcMethodLabels, ParametersAndOffsetsAsWritten)
{
    using prayercalc::CalculationParameters;
    // One set of parameters with its expected text in both languages. The strings are UTF-8, so
    // the comparisons go through QString::fromUtf8.
    struct Case {
        CalculationParameters params;
        const char* english;
        const char* arabic; // with Arabic-Indic digits
    };
    // The minute counts are picked for Arabic number grammar. 1 and 2 have forms of their own
    // without a digit, 5 and 103 take the plural because their last two digits lie in 3 to 10, and
    // 90 and 111 take the singular. The last case has neither minutes nor an angle for isha and
    // must show a dash instead of a number.
    const Case cases[] = {
        {CalculationParameters(18.5, std::nullopt, 90), "Fajr 18.5° · Isha 90 min after Maghrib",
         "الفجر ١٨.٥°، العشاء ٩٠ دقيقة بعد المغرب"},
        {CalculationParameters(18, 17.0), "Fajr 18° · Isha 17°", "الفجر ١٨°، العشاء ١٧°"},
        {CalculationParameters(19.5, 17.5), "Fajr 19.5° · Isha 17.5°", "الفجر ١٩.٥°، العشاء ١٧.٥°"},
        // The minutes win over an angle that is also set.
        {CalculationParameters(18, 17.0, 1), "Fajr 18° · Isha 1 min after Maghrib", "الفجر ١٨°، العشاء دقيقة بعد المغرب"},
        {CalculationParameters(18, std::nullopt, 2), "Fajr 18° · Isha 2 min after Maghrib",
         "الفجر ١٨°، العشاء دقيقتين بعد المغرب"},
        {CalculationParameters(18, std::nullopt, 5), "Fajr 18° · Isha 5 min after Maghrib",
         "الفجر ١٨°، العشاء ٥ دقائق بعد المغرب"},
        {CalculationParameters(18, std::nullopt, 103), "Fajr 18° · Isha 103 min after Maghrib",
         "الفجر ١٨°، العشاء ١٠٣ دقائق بعد المغرب"},
        {CalculationParameters(18, std::nullopt, 111), "Fajr 18° · Isha 111 min after Maghrib",
         "الفجر ١٨°، العشاء ١١١ دقيقة بعد المغرب"},
        {CalculationParameters(18), "Fajr 18° · Isha —°", "الفجر ١٨°، العشاء —°"},
    };
    for (const Case& c : cases) {
        // The two flags are flipped together: English words with Western digits here, Arabic words
        // with Arabic-Indic digits below.
        EXPECT_EQ(PrayerCalcMethodLabels::paramsLabel(c.params, true, false), QString::fromUtf8(c.english));
        EXPECT_EQ(PrayerCalcMethodLabels::paramsLabel(c.params, false, true), QString::fromUtf8(c.arabic));
    }
    EXPECT_EQ(PrayerCalcMethodLabels::label(PrayerCalcMethod::tehran, true),
              QStringLiteral("Institute of Geophysics, University of Tehran"));
    EXPECT_EQ(PrayerCalcMethodLabels::label(PrayerCalcMethod::bahrain, false),
              QStringLiteral("البحرين — المجلس الأعلى للشؤون الإسلامية"));

    struct Offset {
        int offset;
        const char* english;
        const char* arabic;
    };
    // The sign is told by the wording alone, so -2 reads "2 day(s) behind" with no minus, and 0
    // has a text of its own.
    const Offset offsets[] = {
        {0, "Unchanged", "كما هو"},
        {-2, "2 day(s) behind", "متأخّر بيوم ٢"},
        {-1, "1 day(s) behind", "متأخّر بيوم ١"},
        {2, "2 day(s) ahead", "متقدّم بيوم ٢"},
    };
    for (const Offset& o : offsets) {
        EXPECT_EQ(PrayerSettingsWindow::offsetLabel(o.offset, true, false), QString::fromUtf8(o.english));
        EXPECT_EQ(PrayerSettingsWindow::offsetLabel(o.offset, false, true), QString::fromUtf8(o.arabic));
    }
}

// Fixture for the window tests. The order of the fields matters: settings holds on to storage, so
// storage is built first and destroyed last.
class PrayerSettingsWindowTest : public test::ScreenTest {
protected:
    void TearDown() override
    {
        // Dialogs left open, for instance after a failed ASSERT, are dismissed and given time to
        // finish before the widget they lie over is destroyed.
        for (ZorvaDialog* dialog : ZorvaDialog::openOver(window.get()))
            dialog->dismiss();
        test::settle();
        window.reset();
        test::ScreenTest::TearDown();
    }

    // Picks the expected text for the direction under test: the Arabic one when it runs right to
    // left.
    QString en(const char* english, const char* arabic) const { return QString::fromUtf8(rtl() ? arabic : english); }

    // Content of the topmost dialog, or null when none is open or its content is of another type.
    // A non-null result therefore also proves which window is on top.
    template <typename T>
    T* top() const
    {
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
        return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last()->content());
    }

    test::FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC)};
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    // What the city picker answers next. Empty stands for a picker the user cancelled.
    std::optional<PrayerPlace> nextPick;
    int picks = 0;
    // Stands in for the real city picker: it counts the call and answers without suspending. It
    // reads nextPick when it is called, so a test can change the answer between two clicks.
    CityPickerOpener picker = [this](QWidget*) -> QCoro::Task<std::optional<PrayerPlace>> {
        ++picks;
        co_return nextPick;
    };
    std::unique_ptr<QWidget> window = showWindow(QSize(1000, 800));
};

// The longest straight run of a button's sign, across or down, in pixels, along the
// rows or columns of its middle third.
int signExtent(QAbstractButton* button, bool across)
{
    // Measures what is really painted, so a sign drawn too small by the style or the font shows up
    // here.
    const QImage shot = button->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    // The most frequent colour is taken as the background. A colour missing from the hash counts
    // as 0, so the first one visited replaces the starting value.
    QRgb background = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(background))
            background = it.key();
    }
    const auto inked = [&](int x, int y) {
        const QColor c(shot.pixel(x, y));
        const QColor b(background);
        // Lightness runs from 0 to 255. A gap of more than 60 leaves out the faint pixels of
        // smoothed edges.
        return std::abs(c.lightness() - b.lightness()) > 60;
    };
    int best = 0;
    const int lines = across ? shot.height() : shot.width();
    const int length = across ? shot.width() : shot.height();
    // Only the middle third is scanned, so a frame along the button's outer edge cannot pass for a
    // long stroke. With 44 lines that is 14 to 28.
    for (int line = lines / 3; line < 2 * lines / 3; ++line) {
        int run = 0;
        for (int i = 0; i < length; ++i) {
            const bool ink = across ? inked(i, line) : inked(line, i);
            // One pixel of background ends the run, so separate marks on a line are not added up.
            run = ink ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

TEST_P(PrayerSettingsWindowTest, TheHijriOffsetSignsAreLargeEnoughToRead)
{
    // The section for the source of the times gets a file chooser that always answers with
    // nothing, as if cancelled.
    TimesSourceSectionFactory timesSource = [this](PrayerSettings& s) -> QWidget* {
        return new PrayerTimesSourceSection(
            s, [](QWidget*, bool) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, clock);
    };
    QCoro::Task<> shown = showPrayerSettings(window.get(), settings, picker, timesSource);
    auto* view = top<PrayerSettingsWindow>();
    ASSERT_NE(view, nullptr);
    test::settle();
    // A sign a user has to read at a glance: at least 12 px, a quarter of the 44 px button.
    EXPECT_GE(signExtent(view->minusButton(), true), 12);
    // A plus needs both strokes, so it is measured across and down; the minus has only the one
    // across.
    EXPECT_GE(signExtent(view->plusButton(), true), 12);
    EXPECT_GE(signExtent(view->plusButton(), false), 12);
    view->minusButton()->grab().save(::test::screenshotPath(QStringLiteral("prayer_settings_minus_%1.png").arg(rtl() ? "ar" : "en")));
    // The task can finish only once the dialog is closed, so the dismissal has to come before the
    // wait.
    ZorvaDialog::openOver(window.get()).last()->dismiss();
    test::wait(std::move(shown));
}

TEST_P(PrayerSettingsWindowTest, EveryControlWritesAtOnceAndTheWindowFollows)
{
    TimesSourceSectionFactory timesSource = [this](PrayerSettings& s) -> QWidget* {
        return new PrayerTimesSourceSection(
            s, [](QWidget*, bool) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, clock);
    };
    // The task is kept, not awaited, because it stays pending while the dialog is open and the
    // test needs to use the window meanwhile.
    QCoro::Task<> shown = showPrayerSettings(window.get(), settings, picker, timesSource);
    auto* view = top<PrayerSettingsWindow>();
    ASSERT_NE(view, nullptr);
    const QString language = rtl() ? QStringLiteral("ar") : QStringLiteral("en");
    const QImage picture = ZorvaDialog::openOver(window.get()).last()->grab().toImage();
    ASSERT_TRUE(picture.save(::test::screenshotPath(QStringLiteral("prayer_settings_%1.png").arg(language))));

    // Nothing stored: the prompt, and the method suggested without a place.
    EXPECT_EQ(view->placeText(), en("Choose this computer's city to see the prayer times", "اختر مدينة هذا الجهاز لتظهر أوقات الصلاة"));
    EXPECT_EQ(view->cityButton()->text(), en("Choose the city", "اختر المدينة"));
    // With no place to go by, the automatic choice falls back to Umm al-Qura.
    EXPECT_EQ(view->methodText(), en("Umm al-Qura, Makkah", "أم القرى — مكة المكرمة"));
    EXPECT_TRUE(view->methodDetail().startsWith(en("Automatic — the city's own national authority · ",
                                                   "تلقائي — حسب الجهة المعتمدة في بلد المدينة، ")));
    EXPECT_TRUE(view->majorityOption()->isChecked());

    // A cancelled city picker changes nothing.
    view->cityButton()->click();
    test::settle();
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(settings.place().has_value());
    // The place carries an Arabic local name beside "Cairo", so the window can show either. Its
    // country, EG, is what should move the automatic method to the Egyptian authority.
    nextPick = PrayerPlace{"Cairo", "EG", 30.06, 31.25, QStringLiteral("القاهرة"), QStringLiteral("ar")};
    view->cityButton()->click();
    test::settle();
    ASSERT_TRUE(settings.place().has_value());
    EXPECT_EQ(view->placeText(), en("Cairo", "القاهرة"));
    EXPECT_EQ(view->cityButton()->text(), en("Change city", "تغيير المدينة"));
    EXPECT_EQ(view->methodText(), en("Egyptian General Authority of Survey", "الهيئة المصرية العامة للمساحة"));

    view->hanafiOption()->click();
    test::settle();
    EXPECT_EQ(settings.madhab(), prayercalc::AsrMadhab::hanafi);

    // Three clicks from 0 must stop at -2, the lower limit, where the button is disabled.
    for (int i = 0; i < 3; ++i)
        view->minusButton()->click();
    test::settle();
    EXPECT_EQ(settings.hijriOffset(), -2);
    EXPECT_FALSE(view->minusButton()->isEnabled());
    EXPECT_EQ(view->offsetText(), en("2 day(s) behind", "متأخّر بيوم ٢"));
    // Four clicks lead from -2 through -1, 0 and 1 to 2, the upper limit, and leaving the lower
    // limit must enable the minus button again.
    for (int i = 0; i < 4; ++i)
        view->plusButton()->click();
    test::settle();
    EXPECT_EQ(settings.hijriOffset(), 2);
    EXPECT_FALSE(view->plusButton()->isEnabled());
    EXPECT_TRUE(view->minusButton()->isEnabled());

    // The method picker opens over it; a click selects without closing.
    view->methodButton()->click();
    test::settle();
    auto* methods = top<CalcMethodPicker>();
    ASSERT_NE(methods, nullptr);
    // Row 0 is the automatic choice and the other 23 rows are one method each.
    ASSERT_EQ(methods->rowCount(), 24);
    EXPECT_TRUE(methods->isRowSelected(0));
    EXPECT_EQ(methods->rowDetail(0), en("Now: Egyptian General Authority of Survey", "الآن: الهيئة المصرية العامة للمساحة"));
    // Method rows follow the order of the enum, shifted by one for the automatic row.
    const int turkey = 1 + int(PrayerCalcMethod::turkey);
    EXPECT_EQ(methods->rowTitle(turkey), en("Diyanet — Türkiye", "ديانت — تركيا"));
    methods->row(turkey)->click();
    test::settle();
    EXPECT_EQ(settings.method(), PrayerCalcMethod::turkey);
    EXPECT_TRUE(methods->isRowSelected(turkey));
    EXPECT_FALSE(methods->isRowSelected(0));
    // The same picker is still on top, so the click chose a method without closing it.
    EXPECT_EQ(top<CalcMethodPicker>(), methods);
    EXPECT_TRUE(view->methodDetail().startsWith(en("Chosen for this machine. · ", "اختيرت لهذا الجهاز. ")));
    // The stored method again: nothing written.
    const int writes = storage.writes;
    methods->row(turkey)->click();
    test::settle();
    EXPECT_EQ(storage.writes, writes);
    // Automatic clears it.
    methods->row(0)->click();
    test::settle();
    // Automatic is stored as no method at all, not as the method it currently leads to.
    EXPECT_EQ(settings.method(), std::nullopt);
    EXPECT_TRUE(view->methodDetail().startsWith(en("Automatic", "تلقائي")));
    methods->closeButton()->click();
    test::settle();
    // The very same settings window must come back, not a new one built in its place.
    EXPECT_EQ(top<PrayerSettingsWindow>(), view);

    view->doneButton()->click();
    wait(std::move(shown));
}

// TEST_P bodies run only when instantiated; this runs the window tests once for each layout
// direction.
ZORVA_IN_BOTH_DIRECTIONS(PrayerSettingsWindowTest);

} // namespace
} // namespace zorva
