/*
 * Builds a vertically centred column of icon, text and optional button, and puts it in a scroll
 * area that fills the widget. The constructor creates all the parts once; restyle() afterwards
 * only renews the text's style from the current scheme.
 */
#include "widgets/zorva_message.h"

#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPushButton>

namespace zorva {

ZorvaMessage::ZorvaMessage(const QString& icon, const QString& message, std::optional<QString> actionLabel,
                           std::function<void()> onAction, QWidget* parent)
    : ZorvaThemedWidget(parent), m_onAction(std::move(onAction))
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    // With the layout's own spacing off, the kGap spacers are the only gaps between the parts. The
    // equal stretches at top and bottom share the spare height and so centre the column.
    column->setSpacing(0);
    column->addStretch(1);
    m_icon = new ZorvaIconView(icon, kIconSize, content);
    m_icon->setColorRole(QPalette::PlaceholderText);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(kGap);
    m_text = new ZorvaText(message, {}, content);
    m_text->setObjectName(QStringLiteral("message"));
    m_text->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_text);
    // Tests the member because the parameter has been moved from. A label that is present but
    // empty still makes a button.
    if (actionLabel && m_onAction) {
        column->addSpacing(kGap);
        // The theme's filled buttons give the tonal button its colours too.
        m_button = new QPushButton(*actionLabel, content);
        m_button->setObjectName(QStringLiteral("action"));
        m_button->setCursor(Qt::PointingHandCursor);
        connect(m_button, &QPushButton::clicked, this, [this] { m_onAction(); });
        column->addWidget(m_button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    m_scroll = new ZorvaScrollArea(content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    // Comes last because restyle() uses m_text, which must exist by then.
    restyle();
}

QSize ZorvaMessage::sizeHint() const
{
    return m_scroll->sizeHint();
}

void ZorvaMessage::restyle()
{
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::BodyLarge);
    style.height = kLineHeight;
    m_text->setTextStyle(style);
}

} // namespace zorva
