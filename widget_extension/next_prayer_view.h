#pragma once
// Draws one timeline entry in one of the widget's two forms: the small one shows
// the next prayer (heading, full name, live countdown, clock time); the medium one
// adds a divider and the day's times, the next prayer's row highlighted. An entry
// without a next prayer shows the empty state (the app's name and a prompt to open
// it) in both forms. What is drawn depends only on the entry, the form, the size,
// the moment and the colour scheme.

#include "prayer_timeline.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <optional>

class QPainter;

namespace zorva::widget {

enum class WidgetForm { small, medium };

struct WidgetColours {
    QColor background;
    QColor brand;     // the next prayer's name, the highlighted row, the empty state's headline
    QColor digit;     // the countdown
    QColor primary;   // the other rows
    QColor secondary; // headings, clock times, the prompt
    QColor divider;
    static WidgetColours forScheme(bool dark);
};

namespace view_metrics {
inline constexpr QSize kSmallSize{170, 170};
inline constexpr QSize kMediumSize{364, 170};
inline constexpr int kMargin = 16;
inline constexpr qreal kEmptySpacing = 6;
inline constexpr qreal kSummarySpacing = 4;
inline constexpr qreal kMediumSpacing = 16;
inline constexpr qreal kRowSpacing = 2;
inline constexpr qreal kRowGap = 8;
// Pixel sizes of the text styles: caption, headline, title 3 (the name), title 2 (the countdown).
inline constexpr qreal kCaption = 11;
inline constexpr qreal kHeadline = 14;
inline constexpr qreal kTitle3 = 16;
inline constexpr qreal kTitle2 = 22;
inline constexpr int kNameLines = 2;
inline constexpr qreal kNameMinScale = 0.7;
inline constexpr qreal kCountdownMinScale = 0.6;
} // namespace view_metrics

QSize widgetSize(WidgetForm form);

// The countdown to `target` as the desktop's timers show it: "h:mm:ss" from an
// hour up, "m:ss" below; once the target has passed it counts up from it. Digits
// are Arabic-Indic for "ar", else those of the language's own locale.
QString countdownText(Instant target, Instant now, const QString& language);

// Everything one paint draws, in widget coordinates, already mirrored for right
// to left.
struct ViewLayout {
    struct Text {
        QString text;
        QRectF rect;
        QFont font;
        QColor colour;
        int flags = 0;
    };
    struct Row {
        QRectF rect;
        bool highlighted = false;
    };
    QList<Text> texts;
    QList<Row> rows;
    std::optional<QRectF> divider;
};

ViewLayout layoutView(const PrayerEntry& entry, WidgetForm form, const QSize& size, Instant now,
                      const WidgetColours& colours);
void paintView(QPainter& painter, const ViewLayout& layout, const QSize& size, const WidgetColours& colours,
               bool rtl);

class NextPrayerView : public QWidget {
    Q_OBJECT
public:
    explicit NextPrayerView(QWidget* parent = nullptr);

    void setEntry(const PrayerEntry& entry);
    void setForm(WidgetForm form);
    void setNow(Instant now);
    void setDark(bool dark);

    const PrayerEntry& entry() const { return m_entry; }
    WidgetForm form() const { return m_form; }
    bool isDark() const { return m_dark; }
    ViewLayout currentLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrayerEntry m_entry;
    WidgetForm m_form = WidgetForm::small;
    Instant m_now = 0;
    bool m_dark = false;
};

} // namespace zorva::widget
