#pragma once
// The host side of the channel "zorva/pcm_player": answers its methods (start,
// write, flush, queuedBytes, stop, setOutput) with the native PCM player library, opened by
// its absolute path. Without the library the channel keeps no handler, and the app
// hears that live audio is not available here.

#include "platform/method_channel.h"

#include <QString>

namespace zorva {

inline constexpr const char* kPcmPlayerChannelName = "zorva/pcm_player";

// The process's channel to the player, made on first use and kept for the run.
MethodChannel& pcmPlayerChannel();

class PcmPlayerPlugin {
public:
    explicit PcmPlayerPlugin(QString libraryPath);
    // Stops the player and lets go of the channel it answers.
    ~PcmPlayerPlugin();
    PcmPlayerPlugin(const PcmPlayerPlugin&) = delete;
    PcmPlayerPlugin& operator=(const PcmPlayerPlugin&) = delete;

    // Whether the library bound and made its player.
    bool available() const { return m_player != nullptr; }
    // Installs the handler on the host end; nothing when the library is not available.
    void registerWith(MethodChannelEnd& hostEnd);

    // The library's exports, bound once per library file for the run.
    struct Bindings;

private:
    void answer(const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply);

    const Bindings* m_bindings = nullptr;
    void* m_player = nullptr;
    QPointer<MethodChannelEnd> m_end;
};

} // namespace zorva
