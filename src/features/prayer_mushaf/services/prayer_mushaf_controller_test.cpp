// The listening status of the prayer mushaf controller over a scripted source, what
// its transcripts move, and the preferences its screens keep.

#include "features/prayer_mushaf/services/prayer_mushaf_controller.h"
#include "features/prayer_mushaf/services/prayer_mushaf_store.h"
#include "features/prayer_mushaf/services/whisper_speech_source.h"

#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/scripted_speech_source.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace zorva {
namespace {

// Neutral placeholder words (never scripture): "book pen house", "door light sun",
// then a second surah "moon star".
std::shared_ptr<const PrayerMushafCorpus> controllerCorpus()
{
    static const std::shared_ptr<const PrayerMushafCorpus> corpus = std::make_shared<const PrayerMushafCorpus>(
        PrayerMushafCorpus::build({
            {1, {}, 1, u"\u0643\u062A\u0627\u0628 \u0642\u0644\u0645 \u0628\u064A\u062A"_qs, 1},
            {2, {}, 1, u"\u0628\u0627\u0628 \u0646\u0648\u0631 \u0634\u0645\u0633"_qs, 2},
            {1, {}, 2, u"\u0642\u0645\u0631 \u0646\u062C\u0645"_qs, 3},
        }));
    return corpus;
}

const QString kControllerBookPen = u"\u0643\u062A\u0627\u0628 \u0642\u0644\u0645"_qs;
const QString kControllerBookPenHouse = u"\u0643\u062A\u0627\u0628 \u0642\u0644\u0645 \u0628\u064A\u062A"_qs;
const QString kControllerIntoDoor = u"\u0643\u062A\u0627\u0628 \u0642\u0644\u0645 \u0628\u064A\u062A \u0628\u0627\u0628"_qs;

struct ControllerRig {
    std::shared_ptr<test::ScriptedSpeechLog> log = std::make_shared<test::ScriptedSpeechLog>();
    test::ScriptedSpeechSource* source = nullptr;
    std::unique_ptr<PrayerMushafController> controller;

    explicit ControllerRig(std::optional<int> startWord = 0)
    {
        auto owned = std::make_unique<test::ScriptedSpeechSource>(log);
        source = owned.get();
        controller = std::make_unique<PrayerMushafController>(controllerCorpus(), std::move(owned), startWord);
    }
};

TEST(PrayerMushafControllerTest, ListeningStatusFollowsStartsPausesAndFailures)
{
    using L = PrayerMushafListening;
    // A start that fails tells why; the next one may succeed.
    struct FailureRow {
        std::exception_ptr error;
        L status;
    };
    const FailureRow rows[] = {
        {std::make_exception_ptr(PrayerMicUnavailableException()), L::NoMicrophone},
        {std::make_exception_ptr(PrayerRecognizerUnavailableException()), L::Unavailable},
        {std::make_exception_ptr(std::runtime_error("the device went away")), L::Failed},
    };
    for (const FailureRow& row : rows) {
        ControllerRig rig;
        rig.source->startError = row.error;
        test::wait(rig.controller->start());
        EXPECT_EQ(rig.controller->listening(), row.status);
        test::wait(rig.controller->start());
        EXPECT_EQ(rig.controller->listening(), L::Listening);
        EXPECT_EQ(rig.log->starts, 2);
    }

    // A pause while the start runs wins: once the start completes, the microphone
    // is closed again and the status stays off.
    ControllerRig rig;
    test::Gate gate;
    rig.source->holdStart = &gate;
    QCoro::Task<> starting = rig.controller->start();
    EXPECT_EQ(rig.controller->listening(), L::Preparing);
    // A second start while preparing does nothing.
    test::wait(rig.controller->start());
    EXPECT_EQ(rig.log->starts, 1);
    test::wait(rig.controller->pause());
    EXPECT_EQ(rig.controller->listening(), L::Off);
    rig.source->holdStart = nullptr;
    gate.open();
    test::wait(std::move(starting));
    EXPECT_EQ(rig.controller->listening(), L::Off);
    EXPECT_FALSE(rig.log->capturing);
    EXPECT_EQ(rig.log->stops, 2);

    // A recognition error while listening fails and stops the source; one after a
    // pause is ignored.
    test::wait(rig.controller->start());
    ASSERT_EQ(rig.controller->listening(), L::Listening);
    rig.source->breakDown(QStringLiteral("decode failed"));
    EXPECT_EQ(rig.controller->listening(), L::Failed);
    test::settle();
    EXPECT_FALSE(rig.log->capturing);
    test::wait(rig.controller->start());
    test::wait(rig.controller->pause());
    rig.source->breakDown(QStringLiteral("late"));
    EXPECT_EQ(rig.controller->listening(), L::Off);

    // Disposed: the source is let go, nothing more is told.
    QSignalSpy told(rig.controller.get(), &Observable::changed);
    rig.controller->dispose();
    test::settle();
    EXPECT_EQ(rig.log->disposes, 1);
    test::wait(rig.controller->start());
    EXPECT_EQ(told.count(), 0);
}

TEST(PrayerMushafControllerTest, WithoutASourceItStaysOffButAnchorsStillMove)
{
    PrayerMushafController controller(controllerCorpus(), nullptr, std::nullopt);
    EXPECT_FALSE(controller.hasRecognizer());
    EXPECT_FALSE(controller.focusWord());
    test::wait(controller.start());
    EXPECT_EQ(controller.listening(), PrayerMushafListening::Off);
    QSignalSpy told(&controller, &Observable::changed);
    controller.anchorAt(1000);
    EXPECT_EQ(controller.focus().value(), 7);
    EXPECT_EQ(controller.highlight().value(), std::nullopt);
    EXPECT_EQ(controller.currentAyah()->uq, 3);
    EXPECT_EQ(told.count(), 1);
}

TEST(PrayerMushafControllerTest, TranscriptsMoveTheWordsAndANewAyahIsTold)
{
    ControllerRig rig;
    // Not listening yet: transcripts are ignored.
    rig.source->say(kControllerBookPen, false);
    EXPECT_EQ(rig.controller->highlight().value(), std::nullopt);
    test::wait(rig.controller->start());

    QSignalSpy told(rig.controller.get(), &Observable::changed);
    QSignalSpy lit(&rig.controller->highlight(), &Observable::changed);
    rig.source->say(kControllerBookPen, false);
    // A new word in the same ayah moves the words without telling the controller's listeners.
    EXPECT_EQ(rig.controller->highlight().value(), 1);
    EXPECT_EQ(rig.controller->focus().value(), 1);
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(lit.count(), 1);
    // The same transcript again moves nothing.
    rig.source->say(kControllerBookPen, false);
    EXPECT_EQ(lit.count(), 1);
    rig.source->say(kControllerBookPenHouse, false);
    EXPECT_EQ(told.count(), 0);
    // Into the next ayah: told.
    rig.source->say(kControllerIntoDoor, true);
    EXPECT_EQ(rig.controller->highlight().value(), 3);
    EXPECT_EQ(rig.controller->currentAyah()->uq, 2);
    EXPECT_EQ(told.count(), 1);
}

TEST(PrayerMushafStoreTest, StoredValuesLoadWithinTheirRanges)
{
    struct StoredRow {
        const char* section;
        PrayerMushafPrefs prefs;
    };
    const SpeechMicrophone usb{QStringLiteral("usb-1"), QStringLiteral("USB")};
    const SpeechMicrophone bare{QStringLiteral("usb-1"), QStringLiteral("usb-1")};
    const StoredRow rows[] = {
        {R"({})", {}},
        {R"({"ayah": 6236, "fontSize": 60.5, "light": true, "micId": "usb-1", "micLabel": "USB"})", {6236, 60.5, true, usb}},
        {R"({"ayah": 0, "fontSize": 12, "light": 1, "micId": ""})", {std::nullopt, 28.0, false, std::nullopt}},
        {R"({"ayah": 6237, "fontSize": 100, "light": "true", "micId": "usb-1"})", {std::nullopt, 80.0, false, bare}},
        {R"({"ayah": 2.0, "fontSize": "44", "micId": 7, "micLabel": "USB"})", {}},
    };
    for (const StoredRow& row : rows)
        EXPECT_EQ(PrayerMushafPrefs::fromJson(Json::parse(row.section)), row.prefs) << row.section;
}

TEST(PrayerMushafStoreTest, SavesKeepOtherKeysRunInOrderAndClamp)
{
    test::FakeToolData data;
    data.sections[{"p1", "prayer_mushaf"}] = Json::parse(R"({"other": [1], "light": true})");
    PrayerMushafStore store(data);

    test::Gate gate;
    data.hold = &gate;
    QCoro::Task<> first = store.saveAyah(255);
    QCoro::Task<> second = store.saveFontSize(100);
    QCoro::Task<> third = store.saveMicrophone(SpeechMicrophone{QStringLiteral("usb-1"), QStringLiteral("USB")});
    data.hold = nullptr;
    gate.open();
    test::wait(std::move(first));
    test::wait(std::move(second));
    test::wait(std::move(third));
    EXPECT_EQ(data.stored("p1", "prayer_mushaf"),
              Json::parse(R"({"other": [1], "light": true, "ayah": 255, "fontSize": 80.0, "micId": "usb-1", "micLabel": "USB"})"));
    const PrayerMushafPrefs loaded = test::wait(store.load());
    EXPECT_EQ(loaded.ayah, 255);
    EXPECT_EQ(loaded.fontSize, 80.0);

    // Out of range: nothing is written.
    const int started = data.updatesStarted;
    test::wait(store.saveAyah(0));
    test::wait(store.saveAyah(6237));
    EXPECT_EQ(data.updatesStarted, started);

    test::wait(store.saveMicrophone(std::nullopt));
    test::wait(store.saveLight(false));
    EXPECT_EQ(data.stored("p1", "prayer_mushaf"),
              Json::parse(R"({"other": [1], "light": false, "ayah": 255, "fontSize": 80.0})"));

    // A failed write fails its caller and does not hold up the next.
    data.failUpdates = 1;
    EXPECT_THROW(test::wait(store.saveFontSize(30)), std::runtime_error);
    test::wait(store.saveFontSize(20));
    EXPECT_EQ(data.stored("p1", "prayer_mushaf")["fontSize"], 28.0);

    // No active profile: defaults, and no write.
    data.active.reset();
    EXPECT_EQ(test::wait(store.load()), PrayerMushafPrefs{});
    const int before = data.updatesStarted;
    test::wait(store.saveLight(true));
    EXPECT_EQ(data.updatesStarted, before);
}

} // namespace
} // namespace zorva
