#pragma once
// The small pieces of the reader's recitation interface that the audio pill,
// the audio settings sheet and the reciter picker share: the style record, the
// icon buttons, the progress line, the play control, the repeat controls and
// the ayah reciter row with its picker. Every piece reads the process's
// recitation controller and does nothing while there is none.

#include "mushafcore/media_backend.h"
#include "mushafcore/reader_info.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPainter;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class AudioCtrl;

struct AyahAudioStyle {
    QColor textColor;
    QColor accentColor;
    QColor sheetBackground;
    QColor pickerBackground;
    qreal pickerMaxWidth = 560;
    qreal pickerMaxHeight = 600;
    QColor headerFrom;
    QColor headerTo;
    QColor headerTitleColor;
    QColor headerCloseColor;
    QColor listSelected;
    QColor listUnselected;
    QColor listText;
    QColor reciterTitleColor;
    qreal reciterTitleSize = 16;
    qreal reciterListTextSize = 14;
    qreal pickerRadius = 12;
    QString pickerTitle; // the picker's Arabic title

    // Sizes follow the window of `context` when there is one.
    static AyahAudioStyle defaults(QWidget* context, bool isDark);
};

// A round icon button: the icon at its size, an optional filled circle behind it,
// and the label as tooltip and accessible name. Disabled, it takes no click.
class AudioIconButton : public QAbstractButton {
    Q_OBJECT
public:
    AudioIconButton(QString icon, QColor colour, int iconSize, QString label, QWidget* parent = nullptr);
    void setCircle(QColor fill) { m_circle = fill; update(); }
    const QString& iconName() const { return m_iconName; }
    QColor colour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_iconName;
    QByteArray m_svg;
    QColor m_colour;
    QColor m_circle = Qt::transparent;
    int m_iconSize;
    bool m_hover = false;
};

// The selected ayah reciter's name with a small arrow; opens the picker.
class ReciterNameButton : public QAbstractButton {
    Q_OBJECT
public:
    ReciterNameButton(QString name, QColor colour, bool compact, bool playable, QString languageCode,
                      QWidget* parent = nullptr);
    bool playable() const { return m_playable; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;
    QColor m_colour;
    bool m_compact;
    bool m_playable;
    QString m_language;
    QByteArray m_arrow;
};

// A 3 px line of the playhead through the current ayah (continuous recitation)
// or through the item.
class AudioProgressLine : public QWidget {
    Q_OBJECT
public:
    AudioProgressLine(QColor colour, QWidget* parent = nullptr);
    double value() const { return m_value; }
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    double m_value = 0;
};

// The play or pause disc of the settings sheet: a spinner while the player loads.
class PlayAyahWidget : public QAbstractButton {
    Q_OBJECT
public:
    PlayAyahWidget(const AyahAudioStyle& style, bool isDark, QWidget* parent = nullptr);
    enum class Face { spinner, pause, play };
    Face face() const;
    // Room for the disc and the shadow below it, the disc in the middle, so that the
    // disc lines up with what stands beside it.
    QSize sizeHint() const override { return {58, 62}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTap();
    QColor m_accent;
    bool m_dark;
    int m_spin = 0;
};

// The ayah, surah and page repeat controls: an icon over a word, in the accent
// while on, with a badge of rounds left ("∞" for endless).
class RepeatControl : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { ayah, surah, page };
    RepeatControl(Kind kind, const AyahAudioStyle& style, QString languageCode, bool isDark, QWidget* parent = nullptr);
    bool isOn() const;
    // Empty while off.
    QString badge() const;
    QSize sizeHint() const override { return {64, 50}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTap();
    Kind m_kind;
    QColor m_accent;
    QString m_language;
    bool m_dark;
    QByteArray m_svg;
};

// The face the repeat, range and segment controls share: the icon in a 40 × 30 box,
// the word under it, and a badge at the icon's top corner unless `badge` is empty.
void paintRepeatFace(QPainter& painter, const QWidget& control, const QByteArray& svg, int iconSize, QColor colour,
                     const QString& languageCode, const QString& badge, QColor accent);

// One row of the ayah reciter picker.
struct ReciterPickerRow {
    enum class Kind { installed, download };
    ReaderInfo reader;
    Kind kind = Kind::installed;
    bool online = false;       // stream-only: the online label shows
    bool headingAbove = false; // the translations heading stands above it
    bool selected = false;
    bool operator==(const ReciterPickerRow&) const = default;
};
// The picker's rows for the selected index, from the listed ayah reciters and what is installed or streamable.
std::vector<ReciterPickerRow> reciterPickerRows(int selectedIndex);

// Opens the ayah reciter picker over `context`'s window; null without a window. The
// texts and names follow `languageCode`, else the locale's language.
zorva::ZorvaDialog* showAyahReciterPicker(QWidget* context, bool isDark,
                                         const std::optional<AyahAudioStyle>& style = std::nullopt,
                                         const QString& languageCode = {});
// What a tap on an installed row does: stores the choice, closes `dialog`, and
// plays the noted ayah again with the new reciter when one was playing.
void changeAyahReaderOnTap(int index, QPointer<zorva::ZorvaDialog> dialog);

// The settings sheet's reciter row: the selected ayah reciter's name and an arrow.
class AyahChangeReader : public QWidget {
    Q_OBJECT
public:
    AyahChangeReader(const AyahAudioStyle& style, bool isDark, QString languageCode, QWidget* parent = nullptr);
    QString reciterName() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuild();
    AyahAudioStyle m_style;
    bool m_dark;
    QString m_language;
    QLabel* m_name = nullptr;
};

// The selected ayah reciter: its entry in the active list, none when the index lies outside it.
std::optional<ReaderInfo> selectedAyahReciter();
// Its pack is installed or it can be streamed.
bool ayahReciterPlayable(const ReaderInfo& reader);
// The selected reciter's name in the reader's language, empty when there is none.
QString selectedAyahReciterName(const QString& languageCode);

} // namespace mushafcore
