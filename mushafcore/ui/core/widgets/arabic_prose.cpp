#include "mushafcore/ui/arabic_prose.h"

#include "core/utils/kashida.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace mushafcore {

ArabicProse::ArabicProse(const QString& text, Options options, QWidget* parent)
    : QWidget(parent), m_paragraphs(paragraphsOf(text)), m_options(std::move(options))
{
    setLayoutDirection(m_options.direction);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList ArabicProse::paragraphsOf(const QString& text)
{
    QStringList out;
    for (const QString& piece : text.split(QLatin1Char('\n'))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

std::vector<QStringList> ArabicProse::linesAt(qreal width) const
{
    std::vector<QStringList> out;
    const QFontMetricsF metrics(m_options.font);
    for (const QString& paragraph : m_paragraphs) {
        QTextLayout layout(paragraph, m_options.font);
        QTextOption option;
        option.setTextDirection(m_options.direction);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // Every line but the paragraph's last is filled to the width.
        for (int i = 0; i + 1 < lines.size(); ++i)
            lines[i] = kashidaJustify(lines[i], width, metrics, m_options.neverStretched);
        out.push_back(lines);
    }
    return out;
}

qreal ArabicProse::lineHeight() const
{
    return m_options.lineSpacing > 0 ? m_options.lineSpacing : QFontMetricsF(m_options.font).lineSpacing();
}

int ArabicProse::heightForWidth(int width) const
{
    if (m_paragraphs.isEmpty())
        return 0;
    const qreal lineHeight = this->lineHeight();
    qreal height = 0;
    const std::vector<QStringList> all = linesAt(width);
    for (size_t p = 0; p < all.size(); ++p)
        height += (p ? m_options.paragraphSpacing : 0) + all[p].size() * lineHeight;
    return int(std::ceil(height));
}

QSize ArabicProse::sizeHint() const
{
    if (m_paragraphs.isEmpty())
        return {0, 0};
    const int width = std::max(200, this->width());
    return {width, heightForWidth(width)};
}

QSize ArabicProse::minimumSizeHint() const { return m_paragraphs.isEmpty() ? QSize(0, 0) : QSize(50, 0); }

void ArabicProse::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_options.font);
    painter.setPen(m_options.color);
    painter.setLayoutDirection(m_options.direction);
    const qreal lineHeight = this->lineHeight();
    qreal y = 0;
    const std::vector<QStringList> all = linesAt(width());
    const Qt::Alignment start = m_options.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    for (size_t p = 0; p < all.size(); ++p) {
        if (p)
            y += m_options.paragraphSpacing;
        for (const QString& line : all[p]) {
            painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignAbsolute | start | Qt::AlignVCenter, line);
            y += lineHeight;
        }
    }
}

} // namespace mushafcore
