// The verifier's recent queries in a profile's tool data, and the verifier screen
// over a scripted grading client: the majority verdict and filter, the failures'
// notices, the answer of an older search dropped, the history kept or not.

#include "features/hadith_check/hadith_check_history.h"
#include "features/hadith_check/hadith_check_screen.h"

#include "base/async.h"
#include "l10n/app_localizations.h"
#include "support/fake_tool_data.h"
#include "support/shown_widgets.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/browser_link.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Reads the stored section directly instead of through HadithCheckHistory, so a test sees what was
// written and not what load() tidies. A section with no "recent" key gives an empty list; an entry
// that is not a string would throw here.
QStringList recentIn(const test::FakeToolData& data)
{
    QStringList items;
    const Json section = data.stored(u"p1"_qs, HadithCheckHistory::kSection);
    for (const Json& item : section.value("recent", Json::array()))
        items << fromStd(item.get<std::string>());
    return items;
}

TEST(HadithCheckHistoryTest, TheRecentListKeepsTwelveNewestFirstAndTheSectionsOtherKeys)
{
    test::FakeToolData data;
    data.active = u"p1"_qs;
    HadithCheckHistory history(data, u"p1"_qs);
    // "recent" holds text where a list belongs. load() must read that as no queries, and add()
    // must replace it with a real list while leaving the neighbouring "kept" key alone.
    data.sections[{u"p1"_qs, HadithCheckHistory::kSection}] = Json{{"kept", 1}, {"recent", "not a list"}};
    EXPECT_TRUE(test::wait(history.load()).isEmpty());
    EXPECT_EQ(test::wait(history.add(u"  first  "_qs)), QStringList{u"first"_qs});
    EXPECT_EQ(data.stored(u"p1"_qs, HadithCheckHistory::kSection).value("kept", 0), 1);

    // Loading drops the blank entry and the number 5 but keeps the spaces of " spaced ", so four
    // stored entries become two. Only add() trims.
    data.sections[{u"p1"_qs, HadithCheckHistory::kSection}] =
        Json{{"recent", Json::array({"   ", " spaced ", 5, "Query"})}};
    EXPECT_EQ(test::wait(history.load()), (QStringList{u" spaced "_qs, u"Query"_qs}));
    // "QUERY " is trimmed and matched without regard to case, so it replaces "Query" at the front
    // in its new spelling instead of adding a third entry.
    EXPECT_EQ(test::wait(history.add(u"QUERY "_qs)), (QStringList{u"QUERY"_qs, u" spaced "_qs}));

    // Two entries are already stored, so twelve more make fourteen and the oldest two must fall
    // off: q11 ends up first, q0 last, and QUERY and " spaced " are gone.
    for (int i = 0; i < 12; ++i)
        test::wait(history.add(QStringLiteral("q%1").arg(i)));
    QStringList twelve = test::wait(history.load());
    ASSERT_EQ(twelve.size(), 12);
    EXPECT_EQ(twelve.front(), u"q11"_qs);
    EXPECT_EQ(twelve.back(), u"q0"_qs);
    // The list is full here, so the size of 12 alone proves little. That the lower-case q5 is gone
    // shows the old entry was moved and respelled; had it been added as new, q0 would have been
    // pushed out instead.
    const QStringList moved = test::wait(history.add(u" Q5 "_qs));
    EXPECT_EQ(moved.size(), 12);
    EXPECT_EQ(moved.front(), u"Q5"_qs);
    EXPECT_FALSE(moved.contains(u"q5"_qs));
    EXPECT_EQ(recentIn(data), moved);

    // Clearing leaves "recent" in place as an empty list; the key is not removed.
    test::wait(history.clear());
    EXPECT_TRUE(data.stored(u"p1"_qs, HadithCheckHistory::kSection)["recent"].is_array());
    EXPECT_TRUE(test::wait(history.load()).isEmpty());
}

// Shows the screen over a scripted search. A test sets `next` or `failWith` before a search
// starts, then reads `asked`, `opened` and `copied` to see what the screen did. The browser opener
// and clipboard writer are shared by the whole process, so they are swapped for each test and put
// back afterwards.
class HadithCheckScreenTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        test::WindowScreenTest::SetUp();
        data.active = u"p1"_qs;
        // The former opener has to be saved before the next statement overwrites it, as opener()
        // hands out a reference to the one shared function.
        browserBefore = BrowserLink::opener();
        BrowserLink::opener() = [this](const QString& address) -> QCoro::Task<bool> {
            opened << address;
            co_return true;
        };
        clipboardBefore = SystemClipboard::writer();
        SystemClipboard::writer() = [this](const QString& text) { copied = text; };
    }
    void TearDown() override
    {
        // The replacements capture this fixture, so leaving them installed would let a later test
        // call into a destroyed object.
        BrowserLink::opener() = browserBefore;
        SystemClipboard::writer() = clipboardBefore;
        test::WindowScreenTest::TearDown();
    }

    // With a query given, the search runs while the screen is being shown, so `next` and
    // `failWith` must be set before this call. Without a profile the screen gets a null data
    // pointer and keeps no history.
    HadithCheckScreen* showScreen(std::optional<QString> query = std::nullopt, bool withProfile = true)
    {
        HadithCheckServices services;
        services.source = DorarSource(QUrl(u"https://grading.example/"_qs));
        services.profiles = withProfile ? &data : nullptr;
        services.search = [this](QString q) -> QCoro::Task<DorarSearchResult> {
            // Recorded before the failure is thrown, so `asked` lists the failed searches too.
            asked << q;
            if (failWith)
                throw DorarUnavailable(*failWith, u"scripted"_qs);
            // The answer is a copy, so `next` stays whole: the same search can be repeated, and
            // its entries can still be compared with the cards.
            DorarSearchResult answer = next;
            co_return answer;
        };
        auto* screen = new HadithCheckScreen(std::move(services), std::move(query));
        showInWindow(screen, {}, QSize(1000, 1400));
        // The tests read the phase, the recent list and `asked` as soon as this returns, so
        // pending work has to finish first.
        test::settle();
        return screen;
    }
    static DorarHadith hadith(const QString& ruling, const QString& text, std::optional<QString> id = std::nullopt)
    {
        DorarHadith h;
        h.text = text;
        h.ruling = ruling;
        h.scholar = u"scholar"_qs;
        h.id = std::move(id);
        return h;
    }
    void type(HadithCheckScreen* screen, const QString& text)
    {
        screen->queryField()->setPlainText(text);
        test::settle();
    }
    void pressEnter(HadithCheckScreen* screen)
    {
        // Return in a plain text edit normally inserts a line break; here it has to start the
        // search. The failure test checks that the text stays "another" afterwards.
        QTest::keyClick(screen->queryField(), Qt::Key_Return);
        test::settle();
    }

    test::FakeToolData data;
    DorarSearchResult next;
    // While set, every search throws this failure; reset it to get `next` again.
    std::optional<DorarFailure> failWith;
    QStringList asked;
    QStringList opened;
    // Holds only the last text written, and is not touched by copies that go through Qt's own
    // clipboard.
    QString copied;
    BrowserLink::Opener browserBefore;
    SystemClipboard::Writer clipboardBefore;
};

TEST_P(HadithCheckScreenTest, AMajorityVerdictAFilterAndTheCardsActions)
{
    const QString sahih = u"صحيح"_qs;
    const QString daif = u"ضعيف"_qs;
    // Three sahih, two daif and one entry without a ruling are put in order first. The sixth
    // ruling is filled in only afterwards, so it has no say in the order. With the unruled entry
    // last, that makes three against three, and the verdict expected below for such a tie is Daif.
    next.hadiths = orderByConsensus({hadith(sahih, u"s1"_qs, u"h1"_qs), hadith(sahih, u"s2"_qs), hadith(sahih, u"s3"_qs),
                                     hadith(daif, u"d1"_qs), hadith(daif, u"d2"_qs), hadith(QString(), u"d3"_qs)});
    next.hadiths[5].ruling = daif;
    next.hadiths[0].narrator = u"narrator"_qs;
    next.hadiths[0].takhrij = u"takhrij"_qs;
    HadithCheckScreen* screen = showScreen();
    EXPECT_FALSE(screen->verifyButton()->isEnabled());
    type(screen, u"   "_qs);
    EXPECT_FALSE(screen->verifyButton()->isEnabled());
    // Enter does not go through the button, so a disabled button alone would not stop a blank
    // search; it is tried separately.
    pressEnter(screen);
    EXPECT_TRUE(asked.isEmpty());

    type(screen, u"  placeholder wording  "_qs);
    EXPECT_TRUE(screen->verifyButton()->isEnabled());
    pressEnter(screen);
    // The outer spaces are gone before the query reaches the service, and the same trimmed form is
    // what the history holds at the end of the test.
    EXPECT_EQ(asked, QStringList{u"placeholder wording"_qs});
    ASSERT_EQ(screen->phase(), HadithCheckPhase::results);
    auto* verdict = test::shownOne<ZorvaText>(screen, u"hadithCheckVerdict"_qs);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->text(), en("What most scholars ruled on this wording: Daif (3 of 6)",
                                  "أكثر ما حكم به المحدّثون على هذا اللفظ: ضعيف (٣ من ٦)"));
    EXPECT_EQ(test::shownOne<ZorvaText>(screen, u"hadithCheckCount"_qs)->text(), en("6 results", "6 نتائج"));
    // The count is a live region: read out once as the answer comes, not again as the filter changes.
    EXPECT_EQ(test::shownOne<ZorvaText>(screen, u"hadithCheckCount"_qs)->accessibleName(), en("6 results", "6 نتائج"));
    EXPECT_EQ(screen->countRegion().said(), en("6 results", "6 نتائج"));
    EXPECT_EQ(screen->countRegion().readings(), 1);
    EXPECT_EQ(screen->shownHadiths().size(), 6);

    test::shownOne<QAbstractButton>(screen, u"hadithCheckFilter_daif"_qs)->click();
    test::settle();
    // The filter narrows the cards from six to three, while the count line checked below keeps
    // speaking of the whole answer and stays at 6.
    EXPECT_EQ(screen->shownHadiths().size(), 3);
    for (const DorarHadith& shown : screen->shownHadiths())
        EXPECT_EQ(shown.grade(), DorarGrade::daif);
    EXPECT_EQ(test::shownAll<QWidget>(screen, u"hadithCheckCard"_qs).size(), 3);
    EXPECT_EQ(test::shownOne<ZorvaText>(screen, u"hadithCheckCount"_qs)->text(), en("6 results", "6 نتائج"));
    shoot(u"hadith_check_daif"_qs);
    test::shownOne<QAbstractButton>(screen, u"hadithCheckFilterAll"_qs)->click();
    test::settle();
    EXPECT_EQ(screen->shownHadiths().size(), 6);
    // No entry has this grade, so no filter button is offered for it.
    EXPECT_FALSE(test::shownOne<QAbstractButton>(screen, u"hadithCheckFilter_mawdu"_qs));
    EXPECT_EQ(screen->countRegion().readings(), 1);
    // The same search again: the same count, read out again.
    QTest::mouseClick(screen->verifyButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(screen->countRegion().readings(), 2);

    // The wording and the full ruling are the user's to select and copy; "Copy
    // takhrij" copies the details line, without the wording.
    QWidget* first = test::shownAll<QWidget>(screen, u"hadithCheckCard"_qs).value(0);
    // value(0) gives null for an empty list, so a screen without cards stops the test here instead
    // of crashing it.
    ASSERT_TRUE(first);
    // The clipboard is emptied first, so text left by an earlier copy cannot pass for this one.
    // The click puts the focus in the text before the select-all and copy keys are sent.
    const auto selectAndCopy = [](ZorvaSelectableText* text) {
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, text->viewport()->rect().center());
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    };
    auto* wording = test::shownOne<ZorvaSelectableText>(first, u"hadithCheckWording"_qs);
    ASSERT_TRUE(wording);
    EXPECT_EQ(selectAndCopy(wording), next.hadiths[0].text);
    shoot(u"hadith_check_wording_selected"_qs);
    auto* ruling = test::shownOne<ZorvaSelectableText>(first, u"hadithCheckRuling"_qs);
    ASSERT_TRUE(ruling);
    EXPECT_EQ(selectAndCopy(ruling), sahih);
    EXPECT_GE(ruling->height(), ruling->heightForWidth(ruling->width())) << "the ruling is not cut";
    QTest::mouseClick(test::shownOne<QAbstractButton>(first, u"hadithCheckCopy"_qs), Qt::LeftButton);
    // The labels are Arabic in both runs, which is why this text is not an English and Arabic
    // pair. The wording "s1" does not appear in it.
    EXPECT_EQ(copied, u"الراوي: narrator | المحدث: scholar | خلاصة حكم المحدث: صحيح | التخريج: takhrij"_qs);
    EXPECT_EQ(window->notices.value(window->notices.size() - 1), en("Takhrij copied", "تم نسخ التخريج"));
    // The sahih card with a page opens it; one without opens the search page.
    // A clipboard that refuses the text is told to the user, not only logged.
    SystemClipboard::writer() = [](const QString&) { throw ClipboardRefused("no clipboard here"); };
    // The refusing writer stays installed from here until TearDown, so checks of `copied` belong
    // above this point.
    screen->copyTakhrij(next.hadiths[0]);
    EXPECT_EQ(window->notices.value(window->notices.size() - 1), AppLocalizations::of().copyTextFailed());
    test::wait(screen->openDorar(hadith(sahih, u"x"_qs, u"h1"_qs)));
    test::wait(screen->openDorar(hadith(sahih, u"x"_qs)));
    // The search link carries the query that was verified, with its space written as %20, and not
    // the entry's own text "x".
    EXPECT_EQ(opened, (QStringList{u"https://grading.example/h/h1"_qs,
                                   u"https://grading.example/hadith/search?q=placeholder%20wording"_qs}));
    // The same wording was searched twice, yet it is stored once.
    EXPECT_EQ(recentIn(data), QStringList{u"placeholder wording"_qs});
}

TEST_P(HadithCheckScreenTest, FailuresShowTheirNoticeAndLeaveTheQueryAndHistory)
{
    HadithCheckScreen* screen = showScreen(u"placeholder"_qs);
    // Opened with a query, the screen verifies it at once.
    EXPECT_EQ(asked, QStringList{u"placeholder"_qs});
    // `next` has no entries by default. An empty answer is still an answer, not a failure, so the
    // query is recorded.
    EXPECT_EQ(screen->phase(), HadithCheckPhase::empty);
    EXPECT_EQ(recentIn(data), QStringList{u"placeholder"_qs});
    const struct {
        DorarFailure failure;
        HadithCheckPhase phase;
        const char* en;
        const char* ar;
    } cases[] = {
        {DorarFailure::offline, HadithCheckPhase::offline, "Verifying needs the internet, and there is no connection now.",
         "التحقّق يحتاج إلى الإنترنت، ولا يوجد اتصال الآن."},
        {DorarFailure::refused, HadithCheckPhase::refused,
         "Couldn't reach the al-Durar al-Saniyyah service. Try again, or search on its site directly.",
         "تعذّر الوصول إلى خدمة الدرر السنية. أعد المحاولة، أو ابحث في موقعها مباشرة."},
        {DorarFailure::tooLarge, HadithCheckPhase::tooLarge,
         "al-Durar al-Saniyyah sent more than a search answer can hold. Try a shorter phrase, or search on its site directly.",
         "أرسلت الدرر السنية أكثر مما يسعه جواب البحث. جرّب جزءًا أقصر، أو ابحث في موقعها مباشرة."},
    };
    // Each round asks for the same new query and fails in another way. "another" must stay in the
    // field for a retry and must not enter the history, which still holds only "placeholder".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.en);
        failWith = c.failure;
        type(screen, u"another"_qs);
        pressEnter(screen);
        EXPECT_EQ(screen->phase(), c.phase);
        ZorvaText* message = test::shownOne<ZorvaText>(screen, u"hadithCheckNoticeMessage"_qs);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), en(c.en, c.ar));
        EXPECT_EQ(screen->queryField()->toPlainText(), u"another"_qs);
        EXPECT_EQ(recentIn(data), QStringList{u"placeholder"_qs});
    }
    shoot(u"hadith_check_too_large"_qs);
    // Retry searches the field's text again.
    failWith.reset();
    next.hadiths = {hadith(u"حسن"_qs, u"h"_qs)};
    test::shownOne<QAbstractButton>(screen, u"hadithCheckOpenOn"_qs);
    type(screen, u"edited"_qs);
    // search() takes the field's text at the time of the call, so "edited" is sought and not the
    // "another" that failed. It is started without being awaited, so the settling below lets it
    // finish.
    fireAndForget(screen->search(), u"test"_qs);
    test::settle();
    EXPECT_EQ(screen->phase(), HadithCheckPhase::results);
    EXPECT_FALSE(test::shownOne<ZorvaText>(screen, u"hadithCheckOnNarrator"_qs));
    EXPECT_EQ(recentIn(data), (QStringList{u"edited"_qs, u"placeholder"_qs}));
}

TEST_P(HadithCheckScreenTest, TheStartPageOffersTheRecentQueriesOnlyWithAProfile)
{
    // Stored before the screen is made, since the screen reads its recent queries on opening.
    data.sections[{u"p1"_qs, HadithCheckHistory::kSection}] = Json{{"recent", Json::array({"older query of several words", "oldest"})}};
    HadithCheckScreen* screen = showScreen();
    EXPECT_EQ(screen->recent(), (QStringList{u"older query of several words"_qs, u"oldest"_qs}));
    const QList<QAbstractButton*> items = test::shownAll<QAbstractButton>(screen, u"hadithCheckRecentItem"_qs);
    ASSERT_EQ(items.size(), 2);
    // A query too long for two lines is cut there with an ellipsis.
    auto* text = items[0]->findChild<ZorvaText*>(u"checkRecentText"_qs);
    ASSERT_NE(text, nullptr);
    // A fifth of the one-line width would need about five lines, so the limit of two has to cut
    // the text.
    const int narrow = text->sizeHint().width() / 5;
    EXPECT_EQ(text->lineCountAt(narrow), 2);
    EXPECT_TRUE(text->shownLinesAt(narrow).value(1).endsWith(QChar(0x2026)));
    shoot(u"hadith_check_start"_qs);
    items[1]->click();
    test::settle();
    EXPECT_EQ(asked, QStringList{u"oldest"_qs});
    // Choosing a recent query searches it at once and moves it to the front.
    EXPECT_EQ(recentIn(data), (QStringList{u"oldest"_qs, u"older query of several words"_qs}));
    // The first window goes before a second screen is shown in its place.
    window.reset();

    asked.clear();
    // The profile's data still holds two queries, so an empty list here comes from the missing
    // profile and not from missing data.
    HadithCheckScreen* without = showScreen(std::nullopt, false);
    EXPECT_TRUE(without->recent().isEmpty());
    EXPECT_TRUE(test::shownAll<QAbstractButton>(without, u"hadithCheckRecentItem"_qs).isEmpty());
    type(without, u"unrecorded"_qs);
    pressEnter(without);
    EXPECT_EQ(asked, QStringList{u"unrecorded"_qs});
    // The search itself ran, but the stored list is the same as before it.
    EXPECT_EQ(recentIn(data), (QStringList{u"oldest"_qs, u"older query of several words"_qs}));
}

// Each TEST_P runs once in each direction, so the screen is checked in both layouts; the plain
// history test runs once.
INSTANTIATE_TEST_SUITE_P(Directions, HadithCheckScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
