#pragma once
// Which tafsirs and translations the application can download as content
// packs, and the control that downloads one. The reader knows nothing of packs:
// the application fills the two slots, and the tafsir chooser lists a tafsir
// that is not on this computer only while both are filled and it is offered.

#include "mushafcore/tafsir_name_model.h"

#include <QString>

#include <functional>

class QWidget;

namespace mushafcore {

class TafsirPacks {
public:
    static TafsirPacks& instance();

    std::function<bool(const TafsirNameModel& entry)> isOffered;
    std::function<QWidget*(QWidget* context, const TafsirNameModel& entry)> downloadControl;
    // Set by the tafsir controller while it exists: re-checks what is available and rebuilds its menus.
    std::function<void()> refresh;

    bool offers(const TafsirNameModel& entry) const;
    // The installed packs changed; nothing to do until a tafsir controller listens.
    void contentChanged();
};

} // namespace mushafcore
