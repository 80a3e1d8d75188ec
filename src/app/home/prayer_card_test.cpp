/*
 * Puts a live prayer card in a shown window and checks its texts, flags, colours and the windows
 * it opens, in an English and an Arabic run. A test usually stores a place in the settings, hands
 * the card a day and a moment through showMoment, then reads the result back through accessors or
 * grabbed pixels. The moment is passed in, not taken from the computer's clock, so countdowns and
 * highlights can be compared exactly. Settings and alerts share one fake storage, which lets a
 * test change or inspect stored values directly. Layout, clicks and dialogs need test::settle()
 * before they are checked.
 */
#include "app/home/prayer_card.h"

#include "base_ui/zorva_dialog.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "features/prayer_times/sky_backdrop.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "support/fake_prayer_storage.h"
#include "support/prayer_test_day.h"
#include "support/dialogs.h"
#include "support/screen_test.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QHash>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorva::prayer_card_test {
namespace {

using E = PrayerEvent;
using H = PrayerCard::TileHighlight;

// Two days because Friday renames one tile: dhuhr becomes Jumu'ah there, while the expected clock
// times stay the same.
const QDate kWednesday = test::kPrayerWednesday;
const QDate kFriday = test::kPrayerFriday;
using test::prayerDayOn;

QDateTime at(const QDate& date, int h, int m, int dayOffset = 0)
{
    return test::prayerAt(date, h, m, dayOffset);
}

// Carries an Arabic name as well as the Latin one, so the header can be checked in both languages.
// Each call builds an equal value, which the city-change test relies on when it compares the
// stored place with a second call.
PrayerPlace mecca()
{
    return {QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262, QStringLiteral("مكة المكرمة"),
            QStringLiteral("ar")};
}

// Fixture for the tests that run once per direction; rtl() tells a test which run it is in. Each
// test gets a new storage, settings, alerts, window and card, so nothing stored by one test
// reaches the next.
class PrayerCardTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The alerts are loaded before the card is built on them, so the card starts from loaded
        // settings. The final settle lets the first layout finish before a test reads sizes or
        // clicks.
        test::wait(alerts.load());
        window = showWindow(QSize(900, 420));
        auto* layout = new QVBoxLayout(window.get());
        card = new PrayerCard(settings, alerts, window.get());
        layout->addWidget(card);
        test::settle();
    }
    void TearDown() override
    {
        // Deletes the card along with its parent window, while the settings and alerts it was
        // built on still exist and before the base class tears down.
        window.reset();
        ScreenTest::TearDown();
    }

    // Picks the expected text for the current run: the Arabic argument when the run is right to
    // left, the English one otherwise.
    QString en(const char* english, const char* arabic) const
    {
        return QString::fromUtf8(rtl() ? arabic : english);
    }
    // Hidden by the card itself, whatever the window shows.
    static bool hidden(const QWidget* widget) { return widget->isHidden(); }

    // Declared before the two settings objects because both are constructed from it; members are
    // destroyed in reverse order, so it also outlives them.
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    PrayerAlertSettings alerts{storage};
    std::unique_ptr<QWidget> window;
    // Owned by the window through Qt's parent link, so it must not be used after window.reset().
    PrayerCard* card = nullptr;
};

TEST_P(PrayerCardTest, WithoutAPlaceOnlyTheSettingsAndTheChooseCityPanelShow)
{
    card->showMoment(std::nullopt, at(kWednesday, 9, 0));
    EXPECT_FALSE(hidden(card->monthButton()));
    EXPECT_TRUE(hidden(card->placeButton()));
    EXPECT_TRUE(hidden(card->saveImageButton()));
    EXPECT_FALSE(hidden(card->settingsButton()));
    EXPECT_EQ(card->settingsButton()->toolTip(), en("Prayer time settings", "إعدادات أوقات الصلاة"));
    EXPECT_TRUE(card->showsChooseCity());
    EXPECT_EQ(card->countdown(), std::nullopt);

    // Listed in the order of kPrayerCycle, since the loop below checks names and events by the
    // same index.
    const QStringList names = rtl() ? QStringList{"الفجر", "الشروق", "الظهر", "العصر", "المغرب", "العشاء"}
                                    : QStringList{"Fajr", "Sunrise", "Dhuhr", "Asr", "Maghrib", "Isha"};
    const auto tiles = card->tiles();
    ASSERT_EQ(tiles.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tiles[i].event, kPrayerCycle[std::size_t(i)]);
        EXPECT_EQ(tiles[i].name, names[i]);
        EXPECT_EQ(tiles[i].time, "--:--");
        EXPECT_EQ(tiles[i].highlight, H::none);
    }

    // The choose-city button opens the prayer settings (today: the unavailable notice).
    card->chooseCityButton()->click();
    ZorvaNotice* notice = test::waitForNotice(window.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleText()->text(), en("Prayer time settings", "إعدادات أوقات الصلاة"));
    notice->closeButton()->click();
    test::settle();
}

TEST_P(PrayerCardTest, AChosenCityWithoutTimesTodaySaysWhyInsteadOfAskingForACity)
{
    // Tromsø lies inside the Arctic Circle: in mid-December the sun stays below
    // the horizon all day, so the day has no sunrise or sunset to compute from.
    const PrayerPlace tromso{QStringLiteral("Tromsø"), QStringLiteral("NO"), 69.6496, 18.9560, std::nullopt,
                             std::nullopt};
    // The place must be stored as well as passed to load(): the card is later expected to name the
    // city although it gets no day.
    test::wait(settings.setPlace(tromso));
    const QTimeZone oslo("Europe/Oslo");
    const PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), oslo};
    const QDateTime noon(QDate(2026, 12, 17), QTime(12, 0), oslo);
    const std::optional<PrayerData> day = service.load(tromso, noon);
    // The premise of the test: if a day were computed here, the message checked below would have
    // no reason to appear.
    ASSERT_EQ(day, std::nullopt);

    card->showMoment(day, noon);
    EXPECT_TRUE(card->showsChooseCity());
    // This sets the case apart from having no city at all: the panel shows in both, but the place
    // button stays visible only when a place is stored.
    EXPECT_FALSE(hidden(card->placeButton()));
    const QString message = card->chooseCityMessage();
    EXPECT_TRUE(message.contains(QStringLiteral("Tromsø"))) << message.toStdString();
    EXPECT_TRUE(message.contains(en("does not rise or set", "لا تشرق الشمس"))) << message.toStdString();
    EXPECT_FALSE(message.contains(en("Choose this computer's city", "اختر مدينة هذا الجهاز")));
    EXPECT_EQ(card->chooseCityButton()->text(), en("Change city", "تغيير المدينة"));

    // By March the sun rises and sets there again, and so do the times.
    const QDateTime march(QDate(2026, 3, 17), QTime(12, 0), oslo);
    card->showMoment(service.load(tromso, march), march);
    EXPECT_FALSE(card->showsChooseCity());
}

// WCAG's relative luminance of a colour.
double luminance(const QColor& c)
{
    // Undoes the sRGB curve for one channel in the range 0 to 1. Black stays 0 and white stays 1,
    // so with weights that add up to 1 the luminance also runs from 0 to 1.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_P(PrayerCardTest, TheNextPrayersTimeIsLegibleOnItsTile)
{
    test::wait(settings.setPlace(mecca()));
    card->showMoment(prayerDayOn(kWednesday), at(kWednesday, 9, 0));
    test::settle();
    const auto tiles = card->tiles();
    // Index 2 is dhuhr, the next prayer at 9:00. Checked first because the measurement is meant
    // for the highlighted tile, not a plain one.
    ASSERT_EQ(tiles[2].highlight, H::next);
    QAbstractButton* tile = card->tileButton(2);
    // As drawn on the screen: the card, the tile's tint, and its name, time and icon over them.
    const QImage shot = window->grab(QRect(tile->mapTo(window.get(), QPoint(0, 0)), tile->size())).toImage();
    shot.save(::test::screenshotPath(QStringLiteral("prayer_card_next_tile_%1.png").arg(rtl() ? "ar" : "en")));
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    }
    // The most frequent exact colour is taken as the background, as the tint covers more of the
    // tile than the thin strokes over it.
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // The ink is the colour that stands out most from the tile's background.
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = std::max(best, contrast(QColor(background), QColor(it.key())));
    // 4.5 is WCAG's AA minimum for text of normal size. Smoothed glyph edges blend into the
    // background and score lower, which is why the highest ratio is used and not an average.
    EXPECT_GE(best, 4.5) << "background " << QColor(background).name().toStdString();
}

TEST_P(PrayerCardTest, NoPatternLineCrossesATile)
{
    test::wait(settings.setPlace(mecca()));
    card->showMoment(prayerDayOn(kWednesday), at(kWednesday, 9, 0));
    // As on the home screen at 1280 by 800: tiles about 130 by 76.
    window->resize(QSize(804, 420));
    test::settle();
    const QColor surface = ZorvaScheme(card->palette()).surface;
    for (int i = 0; i < 6; ++i) {
        // At 9:00 the sunrise tile is current and the dhuhr tile is next, so these two are skipped
        // and the other four are measured.
        if (card->tiles()[i].highlight != PrayerCard::TileHighlight::none)
            continue; // tinted
        SCOPED_TRACE(i);
        QAbstractButton* tile = card->tileButton(i);
        const QImage shot = window->grab(QRect(tile->mapTo(window.get(), QPoint(0, 0)), tile->size())).toImage();
        // Below the time, inside the rounded corners, the tile is the card's plain surface.
        int patterned = 0;
        // Samples one row, half a corner radius above the bottom edge. The columns start and stop
        // a full radius from the sides, so the rounded corners, where the card shows through, are
        // not counted. A contrast of up to 1.1 with the surface still counts as plain.
        const int y = shot.height() - PrayerCard::kTileRadius / 2;
        for (int x = PrayerCard::kTileRadius; x < shot.width() - PrayerCard::kTileRadius; ++x)
            patterned += contrast(QColor(shot.pixel(x, y)), surface) > 1.1 ? 1 : 0;
        EXPECT_EQ(patterned, 0) << "pixels off the surface along row " << y;
    }
}

TEST_P(PrayerCardTest, TilesTitlesAndFlagsFollowTheClock)
{
    test::wait(settings.setPlace(mecca()));
    // One moment and everything the card should show for it. An empty nahy means that the flag is
    // hidden; a value means that it is shown in that colour.
    struct Case {
        const char* what;
        QDate date;
        int h, m;
        E current, next;
        const char* dhuhrName[2]; // English, Arabic
        const char* title[2];
        bool darura;
        std::optional<QColor> nahy; // the flag's colour when shown
        std::optional<SkyScene> scene;
    };
    const QColor wide = withOpacity(ZorvaScheme(PrayerCard::skyPalette()).ink, 0.75);
    // The rows sit on both sides of the day's limits. Necessity begins at 17:30, so 17:00 has no
    // darura flag and 17:40 has one. Maghrib is at 18:00, so at 17:55 five minutes remain and the
    // nahy flag turns from the wide colour to red. Fajr is at 5:00, so 3:00 still belongs to isha.
    const Case cases[] = {
        {"forenoon", kWednesday, 9, 0, E::sunrise, E::dhuhr, {"Dhuhr", "الظهر"},
         {"Time until Dhuhr", "باقي على الظهر"}, false, std::nullopt, SkyScene::duha},
        {"Friday forenoon", kFriday, 9, 0, E::sunrise, E::dhuhr, {"Jumu'ah", "صلاة الجمعة"},
         {"Time until Jumu'ah", "باقي على صلاة الجمعة"}, false, std::nullopt, SkyScene::duha},
        {"afternoon, wide forbidden time", kWednesday, 17, 0, E::asr, E::maghrib, {"Dhuhr", "الظهر"},
         {"Time until Maghrib", "باقي على المغرب"}, false, wide, SkyScene::asr},
        {"time of necessity", kWednesday, 17, 40, E::asr, E::maghrib, {"Dhuhr", "الظهر"},
         {"Time until Maghrib", "باقي على المغرب"}, true, wide, SkyScene::asr},
        {"last minutes before maghrib: strict", kWednesday, 17, 55, E::asr, E::maghrib, {"Dhuhr", "الظهر"},
         {"Time until Maghrib", "باقي على المغرب"}, true, PrayerCard::kRed, SkyScene::asr},
        {"before fajr: yesterday's isha is current", kWednesday, 3, 0, E::isha, E::fajr, {"Dhuhr", "الظهر"},
         {"Time until Fajr", "باقي على الفجر"}, false, std::nullopt, SkyScene::lastThird},
    };
    QAbstractButton* const firstTile = card->tileButton(0);
    QAbstractButton* const panel = card->countdownPanel();
    // Counted before the first showMoment, together with the two pointers above, so that the first
    // update as well as the later ones must reuse the existing widgets.
    const int widgets = int(card->findChildren<QWidget*>().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        card->showMoment(prayerDayOn(c.date), at(c.date, c.h, c.m));
        test::settle();
        EXPECT_FALSE(card->showsChooseCity());
        EXPECT_FALSE(hidden(card->placeButton()));
        EXPECT_FALSE(hidden(card->saveImageButton()));
        // The made-up day is on a UTC clock, not Makkah's: the header says whose times they are.
        EXPECT_EQ(card->placeText(), rtl() ? "مكة المكرمة، الأوقات بتوقيت UTC" : "Makkah · times in UTC");

        const auto tiles = card->tiles();
        for (const auto& tile : tiles) {
            const H expected = tile.event == c.current ? H::current : tile.event == c.next ? H::next : H::none;
            EXPECT_EQ(tile.highlight, expected) << toName(tile.event).toStdString();
        }
        // rtl() serves as the index: false picks the English entry, 0, and true the Arabic one, 1.
        EXPECT_EQ(tiles[2].name, QString::fromUtf8(c.dhuhrName[rtl()]));
        EXPECT_EQ(tiles[0].time, rtl() ? "٥:٠٠ ص" : "5:00 AM");
        EXPECT_EQ(tiles[4].time, rtl() ? "٦:٠٠ م" : "6:00 PM");

        // An assert, not an expect, because the lines below dereference the optional.
        ASSERT_TRUE(card->countdown());
        EXPECT_EQ(card->countdown()->title, QString::fromUtf8(c.title[rtl()]));
        EXPECT_EQ(hidden(card->daruraFlag()), !c.darura);
        EXPECT_EQ(hidden(card->nahyFlag()), !c.nahy.has_value());
        if (c.nahy) {
            EXPECT_EQ(card->nahyFlagColor(), *c.nahy);
        }
        EXPECT_EQ(card->sky()->scene(), c.scene);
        // Screen readers get the title and the running counter as one name, so it has to change
        // together with both.
        EXPECT_EQ(panel->accessibleName(), card->countdown()->title + ": " + card->counterText());
    }
    // Ticks change texts in place: the same widgets, none added.
    EXPECT_EQ(card->tileButton(0), firstTile);
    EXPECT_EQ(card->countdownPanel(), panel);
    EXPECT_EQ(int(card->findChildren<QWidget*>().size()), widgets);
}

TEST_P(PrayerCardTest, CounterDigitsFollowTheLanguage)
{
    test::wait(settings.setPlace(mecca()));
    card->showMoment(prayerDayOn(kWednesday), at(kWednesday, 9, 0));
    // Dhuhr is at 12:00, so at 9:00 exactly three hours remain.
    EXPECT_EQ(card->counterText(), rtl() ? "٠٣:٠٠:٠٠" : "03:00:00");
    // An adhan shift moves the tile's time at once, without waiting for a tick.
    storage.values.insert(PrayerAlertSettings::kConfigsKey, R"({"dhuhr":{"offset":5}})");
    // Writing to the storage alone changes nothing in the alerts object; load() reads it again.
    // showMoment is not called after it, so the move from 12:00 to 12:05 must come from the card
    // reacting to the alerts.
    test::wait(alerts.load());
    EXPECT_EQ(card->tiles()[2].time, rtl() ? "١٢:٠٥ م" : "12:05 PM");
}

TEST_P(PrayerCardTest, NecessityWindowNamesTheStartAndQuotesNothing)
{
    test::wait(settings.setPlace(mecca()));
    // 17:40 lies after the start of necessity at 17:30 and before maghrib, so both flags are
    // visible and can be clicked in turn.
    card->showMoment(prayerDayOn(kWednesday), at(kWednesday, 17, 40));
    card->daruraFlag()->click();
    test::settle();
    // value(0) yields a null pointer for an empty list, so a window that failed to open stops the
    // test at the assert.
    ZorvaDialog* dialog = ZorvaDialog::openOver(window.get()).value(0);
    ASSERT_NE(dialog, nullptr);
    auto* lead = dialog->findChild<ZorvaText*>(QStringLiteral("infoLead"));
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->text(), rtl() ? "يبدأ وقت الضرورة للعصر نحو ٥:٣٠ م، والعبرة باصفرار الشمس."
                                  : "Asr's time of necessity begins around 5:30 PM; what counts is the sun turning yellow.");
    // No hadith nor scholar's words: the application carries no religious text of its own.
    EXPECT_TRUE(dialog->findChildren<ZorvaText*>(QStringLiteral("infoParagraph")).isEmpty());
    if (const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR"); !shots.isEmpty())
        window->grab().save(shots + (rtl() ? u"/necessity_window_ar.png"_qs : u"/necessity_window_en.png"_qs));
    // No line starts or ends at the surface's rounded, clipped edge: each keeps the padding.
    test::settle();
    // Text positions are mapped into the surface's own coordinates, so both edges can be compared
    // directly with a 16 pixel margin. isCutAt then catches text that keeps the margin only by
    // being shortened.
    const QRect surface = dialog->surface()->rect();
    for (const ZorvaText* text : dialog->findChildren<ZorvaText*>()) {
        const QRect shown(text->mapTo(dialog->surface(), QPoint(0, 0)), text->size());
        EXPECT_GE(shown.left(), surface.left() + 16) << text->text().toStdString();
        EXPECT_LE(shown.right(), surface.right() - 16) << text->text().toStdString();
        EXPECT_FALSE(text->isCutAt(text->width())) << text->text().toStdString();
    }
    auto* close = dialog->findChild<QAbstractButton*>(QStringLiteral("infoClose"));
    ASSERT_NE(close, nullptr);
    close->click();
    test::settle();
    // The first window must be gone before the other flag is clicked; otherwise value(0) below
    // could return the old one.
    EXPECT_TRUE(ZorvaDialog::openOver(window.get()).isEmpty());

    card->nahyFlag()->click();
    test::settle();
    dialog = ZorvaDialog::openOver(window.get()).value(0);
    ASSERT_NE(dialog, nullptr);
    // The nahy window is built differently from the necessity one: no lead line, but two
    // paragraphs.
    EXPECT_EQ(dialog->findChild<ZorvaText*>(QStringLiteral("infoLead")), nullptr);
    EXPECT_EQ(dialog->findChildren<ZorvaText*>(QStringLiteral("infoParagraph")).size(), 2);
    dialog->dismiss();
    test::settle();
}

TEST_P(PrayerCardTest, PointerTapsOnThePanelAndTheTilesOpenTheAlerts)
{
    QList<QWidget*> openedFrom;
    // Replaces the action that opens the alerts with a recorder, so each tap can be counted and
    // its context widget examined.
    card->setAlertsOpener([&openedFrom](QWidget* context) { openedFrom.append(context); });
    test::wait(settings.setPlace(mecca()));
    card->showMoment(prayerDayOn(kWednesday), at(kWednesday, 9, 0));
    test::settle();
    QAbstractButton* panel = card->countdownPanel();
    // On the title (drawn scaled inside the panel), on the panel's edge, and on every tile's texts.
    std::vector<std::pair<QWidget*, QPoint>> taps = {
        {panel, QPoint(panel->width() / 2, 22)},
        {panel, QPoint(4, panel->height() / 2)},
    };
    for (int i = 0; i < 6; ++i)
        taps.push_back({card->tileButton(i), card->tileButton(i)->rect().center()});
    for (const auto& [widget, point] : taps) {
        const QPoint inWindow = widget->mapTo(window.get(), point);
        // Finds the widget that would really receive a pointer at this spot. Sending the click
        // straight to the panel or tile would pass even if another widget lay over it and
        // swallowed the tap.
        QWidget* target = window->childAt(inWindow);
        ASSERT_NE(target, nullptr);
        const qsizetype before = openedFrom.size();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), inWindow));
        test::settle();
        // Exactly one more opening per tap: none means that the tap was lost, two that it was
        // handled twice.
        ASSERT_EQ(openedFrom.size(), before + 1) << point.x() << "," << point.y();
        // Opened over the card's window, and never the "not available" notice.
        EXPECT_EQ(openedFrom.last()->window(), window.get());
        EXPECT_EQ(test::topDialog(window.get()), nullptr);
    }
}

TEST_P(PrayerCardTest, ChangingTheCityStoresOnlyAChosenPlace)
{
    std::optional<PrayerPlace> answer;
    int asked = 0;
    // The picker captures answer by reference, so the same picker first reports a cancelled choice
    // and, once answer is set, a chosen city.
    card->setCityPicker([&](QWidget* context) -> QCoro::Task<std::optional<PrayerPlace>> {
        EXPECT_EQ(context, card);
        ++asked;
        co_return answer;
    });
    test::wait(card->changeCity());
    EXPECT_EQ(asked, 1);
    // A cancelled choice must leave both the settings in memory and the storage untouched.
    EXPECT_EQ(settings.place(), std::nullopt);
    EXPECT_FALSE(storage.values.contains(PrayerSettings::kPlaceKey));

    answer = mecca();
    test::wait(card->changeCity());
    EXPECT_EQ(settings.place(), mecca());
    EXPECT_TRUE(storage.values.contains(PrayerSettings::kPlaceKey));
    // The header shows the new place at once.
    EXPECT_FALSE(hidden(card->placeButton()));
    // No day has been shown in this test, so the header holds the bare name, without the note
    // about UTC that the clock test expects.
    EXPECT_EQ(card->placeText(), rtl() ? "مكة المكرمة" : "Makkah");
}

ZORVA_IN_BOTH_DIRECTIONS(PrayerCardTest);

// A plain test without the fixture: the picture names need no card and do not depend on the
// language.
TEST(PrayerTileIcon, NamesThePicture)
{
    // Fajr, midnight and the last third share one picture, so the names are not unique per event.
    const std::pair<E, const char*> cases[] = {
        {E::fajr, "midnight"}, {E::sunrise, "sunrise"}, {E::dhuhr, "duhr"},         {E::asr, "asr"},
        {E::maghrib, "maghrib"}, {E::isha, "isha"},     {E::midnight, "midnight"}, {E::lastThird, "midnight"},
    };
    for (const auto& [event, name] : cases)
        EXPECT_EQ(prayerTileIcon(event), name) << toName(event).toStdString();
}

} // namespace
} // namespace zorva::prayer_card_test
