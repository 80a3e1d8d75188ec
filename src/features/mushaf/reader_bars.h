#pragma once
// The mushaf screen's bars: the header (place, tool actions, view modes,
// settings), the footer (audio slot, page navigator, trailing actions), the
// presence that slides them away while the reader hides its chrome, and the
// khatmah portion toast. The bars hold no state but the navigator's drag; every
// action comes in from the screen.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QHBoxLayout;
class QSlider;
class QVariantAnimation;
class QGraphicsOpacityEffect;

namespace zorva {

struct ReaderBarColors {
    QColor background; // bar fill
    QColor foreground; // icons, slider, hover tints
    QColor text;       // titles and labels
};

struct ReaderBarAction {
    QString icon; // a Material icon name
    QString label;
    std::optional<QString> tooltip;
    std::optional<QString> hint; // a shortcut label
    std::function<void()> onTap;
    bool selected = false;

    // (tooltip or label), then "  (hint)" when a hint exists.
    QString tip() const;
    QString accessibleName() const { return tooltip.value_or(label); }
};

// One button of a bar: an icon in a hit area of at least 40 × 40, the label after it when asked.
class ReaderBarButton : public QWidget {
    Q_OBJECT
public:
    ReaderBarButton(ReaderBarAction action, ReaderBarColors colors, QWidget* parent = nullptr);
    void setShowLabel(bool show);
    bool showsLabel() const { return m_showLabel; }
    const ReaderBarAction& action() const { return m_action; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ReaderBarAction m_action;
    ReaderBarColors m_colors;
    QByteArray m_svg;
    bool m_showLabel = false;
    bool m_hover = false;
};

// Shows or hides a bar: hidden, it is shifted by `hiddenOffset` of its own height
// (−1 up, +1 down), transparent and out of reach of the pointer.
class ReaderBarPresence : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 220;
    ReaderBarPresence(QWidget* child, double hiddenOffset, QWidget* parent = nullptr);
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    QWidget* child() const { return m_child; }
    // 0 shown .. 1 hidden; where the animation stands.
    double hiddenProgress() const { return m_progress; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QWidget* m_child;
    double m_offset;
    bool m_shown = true;
    double m_progress = 0;
    QVariantAnimation* m_animation = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
};

// The body of both bars: the fill, at least 60 px high, a hairline on the side facing the page.
class ReaderBarBody : public QWidget {
    Q_OBJECT
public:
    enum class Edge { top, bottom };
    static constexpr int kMinHeight = 60;
    ReaderBarBody(ReaderBarColors colors, Edge edge, QWidget* parent = nullptr);
    QHBoxLayout* row() const { return m_row; }
    const ReaderBarColors& colors() const { return m_colors; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReaderBarColors m_colors;
    Edge m_edge;
    QHBoxLayout* m_row;
};

// The display-mode switch: one button per mode the window offers, none when fewer than two.
class ReaderViewModes : public QWidget {
    Q_OBJECT
public:
    ReaderViewModes(ReaderBarColors colors, QString languageCode, QWidget* parent = nullptr);
    // `window`: the size the reader has; `forced`: tasmee or a child's reading path.
    void refresh(QSizeF window, bool forced);
    std::vector<ReaderBarButton*> buttons() const;

private:
    ReaderBarColors m_colors;
    QString m_languageCode;
    QHBoxLayout* m_row;
};

class ReaderHeader : public ReaderBarBody {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 1180;
    struct Content {
        QString title;
        QString subtitle;
        ReaderBarAction leading;
        std::vector<ReaderBarAction> actions;
        std::optional<ReaderBarAction> trailing;
    };
    ReaderHeader(ReaderBarColors colors, Content content, ReaderViewModes* viewModes, QWidget* parent = nullptr);
    void setPlace(const QString& title, const QString& subtitle);
    bool isWide() const { return m_wide; }
    QString title() const;
    QString subtitle() const;
    std::vector<ReaderBarButton*> buttons() const { return m_buttons; }
    ReaderBarButton* leadingButton() const { return m_leading; }
    ReaderViewModes* viewModes() const { return m_viewModes; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth(int width);
    ReaderBarButton* m_leading = nullptr;
    std::vector<ReaderBarButton*> m_buttons; // the actions, then the trailing one
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    ReaderViewModes* m_viewModes = nullptr;
    bool m_wide = false;
};

// A slider over the 604 pages, laid out right to left in every language so page 1 sits at its right end.
class ReaderPageNavigator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPages = 604;
    static constexpr int kWidth = 440;
    // Slider steps per page, so a drag can stand between two pages.
    static constexpr int kScale = 100;
    using PageLabel = std::function<QString(int page, std::optional<int> second)>;
    ReaderPageNavigator(ReaderBarColors colors, PageLabel pageLabel, QString semanticLabel, ReaderBarAction previous,
                        ReaderBarAction next, std::function<void(int page)> onGoTo, QWidget* parent = nullptr);
    // The reader's current page and whether it shows a spread.
    void setReaderPage(int current, bool spread);
    int first() const { return m_first; }
    std::optional<int> second() const { return m_second; }
    std::optional<double> dragPosition() const { return m_drag; }
    QString labelText() const;
    QSlider* slider() const { return m_slider; }
    ReaderBarButton* previousButton() const { return m_previous; }
    ReaderBarButton* nextButton() const { return m_next; }

private:
    void updateLabel();
    PageLabel m_pageLabel;
    std::function<void(int)> m_onGoTo;
    QSlider* m_slider = nullptr;
    QLabel* m_label = nullptr;
    ReaderBarButton* m_previous = nullptr;
    ReaderBarButton* m_next = nullptr;
    int m_first = 1;
    std::optional<int> m_second;
    std::optional<double> m_drag;
    bool m_syncing = false;
};

class ReaderFooter : public ReaderBarBody {
    Q_OBJECT
public:
    static constexpr int kAudioMaxWidth = 440;
    // `audio` may be null: the slot then stays empty.
    ReaderFooter(ReaderBarColors colors, QWidget* audio, ReaderPageNavigator* navigator,
                 std::vector<ReaderBarAction> trailingActions, std::optional<ReaderBarAction> thematicAction,
                 QWidget* parent = nullptr);
    void setThematicShown(bool shown);
    ReaderPageNavigator* navigator() const { return m_navigator; }
    std::vector<ReaderBarButton*> trailingButtons() const { return m_trailing; }
    ReaderBarButton* thematicButton() const { return m_thematic; }

private:
    ReaderPageNavigator* m_navigator;
    std::vector<ReaderBarButton*> m_trailing;
    ReaderBarButton* m_thematic = nullptr;
    QWidget* m_thematicDivider = nullptr;
};

// The khatmah portion toast: a gold pill with a check and the text, nothing without a text.
class WirdToast : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 480;
    static constexpr int kFadeMs = 280;
    explicit WirdToast(QWidget* parent = nullptr);
    void setText(std::optional<QString> text);
    std::optional<QString> text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_text;
    QVariantAnimation* m_fade = nullptr;
    double m_opacity = 1;
};

} // namespace zorva
