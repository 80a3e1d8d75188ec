#pragma once
// Auto-scroll's neighbours for tests: a reader controller that records what it
// is told and runs "after the frame" work only when the test says a frame was
// drawn, and a frame ticker the test ticks by hand.

#include "mushafcore/auto_scroll_ctrl.h"
#include "tests/fake_reader_core.h"

#include <functional>
#include <utility>
#include <vector>

namespace mushafcore::test {

class FakeAutoScrollReader final : public AutoScrollReader {
public:
    const QuranGetters* quran() const override { return model; }
    void setShowControl(bool shown, bool notify) override { chrome.push_back({shown, notify}); }
    void setCurrentPage(int p) override { page = p; }
    void saveLastPage(int p) override { saved.push_back(p); }
    void jumpToPage(int index) override { jumpedTo.push_back(index); }
    void afterFrame(std::function<void()> callback) override { frames.push_back(std::move(callback)); }
    void runFrame()
    {
        auto pending = std::move(frames);
        frames.clear();
        for (auto& f : pending)
            f();
    }

    const QuranGetters* model = generatedQuranModel().get();
    std::vector<std::pair<bool, bool>> chrome;
    int page = 0;
    std::vector<int> saved;
    std::vector<int> jumpedTo;
    std::vector<std::function<void()>> frames;
};

struct FakeFrameTicker final : FrameTicker {
    explicit FakeFrameTicker(Tick t) : tick(std::move(t)) {}
    void start() override { running = true; }
    void stop() override { running = false; }
    Tick tick;
    bool running = false;
};

} // namespace mushafcore::test
