/*
 * Draws one ayah in quotation brackets with the words that differ from another ayah tinted, and a
 * small boxed note about the source of the list. The ayah widget builds its display string and the
 * spans of the differing words once, in the constructor. Measuring, locating the tinted words and
 * painting then each build a fresh text layout from that string, the same font and one shared
 * line-placing helper. Because they share these inputs, the reported height, the reported boxes
 * and the painted lines agree, and a change to one path has to reach the others.
 */
#include "features/mutashabihat/mutashabihat_widgets.h"

#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace zorva {

namespace {

constexpr double kSourceNoteRadius = 12;
constexpr int kSourceNotePadding = 12;
constexpr int kSourceNoteIcon = 20;

// Lays `text` out at `width` with its lines `lineHeight` apart, each glyph line
// centred in its slot; returns the height used.
double layOutAyah(QTextLayout& layout, double width, double lineHeight)
{
    // The options must be in place before the lines are created, since direction and wrapping
    // decide where each line breaks.
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        // An invalid line means that all the text has been placed; this is the loop's only way
        // out.
        if (!line.isValid())
            break;
        // A layout may ask for the height at width 0, so the width is kept at 1 or more.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y + std::max(0.0, (lineHeight - line.height()) / 2)));
        y += std::max(lineHeight, line.height());
    }
    layout.endLayout();
    return y;
}

} // namespace

// A missing `compareWith` and an empty one are different cases: the first quotes the text
// untouched and leaves the spans empty, the second still goes through the word comparison. In the
// compared case the text is rebuilt from the words with single spaces between them, so spans count
// from the start of the display string, not of `text`.
MutashabihatAyahText::MutashabihatAyahText(const QString& text, std::optional<QString> compareWith, bool large,
                                           QWidget* parent)
    : QWidget(parent), m_size(large ? kLargeSize : kNormalSize)
{
    setObjectName(QStringLiteral("mutashabihatAyahText"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QStringList differing;
    if (!compareWith) {
        m_display = QuranQuotedText::quote(text);
    } else {
        m_display = QString(QChar(QuranQuotedText::kOpen)) + u' ';
        bool first = true;
        for (const ComparisonWord& word : diffWords(text, *compareWith)) {
            if (!first)
                m_display += u' ';
            first = false;
            if (word.differs) {
                // The start is taken after the separator and before the word is appended, so the
                // tint covers neither space. The bracket and its space fill positions 0 and 1:
                // after a first word of 4 characters, a differing second word starts at 2 + 4 + 1
                // = 7.
                m_ranges.append({int(m_display.size()), int(word.text.size())});
                differing.append(word.text);
            }
            m_display += word.text;
        }
        m_display += QString(u' ') + QChar(QuranQuotedText::kClose);
    }
    // One label for the whole ayah: its text, then where it differs.
    QString label = text.trimmed();
    // The label uses the plain text without brackets. The differing words are named in it because
    // colour alone would not reach a screen reader.
    if (!differing.isEmpty())
        label += QStringLiteral(". ") + AppLocalizations::of().mutashabihatDiffersIn()
                 + differing.join(QStringLiteral("\u060C "));
    setAccessibleName(label);
}

// Cuts the words out of the display string by their spans, so the list cannot drift from what is
// tinted.
QStringList MutashabihatAyahText::differingWords() const
{
    QStringList words;
    for (const auto& [start, length] : m_ranges)
        words.append(m_display.mid(start, length));
    return words;
}

QFont MutashabihatAyahText::textFont() const
{
    return ZorvaEduTheme::quranStyle(ZorvaScheme(palette()).ink, m_size).font();
}

// Gives 40 for the normal size and 48 for the large one; a taller glyph line still takes its own
// height.
double MutashabihatAyahText::lineHeight() const
{
    return m_size * kLineHeight;
}

// Does a full layout at the given width and rounds up, so that a fraction of a pixel is not cut
// off the last line.
int MutashabihatAyahText::heightForWidth(int width) const
{
    QTextLayout layout(m_display, textFont());
    return int(std::ceil(layOutAyah(layout, width, lineHeight())));
}

// The width of 480 is a starting wish; a parent layout that honours height-for-width asks again
// with the real width.
QSize MutashabihatAyahText::sizeHint() const
{
    const int width = 480;
    return {width, heightForWidth(width)};
}

QSize MutashabihatAyahText::minimumSizeHint() const
{
    return {80, int(std::ceil(lineHeight()))};
}

// Lays the text out again at the current width, so the boxes are valid until the next resize. They
// need no shift because the painter draws the layout at the origin; moving that origin means
// moving these boxes too.
QList<QRectF> MutashabihatAyahText::differingBoxes() const
{
    QTextLayout layout(m_display, textFont());
    layOutAyah(layout, width(), lineHeight());
    QList<QRectF> boxes;
    for (const auto& [start, length] : m_ranges) {
        const QTextLine line = layout.lineForTextPosition(start);
        if (!line.isValid())
            continue;
        // In right-to-left text the start of a word is its right edge. With a = 300 and b = 240
        // the box begins at 240 and is 60 wide, hence the minimum and the absolute value.
        const double a = line.cursorToX(start), b = line.cursorToX(start + length);
        boxes << QRectF(std::min(a, b), line.y(), std::abs(b - a), line.height());
    }
    return boxes;
}

void MutashabihatAyahText::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme(palette());
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    // The band under a differing word is the gold laid faintly over the surface, made
    // opaque so that its ground is known on any card; the word's gold is deepened or
    // lightened as far as it must be to read on it.
    QColor band = ZorvaEduTheme::mix(scheme.surface, gold, kDifferingBackground);
    band.setAlpha(255);
    const QColor ink = ZorvaEduTheme::readableOn(gold, band);
    // The formats change colours and not the font, so the lines break just as they did when the
    // height was measured.
    QTextLayout layout(m_display, textFont());
    QList<QTextLayout::FormatRange> formats;
    for (const auto& [start, length] : m_ranges) {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = length;
        range.format.setForeground(ink);
        range.format.setBackground(band);
        formats.append(range);
    }
    layout.setFormats(formats);
    layOutAyah(layout, width(), lineHeight());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen colours whatever lies outside the differing spans, brackets included.
    painter.setPen(scheme.ink);
    layout.draw(&painter, QPointF(0, 0));
}

// The size hints are worked out from the theme's font, so the parent layout is told to ask for
// them again.
void MutashabihatAyahText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        updateGeometry();
}

MutashabihatSourceNote::MutashabihatSourceNote(bool curated, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mutashabihatSourceNote"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new ZorvaRoundedBox(kSourceNoteRadius, [](const QPalette& context) {
        return withOpacity(ZorvaEduTheme::goldOn(context), kTint);
    });
    outer->addWidget(box);
    // The row is installed on the box and not on the outer layout, which puts the padding inside
    // the rounded edge.
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(kSourceNotePadding, kSourceNotePadding, kSourceNotePadding, kSourceNotePadding);
    row->setSpacing(kSourceNotePadding);
    auto* icon = new ZorvaIconView(QStringLiteral("info"), kSourceNoteIcon);
    icon->setColor(ZorvaEduTheme::goldOn(palette()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    const AppLocalizations& l10n = AppLocalizations::of();
    ZorvaText* source = content_ui::text(curated ? l10n.mutashabihatSourceNote() : l10n.mutashabihatSourceNoteTextOnly(),
                                         ZorvaTextRole::BodySmall);
    source->setObjectName(QStringLiteral("mutashabihatSourceLine"));
    lines->addWidget(source);
    ZorvaText* coloured = content_ui::text(l10n.mutashabihatColouredWords(), ZorvaTextRole::BodySmall);
    // The style is copied, changed in its weight and set back, so the rest of the small body style
    // is kept.
    ZorvaTextStyle bold = coloured->textStyle();
    bold.weight = 700;
    coloured->setTextStyle(bold);
    coloured->setObjectName(QStringLiteral("mutashabihatColouredLine"));
    lines->addWidget(coloured);
    // The stretch of 1 gives the text the spare width, while the icon keeps its own and stays
    // level with the first line.
    row->addLayout(lines, 1);
}

} // namespace zorva
