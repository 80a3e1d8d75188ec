#include "widgets/notice_bar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zorva {

NoticeBar::NoticeBar(QWidget* parent) : QWidget(parent), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("noticeBar"));
    setAttribute(Qt::WA_StyledBackground);
    // Inverted colours, like a snack bar, so it stands out from any screen.
    setStyleSheet(QStringLiteral("#noticeBar { background: palette(window-text); border-radius: 8px; }"
                                 "#noticeBar QLabel { color: palette(window); }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    m_dismiss.setSingleShot(true);
    m_dismiss.setInterval(kDurationMs);
    connect(&m_dismiss, &QTimer::timeout, this, &NoticeBar::hideCurrentNotice);
    hide();
}

void NoticeBar::showNotice(const QString& text)
{
    m_label->setText(text);
    show();
    raise();
    m_dismiss.start();
}

void NoticeBar::hideCurrentNotice()
{
    m_dismiss.stop();
    m_label->clear();
    hide();
}

bool NoticeBar::isShowingNotice() const
{
    return !isHidden();
}

QString NoticeBar::currentText() const
{
    return isHidden() ? QString() : m_label->text();
}

} // namespace zorva
