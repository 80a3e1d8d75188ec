/*
 * Checks which cards the Quran entry screen and the other-editions screen show, what they say and
 * what a tap opens. The table tests call the free functions directly, while the screen tests share
 * a fixture that signs packs with its own key, installs them into a content root and serves a
 * signed catalog over HTTP. A card depends on what is installed and what the loaded catalog lists,
 * so the tests change one of these and read the cards back. Callbacks put into QuranEntryServices
 * take the place of the mushaf, the qiyam mushaf and the edition readers, and record the calls.
 */
#include "features/mushaf/quran_entry_screen.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/download/content_downloader.h"
#include "content/download/content_downloads.h"
#include "content/pack_signature.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/edition_store.h"
#include "features/mushaf/image_edition_pack_test.h"
#include "features/mushaf/mushaf_edition.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/testing/generated_reader.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_text.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The invitation is expected in two situations: no page at all, and a page whose location has no
// surah name. A name without an ayah drops just the ayah part, so page 7 in Al-Fatihah gives
// "Al-Fatihah • Page 7".
TEST(QuranEntrySubtitle, SaysWhereTheReadingStoppedOrInvitesToContinue)
{
    const struct {
        std::optional<int> page;
        QuranPageLocation location;
        bool arabic;
        // The Arabic form joins its parts with an Arabic comma instead of a bullet and writes
        // Arabic-Indic digits: ayah 142 on page 50 becomes ١٤٢ and ٥٠.
        QString subtitle;
    } cases[] = {
        {std::nullopt, {}, false, u"Continue reading where you left off"_qs},
        {std::nullopt, {}, true, u"تابع قراءتك من حيث توقّفت"_qs},
        // A page without a name: the Quran text is not loaded.
        {50, {}, false, u"Continue reading where you left off"_qs},
        {50, {u"Al-Baqarah"_qs, 142}, false, u"Al-Baqarah • Ayah 142 • Page 50"_qs},
        {50, {u"سورة البقرة"_qs, 142}, true, u"سورة البقرة، آية ١٤٢، الصفحة ٥٠"_qs},
        {7, {u"Al-Fatihah"_qs, std::nullopt}, false, u"Al-Fatihah • Page 7"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quranEntryReadSubtitle(c.page, c.location, c.arabic), c.subtitle) << c.subtitle.toStdString();
}

// quranLocationForPage returns an empty location when the page's ayahs cannot be read, so these
// cases run on the Quran data of the base fixture.
class QuranLocationTest : public mushafcore::test::GeneratedQuranFixture {};

// A page that starts in the middle of a surah reports the number inside that surah, so page 3
// gives ayah 6. Page 604 holds three surahs and is named by the first of them, Al-Ikhlas.
TEST_F(QuranLocationTest, NamesTheFirstSurahOfThePageAndItsFirstAyah)
{
    // Where the pages of the printed Madani mushaf begin.
    const struct {
        int page;
        bool arabic;
        QString name;
        int ayah;
    } cases[] = {
        {2, false, u"Al-Baqarah"_qs, 1},   {3, false, u"Al-Baqarah"_qs, 6}, {50, false, u"Ali 'Imran"_qs, 1},
        {50, true, u"سورة آل عمران"_qs, 1}, {604, false, u"Al-Ikhlas"_qs, 1},
    };
    for (const auto& c : cases) {
        const QuranPageLocation location = quranLocationForPage(c.page, c.arabic);
        EXPECT_EQ(location.surahName, c.name) << c.page;
        EXPECT_EQ(location.ayah, std::optional<int>(c.ayah)) << c.page;
    }
    // Past either end: the nearest page of the mushaf.
    const struct {
        int page;
        QString name;
    } outside[] = {{605, u"Al-Ikhlas"_qs}, {9999, u"Al-Ikhlas"_qs}, {0, u"Al-Fatihah"_qs}, {-3, u"Al-Fatihah"_qs}};
    // Clamping turns 605 and 9999 into page 604, and 0 and -3 into page 1. Both of those pages
    // begin with the first ayah of a surah, hence the single expected ayah for the whole table.
    for (const auto& c : outside) {
        const QuranPageLocation location = quranLocationForPage(c.page, false);
        EXPECT_EQ(location.surahName, c.name) << c.page;
        EXPECT_EQ(location.ayah, std::optional<int>(1)) << c.page;
    }
}

// A content root with optional edition packs, and a download queue whose catalog
// lists the chosen packs once it is loaded.
class EditionsScreenTest : public test::WindowScreenTest {
protected:
    // Builds a pack for the edition, signs it with the fixture's key and installs it from a file,
    // with no catalog involved. The ASSERT leaves only this helper when it fails, so the calling
    // test runs on with the failure recorded.
    void install(const MushafEdition& edition)
    {
        const QString prefix = contentFeaturePrefix(edition.feature);
        // The edition's feature prefix with an empty meta.json is all these tests put in a pack;
        // they look at the cards and the page handed to a reader, not at edition content.
        const QList<test::TestPackFile> files = {{prefix + u"/meta.json"_qs, QByteArray("{}")}};
        const Json manifest = test::manifestJson(edition.packId, u"1.0.0"_qs, {prefix}, files);
        const QString file = dir.write(edition.id + u".zorvapack"_qs, test::signedPack(key, manifest, files));
        ASSERT_TRUE(std::holds_alternative<PackInstalled>(test::wait(root.installPack(file, u"1.0.0"_qs))));
    }

    // The catalog lists these packs (each served as a small pack).
    void publish(const QStringList& packIds)
    {
        // Calling this a second time in one test replaces the listing: editions missing from the
        // new list count as unpublished unless they are installed.
        Json packs = Json::array();
        for (const QString& id : packIds) {
            const QList<test::TestPackFile> files = {{u"mushaf/x/"_qs + id, QByteArray("x")}};
            const QByteArray pack = test::signedPack(key, test::manifestJson(id, u"1.0.0"_qs, {u"mushaf/x"_qs}, files), files);
            packs.push_back(test::catalogEntry(id, u"1.0.0"_qs, id + u".zorvapack"_qs, pack, {u"mushaf/x"_qs}));
        }
        // The signature covers these exact bytes, so the catalog is serialized once and the same
        // array is both signed and served.
        const QByteArray catalog = jsonBytes(Json{{"formatVersion", 1}, {"packs", packs}});
        const QByteArray signature = PackSignature::sign(catalog, key.privateHex);
        // Both handlers capture their bytes by value, because the server may answer after this
        // function's locals are gone.
        server.route("/catalog.json", [catalog](const test::HttpRequest&) { return test::HttpResponse::text(200, catalog); });
        server.route("/catalog.json.sig",
                     [signature](const test::HttpRequest&) { return test::HttpResponse::text(200, signature); });
        test::wait(downloads.loadCatalog(true));
        ASSERT_EQ(downloads.catalogStatus(), CatalogStatus::ready);
    }

    // The callbacks and the khatmah store stay empty here; a test sets the ones it needs on its
    // own copy before it builds a screen.
    QuranEntryServices services()
    {
        QuranEntryServices services;
        services.root = &root;
        services.downloads = &downloads;
        services.profiles = &profiles;
        return services;
    }

    // The members below are references into this object or are built from it, so it has to be
    // declared first. Members are destroyed in reverse order, which lets the downloads go before
    // the downloader, and both before the server and the content root.
    test::EditionTestContent content;
    test::TempDir& dir = content.dir;
    test::TestKeyPair& key = content.key;
    ContentRoot& root = content.root;
    ProfileManager& profiles = content.profiles;
    test::HttpTestServer server;
    ContentDownloader downloader{content.paths.downloads, server.url(u"/"_qs), std::chrono::milliseconds(10),
                                 &test::directClient, {}, content.clock};
    ContentDownloads downloads{root, downloader, [] { return u"1.4.2+57"_qs; }, content.clock};
};

// Walks one content root through three states: no catalog, a catalog without editions, and one
// edition installed while another is published.
TEST_P(EditionsScreenTest, OffersInstalledEditionsAndThoseTheCatalogPublishes)
{
    // No catalog loaded yet: every edition is offered.
    EXPECT_TRUE(anyOtherEdition(&root, &downloads));
    for (const MushafEdition* edition : otherEditions())
        EXPECT_TRUE(editionOffered(*edition, &root, &downloads)) << edition->id.toStdString();

    // The catalog now lists a pack that belongs to no edition. Being loaded, it marks the
    // uninstalled editions as unpublished, and the entry screen leaves out the card leading to
    // them.
    publish({u"quran.tafsir"_qs});
    EXPECT_FALSE(anyOtherEdition(&root, &downloads));
    // This screen is not handed to a window, so the test owns it.
    auto entry = std::make_unique<QuranEntryScreen>(services());
    EXPECT_EQ(entry->editionsCard(), nullptr);

    // An edition installed from a file counts although the catalog lacks it.
    install(qaloonEdition());
    publish({u"mushaf.shamarly"_qs});
    // The ids are gathered in the order of otherEditions(), and the screen is expected to show its
    // cards in that same order.
    QStringList offered;
    for (const MushafEdition* edition : otherEditions())
        if (editionOffered(*edition, &root, &downloads))
            offered << edition->id;
    EXPECT_EQ(offered, (QStringList{u"qaloon"_qs, u"shamarly"_qs}));
    EXPECT_TRUE(anyOtherEdition(&root, &downloads));

    auto* screen = new OtherEditionsScreen(services());
    showInWindow(screen);
    test::settle();
    EXPECT_EQ(screen->shownEditions(), (QStringList{u"qaloon"_qs, u"shamarly"_qs}));
    EXPECT_TRUE(screen->isInstalledCard(u"qaloon"_qs));
    EXPECT_FALSE(screen->isInstalledCard(u"shamarly"_qs));
    // card() returns a plain QWidget, so the cast yields null for a missing card or one of another
    // type; the ASSERT stops the test before either is dereferenced.
    auto* installed = qobject_cast<ZorvaActionTile*>(screen->card(u"qaloon"_qs));
    auto* offeredCard = qobject_cast<ZorvaActionTile*>(screen->card(u"shamarly"_qs));
    ASSERT_TRUE(installed && offeredCard);
    EXPECT_EQ(installed->titleText()->text(), en("Qaloon Mushaf", "مصحف قالون"));
    EXPECT_EQ(installed->subtitleText()->text(),
              en("Continue reading where you left off", "تابع قراءتك من حيث توقّفت"));
    EXPECT_EQ(offeredCard->titleText()->text(), en("Download Shamarly Mushaf", "تحميل مصحف الشمرلي"));
    // An installed card has nothing to fetch and carries no download button. The offered one has a
    // button bound to the edition's pack id, which differs from the edition id: "mushaf.shamarly"
    // against "shamarly".
    EXPECT_EQ(installed->findChild<PackDownloadButton*>(), nullptr);
    PackDownloadButton* button = offeredCard->findChild<PackDownloadButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->packId(), u"mushaf.shamarly"_qs);
    shoot(u"b27_other_editions"_qs);

    // A pack installed while the screen shows turns its card into an installed one.
    install(shamarlyEdition());
    // The rebuild gets its turn in the event loop here. The card is looked up again afterwards,
    // since offeredCard may point to a card the rebuild has deleted.
    test::settle();
    EXPECT_TRUE(screen->isInstalledCard(u"shamarly"_qs));
    EXPECT_EQ(screen->card(u"shamarly"_qs)->findChild<PackDownloadButton*>(), nullptr);
}

// Opens the same edition twice, before and after a page is recorded. With no stored place the
// reader gets page 2, the first page of this edition; after recordPage it gets 77.
TEST_P(EditionsScreenTest, AnInstalledEditionOpensAtItsStoredPlaceElseItsFirstPage)
{
    install(shamarlyEdition());
    QuranEntryServices with = services();
    QList<std::pair<QString, int>> opened;
    // Returning null leaves the edition closed, so the page can be recorded without a reader being
    // pushed.
    with.makeImageReader = [&](const MushafEdition& edition, const ContentRoot&, int page) -> QWidget* {
        opened.append({edition.id, page});
        return nullptr;
    };
    auto* screen = new OtherEditionsScreen(with);
    showInWindow(screen);
    test::wait(screen->openEdition(shamarlyEdition()));
    test::wait(EditionStore::recordPage(profiles, shamarlyEdition(), 77));
    test::wait(screen->openEdition(shamarlyEdition()));
    // A text edition without its reader wired opens nothing.
    test::wait(screen->openEdition(warshEdition()));
    EXPECT_EQ(opened, (QList<std::pair<QString, int>>{{u"shamarly"_qs, 2}, {u"shamarly"_qs, 77}}));

    // An unreadable place: logged, and the first page.
    test::wait(profiles.writeToolData(profiles.activeId().value(), EditionStore::kSection, Json("not a map")));
    // Page 77 was stored above, so a result of 2 shows that the overwritten section is not read as
    // a place and raises no error to the caller.
    EXPECT_EQ(test::wait(screen->startPage(shamarlyEdition())), 2);
}

TEST_P(EditionsScreenTest, TheReadCardFollowsTheLastPageAndTheQiyamCardNeedsItsMushaf)
{
    QuranEntryServices with = services();
    // The callbacks capture these by reference, so the copies of the services held by the screens
    // all see the current values.
    std::optional<int> stored;
    int mushafOpened = 0;
    with.lastPage = [&] { return stored; };
    // Page 50 yields ayah 1 and other pages ayah 7, so the "Ayah 1" expected further down also
    // proves that the screen passed on the stored page.
    with.locate = [](int page, bool arabic) {
        return QuranPageLocation{arabic ? u"سورة آل عمران"_qs : u"Aal-Imran"_qs, page == 50 ? 1 : 7};
    };
    // The page is stored before the task completes, so a screen that asks for the last page after
    // awaiting it already finds 50.
    with.openMushaf = [&](QWidget*) -> QCoro::Task<> {
        ++mushafOpened;
        stored = 50; // the user read to page 50
        co_return;
    };
    install(qaloonEdition());
    auto* screen = new QuranEntryScreen(with);
    showInWindow(screen);
    test::settle();
    ASSERT_NE(screen->readCard(), nullptr);
    EXPECT_EQ(screen->readCard()->titleText()->text(), en("Read the Mushaf", "قراءة المصحف"));
    EXPECT_EQ(screen->readCard()->subtitleText()->text(),
              en("Continue reading where you left off", "تابع قراءتك من حيث توقّفت"));
    // No qiyam mushaf to open: no card for it.
    EXPECT_EQ(screen->qiyamCard(), nullptr);
    ASSERT_NE(screen->editionsCard(), nullptr);
    // No catalog is loaded in this test, so Shamarly is offered as well, yet the line is expected
    // to name just these three editions.
    EXPECT_EQ(screen->editionsCard()->subtitleText()->text(),
              en("Warsh Mushaf (Maghribi script) • Qaloon Mushaf • Indo-Pak Mushaf",
                 "مصحف ورش الخط المغربي، مصحف قالون، مصحف نستعليق"));

    QTest::mouseClick(screen->readCard()->tapArea(), Qt::LeftButton);
    // The tap starts a coroutine, so the result arrives through the event loop. Waiting on
    // lastPage() covers the whole way: open, return, read the page again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->lastPage() == std::optional<int>(50); }, 20000));
    test::settle();
    EXPECT_EQ(mushafOpened, 1);
    EXPECT_EQ(screen->readCard()->subtitleText()->text(),
              en("Aal-Imran • Ayah 1 • Page 50", "سورة آل عمران، آية ١، الصفحة ٥٠"));
    shoot(u"b27_quran_entry"_qs);
    // The theme is applied to the whole application, so the Zorva palette has to be applied again
    // after these shots, or the screens built later would be dark too.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    showInWindow(new QuranEntryScreen(with));
    test::settle();
    shoot(u"b27_quran_entry_dark"_qs);
    showInWindow(new OtherEditionsScreen(with));
    test::settle();
    shoot(u"b27_other_editions_dark"_qs);
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);

    int qiyamOpened = 0;
    // The screens above took their services by value, so setting this callback does not reach
    // them; a new screen is needed to get the qiyam card.
    with.openQiyam = [&](QWidget*) -> QCoro::Task<> {
        ++qiyamOpened;
        co_return;
    };
    auto* withQiyam = new QuranEntryScreen(with);
    showInWindow(withQiyam);
    test::settle();
    ASSERT_NE(withQiyam->qiyamCard(), nullptr);
    EXPECT_EQ(withQiyam->qiyamCard()->titleText()->text(), en("Zorva Qiyam Mushaf", "مصحف زورفا للقيام"));
    QTest::mouseClick(withQiyam->qiyamCard()->tapArea(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qiyamOpened == 1; }, 20000));
}

// Cases written with TEST_P run only for the parameters of an instantiation, so the fixture has to
// be named here for its cases to run.
ZORVA_IN_BOTH_DIRECTIONS(EditionsScreenTest);

} // namespace
} // namespace zorva
