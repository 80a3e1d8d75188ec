/*
 * Checks the order of the picture lookup: exact name, base name, and published overrides ahead of
 * packaged pictures. The names are looked up through the same public functions that callers use,
 * and a final check ties the packaged table to the built-in reader lists.
 */
#include "mushafcore/reciter_artwork.h"

#include "mushafcore/testing/reciter_state.h"

#include <gtest/gtest.h>

namespace mushafcore {

namespace {

// overrides() is static and would carry entries from one test into the next, so a guard for the
// reciter state lives as long as each test.
class ReciterArtworkTest : public ::testing::Test {
protected:
    test::ReciterStateGuard m_state;
};

// Builds the opposite of a packaged picture: an empty path and a loader. The tests only look at
// whether the loader is set and do not run it.
ReciterImage publishedPicture(const char* tag)
{
    const QString text = QString::fromLatin1(tag);
    return ReciterImage{QString(), [text]() -> QCoro::Task<QImage> {
                            QImage image(1, 1, QImage::Format_ARGB32);
                            image.setText(QStringLiteral("tag"), text);
                            co_return image;
                        }};
}

} // namespace

TEST_F(ReciterArtworkTest, PackagedPicturesComeFromTheTableOrTheBaseName)
{
    // An empty asset means that no picture may be found, neither under the name nor under its base
    // name.
    struct Case {
        const char* name;
        std::optional<const char*> asset;
    };
    const Case cases[] = {
        {"سالم الناصري", "assets/images/reciters/salim_nasiri.png"},
        // A qualified name without a row of its own takes its base name's picture.
        {"سالم الناصري - مجود", "assets/images/reciters/salim_nasiri.png"},
        // One with a row of its own keeps it.
        {"خالد الحلبي - مجود", "assets/images/reciters/khalid_halabi_mujawwad.png"},
        {"خالد الحلبي", "assets/images/reciters/khalid_halabi.png"},
        {"قارئ بلا صورة", std::nullopt},
        {"قارئ بلا صورة - مجود", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const std::optional<QString> asset = ReciterArtwork::assetFor(name);
        // Both sides must agree on having a value before either is read, so a mismatch ends the
        // test instead of dereferencing an empty optional.
        ASSERT_EQ(asset.has_value(), c.asset.has_value()) << c.name;
        if (asset) {
            EXPECT_EQ(*asset, QString::fromLatin1(*c.asset)) << c.name;
        }
        const std::optional<ReciterImage> image = ReciterArtwork::imageFor(name);
        ASSERT_EQ(image.has_value(), c.asset.has_value()) << c.name;
        if (image) {
            // Without overrides imageFor() has to lead to the same packaged path, with no loader
            // set.
            EXPECT_EQ(image->assetPath, *asset);
            EXPECT_FALSE(image->load);
        }
        // Nothing fills the media session's address cache here.
        EXPECT_FALSE(ReciterArtwork::uriFor(name).has_value()) << c.name;
    }
}

TEST_F(ReciterArtworkTest, APublishedPictureWinsAndCoversQualifiedNames)
{
    const QString builtIn = QStringLiteral("سالم الناصري");
    // One override covers a name that already has a packaged picture, the other a name known only
    // through the override.
    ReciterArtwork::overrides().insert(builtIn, publishedPicture("feed"));
    ReciterArtwork::overrides().insert(QStringLiteral("قارئ منشور"), publishedPicture("new"));

    // The qualified name has no override of its own and must reach this one through its base name.
    for (const QString& name : {builtIn, builtIn + QStringLiteral(" - مجود")}) {
        const std::optional<ReciterImage> image = ReciterArtwork::imageFor(name);
        ASSERT_TRUE(image && image->load) << name.toStdString();
        EXPECT_TRUE(image->assetPath.isEmpty());
    }
    const std::optional<ReciterImage> fresh = ReciterArtwork::imageFor(QStringLiteral("قارئ منشور"));
    ASSERT_TRUE(fresh && fresh->load);
    // The table is untouched: without the override the packaged picture returns.
    ReciterArtwork::overrides().clear();
    EXPECT_EQ(ReciterArtwork::imageFor(builtIn)->assetPath, QStringLiteral("assets/images/reciters/salim_nasiri.png"));
    // A name that was only published has nothing to fall back on once the overrides are gone.
    EXPECT_FALSE(ReciterArtwork::imageFor(QStringLiteral("قارئ منشور")).has_value());
}

// Needs no guard, since idFor() reads only the packaged table and the built-in lists are not
// changed.
TEST(ReciterArtwork, EveryPictureBelongsToAReciterOfTheLists)
{
    // A set, because a reciter may be in both lists and a qualified name may share its base name's
    // id. A picture that no listed name reaches would bring the count below 16.
    QSet<QString> ids;
    for (const QList<ReaderInfo>* list : {&ReadersConstants::builtInAyahReaders(), &ReadersConstants::builtInSurahReaders()})
        for (const ReaderInfo& reader : *list)
            if (const std::optional<QString> id = ReciterArtwork::idFor(reader.name))
                ids.insert(*id);
    // The sixteen rows of the table, each reached from some reciter's name.
    EXPECT_EQ(ids.size(), 16);
}

} // namespace mushafcore
