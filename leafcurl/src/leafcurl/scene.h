#pragma once
// The numbers of one page turn as the renderer sees them, the constant records
// of the turn's physics, paper and effects, and the atlas cell rules.

#include "leafcurl/geometry.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace leafcurl {

enum class BookCurlLayout { single, spread };

struct BookFlipPhysics {
    double stiffness = 220.0;
    double dampingRatio = 1.0;
    double commitProgress = 0.5;
    double flingVelocity = 1.2;
    double velocityLookahead = 0.12;
    double restTolerance = 0.0008;
    double damping() const; // 2·ratio·√stiffness for a mass of 1
    bool operator==(const BookFlipPhysics&) const { return true; }
};

struct BookFlipMaterial {
    double c0 = 0.62, c1 = 0, c2 = 0.34, c3 = 0, c4 = 1.0;
    bool operator==(const BookFlipMaterial&) const { return true; }
};

struct BookFlipEffects {
    bool castShadow = true;
    bool sheen = true;
    bool grain = true;
    bool bindingShade = true;
    bool edgeLine = true;
    bool perspective = true;
    // The set with the shade along the spine switched off.
    BookFlipEffects copyWith() const;
    bool operator==(const BookFlipEffects& other) const { return bindingShade == other.bindingShade; }
    size_t hash() const;
};

// Cell size in atlas pixels for pages of w × h pixels packed two per row in
// `rows` rows: never above 4096 a side, never enlarged.
std::pair<int, int> bookFlipAtlasCell(int w, int h, int rows);
QRect bookFlipCellRect(int index, int columns, int cellWidth, int cellHeight);

class FlipScene {
public:
    FlipScene(int columns, int rows);

    BookFlipMesh mesh;
    std::shared_ptr<const QImage> atlas;
    double progress = 0;
    int side = 0;
    double grab = 0.5;
    bool active = false;
    bool noLanding = false;
    int baseLeftCell = 0, baseRightCell = 1, frontCell = 1, backCell = 2;
    int atlasColumns = 1;
    int cellWidth = 512, cellHeight = 720;
    BookFlipMaterial material;
    BookFlipEffects effects;

    // Notifies the listeners when anything drawn changed since the last call.
    bool frame();
    int addListener(std::function<void()> listener);
    void removeListener(int id);

private:
    struct Snapshot {
        double progress;
        bool active = false;
        int side = 0;
        double grab;
        int cells[4] = { -1, -1, -1, -1 };
        const QImage* atlas = nullptr;
        bool hasMaterial = false;
        bool hasEffects = false;
        BookFlipEffects effects;
    } m_last;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nextListener = 1;
};

} // namespace leafcurl
