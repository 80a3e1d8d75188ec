// The voice search window over the scripted speech source and an index of
// placeholder ayahs, on the fake clock.

#include "features/quran_voice_search/voice_search_window.h"

#include "features/quran_voice_search/voice_search_index.h"
#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/scripted_speech_source.h"
#include "support/wait.h"
#include "utils/json.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

// Placeholder words of Arabic letters.
const QString kA = QStringLiteral("ابتثج");
// The four words have no letter in common, so a hit must come from the word itself and not from a
// likeness to another.
const QString kB = QStringLiteral("حخدذر");
const QString kC = QStringLiteral("زسشصض");
const QString kD = QStringLiteral("طظعغف");

// Owns what the window borrows by pointer or reference: the index, the clock, the profiles and the
// packs. A window held in a test's local variable is destroyed before them.
class VoiceSearchWindowTest : public ::testing::Test {
protected:
    VoiceSearchWindowTest()
        : index([this]() -> QCoro::Task<std::vector<VoiceSearchEntry>> {
              if (holdIndex)
                  co_await qCoro(&indexGate, &test::Gate::opened);
              // The third word stands in both ayahs: 40 holds words A, B and C, and 90 holds C and
              // D. A query with C can therefore touch both.
              co_return std::vector<VoiceSearchEntry>{{40, kA + u' ' + kB + u' ' + kC}, {90, kC + u' ' + kD}};
          })
    {
    }
    // Shows the window without a dialog, so its outcome is seen only through the finished signal.
    // The fields finished and result are not reset here; a test that opens a second window clears
    // them itself.
    std::unique_ptr<VoiceSearchWindow> open()
    {
        VoiceSearchServices services;
        services.index = &index;
        services.clock = &clock;
        services.speech.profiles = &tools;
        services.speech.packs = &packs;
        // Reads the field at each call, so a test can install the model after the window has
        // opened.
        services.speech.speech.modelPath = [this] { return modelPath; };
        services.speech.speech.makeSource = [this](const QString& path, const std::optional<SpeechMicrophone>& mic) {
            madeWith = {path, mic};
            auto made = std::make_unique<test::ScriptedSpeechSource>(log);
            // The window takes ownership of the source; the QPointer only watches it and becomes
            // null when it is deleted.
            source = made.get();
            return std::unique_ptr<PrayerSpeechSource>(std::move(made));
        };
        auto window = std::make_unique<VoiceSearchWindow>(services);
        QObject::connect(window.get(), &VoiceSearchWindow::finished,
                         [this](const std::optional<mushafcore::QuranVoiceSearchResult>& r) {
                             finished = true;
                             result = r;
                         });
        window->show();
        // Lets open() read the microphone choice and start the session before the test looks at
        // the window.
        test::settle();
        return window;
    }
    // The tests pass the whole text heard so far each time, not just the new word.
    void say(const QString& text)
    {
        source->say(text, false);
        test::settle();
    }

    class Packs : public Observable {
    public:
        void installed() { notifyChanged(); }
    } packs;
    // The index's text is held back while `holdIndex` is set, so a test can act
    // while a search waits for it.
    bool holdIndex = false;
    test::Gate indexGate;
    VoiceSearchIndex index;
    test::FakeClock clock;
    test::FakeToolData tools;
    std::optional<QString> modelPath = QStringLiteral("/models/speech.bin");
    std::shared_ptr<test::ScriptedSpeechLog> log = std::make_shared<test::ScriptedSpeechLog>();
    QPointer<test::ScriptedSpeechSource> source;
    std::pair<QString, std::optional<SpeechMicrophone>> madeWith;
    bool finished = false;
    std::optional<mushafcore::QuranVoiceSearchResult> result;
};

TEST_F(VoiceSearchWindowTest, TheSearchButtonWaitsForTwoWordsAndAConfidentHitOpensFirst)
{
    tools.sections[{QStringLiteral("p1"), QStringLiteral("prayer_mushaf")}] =
        parseJson(QByteArray(R"({"micId": "usb-1", "micLabel": "Desk microphone"})"));
    auto window = open();
    EXPECT_EQ(madeWith.first, u"/models/speech.bin");
    EXPECT_EQ(madeWith.second, (SpeechMicrophone{u"usb-1"_qs, u"Desk microphone"_qs}));
    ASSERT_EQ(window->session()->phase(), VoiceSearchPhase::listening);
    ASSERT_NE(window->searchButton(), nullptr);
    EXPECT_FALSE(window->searchButton()->isEnabled());
    say(kA);
    EXPECT_FALSE(window->searchButton()->isEnabled());
    say(kA + u' ' + kB);
    EXPECT_TRUE(window->searchButton()->isEnabled());
    say(kA + u' ' + kB + u' ' + kC);
    window->searchButton()->click();
    test::settle();
    ASSERT_TRUE(finished);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->query, kA + u' ' + kB + u' ' + kC);
    // Ayah 90 shares only word C with this query, one word of three, and is not among the hits.
    EXPECT_EQ(result->ayahUqs, (std::vector<int>{40}));
    EXPECT_TRUE(result->openFirst);
    // Destroyed before the count is read: finishing and destroying together must dispose of the
    // source exactly once.
    window.reset();
    test::settle();
    EXPECT_EQ(log->disposes, 1);
}

TEST_F(VoiceSearchWindowTest, TwoWordsNeverOpenFirstAndTooLittleHeardAsksForMore)
{
    auto window = open();
    say(kC + u' ' + kD);
    clock.advanceAndSettle(2200ms);
    ASSERT_TRUE(result);
    // C and D are all of ayah 90, while ayah 40 has only C, so 90 comes first.
    EXPECT_EQ(result->ayahUqs, (std::vector<int>{90, 40}));
    EXPECT_FALSE(result->openFirst);

    // The first window is still alive and writes to the same fields, but it has already emitted
    // its one finished signal, so from here on only the second can set them.
    finished = false;
    result.reset();
    auto second = open();
    clock.advanceAndSettle(8000ms);
    EXPECT_FALSE(finished);
    EXPECT_EQ(second->message(), AppLocalizations::of().voiceSearchNothingHeard());
    ASSERT_NE(second->retryButton(), nullptr);
    second->retryButton()->click();
    test::settle();
    EXPECT_EQ(second->message(), std::nullopt);
    EXPECT_EQ(second->session()->phase(), VoiceSearchPhase::listening);
    say(kD);
    clock.advanceAndSettle(8000ms);
    EXPECT_EQ(second->message(), AppLocalizations::of().voiceSearchOneWord());
}

TEST_F(VoiceSearchWindowTest, NoMatchAndStartFailuresAreToldAndNothingCloses)
{
    auto window = open();
    // Two words, so that the search passes the word limit and really asks the index.
    say(QStringLiteral("قكلمن هويبت"));
    clock.advanceAndSettle(2200ms);
    EXPECT_FALSE(finished);
    EXPECT_EQ(window->message(), AppLocalizations::of().voiceSearchNoMatch());
    EXPECT_EQ(window->statusText(), AppLocalizations::of().voiceSearchNoMatch());

    // A retry keeps the session and its source, so the error set on the source now is met at the
    // next start.
    source->startError = std::make_exception_ptr(PrayerRecognizerUnavailableException());
    window->retry();
    test::settle();
    EXPECT_EQ(window->message(), AppLocalizations::of().voiceSearchRecognizerFailed());
}

TEST_F(VoiceSearchWindowTest, WithoutTheModelItOffersThePackAndListensOnceInstalled)
{
    modelPath.reset();
    auto window = open();
    EXPECT_EQ(window->body(), u"offer");
    EXPECT_EQ(window->session(), nullptr);
    // The path has to be there before the signal, because the window reads it while handling the
    // change.
    modelPath = QStringLiteral("/models/new.bin");
    packs.installed();
    test::settle();
    EXPECT_EQ(window->body(), u"listening");
    ASSERT_NE(window->session(), nullptr);
    EXPECT_EQ(window->session()->phase(), VoiceSearchPhase::listening);
    EXPECT_EQ(madeWith.second, std::nullopt);
}

TEST_F(VoiceSearchWindowTest, ClosingWhileTheSearchRunsGivesNoResult)
{
    // Set before the window opens, since its constructor already starts loading the index.
    holdIndex = true;
    auto window = open();
    say(kA + u' ' + kB + u' ' + kC);
    window->searchNow();
    // The loader waits for the gate's signal and would miss one sent earlier, so the gate is
    // opened only once building has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return index.isBuilding(); }, 30'000));
    // Destroys the window while the index is held back. Work that resumes after the gate opens
    // must notice this and leave without emitting a result.
    window.reset();
    indexGate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return index.isReady(); }, 30'000));
    test::drain();
    EXPECT_FALSE(result.has_value());
}

// The window hidden or minimised while the user recites, on the platform's own
// window system (run on X11 under Xvfb as well): listening ends and what was
// heard so far is searched.
class VoiceSearchHiddenWindowTest : public VoiceSearchWindowTest {};

TEST_F(VoiceSearchHiddenWindowTest, HidingOrMinimisingTheWindowEndsListeningAndSearchesWhatWasHeard)
{
    for (const bool minimise : {false, true}) {
        SCOPED_TRACE(minimise ? "minimised" : "hidden");
        finished = false;
        result.reset();
        auto window = open();
        ASSERT_EQ(window->session()->phase(), VoiceSearchPhase::listening);
        say(kA + u' ' + kB + u' ' + kC);
        if (minimise)
            window->showMinimized();
        else
            window->hide();
        // The fake clock is not moved here, so it must be the hiding or minimising that ends
        // listening.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 30000)) << "listening ended with the window";
        ASSERT_TRUE(result);
        EXPECT_EQ(result->query, kA + u' ' + kB + u' ' + kC);
        EXPECT_EQ(result->ayahUqs, (std::vector<int>{40}));
    }
}

} // namespace
} // namespace zorva
