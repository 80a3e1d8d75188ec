// The guide screens over a content root whose guides come from a signed pack
// with placeholder texts: the failed load and its retry once the pack is
// installed, numbered items, the steps' cards and the hub's tiles.

#include "features/prayer/how_to_pray_screens.h"

#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_missing.h"
#include "features/prayer/guide_pack_fixture.h"
#include "support/temp_dir.h"
#include "support/window_screen_test.h"
#include "theme/app_pictures_folder_test.h"
#include "widgets/zoomable_picture.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Runs the guide screens against a private content root and service, once left to right and once
// right to left. Here en(a, b) gives the text expected for the direction under test, so one body
// checks both languages.
class HowToPrayScreenTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        // The window goes before the members below: it belongs to the base class and would
        // otherwise outlive `service` and `guides`, which the screens inside it still hold by
        // reference and by pointer.
        window.reset();
        WindowScreenTest::TearDown();
    }

    void installGuides()
    {
        // The files are shaped so that the counts below are unambiguous: three numbered items, one
        // item in a section without "numbered", one "dhikr" and an empty intro; then two steps of
        // which only the first has a note, and no flows.
        const QList<test::TestPackFile> files{
            {QStringLiteral("library/how_to_pray_istikhara.json"), QByteArray(R"({"introAr": "", "introEn": "",
              "sections": [{"titleAr": "قسم أ", "titleEn": "Section A", "numbered": true,
                            "items": [{"ar": "بند أ", "en": "Item A"}, {"ar": "بند ب", "en": "Item B"},
                                      {"ar": "بند ج", "en": "Item C", "dhikr": {"ar": "نص", "labelEn": "Label"}}]},
                           {"titleEn": "Section B", "items": [{"ar": "بند", "en": "Item"}]}]})")},
            {QStringLiteral("library/how_to_pray.json"), QByteArray(R"({"steps": [
              {"n": 1, "titleAr": "خطوة أ", "titleEn": "Step A", "noteEn": "Note", "noteAr": "ملاحظة",
               "lines": [{"ar": "نص", "en": "Meaning A"}]},
              {"n": 2, "titleAr": "خطوة ب", "titleEn": "Step B"}],
              "recap": {"titleAr": "خلاصة", "titleEn": "Recap"}})")},
        };
        // A failed ASSERT ends only this helper, not the test that called it, so callers check the
        // screen's failed() afterwards before relying on its contents.
        ASSERT_TRUE(guides.install(files));
    }

    // Collects the texts a user could see under `root`; those in a hidden branch are left out, so
    // a widget that exists but is hidden does not satisfy a contains() check.
    QStringList texts(const QWidget* root) const
    {
        QStringList out;
        for (const ZorvaText* text : root->findChildren<ZorvaText*>())
            if (text->isVisibleTo(window.get()))
                out << text->text();
        return out;
    }

    // Declared before `service`, so it is destroyed after it.
    test::GuidePackRoot guides;
    // Passed to the screens in place of their default, the shared instance(), so that a guide
    // loaded by one test is not handed on to the next through it.
    HowToPrayService service;
};

// A guide no pack brings says so, names the guide and offers the pack, never a
// retry; the pack installed, the guide shows without a click. A guide file that
// cannot be read is the failure with a retry.
TEST_P(HowToPrayScreenTest, ANotInstalledGuideShowsOnceItsPackIsInstalled)
{
    auto* screen = new PrayerGuideScreen(guides.root.get(), PrayerTextGuideKind::istikhara, service);
    showInWindow(screen, {}, QSize(900, 760));
    test::settle();
    // failed() is true both for a guide that is not installed and for one that cannot be read;
    // which of the two views is present tells the cases apart.
    ASSERT_TRUE(screen->failed());
    EXPECT_EQ(screen->findChild<ZorvaMessage*>(QStringLiteral("prayerGuideFailed")), nullptr);
    auto* missing = screen->findChild<ContentNotInstalledView*>(QStringLiteral("contentNotInstalled"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->messageText()->text(),
              en("The content of “The Istikharah Prayer” is not installed on this computer.",
                 "محتوى «صلاة الاستخارة» غير مثبَّت على هذا الجهاز."));
    EXPECT_EQ(missing->installButton()->text(), en("Install from a file…", "تثبيت من ملف…"));
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(),
              en("The Istikharah Prayer", "صلاة الاستخارة"));
    shoot(QStringLiteral("how_to_pray_not_installed"));

    // The test calls neither load() nor a button here: the screen has to notice the new pack by
    // itself and replace the missing view with the guide.
    installGuides();
    test::settle();
    ASSERT_FALSE(screen->failed());
    QStringList discs;
    // findChildren follows the order of the widget tree, so the comparison below checks the
    // sequence of the numbers as well as their values.
    for (const PrayerNumberDisc* disc : screen->findChildren<PrayerNumberDisc*>(QStringLiteral("prayerItemNumber")))
        discs << disc->text();
    // The JSON gives these items no numbers; 1 to 3 come from their place in the section, written
    // in the digits of the interface language.
    EXPECT_EQ(discs, (QStringList{en("1", "١"), en("2", "٢"), en("3", "٣")}));
    // The one item of Section B, which is not numbered, gets a dot in place of a number.
    EXPECT_EQ(screen->findChildren<PrayerNumberDisc*>(QStringLiteral("prayerItemDot")).size(), 1);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("prayerGuideIntro")), nullptr) << "an empty intro shows no band";
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("prayerRecitation")).size(), 1);
    EXPECT_TRUE(texts(screen).contains(en("Item B", "بند ب")));
    shoot(QStringLiteral("how_to_pray_istikhara"));
}

TEST_P(HowToPrayScreenTest, AGuideThatCannotBeReadOffersARetry)
{
    // The pack installs properly and the file is present; only its JSON is broken. That leads to
    // the failure with a retry instead of the not-installed view.
    ASSERT_TRUE(guides.install({{QStringLiteral("library/how_to_pray.json"), QByteArray("{not json")}}));
    // With no kind given the screen shows the obligatory prayer, read from how_to_pray.json.
    auto* screen = new PrayerGuideScreen(guides.root.get(), std::nullopt, service);
    showInWindow(screen, {}, QSize(900, 760));
    test::settle();
    ASSERT_TRUE(screen->failed());
    EXPECT_EQ(screen->findChild<ContentNotInstalledView*>(), nullptr);
    auto* message = screen->findChild<ZorvaMessage*>(QStringLiteral("prayerGuideFailed"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), en("The guide could not be loaded.", "تعذّر تحميل الشرح."));
    ASSERT_NE(message->actionButton(), nullptr);
    shoot(QStringLiteral("how_to_pray_unreadable"));
}

TEST_P(HowToPrayScreenTest, StepsShowTheirCardsAndTheHubOpensEveryGuide)
{
    installGuides();
    auto* screen = new PrayerGuideScreen(guides.root.get(), std::nullopt, service);
    showInWindow(screen, {}, QSize(900, 760));
    test::settle();
    ASSERT_FALSE(screen->failed());
    // The recap is not counted among the step cards: two steps in the file give two cards.
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("prayerStep")).size(), 2);
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("prayerNote")).size(), 1);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("prayerCompleting")), nullptr) << "no flows, no heading";
    // The disc itself shows only a short text, so the accessible name carries the whole phrase for
    // screen readers.
    EXPECT_EQ(screen->findChild<PrayerNumberDisc*>(QStringLiteral("prayerStepNumber"))->accessibleName(),
              en("Step 1", "الخطوة ١"));
    EXPECT_EQ(screen->loadedLanguage(), en("en", "ar"));
    shoot(QStringLiteral("how_to_pray_steps"));

    auto* hub = new HowToPrayHubScreen;
    showInWindow(hub, {}, QSize(900, 760));
    test::settle();
    QStringList titles;
    for (const ZorvaActionTile* tile : hub->findChildren<ZorvaActionTile*>())
        titles << tile->titleText()->text();
    EXPECT_EQ(titles, (QStringList{en("The Obligatory Prayer", "الصلاة المفروضة"), en("The Eid Prayer", "صلاة العيد"),
                                   en("The Funeral Prayer", "صلاة الجنازة"),
                                   en("The Istikharah Prayer", "صلاة الاستخارة")}));
    // The theme is set on the application, which outlives this test, so the Zorva palette is
    // applied again after the picture is taken; otherwise the following tests would run in dark
    // colours.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    shoot(QStringLiteral("how_to_pray_hub_dark"));
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::settle();
}

// A picture of the fixture pack: white, with a red square in its middle.
QByteArray fixtureStepPicture()
{
    // The 4:3 shape matters: the enlarged viewer is later expected to have a height of 300 / 400 =
    // 0.75 of its width.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(150, 100, 100, 100), QColor(220, 20, 20));
    // Painting must be finished before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Without a WebP plugin the save fails and leaves the bytes empty, which the caller checks
    // first.
    image.save(&buffer, "WEBP", 100);
    return bytes;
}

// Leaves room for colour shifts from encoding and scaling: the square's (220, 20, 20) passes,
// while white fails on its green and blue.
bool reddish(const QColor& c)
{
    return c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

TEST_P(HowToPrayScreenTest, AStepsPackagedPictureEnlargesIntoAZoomableWindow)
{
    const QByteArray picture = fixtureStepPicture();
    ASSERT_FALSE(picture.isEmpty()) << "no WebP writer";
    // The application's assets folder, holding the one picture.
    test::TempDir assets;
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(assets.path(QStringLiteral("images/how_to_pray")));
    QFile file(assets.path(QStringLiteral("images/how_to_pray/stand.webp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size());
    file.close();
    AppPicturesTestAccess::setAssetsDir(assets.path());
    // The override is shared by the whole process. The guard also runs when an ASSERT leaves the
    // test early, and, being declared after `assets`, it runs before the temporary folder is
    // removed.
    const auto restore = qScopeGuard([] { AppPicturesTestAccess::setAssetsDir(QString()); });
    ASSERT_TRUE(guides.install({
        {QStringLiteral("library/how_to_pray.json"), QByteArray(R"({"steps": [
          {"n": 1, "titleAr": "خطوة أ", "titleEn": "Step A", "image": "stand"},
          {"n": 2, "titleAr": "خطوة ب", "titleEn": "Step B", "image": "../stand"},
          {"n": 3, "titleAr": "خطوة ج", "titleEn": "Step C"},
          {"n": 4, "titleAr": "خطوة د", "titleEn": "Step D", "image": "kneel"}],
          "recap": {"titleAr": "خلاصة", "titleEn": "Recap"}})")},
    }));
    auto* screen = new PrayerGuideScreen(guides.root.get(), std::nullopt, service);
    showInWindow(screen, {}, QSize(900, 900));
    test::settle();
    ASSERT_FALSE(screen->failed());
    // No picture for a step without one, for a stem that is a path, nor for one
    // the application does not carry.
    const QList<PrayerStepPicture*> pictures = screen->findChildren<PrayerStepPicture*>();
    ASSERT_EQ(pictures.size(), 1);
    PrayerStepPicture* shown = pictures.front();
    ASSERT_TRUE(shown->hasPicture());
    ASSERT_TRUE(shown->isVisible());
    // The height is 32% of the width, held between 170 and 320: a width of 700 gives 224, 500
    // would give 160 and is raised to 170, and 1100 would give 352 and is cut to 320.
    EXPECT_EQ(shown->height(), std::clamp(int(std::lround(shown->width() * 0.32)), 170, 320));
    EXPECT_EQ(shown->toolTip(), en("Click to enlarge", "انقر للتكبير"));
    EXPECT_EQ(shown->accessibleName(), en("Step A · Click to enlarge", "خطوة أ · انقر للتكبير"));
    // By pixels: the pack's red square in the middle, on white.
    const QImage drawn = shown->grab().toImage();
    // Positions are taken from the grabbed image, not the widget, because on a scaled display the
    // grab has more pixels than the widget's size says.
    EXPECT_TRUE(reddish(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2)));
    // Row 14 lies inside the border yet well above the square, which starts a third of the way
    // down the picture.
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 14).rgb(), QColor(Qt::white).rgb()) << "the white ground";
    shoot(QStringLiteral("how_to_pray_step_picture"));

    QTest::mouseClick(shown, Qt::LeftButton);
    test::settle();
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
    ASSERT_EQ(open.size(), 1);
    auto* enlarged = open.front()->findChild<PrayerStepPictureWindow*>();
    ASSERT_NE(enlarged, nullptr);
    EXPECT_LE(open.front()->findChild<PrayerStepPictureWindow*>()->width(), PrayerStepPicture::kEnlargedWidth);
    ZoomablePicture* viewer = enlarged->viewer();
    // As wide as the window allows, at the picture's own shape.
    EXPECT_GT(viewer->width(), 700);
    EXPECT_NEAR(double(viewer->height()) / viewer->width(), 0.75, 0.02);
    EXPECT_EQ(viewer->accessibleName(), en("Step A", "خطوة أ"));
    EXPECT_EQ(enlarged->findChild<ZorvaText*>(QStringLiteral("prayerStepPictureHint"))->text(),
              en("Zoom with the mouse wheel, drag to move", "كبّر الصورة بعجلة الفأرة، واسحبها لتحريكها"));
    shoot(QStringLiteral("how_to_pray_step_enlarged"));
    // The wheel turns over the centre. An angle delta of 120 is one notch of an ordinary wheel,
    // and twelve notches are meant to run past the limit, so the zoom must stop at exactly 4.
    const QPointF middle = viewer->rect().center();
    const QRectF fitted = viewer->pictureRect();
    for (int notch = 0; notch < 12; ++notch) {
        QWheelEvent wheel(middle, viewer->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewer, &wheel);
    }
    EXPECT_DOUBLE_EQ(viewer->zoom(), 4.0) << "at most four times";
    EXPECT_NEAR(viewer->pictureRect().width(), fitted.width() * 4, 1);
    // A drag moves the zoomed picture.
    const QRectF before = viewer->pictureRect();
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(100, 100));
    // Built by hand so that the left button counts as held during the move; a move event names no
    // button of its own, hence NoButton before LeftButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 130), viewer->mapToGlobal(QPointF(160, 130)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewer, &move);
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(160, 130));
    // The picture follows the pointer one to one: from (100, 100) to (160, 130) is 60 across and
    // 30 down, in both layout directions.
    EXPECT_NEAR(viewer->pictureRect().left() - before.left(), 60, 1);
    EXPECT_NEAR(viewer->pictureRect().top() - before.top(), 30, 1);
    shoot(QStringLiteral("how_to_pray_step_zoomed"));
    auto* close = enlarged->findChild<ZorvaCloseButton*>();
    ASSERT_NE(close, nullptr);
    close->click();
    test::settle();
    EXPECT_TRUE(ZorvaDialog::openOver(window.get()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Directions, HowToPrayScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
