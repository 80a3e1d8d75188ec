#pragma once
// The learner's side of the section loop: the segment control of the audio
// settings sheet, the sheet that trims a segment of the current ayah and sets
// how often it repeats, and the two-handle bar that shows and drags its bounds.

#include "audio/widgets/audio_widgets.h"
#include "mushafcore/reader_value.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace mushafcore {

class AyahSectionRepeatService;

// Seconds of the clip the zoomed row shows: the segment with a margin around it.
struct LoopView {
    double start = 0;
    double end = 1;
    bool operator==(const LoopView&) const = default;
};
LoopView recomputeLoopView(double total, double start, double end);

// Where seconds fall on the bar and back, for a bar `width` wide.
struct RangeLoopMap {
    static constexpr double kInset = 22;
    double width = 1;
    double total = 0;
    LoopView view;
    bool rtl = false;

    double trackWidth() const { return std::max(1.0, width - 2 * kInset); }
    // The overview row: the whole clip.
    double mapFull(double seconds) const;
    // The zoomed row: the view window.
    double mapView(double seconds) const;
    double secOf(double x) const;
};

enum class LoopHandle { none, start, end };
// The handle a press at `x` takes: the nearer within 44 px, the start on a tie.
LoopHandle pickLoopHandle(double x, double startX, double endX);

class RangeLoopBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 88;
    static constexpr double kOverviewY = 18;
    static constexpr double kZoomY = 58;
    RangeLoopBar(double total, double start, double end, QColor accent, ReaderValue<double>* position,
                 QWidget* parent = nullptr);
    // The owner's bounds; the view is refitted unless a handle is held.
    void setBounds(double total, double start, double end);
    RangeLoopMap map() const;
    LoopHandle dragging() const { return m_drag; }

    std::function<void(double)> onStartChanged;
    std::function<void(double)> onEndChanged;
    std::function<void(bool isEnd)> onDragEnded;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double m_total;
    double m_start;
    double m_end;
    QColor m_accent;
    QPointer<ReaderValueBase> m_positionHolder;
    ReaderValue<double>* m_position;
    LoopView m_view;
    LoopHandle m_drag = LoopHandle::none;
};

// The "Segment" control: a scissors that opens the sheet; a stop while the loop runs.
class AyahSectionRepeatWidget : public QAbstractButton {
    Q_OBJECT
public:
    AyahSectionRepeatWidget(const AyahAudioStyle& style, QString languageCode, bool isDark, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {64, 50}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTap();
    QColor m_accent;
    QString m_language;
    bool m_dark;
};

// Opens the trim sheet over `context`'s window.
zorva::ZorvaDialog* showSectionRepeatSheet(QWidget* context, const QColor& accent, const QString& languageCode,
                                          bool isDark);

} // namespace mushafcore
