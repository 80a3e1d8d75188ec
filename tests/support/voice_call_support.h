#pragma once
// The devices of a call engine in tests: a scripted microphone, a given player
// and codec, bound to one loopback address on a chosen voice port.

#include "features/read_teacher/voice_call_engine.h"
#include "support/voice_link_support.h"

#include <QHostAddress>

namespace zorva::test {

inline VoiceCallDevices callEngineDevices(ScriptedMicrophone::Script& script, ZorvaPcmPlayer& player,
                                          ZorvaOpusLibrary& opus, const char* address, quint16 port)
{
    VoiceCallDevices devices;
    devices.link.makeRecorder = [&script]() -> std::unique_ptr<MicrophoneStream> {
        return std::make_unique<ScriptedMicrophone>(script);
    };
    devices.link.player = &player;
    devices.link.opus = &opus;
    devices.link.bindAddress = QHostAddress(QString::fromLatin1(address));
    devices.localPort = port;
    return devices;
}

} // namespace zorva::test
