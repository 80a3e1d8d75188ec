#pragma once
// Two pages side by side as an open book, turned a spread at a time. The
// current page is always the odd page that opens the shown spread.

#include "mushafcore/ui/default_page_view.h"

namespace mushafcore {

class DualPageView : public ReaderPagedView {
    Q_OBJECT
public:
    DualPageView(const ReaderViewArgs& args, bool fillsWindow, QWidget* parent = nullptr);

    bool fillsWindow() const { return m_fillsWindow; }

private:
    bool m_fillsWindow;
};

} // namespace mushafcore
