#pragma once
// Auto-scroll's view of the reader controller.

#include "mushafcore/auto_scroll_ctrl.h"

namespace mushafcore {

class QuranCtrl;

class QuranAutoScrollReader final : public AutoScrollReader {
public:
    explicit QuranAutoScrollReader(QuranCtrl& ctrl) : m_ctrl(ctrl) {}

    const QuranGetters* quran() const override;
    void setShowControl(bool shown, bool notify) override;
    void setCurrentPage(int page) override;
    void saveLastPage(int page) override;
    void jumpToPage(int pageIndex) override;
    void afterFrame(std::function<void()> callback) override;

    // Registers the process's auto-scroll controller over the process's reader,
    // made on first use, and lets the reader ask it about running and stepping.
    static void registerForReader(QuranCtrl& ctrl);

private:
    QuranCtrl& m_ctrl;
};

} // namespace mushafcore
