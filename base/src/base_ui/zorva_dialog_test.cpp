/*
 * Exercises a modal dialog laid over a window: its size limits, painting, focus, closing values
 * and the frozen picture of the screen beneath it. Most tests follow one path: show a window, open
 * a dialog with a builder that returns the content, run the event loop so layout and posted events
 * take effect, then inspect geometry, focus, grabbed pixels or paint counts. Tests of the closing
 * value hold a coroutine task and wait on it after the dialog ends. The later tests share
 * StillScreen, whose paint counter must be reset after things settle and read before the window is
 * grabbed, since a grab renders the window as well.
 */
#include "base_ui/zorva_dialog.h"

#include "support/direction_test.h"
#include "support/wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace zorva {
namespace {

// Content that takes all the room the dialog allows.
QWidget* expanding()
{
    // A bare QWidget has no size hint of its own, so the Expanding policy is what makes the dialog
    // stretch it to the limits. It paints no background either, which lets the clear-surface test
    // see the barrier through it.
    auto* content = new QWidget;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return content;
}

// Content with a button that closes the dialog with "saved".
QWidget* withSaveButton(ZorvaDialog& dialog)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(QStringLiteral("Save the plan?")));
    auto* save = new QPushButton(QStringLiteral("Save"));
    // Tests reach the button by this name through findChild, so renaming it here means renaming it
    // in each lookup.
    save->setObjectName(QStringLiteral("save"));
    // The dialog is also the context object of the connection: once it is destroyed the connection
    // goes with it, and the lambda cannot run with a dangling reference.
    QObject::connect(save, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(QStringLiteral("saved")); });
    layout->addWidget(save);
    return content;
}

// The geometry expected below is centred, so the same numbers hold in both layout directions.
class ZorvaDialogTest : public test::DirectionTest {};

// A plain TEST without the direction fixture, because contentLimits takes just a window size and
// options and needs no window on screen.
TEST(ZorvaDialogLimits, ContentIsLimitedByWidthHeightShareAndInsets)
{
    const ZorvaDialogOptions defaults;
    // The width is capped at 560; the height is a share of the window: 688 of 800 is 0.86. The
    // insets would allow 1200 - 32 = 1168 by 800 - 48 = 752, so they don't bind here.
    EXPECT_EQ(ZorvaDialog::contentLimits(QSize(1200, 800), defaults), QSize(560, 688));
    // Narrow or short windows keep 16 at the sides and 24 above and below.
    EXPECT_EQ(ZorvaDialog::contentLimits(QSize(500, 800), defaults), QSize(468, 688));
    // With a share of 1 the insets decide the height: 100 - 2 * 24 = 52. With the default share it
    // would be the insets again, as 86 is still more than 52.
    EXPECT_EQ(ZorvaDialog::contentLimits(QSize(1200, 100), ZorvaDialogOptions{.maxHeightFactor = 1}), QSize(560, 52));
    EXPECT_EQ(ZorvaDialog::contentLimits(QSize(1200, 800), ZorvaDialogOptions{.maxWidth = 480}), QSize(480, 688));
    // The insets alone exceed this window (20 - 32 and 20 - 48 are negative), and the limits must
    // stop at zero, not turn into a negative, invalid size.
    EXPECT_EQ(ZorvaDialog::contentLimits(QSize(20, 20), defaults), QSize(0, 0));
}

TEST_P(ZorvaDialogTest, AnExpandingContentGetsTheLimitsCentredOverTheWindow)
{
    auto window = showWindow(QSize(1200, 800));
    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), [](ZorvaDialog&) { return expanding(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->geometry(), window->rect());
    // Centred by halving what is left: (1200 - 560) / 2 = 320 and (800 - 688) / 2 = 56.
    EXPECT_EQ(dialog->surface()->geometry(), QRect(320, 56, 560, 688));
    EXPECT_EQ(dialog->content()->size(), QSize(560, 688));

    // It follows the window.
    window->resize(600, 400);
    QCoreApplication::processEvents();
    // At 600 wide the side insets would leave 568, so the 560 cap still holds and x is (600 - 560)
    // / 2 = 20. The height is 0.86 * 400 = 344, giving y = 28.
    EXPECT_EQ(dialog->surface()->geometry(), QRect(20, 28, 560, 344));
    dialog->dismiss();
}

TEST_P(ZorvaDialogTest, ASmallContentKeepsItsOwnSizeAndTheSurfaceIsRoundedOverTheBarrier)
{
    auto window = showWindow(QSize(800, 600));
    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), withSaveButton);
    QCoreApplication::processEvents();
    const QRect surface = dialog->surface()->geometry();
    // The width lies between the least width and the 560 cap, as it depends on fonts and style;
    // the height can be compared exactly with the content's own hint.
    EXPECT_GE(surface.width(), ZorvaDialogOptions().minWidth);
    EXPECT_LT(surface.width(), 560);
    EXPECT_EQ(surface.height(), dialog->content()->sizeHint().height());
    EXPECT_EQ(surface.center().x(), window->rect().center().x());

    const QImage image = window->grab().toImage();
    const QColor surfaceColour = dialog->palette().color(QPalette::Active, QPalette::Base);
    // 20 to the right and 2 down is just inside the top edge but past the corner's curve, so it
    // must show the plain surface colour.
    EXPECT_EQ(image.pixelColor(surface.left() + 20, surface.top() + 2).rgb(), surfaceColour.rgb());
    // The corner is cut round: the barrier shows through there.
    EXPECT_NE(image.pixelColor(surface.topLeft()).rgb(), surfaceColour.rgb());
    const QColor barrier = image.pixelColor(5, 5);
    const QColor window_ = window->palette().color(QPalette::Window);
    EXPECT_LT(barrier.lightness(), window_.lightness() / 2 + 10) << "the screen below is dimmed";
    dialog->dismiss();
}

TEST_P(ZorvaDialogTest, CompletesWithTheValueTheContentClosesWith)
{
    auto window = showWindow(QSize(800, 600));
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(window.get(), withSaveButton);
    // The dialog is looked up before anything waits on the task, so showZorvaDialog has to open it
    // at once and not when the task is first awaited.
    QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
    ASSERT_EQ(open.size(), 1);
    auto* save = open.first()->findChild<QPushButton*>(QStringLiteral("save"));
    QTest::mouseClick(save, Qt::LeftButton);
    const std::optional<QVariant> result = test::wait(std::move(shown));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->toString(), QStringLiteral("saved"));
    // Deletions requested with deleteLater are carried out here, so the check below sees no closed
    // dialog that is merely waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ZorvaDialog::openOver(window.get()).isEmpty());
}

TEST_P(ZorvaDialogTest, TheBarrierAndEscapeDismissOnlyWhenAllowed)
{
    auto window = showWindow(QSize(800, 600));
    for (const bool dismissible : {true, false}) {
        // Both rounds end without a value: the first through the click at (4, 4), which lies on
        // the barrier, the second through dismiss(), which must work even where the barrier and
        // Escape are refused.
        QCoro::Task<std::optional<QVariant>> shown =
            showZorvaDialog(window.get(), withSaveButton, ZorvaDialogOptions{.barrierDismissible = dismissible});
        ZorvaDialog* dialog = ZorvaDialog::openOver(window.get()).last();
        // A click on the surface never closes it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->surface()->geometry().center());
        EXPECT_FALSE(dialog->isClosed());
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(dialog->isClosed(), dismissible);
        if (!dismissible) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog->isClosed()) << "the welcome window stays until it is answered";
            dialog->dismiss();
        }
        EXPECT_EQ(test::wait(std::move(shown)), std::nullopt);
    }
    // The dismissible dialog in the loop was already closed by the click when Escape could be
    // tried, so Escape gets a dialog of its own here, with default options.
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(window.get(), withSaveButton);
    QTest::keyClick(ZorvaDialog::openOver(window.get()).last(), Qt::Key_Escape);
    EXPECT_EQ(test::wait(std::move(shown)), std::nullopt);
}

TEST_P(ZorvaDialogTest, KeyboardFocusStaysInsideAndReturnsAfterwards)
{
    auto window = showWindow(QSize(800, 600));
    auto* field = new QLineEdit(window.get());
    field->show();
    // Qt gives keyboard focus only within the active window; without this the assertion on the
    // field would fail before the dialog is tested at all.
    QApplication::setActiveWindow(window.get());
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    QLineEdit* inner = nullptr;
    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), [&inner](ZorvaDialog& d) {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        inner = new QLineEdit;
        layout->addWidget(inner);
        // Called inside the builder, when the field has not yet been placed in the dialog, so the
        // dialog has to remember the widget and focus it later.
        d.setInitialFocus(inner);
        return content;
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(inner->hasFocus());
    // No events run between this call and the check, so the dialog has to take the focus back at
    // once. The same goes for its return to the field after dismiss() below.
    field->setFocus();
    EXPECT_FALSE(field->hasFocus()) << "the screen under the dialog cannot take the focus";
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
    dialog->dismiss();
    EXPECT_TRUE(field->hasFocus());
}

TEST_P(ZorvaDialogTest, DestroyingADialogWhoseContentHoldsTheFocusLeavesTheFocusAlone)
{
    auto window = showWindow(QSize(800, 600));
    auto* field = new QLineEdit(window.get());
    field->show();
    QApplication::setActiveWindow(window.get());
    QLineEdit* inner = nullptr;
    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), [&inner](ZorvaDialog& d) {
        inner = new QLineEdit;
        d.setInitialFocus(inner);
        return inner;
    });
    QCoreApplication::processEvents();
    ASSERT_TRUE(inner->hasFocus());
    // Taken before the delete, as the dialog can't be asked afterwards. Destruction has to
    // complete the task without a value; otherwise whoever awaits it would hang.
    QCoro::Task<std::optional<QVariant>> shown = dialog->result();
    // Deleting the content moves the focus while the dialog is being destroyed; its
    // focus watch must be gone by then (the sanitizer build catches a late call).
    delete dialog;
    EXPECT_EQ(test::wait(std::move(shown)), std::nullopt);
    // With the dialog gone, nothing may pull the focus back from the widget that asks for it.
    field->setFocus();
    EXPECT_TRUE(field->hasFocus());
}

TEST_P(ZorvaDialogTest, AWindowThatGoesAwayEndsTheWaitWithoutAResult)
{
    auto window = showWindow(QSize(800, 600));
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(window.get(), withSaveButton);
    // Destroying the window destroys its child dialog too, without dismiss() or done() being
    // called; the pending task still has to finish.
    window.reset();
    EXPECT_EQ(test::wait(std::move(shown)), std::nullopt);
}

TEST_P(ZorvaDialogTest, ABuilderThatFailsLeavesNoDialog)
{
    auto window = showWindow(QSize(800, 600));
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which is no builder. The builder's own exception must come through unchanged, while a
    // null content is reported as std::logic_error.
    EXPECT_THROW(ZorvaDialog::open(window.get(), [](ZorvaDialog&) -> QWidget* { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_THROW(ZorvaDialog::open(window.get(), [](ZorvaDialog&) -> QWidget* { return nullptr; }), std::logic_error);
    // Checked without running the event loop, so a failed open has to remove its half-built dialog
    // straight away; one left for a deferred deletion would still be found.
    EXPECT_TRUE(window->findChildren<ZorvaDialog*>().isEmpty());
}

TEST_P(ZorvaDialogTest, ContentThatGrowsAfterShowingGrowsTheSurface)
{
    auto window = showWindow(QSize(1000, 900));
    QLabel* text = nullptr;
    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), [&text](ZorvaDialog&) {
        text = new QLabel(QStringLiteral("One line."));
        text->setWordWrap(true);
        return text;
    });
    QCoreApplication::processEvents();
    const int before = dialog->surface()->height();
    // Many more lines once shown, as a text does when its font arrives.
    text->setText(QString(QStringLiteral("A line that wraps again and again. ")).repeated(60));
    // Each round of layout can post further requests, from the label up to the dialog, so one pass
    // may not be enough for the new height to reach the surface.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(dialog->surface()->height(), before + 100);
    // The exact height for this width shows that the surface fits the wrapped text, where the
    // check above shows only that it grew.
    EXPECT_EQ(dialog->surface()->height(), dialog->content()->heightForWidth(dialog->surface()->width()));
    dialog->dismiss();
}

TEST_P(ZorvaDialogTest, AClearSurfaceLeavesTheFrameToTheContent)
{
    auto window = showWindow(QSize(800, 600));
    ZorvaDialogOptions options;
    options.maxWidth = 300;
    // The default share of this window would be 0.86 * 600 = 516, so a height of 200 can only come
    // from maxHeight.
    options.maxHeight = 200;
    options.minWidth = 0;
    options.surfaceColor = QColor::fromRgba(0x00000000u);
    options.semanticLabel = QStringLiteral("Reader settings");
    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), [](ZorvaDialog&) { return expanding(); }, options);
    QCoreApplication::processEvents();
    const QRect surface = dialog->surface()->geometry();
    EXPECT_EQ(surface.size(), QSize(300, 200)) << "a fixed height limit, not a share of the window";
    EXPECT_EQ(dialog->accessibleName(), QStringLiteral("Reader settings"));

    // No sheet and no shadow: inside and around the surface the barrier alone shows.
    const QImage image = window->grab().toImage();
    const QRgb barrier = image.pixel(5, 5);
    EXPECT_EQ(image.pixel(surface.center()), barrier);
    // 4 below the bottom edge is where a drop shadow would darken the barrier; an exact match of
    // the pixels rules out even a faint one.
    EXPECT_EQ(image.pixel(surface.left() + 2, surface.bottom() + 4), barrier);
    dialog->dismiss();

    // A small content is as narrow as it asks when no least width is set.
    ZorvaDialog* narrow = ZorvaDialog::open(window.get(), [](ZorvaDialog&) {
        auto* content = new QWidget;
        content->setFixedSize(120, 40);
        return content;
    }, options);
    QCoreApplication::processEvents();
    EXPECT_EQ(narrow->surface()->size(), QSize(120, 40));
    narrow->dismiss();
}

TEST_P(ZorvaDialogTest, WhatItClosedWithIsReadableWhenItSaysItClosed)
{
    auto window = showWindow(QSize(800, 600));
    for (const bool save : {true, false}) {
        ZorvaDialog* dialog = ZorvaDialog::open(window.get(), withSaveButton);
        // The outer optional tells whether the signal came at all, the inner one what the dialog
        // closed with. A dismissed dialog gives an engaged outer value holding nullopt, which a
        // single optional could not tell from a missing signal.
        std::optional<std::optional<QVariant>> seen;
        QObject::connect(dialog, &ZorvaDialog::closed, [&seen, dialog] { seen = dialog->closedWith(); });
        if (save)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("save")), Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        // Read right after the click or key, with no event loop in between: the signal has to be
        // emitted while the input is handled.
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(*seen, save ? std::optional<QVariant>(QStringLiteral("saved")) : std::nullopt);
    }
}

TEST_P(ZorvaDialogTest, AWidgetOnAGraphicsSceneOpensItsDialogOverTheRealWindow)
{
    auto window = showWindow(QSize(900, 700));
    auto* view = new QGraphicsView(window.get());
    auto* scene = new QGraphicsScene(view);
    view->setScene(scene);
    view->resize(400, 300);
    view->show();
    auto* card = new QWidget;
    card->resize(100, 50);
    // The scene embeds the card through a proxy, which needs a widget without a parent. The card
    // is then its own top-level window in Qt's eyes, so card->window() would not lead to the
    // window on screen; the dialog has to go by way of the view.
    scene->addWidget(card);
    ZorvaDialog* dialog = ZorvaDialog::open(card, [](ZorvaDialog&) { return expanding(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->parentWidget(), window.get());
    // The whole 900 by 700 window is covered, not just the 400 by 300 view the card is drawn in.
    EXPECT_EQ(dialog->geometry(), window->rect());
    EXPECT_EQ(ZorvaDialog::of(card), nullptr) << "the card is not inside the dialog";
    dialog->dismiss();
}

// Counts the paint events a widget gets.
class DialogPaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    // Goes up with each paint event and is never reset here; a test sets it to 0 just before the
    // step it measures.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST_P(ZorvaDialogTest, TheScreenUnderADialogIsPaintedOnceWhenItOpensAndOnceWhenItCloses)
{
    auto window = showWindow(QSize(900, 700));
    // A screen filling the window, as costly to paint as the window is large.
    auto* screen = new DialogPaintCounter(window.get());
    screen->setGeometry(window->rect());
    screen->show();
    // The first paints from showing the screen must be over before the counter is reset, or they
    // would be counted as part of opening.
    test::settle();
    screen->paints = 0;

    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), withSaveButton);
    test::settle();
    EXPECT_EQ(screen->paints, 1) << "opening";

    screen->paints = 0;
    dialog->dismiss();
    // Settling covers both the closing and the deletion that follows, so the two together may cost
    // one paint, not one each.
    test::settle();
    EXPECT_TRUE(window->findChildren<ZorvaDialog*>().isEmpty()) << "deleted by now";
    EXPECT_EQ(screen->paints, 1) << "closing";
}

// Content with a field to type into, as a search sheet has.
QWidget* withField(ZorvaDialog& dialog)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("field"));
    layout->addWidget(field);
    layout->addWidget(new QLabel(QStringLiteral("results")));
    // The keystroke tests assert that this field has the focus before typing, so they depend on
    // this call.
    dialog.setInitialFocus(field);
    return content;
}

// A screen that fills the window in one colour, counting its paints: its palette's
// window colour, or green once told the language changed.
class StillScreen : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;
    bool languageChanged = false;
    // Invalid until a test sets it; then it wins over the language green and the palette. Setting
    // it repaints nothing, so a test also calls update(), which stands for a change the dialog
    // gets no other word of.
    QColor own;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        const QColor colour = own.isValid() ? own : languageChanged ? QColor(Qt::green) : palette().color(QPalette::Window);
        QPainter(this).fillRect(rect(), colour);
    }
    void changeEvent(QEvent* event) override
    {
        // Qt passes a LanguageChange sent to the window on to its children, which is how it
        // arrives here.
        if (event->type() == QEvent::LanguageChange)
            languageChanged = true;
        QWidget::changeEvent(event);
    }
};

// `colour` under the dialog's barrier, as the screen shows it.
QColor dimmed(const QColor& colour)
{
    // An opaque one-pixel image, so the barrier's translucent colour is blended as on a real
    // screen. The temporary painter ends with its statement, before the pixel is read.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(colour);
    QPainter(&pixel).fillRect(pixel.rect(), ZorvaDialog::kBarrierColor);
    return pixel.pixelColor(0, 0);
}

bool nearColour(const QColor& a, const QColor& b)
{
    // Allows a difference of 2 per channel for rounding in the blending: 200 matches 202 but not
    // 203. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

// The window owns the screen as its child, so the raw pointer is valid only as long as the window
// is.
struct StillWindow {
    std::unique_ptr<QWidget> window;
    StillScreen* screen;
};

StillWindow stillWindow(std::unique_ptr<QWidget> window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(200, 40, 40));
    window->setPalette(palette);
    auto* layout = new QVBoxLayout(window.get());
    // Without margins the screen reaches the window's edges, where the tests sample it at (5, 5),
    // clear of the dialog's surface.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new StillScreen;
    layout->addWidget(screen);
    // A layout shows a newly added child through a queued call, so the screen is laid out and
    // painted only once events have run.
    test::settle();
    return {std::move(window), screen};
}

TEST_P(ZorvaDialogTest, AStillDialogsKeystrokesLeaveTheScreenBeneathUnpaintedAndLookTheSame)
{
    QColor shown[2];
    // The round without stillBeneath is the control: it proves that the counter does notice paints
    // beneath, so the zero in the other round means something. The flag also indexes the array,
    // false as 0 and true as 1.
    for (const bool still : {false, true}) {
        SCOPED_TRACE(still ? "still beneath" : "painted beneath");
        StillWindow w = stillWindow(showWindow(QSize(900, 700)));
        ZorvaDialog* dialog = ZorvaDialog::open(w.window.get(), withField, ZorvaDialogOptions{.stillBeneath = still});
        test::settle();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("field"));
        ASSERT_TRUE(field->hasFocus());
        w.screen->paints = 0;
        for (const char letter : {'a', 'b', 'c'}) {
            QTest::keyClick(field, letter);
            // Settling after each letter keeps the repaints of the letters from merging into one.
            test::settle();
        }
        EXPECT_EQ(field->text(), QStringLiteral("abc"));
        if (still)
            EXPECT_EQ(w.screen->paints, 0) << "the keystrokes painted the screen beneath";
        else
            EXPECT_GT(w.screen->paints, 0) << "a translucent barrier has Qt paint what is beneath";
        shown[still] = w.window->grab().toImage().pixelColor(5, 5);
        EXPECT_TRUE(nearColour(shown[still], dimmed(QColor(200, 40, 40)))) << shown[still].name().toStdString();
        dialog->dismiss();
        test::settle();
    }
    // Compared exactly, without the tolerance used above: switching stillBeneath must make no
    // visible difference.
    EXPECT_EQ(shown[0].rgb(), shown[1].rgb()) << "the picture shows what painting beneath showed";
}

TEST_P(ZorvaDialogTest, AStillDialogTakesThePictureAgainWhenTheWindowChangesSizeThemeOrLanguage)
{
    // The change to make, the point to look at afterwards, and the colour expected there before
    // the barrier dims it.
    struct Change {
        const char* name;
        std::function<void(QWidget& window)> make;
        QPoint at;
        QColor beneath;
    };
    // For the new size the point (1150, 860) lies outside the old 900 by 700 window, so a picture
    // kept from before the resize could not cover it.
    const QList<Change> changes{
        {"size", [](QWidget& window) { window.resize(1200, 900); }, QPoint(1150, 860), QColor(200, 40, 40)},
        {"theme",
         [](QWidget& window) {
             QPalette palette = window.palette();
             palette.setColor(QPalette::Window, QColor(30, 60, 220));
             window.setPalette(palette);
         },
         QPoint(5, 5), QColor(30, 60, 220)},
        {"language",
         [](QWidget& window) {
             QEvent change(QEvent::LanguageChange);
             // sendEvent delivers at once, so an event on the stack is enough; postEvent would
             // need one from the heap.
             QCoreApplication::sendEvent(&window, &change);
         },
         QPoint(5, 5), QColor(Qt::green)},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        StillWindow w = stillWindow(showWindow(QSize(900, 700)));
        ZorvaDialog* dialog = ZorvaDialog::open(w.window.get(), withField, ZorvaDialogOptions{.stillBeneath = true});
        test::settle();
        w.screen->paints = 0;
        change.make(*w.window);
        test::settle();
        EXPECT_GT(w.screen->paints, 0) << "taken again";
        const QColor seen = w.window->grab().toImage().pixelColor(change.at);
        EXPECT_TRUE(nearColour(seen, dimmed(change.beneath))) << seen.name().toStdString();
        dialog->dismiss();
        test::settle();
    }
}

TEST_P(ZorvaDialogTest, WhatChangesBeneathAStillDialogShowsOnceTheDialogRests)
{
    StillWindow w = stillWindow(showWindow(QSize(900, 700)));
    ZorvaDialog* dialog = ZorvaDialog::open(w.window.get(), withField, ZorvaDialogOptions{.stillBeneath = true});
    test::settle();
    // A change nothing tells the dialog about, as a highlight moving on the page.
    w.screen->own = QColor(20, 160, 90);
    w.screen->update();
    QElapsedTimer waited;
    waited.start();
    QColor seen = w.window->grab().toImage().pixelColor(5, 5);
    // The time limit only ends a failing run; a passing one leaves as soon as the new colour
    // shows.
    while (!nearColour(seen, dimmed(w.screen->own)) && waited.elapsed() < 10000) {
        // A grab paints the dialog too, which counts as its own frame: look
        // less often than it takes to rest.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 2 * ZorvaDialog::kBeneathRecheckMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        seen = w.window->grab().toImage().pixelColor(5, 5);
    }
    EXPECT_TRUE(nearColour(seen, dimmed(w.screen->own))) << seen.name().toStdString();
    dialog->dismiss();
    test::settle();
}

// Runs the event loop for `ms` without painting anything itself.
void runFor(int ms)
{
    QElapsedTimer pause;
    pause.start();
    // Each call handles events for at most about 20 ms, so the loop can run slightly past `ms`,
    // and longer if a handler blocks.
    while (pause.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_P(ZorvaDialogTest, AStillDialogOverWhatSettlesStopsLookingBeneathOnceItsPictureHolds)
{
    // A change shows at the first look, the next finds the picture holding.
    constexpr int kHeld = 5 * ZorvaDialog::kBeneathRecheckMs;
    for (const bool settles : {false, true}) {
        SCOPED_TRACE(settles ? "beneath settles" : "beneath may move");
        StillWindow w = stillWindow(showWindow(QSize(900, 700)));
        ZorvaDialog* dialog = ZorvaDialog::open(
            w.window.get(), withField, ZorvaDialogOptions{.stillBeneath = true, .beneathSettles = settles});
        // What was still moving as the dialog opened, as the ripple of the click that opened it.
        QCoreApplication::processEvents();
        // Set after a single round of events, not after settling, so the picture taken on opening
        // may be out of date and a further look is needed.
        w.screen->own = QColor(20, 160, 90);
        w.screen->update();
        runFor(kHeld);
        w.screen->paints = 0;
        if (settles) {
            runFor(3 * ZorvaDialog::kBeneathRecheckMs);
            // Once the change has been taken up, three more intervals must pass without a paint.
            // The other branch instead waits up to ten intervals for one, which shows that
            // beneathSettles makes the difference.
            EXPECT_EQ(w.screen->paints, 0) << "looked beneath again after the picture held";
        } else {
            QElapsedTimer waited;
            waited.start();
            while (w.screen->paints == 0 && waited.elapsed() < 10 * ZorvaDialog::kBeneathRecheckMs)
                runFor(50);
            EXPECT_GT(w.screen->paints, 0) << "a dialog over what may move keeps looking";
        }
        EXPECT_TRUE(nearColour(w.window->grab().toImage().pixelColor(5, 5), dimmed(w.screen->own)))
            << "the change shows once the dialog rests";
        if (settles) {
            // A new size has it look again until the picture holds once more.
            w.window->resize(1000, 760);
            QCoreApplication::processEvents();
            // The colour changes after the resize was handled, so the resize must start the
            // looking again, not merely take one picture. (950, 700) is outside the old 900 by 700
            // area.
            w.screen->own = QColor(40, 40, 200);
            w.screen->update();
            runFor(kHeld);
            EXPECT_TRUE(nearColour(w.window->grab().toImage().pixelColor(950, 700), dimmed(w.screen->own)))
                << "after the resize";
        }
        dialog->dismiss();
        test::settle();
    }
}

// Waits until the screen beneath is painted again, then tells what the window shows there.
QColor shownOnceTakenAgain(StillWindow& w)
{
    // The caller resets the paint counter beforehand; if it is already above 0 the wait ends at
    // once and an old picture could be read.
    QElapsedTimer waited;
    waited.start();
    while (w.screen->paints == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
    // only in void functions.
    EXPECT_GT(w.screen->paints, 0) << "never taken again";
    return w.window->grab().toImage().pixelColor(5, 5);
}

TEST_P(ZorvaDialogTest, AStillDialogLooksBeneathOnlyWhenSomethingThereAskedAndNeverWhileTheUserTypes)
{
    {
        SCOPED_TRACE("at rest");
        StillWindow w = stillWindow(showWindow(QSize(900, 700)));
        ZorvaDialog* dialog = ZorvaDialog::open(w.window.get(), withSaveButton, ZorvaDialogOptions{.stillBeneath = true});
        test::settle();
        w.screen->paints = 0;
        runFor(ZorvaDialog::kBeneathRestMs + 3 * ZorvaDialog::kBeneathRecheckMs);
        EXPECT_EQ(w.screen->paints, 0) << "a window where nothing changed was painted again";
        w.screen->own = QColor(20, 160, 90);
        w.screen->update();
        const QColor seen = shownOnceTakenAgain(w);
        EXPECT_TRUE(nearColour(seen, dimmed(w.screen->own))) << seen.name().toStdString();
        dialog->dismiss();
        test::settle();
    }
    {
        // A key whose handling outlasts the rest after input, as on a loaded machine:
        // the rest counts from when the key's work was done.
        SCOPED_TRACE("a slow key");
        StillWindow w = stillWindow(showWindow(QSize(900, 700)));
        ZorvaDialog* dialog = ZorvaDialog::open(w.window.get(), withField, ZorvaDialogOptions{.stillBeneath = true});
        test::settle();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("field"));
        ASSERT_TRUE(field->hasFocus());
        // The busy loop blocks the event loop inside keyClick for longer than the rest after
        // input. Were that rest counted from the key's arrival, it would be over already when the
        // handler returns and a look would follow at once.
        QObject::connect(field, &QLineEdit::textChanged, field, [] {
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() <= ZorvaDialog::kBeneathInputRestMs + 100) {
            }
        });
        // Something beneath asks to be painted again, and the dialog has rested from its frames.
        w.screen->own = QColor(30, 60, 220);
        w.screen->update();
        runFor(ZorvaDialog::kBeneathRestMs + 50);
        w.screen->paints = 0;
        QTest::keyClick(field, 'a');
        // Long enough for the rest after a frame and one recheck, so only the rest after input can
        // be holding the look back. If the constants change, kBeneathInputRestMs has to stay
        // longer than this run.
        runFor(ZorvaDialog::kBeneathRestMs + ZorvaDialog::kBeneathRecheckMs + 50);
        EXPECT_EQ(field->text(), QStringLiteral("a"));
        EXPECT_EQ(w.screen->paints, 0) << "the window beneath was painted right after a slow key";
        // The look was put off, not dropped: the colour set before the key must still show up in
        // the end.
        const QColor seen = shownOnceTakenAgain(w);
        EXPECT_TRUE(nearColour(seen, dimmed(w.screen->own))) << seen.name().toStdString();
        dialog->dismiss();
        test::settle();
    }
    {
        SCOPED_TRACE("typing");
        StillWindow w = stillWindow(showWindow(QSize(900, 700)));
        ZorvaDialog* dialog = ZorvaDialog::open(w.window.get(), withField, ZorvaDialogOptions{.stillBeneath = true});
        test::settle();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("field"));
        ASSERT_TRUE(field->hasFocus());
        w.screen->own = QColor(30, 60, 220);
        w.screen->update();
        // update() merely posts a request, so the screen's repaint is still pending here and would
        // be counted if it happened during the typing.
        w.screen->paints = 0;
        // Letters further apart than the dialog takes to rest after its own frame.
        for (const char letter : {'a', 'b', 'c'}) {
            QTest::keyClick(field, letter);
            runFor(ZorvaDialog::kBeneathRestMs + ZorvaDialog::kBeneathRecheckMs + 50);
        }
        EXPECT_EQ(field->text(), QStringLiteral("abc"));
        EXPECT_EQ(w.screen->paints, 0) << "a letter waited for a picture of the window";
        const QColor seen = shownOnceTakenAgain(w);
        EXPECT_TRUE(nearColour(seen, dimmed(w.screen->own))) << seen.name().toStdString();
        dialog->dismiss();
        test::settle();
    }
}

// Google Test runs TEST_P cases only for an instantiated suite; without this line none of the
// fixture's tests would run.
ZORVA_IN_BOTH_DIRECTIONS(ZorvaDialogTest);

} // namespace
} // namespace zorva
