// The prayer mushaf's screens over a placeholder corpus and a scripted speech source:
// the entry screen with and without the speech model, the reader following, saving
// and keyed, and the start picker's answers.

#include "features/prayer_mushaf/prayer_mushaf_screens.h"
#include "features/prayer_mushaf/widgets/prayer_mushaf_start_picker.h"
#include "features/prayer_mushaf/widgets/prayer_mushaf_view.h"

#include "base_ui/zorva_dialog.h"
#include "features/downloads/pack_download_button.h"
#include "l10n/app_localizations.h"
#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/shown_widgets.h"
#include "support/contrast.h"
#include "support/screen_test.h"
#include "support/notice_window.h"
#include "support/test_paths.h"
#include "support/scripted_speech_source.h"
#include "support/wait.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_text.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QCoroSignal>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>

namespace zorva {
namespace {

// Neutral placeholder words made of letters in turn (never scripture): two surahs of
// twelve ayat, five words an ayah, every word its own.
QString screensPlaceholderWord(int n)
{
    // The last letter is chosen by n / 576, so it stays letters[3] for the 120 words the corpus
    // uses, and the first two letters alone keep them apart. Word 65 is letters[17], letters[2],
    // alef, letters[3], since 65 % 24 is 17 and 65 / 24 is 2. A repeated word would let a heard
    // phrase match two places, and the tests that expect one exact ayah would lose their meaning.
    const QString letters = u"\u0628\u062A\u062B\u062C\u062D\u062E\u062F\u0630\u0631\u0632\u0633\u0634\u0635\u0636\u0637\u0639\u063A\u0641\u0642\u0643\u0644\u0645\u0646\u0647"_qs;
    const qsizetype k = letters.size();
    return QString(letters[n % k]) + letters[(n / k) % k] + QChar(0x0627) + letters[(n / (k * k) + 3) % k];
}

// Builds the corpus on the first call and hands the same one to later callers, so ayah pointers
// and word indices taken through separate calls agree. Surah 1 holds uq 1 to 12 and surah 2 holds
// uq 13 to 24. Ayah uq begins at placeholder word 5 * (uq - 1): uq 15, which is ayah 3 of surah 2,
// begins at word 70.
std::shared_ptr<const PrayerMushafCorpus> screensCorpus()
{
    static const std::shared_ptr<const PrayerMushafCorpus> corpus = [] {
        std::vector<PrayerMushafRecord> records;
        int word = 0;
        // Runs on across the surahs while the ayah number starts again at 1, so a test can tell a
        // mistaken ayah number from a mistaken uq.
        int uq = 1;
        for (int surah = 1; surah <= 2; ++surah)
            for (int ayah = 1; ayah <= 12; ++ayah) {
                QStringList words;
                for (int w = 0; w < 5; ++w)
                    words.append(screensPlaceholderWord(word++));
                records.push_back({ayah, {}, surah, words.join(u' '), uq++});
            }
        return std::make_shared<const PrayerMushafCorpus>(PrayerMushafCorpus::build(records));
    }();
    return corpus;
}

// The recited text for the words from "from" up to but not including "to", spelled as the corpus
// displays them. With 70 and 74 it gives four words, 70 to 73; equal bounds give an empty string.
// The bounds are not checked against the size of the corpus.
QString screensHeard(int from, int to)
{
    QStringList out;
    for (int w = from; w < to; ++w)
        out.append(screensCorpus()->words()[size_t(w)].display);
    return out.join(u' ');
}

// Fixture shared by the screen tests, with the layout direction as its parameter. The services it
// hands out write back into its members, so a test can ask how often microphones were listed,
// whether the display is held awake and what the speech source was told. Screens must therefore be
// gone before the fixture is.
class PrayerMushafScreensTest : public test::ScreenTest {
protected:
    // Scripted services for either screen. The lambdas capture the fixture, while withModel is
    // captured by value because they are called long after this function has returned. The packs
    // field is left null here; a test that installs the pack while a screen is open sets it
    // itself.
    PrayerMushafServices services(bool withModel)
    {
        PrayerMushafServices s;
        s.profiles = &m_data;
        s.loadCorpus = []() -> QCoro::Task<std::shared_ptr<const PrayerMushafCorpus>> { co_return screensCorpus(); };
        s.microphones = [this]() -> QCoro::Task<std::vector<SpeechMicrophone>> {
            // Counted at the call, before any result is handed back, so a test can prove that no
            // listing was asked for as well as that one was not repeated.
            ++m_listings;
            std::vector<SpeechMicrophone> present = m_present;
            co_return present;
        };
        // Maps a page to the uq of its first ayah, six ayat to a page. The pageOf below agrees
        // with it at the page starts: uq 7 gives (7 - 1) / 6 + 1 = 2 and uq 13 gives 3.
        s.pages = [] { return std::map<int, int>{{1, 1}, {2, 7}, {3, 13}}; };
        s.pageOf = [](int uq) { return (uq - 1) / 6 + 1; };
        s.keepAwake = [this](bool hold) { m_held = hold; };
        s.speech.modelPath = [withModel]() -> std::optional<QString> {
            return withModel ? std::optional<QString>(QStringLiteral("/model.bin")) : std::nullopt;
        };
        s.speech.makeSource = [this](const QString&, const std::optional<SpeechMicrophone>& microphone) {
            m_sourceMicrophone = microphone;
            auto source = std::make_unique<test::ScriptedSpeechSource>(m_log);
            // Keeps a plain pointer before ownership passes to the caller, so that a test can
            // speak through the source. The pointer is good only while that source lives; what has
            // to be checked after the reader closes is read from m_log, which the fixture shares.
            m_source = source.get();
            return std::unique_ptr<PrayerSpeechSource>(std::move(source));
        };
        return s;
    }

    // Opens a reader directly, without the entry screen, and lets pending work run before handing
    // it over. No start means quick start, where the reader first has to find the reciter; a start
    // is a uq. The caller owns the screen, and resetting the pointer is how the tests close it.
    std::unique_ptr<PrayerMushafReaderScreen> reader(bool withModel, std::optional<int> start, PrayerMushafPrefs prefs = {})
    {
        auto screen = std::make_unique<PrayerMushafReaderScreen>(screensCorpus(), m_store, prefs, start, services(withModel));
        screen->setLayoutDirection(GetParam());
        screen->resize(900, 700);
        screen->show();
        test::settle();
        return screen;
    }

    test::FakeToolData m_data;
    // Works over m_data, so m_data has to stay declared above it: members are built in this order
    // and destroyed in the reverse one.
    PrayerMushafStore m_store{m_data};
    // The content registry's notice, and whether the speech pack is installed.
    ObservableValue<int> m_packs{0};
    // Read again at each modelPath call by the test that installs the pack, so changing it has no
    // effect on an open screen until m_packs gives notice.
    bool m_installed = false;
    // Shared with the scripted sources so that the counts of starts and disposals outlive the
    // source that made them.
    std::shared_ptr<test::ScriptedSpeechLog> m_log = std::make_shared<test::ScriptedSpeechLog>();
    test::ScriptedSpeechSource* m_source = nullptr;
    std::optional<SpeechMicrophone> m_sourceMicrophone;
    std::vector<SpeechMicrophone> m_present;
    int m_listings = 0;
    bool m_held = false;
};

TEST_P(PrayerMushafScreensTest, WithoutTheModelTheEntryOffersThePackAndStillReads)
{
    PrayerMushafScreen screen(services(false));
    screen.setLayoutDirection(GetParam());
    screen.resize(800, 900);
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.view() == QStringLiteral("list"); }, 20000));
    EXPECT_TRUE(screen.recognizerCard());
    EXPECT_TRUE(screen.chooseCard());
    // Without a model there is nothing to listen with, so quick start and the microphone menu are
    // absent, not merely disabled, and the audio inputs are never asked for.
    EXPECT_FALSE(screen.quickStartCard());
    EXPECT_FALSE(screen.microphoneMenu());
    EXPECT_EQ(m_listings, 0);

    // The reader without a recognizer: the download offer, reading by scrolling.
    auto shown = reader(false, 13);
    EXPECT_FALSE(shown->searchPanelShown());
    EXPECT_EQ(shown->statusText(), AppLocalizations::of().prayerMushafNotInstalled());
    EXPECT_TRUE(shown->downloadButton()->isVisibleTo(shown.get()));
    EXPECT_TRUE(m_held);
    EXPECT_EQ(shown->view()->centerUq(), 13);
    // Space is not taken without a recognizer.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // Sent by hand, not with QTest::keyClick, because the event object is needed afterwards. Qt
    // creates a key event as accepted, so finding it unaccepted means that it was passed over and
    // stays free for other uses such as scrolling.
    QCoreApplication::sendEvent(shown.get(), &space);
    EXPECT_FALSE(space.isAccepted());
    // Closing the reader is what must release the display; a hold left behind would keep the
    // screen awake after the reader is gone.
    shown.reset();
    EXPECT_FALSE(m_held);
}

// The strongest contrast a text's pixels make with the ground they stand on (the
// first pixel of its place in the window): what a reader sees of it.
double shownContrast(QWidget* text)
{
    QWidget* window = text->window();
    // Grabs the window and not the text widget, so that the ground is whatever the widgets behind
    // the text really paint. A grab of the text alone would fill in its own palette's background
    // and could hide an unreadable pairing.
    const QImage image = window->grab(QRect(text->mapTo(window, QPoint(0, 0)), text->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // The first pixel has to be free of ink, since the other pixels are compared with it.
    const QColor ground = image.pixelColor(0, 0);
    // A contrast ratio of 1 means two equal colours, so a text that is invisible or blank yields 1
    // and fails the caller's limit.
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, ::test::contrast(image.pixelColor(x, y), ground));
    return best;
}

// The header and the status line read on the reader's own ground from the start,
// in either background, whatever the application's palette.
TEST_P(PrayerMushafScreensTest, TheHeaderAndStatusLineReadFromTheStart)
{
    for (const ZorvaPalette app : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
        // Changes the palette of the whole test process, which is why the test puts the Zorva
        // palette back after its loops; otherwise the tests that run later would be drawn in the
        // dark one.
        ZorvaEduTheme::themeDataFor(app).applyTo(*qApp);
        for (const bool light : {false, true}) {
            SCOPED_TRACE(std::string(app == ZorvaPalette::Dark ? "dark application, " : "light application, ")
                         + (light ? "light page" : "dark page"));
            PrayerMushafPrefs prefs;
            prefs.light = light;
            // Nothing is clicked or toggled between opening and measuring. A palette that is
            // applied only on the first refresh after a change would show up here.
            auto shown = reader(false, 13, prefs);
            auto* title = shown->findChild<ZorvaText*>(u"pageTitle"_qs);
            auto* status = shown->findChild<ZorvaText*>(u"prayerStatusText"_qs);
            ASSERT_NE(title, nullptr);
            ASSERT_NE(status, nullptr);
            ASSERT_TRUE(status->isVisibleTo(shown.get()));
            EXPECT_GE(shownContrast(title), 4.5);
            EXPECT_GE(shownContrast(status), 4.5);
            // Pictures are written only when this variable names a directory; the checks above do
            // not depend on it.
            const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
            if (!shots.isEmpty())
                shown->grab().save(QStringLiteral("%1/prayer_mushaf_open_%2_%3_%4.png")
                                       .arg(shots, app == ZorvaPalette::Dark ? u"darkapp"_qs : u"lightapp"_qs,
                                            light ? u"light"_qs : u"dark"_qs,
                                            GetParam() == Qt::RightToLeft ? u"ar"_qs : u"en"_qs));
        }
    }
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
}

// Opened as the entry opens it, pushed on the main window's navigator: the status
// line and the back arrow read on the reader's own ground before any click, in
// either background, whatever the application's palette. Measured on the window.
TEST_P(PrayerMushafScreensTest, PushedOnTheNavigatorTheStatusLineAndBackArrowReadBeforeAnyClick)
{
    for (const ZorvaPalette app : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
        ZorvaEduTheme::themeDataFor(app).applyTo(*qApp);
        for (const bool light : {false, true}) {
            SCOPED_TRACE(std::string(app == ZorvaPalette::Dark ? "dark application, " : "light application, ")
                         + (light ? "light page" : "dark page"));
            test::NoticeWindow window;
            window.setLayoutDirection(GetParam());
            window.resize(900, 700);
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* navigator = new ZorvaNavigator;
            layout->addWidget(navigator);
            // A blank page underneath makes the reader a pushed page with something to go back to,
            // as it is when the entry screen opens it.
            navigator->setHome(new QWidget);
            window.show();
            test::settle();
            PrayerMushafPrefs prefs;
            prefs.light = light;
            auto* shown = new PrayerMushafReaderScreen(screensCorpus(), m_store, prefs, 13, services(false));
            navigator->push(shown, QStringLiteral("prayer_mushaf_reader"));
            // Moves the animation clock on before the picture is taken, so that a transition begun
            // by the push is not measured half-way, with blended colours.
            ZorvaAnimationController::advanceClock(2000);
            test::settle();
            const QImage picture = window.grab().toImage();
            // Measures one named part within the picture already taken, so both parts are judged
            // on the same frame. The ASSERT lines return from this lambda alone: a missing part
            // records a failure, and the other part is still measured.
            const auto measure = [&](const char* name, double least) {
                auto* part = shown->findChild<QWidget*>(QString::fromLatin1(name));
                ASSERT_NE(part, nullptr) << name;
                ASSERT_TRUE(part->isVisible()) << name;
                const QRect at(part->mapTo(&window, QPoint(0, 0)), part->size());
                // The outermost pixel on each side is left out, so that a neighbour's edge or the
                // part's own border is not counted as ink.
                const ::test::DrawnInk drawn = ::test::drawnInk(picture, at.adjusted(1, 1, -1, -1));
                EXPECT_GE(drawn.ratio, least) << name << ": " << drawn.ink.name().toStdString() << " on "
                                              << drawn.ground.name().toStdString();
            };
            measure("prayerStatusText", 4.5);
            measure("pageBack", 3.0);
            const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
            if (!shots.isEmpty())
                picture.save(QStringLiteral("%1/prayer_mushaf_pushed_%2_%3_%4.png")
                                 .arg(shots, app == ZorvaPalette::Dark ? u"darkapp"_qs : u"lightapp"_qs,
                                      light ? u"light"_qs : u"dark"_qs,
                                      GetParam() == Qt::RightToLeft ? u"ar"_qs : u"en"_qs));
        }
    }
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
}

// "Follow from this ayah" moves the place either way; only a reader that can follow
// the recitation says it follows.
TEST_P(PrayerMushafScreensTest, FollowingFromAnAyahSaysWhetherThePageWillFollow)
{
    for (const bool withModel : {false, true}) {
        SCOPED_TRACE(withModel ? "with the model" : "without the model");
        // A new window for each turn keeps its list of notices to that turn, so the count of one
        // below also shows that the ayah was not announced twice.
        test::NoticeWindow window;
        window.setLayoutDirection(GetParam());
        window.resize(900, 700);
        auto* layout = new QVBoxLayout(&window);
        auto* shown = new PrayerMushafReaderScreen(screensCorpus(), m_store, {}, 13, services(withModel));
        layout->addWidget(shown);
        window.show();
        test::settle();
        ASSERT_EQ(shown->controller().hasRecognizer(), withModel);
        shown->followFrom(*screensCorpus()->ayahByUq(15), true);
        // Checked with and without the model: the place moves in both cases, and the wording of
        // the notice is the only difference the user is told about.
        EXPECT_EQ(shown->controller().focusWord(), screensCorpus()->ayahByUq(15)->firstWord);
        ASSERT_EQ(window.notices.size(), 1);
        const QString notice = window.notices.first();
        const bool english = GetParam() == Qt::LeftToRight;
        if (withModel)
            EXPECT_EQ(notice, english ? u"Following from this ayah"_qs : u"يتابع من هذه الآية"_qs);
        else
            EXPECT_EQ(notice, english ? u"Reading from this ayah. The recitation follower is not installed, so the page moves only as you scroll."_qs
                                      : u"القراءة من هذه الآية. متابعة التلاوة غير مثبّتة، فلا تتحرك الصفحة إلا بالتمرير."_qs);
    }
}

TEST_P(PrayerMushafScreensTest, ThePackInstalledWhileOpenBringsQuickStartAndFollowingFromTheEye)
{
    PrayerMushafServices installable = services(false);
    // Replaces the fixed answer with one that looks at m_installed at each call. Both screens get
    // a copy of these services, but the copies share the fixture's flag and the same m_packs.
    installable.speech.modelPath = [this]() -> std::optional<QString> {
        return m_installed ? std::optional<QString>(QStringLiteral("/model.bin")) : std::nullopt;
    };
    installable.packs = &m_packs;
    PrayerMushafScreen entry(installable);
    entry.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry.view() == QStringLiteral("list"); }, 20000));
    EXPECT_TRUE(entry.recognizerCard());
    PrayerMushafReaderScreen reader(screensCorpus(), m_store, {}, 13, installable);
    reader.show();
    test::settle();
    // The first word of uq 14, one ayah past the uq 13 the reader opened at. Anchoring there
    // stands for a user who has scrolled on, so the later check can tell following from the eye
    // apart from starting again at the opening ayah.
    const int eye = screensCorpus()->ayahByUq(14)->firstWord;
    reader.controller().anchorAt(eye);
    EXPECT_FALSE(reader.controller().hasRecognizer());
    EXPECT_TRUE(reader.downloadButton()->isVisibleTo(&reader));

    // The flag is set before the notice because the notice carries no news of its own: the screens
    // learn of the model by asking modelPath again. In the other order they would ask too early
    // and still find nothing.
    m_installed = true;
    m_packs.setValue(1);
    test::settle();
    EXPECT_TRUE(entry.quickStartCard());
    EXPECT_FALSE(entry.recognizerCard());
    // The entry had no reason to list microphones until the model arrived, so this first listing
    // comes from the installation. It is waited for because the listing is a coroutine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_listings == 1; }, 20000));
    EXPECT_TRUE(reader.controller().hasRecognizer());
    EXPECT_EQ(reader.controller().listening(), PrayerMushafListening::Listening);
    // The recognizer is brought in around the reader's present place, without sending the page
    // back to uq 13.
    EXPECT_EQ(reader.controller().focusWord(), eye);
    EXPECT_FALSE(reader.downloadButton()->isVisibleTo(&reader));
    EXPECT_EQ(reader.statusText(), AppLocalizations::of().prayerMushafListening());
    // Later notices change nothing: the recognizer is there.
    m_packs.setValue(2);
    test::settle();
    // A second start would mean that the recognizer had been rebuilt under someone who is already
    // reciting.
    EXPECT_EQ(m_log->starts, 1);
}

// Where the ink of a drawn chevron's middle row lies against that of its top
// rows: a chevron pointing left has its tip, the middle, furthest left.
bool chevronPointsLeft(QWidget* chevron)
{
    const QImage image = chevron->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor ground = image.pixelColor(0, 0);
    // The x of the first pixel in a row that differs clearly from the ground, or -1 for an empty
    // row. The channel differences are added up and must pass 90, so faint smoothing at the edge
    // of a stroke is not taken for ink.
    const auto firstInk = [&image, &ground](int y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 90)
                return x;
        }
        return -1;
    };
    int middle = -1;
    int top = -1;
    // Tries the three rows around the middle and stops at the first with ink, because the tip may
    // fall on either side of the exact centre. In an image 24 high these are rows 11 to 13.
    for (int y = image.height() / 2 - 1; y <= image.height() / 2 + 1 && middle < 0; ++y)
        middle = firstInk(y);
    // Looks for the upper end of the stroke, from the top down, and stops short of the middle rows
    // so that the tip is not compared with itself. In an image 24 high it may go as far as row 9.
    for (int y = 0; y < image.height() / 2 - 2 && top < 0; ++y)
        top = firstInk(y);
    // A tip starting at x 8 under an upper end at x 14 points left; the mirrored shape has its tip
    // further right and gives false. An empty drawing gives false as well, so a missing chevron
    // cannot pass.
    return middle >= 0 && top >= 0 && middle < top;
}

// While the mushaf and the microphones are read the entry shows turning rings,
// not a bare ellipsis; its two choices lead on with a chevron that points left in
// both languages.
TEST_P(PrayerMushafScreensTest, TheEntryWaitsWithRingsAndItsChoicesPointLeft)
{
    // The two gates hold the loading of the corpus and the listing of the microphones separately,
    // so each waiting state can be looked at for as long as the test needs. They are declared
    // before the screen and so outlive it.
    test::Gate corpusRead;
    test::Gate micsListed;
    PrayerMushafServices given = services(true);
    given.loadCorpus = [&corpusRead]() -> QCoro::Task<std::shared_ptr<const PrayerMushafCorpus>> {
        // The coroutine reads its captures through the lambda object after it resumes, so the
        // services holding that lambda must stay alive for as long as the gate is closed.
        co_await qCoro(&corpusRead, &test::Gate::opened);
        co_return screensCorpus();
    };
    given.microphones = [this, &micsListed]() -> QCoro::Task<std::vector<SpeechMicrophone>> {
        co_await qCoro(&micsListed, &test::Gate::opened);
        co_return m_present;
    };
    m_present = {{QStringLiteral("usb-1"), QStringLiteral("USB")}};
    PrayerMushafScreen screen(std::move(given));
    screen.setLayoutDirection(GetParam());
    screen.resize(800, 900);
    screen.show();
    test::settle();
    // Counts visible texts that consist of a lone ellipsis; a sentence that merely ends in one is
    // not counted.
    const auto ellipses = [&screen] {
        int n = 0;
        for (ZorvaText* text : screen.findChildren<ZorvaText*>())
            if (text->isVisible() && text->text().trimmed() == QString(QChar(0x2026)))
                ++n;
        return n;
    };
    auto* loading = test::shownOne<ZorvaProgressRing>(&screen, QStringLiteral("prayerLoading"));
    ASSERT_NE(loading, nullptr) << "no ring while the mushaf loads";
    EXPECT_TRUE(loading->isTurning());
    EXPECT_EQ(ellipses(), 0);

    // Opened only after the events have been settled, when the entry is already waiting. The wait
    // is for a signal, and a signal given before the wait begins would be missed.
    corpusRead.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.view() == QStringLiteral("list"); }, 20000));
    test::settle();
    EXPECT_EQ(test::shownOne<ZorvaProgressRing>(&screen, QStringLiteral("prayerLoading")), nullptr);
    // The list is already in view here while the microphones are still held back, which shows that
    // a slow listing does not keep the user from the two choices.
    ASSERT_NE(test::shownOne<ZorvaProgressRing>(&screen, QStringLiteral("prayerMicsLoading")), nullptr)
        << "no ring while the microphones are listed";
    EXPECT_EQ(ellipses(), 0);
    if (rtl())
        screen.grab().save(::test::screenshotPath(u"prayer_mushaf_entry_waiting_ar.png"_qs));
    else
        screen.grab().save(::test::screenshotPath(u"prayer_mushaf_entry_waiting_en.png"_qs));

    for (QWidget* shown : {screen.quickStartCard(), screen.chooseCard()}) {
        auto* card = qobject_cast<ZorvaActionTile*>(shown);
        ASSERT_NE(card, nullptr);
        auto* chevron = qobject_cast<ZorvaIconView*>(card->trailingElement());
        ASSERT_NE(chevron, nullptr) << card->objectName().toStdString();
        EXPECT_TRUE(chevronPointsLeft(chevron)) << card->objectName().toStdString();
    }

    micsListed.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.microphoneMenu() != nullptr; }, 20000));
    test::settle();
    EXPECT_EQ(test::shownOne<ZorvaProgressRing>(&screen, QStringLiteral("prayerMicsLoading")), nullptr);
}

// The microphone card looks like the cards around it: an outlined box with a
// round tinted badge before its title, and the drop-down inside the box.
TEST_P(PrayerMushafScreensTest, TheMicrophoneCardIsOutlinedWithARoundBadgeAsTheOthers)
{
    m_present = {{QStringLiteral("usb-1"), QStringLiteral("USB")}};
    PrayerMushafScreen screen(services(true));
    screen.setLayoutDirection(GetParam());
    screen.resize(800, 900);
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.microphoneMenu() != nullptr; }, 20000));
    test::settle();
    auto* micCard = test::shownOne<QWidget>(&screen, QStringLiteral("prayerMicCard"));
    ASSERT_NE(micCard, nullptr);
    ASSERT_TRUE(micCard->isAncestorOf(screen.microphoneMenu())) << "the drop-down stands inside the card";
    // One picture serves all three cards. Widget positions are used directly as pixel positions in
    // it, which holds at a device pixel ratio of 1.
    const QImage drawn = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
    drawn.save(::test::screenshotPath(rtl() ? u"prayer_mushaf_entry_mic_card_ar.png"_qs : u"prayer_mushaf_entry_mic_card_en.png"_qs));
    // A much lower limit than the one used for ink, because outlines and tints are close to their
    // ground. A difference of 4 in each channel adds up to 12 and counts as equal; 5 in each gives
    // 15 and counts as different.
    const auto differ = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 12;
    };
    for (QWidget* card : {screen.quickStartCard(), micCard, screen.chooseCard()}) {
        SCOPED_TRACE(card->objectName().toStdString());
        const QRect box(card->mapTo(&screen, QPoint(0, 0)), card->size());
        // Taken four pixels below the top edge, at the middle of the width: past the outline and
        // above the contents, so it is the card's plain ground.
        const QColor inside = drawn.pixelColor(box.center().x(), box.top() + 4);
        EXPECT_TRUE(differ(drawn.pixelColor(box.center().x(), box.top()), inside)) << "an outline along the top";
        EXPECT_TRUE(differ(drawn.pixelColor(box.left(), box.center().y()), inside)) << "an outline along the side";
        // The badge: the primary tint at its edges' middles, the card's ground at its corners.
        QWidget* badge = nullptr;
        // The badge is recognised by its size of 44 by 44, so changing that size in the cards
        // means changing it here too.
        for (QWidget* child : card->findChildren<QWidget*>())
            if (child->isVisible() && child->width() == 44 && child->height() == 44)
                badge = child;
        ASSERT_NE(badge, nullptr) << "no icon badge";
        const QRect round(badge->mapTo(&screen, QPoint(0, 0)), badge->size());
        // Two pixels in from the middle of the side lies 20 from the centre, inside a circle of
        // radius 22. The corner points below are two in both ways, about 28 from the centre, and
        // so outside it: tint here and plain ground there can only be a rounded shape.
        const QColor tint = drawn.pixelColor(round.left() + 2, round.center().y());
        EXPECT_TRUE(differ(tint, inside)) << "the badge is tinted";
        for (const QPoint corner : {round.topLeft() + QPoint(2, 2), round.bottomRight() - QPoint(2, 2)})
            EXPECT_FALSE(differ(drawn.pixelColor(corner), inside)) << "the badge is round";
    }
}

TEST_P(PrayerMushafScreensTest, TheEntryListsMicrophonesOnceAndAnUnpluggedOneIsTheDefault)
{
    // The saved microphone is deliberately absent from m_present, and an ayah is stored beside it
    // to show later that changing the microphone leaves the rest of the section alone.
    m_data.sections[{"p1", "prayer_mushaf"}] = Json::parse(R"({"micId": "gone", "micLabel": "Gone", "ayah": 14})");
    m_present = {{QStringLiteral("usb-1"), QStringLiteral("USB")}};
    PrayerMushafScreen screen(services(true));
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.microphoneMenu() != nullptr; }, 20000));
    EXPECT_TRUE(screen.quickStartCard());
    EXPECT_FALSE(screen.recognizerCard());
    EXPECT_EQ(m_listings, 1);
    // The saved one is not present: the system default is shown, and the saved choice stays.
    EXPECT_EQ(screen.microphoneMenu()->currentIndex(), 0);
    EXPECT_EQ(screen.selectedMicrophone(), std::nullopt);
    // Showing the default must not write it: a microphone that is unplugged for a day would
    // otherwise be forgotten.
    EXPECT_EQ(m_data.stored("p1", "prayer_mushaf")["micId"], "gone");
    screen.pickMicrophone(m_present[0]);
    test::settle();
    // Entry 0 of the menu is the system default, so the first microphone present is entry 1.
    EXPECT_EQ(screen.microphoneMenu()->currentIndex(), 1);
    EXPECT_EQ(m_data.stored("p1", "prayer_mushaf")["micId"], "usb-1");
    screen.pickMicrophone(std::nullopt);
    test::settle();
    // Choosing the default removes the key instead of storing an empty id, and the ayah survives,
    // so the section is updated and not replaced.
    EXPECT_FALSE(m_data.stored("p1", "prayer_mushaf").contains("micId"));
    EXPECT_EQ(m_data.stored("p1", "prayer_mushaf")["ayah"], 14);

    m_present.clear();
    screen.refreshMicrophones();
    // Waits for the list as well as the message, so the text is not judged while the new listing
    // is still under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.microphoneMessage() != nullptr && screen.microphones(); }, 20000));
    EXPECT_EQ(screen.microphoneMessage()->text(), AppLocalizations::of().prayerMushafNoMics());
    // Two listings in all, the opening one and the refresh: choosing a microphone twice in between
    // did not ask for the inputs again.
    EXPECT_EQ(m_listings, 2);
}

TEST_P(PrayerMushafScreensTest, QuickStartLeavesTheSearchPanelOnceLocatedAndSavesThePlace)
{
    auto screen = reader(true, std::nullopt);
    ASSERT_TRUE(m_source);
    EXPECT_TRUE(screen->searchPanelShown());
    EXPECT_EQ(screen->controller().listening(), PrayerMushafListening::Listening);
    EXPECT_EQ(screen->searchTitle(), AppLocalizations::of().prayerMushafStartReciting());

    // Four words of surah 2, ayah 3 (uq 15) locate the reciter.
    const int first = screensCorpus()->ayahByUq(15)->firstWord;
    // Words 70 to 73 of the corpus, one short of the whole ayah, so the place is found before the
    // ayah is finished. The lit word is the last one heard, first + 3.
    m_source->say(screensHeard(first, first + 4), false);
    test::settle();
    EXPECT_FALSE(screen->searchPanelShown());
    ASSERT_TRUE(screen->view());
    EXPECT_EQ(screen->anchorUq(), 15);
    EXPECT_EQ(screen->view()->litWord(), first + 3);
    const std::optional<QRectF> lit = screen->view()->wordRect(first + 3);
    ASSERT_TRUE(lit);
    // Being lit is not enough: the word must also have been scrolled into the visible part of the
    // column.
    EXPECT_TRUE(screen->view()->viewport()->rect().contains(lit->center().toPoint()));
    // The place is saved after a delay of kSaveDelayMs, so at this point the timer runs and the
    // store does not yet hold an ayah.
    EXPECT_TRUE(screen->saveTimerRunning());
    EXPECT_FALSE(m_data.stored("p1", "prayer_mushaf").contains("ayah"));
    EXPECT_FALSE(screen->positionText().isEmpty());

    // Space pauses, and the paused state stays through hiding and showing the application.
    QTest::keyClick(screen.get(), Qt::Key_Space);
    test::settle();
    EXPECT_EQ(screen->controller().listening(), PrayerMushafListening::Off);
    // The reader was already paused when it was hidden, so coming back must not start it. Only a
    // pause that the hiding itself made is undone on return, as the second round below shows.
    screen->applicationShown(false);
    screen->applicationShown(true);
    test::settle();
    EXPECT_EQ(screen->controller().listening(), PrayerMushafListening::Off);
    // Hidden while listening: paused, then resumed.
    QTest::keyClick(screen.get(), Qt::Key_Space);
    test::settle();
    ASSERT_EQ(screen->controller().listening(), PrayerMushafListening::Listening);
    screen->applicationShown(false);
    test::settle();
    EXPECT_EQ(screen->controller().listening(), PrayerMushafListening::Off);
    // Hiding wrote the place at once.
    test::settle();
    EXPECT_EQ(m_data.stored("p1", "prayer_mushaf")["ayah"], 15);
    screen->applicationShown(true);
    test::settle();
    EXPECT_EQ(screen->controller().listening(), PrayerMushafListening::Listening);

    // A new ayah, then the screen closes before the timer: still written.
    const int next = screensCorpus()->ayahByUq(16)->firstWord;
    // Seven words, 70 to 76, reach two words into uq 16. The anchor moves to a new ayah and the
    // save timer is started again.
    m_source->say(screensHeard(first, next + 2), true);
    test::settle();
    EXPECT_TRUE(screen->saveTimerRunning());
    // Closing writes the pending place without waiting for the timer. The write goes through the
    // fixture's store, which outlives the screen, and the settling that follows lets it finish.
    screen.reset();
    test::settle();
    EXPECT_EQ(m_data.stored("p1", "prayer_mushaf")["ayah"], 16);
    // Read from the shared log because m_source no longer points at anything. One disposal in all
    // means that pausing and resuming kept the same source.
    EXPECT_EQ(m_log->disposes, 1);
}

TEST_P(PrayerMushafScreensTest, FontStepsStopAtTheirBoundsAndOnlyRealChangesAreSaved)
{
    PrayerMushafPrefs prefs;
    // The upper bound, so one more step of 4 would ask for 84 and has to be held at 80.
    prefs.fontSize = 80;
    auto screen = reader(true, 1, prefs);
    EXPECT_FALSE(screen->largerButton()->isEnabled());
    const int started = m_data.updatesStarted;
    QTest::keyClick(screen.get(), Qt::Key_Equal, Qt::ControlModifier);
    test::settle();
    EXPECT_EQ(screen->fontSize(), 80);
    // Counts writes that were begun, which catches a needless save that a comparison of the stored
    // value would miss.
    EXPECT_EQ(m_data.updatesStarted, started);
    QTest::keyClick(screen.get(), Qt::Key_Minus, Qt::ControlModifier);
    test::settle();
    EXPECT_EQ(screen->fontSize(), 76);
    EXPECT_EQ(screen->view()->fontSize(), 76);
    EXPECT_EQ(m_data.stored("p1", "prayer_mushaf")["fontSize"], 76.0);
    EXPECT_TRUE(screen->largerButton()->isEnabled());
    screen->toggleLight();
    test::settle();
    EXPECT_EQ(m_data.stored("p1", "prayer_mushaf")["light"], true);
    // Opening at a chosen ayah neither saves nor announces it.
    EXPECT_FALSE(m_data.stored("p1", "prayer_mushaf").contains("ayah"));
}

TEST_P(PrayerMushafScreensTest, TheStartPickerReadsEveryKindOfDigitAndRefusesWhatIsNotThere)
{
    // uq 14 is two past the twelve ayat of surah 1, so the picker must open at ayah 2 of surah 2.
    // The pages are given as page to first uq.
    PrayerMushafStartPicker picker(screensCorpus(), 14, [] { return std::map<int, int>{{1, 1}, {2, 7}, {3, 13}}; }, nullptr);
    // Opened at ayah 2 of surah 2.
    EXPECT_EQ(picker.surah(), 2);
    EXPECT_EQ(picker.ayahField()->text(), QStringLiteral("2"));
    struct Row {
        QString text;
        std::optional<int> uq;
    };
    // Answers within surah 2, where uq is 12 plus the ayah. An empty field means the first ayah,
    // uq 13; twelve in either set of eastern digits gives 24; spaces around a number are ignored;
    // 13 and 0 fall outside 1 to 12 and give nothing.
    const Row rows[] = {
        {QString(), 13},
        {u"\u0661\u0662"_qs, 24},
        {u"\u06F1\u06F2"_qs, 24},
        {QStringLiteral(" 3 "), 15},
        {QStringLiteral("13"), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
    };
    for (const Row& row : rows) {
        picker.ayahField()->setText(row.text);
        EXPECT_EQ(picker.resolve(), row.uq) << row.text.toStdString();
    }
    // The field still holds the last row's "0", so this submission is refused and the error names
    // the permitted range.
    picker.submit();
    EXPECT_TRUE(picker.invalid());
    EXPECT_EQ(picker.errorText(), picker.rangeText());
    // Typing clears the error at once, without waiting for another submission.
    QTest::keyClicks(picker.ayahField(), QStringLiteral("1"));
    EXPECT_FALSE(picker.invalid());
    // The number belonged to the other surah, so changing the surah empties the field.
    picker.pickSurah(1);
    EXPECT_TRUE(picker.ayahField()->text().isEmpty());

    picker.setBy(PrayerMushafStartPicker::By::Page);
    // Page 2 begins at uq 7 and there is no page 4. Unlike the ayah, an empty page has no default
    // and gives nothing.
    for (const Row& row : {Row{u"\u0662"_qs, 7}, Row{QStringLiteral("4"), std::nullopt}, Row{QString(), std::nullopt}}) {
        picker.pageField()->setText(row.text);
        EXPECT_EQ(picker.resolve(), row.uq) << row.text.toStdString();
    }
    const bool arabic = rtl();
    EXPECT_EQ(picker.rangeText(), arabic ? u"\u0645\u0646 \u0661 \u0625\u0644\u0649 \u0663"_qs : QStringLiteral("From 1 to 3"));
}

// The reader on a window of its own, hidden and minimised as a user or the tray
// would, on the platform's own window system (run on X11 under Xvfb as well):
// X11 never reports the application hidden, so the window is what is followed.
class PrayerMushafHiddenWindowTest : public PrayerMushafScreensTest {};

TEST_P(PrayerMushafHiddenWindowTest, HidingOrMinimisingTheWindowPausesFollowingAndShowingItResumes)
{
    // The window is really hidden and shown in this test, with no direct call to applicationShown,
    // so the watch on the window is covered too. Its events may arrive late, which is why each
    // state is waited for.
    auto screen = reader(true, 15);
    ASSERT_TRUE(m_source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->controller().listening() == PrayerMushafListening::Listening; }, 5000));
    // Reciting on into ayah 16 (uq 16) leaves a place to be written.
    const int first = screensCorpus()->ayahByUq(15)->firstWord;
    const int next = screensCorpus()->ayahByUq(16)->firstWord;
    m_source->say(screensHeard(first, next + 2), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->saveTimerRunning(); }, 5000));

    // Hidden (closed to the tray): paused at once, and the place written.
    screen->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->controller().listening() == PrayerMushafListening::Off; }, 5000));
    EXPECT_EQ(m_data.stored("p1", "prayer_mushaf")["ayah"], 16);
    // The place was written by the hiding itself, so the timer has nothing left to do and must be
    // stopped.
    EXPECT_FALSE(screen->saveTimerRunning());
    screen->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->controller().listening() == PrayerMushafListening::Listening; }, 5000));

    // Minimised: the same.
    screen->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->controller().listening() == PrayerMushafListening::Off; }, 5000));
    screen->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->controller().listening() == PrayerMushafListening::Listening; }, 5000));

    // Paused by the user first: hiding and showing leave it paused.
    QTest::keyClick(screen.get(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->controller().listening() == PrayerMushafListening::Off; }, 5000));
    screen->hide();
    // The state is expected to stay Off throughout, so there is no change to wait for; the events
    // are settled instead, to give a mistaken resume the chance to happen.
    test::settle();
    screen->show();
    test::settle();
    EXPECT_EQ(screen->controller().listening(), PrayerMushafListening::Off);
}

// One direction is enough, as pausing does not depend on the layout. Tests belong to the fixture
// they name, so deriving from PrayerMushafScreensTest does not run that suite's tests a second
// time here.
INSTANTIATE_TEST_SUITE_P(Window, PrayerMushafHiddenWindowTest, ::testing::Values(Qt::LeftToRight), test::directionName);

// The picker's title, labels and fields keep clear of its dialog's edges: a text
// laid right up to the edge loses the first letter of an Arabic line there.
TEST_P(PrayerMushafScreensTest, TheStartPickerKeepsItsTextsClearOfTheDialogsEdges)
{
    std::unique_ptr<QWidget> window = showWindow(QSize(900, 760));
    // The task is kept and not yet waited for: the picker answers only when its dialog closes, so
    // waiting here would hold the test up before it could look at the dialog.
    QCoro::Task<std::optional<int>> picking =
        showPrayerMushafStartPicker(window.get(), screensCorpus(), 14, [] { return std::map<int, int>{{1, 1}, {2, 7}}; });
    test::settle();
    auto* dialog = window->findChild<ZorvaDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QImage still = dialog->surface()->grab().toImage();
    still.save(::test::screenshotPath(rtl() ? u"prayer_mushaf_start_picker_ar.png"_qs : u"prayer_mushaf_start_picker_en.png"_qs));
    // A point near the top edge, at the middle of the width, taken as the dialog's plain ground.
    const QColor fill = still.pixelColor(still.width() / 2, 4);
    int ink = 0;
    // Both sides are sampled in mirrored columns, 2 to 10 from the left and the same from the
    // right, because an Arabic line begins at the right edge and an English one at the left.
    for (int y = 16; y < still.height() - 16; ++y)
        for (const int x : {2, 4, 6, 8, 10, still.width() - 11, still.width() - 9, still.width() - 7, still.width() - 5,
                            still.width() - 3}) {
            const QColor c = still.pixelColor(x, y);
            if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 90)
                ++ink;
        }
    EXPECT_EQ(ink, 0) << "pixels drawn within 10 px of the dialog's sides";
    dialog->dismiss();
    test::settle();
    // Dismissing the dialog ends the waiting task with no answer, which a caller must be able to
    // tell from a chosen ayah.
    EXPECT_EQ(test::wait(std::move(picking)), std::nullopt);
}

ZORVA_IN_BOTH_DIRECTIONS(PrayerMushafScreensTest);

} // namespace
} // namespace zorva
