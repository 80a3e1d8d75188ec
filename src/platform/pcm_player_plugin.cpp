/*
 * Turns method calls arriving on a channel into calls on a native PCM player, reached through
 * function pointers looked up by name. The constructor binds the library at the given path, or
 * reuses what an earlier plug-in bound, and creates a player; registerWith() then installs a
 * handler that passes each call to answer(), which checks the argument, calls the library and
 * replies once. Plug-ins on the same path share the function table, while each has its own player
 * handle. A negative result from the library becomes a ChannelError.
 */
#include "platform/pcm_player_plugin.h"

#include "utils/plugin_library.h"

#include <QVariantMap>

#include <dlfcn.h>

#include <algorithm>
#include <memory>

namespace zorva {

// The library's exports, with the C types of its header.
struct PcmPlayerPlugin::Bindings {
    // The returned handle is opaque here and goes back as the first argument of the other
    // functions, except errorCode, which takes a negative result instead.
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    int32_t (*start)(void*, int32_t, int32_t) = nullptr;
    int32_t (*write)(void*, const uint8_t*, int32_t) = nullptr;
    void (*flush)(void*) = nullptr;
    int32_t (*queuedBytes)(void*) = nullptr;
    void (*stop)(void*) = nullptr;
    const char* (*errorCode)(int32_t) = nullptr;
    const char* (*errorMessage)(const void*) = nullptr;
    int32_t (*setOutput)(void*, const char*) = nullptr;
};

namespace {

// One binding per library file for the run: the player's audio thread lives in it.
struct PcmPluginLibrary {
    QString path;
    // Stays null when the library could not be opened or lacked an export, so the entry also
    // records a failed attempt.
    std::unique_ptr<PcmPlayerPlugin::Bindings> bindings;
};

// Accepts the four integer types only, without converting: a missing key, the text "8000" or the
// double 44100.0 all yield the fallback.
qint64 pcmPluginInt(const QVariantMap& map, const QString& key, qint64 fallback)
{
    const QVariant value = map.value(key);
    const int type = value.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong)
        return value.toLongLong();
    return fallback;
}

} // namespace

MethodChannel& pcmPlayerChannel()
{
    static MethodChannel channel(QString::fromLatin1(kPcmPlayerChannelName));
    return channel;
}

PcmPlayerPlugin::PcmPlayerPlugin(QString libraryPath)
{
    // Leaves both pointers null, so available() is false and registerWith() does nothing.
    if (libraryPath.isEmpty() || !QDir::isAbsolutePath(libraryPath))
        return;
    static std::vector<std::unique_ptr<PcmPluginLibrary>> bound;
    PcmPluginLibrary* library = nullptr;
    for (const auto& each : bound)
        if (each->path == libraryPath)
            library = each.get();
    if (!library) {
        // The entry is added before the library is opened, so a path that fails is not tried again
        // by later plug-ins.
        bound.push_back(std::make_unique<PcmPluginLibrary>());
        library = bound.back().get();
        library->path = libraryPath;
        if (void* dl = openPluginLibrary(libraryPath)) {
            auto table = std::make_unique<Bindings>();
            // The chain stops at the first missing export. The partly filled table is then dropped
            // and the library closed, so m_bindings is either null or complete.
            const bool all = lookUpPluginExport(dl, "zorva_pcm_player_create", table->create) &&
                             lookUpPluginExport(dl, "zorva_pcm_player_destroy", table->destroy) &&
                             lookUpPluginExport(dl, "zorva_pcm_player_start", table->start) &&
                             lookUpPluginExport(dl, "zorva_pcm_player_write", table->write) &&
                             lookUpPluginExport(dl, "zorva_pcm_player_flush", table->flush) &&
                             lookUpPluginExport(dl, "zorva_pcm_player_queued_bytes", table->queuedBytes) &&
                             lookUpPluginExport(dl, "zorva_pcm_player_stop", table->stop) &&
                             lookUpPluginExport(dl, "zorva_pcm_player_error_code", table->errorCode) &&
                             lookUpPluginExport(dl, "zorva_pcm_player_error_message", table->errorMessage) &&
                             lookUpPluginExport(dl, "zorva_pcm_player_set_output", table->setOutput);
            if (all)
                library->bindings = std::move(table);
            else
                dlclose(dl);
        }
    }
    // Points into the static list, which outlives the plug-in; the table sits on the heap, so its
    // address holds when the list grows.
    m_bindings = library->bindings.get();
    if (m_bindings)
        m_player = m_bindings->create();
}

PcmPlayerPlugin::~PcmPlayerPlugin()
{
    // The handler captures this, so it must go before the player is destroyed. The QPointer reads
    // null if the channel end is already gone.
    if (m_end)
        m_end->setHandler({});
    if (m_player)
        m_bindings->destroy(m_player);
}

void PcmPlayerPlugin::registerWith(MethodChannelEnd& hostEnd)
{
    if (!available())
        return;
    m_end = &hostEnd;
    hostEnd.setHandler([this](const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply) {
        answer(method, argument, std::move(reply));
    });
}

void PcmPlayerPlugin::answer(const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply)
{
    // The code's name comes from the result, the message from the player's own state, so this has
    // to run right after the failed call, before another one on the same player. The caller's
    // argument goes back as the details.
    const auto failure = [&](int32_t code) {
        const char* name = m_bindings->errorCode(code);
        reply(ChannelError{QString::fromLatin1(name ? name : "error"),
                           QString::fromUtf8(m_bindings->errorMessage(m_player)), argument});
    };
    if (method == QLatin1String("start")) {
        // Anything but a map counts as an empty one.
        const QVariantMap format = argument.toMap();
        const qint64 rate = pcmPluginInt(format, u"sampleRate"_qs, 16'000);
        const qint64 channels = pcmPluginInt(format, u"channels"_qs, 1);
        // Out-of-range values stay out of range for the library to refuse.
        const auto toC = [](qint64 value) { return int32_t(std::clamp<qint64>(value, -1, INT32_MAX)); };
        const int32_t result = m_bindings->start(m_player, toC(rate), toC(channels));
        if (result < 0)
            failure(result);
        else
            reply(QVariant(true));
    } else if (method == QLatin1String("write")) {
        // Checked by exact type because toByteArray() would also convert text, whose characters
        // would then be played as samples.
        if (argument.metaType().id() != QMetaType::QByteArray) {
            reply(ChannelError{u"bad_args"_qs, u"write expects typed byte data (a byte array)"_qs, argument});
            return;
        }
        const QByteArray bytes = argument.toByteArray();
        const int32_t result =
            m_bindings->write(m_player, reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
        if (result < 0)
            failure(result);
        else
            reply(QVariant(qint64(result)));
    } else if (method == QLatin1String("flush")) {
        m_bindings->flush(m_player);
        reply(QVariant());
    } else if (method == QLatin1String("queuedBytes")) {
        reply(QVariant(qint64(m_bindings->queuedBytes(m_player))));
    } else if (method == QLatin1String("stop")) {
        m_bindings->stop(m_player);
        reply(QVariant());
    } else if (method == QLatin1String("setOutput")) {
        // {"device": the output's id}; a missing or empty id is the default output.
        const QVariant device = argument.toMap().value(u"device"_qs);
        if (device.isValid() && device.metaType().id() != QMetaType::QString) {
            reply(ChannelError{u"bad_args"_qs, u"setOutput expects the device id as text"_qs, argument});
            return;
        }
        // A missing id gives an empty but terminated string, so the library receives a valid
        // pointer rather than null. The named array keeps those bytes alive during the call.
        const QByteArray id = device.toString().toUtf8();
        const int32_t result = m_bindings->setOutput(m_player, id.constData());
        if (result < 0)
            failure(result);
        else
            reply(QVariant());
    } else {
        reply(ChannelNotImplemented{});
    }
}

} // namespace zorva
