#pragma once
// The light of the room the open book lies in: day through a window, or a desk
// lamp at night, and the staged change between the two.

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

namespace mushafcore {

// The colours of a page under the lamp.
struct DeskPaper {
    QColor paper;
    QColor ink;
    QColor accent;
    bool operator==(const DeskPaper&) const = default;

    static DeskPaper lamp() { return {QColor(0xFFF2E2C4u), QColor(0xFF2B1D0Eu), QColor(0xFF8A5A1Eu)}; }
};

// A shadow: offset and blur in page heights.
struct DeskShadow {
    QPointF offset;
    double blur = 0;
    double opacity = 0;
    bool operator==(const DeskShadow&) const = default;

    static DeskShadow lerp(const DeskShadow& a, const DeskShadow& b, double t);
};

size_t qHash(const DeskShadow& shadow, size_t seed = 0);

// A daylight beam: its top lies (1 - fromRight) of the width from the left.
struct DeskBeam {
    double fromRight;
    double width;
    bool operator==(const DeskBeam&) const = default;
};

struct DeskLighting {
    QColor windowColor;
    double windowLevel;
    QPointF windowCenter;
    double windowReach;
    double drift;
    QColor beamColor;
    double beamLevel;
    double beamAngle;
    double beamBlur;
    std::array<DeskBeam, 3> beams;
    QColor cornerColor;
    double cornerLevel;
    QPointF cornerCenter;
    double cornerReach;
    QColor darkColor;
    double dimLevel;
    QColor lampColor;
    double lampLevel;
    QPointF lampCenter;
    double poolMargin;
    double poolCore;
    double poolEdge;
    double poolRim;
    double spineGlow;
    QColor shadowColor;
    DeskShadow contactShadow;
    DeskShadow castShadow;
    QPointF keyLight;
    double objectDim;
    std::optional<DeskPaper> paper;

    bool operator==(const DeskLighting&) const = default;

    static const DeskLighting& day();
    static const DeskLighting& lamp();
    // Daylight fades early in a change and the lamp comes up late (and the other way back).
    static DeskLighting lerp(const DeskLighting& a, const DeskLighting& b, double t);

    // `c` pulled toward the room's darkness as small objects are.
    QColor lit(const QColor& c) const;
};

// The lamp's pool of light on a canvas: an ellipse around the open book, drawn as
// a circle of radius `radius` scaled vertically by `yScale` about `center`.
struct DeskLampPool {
    QPointF center;
    double radius = 0;
    double yScale = 1;
    std::array<double, 5> stops{};
    std::array<double, 5> darkness{}; // alpha of the room's dark colour at each stop

    // `chrome`: the bars' cover the book keeps clear of, so the pool stays around it.
    static std::optional<DeskLampPool> of(const DeskLighting& lighting, QSizeF canvas, double dpr,
                                          QMarginsF chrome = {});
};

// A colour with its alpha multiplied by `level` clamped to 0..1.
QColor deskColorAt(const QColor& c, double level);

} // namespace mushafcore
