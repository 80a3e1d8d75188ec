// The encyclopedia screen over a signed pack of placeholder entries, in both
// directions: tile numbers and labels, the entry window with the Arabic-text
// note and the story button only where a story is installed, and a base file
// that cannot be loaded.

#include "features/library/encyclopedia/encyclopedia_catalog.h"
#include "features/library/encyclopedia/encyclopedia_screen.h"

#include "base_ui/zorva_dialog.h"
#include "features/prayer/guide_pack_fixture.h"
#include "l10n/app_localizations.h"
#include "support/shown_texts.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_number_badge.h"
#include "widgets/zorva_text.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The higher number comes first and entry 3 has neither sub nor body, so one file covers both the
// tile order and the optional fields. Tile 0 is therefore entry 12 and tile 1 is entry 3.
const char* kEncScreenEntries = R"([
  {"n": 12, "name": "Fixture twelve", "sub": "Fixture sub", "body": "Fixture body"},
  {"n": 3, "name": "Fixture three"}])";

class EncyclopediaScreenTest : public test::WindowScreenTest {
protected:
    EncyclopediaScreen* open(const char* id)
    {
        // The id must be one the catalogue knows, because the row is used without a null check.
        // Its title and intro are pointers to members of AppLocalizations, called here to get the
        // text of the current language.
        const EncyclopediaRow* row = encyclopediaRow(QString::fromLatin1(id));
        const AppLocalizations& t = AppLocalizations::of();
        auto* screen = new EncyclopediaScreen((t.*row->title)(), (t.*row->intro)(), row->contentId, row->introIcon,
                                              packs.root.get(), stories);
        showInWindow(screen);
        // The tests read isReady() or failed() straight after open(), so the load has to be over
        // before the screen is returned.
        test::drain();
        return screen;
    }

    // The tile argument is a position on the screen, not an entry number. The result is null when
    // no dialog opened. Dismiss an earlier dialog and settle before the next call, since value(0)
    // takes the first one in the list.
    ZorvaDialog* detailOf(EncyclopediaScreen* screen, int tile)
    {
        QTest::mouseClick(screen->findChildren<QWidget*>(QStringLiteral("encTile")).value(tile), Qt::LeftButton);
        test::settle();
        return ZorvaDialog::openOver(window.get()).value(0);
    }

    test::GuidePackRoot packs;
    // Passed in place of the shared instance, so filesRead() counts just the reads made by the
    // screens of this test.
    ProphetStoryService stories;
};

TEST_P(EncyclopediaScreenTest, TilesAndTheEntryWindowFollowTheLanguageAndTheStories)
{
    // Both encyclopedias get the same entries, while the story and the English overlay exist for
    // number 3 of the prophets alone. The overlay is keyed by entry number and gives a name only.
    ASSERT_TRUE(packs.install({{QStringLiteral("library/prophets.json"), QByteArray(kEncScreenEntries)},
                               {QStringLiteral("library/angels.json"), QByteArray(kEncScreenEntries)},
                               {QStringLiteral("library/prophets_full/ar/3.json"),
                                QByteArray(R"({"n": 3, "blocks": [{"type": "para", "text": "Fixture"}]})")},
                               {QStringLiteral("library/prophets.en.json"), QByteArray(R"({"3": {"name": "English three"}})")}}));
    EncyclopediaScreen* prophets = open("prophets_encyclopedia");
    ASSERT_TRUE(prophets->isReady());
    QStringList numbers;
    for (const auto* badge : prophets->findChildren<ZorvaNumberBadge*>(QStringLiteral("encTileNumber")))
        numbers << badge->text();
    // The order of the file is kept: 12 stays before 3, and the digits follow the language.
    EXPECT_EQ(numbers, (QStringList{en("12", "١٢"), en("3", "٣")}));
    const QList<QWidget*> tiles = prophets->findChildren<QWidget*>(QStringLiteral("encTile"));
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->accessibleName(), en("Fixture twelve, Fixture sub", "Fixture twelve، Fixture sub"));
    EXPECT_EQ(tiles[1]->accessibleName(), en("English three", "Fixture three")) << "no sub: no comma";
    EXPECT_EQ(prophets->storyNames(), (std::map<int, QString>{{3, en("English three", "Fixture three")}}));
    shoot(QStringLiteral("encyclopedia"));

    // Entry 12 has no story and, in English, no overlay: the Arabic-text note.
    ZorvaDialog* twelve = detailOf(prophets, 0);
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->content()->findChild<QWidget*>(QStringLiteral("encFullStory")), nullptr);
    EXPECT_EQ(twelve->content()->findChild<QWidget*>(QStringLiteral("encTextInArabic")) != nullptr, !rtl());
    twelve->dismiss();
    test::settle();
    ZorvaDialog* three = detailOf(prophets, 1);
    ASSERT_NE(three, nullptr);
    EXPECT_NE(three->content()->findChild<QWidget*>(QStringLiteral("encFullStory")), nullptr) << "an Arabic story is enough";
    // An overlay with nothing but a name is enough to drop the note.
    EXPECT_EQ(three->content()->findChild<QWidget*>(QStringLiteral("encTextInArabic")), nullptr) << "overlaid in English";
    shoot(QStringLiteral("encyclopedia_entry"));
    three->dismiss();
    test::settle();

    // Taken before the angels open, so that any story read by that screen would show as a
    // difference.
    const int reads = stories.filesRead();
    EncyclopediaScreen* angels = open("angels_encyclopedia");
    ASSERT_TRUE(angels->isReady());
    EXPECT_EQ(stories.filesRead(), reads) << "only the prophets read the stories";
    // Tile 1 is number 3 again, the number that has a story among the prophets; here it must not
    // bring up the button.
    ZorvaDialog* angel = detailOf(angels, 1);
    ASSERT_NE(angel, nullptr);
    EXPECT_EQ(angel->content()->findChild<QWidget*>(QStringLiteral("encFullStory")), nullptr);
    angel->dismiss();
    test::settle();
}

TEST_P(EncyclopediaScreenTest, AnEncyclopediaThatCannotBeLoadedSaysSo)
{
    // Two ways to fail: the companions file holds an object where a list of entries belongs, and
    // nothing is installed here for the scholars.
    ASSERT_TRUE(packs.install({{QStringLiteral("library/companions.json"), QByteArray(R"({"n": 1})")}}));
    for (const char* id : {"companions_encyclopedia", "scholars"}) {
        EncyclopediaScreen* screen = open(id);
        EXPECT_TRUE(screen->failed()) << id;
        EXPECT_EQ(test::shownTextsIn(screen, "encFailed", window.get()),
                  QStringList{en("Couldn't load the content. Please try again.", "تعذّر تحميل المحتوى. حاول مرة أخرى.")})
            << id;
    }
}

// Each test runs once per direction, and en() and rtl() choose the expected values to match.
INSTANTIATE_TEST_SUITE_P(Directions, EncyclopediaScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
