#pragma once
// The two codecs of the voice link, both at 16 kHz mono: raw PCM (id 1), which
// conceals a lost frame by a fading repeat of the last one, and Opus through the
// plug-in library (id 2), which conceals with the decoder and rebuilds a lost
// frame from the forward error correction carried by the next packet. Each end
// picks Opus when the library binds and PCM otherwise; nothing is negotiated.

#include "features/lan/zorva_opus.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zorva {

class VoiceCodecException : public std::runtime_error {
public:
    explicit VoiceCodecException(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

class VoiceCodec {
public:
    static constexpr int kSampleRate = 16'000;
    // d ms of audio is d × 16 samples.
    static constexpr int samplesFor(int ms) { return ms * kSampleRate / 1000; }

    virtual ~VoiceCodec() = default;
    virtual int id() const = 0;
    // Throws VoiceCodecException when the samples cannot be coded.
    virtual QByteArray encode(const std::vector<int16_t>& samples) = 0;
    // Throws VoiceCodecException for a payload that does not decode.
    virtual std::vector<int16_t> decode(const QByteArray& payload) = 0;
    // Stands in for `ms` of lost audio; never fails.
    virtual std::vector<int16_t> conceal(int ms) = 0;
    // The lost frame rebuilt from the payload of the one after it, when the codec can.
    virtual std::optional<std::vector<int16_t>> recoverFrom(const QByteArray& next, int ms) = 0;
    virtual void reset() = 0;
    virtual void dispose() = 0;
};

class PcmVoiceCodec final : public VoiceCodec {
public:
    static constexpr int kId = 1;
    // A gap repeats the last frame at this share of its level, fading to nothing.
    static constexpr double kConcealLevel = 0.7;

    int id() const override { return kId; }
    QByteArray encode(const std::vector<int16_t>& samples) override;
    std::vector<int16_t> decode(const QByteArray& payload) override;
    std::vector<int16_t> conceal(int ms) override;
    std::optional<std::vector<int16_t>> recoverFrom(const QByteArray&, int) override { return std::nullopt; }
    void reset() override { m_last.clear(); }
    void dispose() override {}

private:
    std::vector<int16_t> m_last;
};

class OpusVoiceCodec final : public VoiceCodec {
public:
    static constexpr int kId = 2;

    // Nothing when the library is not bound or refuses a handle.
    static std::unique_ptr<OpusVoiceCodec> tryCreate(ZorvaOpusLibrary& library = ZorvaOpusLibrary::shared());
    explicit OpusVoiceCodec(std::unique_ptr<ZorvaOpus> opus) : m_opus(std::move(opus)) {}

    int id() const override { return kId; }
    QByteArray encode(const std::vector<int16_t>& samples) override;
    std::vector<int16_t> decode(const QByteArray& payload) override;
    std::vector<int16_t> conceal(int ms) override;
    std::optional<std::vector<int16_t>> recoverFrom(const QByteArray& next, int ms) override;
    void reset() override { m_opus->reset(); }
    void dispose() override { m_opus->dispose(); }

private:
    std::unique_ptr<ZorvaOpus> m_opus;
};

} // namespace zorva
