/*
 * Checks when afterFirstPaint runs its work: after the next paint of a visible window, at once for
 * a hidden one, and not at all if the window is destroyed first. Each window is filled by a widget
 * that counts its paints, so the tests can relate the work to the frames drawn. After each
 * expected or forbidden run the event loop is turned, since the work is queued and a stray second
 * run would show up only there.
 */
#include "widgets/after_first_paint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zorva {
namespace {

// Covers its whole window, so the window's own widget need not be painted at all.
class FirstPaintContent : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::darkGreen);
    }
};

struct PaintedWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by the window once the layout has taken it in, so it dies with the window and needs no
    // deletion of its own.
    FirstPaintContent* content = new FirstPaintContent;

    PaintedWindow()
    {
        auto* layout = new QVBoxLayout(window.get());
        // Without margins the content covers the window completely, so the paint that counts may
        // be the child's alone.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        window->resize(320, 200);
    }
};

TEST(AfterFirstPaintTest, TheWorkWaitsForTheWindowsFirstPaintAndRunsOnce)
{
    PaintedWindow shown;
    shown.window->show();
    int runs = 0;
    // Stays -1 until the work runs, then holds the number of paints made before it.
    int paintsWhenRun = -1;
    afterFirstPaint(*shown.window, [&] {
        ++runs;
        paintsWhenRun = shown.content->paints;
    });
    // Shown, not painted yet: the frame comes first.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(shown.content->paints, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.window.get()));
    // Polls, because the work is queued from the paint and runs on a later pass of the event loop.
    QTRY_COMPARE(runs, 1);
    EXPECT_GE(paintsWhenRun, 1);
    // Later paints start nothing again.
    shown.content->repaint();
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaintTest, AWindowNotShownRunsTheWorkAtOnce)
{
    PaintedWindow hidden;
    int runs = 0;
    afterFirstPaint(*hidden.window, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    // The work was already run and no watch was left behind, so this first real paint must not run
    // it again.
    hidden.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hidden.window.get()));
    QTRY_VERIFY(hidden.content->paints >= 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaintTest, AWindowGoneBeforeItsPaintRunsNothing)
{
    int runs = 0;
    {
        // The window is destroyed at the end of this block, before the event loop has run, and
        // takes the watch, its child, along.
        PaintedWindow gone;
        gone.window->show();
        afterFirstPaint(*gone.window, [&] { ++runs; });
    }
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(runs, 0);
}

TEST(AfterFirstPaintTest, AnotherWindowsPaintDoesNotCountButTheWindowsNextPaintDoes)
{
    PaintedWindow first;
    first.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.window.get()));
    QTRY_VERIFY(first.content->paints >= 1);
    // Works off what is still pending, so that a leftover event of the first show is not taken for
    // the next paint.
    QCoreApplication::processEvents();
    int runs = 0;
    // Painted already: the work waits for the window's next paint.
    afterFirstPaint(*first.window, [&] { ++runs; });

    PaintedWindow second;
    second.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.window.get()));
    QTRY_VERIFY(second.content->paints >= 1);
    QCoreApplication::processEvents();
    // The watch sees the paints of the whole application, yet those of the second window must
    // leave it waiting.
    EXPECT_EQ(runs, 0);

    first.content->update();
    QTRY_COMPARE(runs, 1);
}

} // namespace
} // namespace zorva
