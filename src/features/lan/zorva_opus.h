#pragma once
// The app side of the Opus plug-in library zorva_opus: its twelve C functions bound
// by name at run time, and one encoder/decoder handle per instance. The library is
// opened by an absolute path only (never a name the loader would search for), once
// per library per run: when opening or any lookup fails, every later request gets
// nothing at once and the voice link sends raw PCM instead.

#include "platform/plugin_library.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

struct ZorvaOpusBindings {
    void* (*create)(int32_t sampleRate, int32_t channels, int32_t bitrate, int32_t lossPercent, int32_t* error) =
        nullptr;
    void (*destroy)(void* handle) = nullptr;
    int16_t* (*pcmIn)(void* handle) = nullptr;
    int16_t* (*pcmOut)(void* handle) = nullptr;
    uint8_t* (*packetIn)(void* handle) = nullptr;
    uint8_t* (*packetOut)(void* handle) = nullptr;
    int32_t (*encode)(void* handle, int32_t samples) = nullptr;
    int32_t (*decode)(void* handle, int32_t packetBytes, int32_t maxSamples) = nullptr;
    int32_t (*conceal)(void* handle, int32_t samples) = nullptr;
    int32_t (*recover)(void* handle, int32_t packetBytes, int32_t samples) = nullptr;
    void (*reset)(void* handle) = nullptr;
    const char* (*version)() = nullptr;
};

// The binding table of one library file, built on the first request.
class ZorvaOpusLibrary : public PluginBinding<ZorvaOpusBindings> {
public:
    using Bindings = ZorvaOpusBindings;

    explicit ZorvaOpusLibrary(QString absolutePath);

    // The library of this installation, shared by every link of the process.
    static ZorvaOpusLibrary& shared();
    // Where that library lives, as the build put it.
    static QString installedPath();
};

class ZorvaOpus {
public:
    static constexpr int kSampleRate = 16'000;
    static constexpr int kChannels = 1;
    static constexpr int kBitrate = 24'000;
    static constexpr int kExpectedLossPercent = 10;
    static constexpr int kMaxSamples = 5'760;
    static constexpr int kMaxPacketBytes = 1'275;

    // An instance with a fresh handle, or nothing when the library is not bound or
    // refuses to make one.
    static std::unique_ptr<ZorvaOpus> open(ZorvaOpusLibrary& library = ZorvaOpusLibrary::shared());
    ~ZorvaOpus();
    ZorvaOpus(const ZorvaOpus&) = delete;
    ZorvaOpus& operator=(const ZorvaOpus&) = delete;

    bool isDisposed() const { return m_handle == nullptr; }

    std::optional<QByteArray> encode(const std::vector<int16_t>& samples);
    std::optional<std::vector<int16_t>> decode(const QByteArray& packet);
    std::optional<std::vector<int16_t>> conceal(int samples);
    std::optional<std::vector<int16_t>> recover(const QByteArray& packet, int samples);
    void reset();
    // Frees the handle; later calls give nothing.
    void dispose();

private:
    ZorvaOpus(const ZorvaOpusLibrary::Bindings& bindings, void* handle) : m_bindings(bindings), m_handle(handle) {}
    std::optional<std::vector<int16_t>> samplesOut(int32_t result) const;
    bool packetFits(const QByteArray& packet) const;

    const ZorvaOpusLibrary::Bindings& m_bindings;
    void* m_handle;
};

} // namespace zorva
