#pragma once
// Emptying a layout before a screen builds its rows again. Each caller chooses how
// the old widgets go, because the choice is not the same everywhere: a widget whose
// own click started the rebuild must outlive the click, so it can only be deleted
// later, and one that lives on until then must be hidden or it still shows.

class QLayout;

namespace zorva {

enum class LayoutWidgets {
    // Deleted at once: nothing on the call stack belongs to them.
    deleteNow,
    // Deleted when the event loop comes back; they still show until then.
    deleteLater,
    // Hidden at once and deleted when the event loop comes back.
    hideThenDeleteLater,
};

enum class NestedLayouts {
    // A nested layout is deleted with its item; its widgets stay with their parent widget.
    dropped,
    // A nested layout is emptied the same way first, at every depth.
    emptied,
};

// Takes every item out of `layout` and deletes it; spacers and stretches go with their item.
void clearLayout(QLayout* layout, LayoutWidgets widgets, NestedLayouts nested = NestedLayouts::dropped);

} // namespace zorva
