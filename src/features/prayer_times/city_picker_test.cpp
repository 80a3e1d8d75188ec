/*
 * Drives the city picker through its real dialog, once in a left-to-right and once in a
 * right-to-left interface, and checks what a user would see: texts, rows, focus, the place given
 * back, and the pixels and paints behind them. The fixture writes a small gzipped catalogue into a
 * temporary folder, and open() shows the picker over the test window and waits for the shared
 * CityCatalog to report its load. Each test then types into the field and reads the picker's
 * state, and the tests that check a choice or a closing await the task for its result. Since
 * CityCatalog is one shared instance, several tests also check that it is empty again after
 * closing.
 */
#include "features/prayer_times/city_picker.h"

#include "features/prayer_times/prayer_ui_style.h"
#include "theme/zorva_fonts.h"

#include "base_ui/zorva_dialog.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/test_paths.h"
#include "support/gzip_bytes.h"
#include "support/pictures.h"
#include "support/city_picker_fixture.h"
#include "support/pack_builder.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/build_info.h"
#include "utils/json.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_animation.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace zorva {
namespace {

using test::PickerRoot;
using test::typeInto;
using test::wait;

// Holds a window, a content root and a writable asset folder for each test. Tests may replace the
// catalogue files before they open a picker, because each opening reads them again.
class CityPickerTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        // The member initialisers have already built the window and the root by now; only the
        // files are still to be written, and they are read when a picker opens.
        test::ScreenTest::SetUp();
        // 1 "solo", 2 "duo", 3 "trio", 11 "many"; the first has a name in both languages.
        Json rows = Json::array({{"Solo", 0, 21.5, 39.5}});
        // A row is name, index into "cc", two coordinates and an optional search key, so index 1
        // gives "US" here and index 0 gives "SA".
        for (int i = 0; i < 2; ++i)
            rows.push_back({"Duo " + std::to_string(i), 1, 1.0, 2.0, "duo" + std::to_string(i)});
        for (int i = 0; i < 3; ++i)
            rows.push_back({"Trio " + std::to_string(i), 1, 1.0, 2.0, "trio" + std::to_string(i)});
        for (int i = 0; i < 11; ++i)
            rows.push_back({"Many " + std::to_string(i), 1, 1.0, 2.0, "many" + std::to_string(i)});
        // 1 + 2 + 3 + 11 makes the 17 rows that the unfiltered list must show.
        const Json base = {{"c", rows}, {"cc", {"SA", "US"}}};
        write(QStringLiteral("cities.json.gz"), base);
        // Neither language file names "US", so the rows of that country show the bare code in both
        // interfaces.
        write(QStringLiteral("cities.ar.json.gz"), {{"city", {{"0", "منفرد"}}}, {"country", {{"SA", "السعودية"}}}});
        write(QStringLiteral("cities.en.json.gz"),
              {{"city", {{"0", "Solo City"}}}, {"key", {{"0", "solocity"}}}, {"country", {{"SA", "Saudi Arabia"}}}});
    }

    // A test that stops at a failed ASSERT leaves its dialog open. It is dismissed while its
    // window still exists, and the events this causes run before the window is deleted.
    void TearDown() override
    {
        for (ZorvaDialog* dialog : ZorvaDialog::openOver(window.get()))
            dialog->dismiss();
        test::settle();
        window.reset();
        test::ScreenTest::TearDown();
    }

    // Writing a name again replaces the file, which is how a test swaps in its own catalogue.
    // Content that must not be valid gzip goes to assets.write directly.
    void write(const QString& name, const Json& json)
    {
        assets.write(QStringLiteral("assets/content/data/") + name, test::gzipBytes(jsonBytes(json)));
    }

    // Despite its name this gives the text for the current interface: the Arabic one when rtl()
    // holds, otherwise the English one.
    QString en(const char* english, const char* arabic) const { return QString::fromUtf8(rtl() ? arabic : english); }

    // Opens the picker and waits until the catalogue is in.
    CityPicker* open(QCoro::Task<std::optional<PrayerPlace>>& shown, const ContentRoot* root)
    {
        // The spy must exist before the picker is shown, or a load that ends early would go
        // unnoticed and the wait below would run to its limit.
        QSignalSpy loaded(&CityCatalog::instance(), &CityCatalog::loadFinished);
        // A QCoro task starts at once and runs to its first suspension, so the dialog can be
        // looked up right after the call. The task goes to the caller, who awaits it for the
        // result.
        shown = showCityPicker(window.get(), root);
        auto* picker = window->findChild<CityPicker*>();
        if (!picker)
            return nullptr;
        // With a null root there is no load to wait for, so the loading state and the signal are
        // checked only when a root was given.
        if (root) {
            EXPECT_EQ(picker->shown(), CityPicker::Shown::loading);
            EXPECT_EQ(picker->messageTitle(), en("Loading cities", "جارٍ تحميل المدن"));
            EXPECT_TRUE(loaded.wait(60000));
        }
        // Lets the picker act on the finished load, so that callers find it in its final state
        // rather than still loading.
        test::settle();
        return picker;
    }

    // The order of these members matters: the fixture takes the path of assets, so assets must be
    // built before it and destroyed after it.
    test::TempDir assets;
    PickerRoot fixture{assets.path()};
    std::unique_ptr<QWidget> window = showWindow(QSize(1000, 760));
};

TEST_P(CityPickerTest, CaptionCountsAndMessagesFollowTheText)
{
    // A task that is already finished stands here only so that there is an object for open() to
    // assign the picker's task to.
    QCoro::Task<std::optional<PrayerPlace>> shown = [] () -> QCoro::Task<std::optional<PrayerPlace>> { co_return std::nullopt; }();
    CityPicker* picker = open(shown, &fixture.root);
    ASSERT_NE(picker, nullptr);

    // Centred over the window, no wider than 520.
    ZorvaDialog* dialog = ZorvaDialog::of(picker);
    ASSERT_NE(dialog, nullptr);
    const QRect surface = dialog->surface()->geometry();
    EXPECT_LE(surface.width(), CityPicker::kMaxWidth);
    EXPECT_NEAR(surface.center().x(), window->width() / 2, 2);
    // The user can type at once, without clicking the field first.
    EXPECT_TRUE(picker->searchField()->hasFocus());
    EXPECT_FALSE(picker->clearAction()->isVisible());

    EXPECT_EQ(picker->shown(), CityPicker::Shown::results);
    EXPECT_EQ(picker->captionText(), en("Search for your city, or pick one below", "ابحث عن مدينتك، أو اختر من القائمة"));
    ASSERT_EQ(picker->rows().size(), 17);
    EXPECT_EQ(picker->rows()[0], (QPair<QString, QString>(en("Solo City", "منفرد"), en("Saudi Arabia", "السعودية"))));
    // No language file names this city or its country, so the base name and the country code
    // appear in both interfaces.
    EXPECT_EQ(picker->rows()[1], (QPair<QString, QString>("Duo 0", "US")));

    struct Case {
        const char* text;
        const char* english;
        const char* arabic;
    };
    // The counts 1, 2, 3 and 11 each need a different Arabic form: singular, dual, a plural after
    // 3 to 10, and a singular noun from 11 on. "TRIO" also shows that case is ignored, and blanks
    // alone count as no query.
    const Case cases[] = {
        {"solo", "1 result", "نتيجة واحدة"},
        {"duo", "2 results", "نتيجتان"},
        {"TRIO", "3 results", "3 نتائج"},
        {"many", "11 results", "11 نتيجة"},
        {"   ", "Search for your city, or pick one below", "ابحث عن مدينتك، أو اختر من القائمة"},
    };
    for (const Case& c : cases) {
        // typeInto adds to what the field holds, so without this the second query would read
        // "soloduo".
        picker->searchField()->clear();
        typeInto(picker->searchField(), QString::fromUtf8(c.text));
        EXPECT_EQ(picker->shown(), CityPicker::Shown::results) << c.text;
        EXPECT_EQ(picker->captionText(), en(c.english, c.arabic)) << c.text;
    }
    // The last case left three spaces in the field: they filter nothing, yet they are text, so the
    // clear action stays visible.
    EXPECT_TRUE(picker->clearAction()->isVisible());

    typeInto(picker->searchField(), QStringLiteral("zzz"));
    EXPECT_EQ(picker->shown(), CityPicker::Shown::noMatch);
    EXPECT_EQ(picker->messageTitle(), en("No city by that name", "لا توجد مدينة بهذا الاسم"));
    EXPECT_EQ(picker->messageBody(),
              en("Try another spelling, or the nearest larger city — prayer times barely differ over a few kilometres.",
                 "جرّب كتابة الاسم بطريقة أخرى، أو اختر أقرب مدينة كبيرة، فأوقات الصلاة لا تكاد تختلف في بضعة كيلومترات."));
    // Clearing must also bring the full list back from the no-match message, not just empty the
    // field.
    picker->clearAction()->trigger();
    EXPECT_TRUE(picker->searchField()->text().isEmpty());
    EXPECT_FALSE(picker->clearAction()->isVisible());
    EXPECT_EQ(picker->rows().size(), 17);

    // The close button gives nothing and lets the catalogue go.
    QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
    EXPECT_EQ(wait(std::move(shown)), std::nullopt);
    test::settle();
    // Runs any pending deleteLater now, so that the catalogue is checked after the closed dialog's
    // objects are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CityCatalog::instance().cityCount(), 0);
    EXPECT_FALSE(CityCatalog::instance().language().has_value());
}

// Both names are tried in both interfaces. In the Arabic one, "Solo City" has to be found through
// the English file although the row then reads "منفرد"; the base name "Solo" alone would not match
// that query.
TEST_P(CityPickerTest, EveryLanguagesNameFindsThePlace)
{
    QCoro::Task<std::optional<PrayerPlace>> shown = [] () -> QCoro::Task<std::optional<PrayerPlace>> { co_return std::nullopt; }();
    CityPicker* picker = open(shown, &fixture.root);
    ASSERT_NE(picker, nullptr);
    // The Arabic name and the English one are each only in their own language's file.
    for (const QString& query : {QStringLiteral("منفرد"), QStringLiteral("Solo City")}) {
        SCOPED_TRACE(query.toStdString());
        picker->searchField()->clear();
        typeInto(picker->searchField(), query);
        ASSERT_EQ(picker->shown(), CityPicker::Shown::results);
        // Shown under the interface language's name.
        EXPECT_EQ(picker->rows(), (QList<QPair<QString, QString>>{{en("Solo City", "منفرد"), en("Saudi Arabia", "السعودية")}}));
    }
    QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
    EXPECT_EQ(wait(std::move(shown)), std::nullopt);
}

TEST_P(CityPickerTest, OverThePackagedCatalogueNamesakesShowTheirRegion)
{
    // This test needs the built catalogue instead of the fixture's 17 rows, and is skipped where
    // that file does not exist.
    const QString packaged = QString::fromUtf8(buildinfo::packagedAssetsDir());
    if (!QFileInfo::exists(packaged + QStringLiteral("/assets/content/data/cities.json.gz")))
        GTEST_SKIP() << "set-up has not built the city catalogue";
    PickerRoot real{packaged};
    QCoro::Task<std::optional<PrayerPlace>> shown = [] () -> QCoro::Task<std::optional<PrayerPlace>> { co_return std::nullopt; }();
    CityPicker* picker = open(shown, &real.root);
    ASSERT_NE(picker, nullptr);
    ZorvaDialog* dialog = ZorvaDialog::of(picker);
    ASSERT_NE(dialog, nullptr);
    const QString language = rtl() ? QStringLiteral("ar") : QStringLiteral("en");

    // Arabic names are searched in the Arabic interface; the English one finds the Latin spelling.
    typeInto(picker->searchField(), rtl() ? QStringLiteral("جدة") : QStringLiteral("Jiddah"));
    ASSERT_FALSE(picker->rows().isEmpty());
    // The expected city must be the first row, not merely somewhere in the list. In English the
    // query "Jiddah" differs from the name shown, "Jeddah".
    EXPECT_EQ(picker->rows()[0], (QPair<QString, QString>(en("Jeddah", "جدة"), en("Saudi Arabia", "السعودية"))));
    ASSERT_TRUE(dialog->surface()->grab().save(::test::screenshotPath(QStringLiteral("city_picker_jeddah_%1.png").arg(language))));

    picker->searchField()->clear();
    typeInto(picker->searchField(), QStringLiteral("Springfield"));
    // The subtitle of a namesake is the region, this separator and then the country. Arabic uses
    // its own comma, so the separator has to follow the interface.
    const QString separator = en(", ", "، ");
    const auto rows = picker->rows();
    QStringList regions;
    for (const auto& row : rows) {
        // indexOf gives -1 when the subtitle is a country alone, and such rows add no region. For
        // "Illinois, ..." the cut is 8, which leaves "Illinois".
        const qsizetype cut = row.second.indexOf(separator);
        if (cut > 0)
            regions.append(row.second.left(cut));
    }
    // In the Arabic interface the states have their Arabic names.
    EXPECT_TRUE(regions.contains(en("Illinois", "إلينوي"))) << regions.join(u'|').toStdString();
    EXPECT_TRUE(regions.contains(en("Missouri", "ميزوري"))) << regions.join(u'|').toStdString();
    // No two rows read the same, so the user can tell which one is theirs.
    const QSet<QPair<QString, QString>> distinct(rows.begin(), rows.end());
    // The set drops equal pairs of title and subtitle, so the sizes match only if every row is
    // unique.
    EXPECT_EQ(distinct.size(), rows.size());
    ASSERT_TRUE(dialog->surface()->grab().save(::test::screenshotPath(QStringLiteral("city_picker_springfield_%1.png").arg(language))));

    QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
    EXPECT_EQ(wait(std::move(shown)), std::nullopt);
}

TEST_P(CityPickerTest, ChoosingARowGivesItsPlace)
{
    const QString language = rtl() ? QStringLiteral("ar") : QStringLiteral("en");
    struct Case {
        const char* query;
        PrayerPlace place;
    };
    // The place keeps the base name "Solo" and carries the name in the interface language beside
    // it, with that language. "Trio 2" has no translated name, so both of those fields stay empty.
    const Case cases[] = {
        {"solo", {"Solo", "SA", 21.5, 39.5, rtl() ? QStringLiteral("منفرد") : QStringLiteral("Solo City"), language}},
        {"trio 2", {"Trio 2", "US", 1.0, 2.0, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        QCoro::Task<std::optional<PrayerPlace>> shown = [] () -> QCoro::Task<std::optional<PrayerPlace>> { co_return std::nullopt; }();
        // Every opening loads again.
        CityPicker* picker = open(shown, &fixture.root);
        ASSERT_NE(picker, nullptr);
        typeInto(picker->searchField(), QString::fromUtf8(c.query));
        // A single row is required because the click below goes to row 0, and the place is
        // compared with this case's city.
        ASSERT_EQ(picker->rows().size(), 1);
        const QRect row = picker->list()->visualRect(picker->list()->model()->index(0, 0));
        // visualRect is in viewport coordinates, and an item view takes its mouse events on the
        // viewport, so the click is sent there and not to the list itself.
        QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(wait(std::move(shown)), std::optional(c.place));
        test::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The catalogue must be empty before the next round, otherwise that round would not prove
        // that a new opening loads again.
        EXPECT_EQ(CityCatalog::instance().cityCount(), 0);
    }

    // A click outside closes it without a place.
    QCoro::Task<std::optional<PrayerPlace>> shown = [] () -> QCoro::Task<std::optional<PrayerPlace>> { co_return std::nullopt; }();
    ASSERT_NE(open(shown, &fixture.root), nullptr);
    // The surface is at most 520 wide and centred in a window 1000 wide, which leaves about 240 on
    // each side, so (3, 3) lies well outside it.
    QTest::mouseClick(ZorvaDialog::openOver(window.get()).last(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(wait(std::move(shown)), std::nullopt);
}

TEST_P(CityPickerTest, AListThatCannotBeReadSaysSo)
{
    // In the first round the load runs and fails, and open() still expects its finished signal. In
    // the second there is no root and therefore no load, but the user must read the same message.
    for (const bool withRoot : {true, false}) {
        SCOPED_TRACE(withRoot);
        // A damaged base file, or no content root at all.
        assets.write(QStringLiteral("assets/content/data/cities.json.gz"), "not gzip");
        QCoro::Task<std::optional<PrayerPlace>> shown = [] () -> QCoro::Task<std::optional<PrayerPlace>> { co_return std::nullopt; }();
        CityPicker* picker = open(shown, withRoot ? &fixture.root : nullptr);
        ASSERT_NE(picker, nullptr);
        test::settle();
        EXPECT_EQ(picker->shown(), CityPicker::Shown::failed);
        EXPECT_EQ(picker->messageTitle(), en("The city list could not be opened", "تعذّر فتح قائمة المدن"));
        EXPECT_EQ(picker->messageBody(), en("Close this window and try again.", "أغلق هذه النافذة وحاول مرة أخرى."));
        // Typing refreshes the picker, and this must not turn the failure into "no city by that
        // name", which would blame the user's spelling.
        typeInto(picker->searchField(), QStringLiteral("solo"));
        EXPECT_EQ(picker->shown(), CityPicker::Shown::failed);
        QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
        EXPECT_EQ(wait(std::move(shown)), std::nullopt);
        test::settle();
    }
}

TEST_P(CityPickerTest, OpenedFromAnyScreenItReadsTheContentRootTheWindowHandsDown)
{
    // A screen inside the window asks, as the prayer settings and alerts do.
    auto* screen = new QWidget(window.get());
    // The root is attached to the window while the picker is asked for by a child of it, so the
    // one-argument call has to find it through the child's ancestors. open() is not used here
    // because it passes a root itself.
    new HandedDown<ContentRoot*>(&fixture.root, window.get());
    QSignalSpy loaded(&CityCatalog::instance(), &CityCatalog::loadFinished);
    QCoro::Task<std::optional<PrayerPlace>> shown = showCityPicker(screen);
    // The search starts at the window, not at the screen that asked, since the dialog belongs over
    // the whole window.
    auto* picker = window->findChild<CityPicker*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(loaded.wait(60000));
    test::settle();
    EXPECT_EQ(picker->shown(), CityPicker::Shown::results);
    EXPECT_EQ(picker->rows().size(), 17);
    // With no query typed, index 0 is the first row of the unfiltered list, "Solo".
    picker->choose(0);
    const std::optional<PrayerPlace> place = wait(std::move(shown));
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->name, QStringLiteral("Solo"));
}

// Notes, for each paint of the watched widgets, which of the window's update
// requests (its frames) it came in.
class FrameLog : public QObject {
public:
    FrameLog(QWidget* window, QList<QWidget*> watched) : m_window(window), m_watched(std::move(watched))
    {
        // The window is watched for its update requests and the widgets for their paints. Qt
        // removes these filters when the log is destroyed, so a log may live for one keystroke
        // only.
        m_window->installEventFilter(this);
        for (QWidget* widget : m_watched)
            widget->installEventFilter(this);
    }
    // A widget that has not painted gives an empty list.
    QList<int> framesOf(QWidget* widget) const { return m_paints.value(widget); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The filter sees the request before the window handles it, so the count goes up before
        // the paints which that request causes. Paints that come before the first request are
        // noted as frame 0.
        if (object == m_window && event->type() == QEvent::UpdateRequest)
            ++m_frame;
        else if (event->type() == QEvent::Paint)
            for (QWidget* widget : m_watched)
                if (object == widget)
                    m_paints[widget] << m_frame;
        // Events are only observed; returning true would swallow them and nothing would be drawn.
        return false;
    }

private:
    QWidget* m_window;
    QList<QWidget*> m_watched;
    QHash<QWidget*, QList<int>> m_paints;
    int m_frame = 0;
};

// A key's letter and the list it leaves land in one frame, and the list paints once.
TEST_P(CityPickerTest, EachKeystrokeDrawsTheFieldAndTheListInOneFrame)
{
    QCoro::Task<std::optional<PrayerPlace>> shown = [] () -> QCoro::Task<std::optional<PrayerPlace>> { co_return std::nullopt; }();
    CityPicker* picker = open(shown, &fixture.root);
    ASSERT_NE(picker, nullptr);
    QWidget* list = picker->list()->viewport();
    QString typed;
    for (const QChar letter : QStringLiteral("trio")) {
        typed += letter;
        // A new log for each letter starts counting after the previous letter has settled, so its
        // paints cannot be mixed in.
        FrameLog log(picker->window(), {picker->searchField(), list});
        typeInto(picker->searchField(), QString(letter));
        test::settle();
        ASSERT_EQ(picker->shown(), CityPicker::Shown::results) << typed.toStdString();
        EXPECT_FALSE(picker->rows().isEmpty()) << typed.toStdString();
        const QList<int> field = log.framesOf(picker->searchField());
        const QList<int> rows = log.framesOf(list);
        ASSERT_EQ(rows.size(), 1) << "after typing " << typed.toStdString();
        // The field may paint in further frames too, so it is enough that the one frame of the
        // list is among its frames.
        EXPECT_TRUE(field.contains(rows.front())) << "after typing " << typed.toStdString();
    }
}

// The screen the picker opens over, filling the window, counting its paints.
class PaintedBeneath : public QWidget {
public:
    using QWidget::QWidget;
    // Public so that the test can set it to zero once the opening is over.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        // A strong red, unlike the greys of a barrier, can still be recognised when it is
        // darkened.
        QPainter(this).fillRect(rect(), QColor(200, 40, 40));
    }
};

TEST_P(CityPickerTest, KeystrokesAndRestsLeaveTheScreenBeneathUnpainted)
{
    auto* beneath = new PaintedBeneath(window.get());
    beneath->setGeometry(window->rect());
    beneath->show();
    test::settle();
    QCoro::Task<std::optional<PrayerPlace>> shown = [] () -> QCoro::Task<std::optional<PrayerPlace>> { co_return std::nullopt; }();
    CityPicker* picker = open(shown, &fixture.root);
    ASSERT_NE(picker, nullptr);
    // Once the picture of the screen has held through a look, nothing paints it.
    const auto runFor = [](int ms) {
        // Events are handled in passes until the time is up, so timers fire as they would while a
        // user pauses; a plain sleep would hold them back.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // Opening the dialog may paint the screen, so several recheck intervals go by before the
    // counter is set to zero.
    runFor(4 * ZorvaDialog::kBeneathRecheckMs);
    beneath->paints = 0;
    for (const QChar letter : QStringLiteral("trio")) {
        typeInto(picker->searchField(), QString(letter));
        test::settle();
        // Two intervals after each letter let a recheck happen during the rest, where an unwanted
        // paint would show up.
        runFor(2 * ZorvaDialog::kBeneathRecheckMs);
    }
    EXPECT_FALSE(picker->rows().isEmpty());
    // Checked before the grab below, because rendering the window can itself paint the screen
    // again.
    EXPECT_EQ(beneath->paints, 0);
    // The screen still shows beneath the barrier.
    const QColor seen = window->grab().toImage().pixelColor(3, 3);
    EXPECT_GT(seen.red(), seen.green() + 20) << seen.name().toStdString();
}

// `text` drawn by Qt alone in `font`, its ink width.
int referenceInkWidth(const QString& text, const QFont& font)
{
    QImage picture(800, 120, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled first; otherwise the ink could not be
    // told from the ground.
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is measured.
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(20, 80), text);
    }
    return ::test::inkWidth(picture, picture.rect());
}

// A Latin name with a letter the interface face lacks is drawn whole in the Latin
// face, not in the interface face with that letter alone taken from another (where
// "Nishitōkyō" read "NishitŌkyŌ"); a name the interface face can draw keeps it.
TEST_P(CityPickerTest, ALatinNameIsDrawnInOneFaceThatHasEveryLetterOfIt)
{
    struct Case {
        const char* name;
        const char* typed;
        bool latinFace;
    };
    // Each name comes with a plain spelling that is stored as its search key and typed as the
    // query. The first two must be drawn in the Latin face, the last two in the interface face.
    const Case cases[] = {
        {"Nishitōkyō", "nishitokyo", true},
        {"Şanlıurfa", "sanliurfa", true},
        {"Zürich", "zurich", false},
        {"Tokyo", "tokyo", false},
    };
    Json rows = Json::array();
    for (const Case& c : cases)
        rows.push_back({c.name, 0, 1.0, 2.0, c.typed});
    // Replaces the fixture's catalogue. The language files name no city, so both interfaces show
    // the base name under test.
    write(QStringLiteral("cities.json.gz"), {{"c", rows}, {"cc", {"JP"}}});
    for (const char* language : {"ar", "en"})
        write(QStringLiteral("cities.%1.json.gz").arg(QLatin1String(language)),
              {{"city", Json::object()}, {"country", {{"JP", "Japan"}}}});
    const ZorvaTextStyle style = prayerUiStyle(window->palette(), ZorvaTextRole::BodyLarge, Qt::black);
    // Same pixel size and weight as the row's title, so a difference in width comes from the face
    // alone. Merging is off so that no letter is borrowed from another font.
    QFont latin(QString::fromLatin1(ZorvaFonts::kLatinWordFallback));
    latin.setPixelSize(style.font().pixelSize());
    latin.setWeight(style.font().weight());
    latin.setStyleStrategy(QFont::NoFontMerging);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        QCoro::Task<std::optional<PrayerPlace>> shown = [] () -> QCoro::Task<std::optional<PrayerPlace>> { co_return std::nullopt; }();
        CityPicker* picker = open(shown, &fixture.root);
        ASSERT_NE(picker, nullptr);
        typeInto(picker->searchField(), QString::fromUtf8(c.typed));
        ASSERT_FALSE(picker->rows().isEmpty());
        ASSERT_EQ(picker->rows()[0].first, name);
        test::settle();
        const QImage picture = picker->list()->viewport()->grab().toImage();
        const QRect row = picker->list()->visualRect(picker->list()->model()->index(0, 0));
        // The name's line, beside the icon and above the country.
        const int textStart = CityPicker::kRowIconSize + 2 * 12;
        const int titleBottom = row.top() + 10 + QFontMetrics(style.font()).height() - 1;
        // In right-to-left layout the icon is on the right, so the 48 is taken off that side. The
        // band leaves out the icon and the country, whose ink would otherwise be measured too.
        const QRect band = rtl() ? QRect(QPoint(row.left() + 12, row.top() + 3), QPoint(row.right() - textStart, titleBottom))
                                 : QRect(QPoint(row.left() + textStart, row.top() + 3), QPoint(row.right() - 12, titleBottom));
        const int drawn = ::test::inkWidth(picture, band);
        const int wholeInLatin = referenceInkWidth(name, latin);
        const int asQtMerges = referenceInkWidth(name, style.font());
        if (c.latinFace) {
            // The references must differ by at least 4 pixels, so a name drawn the merged way
            // falls outside the tolerance of 2 below. If they were closer, that check would prove
            // nothing.
            EXPECT_GT(std::abs(wholeInLatin - asQtMerges), 3) << "the two faces must be told apart";
            EXPECT_NEAR(drawn, wholeInLatin, 2) << "merged: " << asQtMerges;
        } else {
            // No minimum distance between the faces is asked for here; the name only has to match
            // the interface face.
            EXPECT_NEAR(drawn, asQtMerges, 2) << "Latin face: " << wholeInLatin;
        }
        if (c.latinFace && std::string_view(c.name) == "Nishitōkyō")
            ASSERT_TRUE(ZorvaDialog::of(picker)->surface()->grab().save(
                ::test::screenshotPath(QStringLiteral("city_picker_macron_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs))));
        QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
        EXPECT_EQ(wait(std::move(shown)), std::nullopt);
    }
}

// A TEST_P body runs only once its suite is instantiated. This does it for both directions, which
// rtl() and en() then tell apart.
ZORVA_IN_BOTH_DIRECTIONS(CityPickerTest);

} // namespace
} // namespace zorva
