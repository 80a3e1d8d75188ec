#include "quran/presentation/widgets/display_modes/mushaf_page_curl.h"

#include "core/utils/mushaf_book_geometry.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/pull_chain_motion.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/ui/default_page_view.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/patched_preload_page_view.h"
#include "quran/presentation/widgets/display_modes/dual_page_view.h"
#include "quran/presentation/widgets/display_modes/leaf_face.h"
#include "quran/presentation/widgets/display_modes/mushaf_book.h"
#include "quran/presentation/widgets/display_modes/mushaf_sheet.h"

#include "leafcurl/engine.h"
#include "support/wait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;
using zorva::test::wait;

class PageCurlTest : public test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        test::GeneratedReaderFixture::SetUp();
        ReaderMotion::setAnimationsDisabled(false);
        loadReader(ViewPageController::factory());
        if (HasFatalFailure())
            return;
        m_ctrl->state().pageCurl.set(true);
        m_args.ctrl = m_ctrl.get();
        m_args.textColor = QColor(0xFF2B1D0Eu);
        m_args.ayahNumberColor = QColor(0xFF907339u);
    }
    void TearDown() override
    {
        m_view.reset();
        settle();
        test::GeneratedReaderFixture::TearDown();
    }

    template <typename View, typename... Extra>
    MushafPageCurl* show(int currentPage, QSize size, Extra... extra)
    {
        m_view.reset();
        settle();
        m_ctrl->state().currentPage.set(currentPage);
        m_ctrl->jumpToPage(currentPage - 1);
        auto view = std::make_unique<View>(m_args, extra...);
        view->resize(size);
        view->show();
        settle();
        m_list = view->pageView();
        m_view = std::move(view);
        return m_view->findChild<MushafPageCurl*>();
    }
    // Runs the event loop until the curl is idle again (the spring runs on its timer).
    bool untilIdle(MushafPageCurl* curl)
    {
        QElapsedTimer limit;
        limit.start();
        while (curl->phase() != MushafPageCurl::Phase::idle && limit.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        settle();
        return curl->phase() == MushafPageCurl::Phase::idle;
    }
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, quint64 ms)
    {
        QMouseEvent event(type, at, m_list->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(ms);
        QApplication::sendEvent(m_list, &event);
        settle();
    }
    // A slow drag of `fraction` of the book's width, to the right.
    void dragRight(MushafPageCurl* curl, double bookWidth, double fraction)
    {
        const QPointF from(50, curl->height() / 2.0);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, 1000);
        for (int step = 1; step <= 6; ++step)
            send(QEvent::MouseMove, from + QPointF(bookWidth * fraction * step / 6, 0), Qt::LeftButton, 1000 + 300 * step);
        send(QEvent::MouseButtonRelease, from + QPointF(bookWidth * fraction, 0), Qt::NoButton, 3500);
    }
    double restingPage() const { return m_list->controller()->page().value_or(-1); }

    ReaderViewArgs m_args;
    std::unique_ptr<QWidget> m_view;
    PatchedPreloadPageView* m_list = nullptr;
};

TEST_F(PageCurlTest, ADragOfMostOfTheBookTurnsOneLeaf)
{
    // Single page: resting on item 9, a drag to the right (forward in Arabic) lands on 10.
    MushafPageCurl* single = show<DefaultPageView>(10, QSize(600, 900), false);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(m_list->physics(), PagePhysics::neverScrollable);
    const double sheetWidth = MushafSheetLeaf::rectIn(QSizeF(600, 900), single->devicePixelRatioF()).width();
    dragRight(single, sheetWidth, 0.6);
    ASSERT_TRUE(untilIdle(single));
    EXPECT_EQ(restingPage(), 10.0);

    // A short drag falls back.
    dragRight(single, sheetWidth, 0.2);
    ASSERT_TRUE(untilIdle(single));
    EXPECT_EQ(restingPage(), 10.0);

    // The spread resting on items 8 and 9 lands on 10 and 11.
    MushafPageCurl* spread = show<DualPageView>(10, QSize(1200, 800), false);
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(restingPage(), 8.0);
    const double bookWidth = MushafPageCurl::spreadBookRect(QSizeF(1200, 800), false, spread->devicePixelRatioF()).width();
    dragRight(spread, bookWidth, 0.6);
    ASSERT_TRUE(untilIdle(spread));
    EXPECT_EQ(restingPage(), 10.0);
}

TEST_F(PageCurlTest, AProgrammaticTurnStopsAtTheLastLeaf)
{
    show<DefaultPageView>(604, QSize(600, 900), false);
    EXPECT_FALSE(MushafPageCurl::turn(true).has_value());
    show<DualPageView>(604, QSize(1200, 800), false);
    EXPECT_FALSE(MushafPageCurl::turn(true).has_value());
    // One leaf before the end still turns, and the page view lands there.
    MushafPageCurl* spread = show<DualPageView>(601, QSize(1200, 800), false);
    auto turned = MushafPageCurl::turn(true);
    ASSERT_TRUE(turned.has_value());
    wait(std::move(*turned));
    EXPECT_TRUE(untilIdle(spread));
    EXPECT_EQ(restingPage(), 602.0);
}

TEST_F(PageCurlTest, AFailedPhotographStillLandsAProgrammaticTurn)
{
    MushafPageCurl* single = show<DefaultPageView>(20, QSize(600, 900), false);
    int photographs = 0;
    single->setPhotograph([&](QWidget*) {
        ++photographs;
        return QImage();
    });
    auto turned = MushafPageCurl::turn(false);
    ASSERT_TRUE(turned.has_value());
    wait(std::move(*turned));
    EXPECT_GT(photographs, 0);
    EXPECT_EQ(single->phase(), MushafPageCurl::Phase::idle);
    EXPECT_EQ(single->curl() ? single->curl()->scene().active : false, false);
    EXPECT_EQ(restingPage(), 18.0);
}

TEST_F(PageCurlTest, TheLeafIsDrawnOverTheBookWhileItIsHeld)
{
    // With ZORVA_SHOTS_DIR set the frames are also written there as PNG files.
    const QByteArray shots = qgetenv("ZORVA_SHOTS_DIR");
    for (bool dark : { false, true }) {
        for (const QString& language : { QStringLiteral("ar"), QStringLiteral("en") }) {
            m_args.isDark = dark;
            m_args.languageCode = language;
            m_args.textColor = AppColors::getTextColor(dark);
            MushafPageCurl* spread = show<DualPageView>(10, QSize(1200, 800), false);
            const QRectF book = MushafPageCurl::spreadBookRect(QSizeF(1200, 800), false, spread->devicePixelRatioF());
            const QImage resting = m_view->grab().toImage();
            const QPointF from(book.left() + 40, 400);
            send(QEvent::MouseButtonPress, from, Qt::LeftButton, 1000);
            for (int percent : { 25, 50 }) {
                send(QEvent::MouseMove, from + QPointF(book.width() * percent / 100.0, 0), Qt::LeftButton,
                    1000 + 20 * percent);
                ASSERT_EQ(spread->phase(), MushafPageCurl::Phase::turning);
                // The spread's overlay covers the window, so the standing leaf is not cut at the book's edges.
                auto* overlay = m_view->findChild<QWidget*>(QStringLiteral("mushaf_page_curl_overlay"));
                ASSERT_NE(overlay, nullptr);
                EXPECT_EQ(overlay->geometry(), m_view->rect());
                const QImage frame = m_view->grab().toImage();
                // The leaf changes the book; the desk's corner stays as it was.
                EXPECT_NE(frame.copy(book.toAlignedRect()), resting.copy(book.toAlignedRect()));
                EXPECT_EQ(frame.pixel(2, 2), resting.pixel(2, 2));
                if (percent == 50) {
                    // Half way the leaf stands near the spine and, nearer the eye, reaches above the book.
                    ASSERT_GT(book.top(), 4);
                    const QRect above(int(book.center().x()) - 200, 0, 400, int(book.top()) - 1);
                    EXPECT_NE(frame.copy(above), resting.copy(above));
                }
                if (!shots.isEmpty())
                    frame.save(QDir(QString::fromLocal8Bit(shots))
                                   .filePath(QStringLiteral("page_curl_spread_%1_%2_%3.png")
                                                 .arg(dark ? "dark" : "light", language)
                                                 .arg(percent)));
            }
            // Let go half way without speed: the leaf falls back or goes over; either way the view rests.
            send(QEvent::MouseButtonRelease, from + QPointF(book.width() * 0.5, 0), Qt::NoButton, 5000);
            ASSERT_TRUE(untilIdle(spread));
            settle();
            EXPECT_EQ(m_view->findChild<QWidget*>(QStringLiteral("mushaf_page_curl_overlay")), nullptr);
        }
    }
}

TEST_F(PageCurlTest, UnderTheBarsTheCurlTheLampAndTheChainTakeTheBookWhereItsLeavesLie)
{
    // With ZORVA_SHOTS_DIR set the half-turned leaf is also written there as PNG files.
    const QByteArray shots = qgetenv("ZORVA_SHOTS_DIR");
    const QSize size(1280, 820);
    m_args.chrome = QMarginsF(0, 60, 0, 64);
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        m_args.languageCode = language;
        MushafPageCurl* spread = show<DualPageView>(10, size, false);
        ASSERT_NE(spread, nullptr);
        // The faces of the two leaves in view, as the widgets lie.
        QRect faces;
        int shown = 0;
        for (const MushafBookLeaf* leaf : m_view->findChildren<MushafBookLeaf*>()) {
            const LeafFace* face = leaf->findChild<LeafFace*>();
            if (!leaf->isVisible() || !face)
                continue;
            const QRect onView(face->mapTo(m_view.get(), QPoint(0, 0)), face->size());
            if (!onView.intersects(m_view->rect()))
                continue;
            ++shown;
            faces = faces.united(onView);
            EXPECT_GE(onView.top(), 60);
            EXPECT_LE(onView.bottom(), size.height() - 64);
        }
        ASSERT_EQ(shown, 2);
        const double dpr = spread->devicePixelRatioF();
        const QRectF book = MushafPageCurl::spreadBookRect(QSizeF(size), false, dpr, m_args.chrome);
        EXPECT_EQ(book.toAlignedRect(), faces);
        // The lamp's pool and the chain go by the whole book, stacks included, around the same pages.
        const QRectF whole = MushafBookLayout::bookIn(QSizeF(size), dpr, m_args.chrome);
        EXPECT_EQ(whole.top(), faces.top());
        EXPECT_LT(whole.left(), faces.left());
        EXPECT_GT(whole.right(), faces.right() + 1);
        const std::optional<QRectF> chain = ChainGeometry::touchBoxIn(QSizeF(size), dpr, m_args.chrome);
        ASSERT_TRUE(chain.has_value());
        // Centred between the right page's stacks and the window's edge.
        const double stacksRight = faces.right() + 1 + MushafBook::kStackSide * faces.height();
        EXPECT_NEAR(chain->center().x(), (stacksRight + size.width()) / 2, 1.0);

        // A leaf held half way over: it leaves the desk's corners alone and changes the book.
        // The landing pages are photographed through the book the curl measured.
        QRect landingBook;
        spread->setPhotograph([&landingBook, this](QWidget* layer) {
            if (layer->objectName() == QLatin1String("mushaf_page_curl_target"))
                landingBook = layer->mask().boundingRect().translated(layer->mapTo(m_view.get(), QPoint(0, 0)));
            return layer->grab().toImage();
        });
        const QImage resting = m_view->grab().toImage();
        const QPointF from(book.left() + 40, book.center().y());
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, 1000);
        for (int percent : {25, 50})
            send(QEvent::MouseMove, from + QPointF(book.width() * percent / 100.0, 0), Qt::LeftButton,
                 1000 + 20 * percent);
        ASSERT_EQ(spread->phase(), MushafPageCurl::Phase::turning);
        EXPECT_EQ(landingBook, faces) << "the curl's book is where the leaves lie";
        const QImage frame = m_view->grab().toImage();
        EXPECT_NE(frame.copy(faces), resting.copy(faces));
        EXPECT_EQ(frame.pixel(2, 2), resting.pixel(2, 2));
        if (!shots.isEmpty())
            frame.save(QDir(QString::fromLocal8Bit(shots))
                           .filePath(QStringLiteral("page_curl_spread_bars_%1_50.png").arg(language)));
        send(QEvent::MouseButtonRelease, from + QPointF(book.width() * 0.5, 0), Qt::NoButton, 5000);
        ASSERT_TRUE(untilIdle(spread));
    }
}

// While the leaf moves no page is typeset ahead (a piece of that between two frames
// holds the next one up); once the pages turned to are painted, the waiting pages are.
TEST_F(PageCurlTest, PagesWaitForTheirTypesettingAheadUntilTheLeafHasLanded)
{
    MushafPageCurl* spread = show<DualPageView>(10, QSize(1200, 800), false);
    ASSERT_NE(spread, nullptr);
    ASSERT_EQ(PageViewBuild::pagesAheadWaiting(), 0);
    // A built page out of view, typeset ahead of its turn.
    QList<PageViewBuild*> ahead;
    for (const int index : m_list->builtIndexes())
        if (index > 9)
            if (auto* page = m_list->builtItem(index)->findChild<PageViewBuild*>())
                ahead << page;
    ASSERT_FALSE(ahead.isEmpty());
    PageViewBuild* page = ahead.front();
    const int painted = page->paintedPictures();

    const QRectF book = MushafPageCurl::spreadBookRect(QSizeF(1200, 800), false, spread->devicePixelRatioF());
    const QPointF from(book.left() + 40, 400);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, 1000);
    send(QEvent::MouseMove, from + QPointF(book.width() * 0.3, 0), Qt::LeftButton, 1300);
    ASSERT_EQ(spread->phase(), MushafPageCurl::Phase::turning);
    // Everything is to be painted again, as a change of the reader's look asks.
    emit m_ctrl->notified({QStringLiteral("_pageViewBuild")});
    settle();
    EXPECT_GT(PageViewBuild::pagesAheadWaiting(), 0);
    EXPECT_EQ(page->paintedPictures(), painted) << "typeset while the leaf moved";

    send(QEvent::MouseButtonRelease, from + QPointF(book.width() * 0.6, 0), Qt::NoButton, 3500);
    ASSERT_TRUE(untilIdle(spread));
    EXPECT_TRUE(QTest::qWaitFor([] { return PageViewBuild::pagesAheadWaiting() == 0; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->paintedPictures() > painted; }, 5000));
}

} // namespace
} // namespace mushafcore
