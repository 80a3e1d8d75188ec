#pragma once
// The buttons in the home screen's top corners: a pill (icon and label on an
// elevated surface stadium) and a circle (an icon, or the active profile's
// avatar, on an elevated surface circle). Both are one tappable button.

#include "theme/zorva_icons.h"
#include "widgets/zorva_ink_well.h"

#include <QImage>

#include <functional>

namespace zorva {

class ZorvaIconView;
class ZorvaText;

class HomeCornerButton : public ZorvaInkWell {
    Q_OBJECT
public:
    static constexpr int kIconSize = 24;
    static constexpr int kCirclePadding = 10;
    static constexpr int kPillStart = 16;
    static constexpr int kPillEnd = 24;
    static constexpr int kPillPaddingV = 10;
    static constexpr int kPillGap = 8;
    static constexpr int kAvatarRadius = 20;
    static constexpr int kAvatarPicture = 36;

    struct Props {
        QString icon;
        ZorvaIconStyle iconStyle = ZorvaIconStyle::Rounded;
        // Set for a pill; empty for a circle.
        QString label{};
        QString tooltip{};
        // Empty: the label.
        QString accessibleLabel{};
        std::function<void()> onTap{};
    };

    explicit HomeCornerButton(Props props, QWidget* parent = nullptr);
    // A circle showing a profile avatar picture (a person icon until one is packaged).
    static HomeCornerButton* avatar(std::function<void()> onTap, QWidget* parent = nullptr);

    bool isPill() const { return m_label != nullptr; }
    ZorvaText* labelText() const { return m_label; }
    void setAvatar(const QImage& picture);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();

    ZorvaIconView* m_icon = nullptr;
    ZorvaText* m_label = nullptr;
    QWidget* m_avatar = nullptr;
};

} // namespace zorva
