// The live flag's consumers on a controlled clock: the banner switches its line
// and its dot when the week opens, with nothing else done; a dot follows only its
// own features; the pulse stands still when motion is reduced.
#include "features/contests/contest_banner.h"
#include "features/contests/contest_live.h"
#include "features/contests/widgets/contest_alert_dot.h"

#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "support/contrast.h"
#include "support/fake_clock.h"
#include "support/interface_language.h"
#include "support/wait.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_icon_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(ContestBannerTest, TheBannerAndItsDotFollowTheWeekOpening)
{
    test::useInterfaceLanguage(u"en"_qs);
    // Thursday 2025-01-02 20:59:59 UTC is 23:59:59 in UTC+3: closed, opening in a second.
    test::FakeClock clock(QDateTime(QDate(2025, 1, 2), QTime(20, 59, 59), Qt::UTC));
    ContestLive live(clock);
    {
        ContestBanner banner(live);
        banner.resize(420, 110);
        banner.show();
        EXPECT_EQ(live.listeners(), 1) << "the banner's dot listens";
        EXPECT_FALSE(banner.showsOpen());
        EXPECT_EQ(banner.line(), AppLocalizations::of().contestBannerPitch());
        EXPECT_TRUE(banner.dot()->isHidden());

        clock.advanceAndSettle(std::chrono::seconds(2));
        EXPECT_TRUE(banner.showsOpen());
        EXPECT_EQ(banner.line(), AppLocalizations::of().contestOpenNow());
        EXPECT_FALSE(banner.dot()->isHidden());
        // The dot overlaps the trophy's top end corner, inside the banner.
        EXPECT_TRUE(banner.rect().contains(banner.dot()->geometry().center()));
    }
    EXPECT_EQ(live.listeners(), 0) << "gone with the banner";
    test::useInterfaceLanguage(u"ar"_qs);
}

// "The contest is open now" reads on the banner's brand fill (4.5:1, measured on
// its picture) in both languages, in a light theme and a dark one.
TEST(ContestBannerTest, TheOpenLineReadsOnTheBrandFill)
{
    // Friday 2025-01-03 10:00 UTC: the week's contest is open.
    test::FakeClock clock(QDateTime(QDate(2025, 1, 3), QTime(10, 0), Qt::UTC));
    ContestLive live(clock);
    for (const ZorvaPalette palette : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
        ZorvaEduTheme::themeDataFor(palette).applyTo(*qApp);
        for (const char* language : {"en", "ar"}) {
            SCOPED_TRACE(toName(palette).toStdString() + " " + language);
            test::useInterfaceLanguage(QString::fromLatin1(language));
            ContestBanner banner(live);
            banner.resize(420, 110);
            banner.show();
            test::settle();
            ASSERT_TRUE(banner.showsOpen());
            auto* line = banner.findChild<QWidget*>(u"contestBannerLine"_qs);
            ASSERT_NE(line, nullptr);
            const QImage picture = banner.grab().toImage();
            const QRect at(line->mapTo(&banner, QPoint(0, 0)), line->size());
            const ::test::DrawnInk drawn = ::test::drawnInk(picture, at);
            EXPECT_GE(drawn.ratio, 4.5) << drawn.ink.name().toStdString() << " on " << drawn.ground.name().toStdString();
        }
    }
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::useInterfaceLanguage(u"ar"_qs);
}

// The open contest's dot sits over the trophy's top end corner: its circle's top
// 8 px above the trophy's, its end 10 px beyond the trophy's end, in both directions.
TEST(ContestBannerTest, TheDotSitsEightAboveAndTenBeyondTheTrophysEnd)
{
    // Friday 2025-01-03 10:00 UTC: the week's contest is open.
    test::FakeClock clock(QDateTime(QDate(2025, 1, 3), QTime(10, 0), Qt::UTC));
    ContestLive live(clock);
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        test::useInterfaceLanguage(QString::fromLatin1(language));
        ContestBanner banner(live);
        banner.resize(420, 110);
        banner.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(banner.showsOpen());
        ASSERT_FALSE(banner.dot()->isHidden());
        auto* trophy = banner.findChild<ZorvaIconView*>();
        ASSERT_NE(trophy, nullptr);
        const QRect icon = trophy->geometry();
        const QPointF centre = QPointF(banner.dot()->pos()) + banner.dot()->centre();
        const double r = banner.dot()->diameter() / 2;
        EXPECT_DOUBLE_EQ(centre.y() - r, icon.y() - 8.0);
        if (banner.layoutDirection() == Qt::RightToLeft)
            EXPECT_DOUBLE_EQ(centre.x() - r, icon.x() - 10.0) << "the end is the trophy's left edge";
        else
            EXPECT_DOUBLE_EQ(centre.x() + r, icon.x() + icon.width() + 10.0);
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            banner.grab().save(shots + QStringLiteral("/contest_banner_open_%1.png").arg(QString::fromLatin1(language)));
    }
    test::useInterfaceLanguage(u"ar"_qs);
}

TEST(ContestBannerTest, ASpotShowsOnlyForTheContestFeaturesAndThePulseRespectsReducedMotion)
{
    // Wednesday: open.
    test::FakeClock clock(QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC));
    ContestLive live(clock);
    QWidget host;
    host.resize(200, 200);
    QStringList ids{u"khatmah"_qs};
    ContestAlertSpot spot(26, live, [&] { return ids; }, &host);
    host.show();
    EXPECT_TRUE(spot.isHidden());
    ids = {u"khatmah"_qs, u"challenges"_qs};
    spot.refresh();
    EXPECT_FALSE(spot.isHidden());

    ZorvaAnimationController::setManualClock(true);
    Motion::instance().setReduceMotion(false);
    spot.hide();
    spot.show();
    EXPECT_TRUE(spot.pulsing());
    ZorvaAnimationController::advanceClock(ContestAlertDot::kPulseMs);
    EXPECT_NEAR(spot.pulse(), 1.0, 0.05) << "at the top of the pulse after 900 ms";
    // There the glow is at its widest, and it fades out inside the dot's own square:
    // nothing of it is cut off at the edges.
    QImage drawn(spot.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    spot.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    int rim = 0;
    for (int i = 0; i < drawn.width(); ++i)
        for (const QPoint at : {QPoint(i, 0), QPoint(i, drawn.height() - 1), QPoint(0, i), QPoint(drawn.width() - 1, i)})
            rim = std::max(rim, qAlpha(drawn.pixel(at)));
    EXPECT_LT(rim, 8) << "the glow is cut at the edge of a " << drawn.width() << " px square";
    EXPECT_GT(qAlpha(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), 250);
    ZorvaAnimationController::advanceClock(ContestAlertDot::kPulseMs / 2);
    EXPECT_NEAR(spot.pulse(), 0.5, 0.05);
    Motion::instance().setReduceMotion(true);
    EXPECT_FALSE(spot.pulsing());
    EXPECT_EQ(spot.pulse(), 0.0);
    Motion::instance().setReduceMotion(false);
    ZorvaAnimationController::setManualClock(false);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the animation clock on in frames, painting what each frame asked for.
void runFor(int ms)
{
    for (int t = 0; t < ms; t += ZorvaAnimationController::kFrameMs) {
        ZorvaAnimationController::advanceClock(ZorvaAnimationController::kFrameMs);
        test::settle();
    }
}

// The dot pulses a few times when it comes into sight, then rests and paints no more;
// it rests too while a dialog covers it or its window is hidden, and pulses again
// when it is uncovered.
TEST(ContestBannerTest, TheDotPulsesWhenItComesIntoSightThenRestsAndDrawsNothing)
{
    test::FakeClock clock(QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC));
    ContestLive live(clock);
    ZorvaAnimationController::setManualClock(true);
    Motion::instance().setReduceMotion(false);
    QWidget window;
    window.resize(300, 300);
    ContestAlertSpot spot(26, live, [] { return QStringList{u"challenges"_qs}; }, &window);
    window.show();
    test::settle();
    PaintCounter counter(spot);
    ASSERT_TRUE(spot.isVisible());
    EXPECT_TRUE(spot.pulsing());

    runFor((ContestAlertDot::kPulses - 1) * 2 * ContestAlertDot::kPulseMs + ContestAlertDot::kPulseMs);
    EXPECT_TRUE(spot.pulsing()) << "still in its last pulse";
    EXPECT_GT(counter.paints, 0);
    runFor(ContestAlertDot::kPulseMs + 2 * ZorvaAnimationController::kFrameMs);
    EXPECT_FALSE(spot.pulsing()) << "at rest after its pulses";
    EXPECT_EQ(spot.pulse(), 0.0);
    counter.paints = 0;
    runFor(10000);
    EXPECT_EQ(counter.paints, 0) << "a dot at rest draws nothing";

    // Shown again, it pulses again.
    spot.hide();
    spot.show();
    test::settle();
    EXPECT_TRUE(spot.pulsing());

    // A dialog over its window stops it where nobody sees it; closing it brings the pulse back.
    ZorvaDialog* dialog = ZorvaDialog::open(&window, [](ZorvaDialog&) { return new QLabel(u"dialog"_qs); });
    test::settle();
    EXPECT_TRUE(ZorvaDialogCover::covers(&spot));
    EXPECT_FALSE(ZorvaDialogCover::covers(dialog->content())) << "the top dialog's own content is not covered";
    EXPECT_FALSE(spot.pulsing()) << "covered by a dialog";
    counter.paints = 0;
    runFor(2000);
    EXPECT_EQ(counter.paints, 0);
    dialog->dismiss();
    test::settle();
    EXPECT_FALSE(ZorvaDialogCover::covers(&spot));
    EXPECT_TRUE(spot.pulsing()) << "in sight again";

    // Hidden with its window (tickers off), it rests.
    Motion::instance().setTickersEnabled(false);
    EXPECT_FALSE(spot.pulsing());
    Motion::instance().setTickersEnabled(true);
    EXPECT_TRUE(spot.pulsing());
    ZorvaAnimationController::setManualClock(false);
}

} // namespace
} // namespace zorva
