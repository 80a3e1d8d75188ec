/*
 * Checks NoticeBar in two ways: placement() alone, as plain rectangle arithmetic, and real bars in
 * shown windows, where a notice is raised and its geometry, buttons and callback are read back.
 * The bars are heap objects owned by the parent they are given, so they go with the window on the
 * stack. Windows are shown before any notice, because isVisible() also needs every ancestor to be
 * shown. Expectations follow each change with no wait for the event loop, so the bar has to react
 * at once.
 */
#include "widgets/notice_bar.h"

#include "l10n/install_localizations.h"

#include <QLabel>
#include <QLocale>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zorva {
namespace {

TEST(NoticeBarTest, PlacementRisesAboveWhatItWouldCover)
{
    const QRect area(0, 0, 1280, 800);
    const QSize size(560, 48);
    // Centred: x 360 to 919. At the foot its top is 800 - 16 - 48.
    struct Case {
        const char* name;
        QList<QRect> keepClear;
        int top;
    };
    // A raised top is the obstacle's top less 16 and 48: 680 gives 616, 706 gives 642, 790 gives
    // 726. The corner cards count because they reach into x 360 to 919 (from 876, or up to 403);
    // the one starting at 1000 does not. In the last case the notice at 736 misses the upper card,
    // but the rise to 616 lands on it, so it rises again to 586 - 64 = 522. That card is listed
    // first, so a single pass in list order would miss it.
    const Case cases[] = {
        {"nothing to keep clear", {}, 736},
        {"an empty rect is nothing", {QRect()}, 736},
        {"a bar across the foot", {QRect(0, 680, 1280, 120)}, 616},
        {"a card in the right corner", {QRect(876, 706, 380, 70)}, 642},
        {"a card in the left corner", {QRect(24, 706, 380, 70)}, 642},
        {"a card beside the notice's span", {QRect(1000, 706, 200, 70)}, 736},
        {"a card higher up, clear of it", {QRect(400, 600, 200, 50)}, 736},
        {"a strip less than the margin under it", {QRect(0, 790, 1280, 10)}, 726},
        {"a card that the first rise would meet", {QRect(876, 586, 380, 70), QRect(0, 680, 1280, 120)}, 522},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoticeBar::placement(area, size, c.keepClear), QRect(QPoint(360, c.top), size));
    }
}

QRect onScreen(const QWidget* widget)
{
    // The bar and the card have different parents, so their geometry() values are not comparable;
    // global coordinates are.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

TEST(NoticeBarTest, StaysClearOfAKeptWidgetOutsideItsParentWhileItShows)
{
    // As in the application: the bar lies under the content, the card beside it over the window.
    QWidget window;
    window.resize(1280, 820);
    auto* content = new QWidget(&window);
    content->setGeometry(0, 20, 1280, 800);
    auto* bar = new NoticeBar(content);
    auto* card = new QWidget(&window);
    card->setGeometry(876, 726, 380, 70);
    NoticeBar::keepClear(card);
    window.show();

    bar->showNotice(QStringLiteral("The sound will stop in 1:00"));
    ASSERT_TRUE(bar->isVisible());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the extra 1 in the gap.
    EXPECT_EQ(onScreen(card).top() - onScreen(bar).bottom() - 1, NoticeBar::kMargin);
    EXPECT_EQ(bar->geometry().center().x(), content->rect().center().x());

    card->hide();
    EXPECT_EQ(bar->geometry().bottom() + 1, content->height() - NoticeBar::kMargin) << "back at the foot";
    card->show();
    EXPECT_FALSE(onScreen(bar).intersects(onScreen(card)));
    card->move(24, 700);
    EXPECT_EQ(onScreen(card).top() - onScreen(bar).bottom() - 1, NoticeBar::kMargin) << "it follows the card";
    // At the foot of a content 700 high the bar would end at 684, past the card's top, which is
    // 700 - 20 = 680 in the content, so it must still rise.
    content->resize(1280, 700);
    EXPECT_FALSE(onScreen(bar).intersects(onScreen(card)));
}

TEST(NoticeBarTest, OnlyAClosableNoticeHasACloseButtonAndItHidesTheNotice)
{
    // The accessible name is compared with an English word below, so the language is fixed first.
    installAppLocalizations(QLocale(QLocale::English));
    QWidget window;
    window.resize(900, 700);
    auto* bar = new NoticeBar(&window);
    window.show();
    bar->showNotice(QStringLiteral("Text copied"));
    EXPECT_FALSE(bar->closeButton()->isVisible());
    bar->showClosableNotice(QStringLiteral("Sleep timer cancelled"));
    ASSERT_TRUE(bar->closeButton()->isVisible());
    EXPECT_EQ(bar->closeButton()->accessibleName(), QStringLiteral("Close"));
    // The cross is drawn in the text's colour, not in the bar's own (inverted) background.
    const QColor text = bar->findChild<QLabel*>()->palette().color(QPalette::WindowText);
    const QColor background = bar->palette().color(QPalette::Window);
    // Grabbed from the bar, not from the button, so that the pixels hold the bar's background with
    // the cross over it.
    const QImage drawn = bar->grab(bar->closeButton()->geometry()).toImage();
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // The pixel count below sorts each pixel by the nearer of the two colours, which means little
    // unless they are well apart; the distance runs from 0 to 765.
    ASSERT_GT(distance(text, background), 200);
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += distance(drawn.pixelColor(x, y), text) < distance(drawn.pixelColor(x, y), background) ? 1 : 0;
    EXPECT_GT(inked, 20) << "the cross shows";
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isShowingNotice());
    bar->showNotice(QStringLiteral("Text copied"));
    EXPECT_FALSE(bar->closeButton()->isVisible()) << "a plain notice after a closable one";
    installAppLocalizations(QLocale(QLocale::Arabic));
}

TEST(NoticeBarTest, ANoticeWithAnActionStaysUntilItsButtonRunsIt)
{
    QWidget window;
    window.resize(900, 700);
    auto* bar = new NoticeBar(&window);
    window.show();
    int ran = 0;
    bar->showActionNotice(QStringLiteral("Saved"), {QStringLiteral("Open"), [&ran] { ++ran; }});
    ASSERT_TRUE(bar->actionButton()->isVisible());
    EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("Open"));
    EXPECT_TRUE(bar->closeButton()->isVisible()) << "it can be dismissed";
    EXPECT_FALSE(bar->leavesByItself());
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(bar->isShowingNotice()) << "pressing the action dismisses the notice";

    // A later notice replaces it, its action with it.
    bar->showActionNotice(QStringLiteral("Saved"), {QStringLiteral("Open"), [&ran] { ++ran; }});
    bar->showNotice(QStringLiteral("Text copied"));
    EXPECT_FALSE(bar->actionButton()->isVisible());
    EXPECT_TRUE(bar->leavesByItself());
    // click() works on a hidden button as long as it is enabled, so this shows that the replaced
    // notice's callback is gone, not merely out of reach of the mouse.
    bar->actionButton()->click();
    EXPECT_EQ(ran, 1);

    // Closed without pressing it, the action never runs.
    bar->showActionNotice(QStringLiteral("Saved"), {QStringLiteral("Open"), [&ran] { ++ran; }});
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isShowingNotice());
    bar->actionButton()->click();
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace zorva
