/*
 * Checks the loader through the pictures it returns: each test asks for an asset path, then
 * measures size, proportions, colours or coverage, so no reference images are stored. Both the
 * folder override and the kept pictures are shared by the whole process, so one test could change
 * what the next one sees. The fixture therefore resets them after each test, and tests that need a
 * fresh load reset them in the middle as well. Most scans check for a null image first, because
 * the pixel loops and ratios mean nothing without a picture.
 */
#include "theme/app_pictures.h"
#include "theme/app_pictures_folder_test.h"

#include "app/home/feature_registry.h"
#include "app/home/service_categories.h"
#include "features/prayer_times/daily_moment.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_model.h"
#include "support/temp_dir.h"
#include "theme/zorva_icons.h"

#include <QBuffer>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zorva {
namespace {

using namespace Qt::StringLiterals;

// Restores the packaged assets folder whatever a test did with it.
class AppPicturesTest : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT has left the test body early. The reset also empties the kept
    // pictures, so one read from a temporary folder cannot answer a later test.
    void TearDown() override { AppPicturesTestAccess::setAssetsDir(QString()); }
};

double ratio(const QImage& image)
{
    // Converted before dividing: as integers 600 / 340 would give 1 instead of 1.76. Callers rule
    // out a null image first, since its height is 0.
    return double(image.width()) / double(image.height());
}

// White where drawn, transparent elsewhere: nothing of any other colour.
void expectWhiteSilhouette(const QString& path)
{
    // Straight alpha keeps colour and coverage apart, so a half covered edge pixel of a white
    // shape still reads as white. A null picture stays null through the conversion and is caught
    // below.
    const QImage image = AppPictures::picture(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull()) << path.toStdString();
    EXPECT_EQ(image.width(), image.height()) << path.toStdString();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++drawn;
            // The mask drops the alpha byte, which rgb() sets to 0xFF. A failure returns from this
            // helper alone, so one bad icon gives one message and the caller goes on to the next
            // path.
            ASSERT_EQ(c.rgb() & 0xFFFFFF, 0xFFFFFFu) << path.toStdString() << " at " << x << "," << y;
        }
    }
    // More than a fiftieth of the square must be drawn: for 96 x 96 that is 9216 / 50 = 184, so at
    // least 185 pixels. An empty picture would pass the colour check, having no pixel to look at.
    EXPECT_GT(drawn, image.width() * image.height() / 50) << path.toStdString();
    // A square filled with white would pass both checks above; the clear corner rules it out.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << path.toStdString();
}

TEST_F(AppPicturesTest, EveryCategoryHasALandscapeCardPictureOfItsOwnColour)
{
    QSet<QRgb> middles;
    for (const ServiceCategory& category : serviceCategories()) {
        const QImage image = AppPictures::picture(category.image());
        ASSERT_FALSE(image.isNull()) << category.id.toStdString();
        // Fails once a category gets a file of its own, because a file wins over the drawing.
        EXPECT_TRUE(AppPictures::isStandIn(category.image()));
        EXPECT_NEAR(ratio(image), 600.0 / 340.0, 0.01);
        EXPECT_FALSE(image.hasAlphaChannel());
        // One pixel stands for the card's colour. Equal colours collapse in the set, so two alike
        // categories leave it smaller than the category list.
        middles.insert(image.pixel(40, 40));
    }
    EXPECT_EQ(middles.size(), int(serviceCategories().size())) << "two categories share a colour";
}

TEST_F(AppPicturesTest, SkyScenesKeepThePackagedProportions)
{
    QSet<QRgb> tops;
    // Relies on the scenes being numbered from 0 without gaps and on lastThird being the last one;
    // a scene placed after it would not be visited.
    for (int s = 0; s <= int(SkyScene::lastThird); ++s) {
        const QString path = skySceneAsset(SkyScene(s));
        const QImage image = AppPictures::picture(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        // The tolerance leaves room for whole pixels: at a height of 400 the nearest width is 809,
        // a ratio of 2.0225.
        EXPECT_NEAR(ratio(image), 2.0217176702862782, 0.005) << path.toStdString();
        tops.insert(image.pixel(4, 4));
    }
    EXPECT_EQ(tops.size(), 8);
}

TEST_F(AppPicturesTest, EverySkysLightKeepsClearOfTheCountdownInTheMiddle)
{
    // The brightest pixel of a sky is its sun or moon; the prayer card draws its
    // countdown over the middle of the picture.
    for (int s = 0; s <= int(SkyScene::lastThird); ++s) {
        const QString path = skySceneAsset(SkyScene(s));
        const QImage image = AppPictures::picture(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        QPoint brightest;
        // Below any grey value, so even an entirely black picture yields a position. The strict
        // comparison keeps the first of equally bright pixels, in row order.
        int best = -1;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const int light = qGray(image.pixel(x, y));
                if (light > best) {
                    best = light;
                    brightest = {x, y};
                }
            }
        // Only the horizontal place counts. In a picture 800 wide, a light at x = 160 gives 0.2
        // and passes, while one at x = 400 gives 0.5 and fails.
        const double across = double(brightest.x()) / image.width();
        EXPECT_TRUE(across < 0.25 || across > 0.75) << path.toStdString() << " light at " << across;
    }
}

TEST_F(AppPicturesTest, PatternTileIsDarkLinesOnTransparentAndThePanelIsBlackOnWhite)
{
    const QImage tile = AppPictures::picture(u"assets/images/pattern.webp"_s).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(tile.isNull());
    EXPECT_EQ(tile.width(), tile.height());
    int transparent = 0;
    int dark = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) {
            // Pixels that are partly covered or not dark enough fall in neither count, so softened
            // line edges do no harm.
            const QColor c = tile.pixelColor(x, y);
            if (c.alpha() == 0)
                ++transparent;
            else if (c.alpha() > 200 && c.lightness() < 40)
                ++dark;
        }
    EXPECT_GT(transparent, tile.width() * tile.height() / 2);
    EXPECT_GT(dark, 0);

    const QImage panel = AppPictures::picture(u"assets/images/cardsbg.webp"_s);
    ASSERT_FALSE(panel.isNull());
    EXPECT_GT(panel.width(), tile.width());
    bool black = false;
    bool white = false;
    for (int x = 0; x < panel.width(); ++x) {
        // A single row, a third of the way down, has to cross both a nearly black and a nearly
        // white pixel.
        const QRgb p = panel.pixel(x, panel.height() / 3);
        black = black || qGray(p) < 30;
        white = white || qGray(p) > 250;
    }
    EXPECT_TRUE(black);
    EXPECT_TRUE(white);
}

TEST_F(AppPicturesTest, EveryIconNamedByTheAppIsAWhiteSilhouette)
{
    QStringList paths;
    FeatureAvailability everything;
    // Answers yes for every prefix, so no feature is left out for want of a provider.
    everything.providesPrefix = [](const QString&) { return true; };
    for (const AppFeature& feature : availableFeatures(everything, AppLocalizations::of()))
        if (!feature.iconAsset.isEmpty())
            paths << feature.iconAsset;
    // Guards the loop at the end, which would pass without checking anything if the list came back
    // empty.
    ASSERT_GT(paths.size(), 50);
    // The moment card's pictures.
    for (const char* icon : {"supplications_after_prayer", "morning_prayers", "evening_prayers", "night_prayers",
                             "sleep_supplication", "quran", "prophet_supplication", "rosary", "complete_khatmah"})
        paths << u"assets/icons/features/"_s + QLatin1String(icon) + u".png"_s;
    for (const char* icon : {"sunrise", "duhr", "asr", "maghrib", "isha", "midnight"})
        paths << u"assets/icons/prayers/"_s + QLatin1String(icon) + u".png"_s;
    for (ProfileRole role : {ProfileRole::Student, ProfileRole::Teacher})
        for (ProfileGender gender : {ProfileGender::Male, ProfileGender::Female}) {
            ProfileModel profile;
            profile.role = role;
            profile.gender = gender;
            paths << profile.avatarAsset();
        }
    // A path gathered from two sources is simply checked twice.
    for (const QString& path : paths)
        expectWhiteSilhouette(path);
}

// The share of the 96 x 96 square where the two pictures' coverage differs by more than half.
double coverageDifference(const QImage& a, const QImage& b)
{
    // Only alpha is compared, so colour plays no part. The second picture is read at the first
    // one's coordinates and must be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            if (std::abs(qAlpha(x.pixel(column, row)) - qAlpha(y.pixel(column, row))) > 128)
                ++differing;
    return double(differing) / (x.width() * x.height());
}

QImage materialIcon(const char* name)
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The 4 pixel margin on each side (4 + 88 + 4 = 96) has to match the drawn icons, or the
    // coverage would differ at the edges. EXPECT is used because ASSERT cannot return from a
    // function that gives a value.
    EXPECT_TRUE(ZorvaIcons::paint(painter, QRectF(4, 4, 88, 88), QString::fromLatin1(name), Qt::white)) << name;
    return image;
}

// The reader's "Read the Mushaf" card shows the ruqyah picture: its stand-in is an
// open book, not a bandage.
TEST_F(AppPicturesTest, TheReadTheMushafPictureIsABook)
{
    const QImage picture = AppPictures::picture(u"assets/icons/features/islamic_ruqyah.png"_s);
    // Equal sizes are needed before the pixel by pixel comparison.
    ASSERT_EQ(picture.size(), QSize(96, 96));
    EXPECT_GT(coverageDifference(picture, materialIcon("healing")), 0.1);
    // Of 9216 pixels at most 92 may differ, while the check above wants at least 922 to differ
    // from the other icon.
    EXPECT_LT(coverageDifference(picture, materialIcon("import_contacts")), 0.01);
}

// The donation card's built-in picture is drawn like the other packaged pictures
// the application does not ship: as wide again as it is high, as the card's box,
// and more than a plain fill.
TEST_F(AppPicturesTest, TheDonationPictureIsDrawnInTheCardsProportions)
{
    const QString path = u"assets/images/ehsan.jpg"_s;
    EXPECT_TRUE(AppPictures::isStandIn(path));
    const QImage picture = AppPictures::picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_DOUBLE_EQ(ratio(picture), 2.0);
    QSet<QRgb> colours;
    // Every eighth pixel of the middle row is sampled; a plain fill would give a single colour.
    for (int x = 0; x < picture.width(); x += 8)
        colours.insert(picture.pixel(x, picture.height() / 2));
    EXPECT_GT(colours.size(), 10);
    EXPECT_TRUE(colours.contains(qRgb(255, 255, 255))) << "the white giving hands in the middle";
}

TEST_F(AppPicturesTest, CoveringGivesTheLeastSizeThatCoversTheBoxAndNeverMore)
{
    const QString quran = u"assets/images/categories/quran.jpg"_s;
    const QSize full = AppPictures::picture(quran).size();
    // The expected sizes below are worked out from this one.
    ASSERT_EQ(full, QSize(600, 340));
    struct Case {
        QSize box;
        QSize expected;
    };
    // 600 x 340 covering 100 x 100 is scaled by 100 / 340: 177 (176.5 rounded up) x 100.
    for (const Case& c : {Case{{300, 170}, {300, 170}}, Case{{100, 100}, {177, 100}}, Case{{300, 50}, {300, 170}},
                          Case{{1200, 680}, {600, 340}}, Case{{600, 400}, {600, 340}}, Case{{}, {600, 340}}}) {
        // The larger of the two scales wins, capped at 1. For 300 x 50 they are 0.5 and 0.15,
        // giving 300 x 170; 600 x 400 would need 1.18, so the picture keeps its own size and
        // leaves the box partly uncovered. The default QSize is invalid and also gives the full
        // size.
        const QImage covering = AppPictures::covering(quran, c.box);
        EXPECT_EQ(covering.size(), c.expected) << c.box.width() << "x" << c.box.height();
    }
    EXPECT_TRUE(AppPictures::covering(u"assets/images/categories/nothing.jpg"_s, {100, 100}).isNull());
}

// A category without a picture file is drawn at the size it covers, not drawn whole and
// scaled down; it must look like the whole picture scaled down, and have its size.
TEST_F(AppPicturesTest, ACategoryStandInDrawnSmallIsTheWholePictureScaledDown)
{
    for (const QString& path : {u"assets/images/categories/hajj.jpg"_s, u"assets/images/categories/adhkar.jpg"_s}) {
        for (const QSize box : {QSize(300, 170), QSize(140, 100)}) {
            // A kept picture would be scaled instead of drawn small, so each round starts with
            // none kept, and covering() has to come before picture().
            AppPicturesTestAccess::setAssetsDir(QString());
            const QImage small = AppPictures::covering(path, box).convertToFormat(QImage::Format_RGB32);
            const QImage full = AppPictures::picture(path);
            ASSERT_EQ(full.size(), QSize(600, 340));
            const QImage scaled =
                full.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
            // The whole picture is kept by now, so this call takes the scaling route; both routes
            // must agree on the size.
            ASSERT_EQ(small.size(), AppPictures::covering(path, box).size());
            EXPECT_EQ(small.size(), box.width() == 300 ? QSize(300, 170) : QSize(177, 100));
            // Mean difference per channel, and the share of pixels far apart.
            double sum = 0;
            int far = 0;
            for (int y = 0; y < small.height(); ++y)
                for (int x = 0; x < small.width(); ++x) {
                    const QRgb a = small.pixel(x, y), b = scaled.pixel(x, y);
                    // The largest of the three channel differences: (10, 20, 30) against (12, 70,
                    // 30) gives 50, which also counts as far apart.
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b))});
                    sum += d;
                    far += d > 40 ? 1 : 0;
                }
            const double pixels = double(small.width()) * small.height();
            EXPECT_LT(sum / pixels, 3.0) << path.toStdString();
            EXPECT_LT(far / pixels, 0.01) << path.toStdString();
        }
    }
}

TEST_F(AppPicturesTest, UnknownOrEscapingPathsGiveNothing)
{
    // Covers unknown names, a wrong extension, a missing "assets/" prefix, a capital letter and
    // the empty path. The "../" paths are refused as written, even though one of them would
    // resolve to the pattern picture that the loader does answer.
    for (const QString& path : {u"assets/images/categories/nothing.jpg"_s, u"assets/images/categories/quran.png"_s,
                                u"assets/images/sky/noon.webp"_s, u"assets/icons/features/quran.svg"_s,
                                u"assets/icons/features/../roles/male_student.png"_s,
                                u"assets/icons/roles/../../images/pattern.webp"_s, u"/etc/passwd"_s,
                                u"images/pattern.webp"_s, u"assets/icons/prayers/Fajr.png"_s, QString()}) {
        EXPECT_TRUE(AppPictures::picture(path).isNull()) << path.toStdString();
        EXPECT_FALSE(AppPictures::isStandIn(path)) << path.toStdString();
    }
}

TEST_F(AppPicturesTest, AFileInTheAssetsFolderWinsOverTheStandIn)
{
    test::TempDir dir;
    // At 10 x 10 the size alone tells this file from the 96 x 96 drawing.
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    // Written without the "assets/" prefix, since the test folder takes the place of the assets
    // folder itself.
    dir.write(u"icons/features/quran.png"_s, png);
    dir.write(u"icons/features/rosary.png"_s, "not a picture");

    // A picture loaded before the switch is not kept from the other folder.
    EXPECT_EQ(AppPictures::picture(u"assets/icons/features/quran.png"_s).width(), 96);
    AppPicturesTestAccess::setAssetsDir(dir.path());

    const QImage file = AppPictures::picture(u"assets/icons/features/quran.png"_s);
    EXPECT_EQ(file.size(), QSize(10, 10));
    EXPECT_EQ(file.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(AppPictures::isStandIn(u"assets/icons/features/quran.png"_s));
    // Files that are not there, or cannot be read, leave the stand-in in place.
    EXPECT_TRUE(AppPictures::isStandIn(u"assets/icons/features/tajweed.png"_s));
    EXPECT_EQ(AppPictures::picture(u"assets/icons/features/tajweed.png"_s).width(), 96);
    EXPECT_EQ(AppPictures::picture(u"assets/icons/features/rosary.png"_s).width(), 96);
    // This file exists but does not decode, so the answer depends on more than the file being
    // there and agrees with what picture() returned.
    EXPECT_TRUE(AppPictures::isStandIn(u"assets/icons/features/rosary.png"_s));
}

} // namespace
} // namespace zorva
