#pragma once
// The cards of the reader settings window. Each shows a reader setting, changes
// it through the setting's owner and follows the value whoever changes it.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace mushafcore {

class AutoScrollCtrl;
class QuranCtrl;
class QuranReaderTheme;
class SettingsSwitchRow;

// The look every control is made with.
struct SettingsLook {
    QColor accent;
    QColor text;
    QString languageCode;
};

// A selectable tile drawn by `paint` (box, hovered, selected); checked when selected.
class SettingsChoiceButton : public QAbstractButton {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const QRectF&, bool hovered, bool selected)>;
    SettingsChoiceButton(Paint paint, QSize hint, QWidget* parent = nullptr);
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return {0, m_hint.height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Paint m_paint;
    QSize m_hint;
    bool m_hovered = false;
};

class TajweedToggleControl : public QWidget {
    Q_OBJECT
public:
    TajweedToggleControl(QuranCtrl& ctrl, const SettingsLook& look, QWidget* parent = nullptr);
    SettingsSwitchRow* row() const { return m_row; }

private:
    SettingsSwitchRow* m_row;
};

class AutoScrollControl : public QWidget {
    Q_OBJECT
public:
    // `closeWindow` closes the settings window once auto-scroll starts.
    AutoScrollControl(AutoScrollCtrl& autoScroll, QuranCtrl& ctrl, const SettingsLook& look,
                      std::function<void()> closeWindow, QWidget* parent = nullptr);
    SettingsSwitchRow* row() const { return m_row; }

private:
    SettingsSwitchRow* m_row;
};

class ReaderThemeControl : public QWidget {
    Q_OBJECT
public:
    ReaderThemeControl(QuranReaderTheme& theme, const SettingsLook& look, QWidget* parent = nullptr);

private:
    QuranReaderTheme& m_theme;
    QWidget* m_row = nullptr;
    std::vector<SettingsChoiceButton*> m_swatches;
};

// Options in one column, or two from 488 px.
class FrameChoices : public QWidget {
    Q_OBJECT
public:
    explicit FrameChoices(std::vector<SettingsChoiceButton*> options, QWidget* parent = nullptr);
    int columns() const { return m_columns; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<SettingsChoiceButton*> m_options;
    int m_columns = 1;
};

class SurahFrameControl : public QWidget {
    Q_OBJECT
public:
    SurahFrameControl(const SettingsLook& look, QWidget* parent = nullptr);
};

class PageFrameControl : public QWidget {
    Q_OBJECT
public:
    PageFrameControl(const SettingsLook& look, QWidget* parent = nullptr);
};

// The reading mode: page flow segments, and the fill-screen and paper-turn switches.
class PageFlowControl : public QWidget {
    Q_OBJECT
public:
    // `windowSize` answers the size of the reader's window.
    PageFlowControl(QuranCtrl& ctrl, const SettingsLook& look, std::function<QSizeF()> windowSize,
                    QWidget* parent = nullptr);

private:
    void rebuild();
    QuranCtrl& m_ctrl;
    SettingsLook m_look;
    std::function<QSizeF()> m_windowSize;
    QWidget* m_body = nullptr;
};

} // namespace mushafcore
