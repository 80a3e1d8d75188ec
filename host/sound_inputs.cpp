#include "sound_inputs.h"

#include <QCoreApplication>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <dlfcn.h>

#include <mutex>
#include <unordered_map>

// Every program with this host holds a threaded loop's lock around each context's
// disconnect and last reference, as libpulse asks of any caller outside the loop's
// thread. Qt Multimedia 6.4's device list drops its context without it (at exit, and
// when the sound server goes away): the disconnect wakes the loop's thread, the two
// threads then count the loop's dead io events at once, and libpulse aborts when
// the loop is freed ("Assertion 'm->io_events_please_scan == 0' failed"). The calls
// below stand in front of libpulse's own (the program exports them, see
// CMakeLists.txt) and go on to them; the lock is recursive, so callers that hold it
// already, and the loop's own thread, are as before.
namespace {

struct PulseLoops {
    std::mutex lock;
    std::unordered_map<const pa_mainloop_api*, pa_threaded_mainloop*> byApi;
    std::unordered_map<const pa_context*, pa_threaded_mainloop*> byContext;

    static PulseLoops& instance()
    {
        // Never destroyed: libpulse's users let go of their contexts during exit.
        static PulseLoops* loops = new PulseLoops;
        return *loops;
    }

    pa_threaded_mainloop* loopOf(const pa_context* context)
    {
        const std::lock_guard guard(lock);
        const auto found = byContext.find(context);
        return found == byContext.end() ? nullptr : found->second;
    }

    void remember(const pa_mainloop_api* api, const pa_context* context)
    {
        if (!context)
            return;
        const std::lock_guard guard(lock);
        const auto found = byApi.find(api);
        if (found != byApi.end())
            byContext[context] = found->second;
        else
            byContext.erase(context); // a context of another kind of loop, where one of ours was

    }
};

template <typename Function>
Function pulseCall(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Holds the context's threaded loop locked, unless this thread runs that loop.
class LoopHeld {
public:
    explicit LoopHeld(const pa_context* context) : m_loop(PulseLoops::instance().loopOf(context))
    {
        if (m_loop && pa_threaded_mainloop_in_thread(m_loop))
            m_loop = nullptr;
        if (m_loop)
            pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopHeld()
    {
        if (m_loop)
            pa_threaded_mainloop_unlock(m_loop);
    }
    LoopHeld(const LoopHeld&) = delete;
    LoopHeld& operator=(const LoopHeld&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

} // namespace

extern "C" {

pa_mainloop_api* pa_threaded_mainloop_get_api(pa_threaded_mainloop* loop)
{
    static const auto real = pulseCall<pa_mainloop_api* (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_get_api");
    pa_mainloop_api* api = real(loop);
    PulseLoops& loops = PulseLoops::instance();
    const std::lock_guard guard(loops.lock);
    loops.byApi[api] = loop;
    return api;
}

void pa_threaded_mainloop_free(pa_threaded_mainloop* loop)
{
    static const auto real = pulseCall<void (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_free");
    {
        PulseLoops& loops = PulseLoops::instance();
        const std::lock_guard guard(loops.lock);
        std::erase_if(loops.byApi, [loop](const auto& entry) { return entry.second == loop; });
        std::erase_if(loops.byContext, [loop](const auto& entry) { return entry.second == loop; });
    }
    real(loop);
}

pa_context* pa_context_new(pa_mainloop_api* api, const char* name)
{
    static const auto real = pulseCall<pa_context* (*)(pa_mainloop_api*, const char*)>("pa_context_new");
    pa_context* context = real(api, name);
    PulseLoops::instance().remember(api, context);
    return context;
}

pa_context* pa_context_new_with_proplist(pa_mainloop_api* api, const char* name, const pa_proplist* properties)
{
    static const auto real = pulseCall<pa_context* (*)(pa_mainloop_api*, const char*, const pa_proplist*)>(
        "pa_context_new_with_proplist");
    pa_context* context = real(api, name, properties);
    PulseLoops::instance().remember(api, context);
    return context;
}

void pa_context_disconnect(pa_context* context)
{
    static const auto real = pulseCall<void (*)(pa_context*)>("pa_context_disconnect");
    const LoopHeld held(context);
    real(context);
}

void pa_context_unref(pa_context* context)
{
    static const auto real = pulseCall<void (*)(pa_context*)>("pa_context_unref");
    const LoopHeld held(context);
    real(context);
}

} // extern "C"

namespace zorva::host {

// Everything here but the constructor, the destructor and refresh() runs on the
// sound server's client thread, with its loop locked; results reach the owner
// through its own thread's event queue.
struct SoundInputs::Pulse {
    SoundInputs* owner = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    int counted = 0;
    bool listing = false;
    bool listAgain = false;

    void post(int inputs)
    {
        QMetaObject::invokeMethod(owner, [owner = owner, inputs] { owner->apply(inputs); }, Qt::QueuedConnection);
    }

    void connect()
    {
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Zorva Duvirirar");
        if (!context) {
            post(-1);
            return;
        }
        pa_context_set_state_callback(context, &Pulse::stateChanged, this);
        // Never starts a sound server of its own.
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            post(-1);
    }

    void disconnect()
    {
        if (!context)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
        listing = false;
        listAgain = false;
    }

    void list()
    {
        if (listing) {
            listAgain = true;
            return;
        }
        listing = true;
        counted = 0;
        pa_operation* operation = pa_context_get_source_info_list(context, &Pulse::sourceListed, this);
        if (operation) {
            pa_operation_unref(operation);
        } else {
            listing = false;
            post(-1);
        }
    }

    static void stateChanged(pa_context* context, void* data)
    {
        auto* pulse = static_cast<Pulse*>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            pa_context_set_subscribe_callback(context, &Pulse::sourcesChanged, pulse);
            if (pa_operation* operation = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr))
                pa_operation_unref(operation);
            pulse->list();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            pulse->post(-1);
            break;
        default:
            break;
        }
    }

    static void sourcesChanged(pa_context*, pa_subscription_event_type_t type, uint32_t, void* data)
    {
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SOURCE)
            static_cast<Pulse*>(data)->list();
    }

    static void sourceListed(pa_context*, const pa_source_info* source, int last, void* data)
    {
        auto* pulse = static_cast<Pulse*>(data);
        if (last == 0) {
            // A monitor replays an output; it is no microphone.
            if (source && source->monitor_of_sink == PA_INVALID_INDEX)
                ++pulse->counted;
            return;
        }
        pulse->listing = false;
        pulse->post(last < 0 ? -1 : pulse->counted);
        if (std::exchange(pulse->listAgain, false))
            pulse->list();
    }
};

SoundInputs::SoundInputs(QObject* parent) : QObject(parent), m_pulse(std::make_unique<Pulse>())
{
    m_pulse->owner = this;
    m_pulse->loop = pa_threaded_mainloop_new();
    if (!m_pulse->loop || pa_threaded_mainloop_start(m_pulse->loop) < 0) {
        apply(-1);
        return;
    }
    pa_threaded_mainloop_lock(m_pulse->loop);
    m_pulse->connect();
    pa_threaded_mainloop_unlock(m_pulse->loop);
}

SoundInputs::~SoundInputs()
{
    if (!m_pulse->loop)
        return;
    pa_threaded_mainloop_lock(m_pulse->loop);
    m_pulse->disconnect();
    pa_threaded_mainloop_unlock(m_pulse->loop);
    pa_threaded_mainloop_stop(m_pulse->loop);
    pa_threaded_mainloop_free(m_pulse->loop);
}

void SoundInputs::refresh()
{
    if (!m_pulse->loop)
        return;
    pa_threaded_mainloop_lock(m_pulse->loop);
    const pa_context_state_t state = m_pulse->context ? pa_context_get_state(m_pulse->context) : PA_CONTEXT_FAILED;
    if (state == PA_CONTEXT_READY) {
        m_pulse->list();
    } else if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
        m_pulse->disconnect();
        m_pulse->connect();
    }
    pa_threaded_mainloop_unlock(m_pulse->loop);
}

void SoundInputs::apply(int inputs)
{
    const State state = inputs > 0 ? State::present : State::none;
    if (state == m_state)
        return;
    m_state = state;
    emit changed();
}

} // namespace zorva::host
