#pragma once
// Two pages side by side as an open book, turned a spread at a time. The
// current page is always the odd page that opens the shown spread.

#include "core/utils/desk_lighting.h"
#include "mushafcore/ui/default_page_view.h"

#include <optional>

namespace mushafcore {

class DualPageView : public ReaderPagedView {
    Q_OBJECT
public:
    DualPageView(const ReaderViewArgs& args, bool fillsWindow, QWidget* parent = nullptr);

    // Dark pages lie on lamp-lit paper unless the book fills the window.
    static std::optional<DeskPaper> lampPaper(bool isDark, bool fillsWindow);
    // The colours the pages are drawn in.
    static ReaderViewArgs pageArgs(const ReaderViewArgs& args, bool fillsWindow);
    bool fillsWindow() const { return m_fillsWindow; }

private:
    bool m_fillsWindow;
};

} // namespace mushafcore
