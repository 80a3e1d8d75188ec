/*
 * Cuts a text at its ornate parentheses into plain and quotation spans and hands them to one child
 * view, plain or selectable, chosen for good in the constructor. quotations() finds the ranges
 * that spans() and quotedWords() both cut out. restyle() works out the base style and the
 * quotation style from the same Props, then feeds the view, so it can run only once the view
 * exists.
 */
#include "widgets/quran_quoted_text.h"

#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"

#include <QApplication>
#include <QBoxLayout>
#include <QRegularExpression>

namespace zorva {

namespace {

// The text style in effect where `context` draws: body medium, as on any page.
std::optional<ZorvaTextStyle> ambientStyle(const QWidget* context)
{
    if (!context)
        return std::nullopt;
    return ZorvaScheme::of(*context).text(ZorvaTextRole::BodyMedium);
}

// `style` over the ambient one: what it leaves unset comes from the ambient style.
std::optional<ZorvaTextStyle> mergedStyle(const QWidget* context, const std::optional<ZorvaTextStyle>& style)
{
    const std::optional<ZorvaTextStyle> ambient = ambientStyle(context);
    if (!style)
        return ambient;
    ZorvaTextStyle merged = *style;
    if (ambient) {
        // Family and fallback are taken as a pair, so a style that names its own family keeps its
        // own fallback. Size is not merged: a given size of 10 stays 10 whatever the ambient one
        // is.
        if (merged.family.isEmpty()) {
            merged.family = ambient->family;
            merged.fallback = ambient->fallback;
        }
        if (!merged.color.isValid())
            merged.color = ambient->color;
        if (!merged.height)
            merged.height = ambient->height;
    }
    return merged;
}

} // namespace

QuranQuotedText::QuranQuotedText(Props props, QWidget* parent) : ZorvaThemedWidget(parent), m_props(std::move(props))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_props.selectable) {
        m_selectable = new ZorvaSelectableText(this);
        m_selectable->setMaxLines(m_props.maxLines);
        layout->addWidget(m_selectable);
    } else {
        m_plain = new ZorvaText(QString(), {}, this);
        m_plain->setMaxLines(m_props.maxLines);
        m_plain->setOverflow(m_props.overflow);
        m_plain->setTextDirection(m_props.textDirection);
        layout->addWidget(m_plain);
    }
    // The views are built without text and receive it here.
    restyle();
}

QString QuranQuotedText::quote(const QString& text)
{
    return QString(QChar(kOpen)) + QLatin1Char(' ') + text.trimmed() + QLatin1Char(' ') + QChar(kClose);
}

QList<QuranQuotedText::Quotation> QuranQuotedText::quotations(const QString& text)
{
    QList<Quotation> found;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QChar(kOpen), from);
        if (open < 0)
            break;
        // The first closing mark ends the quotation, and an opening one met before it is ordinary
        // content. With ( and ) for the marks, "(x (y) z)" gives 0 to 6 and leaves " z)" plain.
        const qsizetype close = text.indexOf(QChar(kClose), open + 1);
        if (close < 0)
            break;
        found.append({open, close + 1});
        from = close + 1;
    }
    return found;
}

QList<ZorvaTextSpan> QuranQuotedText::spans(const QString& text, const ZorvaTextStyle& quotationStyle)
{
    QList<ZorvaTextSpan> result;
    qsizetype plainFrom = 0;
    for (const Quotation& q : quotations(text)) {
        // Skips the empty stretch before a quotation that starts the text or directly follows
        // another.
        if (q.start > plainFrom)
            result.append({text.mid(plainFrom, q.start - plainFrom), std::nullopt});
        result.append({text.mid(q.start, q.end - q.start), quotationStyle});
        plainFrom = q.end;
    }
    if (plainFrom < text.size())
        result.append({text.mid(plainFrom), std::nullopt});
    return result;
}

QStringList QuranQuotedText::quotedWords(const QString& text)
{
    // With Unicode properties on, \s also matches blanks such as the no-break space.
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    for (const Quotation& q : quotations(text))
        words += text.mid(q.start, q.end - q.start).split(blanks, Qt::SkipEmptyParts);
    return words;
}

ZorvaTextStyle QuranQuotedText::ayahStyle(const QWidget* context, const std::optional<ZorvaTextStyle>& style)
{
    const std::optional<ZorvaTextStyle> merged = mergedStyle(context, style);
    QColor color = merged ? merged->color : QColor();
    // Reached when neither the given style nor the ambient one has a valid colour.
    if (!color.isValid())
        color = (context ? context->palette() : QApplication::palette()).color(QPalette::WindowText);
    const double size = merged ? merged->size : kDefaultSize;
    ZorvaTextStyle quran = ZorvaEduTheme::quranStyle(color, size + kSizeStep);
    // Without a line height to take over, the one set by quranStyle() stays.
    if (merged && merged->height)
        quran.height = merged->height;
    return quran;
}

void QuranQuotedText::restyle()
{
    // Has a value here: mergedStyle() returns nothing only when both the context and the style are
    // absent, so *base below is valid.
    const std::optional<ZorvaTextStyle> base = mergedStyle(this, m_props.style);
    const QList<ZorvaTextSpan> parts = spans(m_props.text, ayahStyle(this, m_props.style));
    if (m_plain) {
        m_plain->setTextStyle(*base);
        m_plain->setSpans(parts);
    } else {
        m_selectable->setTextDirection(m_props.textDirection);
        m_selectable->setContent(parts, *base);
    }
}

} // namespace zorva
