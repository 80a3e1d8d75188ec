/*
 * Builds the button, its popup menu and the slider inside, and ties the slider to a font size
 * target in both directions. A change in the target moves the slider with its signals blocked,
 * while a move by the reader goes through changeTafsirFontSize. The slider holds whole hundredths,
 * so values are multiplied by kFontSizeSteps on the way in and divided on the way out.
 */
#include "quran/presentation/widgets/font_size_menu.h"

#include "mushafcore/reader_texts.h"
#include "core/utils/colour_mix.h"

#include "mushafcore/tafsir_font_size.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/reader_icons.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QWidgetAction>

#include <cmath>

namespace mushafcore {

namespace {

// The slider moves in hundredths so the size changes continuously.
constexpr int kFontSizeSteps = 100;


} // namespace

QIcon FontSizeExtension::fontSizeIcon(const QColor& colour, int size)
{
    // Two device pixels per logical one: a size of 34 gives a face of 68 x 68. The ratio is set
    // before the painter opens, so that the logical rectangle drawn below fills the whole face.
    QPixmap face(size * 2, size * 2);
    face.fill(Qt::transparent);
    face.setDevicePixelRatio(2);
    {
        QPainter painter(&face);
        ReaderIcons::paintTinted(painter, QRectF(0, 0, size, size), ReaderIcons::svg(QString(), QStringLiteral("text_format")),
                                 colour);
    }
    return QIcon(face);
}

// With a null target the slider stays at its minimum and changes nothing.
QToolButton* FontSizeExtension::fontSizeDropDown(bool isDark, std::optional<FontSizeMenuStyle> style,
                                                 TafsirFontSizeTarget* target, QWidget* parent,
                                                 std::optional<FontSizeButtonFace> face, const QString& languageCode)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("fontSizeButton"));
    button->setAccessibleName(ql::fontSizeButton(languageCode));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    // The size counts even when the face has no icon: the default icon is then drawn at that size.
    const int iconSize = face ? face->size : FontSizeButtonFace{}.size;
    button->setIconSize(QSize(iconSize, iconSize));
    // The face is the icon alone, without the platform's menu arrow.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
    button->setIcon(face && !face->icon.isNull() ? face->icon : fontSizeIcon(AppColors::getTextColor(isDark), iconSize));

    // The menu belongs to the button and the entry to the menu, so deleting the button frees them
    // all.
    auto* menu = new QMenu(button);
    if (style)
        menu->setStyleSheet(QStringLiteral("QMenu{background:%1;}").arg(cssRgba(style->menuColor)));
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("fontSizeSlider"));
    slider->setRange(int(kTafsirFontSizeMin * kFontSizeSteps), int(kTafsirFontSizeMax * kFontSizeSteps));
    slider->setTickPosition(QSlider::NoTicks);
    // As wide as the application window asks, 30 px high.
    const QWidget* window = parent ? parent->window() : nullptr;
    // The width is read once, here; a window resized later does not change it.
    slider->setFixedSize(window ? window->width() : 320, 30);
    if (style)
        slider->setStyleSheet(
            QStringLiteral("QSlider::groove:horizontal{height:4px;background:%1;border-radius:2px;}"
                           "QSlider::sub-page:horizontal{background:white;border-radius:2px;}"
                           "QSlider::handle:horizontal{background:white;width:16px;margin:-6px 0;border-radius:8px;}")
                .arg(cssRgba(style->inactiveTrackColor)));
    auto* entry = new QWidgetAction(menu);
    // The action takes ownership of the slider, which was made without a parent.
    entry->setDefaultWidget(slider);
    menu->addAction(entry);
    button->setMenu(menu);

    if (target) {
        // The target may be destroyed before the button, so both directions check this pointer
        // first.
        QPointer<TafsirFontSizeTarget> owner(target);
        const auto follow = [slider, owner] {
            if (!owner)
                return;
            // Without this, setValue would emit valueChanged and write the size straight back, cut
            // to hundredths and to the slider's range.
            const QSignalBlocker quiet(slider);
            // Rounded, because a product just under a whole number would lose a hundredth if
            // truncated.
            slider->setValue(int(std::lround(owner->fontSize() * kFontSizeSteps)));
        };
        follow();
        // The slider is the context object, so the connection ends with it and `follow` never uses
        // a deleted slider.
        QObject::connect(target, &TafsirFontSizeTarget::fontSizeChanged, slider, follow);
        QObject::connect(slider, &QSlider::valueChanged, slider, [owner](int value) {
            // Divided as a double: 3725 gives 37.25.
            if (owner)
                changeTafsirFontSize(*owner, double(value) / kFontSizeSteps);
        });
    }
    return button;
}

} // namespace mushafcore
