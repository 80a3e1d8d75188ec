/*
 * Builds the parts of a settings card: a tinted frame, an icon heading, a hand-painted switch and
 * a row that joins icon, texts and switch. Heading and row share the font, icon and palette
 * helpers, so their titles and icons match. The row does not keep a user's choice itself: a click
 * or row tap goes out through the onChange callback, and the switch moves when the owner calls
 * setValue.
 */
#include "quran/presentation/widgets/reader_settings/settings_cards.h"

#include "base_ui/zorva_setting_row.h"
#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "mushafcore/reader_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace mushafcore {

QFont settingsLabelFont(const QString& languageCode)
{
    QFont font(qlFontFamily(qlUiFont(languageCode)));
    font.setPixelSize(15);
    font.setWeight(QFont::Bold);
    return font;
}

// The pixmap holds size times ratio real pixels but is painted in logical units: size 19 at ratio
// 2 gives 38 by 38 pixels, while the painter still draws into a 19 by 19 rectangle.
QPixmap settingsIcon(const QString& materialName, const QColor& colour, int size, qreal ratio)
{
    QPixmap pixmap(qRound(size * ratio), qRound(size * ratio));
    // A new pixmap has undefined content, so it is cleared before the icon is drawn over it.
    pixmap.fill(Qt::transparent);
    // Must be set before the painter opens on the pixmap, otherwise the icon would fill only part
    // of it.
    pixmap.setDevicePixelRatio(ratio);
    QPainter painter(&pixmap);
    ReaderIcons::paintTinted(painter, QRectF(0, 0, size, size), ReaderIcons::svg(QString(), materialName), colour);
    return pixmap;
}

static QLabel* settingsIconLabel(const QString& icon, const QColor& colour, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(settingsIcon(icon, colour, size));
    label->setFixedSize(size, size);
    return label;
}

// Changes a copy of the palette and sets it back, so the other colour roles stay as they were.
static void settingsTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// A null child is allowed and leaves a card with only its margins; otherwise the layout makes the
// child a child of this card.
SettingsCard::SettingsCard(const QColor& accent, QWidget* child, QWidget* parent)
    : zorva::ZorvaCard({18, fixed(withOpacity(accent, 0.05)), fixed(withOpacity(accent, 0.14))}, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    if (child)
        layout->addWidget(child);
}

SettingsHeading::SettingsHeading(const QString& icon, const QString& label, const QColor& accent,
                                 const QColor& textColour, const QString& languageCode, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Top alignment keeps the icon beside the first line when the label wraps.
    row->addWidget(settingsIconLabel(icon, accent, 19, this), 0, Qt::AlignTop);
    auto* text = new QLabel(label, this);
    text->setWordWrap(true);
    text->setFont(settingsLabelFont(languageCode));
    settingsTextColour(text, textColour);
    row->addWidget(text, 1);
}

SettingsSwitch::SettingsSwitch(const QColor& accent, const QColor& textColour, QWidget* parent)
    : QAbstractButton(parent), m_accent(accent), m_text(textColour)
{
    // Needed for setChecked to have any effect: Qt ignores it on a button that is not checkable.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void SettingsSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline, which straddles the track's edge. At 44 by 26 the
    // track is 40 by 20 from (2, 3), so its corner radius is 10 and the thumb is 14 across.
    const QRectF track = QRectF(rect()).adjusted(2, 3, -2, -3);
    painter.setPen(isChecked() ? Qt::NoPen : QPen(withOpacity(m_text, 0.35), 1.5));
    painter.setBrush(isChecked() ? m_accent : withOpacity(m_text, 0.12));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal diameter = track.height() - 6;
    // The thumb sits at the end edge when on, whatever the text direction.
    const bool atRight = isChecked() != (layoutDirection() == Qt::RightToLeft);
    // With that track, the thumb starts at x = 42 - 3 - 14 = 25 on the right or 2 + 3 = 5 on the
    // left. Switched on in a right-to-left layout, atRight is false and x is 5.
    const qreal x = atRight ? track.right() - 3 - diameter : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? QColor(Qt::white) : withOpacity(m_text, 0.55));
    painter.drawEllipse(QRectF(x, track.top() + 3, diameter, diameter));
}

SettingsSwitchRow::SettingsSwitchRow(const QString& icon, const QString& title, const QString& subtitle,
                                     const QColor& accent, const QColor& textColour, const QString& languageCode,
                                     std::function<void(bool)> onChange, QWidget* parent)
    : zorva::ZorvaCard({}, parent), m_onChange(std::move(onChange))
{
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setWordWrap(true);
    titleLabel->setFont(settingsLabelFont(languageCode));
    settingsTextColour(titleLabel, textColour);
    auto* subtitleLabel = new QLabel(subtitle, this);
    subtitleLabel->setWordWrap(true);
    QFont small(qlFontFamily(qlUiFont(languageCode)));
    small.setPixelSize(12);
    subtitleLabel->setFont(small);
    settingsTextColour(subtitleLabel, withOpacity(textColour, 0.55));
    m_switch = new SettingsSwitch(accent, textColour, this);
    m_switch->setAccessibleName(title);
    setLayout(new zorva::ZorvaSettingRow({settingsIconLabel(icon, accent, 19, this), titleLabel, subtitleLabel, m_switch},
                                         {{}, 8}));
    // The switch shows the owner's value only: a click asks, the owner answers.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool wanted) {
        // Qt has already flipped the button when clicked arrives, so this puts the old value back.
        // It must come before the callback, or it would undo a setValue the owner makes inside it.
        // From off, a click gives wanted = true, the switch returns to off, and the owner is asked
        // for true. setChecked does not emit clicked, so this handler does not run again.
        m_switch->setChecked(!wanted);
        if (m_onChange)
            m_onChange(wanted);
    });
}

void SettingsSwitchRow::setValue(bool on) { m_switch->setChecked(on); }
bool SettingsSwitchRow::value() const { return m_switch->isChecked(); }

void SettingsSwitchRow::setRowTaps(bool taps)
{
    if (!taps) {
        setAction({});
        return;
    }
    // The value is read at tap time, not when the action is set. With the switch on, a tap reports
    // false and leaves the switch on until the owner calls setValue(false).
    setAction([this] {
        if (m_onChange)
            m_onChange(!value());
    });
}

} // namespace mushafcore
