/*
 * Holds the state of a page turn and tells listeners when it has moved on. Callers set the public
 * fields and then call frame(), which compares a number of them with a private snapshot and
 * notifies only on a difference. The two atlas helpers are pure arithmetic on cell sizes and
 * indices.
 */
#include "leafcurl/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace leafcurl {

// With the defaults this is 2 · 1 · √220, about 29.7, which is critical damping.
double BookFlipPhysics::damping() const { return 2.0 * dampingRatio * std::sqrt(stiffness); }

BookFlipEffects BookFlipEffects::copyWith() const
{
    BookFlipEffects copy = *this;
    copy.bindingShade = false;
    return copy;
}

size_t BookFlipEffects::hash() const
{
    size_t h = 0;
    for (bool flag : { castShadow, sheen, grain, bindingShade, edgeLine, perspective })
        h = h * 31 + (flag ? 1 : 0);
    return h;
}

std::pair<int, int> bookFlipAtlasCell(int w, int h, int rows)
{
    const double pw = w < 1 ? 512.0 : double(w);
    const double ph = h < 1 ? 720.0 : double(h);
    // For w = 4096, h = 2048 and two rows the width limit gives 0.5 and the height limit 1, so the
    // cell is 2048 × 1024.
    const double scale = std::min({ 4096.0 / (2.0 * pw), 4096.0 / (std::max(rows, 1) * ph), 1.0 });
    return { std::max(1, int(std::floor(pw * scale))), std::max(1, int(std::floor(ph * scale))) };
}

QRect bookFlipCellRect(int index, int columns, int cellWidth, int cellHeight)
{
    const int cols = std::max(columns, 1);
    int column = index % cols;
    // C++ remainders take the sign of the index: -1 in two columns becomes column 1 of row -1.
    if (column < 0)
        column += cols;
    const int row = (index - column) / cols;
    return QRect(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
}

FlipScene::FlipScene(int columns, int rows)
    : mesh(columns, rows)
{
    // NaN equals nothing, so the first frame() is sure to notify.
    m_last.progress = std::numeric_limits<double>::quiet_NaN();
    m_last.grab = std::numeric_limits<double>::quiet_NaN();
}

bool FlipScene::frame()
{
    const int cells[4] = { baseLeftCell, baseRightCell, frontCell, backCell };
    const bool same = m_last.progress == progress && m_last.active == active && m_last.side == side
        && m_last.grab == grab && std::equal(cells, cells + 4, m_last.cells) && m_last.atlas == atlas.get()
        && m_last.hasMaterial && m_last.hasEffects && m_last.effects == effects;
    if (same)
        return false;
    // Stored before the listeners run, so one that calls frame() again with nothing changed gets
    // false instead of recursing.
    m_last.progress = progress;
    m_last.active = active;
    m_last.side = side;
    m_last.grab = grab;
    std::copy(cells, cells + 4, m_last.cells);
    // Only an address to compare; the snapshot does not keep the image alive.
    m_last.atlas = atlas.get();
    m_last.hasMaterial = true;
    m_last.hasEffects = true;
    m_last.effects = effects;
    // A listener may remove itself while being told.
    const auto listeners = m_listeners;
    for (const auto& entry : listeners)
        entry.second();
    return true;
}

int FlipScene::addListener(std::function<void()> listener)
{
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void FlipScene::removeListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

} // namespace leafcurl
