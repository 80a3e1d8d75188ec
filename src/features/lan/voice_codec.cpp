/*
 * Turns 16-bit samples into packet payloads and back, PCM by itself and Opus through the ZorvaOpus
 * handle it owns. Where that handle returns an empty optional, encode and decode throw, conceal
 * falls back to silence and recoverFrom passes the empty result on. PCM decoding also leaves its
 * samples in m_last, which conceal reads, so a PCM gap depends on the latest payload decoded.
 */
#include "features/lan/voice_codec.h"

#include "l10n/app_localizations.h"

#include <QtEndian>

#include <cmath>

namespace zorva {

VoiceCodecException::VoiceCodecException(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

QByteArray PcmVoiceCodec::encode(const std::vector<int16_t>& samples)
{
    QByteArray bytes(qsizetype(samples.size()) * 2, Qt::Uninitialized);
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], bytes.data() + i * 2);
    return bytes;
}

std::vector<int16_t> PcmVoiceCodec::decode(const QByteArray& payload)
{
    // A trailing odd byte is half a sample and goes.
    std::vector<int16_t> samples(size_t(payload.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<int16_t>(payload.constData() + i * 2);
    // Set here and not in conceal, so a second gap in a row starts again from decoded audio.
    m_last = samples;
    return samples;
}

std::vector<int16_t> PcmVoiceCodec::conceal(int ms)
{
    const int n = samplesFor(ms);
    // A negative length must be clamped before the cast, as size_t would turn it into a huge size.
    std::vector<int16_t> samples(size_t(std::max(n, 0)), 0);
    if (m_last.empty())
        return samples;
    const size_t length = m_last.size();
    for (int i = 0; i < n; ++i) {
        // Falls from 1 to 1/n across the whole gap: with n = 320, a stored 1000 gives 700 at i = 0
        // and 350 at i = 160.
        const double fade = 1.0 - double(i) / double(n);
        samples[size_t(i)] = int16_t(std::round(double(m_last[size_t(i) % length]) * fade * kConcealLevel));
    }
    return samples;
}

std::unique_ptr<OpusVoiceCodec> OpusVoiceCodec::tryCreate(ZorvaOpusLibrary& library)
{
    std::unique_ptr<ZorvaOpus> opus = ZorvaOpus::open(library);
    if (!opus)
        return nullptr;
    return std::make_unique<OpusVoiceCodec>(std::move(opus));
}

QByteArray OpusVoiceCodec::encode(const std::vector<int16_t>& samples)
{
    std::optional<QByteArray> packet = m_opus->encode(samples);
    if (!packet)
        throw VoiceCodecException(AppLocalizations::of().lanVoiceEncodeFailed());
    return *std::move(packet);
}

std::vector<int16_t> OpusVoiceCodec::decode(const QByteArray& payload)
{
    std::optional<std::vector<int16_t>> samples = m_opus->decode(payload);
    if (!samples)
        throw VoiceCodecException(AppLocalizations::of().lanVoiceDecodeFailed());
    return *std::move(samples);
}

std::vector<int16_t> OpusVoiceCodec::conceal(int ms)
{
    const int n = samplesFor(ms);
    if (std::optional<std::vector<int16_t>> samples = m_opus->conceal(n))
        return *std::move(samples);
    return std::vector<int16_t>(size_t(std::max(n, 0)), 0);
}

std::optional<std::vector<int16_t>> OpusVoiceCodec::recoverFrom(const QByteArray& next, int ms)
{
    return m_opus->recover(next, samplesFor(ms));
}

} // namespace zorva
