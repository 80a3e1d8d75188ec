// The tadabbur screens over the loopback gateway and the generated Quran text, in
// Arabic and in English: the surah list, a surah's cards, a favourite found in the
// favourites, the states of a service that is down, and the ayah filter.
#include "features/tadabbur/tadabbur_screens.h"

#include "features/quran_topics/quran_study_screen_test.h"
#include "features/tadabbur/tadabbur_card.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "support/sign_in_card_check.h"
#include "support/tadabbur_world.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace zorva {
namespace tadabbur_screens_test {

// Each test drives real screen widgets inside the fixture's navigator, while the world supplies
// the server, the session and the parts they stand on. The expected texts are built from the same
// localized templates as the screens', so one test body serves both languages.
class TadabburScreensTest : public test::QuranStudyScreenFixture {
protected:
    std::unique_ptr<test::TadabburWorld> world;

    void SetUp() override
    {
        test::QuranStudyScreenFixture::SetUp();
        world = std::make_unique<test::TadabburWorld>();
    }
    void TearDown() override
    {
        // The screens in the navigator hold bare pointers to the world's config, repository and
        // favourites, so the navigator goes before the world. The test framework runs this after a
        // failed ASSERT too, when screens may still be open.
        navigator.reset();
        world.reset();
        test::QuranStudyScreenFixture::TearDown();
    }
    TadabburScreen* openList()
    {
        auto* screen = new TadabburScreen(world->parts(), &world->session());
        navigator->setHome(screen, u"tadabbur"_qs);
        navigator->show();
        return screen;
    }
    QAbstractButton* row(QWidget* screen, int surah)
    {
        // The row is looked up by object name, such as tadabburSurah_2 for surah 2, and is null
        // when no such row exists. Callers look it up again instead of keeping the pointer, since
        // a search or a rebuild can change the rows.
        return screen->findChild<QAbstractButton*>(u"tadabburSurah_"_qs + QString::number(surah));
    }
    QStringList tabTexts(TadabburSurahScreen* screen)
    {
        QStringList texts;
        // A screen still loading or failed may have no tab bar. The loop then adds nothing, and
        // the caller's comparison fails on an empty list instead of crashing.
        for (int i = 0; screen->tabs() && i < screen->tabs()->count(); ++i)
            texts.append(screen->tabs()->tabText(i));
        return texts;
    }
    QString digits(int n) const { return arabic() ? arabicDigits(n, true) : QString::number(n); }
    QString tab(const QString& kind, int n) const
    {
        // A count of 0 is spelled out like any other, so an empty tab is expected to read as its
        // kind with a zero.
        return fillIn(AppLocalizations::of().tadabburTabLabel(), {{u"kind", kind}, {u"count", digits(n)}});
    }
};

TEST_P(TadabburScreensTest, TheSignInCardAsksTheServiceForItsMethodsAndRetries)
{
    test::prepareSignInCard(world->server());
    TadabburScreen* list = openList();
    // The 20000 is an upper limit in milliseconds: the wait ends as soon as the body changes, and
    // the ASSERT stops the test if it never does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->body() == TadabburScreen::Body::signIn; }, 20000));
    test::checkSignInCard(list, world->server(), world->live->browserOpens,
                          AppLocalizations::of().tadabburSignInReason(), [this](const QString& name) { picture(name); },
                          u"tadabbur_card"_qs);
}

// Signed out, a surah's reflections stand behind the sign-in card. A copy that names
// no account service says so there and offers no retry, and nothing is sent; with
// a service the card offers its sign-in methods.
TEST_P(TadabburScreensTest, TheSurahSignInCardSaysWhenThisCopyHasNoAccountService)
{
    const AppLocalizations& t = AppLocalizations::of();
    // This is a copy by value, taken before the loop changes the session. Each round starts from
    // it, so the second gets back the addresses that the first one emptied.
    const ZorvaSessionServices loopback = world->live->accounts->services();
    struct Case {
        const char* name;
        bool service;
    };
    for (const Case c : {Case{"no_service", false}, Case{"service", true}}) {
        SCOPED_TRACE(c.name);
        ZorvaSessionServices services = loopback;
        if (!c.service) {
            services.functionsAddress = QUrl();
            services.signInPage = QUrl();
        }
        // The services are set before the screen is built, so its sign-in card meets this round's
        // setup from the start.
        world->live->accounts->setServices(services);
        // The server's call log runs on through the test, so the check below compares with this
        // count and not with zero.
        const int sentBefore = int(world->server().calls().size());
        // A new navigator replaces the one of the round before and drops it, so a card found below
        // belongs to this round's screen. The size is given here because the new navigator has
        // none of its own yet.
        navigator = std::make_unique<ZorvaNavigator>();
        navigator->resize(900, 760);
        auto* screen = new TadabburSurahScreen(world->parts(), 2, std::nullopt, &world->session());
        navigator->setHome(screen, u"tadabbur_surah"_qs);
        navigator->show();
        ZorvaSignInCard* card = test::shownSignInCard(screen);
        ASSERT_NE(card, nullptr) << "no sign-in card shows";
        EXPECT_EQ(card->findChild<ZorvaText*>(u"signInCardText"_qs)->text(), t.tadabburSignInReason());
        test::settleSignInCard(card);
        if (!c.service) {
            ASSERT_EQ(card->showing(), ZorvaSignInCard::Showing::Unset);
            ASSERT_NE(card->unsetText(), nullptr);
            EXPECT_EQ(card->unsetText()->text(), t.zorvaSignInNoService());
            EXPECT_TRUE(card->unsetText()->isVisible());
            // The visible region shrinks when a parent clips the label, so equality with its full
            // rectangle shows that the whole text can be seen.
            EXPECT_EQ(card->unsetText()->visibleRegion().boundingRect(), card->unsetText()->rect()) << "cut";
            // Buttons may exist in the card as long as they are hidden; a card with no buttons at
            // all passes as well.
            for (const QAbstractButton* button : card->findChildren<QAbstractButton*>())
                EXPECT_FALSE(button->isVisible()) << "nothing to press: " << button->objectName().toStdString();
            EXPECT_EQ(card->failureView(), nullptr);
            // Pending calls are settled first; otherwise a request still on its way would be
            // missing from the count on the next line.
            EXPECT_TRUE(world->server().settleCalls());
            EXPECT_EQ(int(world->server().calls().size()), sentBefore) << "a copy with no service sent a request";
            picture(u"tadabbur_surah_no_account_service"_qs);
        } else {
            ASSERT_EQ(card->showing(), ZorvaSignInCard::Showing::Choices);
            QStringList offered;
            for (const QAbstractButton* button : card->choices()->methodButtons())
                offered.append(button->objectName());
            EXPECT_EQ(offered, (QStringList{u"google"_qs, u"apple"_qs}));
            // The log is not cleared between rounds, so a count of 1 means this round asked once
            // and the round without a service did not ask.
            EXPECT_EQ(world->server().callCount(u"eduAuthProviders"_qs), 1);
        }
    }
}

TEST_P(TadabburScreensTest, ReadsASurahFavouritesACardAndFindsItInTheFavourites)
{
    TadabburScreen* list = openList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->body() == TadabburScreen::Body::signIn; }, 20000));
    picture(u"tadabbur_sign_in"_qs);

    // Signing in while the list is open fetches the configuration and shows the surahs.
    world->signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->body() == TadabburScreen::Body::list; }, 20000));
    // The list body can show before the card counts are there, so they are awaited separately; the
    // count label of surah 2 depends on them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return world->config->countsFor(2).has_value(); }, 20000));
    test::settle();
    EXPECT_EQ(list->listedSurahs().size(), 114);
    ZorvaText* count = row(list, 2)->findChild<ZorvaText*>(u"tadabburCount"_qs);
    ASSERT_NE(count, nullptr);
    // The 5 is the whole surah over its four kinds: the tabs checked further down hold 2, 1, 1 and
    // 1.
    EXPECT_EQ(count->text(), fillIn(AppLocalizations::of().tadabburCardCount(), {{u"count", digits(5)}}));
    // A surah without a known count gets no label at all, not one that says zero.
    EXPECT_EQ(row(list, 1)->findChild<ZorvaText*>(u"tadabburCount"_qs), nullptr) << "no counts list";
    picture(u"tadabbur_list"_qs);

    // Western digits find the surah of that number alone; Arabic-Indic digits find none.
    list->searchField()->setText(u"2"_qs);
    EXPECT_EQ(list->listedSurahs(), QList<int>{2});
    list->searchField()->setText(arabicDigits(2, true));
    EXPECT_TRUE(list->listedSurahs().isEmpty());
    // The English name in capitals must match under the Arabic interface too. Only containment is
    // checked, as the text may also occur in other surahs' names.
    list->searchField()->setText(surahNameIn(u"en"_qs, 2).toUpper());
    EXPECT_TRUE(list->listedSurahs().contains(2));
    list->searchField()->clear();

    QTest::mouseClick(row(list, 2), Qt::LeftButton);
    auto* surah = topAs<TadabburSurahScreen>();
    ASSERT_NE(surah, nullptr);
    EXPECT_EQ(navigator->routeNames().last(), u"tadabbur_surah"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return surah->body() == TadabburSurahScreen::Body::cards; }, 20000));
    const AppLocalizations& t = AppLocalizations::of();
    EXPECT_EQ(tabTexts(surah), (QStringList{tab(t.tadabburKindWaqfa(), 2), tab(t.tadabburKindAmal(), 1),
                                            tab(t.tadabburKindTawjih(), 1), tab(t.tadabburKindMaani(), 1)}));
    QList<TadabburCard*> cards = surah->currentList()->cards();
    ASSERT_EQ(cards.size(), 2);
    // A card over several ayahs is labelled with its range, 1–2, and a card over one with that
    // number alone.
    EXPECT_EQ(cards[0]->label(), arabic() ? u"الآيات ١–٢"_qs : u"Ayat 1–2"_qs);
    EXPECT_EQ(cards[1]->label(), arabic() ? u"الآية ٥"_qs : u"Ayah 5"_qs) << "no surah name here";
    picture(u"tadabbur_surah"_qs);

    // The copied card: quoted ayah, the Arabic reference, the text, the source line.
    QString copied;
    SystemClipboard::Writer before = SystemClipboard::writer();
    SystemClipboard::writer() = [&copied](const QString& text) { copied = text; };
    QTest::mouseClick(cards[0]->copyButton(), Qt::LeftButton);
    SystemClipboard::writer() = before;
    // The reference is expected in Arabic with Arabic-Indic digits in both languages, unlike the
    // card's label, which follows the interface.
    EXPECT_EQ(copied, u"\uFD3FPlaceholder quoted text\uFD3E\n"_qs + surahNameIn(u"ar"_qs, 2)
                          + u"، الآيات ١–٢\n\nFirst placeholder reflection.\n\n"_qs + tadabburSourceLine());

    TadabburFavoriteButton* heart = cards[1]->favoriteButton();
    EXPECT_FALSE(heart->selected());
    QTest::mouseClick(heart->button(), Qt::LeftButton);
    EXPECT_TRUE(heart->selected()) << "at once";
    EXPECT_EQ(heart->button()->toolTip(), t.tadabburRemoveFavorite());
    // The heart turns before the profile is written, so the write is awaited before the favourites
    // are opened.
    test::wait(world->profiles.writesSettled());
    picture(u"tadabbur_favourite"_qs);

    navigator->pop();
    test::settle();
    QAbstractButton* open = list->findChild<QAbstractButton*>(u"tadabburOpenFavorites"_qs);
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    auto* favorites = topAs<TadabburFavoritesScreen>();
    ASSERT_NE(favorites, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->body() == TadabburFavoritesScreen::Body::cards; }, 20000));
    ASSERT_EQ(favorites->list()->cards().size(), 1);
    // This is the card whose heart was pressed. Its label named ayah 5 while its key ends in 12,
    // so the key's second number must not be read as the ayah.
    EXPECT_EQ(favorites->list()->cards()[0]->entry().key(), u"2:12"_qs);
    // Favourites can come from different surahs, so here the label begins with the surah's name,
    // which the surah's own screen leaves out.
    EXPECT_TRUE(favorites->list()->cards()[0]->label().startsWith(surahNameIn(content_ui::languageCode(), 2)));
    picture(u"tadabbur_favourites"_qs);

    // Cleared here, it leaves the list at once.
    QTest::mouseClick(favorites->list()->cards()[0]->favoriteButton()->button(), Qt::LeftButton);
    // The list is asked of the screen again after the click, so the checks hold even if the screen
    // has put a new list in place of the old.
    ASSERT_NE(favorites->list(), nullptr);
    EXPECT_TRUE(favorites->list()->cards().isEmpty());
    auto* empty = favorites->list()->findChild<ZorvaMessage*>(u"tadabburEmpty"_qs);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->messageText()->text(), t.tadabburNoFavorites());

    navigator->pop();
    test::settle();
    QTest::mouseClick(list->findChild<QAbstractButton*>(u"tadabburOpenAbout"_qs), Qt::LeftButton);
    ASSERT_NE(topAs<TadabburAboutScreen>(), nullptr);
    picture(u"tadabbur_about"_qs);
}

TEST_P(TadabburScreensTest, TheServiceBeingDownShowsItsStateAndTheCachedReflections)
{
    world->signIn();
    {
        // The service lives only for this read. The wait finishes the coroutine inside the block,
        // before the service it was given a pointer to is destroyed.
        TadabburService service(world->session());
        test::wait(world->repository->surah(2, &service));
    }
    // With no service passed, this read draws on what the repository kept from the one above.
    const TadabburSurahPtr read = test::wait(world->repository->surah(2));
    test::wait(world->favorites->toggle(read->entries[0]));
    world->restart();
    // An answer of the wrong shape: the error state, and the saved favourites stay.
    world->server().failNext(u"eduTadabbur"_qs,
                             test::LiveGatewayServer::Fault::raw(200, R"({"result":{"items":{"i":1},"version":""}})"));
    // Surah 3 has not been read, so no kept copy can stand in for the bad answer and hide the
    // failure.
    auto* failed = new TadabburSurahScreen(world->parts(), 3, std::nullopt, &world->session());
    navigator->setHome(failed, u"tadabbur_surah"_qs);
    navigator->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed->body() == TadabburSurahScreen::Body::failed; }, 20000));
    auto* message = failed->findChild<ZorvaMessage*>(u"tadabburFailed"_qs);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), AppLocalizations::of().tadabburLoadFailed());
    picture(u"tadabbur_failed"_qs);
    EXPECT_EQ(world->favorites->keys(), QSet<QString>{read->entries[0].key()});
    // Retry once the service answers again.
    QTest::mouseClick(message->actionButton(), Qt::LeftButton);
    // The same screen goes from failed to cards, which shows that a retry loads again in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed->body() == TadabburSurahScreen::Body::cards; }, 20000));

    // The connection drops on every call from here on.
    world->server().failNext(u"eduTadabbur"_qs, test::LiveGatewayServer::Fault::cut(), 100);
    world->restart();
    // Read before: opens from its copy at ayah 5, narrowed to the cards that cover it.
    auto* cached = new TadabburSurahScreen(world->parts(), 2, 5, &world->session());
    navigator->push(cached, u"tadabbur_surah"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cached->body() == TadabburSurahScreen::Body::cards; }, 20000));
    const AppLocalizations& t = AppLocalizations::of();
    // Of the two cards in the first tab, covering 1–2 and 5, only the second remains at ayah 5.
    // The third tab drops to 0 but keeps its place, so tab positions stay the same with or without
    // the filter.
    EXPECT_EQ(tabTexts(cached), (QStringList{tab(t.tadabburKindWaqfa(), 1), tab(t.tadabburKindAmal(), 1),
                                             tab(t.tadabburKindTawjih(), 0), tab(t.tadabburKindMaani(), 1)}));
    picture(u"tadabbur_at_ayah"_qs);
    auto* whole = cached->findChild<QAbstractButton*>(u"tadabburWholeSurah"_qs);
    ASSERT_NE(whole, nullptr);
    QTest::mouseClick(whole, Qt::LeftButton);
    EXPECT_EQ(cached->ayahFilter(), std::nullopt);
    EXPECT_EQ(tabTexts(cached)[0], tab(t.tadabburKindWaqfa(), 2));
    // Index 2 is the tab that counted 0 under the filter. Its one card is back, so lifting the
    // filter refills the lists and not just the tab texts.
    cached->tabs()->setCurrentIndex(2);
    test::settle();
    ASSERT_TRUE(cached->currentList()->cards().size() == 1);

    // Never read, and no connection: the offline message.
    auto* offline = new TadabburSurahScreen(world->parts(), 4, std::nullopt, &world->session());
    navigator->push(offline, u"tadabbur_surah"_qs);
    // No connection ends in the same failed body as a malformed answer; the message's object name,
    // tadabburOffline instead of tadabburFailed, tells them apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return offline->body() == TadabburSurahScreen::Body::failed; }, 20000));
    auto* offlineMessage = offline->findChild<ZorvaMessage*>(u"tadabburOffline"_qs);
    ASSERT_NE(offlineMessage, nullptr);
    EXPECT_EQ(offlineMessage->messageText()->text(), t.tadabburOffline());
    picture(u"tadabbur_offline"_qs);
    // The screens made so far stand on the parts of earlier runs; none is touched again.
    EXPECT_EQ(world->favorites->keys(), QSet<QString>{read->entries[0].key()}) << "still stored";
}

// Every test above runs once per language, and the fixture takes the language from this parameter.
INSTANTIATE_TEST_SUITE_P(Languages, TadabburScreensTest, ::testing::Values("ar", "en"));

} // namespace tadabbur_screens_test
} // namespace zorva
