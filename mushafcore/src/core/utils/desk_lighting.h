#pragma once
// The light of the room the open book lies in: day through a window, or a desk
// lamp at night.

#include <QColor>

namespace mushafcore {

// The colours of a page under the lamp.
struct DeskPaper {
    QColor paper;
    QColor ink;
    QColor accent;
    bool operator==(const DeskPaper&) const = default;

    static DeskPaper lamp() { return {QColor(0xFFF2E2C4u), QColor(0xFF2B1D0Eu), QColor(0xFF8A5A1Eu)}; }
};

} // namespace mushafcore
