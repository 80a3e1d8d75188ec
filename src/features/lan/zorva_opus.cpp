/*
 * Runs a voice codec whose functions are bound at run time, with one library handle per object.
 * `shared()` holds the process-wide binding table, and `open()` makes a handle from it. `encode`,
 * `decode` and `recover` check their input against fixed limits, copy it into a buffer obtained
 * from the handle, make the call, check the returned count and copy the result out. `conceal`
 * takes the same path without an input buffer. Results are owned containers, so a caller never
 * holds a pointer into the library, and a failure shows as an empty optional or a null pointer.
 */
#include "features/lan/zorva_opus.h"

#include "platform/plugin_library.h"
#include "utils/build_info.h"

#include <QFile>

#include <algorithm>

namespace zorva {

namespace {

// Both ends are inclusive: 1 and 5760 pass, while 0 and 5761 are refused before the library is
// called.
bool opusSampleCountFits(int samples) { return samples >= 1 && samples <= ZorvaOpus::kMaxSamples; }

} // namespace

namespace {

bool bindOpusLibrary(void* dl, ZorvaOpusBindings& table)
{
    // The chain stops at the first lookup that fails, so the entries after it keep their null
    // defaults. A table is fit for use only when this returned true.
    return lookUpPluginFunction(dl, "zorva_opus_create", table.create) &&
           lookUpPluginFunction(dl, "zorva_opus_destroy", table.destroy) &&
           lookUpPluginFunction(dl, "zorva_opus_pcm_in", table.pcmIn) &&
           lookUpPluginFunction(dl, "zorva_opus_pcm_out", table.pcmOut) &&
           lookUpPluginFunction(dl, "zorva_opus_packet_in", table.packetIn) &&
           lookUpPluginFunction(dl, "zorva_opus_packet_out", table.packetOut) &&
           lookUpPluginFunction(dl, "zorva_opus_encode", table.encode) &&
           lookUpPluginFunction(dl, "zorva_opus_decode", table.decode) &&
           lookUpPluginFunction(dl, "zorva_opus_conceal", table.conceal) &&
           lookUpPluginFunction(dl, "zorva_opus_recover", table.recover) &&
           lookUpPluginFunction(dl, "zorva_opus_reset", table.reset) &&
           lookUpPluginFunction(dl, "zorva_opus_version", table.version);
}

} // namespace

ZorvaOpusLibrary::ZorvaOpusLibrary(QString absolutePath) : PluginBinding(std::move(absolutePath), bindOpusLibrary) {}

ZorvaOpusLibrary& ZorvaOpusLibrary::shared()
{
    // Built on the first call and kept until the process exits, which suits the instances that
    // hold a reference to its table.
    static ZorvaOpusLibrary library(installedPath());
    return library;
}

QString ZorvaOpusLibrary::installedPath() { return QFile::decodeName(buildinfo::opusLibrary()); }

std::unique_ptr<ZorvaOpus> ZorvaOpus::open(ZorvaOpusLibrary& library)
{
    const ZorvaOpusLibrary::Bindings* bindings = library.bindings();
    if (!bindings)
        return nullptr;
    // The cell is handed over but not read: a null handle says enough.
    auto error = std::make_unique<int32_t>(0);
    void* handle = bindings->create(kSampleRate, kChannels, kBitrate, kExpectedLossPercent, error.get());
    if (!handle)
        return nullptr;
    // The constructor is private, so `std::make_unique` cannot reach it. The new object refers to
    // the library's table instead of copying it, so `library` must outlive it.
    return std::unique_ptr<ZorvaOpus>(new ZorvaOpus(*bindings, handle));
}

ZorvaOpus::~ZorvaOpus() { dispose(); }

std::optional<QByteArray> ZorvaOpus::encode(const std::vector<int16_t>& samples)
{
    // The copy below writes as many samples as the vector holds, so this limit is what bounds it.
    if (isDisposed() || samples.empty() || samples.size() > size_t(kMaxSamples))
        return std::nullopt;
    int16_t* in = m_bindings.pcmIn(m_handle);
    if (!in)
        return std::nullopt;
    std::copy(samples.begin(), samples.end(), in);
    const int32_t bytes = m_bindings.encode(m_handle, int32_t(samples.size()));
    // The count becomes the length of a read from the library's buffer, so 0, a negative number or
    // anything above 1275 ends here.
    if (bytes <= 0 || bytes > kMaxPacketBytes)
        return std::nullopt;
    const uint8_t* out = m_bindings.packetOut(m_handle);
    if (!out)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(out), bytes);
}

bool ZorvaOpus::packetFits(const QByteArray& packet) const
{
    return !packet.isEmpty() && packet.size() <= kMaxPacketBytes;
}

// Shared last step of `decode`, `conceal` and `recover`: a count of 320 gives a vector of 320
// samples, while 0, -1 and 5761 give nothing.
std::optional<std::vector<int16_t>> ZorvaOpus::samplesOut(int32_t result) const
{
    // The library never writes more than it was allowed; a larger answer is not trusted.
    if (result <= 0 || result > kMaxSamples)
        return std::nullopt;
    const int16_t* out = m_bindings.pcmOut(m_handle);
    if (!out)
        return std::nullopt;
    return std::vector<int16_t>(out, out + result);
}

std::optional<std::vector<int16_t>> ZorvaOpus::decode(const QByteArray& packet)
{
    if (isDisposed() || !packetFits(packet))
        return std::nullopt;
    uint8_t* in = m_bindings.packetIn(m_handle);
    if (!in)
        return std::nullopt;
    std::copy(packet.cbegin(), packet.cend(), reinterpret_cast<char*>(in));
    // The codec call is an argument, so it has finished before `samplesOut` asks for the output
    // buffer.
    return samplesOut(m_bindings.decode(m_handle, int32_t(packet.size()), kMaxSamples));
}

std::optional<std::vector<int16_t>> ZorvaOpus::conceal(int samples)
{
    if (isDisposed() || !opusSampleCountFits(samples))
        return std::nullopt;
    return samplesOut(m_bindings.conceal(m_handle, samples));
}

std::optional<std::vector<int16_t>> ZorvaOpus::recover(const QByteArray& packet, int samples)
{
    if (isDisposed() || !packetFits(packet) || !opusSampleCountFits(samples))
        return std::nullopt;
    uint8_t* in = m_bindings.packetIn(m_handle);
    if (!in)
        return std::nullopt;
    std::copy(packet.cbegin(), packet.cend(), reinterpret_cast<char*>(in));
    return samplesOut(m_bindings.recover(m_handle, int32_t(packet.size()), samples));
}

void ZorvaOpus::reset()
{
    if (!isDisposed())
        m_bindings.reset(m_handle);
}

void ZorvaOpus::dispose()
{
    if (isDisposed())
        return;
    // The member is cleared before the handle is destroyed, so a second `dispose()`, including the
    // destructor's, returns at the guard and the handle is freed once.
    void* handle = std::exchange(m_handle, nullptr);
    m_bindings.destroy(handle);
}

} // namespace zorva
