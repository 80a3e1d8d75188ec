/*
 * Checks the avatar through showsFallback() and its painted pixels, for packaged pictures, for the
 * icon fallback and for loaders that deliver or throw. The fixture points the packaged assets at a
 * temporary folder, and the avatar reads its file while it is constructed, so a test must write
 * the file before it builds the avatar.
 */
#include "mushafcore/ui/reciter_avatar.h"

#include "mushafcore/reciter_artwork.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/packaged_assets.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "mushafcore/testing/reciter_state.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace mushafcore {

namespace {

const QColor kAvatarInk(0x2E, 0x7D, 0x32);

class ReciterAvatarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root is static state that outlives the test, so the old value is kept for TearDown;
        // later tests would otherwise go on reading from this test's folder.
        m_previousRoot = PackagedAssets::root();
        PackagedAssets::setRoot(m_assets.path());
        ReaderIcons::setMaterialFolder(::test::buildDir()
                                       + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
    }
    void TearDown() override { PackagedAssets::setRoot(m_previousRoot); }

    // A packaged picture: left half red, right half blue.
    void packagePicture(const QString& id)
    {
        QImage picture(80, 40, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.fillRect(0, 0, 40, 40, Qt::red);
        painter.fillRect(40, 0, 40, 40, Qt::blue);
        painter.end();
        const QString path = m_assets.path(QStringLiteral("packages/mushafcore/assets/images/reciters/") + id + ".png");
        // QImage::save creates no folders, so the path has to exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(picture.save(path, "PNG"));
    }
    // What the avatar itself paints, over transparency.
    static QImage shot(ReciterAvatar& view)
    {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Leaving out DrawWindowBackground keeps unpainted pixels transparent, which the alpha
        // checks depend on.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    test::ReciterStateGuard m_state;
    zorva::test::TempDir m_assets;
    // The avatars are locals of the test body with this host as parent. They are destroyed before
    // it and leave its child list, so the host does not delete them again.
    QWidget m_host;
    QString m_previousRoot;
};

} // namespace

TEST_F(ReciterAvatarTest, APackagedPictureCoversTheCircle)
{
    packagePicture(QStringLiteral("salim_nasiri"));
    // The qualified name finds its base name's picture.
    ReciterAvatar view(QStringLiteral("سالم الناصري - مجود"), kAvatarInk, 72, &m_host);
    ASSERT_FALSE(view.showsFallback());
    const QImage image = shot(view);
    image.save(::test::screenshotPath(QStringLiteral("reciter_avatar_picture.png")));
    // Covered, not fitted: the 2:1 picture's middle fills the circle, red left of centre, blue right.
    const QColor left = image.pixelColor(22, 36);
    const QColor right = image.pixelColor(50, 36);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);
    // Outside the circle nothing is drawn.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

TEST_F(ReciterAvatarTest, NoPictureOrABrokenOneShowsThePersonIcon)
{
    const auto checkFallback = [](ReciterAvatar& view, const char* what) {
        EXPECT_TRUE(view.showsFallback()) << what;
        const QImage image = shot(view);
        // The tinted disc near the edge, the icon's solid ink at the head.
        const QColor disc = image.pixelColor(10, 36);
        // The disc's alpha of 0.14 is about 36 of 255, inside these bounds. The sample at x = 10
        // is left of the icon's box, which starts at 16.2, so the icon's ink cannot affect it.
        EXPECT_GT(disc.alpha(), 20) << what;
        EXPECT_LT(disc.alpha(), 60) << what;
        const QColor head = image.pixelColor(36, 27);
        EXPECT_GT(head.alpha(), 230) << what;
        EXPECT_NEAR(head.green(), kAvatarInk.green(), 12) << what;
        return image;
    };
    ReciterAvatar unknown(QStringLiteral("قارئ بلا صورة"), kAvatarInk, 72, &m_host);
    checkFallback(unknown, "no row").save(::test::screenshotPath(QStringLiteral("reciter_avatar_fallback.png")));

    // A row whose packaged file is missing, then one whose file is not a picture.
    ReciterAvatar missing(QStringLiteral("ياسر الخطيب"), kAvatarInk, 72, &m_host);
    checkFallback(missing, "missing file");
    const QString broken = m_assets.write(QStringLiteral("packages/mushafcore/assets/images/reciters/majid_shami.png"),
                                          "not a picture");
    ASSERT_FALSE(broken.isEmpty());
    ReciterAvatar damaged(QStringLiteral("ماجد الشامي"), kAvatarInk, 72, &m_host);
    checkFallback(damaged, "damaged file");
}

TEST_F(ReciterAvatarTest, APublishedPictureArrivesLaterOrFallsBack)
{
    ReciterArtwork::overrides().insert(QStringLiteral("قارئ منشور"), ReciterImage{QString(), []() -> QCoro::Task<QImage> {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        co_return image;
    }});
    ReciterAvatar published(QStringLiteral("قارئ منشور"), kAvatarInk, 48, &m_host);
    QSignalSpy settled(&published, &ReciterAvatar::pictureSettled);
    // This loader never suspends, so the picture may have settled before the spy was attached.
    // Waiting then would run into the timeout, as the signal has already gone out; the wait is
    // only for a picture still on its way.
    if (published.showsFallback()) {
        ASSERT_TRUE(settled.wait(20000));
    }
    EXPECT_FALSE(published.showsFallback());
    EXPECT_GT(shot(published).pixelColor(24, 24).blue(), 200);

    ReciterArtwork::overrides().insert(QStringLiteral("قارئ منشور"), ReciterImage{QString(), []() -> QCoro::Task<QImage> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine: the
        // exception is stored in the task and surfaces at the co_await in loadPublished, which
        // turns it into a null image.
        throw std::runtime_error("thumbnail download failed");
        co_return QImage();
    }});
    ReciterAvatar failed(QStringLiteral("قارئ منشور"), kAvatarInk, 48, &m_host);
    // No wait is needed, because the picture stays null before a failed load settles as well as
    // after it.
    EXPECT_TRUE(failed.showsFallback());
}

} // namespace mushafcore
