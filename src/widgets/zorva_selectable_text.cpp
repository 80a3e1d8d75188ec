/*
 * Turns a text edit into a read-only label whose text can be selected and whose height follows its
 * width. The setters store spans, style and direction, and rebuild() writes the document anew from
 * them. Sizes are measured on clones of that document, so trial widths leave the shown one alone,
 * and heights are cached by width. Whatever changes the text or the line limit must clear that
 * cache and call updateGeometry(), or layouts keep the old height.
 */
#include "widgets/zorva_selectable_text.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>

namespace zorva {

namespace {
QTextCharFormat formatOf(const ZorvaTextStyle& style)
{
    QTextCharFormat format;
    format.setFont(style.font(), QTextCharFormat::FontPropertiesAll);
    if (style.color.isValid())
        format.setForeground(style.color);
    return format;
}
} // namespace

ZorvaSelectableText::ZorvaSelectableText(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    // Plain text on whatever is behind it, not an input box (the theme styles text edits as inputs).
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; margin: 0; }"));
    viewport()->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A fold shows the first lines only: a caret or a drag past them does not scroll the rest in.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Setting 0 emits the signal again; the check on the value ends the recursion.
        if (m_folded && value != 0)
            verticalScrollBar()->setValue(0);
    });
}

void ZorvaSelectableText::setContent(const QList<ZorvaTextSpan>& spans, const ZorvaTextStyle& style)
{
    m_spans = spans;
    m_style = style;
    rebuild();
}

void ZorvaSelectableText::setText(const QString& text, const ZorvaTextStyle& style)
{
    setContent({ZorvaTextSpan{text, std::nullopt}}, style);
}

void ZorvaSelectableText::setMaxLines(int lines)
{
    // A negative limit becomes 0, which means no limit.
    m_maxLines = std::max(0, lines);
    m_heights.clear();
    updateGeometry();
}

void ZorvaSelectableText::setFolded(bool folded)
{
    m_folded = folded;
    setVerticalScrollBarPolicy(folded ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Back to the top in both cases, so a fold starts at the first line. The cached heights stay
    // valid, as they don't depend on folding.
    verticalScrollBar()->setValue(0);
}

int ZorvaSelectableText::lineCountAt(int width) const
{
    std::unique_ptr<QTextDocument> measure(document()->clone());
    // A negative text width would turn wrapping off, so the width is kept at 1 or more.
    measure->setTextWidth(std::max(1, width));
    measure->documentLayout();
    int lines = 0;
    for (QTextBlock block = measure->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    return lines;
}

void ZorvaSelectableText::setTextDirection(std::optional<Qt::LayoutDirection> direction)
{
    m_direction = direction;
    rebuild();
}

void ZorvaSelectableText::rebuild()
{
    const Qt::LayoutDirection direction = m_direction.value_or(layoutDirection());
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);
    document()->setDefaultFont(m_style.font());
    document()->clear();
    QTextCursor cursor(document());
    QTextBlockFormat block;
    block.setLayoutDirection(direction);
    // A minimum, so a span in a larger font can still make its line taller. Size 20 with height
    // 1.5 gives lines of at least 30.
    if (m_style.height)
        block.setLineHeight(m_style.size * *m_style.height, QTextBlockFormat::MinimumHeight);
    // Set before any text goes in: paragraphs begun by line breaks in the spans inherit this
    // format.
    cursor.setBlockFormat(block);
    for (const ZorvaTextSpan& span : m_spans) {
        // A span's style replaces the base style whole. A missing colour alone falls back, first
        // to the base colour, then to the palette's.
        ZorvaTextStyle style = span.style.value_or(m_style);
        if (!style.color.isValid())
            style.color = m_style.color.isValid() ? m_style.color : palette().color(QPalette::Text);
        cursor.insertText(span.text, formatOf(style));
    }
    m_heights.clear();
    updateGeometry();
}

int ZorvaSelectableText::heightForWidth(int width) const
{
    const auto cached = m_heights.constFind(width);
    if (cached != m_heights.constEnd())
        return *cached;
    std::unique_ptr<QTextDocument> measure(document()->clone());
    measure->setTextWidth(std::max(1, width));
    measure->documentLayout();
    double bottom = 0;
    int lines = 0;
    bool cut = false;
    for (QTextBlock block = measure->begin(); block.isValid(); block = block.next()) {
        const QRectF area = measure->documentLayout()->blockBoundingRect(block);
        QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            // With a limit of 2 and three lines of 20, the third line sets `cut` and the height
            // stays 40. The break leaves one block; a later block stops at its first line in the
            // same way.
            if (m_maxLines > 0 && lines == m_maxLines) {
                cut = true;
                break;
            }
            const QRectF line = layout->lineAt(i).rect();
            bottom = std::max(bottom, area.top() + line.bottom());
            ++lines;
        }
    }
    // Uncut, the whole document: its last line's leading too, or a scroll bar would show the rounding.
    if (!cut)
        bottom = std::max(bottom, measure->size().height());
    // Rounded up so that a fraction doesn't clip the last line: 40.2 becomes 41.
    const int height = int(std::ceil(bottom));
    m_heights.insert(width, height);
    return height;
}

QSize ZorvaSelectableText::sizeHint() const
{
    std::unique_ptr<QTextDocument> measure(document()->clone());
    // No wrapping, so the ideal width is that of the longest paragraph.
    measure->setTextWidth(-1);
    const int width = int(std::ceil(measure->idealWidth()));
    return QSize(width, heightForWidth(width));
}

QSize ZorvaSelectableText::minimumSizeHint() const
{
    // The width may shrink to nothing, while the height is the one for the unwrapped text;
    // narrower widths get theirs from heightForWidth().
    return QSize(0, heightForWidth(sizeHint().width()));
}

void ZorvaSelectableText::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    // A direction set by the caller outranks the widget's, so the text is then left as it is.
    if (event->type() == QEvent::LayoutDirectionChange && !m_direction)
        rebuild();
}

void ZorvaSelectableText::wheelEvent(QWheelEvent* event)
{
    if (m_folded) {
        event->ignore();
        return;
    }
    QTextEdit::wheelEvent(event);
}

} // namespace zorva
