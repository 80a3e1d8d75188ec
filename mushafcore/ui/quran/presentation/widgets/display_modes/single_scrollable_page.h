#pragma once
// One page per viewport, turned sideways; a page taller than the window
// scrolls inside its own place.

#include "mushafcore/ui/default_page_view.h"

namespace mushafcore {

class SingleScrollablePage : public ReaderPagedView {
    Q_OBJECT
public:
    explicit SingleScrollablePage(const ReaderViewArgs& args, QWidget* parent = nullptr);
};

} // namespace mushafcore
