#pragma once
// The mushaf screen's keyboard table: which intent a key means (with the tafsir
// side panel taking some keys for scrolling) and which label a button's tooltip
// shows for an intent. Following Qt, Qt::ControlModifier is the primary key
// (Command on a Mac keyboard) and Qt::MetaModifier the Control key.

#include <QKeyCombination>
#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QKeyEvent;

namespace zorva {

enum class MushafIntent {
    NextPage,
    PreviousPage,
    OpenSearch,
    GoToPage,
    OpenIndex,
    OpenReaderSettings,
    ToggleFullScreen,
    // Plays or pauses the recitation.
    TogglePlayback,
    // The single page's zoom; nothing in the other views.
    ZoomIn,
    ZoomOut,
    ZoomToFit,
};

// A scroll request of the tafsir side panel.
struct TafsirScroll {
    enum class Step { line, page };
    bool down = true;
    Step step = Step::line;
    bool operator==(const TafsirScroll&) const = default;
};

using MushafKeyAction = std::variant<MushafIntent, TafsirScroll>;

class MushafShortcuts {
public:
    // In insertion order; the first binding of an intent gives its hint.
    static const std::vector<std::pair<QKeyCombination, MushafIntent>>& bindings();
    static const std::vector<std::pair<QKeyCombination, TafsirScroll>>& tafsirSideBindings();

    // Key presses and repeats only; the modifiers must match exactly.
    static std::optional<MushafKeyAction> intentFor(const QKeyEvent& event, bool tafsirSide = false);
    static std::optional<MushafKeyAction> intentFor(QKeyCombination pressed, bool tafsirSide = false);
    // The label of the intent's first binding not claimed by the panel when it shows.
    static std::optional<QString> hintFor(MushafIntent intent, bool tafsirSide = false);
};

} // namespace zorva
