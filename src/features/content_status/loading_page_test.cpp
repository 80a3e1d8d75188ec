/*
 * Takes the page through one failed load whose retry finishes inside the button's own click, once
 * for each layout direction. The callback given to showFailure shows the ring and then the
 * content, so the message is replaced while its button is still emitting. Guarded pointers then
 * tell leaving the page, which happens at once, from being deleted, which waits for a posted
 * event.
 */
#include "features/content_status/loading_page.h"

#include "support/window_screen_test.h"
#include "support/wait.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace zorva {
namespace {

class LoadingPageTest : public test::WindowScreenTest {};

TEST_P(LoadingPageTest, ARetryFromTheFailureShowsTheRingThenOnlyTheContent)
{
    auto* page = new LoadingPage(QStringLiteral("Fixture title"));
    showInWindow(page);
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(page->showsFailure());

    int retries = 0;
    QPointer<QWidget> content;
    page->showFailure(QStringLiteral("fixtureFailed"), QStringLiteral("Fixture failure"), QStringLiteral("Again"),
                      [&] {
                          ++retries;
                          page->showLoading();
                          EXPECT_TRUE(page->isLoading());
                          // A load that ends inside the click replaces the message whose button is still pressed.
                          content = new QWidget;
                          content->setObjectName(QStringLiteral("fixtureContent"));
                          page->showContent(content);
                      });
    EXPECT_TRUE(page->showsFailure());
    EXPECT_FALSE(page->isLoading());
    // A QPointer turns null when the message is deleted, so the check at the end reads no freed
    // memory.
    QPointer<ZorvaMessage> failure = page->findChild<ZorvaMessage*>(QStringLiteral("fixtureFailed"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->messageText()->text(), QStringLiteral("Fixture failure"));

    failure->actionButton()->click();
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(page->showsFailure());
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->findChild<ZorvaMessage*>(), nullptr) << "the message has left the page at once";
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isVisible());
    // No event loop runs between the click and the checks, so the deferred deletion has to be
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(failure, nullptr) << "and is deleted once its click returned";

    // The heading is changed in place, with the content still shown.
    page->setTitle(QStringLiteral("Other title"));
    EXPECT_EQ(page->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Other title"));
}

INSTANTIATE_TEST_SUITE_P(Directions, LoadingPageTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
