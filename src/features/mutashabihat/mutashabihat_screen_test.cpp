// The similar-verse screens and the reader binding over the generated Quran text.
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/mutashabihat/mutashabihat_binding.h"
#include "features/mutashabihat/mutashabihat_screen.h"
#include "features/mutashabihat/mutashabihat_widgets.h"
#include "l10n/app_localizations.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_hosts.h"
#include "support/contrast.h"
#include "support/generated_reader_screen.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QDir>
#include <QTest>

#include <QVBoxLayout>
#include <QApplication>
#include <gtest/gtest.h>

namespace zorva {
namespace mutashabihat_screen_test {

// Gives each test a catalog over the generated Quran text and records what a screen asks to open
// instead of opening it. The members depend on their order: paths come from dir, registry and root
// from paths, and the catalog, which is pointed at root, is declared after it and so destroyed
// before it. The recorders write into this fixture, so screens using them must not outlive it.
class MutashabihatScreenTest : public test::GeneratedReaderScreenFixture {
protected:
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};
    MutashabihatCatalog catalog;
    std::vector<std::pair<std::vector<AyahRef>, QString>> listsOpened;
    std::vector<std::pair<AyahRef, bool>> mushafOpened;

    void SetUp() override
    {
        GeneratedReaderScreenFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        // The curated file exists but holds no pairs, so the links in most tests come from the
        // text alone. "assets" appears twice because the root's asset folder is itself called that
        // and the file's path within it begins with the same word.
        dir.write(QStringLiteral("assets/assets/content/data/mutashabihat.json"), "{}");
        catalog.setContentRoot(&root);
    }
    void TearDown() override
    {
        // The host's slots are static and would carry callbacks from this test's binding into the
        // next test, after the catalog is gone.
        mushafcore::MutashabihatHost::countFor = nullptr;
        mushafcore::MutashabihatHost::open = nullptr;
        mushafcore::MutashabihatHost::labels = nullptr;
        GeneratedReaderScreenFixture::TearDown();
    }
    // Stands in for MutashabihatOpeners::app(), so no navigator or reader is needed. A list is
    // recorded with its ayat and title, a mushaf opening with the verse's reference and the
    // fromMushaf flag.
    MutashabihatOpeners recording()
    {
        MutashabihatOpeners openers;
        openers.list = [this](QWidget*, std::vector<AyahRef> ayahs, QString title, bool) -> QCoro::Task<> {
            listsOpened.emplace_back(std::move(ayahs), std::move(title));
            co_return;
        };
        openers.mushaf = [this](QWidget*, mushafcore::AyahModel verse, bool fromMushaf) -> QCoro::Task<> {
            mushafOpened.push_back({{verse.surahNumber, verse.numberInSurah}, fromMushaf});
            co_return;
        };
        return openers;
    }
    // Waits up to 30 seconds for the load to end either way. A failed load ends the wait too, so a
    // test that needs the links checks body() afterwards. A timeout fails the test but only leaves
    // this helper, as ASSERT does.
    template <typename Screen>
    void waitReady(Screen& screen)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen.body() != MutashabihatLoadingPage::Body::loading; }, 30000));
        settleFrames();
    }
    // Finds rows by the start of their name, as their class is local to the screen's source file.
    // The underscore matters: it keeps out the count labels, which are called
    // "mutashabihatRowCount".
    template <typename Row = QAbstractButton>
    QList<Row*> rows(QWidget& screen)
    {
        QList<Row*> found;
        for (Row* row : screen.findChildren<Row*>())
            if (row->objectName().startsWith(QStringLiteral("mutashabihatRow_")))
                found.append(row);
        return found;
    }
};

// Goes from the 114 surah rows to the 30 juz rows through the selector, then opens juz 1 and
// checks the ayat and title handed on.
TEST_F(MutashabihatScreenTest, BrowsesBySurahAndByJuz)
{
    MutashabihatScreen screen(catalog, recording());
    screen.resize(700, 900);
    screen.show();
    waitReady(screen);
    ASSERT_EQ(screen.body(), MutashabihatLoadingPage::Body::ready);
    EXPECT_EQ(rows(screen).size(), 114);

    auto* mode = screen.findChild<ZorvaSegmented*>(QStringLiteral("mutashabihatBrowseMode"));
    ASSERT_TRUE(mode);
    mode->segment(1)->click();
    // The switch is queued and the old rows are deleted later, so the event loop must run before
    // counting; otherwise surah rows could still be among those found.
    settleFrames();
    EXPECT_EQ(screen.browse(), MutashabihatScreen::Browse::juz);
    const QList<QAbstractButton*> juzRows = rows(screen);
    ASSERT_EQ(juzRows.size(), 30);

    // Juz 1 holds the surah 2 look-alikes: the row opens the list of all of them.
    QAbstractButton* first = screen.findChild<QAbstractButton*>(QStringLiteral("mutashabihatRow_1"));
    ASSERT_TRUE(first && first->isEnabled());
    // Its chevron points to the reading direction's end, leftwards in Arabic.
    auto* chevron = first->findChild<ZorvaIconView*>();
    ASSERT_TRUE(chevron);
    EXPECT_TRUE(chevron->isMirroredInRightToLeft());
    first->click();
    settleFrames();
    ASSERT_EQ(listsOpened.size(), 1u);
    EXPECT_EQ(listsOpened[0].second, QStringLiteral("Juz' 1"));
    const std::vector<AyahRef>& ayahs = listsOpened[0].first;
    EXPECT_FALSE(ayahs.empty());
    EXPECT_NE(std::find(ayahs.begin(), ayahs.end(), AyahRef{2, 48}), ayahs.end());
    // Juz 1 runs from 1:1 to 2:141, so 2:48 passes, while 2:142 or anything from surah 3 would
    // mean the ayat were put in the wrong juz.
    for (const AyahRef& ref : ayahs)
        EXPECT_TRUE(ref.surah == 1 || (ref.surah == 2 && ref.ayah <= 141)) << ref.surah << ":" << ref.ayah;
}

// The note at the head says where the list comes from: the mushaf's own text alone
// while the curated file holds nothing, and the curated file once it gives pairs.
TEST_F(MutashabihatScreenTest, TheSourceNoteSaysWhereTheListComesFrom)
{
    const auto noteOf = [](QWidget& screen) {
        auto* line = screen.findChild<ZorvaText*>(QStringLiteral("mutashabihatSourceLine"));
        return line ? line->text() : QString();
    };
    {
        // This screen lives in its own block, so it is gone before the catalog is released and the
        // file rewritten.
        MutashabihatScreen screen(catalog, recording());
        screen.resize(700, 900);
        screen.show();
        waitReady(screen);
        EXPECT_EQ(noteOf(screen), u"The list is drawn from the mushaf's own text: verses whose openings match or whose "
                                  u"wording is nearly the same."_qs);
    }
    // The catalog gives up what it loaded before the file changes, so that the second screen's
    // load takes in the new content.
    catalog.release();
    // A single entry, linking 2:2 with 3:3, is enough to change the note from the text-only
    // wording to the curated one.
    dir.write(QStringLiteral("assets/assets/content/data/mutashabihat.json"), R"({"2:2": [[3, 3]]})");
    MutashabihatScreen screen(catalog, recording());
    screen.resize(700, 900);
    screen.show();
    waitReady(screen);
    EXPECT_TRUE(noteOf(screen).startsWith(u"The list is the curated similar-verses file"_qs)) << noteOf(screen).toStdString();
}

TEST_F(MutashabihatScreenTest, ARowWithoutLinksIsDimmedAndDoesNothing)
{
    // A catalogue over three ayat of the fixture text links only surah 1 and 2.
    MutashabihatCatalog small([]() -> QCoro::Task<std::vector<MutashabihVerse>> {
        const QString opening = QStringLiteral("\u0643\u062A\u0628 \u0642\u0644\u0645 \u0646\u0648\u0631");
        co_return std::vector<MutashabihVerse>{{1, 1, 1, opening}, {1, 2, 2, opening + QStringLiteral(" \u062F\u0627\u0631")}};
    });
    small.setContentRoot(&root);
    MutashabihatScreen screen(small, recording());
    screen.resize(700, 900);
    screen.show();
    waitReady(screen);
    QAbstractButton* linked = screen.findChild<QAbstractButton*>(QStringLiteral("mutashabihatRow_2"));
    QAbstractButton* empty = screen.findChild<QAbstractButton*>(QStringLiteral("mutashabihatRow_3"));
    ASSERT_TRUE(linked && empty);
    EXPECT_TRUE(linked->isEnabled());
    EXPECT_FALSE(empty->isEnabled());
    // The dimming is done by a graphics effect, so its presence shows that the row is drawn faded
    // as well as disabled.
    ASSERT_TRUE(empty->graphicsEffect());
    // Sent as a mouse event to the row itself, the way a user would try it. Nothing may be
    // recorded, since the row is disabled and has no click handler.
    QTest::mouseClick(empty, Qt::LeftButton);
    settleFrames();
    EXPECT_TRUE(listsOpened.empty());
    const auto* count = empty->findChild<ZorvaText*>(QStringLiteral("mutashabihatRowCount"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), QStringLiteral("None"));
}

// A catalog without a content root can't load, which brings up the failure message. Giving it the
// root and pressing the button then has to end in the ready state on the same screen.
TEST_F(MutashabihatScreenTest, AFailedLoadOffersRetry)
{
    MutashabihatCatalog rootless;
    MutashabihatScreen screen(rootless, recording());
    screen.resize(700, 600);
    screen.show();
    waitReady(screen);
    EXPECT_EQ(screen.body(), MutashabihatLoadingPage::Body::failed);
    auto* message = screen.findChild<ZorvaMessage*>(QStringLiteral("mutashabihatFailed"));
    ASSERT_TRUE(message && message->actionButton());
    EXPECT_EQ(message->messageText()->text(), QStringLiteral("Couldn't prepare the similar verses."));
    rootless.setContentRoot(&root);
    message->actionButton()->click();
    // Retry is queued, so the body is still failed right after the click. waitReady waits only
    // while the body is loading and would return at once if the event loop hadn't run first.
    settleFrames();
    waitReady(screen);
    EXPECT_EQ(screen.body(), MutashabihatLoadingPage::Body::ready);
}

TEST_F(MutashabihatScreenTest, TheListShowsEachAskedAyahWithItsLookAlikes)
{
    // 31:5 repeats 2:5 word for word; 200:1 and 2:999 name no ayah; 1:1 has no look-alike here.
    MutashabihatListScreen screen(catalog, QStringLiteral("List"),
                                  {{200, 1}, {2, 5}, {2, 999}, {1, 1}}, true, recording());
    screen.resize(700, 900);
    screen.show();
    waitReady(screen);
    const QList<QWidget*> cards = screen.findChildren<QWidget*>(QStringLiteral("mutashabihatCard"));
    ASSERT_EQ(cards.size(), 1);
    // The card adds its own ayah before the similar ones, so texts[0] is the asked ayah and the
    // rest are look-alikes.
    QList<MutashabihatAyahText*> texts = cards[0]->findChildren<MutashabihatAyahText*>();
    ASSERT_GE(texts.size(), 2);
    // The asked ayah itself is never coloured; an identical look-alike shows no
    // coloured word and no "Differs in:" in what a screen reader says.
    EXPECT_TRUE(texts[0]->differingRanges().isEmpty());
    for (MutashabihatAyahText* text : texts) {
        // Texts that read exactly like the asked ayah are passed over here; the loop after this
        // one looks for the identical look-alike.
        if (text->accessibleName() == texts[0]->accessibleName())
            continue;
        // Ties the two together in both directions: marked words must be announced, and without
        // marked words the announcement must be missing.
        EXPECT_EQ(text->differingWords().isEmpty(), !text->accessibleName().contains(QStringLiteral("Differs in: ")));
    }
    bool identicalSeen = false;
    // Starts after the asked ayah, which has no differing words by design and would make the check
    // pass without any look-alike.
    for (MutashabihatAyahText* text : texts.mid(1)) {
        if (text->differingWords().isEmpty())
            identicalSeen = true;
    }
    EXPECT_TRUE(identicalSeen);

    // This button sits in the box of a similar verse, so the recorded reference must be 31:5 and
    // not the card's own 2:5.
    auto* open = screen.findChild<QAbstractButton*>(QStringLiteral("mutashabihatOpen_31_5"));
    ASSERT_TRUE(open);
    open->click();
    settleFrames();
    ASSERT_EQ(mushafOpened.size(), 1u);
    EXPECT_EQ(mushafOpened[0].first, (AyahRef{31, 5}));
    // The flag is the one given to the screen's constructor, handed through unchanged by the
    // button.
    EXPECT_TRUE(mushafOpened[0].second);

    // Asked for 1:1 alone, the screen has no card to show and puts the message in place of the
    // whole list.
    MutashabihatListScreen none(catalog, QStringLiteral("List"), {{1, 1}}, false, recording());
    none.show();
    waitReady(none);
    auto* message = none.findChild<ZorvaMessage*>(QStringLiteral("mutashabihatNoneHere"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->messageText()->text(), QStringLiteral("No similar verses here."));
}

// Compares three words with the first and last of them, so the middle one is the sole difference.
// The shown text is framed by the ornate brackets U+FD3F and U+FD3E, while the accessible name
// leaves them out and names the differing word at its end.
TEST_F(MutashabihatScreenTest, AyahTextColoursTheWordsTheOtherLacks)
{
    const QString kataba = QStringLiteral("\u0643\u062A\u0628");
    const QString qalam = QStringLiteral("\u0642\u0644\u0645");
    const QString nur = QStringLiteral("\u0646\u0648\u0631");
    MutashabihatAyahText text(kataba + u' ' + qalam + u' ' + nur, kataba + u' ' + nur, false);
    EXPECT_EQ(text.differingWords(), QStringList{qalam});
    EXPECT_EQ(text.displayedText(), QStringLiteral("\uFD3F ") + kataba + u' ' + qalam + u' ' + nur + QStringLiteral(" \uFD3E"));
    EXPECT_EQ(text.accessibleName(),
              kataba + u' ' + qalam + u' ' + nur + QStringLiteral(". Differs in: ") + qalam);
    // Spaces around the text are trimmed before the brackets go on, and with nothing to compare
    // against the accessible name is the bare text.
    MutashabihatAyahText plain(QStringLiteral("  ") + kataba + QStringLiteral(" "), std::nullopt, true);
    EXPECT_EQ(plain.displayedText(), QStringLiteral("\uFD3F ") + kataba + QStringLiteral(" \uFD3E"));
    EXPECT_EQ(plain.accessibleName(), kataba);
}

// The words one ayah has and the other lacks read on their band (4.5:1, measured on
// the picture), in a light theme and a dark one.
TEST_F(MutashabihatScreenTest, TheDifferingWordsReadOnTheirBand)
{
    const QString kataba = QStringLiteral("\u0643\u062A\u0628");
    const QString qalam = QStringLiteral("\u0642\u0644\u0645");
    const QString nur = QStringLiteral("\u0646\u0648\u0631");
    for (const ZorvaPalette palette : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
        SCOPED_TRACE(toName(palette).toStdString());
        ZorvaEduTheme::themeDataFor(palette).applyTo(*qApp);
        QWidget card;
        // The card paints the theme's base colour itself, so the band is measured on a ground that
        // belongs to the theme under test.
        card.setAutoFillBackground(true);
        card.setBackgroundRole(QPalette::Base);
        auto* column = new QVBoxLayout(&card);
        auto* text = new MutashabihatAyahText(kataba + u' ' + qalam + u' ' + nur, kataba + u' ' + nur, false);
        column->addWidget(text);
        card.resize(480, 120);
        card.show();
        test::settle();
        const QList<QRectF> boxes = text->differingBoxes();
        ASSERT_EQ(boxes.size(), 1);
        const QImage picture = card.grab().toImage();
        // The word's box is in the text widget's coordinates and the picture in the card's, hence
        // the shift. One pixel is then taken off each side to keep the band's edge, where it
        // blends into the card, out of the measurement.
        const QRect at = boxes.front().translated(text->mapTo(&card, QPoint(0, 0))).toAlignedRect().adjusted(1, 1, -1, -1);
        const ::test::DrawnInk drawn = ::test::drawnInk(picture, at);
        EXPECT_GE(drawn.ratio, 4.5) << drawn.ink.name().toStdString() << " on " << drawn.ground.name().toStdString();
    }
    // The theme is set on the whole application, so the light one is put back for the tests that
    // follow.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
}

// Calls the reader's slots as the reader would, after attaching a root with the file, and then
// checks that attaching no root empties them again.
TEST_F(MutashabihatScreenTest, TheBindingFillsTheReaderSlotsOnlyWithTheFile)
{
    MutashabihatBinding binding(catalog);
    binding.attach(&root);
    ASSERT_TRUE(mushafcore::MutashabihatHost::present());
    EXPECT_EQ(test::wait(mushafcore::MutashabihatHost::countFor(1, 1)), 0);
    EXPECT_GE(test::wait(mushafcore::MutashabihatHost::countFor(2, 48)), 1);
    mushafcore::AyahCountLabels labels = mushafcore::MutashabihatHost::labels(nullptr);
    EXPECT_EQ(labels.countLabel(3), QStringLiteral("Similar verses (3)"));
    EXPECT_EQ(labels.noneLabel, QStringLiteral("No similar verses"));
    setLanguage(QStringLiteral("ar"));
    // Labels are asked for again after the change of language, as the earlier set was made for
    // English. U+0663 is the Arabic-Indic digit three, so the count must be written with it and
    // not with a Latin 3.
    labels = mushafcore::MutashabihatHost::labels(nullptr);
    EXPECT_TRUE(labels.countLabel(3).contains(QChar(0x0663)));
    EXPECT_FALSE(labels.countLabel(3).contains(u'3'));

    // A root without the file. The packaged "library" folder answers for any
    // name under it, so this root has none at all.
    MutashabihatBinding(catalog).attach(nullptr);
    EXPECT_FALSE(mushafcore::MutashabihatHost::present());
}

// Pictures for a person to look at: <build>/screenshots/mutashabihat_*.png.
TEST_F(MutashabihatScreenTest, Screenshots)
{
    const QString folder = ::test::buildDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        for (const bool dark : {false, true}) {
            setLanguage(language);
            if (dark)
                ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
            const QString suffix = language + u'_' + (dark ? QStringLiteral("dark") : QStringLiteral("light"));
            // Built after the language and theme are set, because the screens read their texts and
            // colours while building.
            MutashabihatScreen browse(catalog, recording());
            browse.resize(720, 900);
            browse.show();
            waitReady(browse);
            EXPECT_TRUE(browse.grab().save(folder + QStringLiteral("/mutashabihat_browse_") + suffix + QStringLiteral(".png")));
            // Set directly rather than by a click, so the rebuild happens within this call; the
            // frames after it let the old rows go and the new ones be laid out before the picture.
            browse.setBrowse(MutashabihatScreen::Browse::juz);
            settleFrames();
            EXPECT_TRUE(browse.grab().save(folder + QStringLiteral("/mutashabihat_juz_") + suffix + QStringLiteral(".png")));
            MutashabihatListScreen list(catalog, AppLocalizations::of().mutashabihatAyahTitle(), {{2, 48}, {7, 54}}, true,
                                        recording());
            list.resize(720, 1100);
            list.show();
            waitReady(list);
            EXPECT_TRUE(list.grab().save(folder + QStringLiteral("/mutashabihat_list_") + suffix + QStringLiteral(".png")));
        }
    }
}

} // namespace mutashabihat_screen_test
} // namespace zorva
