#pragma once
// What a feature's screen shows while no account is signed in, checked the same
// way for every feature that asks for one: the one account sign-in card with the
// feature's text, which asks the loopback gateway which methods it offers; the
// failure of asking, told whole (its line and a "Try again" of full size), whose
// retry asks again; and a sign-in that fails inside it, told whole as well.
//
// Before the screen is made, prepareSignInCard() has the gateway fail the first
// request and then offer Apple alone, so that a fixed list of methods shows.

#include "features/account/zorva_sign_in.h"
#include "l10n/app_localizations.h"
#include "support/live_gateway_server.h"
#include "support/wait.h"
#include "widgets/zorva_animated_height.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace zorva::test {

inline void prepareSignInCard(LiveGatewayServer& server)
{
    server.failNext(QStringLiteral("eduAuthProviders"), LiveGatewayServer::Fault::internal());
    server.setMethods({QStringLiteral("apple.com")});
}

// The card's methods area once its height stopped moving.
inline void settleSignInCard(ZorvaSignInCard* card)
{
    const bool stopped = QTest::qWaitFor(
        [&] {
            if (ZorvaAnimationController::manualClock())
                ZorvaAnimationController::advanceClock(ZorvaAnimationController::kFrameMs);
            return !card->methodsArea()->isAnimating();
        },
        20000);
    EXPECT_TRUE(stopped);
    settle();
}

// The failure's line shows whole, and "Try again" is as large as it asks to be and
// shown in full: nothing of either is cut by the card around them.
inline void expectWholeFailure(ZorvaSignInFailure* view, const QString& message)
{
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->message(), message);
    auto* line = view->findChild<ZorvaText*>(QStringLiteral("failureMessage"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_GT(line->height(), 0);
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    EXPECT_EQ(line->visibleRegion().boundingRect(), line->rect()) << "the line is cut";
    QPushButton* retry = view->retryButton();
    EXPECT_GE(retry->height(), retry->sizeHint().height());
    EXPECT_GE(retry->width(), retry->sizeHint().width()) << "the label would be cut";
    EXPECT_EQ(retry->visibleRegion().boundingRect(), retry->rect()) << "the button is cut";
}

// The sign-in card `screen` shows once it has asked for the methods; null when none
// shows within 20 s.
inline ZorvaSignInCard* shownSignInCard(QWidget* screen)
{
    ZorvaSignInCard* card = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            card = screen->findChild<ZorvaSignInCard*>();
            return card && card->isVisible() && card->showing() != ZorvaSignInCard::Showing::Loading;
        },
        20000);
    return shown ? card : nullptr;
}

// `browserOpens` is the test browser's answer; `picture` takes a picture of the
// screen under the name given.
inline void checkSignInCard(QWidget* screen, LiveGatewayServer& server, bool& browserOpens, const QString& text,
                            const std::function<void(const QString&)>& picture, const QString& name)
{
    const AppLocalizations& t = AppLocalizations::of();
    ZorvaSignInCard* card = shownSignInCard(screen);
    ASSERT_NE(card, nullptr) << "no sign-in card shows";
    EXPECT_EQ(card->findChild<ZorvaText*>(QStringLiteral("signInCardTitle"))->text(), t.readSignInCardTitle());
    EXPECT_EQ(card->findChild<ZorvaText*>(QStringLiteral("signInCardText"))->text(), text);

    // Asking failed: the service's text and a retry that asks again.
    ASSERT_EQ(card->showing(), ZorvaSignInCard::Showing::Failure);
    settleSignInCard(card);
    expectWholeFailure(card->failureView(), t.zorvaSignInUnreachable());
    picture(name + QStringLiteral("_methods_failed"));
    const int asked = server.callCount(QStringLiteral("eduAuthProviders"));
    QTest::mouseClick(card->failureView()->retryButton(), Qt::LeftButton);
    // The card shows that it asks again, even though the gateway answers at once.
    QTest::qWait(ZorvaSignInCard::kRetryBusyMs / 2);
    EXPECT_EQ(card->showing(), ZorvaSignInCard::Showing::Loading);
    const ZorvaProgressRing* ring = card->methodsArea()->findChild<ZorvaProgressRing*>();
    EXPECT_TRUE(ring && ring->isVisible()) << "the retry shows no sign that it asks";
    picture(name + QStringLiteral("_asking_again"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->showing() == ZorvaSignInCard::Showing::Choices; }, 20000));
    EXPECT_EQ(server.callCount(QStringLiteral("eduAuthProviders")), asked + 1) << "the retry asks again";
    ZorvaSignInChoices* choices = card->choices();
    ASSERT_EQ(choices->methodButtons().size(), 1) << "the methods the service offers, not a fixed list";
    EXPECT_EQ(choices->methodButtons()[0]->objectName(), QStringLiteral("apple"));
    EXPECT_TRUE(choices->methodsEnabled());
    settleSignInCard(card);
    picture(name);

    // A sign-in whose browser does not open is told whole, inside the card.
    const bool opens = browserOpens;
    browserOpens = false;
    QTest::mouseClick(choices->methodButtons()[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return choices->showing() == ZorvaSignInChoices::Showing::Failure; }, 20000));
    settleSignInCard(card);
    expectWholeFailure(choices->failureView(), t.zorvaSignInNoBrowser());
    picture(name + QStringLiteral("_sign_in_failed"));
    browserOpens = opens;
    QTest::mouseClick(choices->failureView()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return choices->showing() == ZorvaSignInChoices::Showing::Choices; }, 20000));
}

} // namespace zorva::test
