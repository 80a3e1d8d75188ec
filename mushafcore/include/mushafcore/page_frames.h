#pragma once
// Decorative frames around a mushaf page: the closed set of frames, the user's
// choice (kept in the reader's box), the framed page's layout (a frame never makes
// the page taller: the framed page shrinks instead), and the two kinds of frame
// painter: the vector ornament frame of the 1405 print and the reflected-tile
// frames drawn from one PNG period of their band.

#include <QObject>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class QPainter;

namespace mushafcore {

class DecodedAssetImage;
enum class MushafPrint;

enum class PageFrameStyle { none, madinah1405, blueArabesque, madinah1421 };

class FramePainter {
public:
    virtual ~FramePainter() = default;
    virtual void paint(QPainter& painter, QSizeF size) const = 0;
    // Whether replacing `old` with this painter needs a repaint.
    virtual bool shouldRepaint(const FramePainter& old) const = 0;
};

struct PageFrameStyles {
    static double insetFor(PageFrameStyle style, double width);
    static double insetShare(PageFrameStyle style) { return insetFor(style, 1); }
    static std::unique_ptr<FramePainter> painter(PageFrameStyle style, std::optional<double> band = std::nullopt);
    static QString name(PageFrameStyle style);
    static PageFrameStyle fromName(const std::optional<QString>& name);
};

class PageFrameChoice : public QObject {
    Q_OBJECT
public:
    static PageFrameChoice& instance();
    PageFrameStyle style() const { return m_style; }
    void load();
    void select(PageFrameStyle style);
    void followPalette(PageFrameStyle previous, PageFrameStyle next);
    void resetForTests() { m_style = PageFrameStyle::none; }

signals:
    void changed();

private:
    PageFrameStyle m_style = PageFrameStyle::none;
};

// Where the framed page goes: the frame's rectangle and the child's transform.
struct FramedLeafLayout {
    QSizeF size;
    QRectF frameRect;
    QTransform childTransform;
    double scale = 1;
    QSizeF childMax; // the room the child is laid out in inside the frame

    // `heightAt(maxWidth, maxHeight)` lays the child out and gives its height.
    static FramedLeafLayout of(PageFrameStyle style, double maxWidth, double maxHeight,
                               const std::function<double(double, double)>& heightAt);
};

struct Mushaf1405FramePaths {
    QPainterPath gold, green, mint, corners;
    bool isEmpty() const { return gold.isEmpty() && green.isEmpty() && mint.isEmpty() && corners.isEmpty(); }
};

class Mushaf1405PageFrame {
public:
    static double insetFor(double width) { return width / 637.6 * 42; }
    static int ornamentsAlong(double length);
    static Mushaf1405FramePaths pathsFor(QSizeF size, std::optional<double> scale);
    static int builds();
    static void clearCacheForTests();
};

class Mushaf1405PageFramePainter final : public FramePainter {
public:
    explicit Mushaf1405PageFramePainter(std::optional<double> scale) : m_scale(scale) {}
    void paint(QPainter& painter, QSizeF size) const override;
    bool shouldRepaint(const FramePainter& old) const override;

private:
    std::optional<double> m_scale;
};

struct ReflectedTilePageFrame {
    double designWidth;
    double band;
    double offset;
    double period;
    double gap;
    DecodedAssetImage* tile;

    double insetFor(double width) const { return (band + gap) * width / designWidth; }
    int periodsAlong(double units) const;
    void load() const;
    void paint(QPainter& painter, QSizeF size, const QImage& image, double s) const;

    static const ReflectedTilePageFrame& blueArabesque();
    static const ReflectedTilePageFrame& madinah1421();
};

class ReflectedTilePageFramePainter final : public FramePainter {
public:
    ReflectedTilePageFramePainter(const ReflectedTilePageFrame& frame, std::optional<double> scale)
        : m_frame(&frame), m_scale(scale) {}
    void paint(QPainter& painter, QSizeF size) const override;
    bool shouldRepaint(const FramePainter& old) const override;

private:
    const ReflectedTilePageFrame* m_frame;
    std::optional<double> m_scale;
};

} // namespace mushafcore
