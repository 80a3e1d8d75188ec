// The occasions of revelation screens over a signed fixture pack and the
// generated Quran text, in Arabic and in English.
#include "features/asbab/asbab_screen.h"

#include "features/content_status/content_missing.h"
#include "features/quran_topics/quran_study_screen_test.h"
#include "l10n/app_localizations.h"
#include "support/gzip_bytes.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QPushButton>

namespace zorva {
namespace asbab_screen_test {

// Neutral placeholder reports: ayah 5, ayah 2, ayah 5 again and an ayah that
// al-Baqarah does not have.
const char* kAsbabFixture = R"([
    {"sura": 2, "aya": 5, "text": "<strong>First</strong> placeholder report<br><span class=\"grade\">Sound chain</span>"},
    {"sura": 2, "aya": 2, "text": "Placeholder with <span class=\"book-ayah\">a quoted phrase</span> inside"},
    {"sura": 2, "aya": 5, "text": "Second placeholder report"},
    {"sura": 2, "aya": 300, "text": "Placeholder for an ayah that does not exist"},
    {"sura": 3, "aya": 1, "text": "<br><br>"}
])";

// Each test first decides what the pack root holds (the book, nothing, or bytes that do not
// decode) and then calls open(), because the screen starts loading on its own.
class AsbabScreenTest : public test::QuranStudyScreenFixture {
protected:
    // One service per test instead of AsbabService::instance(): a service keeps the first map it
    // loads, so a shared one would hide the missing or broken book from the tests that run later.
    AsbabService service;

    // Surah 2 gets four reports. The one for surah 3 holds only breaks: the service keeps it,
    // since its tags are not white space, although parseAsbabHtml finds no paragraph in it.
    bool installBook()
    {
        return packs.install(u"quran.asbab"_qs, {u"quran"_qs},
                             {{QString::fromLatin1(AsbabService::kContentId), test::gzipBytes(kAsbabFixture)}});
    }
    AsbabScreen* open()
    {
        AsbabServices services;
        services.root = &packs.root();
        services.service = &service;
        // Returns a copy of the pointer, so the fixture's own verses stay in place for the
        // expectations that read them afterwards.
        services.verses = [this]() -> QCoro::Task<VerseIndexPtr> { co_return VerseIndexPtr(verses); };
        services.openMushaf = recordMushaf();
        auto* screen = new AsbabScreen(std::move(services));
        navigator->setHome(screen, u"asbab_nuzul"_qs);
        navigator->show();
        // The result is dropped on purpose: if the screen is still loading after 30 seconds, the
        // check on body() that follows open() in each test reports it.
        static_cast<void>(QTest::qWaitFor([&] { return screen->body() != AsbabScreen::Body::loading; }, 30000));
        return screen;
    }
    // Null when there is no such row, which the check for surah 115 relies on. Rows are found by
    // object name, so the lookup is the same in both languages.
    QAbstractButton* row(QWidget* screen, int surah)
    {
        return screen->findChild<QAbstractButton*>(u"asbabSurah_"_qs + QString::number(surah));
    }
};

TEST_P(AsbabScreenTest, ListsTheSurahsAndShowsANarrationWithItsAyah)
{
    ASSERT_TRUE(installBook());
    AsbabScreen* screen = open();
    ASSERT_EQ(screen->body(), AsbabScreen::Body::loaded) << screen->failure().toStdString();
    // A row is expected for surahs without narrations too, not just for those in the fixture.
    for (int surah = 1; surah <= 114; ++surah)
        ASSERT_NE(row(screen, surah), nullptr) << surah;
    EXPECT_EQ(row(screen, 115), nullptr);
    // The count is 4, not 3: the report for ayah 300 is counted although the surah has no such
    // ayah, as the service does not compare ayah numbers with the Quran text.
    auto* count = row(screen, 2)->findChild<QWidget*>(u"asbabCount"_qs);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->findChild<ZorvaText*>()->text(), arabic() ? u"٤"_qs : u"4"_qs);
    // A surah without narrations has no count widget at all, rather than one showing zero.
    EXPECT_EQ(row(screen, 1)->findChild<QWidget*>(u"asbabCount"_qs), nullptr);
    picture(u"asbab_list"_qs);

    QTest::mouseClick(row(screen, 2), Qt::LeftButton);
    auto* surah = topAs<AsbabSurahScreen>();
    ASSERT_NE(surah, nullptr);
    EXPECT_EQ(navigator->routeNames().last(), u"asbab_nuzul/2"_qs);
    QStringList cards;
    // Searched by prefix because the names repeat: both reports of ayah 5 give a card with the
    // same name, and a lookup by full name would return one of them.
    for (QWidget* card : surah->findChildren<QWidget*>()) {
        if (card->objectName().startsWith(u"asbabNarration_"))
            cards.append(card->objectName());
    }
    EXPECT_EQ(cards, (QStringList{u"asbabNarration_2"_qs, u"asbabNarration_5"_qs, u"asbabNarration_5"_qs,
                                  u"asbabNarration_300"_qs}));
    QWidget* first = surah->findChild<QWidget*>(u"asbabNarration_2"_qs);
    ASSERT_NE(first->findChild<QWidget*>(u"asbabQuote"_qs), nullptr);
    const QString quoted = first->findChild<QWidget*>(u"asbabQuote"_qs)->findChild<ZorvaText*>()->text();
    // The ayah is shown trimmed between the ornate parentheses U+FD3F and U+FD3E, in that order.
    EXPECT_EQ(quoted, u"\uFD3F"_qs + verses->verse(2, 2)->text.trimmed() + u"\uFD3E"_qs);
    auto* paragraph = first->findChild<ZorvaSelectableText*>(u"asbabParagraph"_qs);
    ASSERT_NE(paragraph, nullptr);
    // One span for each run of the parser: "Placeholder with ", "a quoted phrase" and " inside".
    // The book-ayah run is therefore at index 1.
    ASSERT_EQ(paragraph->spans().size(), 3);
    EXPECT_EQ(paragraph->spans()[1].text, u"a quoted phrase"_qs);
    EXPECT_EQ(paragraph->spans()[1].style->weight, QFont::Bold);
    // Comes from the first report of ayah 5, whose grade span stands in a paragraph of its own
    // after the break.
    EXPECT_NE(surah->findChild<QWidget*>(u"asbabGrade"_qs), nullptr);

    QWidget* missing = surah->findChild<QWidget*>(u"asbabNarration_300"_qs);
    // With no verse 2:300 in the index there is neither a text to quote nor a page to open, but
    // the report itself still gets its card.
    EXPECT_EQ(missing->findChild<QWidget*>(u"asbabQuote"_qs), nullptr);
    EXPECT_EQ(missing->findChild<QWidget*>(u"asbabShowInMushaf"_qs), nullptr);
    picture(u"asbab_surah"_qs);

    auto* show = first->findChild<QAbstractButton*>(u"asbabShowInMushaf"_qs);
    ASSERT_NE(show, nullptr);
    QTest::mouseClick(show, Qt::LeftButton);
    test::settle();
    // Comparing the whole vector also proves that one click opened the mushaf once.
    EXPECT_EQ(mushafPages, std::vector<int>{verses->verse(2, 2)->page});

    // Back to the list, so that the row of surah 1 can take the next click.
    navigator->pop();
    test::settle();
    // A surah without narrations still opens, with the empty message.
    QTest::mouseClick(row(screen, 1), Qt::LeftButton);
    auto* empty = topAs<AsbabSurahScreen>();
    ASSERT_NE(empty, nullptr);
    auto* message = empty->findChild<ZorvaMessage*>(u"asbabNone"_qs);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), AppLocalizations::of().asbabNoneInSurah());
    picture(u"asbab_empty"_qs);
}

TEST_P(AsbabScreenTest, AMissingBookSaysItIsNotInstalledAndLoadsOnceItsPackComes)
{
    // Opened before anything is installed, so the first load must fail.
    AsbabScreen* screen = open();
    ASSERT_EQ(screen->body(), AsbabScreen::Body::failed);
    // The failure shown is the exception's what(), with the class name in front, not its
    // message().
    EXPECT_EQ(screen->failure(), u"AsbabLoadException: quran/asbab.json.gz is not installed"_qs);
    EXPECT_EQ(screen->findChild<ZorvaMessage*>(u"asbabLoadFailed"_qs), nullptr) << "a retry cannot bring a pack";
    auto* missing = screen->findChild<ContentNotInstalledView*>();
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->messageText()->text().contains(AppLocalizations::of().featAsbabNuzulTitle()));
    EXPECT_TRUE(missing->installButton()->isVisibleTo(screen));
    picture(u"asbab_not_installed"_qs);
    // The pack installed from anywhere brings the list without a click.
    ASSERT_TRUE(installBook());
    // This can succeed because a failed load leaves the service empty, so the next load reads the
    // pack root again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->body() == AsbabScreen::Body::loaded; }, 30000));
}

TEST_P(AsbabScreenTest, ABookThatDoesNotDecodeFailsWithTryAgain)
{
    // The pack itself installs, since its content is not unpacked at that point; the bytes fail
    // only when the service calls gunzip.
    ASSERT_TRUE(packs.install(u"quran.asbab"_qs, {u"quran"_qs},
                              {{QString::fromLatin1(AsbabService::kContentId), QByteArray("not gzip")}}));
    AsbabScreen* screen = open();
    ASSERT_EQ(screen->body(), AsbabScreen::Body::failed);
    // The two failures must stay apart: offering an install would not help when the book is there
    // but unreadable.
    EXPECT_EQ(screen->findChild<ContentNotInstalledView*>(), nullptr);
    auto* message = screen->findChild<ZorvaMessage*>(u"asbabLoadFailed"_qs);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), AppLocalizations::of().asbabLoadFailed());
    ASSERT_NE(message->actionButton(), nullptr);
    picture(u"asbab_failed"_qs);
}

INSTANTIATE_TEST_SUITE_P(Languages, AsbabScreenTest, ::testing::Values("ar", "en"));

} // namespace asbab_screen_test
} // namespace zorva
