#pragma once
// Scales one child down so that its height fits a limit: the child is laid out
// wider (available width / scale) and drawn scaled back to the available width,
// so it reflows instead of shrinking as a picture. Never below 0.75.

#include <QWidget>

#include <functional>

namespace zorva {

class ZorvaScaledStage;

class ZorvaFitHeight : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinScale = 0.75;

    struct Choice {
        double scale = 1;
        // The child's unscaled height at that scale.
        double childHeight = 0;
        // How many times the child was measured.
        int layouts = 0;
    };

    explicit ZorvaFitHeight(double maxHeight, QWidget* parent = nullptr);

    // The widget takes the child over; a previous child is deleted.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    double maxHeight() const { return m_maxHeight; }
    void setMaxHeight(double maxHeight);
    double currentScale() const { return m_scale; }
    double childHeight() const { return m_childHeight; }
    // Measurements made by the last layout (0 when the cached one still held).
    int lastLayoutCount() const { return m_lastLayouts; }

    // The largest scale in [0.75, 1] at which `heightAt(width / scale) * scale`
    // fits `maxHeight` (within half a pixel), found by bisection to 0.002.
    static Choice chooseScale(const std::function<double(double width)>& heightAt, double width, double maxHeight);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout(bool force);

    ZorvaScaledStage* m_stage;
    QWidget* m_child = nullptr;
    double m_maxHeight;
    double m_scale = 1;
    double m_childHeight = 0;
    int m_lastLayouts = 0;
    // The last full layout: the width and limit it was made for.
    int m_cachedWidth = -1;
    double m_cachedMaxHeight = -1;
};

} // namespace zorva
