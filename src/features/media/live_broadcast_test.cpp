/*
 * Drives the live broadcast screen, the radio screen and the hub's live cards in a test window and
 * checks what they show and which addresses they ask for. The fixture installs host names and a
 * media rig; a test then sets the rig's switches, presses keys or buttons, waits for a stream
 * status and reads the screen. The live screen starts its stream unasked, so switches that shape
 * the first attempt are set before it is made. Host names and browser opener are shared by the
 * whole process, so TearDown closes the window first and then puts them back.
 */
#include "features/media/live_broadcast_screen.h"
#include "features/media/media_stream_rig_test.h"
#include "features/media/media_hub_screen.h"
#include "features/media/radio_screen.h"
#include "features/media/video_card.h"
#include "content/stream/stream_hosts.h"
#include "l10n/app_localizations.h"

#include "support/gate.h"
#include "support/http_test_server.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include <QCoroSignal>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace zorva {
namespace {

TEST(LiveBroadcastLayout, ThePictureFitsTheWidthAndLeavesTheControlsTheirHeight)
{
    // At 1000 x 600 the height decides: (600 - 168) * 16 / 9 = 768 is less than 1000 - 48 = 952.
    // At 700 x 1000 the width decides with 652. At 816 x 600 both bounds give 768. A width of 30
    // would give -18 and a height of 100 leaves -68 for the picture; both must come out as 0 and
    // not as a negative width.
    struct Case {
        double width, height, expected;
    };
    // w = clamp(W - 48, 0, max(H - 168, 0) * 16 / 9)
    for (const Case c : {Case{1000, 600, 768}, Case{700, 1000, 652}, Case{1600, 1000, 1479.111111},
                         Case{30, 500, 0}, Case{1000, 168, 0}, Case{1000, 100, 0}, Case{816, 600, 768}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_NEAR(liveContentWidth(c.width, c.height), c.expected, 1e-3);
    }
}

TEST(MediaHubLive, CardsStandSideBySideFrom576)
{
    // 576 is also the width at which videoGridColumns first answers two columns in
    // media_feeds_test.cpp: (576 + 16) / 296 = 2. One pixel less must still stack the cards.
    for (const auto& [width, side] : std::vector<std::pair<double, bool>>{
             {0, false}, {279, false}, {575, false}, {576, true}, {900, true}})
        EXPECT_EQ(MediaHubLiveCards::sideBySideAt(width, 2), side) << width;
}

// The real engine with picture, told to play the loopback server's clip whatever
// address the screen asks for: no request leaves this machine.
class LoopbackPictureEngine : public StreamEngine {
public:
    // The engine comes from defaultCollaborators() and not from collaborators(), because the
    // picture test replaces the factory in collaborators() with one that makes this class; asking
    // there would make wrappers without end. The argument true asks for an engine with picture.
    LoopbackPictureEngine(QUrl served, QList<QUrl>& opened)
        : m_real(MediaStreamPlayer::defaultCollaborators().engineFactory(true)), m_served(std::move(served)),
          m_opened(opened)
    {
        // The player connects to this object and not to m_real, so the four signals are passed on
        // here. Without them the screen would wait for a playing status that nobody reports.
        QObject::connect(m_real.get(), &StreamEngine::positionChanged, this, &StreamEngine::positionChanged);
        QObject::connect(m_real.get(), &StreamEngine::playingChanged, this, &StreamEngine::playingChanged);
        QObject::connect(m_real.get(), &StreamEngine::completedChanged, this, &StreamEngine::completedChanged);
        QObject::connect(m_real.get(), &StreamEngine::errorOccurred, this, &StreamEngine::errorOccurred);
    }
    // The asked address goes into the shared list, where a test can compare it, while the real
    // engine gets the served clip instead.
    void open(const QUrl& address) override
    {
        m_opened.append(address);
        m_real->open(m_served);
    }
    void play() override { m_real->play(); }
    void pause() override { m_real->pause(); }
    void stop() override { m_real->stop(); }
    void seek(std::chrono::milliseconds at) override { m_real->seek(at); }
    void setMuted(bool muted) override { m_real->setMuted(muted); }
    std::chrono::milliseconds position() const override { return m_real->position(); }
    std::chrono::milliseconds duration() const override { return m_real->duration(); }
    QWidget* video() const override { return m_real->video(); }

private:
    std::unique_ptr<StreamEngine> m_real;
    QUrl m_served;
    QList<QUrl>& m_opened;
};

// A few seconds of ffmpeg's test pattern, its index first so it plays while it downloads.
QByteArray livePatternMp4()
{
    // The directory is removed when this goes out of scope, so the clip is read into memory before
    // the return.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("live.mp4"));
    // execute waits for the process to end and returns its exit code, or a negative value when the
    // program cannot be started or crashes. A nonzero answer leads to an empty array, which the
    // picture test reports as a missing clip. The clip holds 6 s * 10 = 60 frames of 160 x 90.
    if (QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                           QStringLiteral("-i"), QStringLiteral("testsrc=size=160x90:rate=10:duration=6"),
                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-movflags"),
                           QStringLiteral("+faststart"), out})
        != 0)
        return {};
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The share of the middle half of the picture that is not the black stage.
double livePictureColoured(const QImage& picture)
{
    // For a 960 x 540 picture this is the rectangle from (240, 135) with 480 x 270 pixels.
    const QRect middle(picture.width() / 4, picture.height() / 4, picture.width() / 2, picture.height() / 2);
    // A picture less than two pixels wide or high has an empty middle, and the division at the end
    // would be by zero.
    if (middle.isEmpty())
        return 0;
    int coloured = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, so the loops
    // need <= to visit as many pixels as the division counts.
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The brightest channel decides, so pure blue counts as colour: (0, 0, 255) passes,
            // while a near-black (40, 40, 40) does not.
            if (std::max({pixel.red(), pixel.green(), pixel.blue()}) > 48)
                ++coloured;
        }
    return double(coloured) / (middle.width() * middle.height());
}

// Joins the window support with the media rig. The tests steer the rig through its fields:
// holdProbe keeps a start in the connecting status, reachable = false ends it offline, and a start
// whose address is missing from starting ends as failed. What was asked for can be read back from
// probed and opened.
class LiveBroadcastTest : public test::WindowScreenTest, public test::MediaStreamRig {
protected:
    // The order matters. The channel addresses are built from the installed hosts, and without
    // hosts the playlists are empty and first() has nothing to return. So the hosts are filled in
    // and installed before starting is set.
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The rig answers for the network; the addresses only name loopback.
        hosts.live = server.url().toString();
        hosts.liveBackup = server.url(QStringLiteral("/backup/")).toString();
        hosts.radio = server.url(QStringLiteral("/radio/")).toString();
        // Installed by pointer, and later changes to hosts are seen through it, so hosts must live
        // until TearDown installs nullptr.
        BroadcastHosts::installInstance(&hosts);
        starting = {liveChannelAddresses(LiveChannel::makkah).playlists.first(),
                    liveChannelAddresses(LiveChannel::madinah).playlists.first()};
        install();
    }
    // The window goes first, while hosts, opener and rig still stand, so a screen that is closing
    // meets the same surroundings it ran in. settle() lets the work left in the event loop finish
    // before they are taken away.
    void TearDown() override
    {
        window.reset();
        test::settle();
        BrowserLink::opener() = m_opener;
        BroadcastHosts::installInstance(nullptr);
        restore();
        WindowScreenTest::TearDown();
    }
    // Runs the event loop until the player reports the status or Qt's default wait of five seconds
    // ends. It returns false on a timeout, so callers wrap it in ASSERT_TRUE.
    bool waitStatus(LiveBroadcastScreen* screen, StreamStatus status)
    {
        return QTest::qWaitFor([&] { return screen->player().status() == status; });
    }
    // Collects the buttons of the visible notice in child order, which the tests use as an index:
    // in the failed notice the second is the YouTube one. The pointers belong to the notice, so
    // ask again after a status change replaces it.
    QList<ZorvaButton*> noticeButtons(LiveBroadcastScreen* screen)
    {
        QList<ZorvaButton*> buttons;
        // Notices replaced a moment ago linger hidden until the loop deletes them.
        for (QWidget* notice : screen->picture()->findChildren<QWidget*>(QStringLiteral("liveNotice")))
            if (notice->isVisible())
                for (ZorvaButton* button : notice->findChildren<ZorvaButton*>())
                    buttons.append(button);
        return buttons;
    }

    BrowserLink::Opener m_opener = BrowserLink::opener();
    test::HttpTestServer server;
    BroadcastHosts hosts;
};

TEST_P(LiveBroadcastTest, ItPlaysTheChosenChannelAtOnceAndSwitchesWithoutAPress)
{
    auto* screen = new LiveBroadcastScreen(LiveChannel::madinah);
    showInWindow(screen, {}, QSize(1000, 700));
    ASSERT_TRUE(waitStatus(screen, StreamStatus::playing));
    test::settle();
    EXPECT_EQ(opened, QList<QUrl>{liveChannelAddresses(LiveChannel::madinah).playlists.first()});
    EXPECT_EQ(screen->selector()->selected(), 1);
    EXPECT_FALSE(screen->selector()->checkMark()) << "the channel selector draws no check mark";
    EXPECT_TRUE(screen->noticeText().isEmpty());
    auto* badge = screen->picture()->findChild<QWidget*>(QStringLiteral("liveBadge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(fromStart(badge->geometry(), screen->picture()->rect()), live::kBadgeEdge);
    EXPECT_EQ(badge->y(), live::kBadgeEdge);
    EXPECT_EQ(screen->toggleButton()->toolTip(), en("Stop  (Space)", "إيقاف  (المسافة)"));
    // The picture leaves the controls their room: 700 high less the title bar still fits 16:9.
    EXPECT_LE(screen->content()->width(), int(liveContentWidth(1000, 700)) + 1);
    EXPECT_EQ(screen->picture()->height(), int(std::lround(screen->picture()->width() * 9.0 / 16.0)));
    shootBothThemes(QStringLiteral("live_playing"));

    screen->selector()->segment(1)->click();
    test::settle();
    EXPECT_EQ(opened.size(), 1) << "choosing the channel that plays does nothing";
    screen->selector()->segment(0)->click();
    // The old stream still counts as playing just after the click, so a wait for the status alone
    // could end at once. The second opened address shows that the switch has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }));
    ASSERT_TRUE(waitStatus(screen, StreamStatus::playing));
    EXPECT_EQ(opened.last(), liveChannelAddresses(LiveChannel::makkah).playlists.first());
    EXPECT_EQ(screen->selector()->selected(), 0);
}

TEST_P(LiveBroadcastTest, SpaceStopsAndStartsAndOtherKeysPassOn)
{
    // Set before the screen is made, because the first start happens without a key press and must
    // be caught while connecting.
    holdProbe = true;
    auto* screen = new LiveBroadcastScreen(LiveChannel::makkah);
    showInWindow(screen, {}, QSize(900, 640));
    test::settle();
    ASSERT_EQ(screen->player().status(), StreamStatus::connecting);
    EXPECT_EQ(screen->noticeText(), en("Connecting…", "جارٍ الاتصال…"));
    EXPECT_NE(screen->picture()->findChild<QWidget*>(QStringLiteral("liveSpinner")), nullptr);
    QTest::keyClick(screen, Qt::Key_Space);
    ASSERT_TRUE(waitStatus(screen, StreamStatus::idle));
    test::settle();
    EXPECT_EQ(screen->noticeText(), en("Makkah — Live", "مباشر الحرم المكي"));
    ASSERT_EQ(noticeButtons(screen).size(), 1);
    EXPECT_EQ(noticeButtons(screen)[0]->text(), en("Play", "تشغيل"));
    EXPECT_EQ(screen->toggleButton()->toolTip(), en("Play  (Space)", "تشغيل  (المسافة)"));
    shoot(QStringLiteral("live_idle"));

    // New probes are no longer held from here on. The gate is opened after the second start, so an
    // answer still held for the stopped attempt arrives while the new one runs and must not
    // disturb it.
    holdProbe = false;
    QTest::keyClick(screen, Qt::Key_Space);
    probeGate.open();
    ASSERT_TRUE(waitStatus(screen, StreamStatus::playing));

    // Sent by hand because the test needs the event afterwards. Its accepted flag tells whether
    // the screen used the key; a key left unaccepted goes on to the parent widgets.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(screen, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_P(LiveBroadcastTest, OfflineAndFailedOfferTheirWaysOn)
{
    reachable = false;
    auto* screen = new LiveBroadcastScreen(LiveChannel::makkah);
    showInWindow(screen, {}, QSize(900, 640));
    ASSERT_TRUE(waitStatus(screen, StreamStatus::offline));
    test::settle();
    EXPECT_EQ(screen->noticeText(), en("There's no internet connection. Streaming needs the internet.",
                                       "لا يوجد اتصال بالإنترنت. البثّ يحتاج إلى الإنترنت."));
    ASSERT_EQ(noticeButtons(screen).size(), 1);
    shoot(QStringLiteral("live_offline"));

    // The network is back but no address is in starting, so the retry gets past offline and ends
    // as failed.
    reachable = true;
    starting.clear();
    noticeButtons(screen)[0]->click();
    ASSERT_TRUE(waitStatus(screen, StreamStatus::failed));
    test::settle();
    EXPECT_EQ(screen->noticeText(),
              en("The broadcast couldn't be played right now. Try again, or watch it on YouTube in your browser.",
                 "تعذّر تشغيل البث الآن. أعد المحاولة، أو شاهده على يوتيوب في المتصفّح."));
    const QList<ZorvaButton*> buttons = noticeButtons(screen);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), en("Watch on YouTube", "شاهد على يوتيوب"));
    shootBothThemes(QStringLiteral("live_failed"));
    QStringList browsed;
    // Records the address in place of starting a browser. The opener is shared by the process, and
    // TearDown puts the saved one back.
    BrowserLink::opener() = [&browsed](const QString& address) -> QCoro::Task<bool> {
        browsed.append(address);
        co_return true;
    };
    buttons[1]->click();
    test::settle();
    EXPECT_EQ(browsed, QStringList{liveChannelAddresses(LiveChannel::makkah).youtubePage.toString()});
}

TEST_P(LiveBroadcastTest, TheHubsLiveCardsFollowTheirWidthAndOpenTheirChannel)
{
    QList<LiveChannel> asked;
    MediaHubOpeners openers;
    openers.liveBroadcast = [&asked](QWidget*, LiveChannel channel) -> QCoro::Task<> {
        asked.append(channel);
        co_return;
    };
    // One window on each side of the 576 limit, so both arrangements are laid out for real.
    for (const int windowWidth : {560, 1000}) {
        auto* hub = new MediaHubScreen(openers);
        showInWindow(hub, {}, QSize(windowWidth, 900));
        test::settle();
        MediaHubLiveCards* live = hub->liveCards();
        ASSERT_NE(live, nullptr);
        const QList<VideoCard*>& cards = live->cards();
        ASSERT_EQ(cards.size(), 2);
        const bool side = MediaHubLiveCards::sideBySideAt(live->width(), 2);
        // Guards the test itself: 560 must stack the cards and 1000 must not. Without it both
        // rounds could take the same branch and the other would go unchecked. 700 is just a value
        // between the two.
        EXPECT_EQ(side, windowWidth > 700) << live->width();
        if (side) {
            EXPECT_EQ(cards[0]->y(), cards[1]->y());
            EXPECT_EQ(cards[0]->width(), cards[1]->width());
            EXPECT_EQ(cards[0]->height(), cards[1]->height());
            EXPECT_EQ(std::abs(cards[1]->x() - cards[0]->x()), cards[0]->width() + MediaHubLiveCards::kGap);
            EXPECT_EQ(cards[0]->x() < cards[1]->x(), !rtl()) << "Makkah comes first at the start edge";
        } else {
            EXPECT_EQ(cards[0]->width(), live->width());
            EXPECT_EQ(cards[1]->y(), cards[0]->height() + MediaHubLiveCards::kBelow);
        }
        EXPECT_EQ(cards[0]->tapArea()->accessibleName(),
                  en("Live broadcast: Makkah — Live", "البثّ المباشر: مباشر الحرم المكي"));
        EXPECT_EQ(cards[1]->titleText()->text(), en("Madinah — Live", "مباشر الحرم النبوي"));
        EXPECT_EQ(cards[1]->badges().value(0).text, en("LIVE", "مباشر"));
        shoot(QStringLiteral("media_hub_live_%1").arg(windowWidth));
        cards[1]->tapArea()->click();
        test::settle();
    }
    // One entry for each of the two widths. The second card was clicked both times, so Makkah must
    // not appear.
    EXPECT_EQ(asked, (QList<LiveChannel>{LiveChannel::madinah, LiveChannel::madinah}));
}

TEST_P(LiveBroadcastTest, RadioPlaysOneStationAtATimeAndSpaceDrivesIt)
{
    // Replaces the channels that SetUp allowed. The first two stations can start; the third row's
    // station is absent and so fails further down.
    starting = {radioStationAddress(RadioStation::saQuran), radioStationAddress(RadioStation::saGeneral)};
    auto* screen = new RadioScreen;
    showInWindow(screen, {}, QSize(900, 900));
    test::settle();
    const QList<RadioStationRow*>& rows = screen->rows();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0]->findChild<ZorvaText*>(QStringLiteral("radioStationTitle"))->text(),
              en("Holy Quran | Saudi Arabia", "القرآن الكريم | السعودية"));
    EXPECT_EQ(rows[4]->findChild<ZorvaText*>(QStringLiteral("radioStationTitle"))->text(),
              en("Morning Adhkar | Saudi Arabia", "أذكار الصباح | السعودية"));
    EXPECT_EQ(rows[7]->findChild<ZorvaText*>(QStringLiteral("radioStationTitle"))->text(),
              en("Holy Quran | Abu Dhabi", "القرآن الكريم | أبوظبي"));

    QTest::keyClick(screen, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows[0]->status() == StreamStatus::playing; }));
    EXPECT_EQ(screen->controller().current(), RadioStation::saQuran);
    EXPECT_EQ(rows[0]->stateText()->text(), en("Now playing", "يبثّ الآن"));
    EXPECT_EQ(rows[0]->button()->toolTip(), en("Stop  (Space)", "إيقاف  (المسافة)"));
    EXPECT_EQ(rows[0]->icon()->name(), u"equalizer");
    EXPECT_EQ(rows[1]->status(), StreamStatus::idle);

    rows[1]->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows[1]->status() == StreamStatus::playing; }));
    EXPECT_EQ(rows[0]->status(), StreamStatus::idle) << "one station at a time";
    rows[1]->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows[1]->status() == StreamStatus::idle; }));
    EXPECT_EQ(screen->controller().current(), RadioStation::saGeneral) << "the stopped station stays current";

    rows[2]->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows[2]->status() == StreamStatus::failed; }));
    EXPECT_EQ(rows[2]->stateText()->text(),
              en("Couldn't play the station. Try again in a moment.", "تعذّر تشغيل الإذاعة. أعد المحاولة بعد قليل."));
    EXPECT_EQ(rows[2]->icon()->name(), u"wifi_off");
    EXPECT_EQ(rows[2]->button()->toolTip(), en("Try again", "إعادة المحاولة"));
    shootBothThemes(QStringLiteral("radio_failed"));
    // The row shows failed already, so its status cannot tell whether Space did anything. The
    // count of opened addresses can: it must grow by one.
    const int before = int(opened.size());
    QTest::keyClick(screen, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == before + 1; })) << "Space tries the failed station again";
    EXPECT_EQ(opened.last(), radioStationAddress(RadioStation::saTarteel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows[2]->status() == StreamStatus::failed; }));

    rows[0]->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows[0]->status() == StreamStatus::playing; }));
    ASSERT_EQ(MediaStreamPlayer::current(), &screen->controller().player());
    // The screen goes with its window; after this line the test asks the static current() and
    // leaves screen and rows alone.
    window.reset();
    test::settle();
    EXPECT_EQ(MediaStreamPlayer::current(), nullptr) << "closing the screen stops the sound";
}

TEST_P(LiveBroadcastTest, ThePlayingStreamsPictureFillsTheArea)
{
    const QByteArray clip = livePatternMp4();
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no clip";
    test::HttpTestServer server;
    server.route("/live.mp4", [clip](const test::HttpRequest&) { return test::HttpResponse::text(200, clip, "video/mp4"); });
    MediaStreamPlayer::collaborators().engineFactory = [this, &server](bool withVideo) -> std::unique_ptr<StreamEngine> {
        EXPECT_TRUE(withVideo) << "the screen asks for a player with picture";
        return std::make_unique<LoopbackPictureEngine>(server.url(QStringLiteral("/live.mp4")), opened);
    };
    auto* screen = new LiveBroadcastScreen(LiveChannel::makkah);
    showInWindow(screen, {}, QSize(1000, 700));
    // The real engine has to fetch and decode the clip, so it gets 15 s where the other tests use
    // the default wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->player().status() == StreamStatus::playing; }, 15000));
    QWidget* video = screen->player().video();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->parentWidget(), screen->picture());
    EXPECT_EQ(video->geometry(), screen->picture()->rect());
    // With a radius r the corner arc has its centre at (r, r), so (1, 1) lies outside it as soon
    // as r is above about 3.4. The point (kPictureRadius, 1) is where the top edge has become
    // straight and must be inside.
    const QRegion shape = video->mask();
    EXPECT_FALSE(shape.contains(QPoint(1, 1))) << "the picture keeps the stage's rounded corners";
    EXPECT_FALSE(shape.contains(QPoint(video->width() - 2, video->height() - 2)));
    EXPECT_TRUE(shape.contains(QPoint(live::kPictureRadius, 1)));
    EXPECT_TRUE(shape.contains(video->rect().center()));
    EXPECT_EQ(video->accessibleName(), en("Live broadcast: Makkah — Live", "البثّ المباشر: مباشر الحرم المكي"));
    // Playing may be reported before a frame is painted, so the picture is grabbed again and again
    // for up to 10 s. A share of 0.3 is enough because the pattern has dark parts of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return livePictureColoured(screen->picture()->grab().toImage()) > 0.3; }, 10000))
        << "the test pattern shows in the picture area";
    EXPECT_TRUE(screen->picture()->findChild<QWidget*>(QStringLiteral("liveBadge"))->isVisible());
    shoot(QStringLiteral("live_picture"));

    QTest::keyClick(screen, Qt::Key_Space);
    ASSERT_TRUE(waitStatus(screen, StreamStatus::idle));
    test::settle();
    EXPECT_FALSE(video->isVisible()) << "a stopped stream leaves its notice, not its last picture";
    EXPECT_EQ(screen->noticeText(), en("Makkah — Live", "مباشر الحرم المكي"));
}

TEST_P(LiveBroadcastTest, WithoutAServerTheRadioAndTheBroadcastSayNoneIsSetAndAskNothing)
{
    const BroadcastHosts none;
    BroadcastHosts::installInstance(&none);
    // Looks at text and tooltip, because a retry may be a button with a label or one with an icon
    // alone. Hidden buttons do not count.
    const auto tryAgainShown = [](QWidget* screen) {
        for (QAbstractButton* button : screen->findChildren<QAbstractButton*>())
            if (button->isVisible() && (button->text() == AppLocalizations::of().mediaFeedTryAgain() ||
                                        button->toolTip() == AppLocalizations::of().mediaFeedTryAgain()))
                return true;
        return false;
    };

    auto* radio = new RadioScreen;
    showInWindow(radio, {}, QSize(900, 700));
    test::settle();
    EXPECT_TRUE(radio->rows().isEmpty()) << "no station can play";
    auto* message = radio->findChild<ZorvaMessage*>(QStringLiteral("radioNoServer"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->messageText()->text(),
              en("The radio stations stream from a server, and this copy of the program has none set.",
                 "تُبثّ الإذاعات من خادم، ولم يُضبط خادم في هذه النسخة من البرنامج."));
    EXPECT_EQ(message->actionButton(), nullptr);
    EXPECT_FALSE(tryAgainShown(radio));
    QTest::keyClick(radio, Qt::Key_Space);
    test::settle();
    shootBothThemes(QStringLiteral("radio_no_server"));

    auto* live = new LiveBroadcastScreen(LiveChannel::makkah);
    showInWindow(live, {}, QSize(900, 640));
    test::settle();
    const QString noServer = en("The live broadcast streams from a server, and this copy of the program has none set.",
                                "يُبثّ البثّ المباشر من خادم، ولم يُضبط خادم في هذه النسخة من البرنامج.");
    EXPECT_EQ(live->player().status(), StreamStatus::idle);
    EXPECT_EQ(live->noticeText(), noServer);
    EXPECT_FALSE(tryAgainShown(live));
    EXPECT_FALSE(live->toggleButton()->isEnabled());
    QTest::keyClick(live, Qt::Key_Space);
    // The channel can still be chosen, although it cannot play: the YouTube button at the end must
    // open Madinah's page and not Makkah's.
    live->selector()->segment(1)->click();
    test::settle();
    EXPECT_EQ(live->selector()->selected(), 1);
    EXPECT_EQ(live->noticeText(), noServer);
    shootBothThemes(QStringLiteral("live_no_server"));
    // Three places are checked: the probes for a connection, the addresses given to an engine, and
    // the requests that reached the fixture's server.
    EXPECT_TRUE(probed.isEmpty()) << probed.value(0).toString().toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    // The channel's page in the browser still works without the server.
    const QList<ZorvaButton*> buttons = noticeButtons(live);
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), en("Watch on YouTube", "شاهد على يوتيوب"));
    QStringList browsed;
    BrowserLink::opener() = [&browsed](const QString& address) -> QCoro::Task<bool> {
        browsed.append(address);
        co_return true;
    };
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    test::settle();
    EXPECT_EQ(browsed, QStringList{liveChannelAddresses(LiveChannel::madinah).youtubePage.toString()});
}

TEST(BroadcastHosts, TheServersNameEachStreamUnderThem)
{
    BroadcastHosts hosts;
    hosts.live = QStringLiteral("http://127.0.0.1:9/tv/");
    hosts.radio = QStringLiteral("http://127.0.0.1:9/fm/");
    BroadcastHosts::installInstance(&hosts);
    EXPECT_EQ(radioStationAddress(RadioStation::saQuran), QUrl(QStringLiteral("http://127.0.0.1:9/fm/sa-quran")));
    EXPECT_EQ(radioStationAddress(RadioStation::aeAbuDhabi), QUrl(QStringLiteral("http://127.0.0.1:9/fm/ae-abu-dhabi")));
    // No backup is set yet, so the list has one address: the live root followed by the channel's
    // path.
    LiveChannelAddresses madinah = liveChannelAddresses(LiveChannel::madinah);
    EXPECT_EQ(madinah.broadcasterPlayer, QUrl(QStringLiteral("http://127.0.0.1:9/tv/player/madinah")));
    EXPECT_EQ(madinah.playlists, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/tv/hls/madinah/index.m3u8"))});
    // Changed after the installation and still seen, as the instance is read at each call. The
    // main address stays first and the backup, built from its own root, follows it.
    hosts.liveBackup = QStringLiteral("http://127.0.0.2:9/");
    EXPECT_EQ(liveChannelAddresses(LiveChannel::makkah).playlists,
              (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/tv/hls/makkah/index.m3u8")),
                           QUrl(QStringLiteral("http://127.0.0.2:9/hls/makkah/index.m3u8"))}));
    // With empty hosts the addresses are empty and not a bare path, so a caller can test for a
    // missing server. The YouTube page does not come from the hosts and stays.
    const BroadcastHosts none;
    BroadcastHosts::installInstance(&none);
    EXPECT_TRUE(radioStationAddress(RadioStation::saQuran).isEmpty());
    EXPECT_TRUE(liveChannelAddresses(LiveChannel::makkah).playlists.isEmpty());
    EXPECT_FALSE(liveChannelAddresses(LiveChannel::makkah).youtubePage.isEmpty());
    // Leaves no pointer to the locals of this test behind.
    BroadcastHosts::installInstance(nullptr);
}

ZORVA_IN_BOTH_DIRECTIONS(LiveBroadcastTest);

} // namespace
} // namespace zorva
