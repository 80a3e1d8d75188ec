/*
 * Tests the announcements button and its window together over a fake source that counts calls and
 * holds a fetch open until told to finish. Each test first shows the button with showWindowWith,
 * then may open the dialog with openWindow and look at the view name, labels and counters. The
 * holding gate lets a test check the loading state before it lets the result through.
 */
#include "features/announcements/announcements_window.h"

#include "base/async.h"
#include "content/live/announcements_source.h"
#include "support/dialogs.h"
#include "support/window_screen_test.h"
#include "support/wait.h"
#include "utils/completion.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace zorva {
namespace {

// A source whose fetch ends when the test says so.
class HeldAnnouncements : public AnnouncementsSource {
public:
    QList<Announcement> messages;
    QSet<QString> seen;
    // Read only after the gate opens, so it decides how a fetch already under way will end.
    std::optional<AnnouncementsFailure> nextFailure;
    // Starts out completed, so read() does not block by default. To hold a fetch, a test puts a
    // fresh Completion here before the fetch starts; replacing it later does not affect a read
    // already waiting on the old one.
    std::shared_ptr<Completion> fetchGate = Completion::done();
    int reads = 0;
    int checks = 0;

    QCoro::Task<> load() override { co_return; }
    QList<Announcement> held() const override { return messages; }
    // Counts by id against `seen`, so a message added after markAllSeen makes the badge return.
    int unreadCount() const override
    {
        int count = 0;
        for (const Announcement& message : messages)
            count += seen.contains(message.id) ? 0 : 1;
        return count;
    }
    QCoro::Task<std::optional<AnnouncementsFailure>> read() override
    {
        ++reads;
        co_await waitFor(fetchGate);
        co_return nextFailure;
    }
    QCoro::Task<> check() override
    {
        ++checks;
        co_return;
    }
    std::chrono::milliseconds untilNextCheck() const override { return kCheckInterval; }
    // Notifies even when nothing was new. That cannot loop, because the window's rebuild and the
    // button's refresh do not mark anything seen.
    void markAllSeen() override
    {
        for (const Announcement& message : messages)
            seen.insert(message.id);
        notifyChanged();
    }
};

class AnnouncementsWindowTest : public test::WindowScreenTest {
protected:
    void showWindowWith(AnnouncementsSource& source)
    {
        button = new AnnouncementsButton(source);
        showInWindow(button, Qt::AlignLeading | Qt::AlignTop);
        test::settle();
    }

    // Opens the dialog without waiting for it to close, since that task ends only with the dialog,
    // then takes the window from the topmost dialog's content.
    AnnouncementsWindow* openWindow(AnnouncementsSource& source)
    {
        fireAndForget(openAnnouncements(window.get(), source), QStringLiteral("test"));
        ZorvaDialog* dialog = test::topDialog(window.get());
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->options().maxWidth, 640);
        return dialog ? qobject_cast<AnnouncementsWindow*>(dialog->content()) : nullptr;
    }

    // Gives an empty string when the label is absent, as in the spinner and list views.
    QString messageText(AnnouncementsWindow* shown) const
    {
        auto* text = shown->findChild<ZorvaText*>(QStringLiteral("announcementsMessage"));
        return text ? text->text() : QString();
    }

    AnnouncementsButton* button = nullptr;
};

TEST_P(AnnouncementsWindowTest, TheEmptySourceShowsNoMessagesYet)
{
    EmptyAnnouncements empty;
    showWindowWith(empty);
    EXPECT_FALSE(button->hasBadge());
    EXPECT_EQ(button->accessibleName(), en("Open Zorva Messages", "فتح رسائل زورفا"));
    AnnouncementsWindow* shown = openWindow(empty);
    ASSERT_NE(shown, nullptr);
    // The message view appears only after the fetch has ended; until then an empty source shows
    // the spinner.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->view() == QStringLiteral("message"); }, 20000));
    EXPECT_EQ(messageText(shown), en("No messages yet.", "لا توجد رسائل بعد."));
}

TEST_P(AnnouncementsWindowTest, HeldMessagesShowAtOnceAndAreMarkedSeen)
{
    HeldAnnouncements source;
    // The two messages differ on purpose: one has a body and the other an empty one, which covers
    // both branches of the card.
    source.messages = {{QStringLiteral("2"), QStringLiteral("New version"), QStringLiteral("Faster pages"), AnnouncementType::update,
                        QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC)},
                       {QStringLiteral("1"), QStringLiteral("Maintenance"), QString(), AnnouncementType::issue,
                        QDateTime(QDate(2026, 11, 20), QTime(9, 0), Qt::UTC)}};
    showWindowWith(source);
    EXPECT_TRUE(button->hasBadge());
    EXPECT_EQ(button->accessibleName(), en("Open Zorva Messages, with new messages", "فتح رسائل زورفا، فيها رسائل جديدة"));
    // The single check comes from the button coming into view; the window uses read() instead.
    EXPECT_EQ(source.checks, 1);

    // Set before opening, because the window starts its fetch as soon as it is shown. The fetch
    // then stays pending while the cards and badge are checked.
    source.fetchGate = std::make_shared<Completion>();
    source.nextFailure = AnnouncementsFailure::offline;
    AnnouncementsWindow* shown = openWindow(source);
    ASSERT_NE(shown, nullptr);
    test::settle();
    // The cards show while the fetch runs, and the badge is gone at once.
    EXPECT_EQ(shown->view(), QStringLiteral("list"));
    EXPECT_TRUE(shown->isLoading());
    EXPECT_FALSE(button->hasBadge());
    ASSERT_NE(shown->findChild<QWidget*>(QStringLiteral("announcement:2")), nullptr);
    // Message 1 has an empty body, so its card must not contain a body label.
    EXPECT_EQ(shown->findChild<QWidget*>(QStringLiteral("announcement:1"))->findChild<QWidget*>(QStringLiteral("announcementBody")),
              nullptr);
    // Lets read() return the offline failure. As messages are held, the window keeps the list and
    // adds the stale notice rather than switching to the message view.
    source.fetchGate->complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->isLoading(); }, 20000));
    test::settle();
    auto* stale = shown->findChild<ZorvaText*>(QStringLiteral("announcementsStale"));
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(stale->text(), en("These are the last messages received; they could not be refreshed now.",
                                "هذه آخر رسائل وصلت، وتعذّر التحديث الآن."));
    shoot(QStringLiteral("announcements"));
}

TEST_P(AnnouncementsWindowTest, NoHeldMessagesAndNoConnectionOffersRetry)
{
    HeldAnnouncements source;
    // The gate is still open here, so the first fetch fails without being held.
    source.nextFailure = AnnouncementsFailure::offline;
    showWindowWith(source);
    AnnouncementsWindow* shown = openWindow(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->view() == QStringLiteral("message"); }, 20000));
    EXPECT_EQ(messageText(shown), en("The messages could not be loaded. Check your internet connection.",
                                     "تعذّر جلب الرسائل. تحقّق من اتصالك بالإنترنت."));
    // Closed only now, so that it holds the retry and not the first fetch; otherwise the spinner
    // could be gone before it is checked.
    source.fetchGate = std::make_shared<Completion>();
    test::settle();
    shown->findChild<QPushButton*>(QStringLiteral("announcementsRetry"))->click();
    test::settle();
    EXPECT_EQ(shown->view(), QStringLiteral("spinner"));
    // One read from showing the window and one from the retry.
    EXPECT_EQ(source.reads, 2);
    // Opens the gate again so the retry is not left waiting.
    source.fetchGate->complete();
}

TEST_P(AnnouncementsWindowTest, TheButtonChecksWhenItComesIntoView)
{
    HeldAnnouncements source;
    showWindowWith(source);
    EXPECT_EQ(source.checks, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->nextCheck().isActive(); }, 20000));
    // Hiding the whole window must stop the button's timer, and showing it again must check at
    // once, although the fake reports a full interval until the next check.
    window->hide();
    EXPECT_FALSE(button->nextCheck().isActive());
    window->show();
    test::settle();
    EXPECT_EQ(source.checks, 2);
}

ZORVA_IN_BOTH_DIRECTIONS(AnnouncementsWindowTest);

} // namespace
} // namespace zorva
