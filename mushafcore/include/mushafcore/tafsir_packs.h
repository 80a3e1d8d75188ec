#pragma once
// Which tafsirs and translations the application can download as content
// packs, and the control that downloads one. The reader knows nothing of packs:
// the application fills the two slots, and the tafsir chooser lists a tafsir
// that is not on this computer only while both are filled and it is offered.

#include "mushafcore/tafsir_name_model.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace mushafcore {

class TafsirPacks {
public:
    static TafsirPacks& instance();

    std::function<bool(const TafsirNameModel& entry)> isOffered;
    std::function<QWidget*(QWidget* context, const TafsirNameModel& entry)> downloadControl;
    // Set by the tafsir controller while it exists: re-checks what is available and rebuilds its menus.
    std::function<void()> refresh;
    // The title an installed pack of the entry carries, in the language (else in Arabic);
    // optional: without it, and for an entry whose pack is not installed, there is none.
    std::function<std::optional<QString>(const TafsirNameModel& entry, const QString& languageCode)> installedTitle;

    bool offers(const TafsirNameModel& entry) const;
    std::optional<QString> titleOf(const TafsirNameModel& entry, const QString& languageCode) const;
    // The installed packs changed; nothing to do until a tafsir controller listens.
    void contentChanged();
};

} // namespace mushafcore
