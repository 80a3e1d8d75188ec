#pragma once
// The ground of the recorders' tests: one private PulseAudio a process
// (sound_server.h) whose microphone hears a steady tone, plugged in before each
// test; the ways a microphone is refused; and the devices a recorder is made on,
// with the desktop's word set by the test. Qt's device list connects to the sound
// server once a process: a suite on this ground runs in a process of its own.

#include "platform/voice_take_audio.h"
#include "support/sound_server.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva::test {

class RecordingTest : public ::testing::Test {
public:
    // Long enough for a sanitized build beside a full parallel test run.
    static constexpr int kSoundWaitMs = 30000;

protected:
    struct Refusal {
        const char* what;
        bool plugged;
        bool desktopAllows;
    };
    static inline const Refusal kRefusals[] = {
        {"no input device", false, true},
        {"the desktop refuses", true, false},
    };

    static void SetUpTestSuite()
    {
        sound = new SoundServer;
        ASSERT_TRUE(sound->start()) << "pulseaudio and pactl are needed";
        ASSERT_TRUE(sound->plugMicrophone());
        ASSERT_TRUE(sound->playTone()) << "sox and paplay are needed";
    }
    static void TearDownTestSuite()
    {
        delete sound;
        sound = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(plug(true)) << "the microphone is listed"; }

    // Plugs the microphone in or takes it away, and waits until Qt's device list follows.
    static bool plug(bool plugged)
    {
        if (!(plugged ? sound->plugMicrophone() : sound->unplugMicrophone()))
            return false;
        return QTest::qWaitFor([plugged] { return QMediaDevices::defaultAudioInput().isNull() != plugged; },
                               kSoundWaitMs);
    }
    // The microphone as the refusal has it.
    bool refuse(const Refusal& refusal)
    {
        desktopAllows = refusal.desktopAllows;
        return plug(refusal.plugged);
    }
    VoiceTakeDevices devices()
    {
        VoiceTakeDevices made;
        made.microphoneAllowed = [this] { return desktopAllows; };
        return made;
    }

    static inline SoundServer* sound = nullptr;
    bool desktopAllows = true;
};

} // namespace zorva::test
