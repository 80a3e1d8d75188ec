#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// The calls as a shared library (Qt Multimedia) reaches them: through the process's
// symbol lookup, not bound into this program at its link.
template <typename Function>
Function asALibraryCallsIt(const char* name)
{
    auto* call = reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
    EXPECT_NE(call, nullptr) << name;
    return call;
}

// Qt Multimedia disconnects and drops its sound server context from the main thread
// without holding the context's loop; the program holds the loop around both, so they
// never run while the loop's thread (or anyone) dispatches on it.
TEST(PulseLoopLockTest, AContextIsLetGoOnlyWhileNoOtherThreadHoldsItsLoop)
{
    const auto getApi = asALibraryCallsIt<pa_mainloop_api* (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_get_api");
    const auto newContext = asALibraryCallsIt<pa_context* (*)(pa_mainloop_api*, const char*)>("pa_context_new");
    const auto disconnect = asALibraryCallsIt<void (*)(pa_context*)>("pa_context_disconnect");
    const auto unref = asALibraryCallsIt<void (*)(pa_context*)>("pa_context_unref");
    const auto freeLoop = asALibraryCallsIt<void (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_free");
    ASSERT_FALSE(HasFailure());
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(pa_threaded_mainloop_start(loop), 0);
    pa_context* context = newContext(getApi(loop), "Zorva Duvirirar tests");
    ASSERT_NE(context, nullptr);
    pa_context_ref(context);

    const auto whileHeldElsewhere = [loop](const char* step, auto call) {
        SCOPED_TRACE(step);
        std::promise<void> holding;
        std::atomic<bool> letGo{false};
        std::thread holder([&] {
            pa_threaded_mainloop_lock(loop);
            holding.set_value();
            // Long enough for a call that does not wait to be seen returning first.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            letGo = true;
            pa_threaded_mainloop_unlock(loop);
        });
        holding.get_future().wait();
        call();
        EXPECT_TRUE(letGo.load()) << "it ran while another thread held the loop";
        holder.join();
    };
    whileHeldElsewhere("disconnect", [&] { disconnect(context); });
    whileHeldElsewhere("a reference that is not the last", [&] { unref(context); });
    whileHeldElsewhere("the last reference", [&] { unref(context); });

    // The caller that holds the loop already is not held up by it.
    pa_context* second = newContext(getApi(loop), "Zorva Duvirirar tests");
    ASSERT_NE(second, nullptr);
    pa_threaded_mainloop_lock(loop);
    disconnect(second);
    unref(second);
    pa_threaded_mainloop_unlock(loop);

    pa_threaded_mainloop_stop(loop);
    freeLoop(loop);
}

} // namespace
