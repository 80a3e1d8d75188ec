#pragma once
// A centred message for empty states and failed loads: an icon, a text and, when
// the caller gives both a label and an action, a button (a retry, usually). It
// scrolls when the space is too small for it.

#include "widgets/zorva_themed_widget.h"

#include <functional>
#include <optional>

class QPushButton;

namespace zorva {

class ZorvaIconView;
class ZorvaScrollArea;
class ZorvaText;

class ZorvaMessage : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 32;
    static constexpr int kIconSize = 48;
    static constexpr int kGap = 16;
    static constexpr double kLineHeight = 1.6;

    ZorvaMessage(const QString& icon, const QString& message, std::optional<QString> actionLabel = std::nullopt,
                 std::function<void()> onAction = nullptr, QWidget* parent = nullptr);

    ZorvaIconView* icon() const { return m_icon; }
    ZorvaText* messageText() const { return m_text; }
    // Absent unless both the label and the action were given.
    QPushButton* actionButton() const { return m_button; }

    QSize sizeHint() const override;

protected:
    void restyle() override;

private:
    ZorvaScrollArea* m_scroll;
    ZorvaIconView* m_icon;
    ZorvaText* m_text;
    QPushButton* m_button = nullptr;
    std::function<void()> m_onAction;
};

} // namespace zorva
