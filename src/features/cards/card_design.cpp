/*
 * Draws a shareable card as a widget of fixed width whose height follows its texts. CardCanvas
 * creates its child widgets once, and each change of design or labels goes through refresh, which
 * restyles them, fills the column again, measures it and fixes the height. The brand and credit
 * lines stay outside the column and are placed by hand from the bottom edge, so the column's
 * bottom padding has to keep room for them. The free functions turn the design's enum values into
 * sizes, fonts and colours, and paintEvent draws only the background and border behind the
 * children.
 */
#include "features/cards/card_design.h"

#include "theme/zorva_fonts.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// Used for both the left and the right margin of the column.
constexpr int kCardPadStart = 22;
constexpr int kCardPadTop = 26;
// Room under the column when there is an author. The credit's lower edge is 32 above the card's
// bottom, so 74 - 32 = 42 pixels are left for it.
constexpr int kCardPadBottomCredited = 74;
constexpr int kCardPadBottomPlain = 40;
constexpr int kCardQuoteSize = 26;
constexpr int kCardFooterInset = 14;
constexpr int kCardBrandBottom = 12;
constexpr int kCardCreditBottom = 32;
const QColor kCardGold(0xD4, 0xAF, 0x37);

// fromRgba keeps the alpha byte. The QColor constructor taking a QRgb ignores it, and a value such
// as 0xB3FFFFFF would come out as opaque white.
QColor cardArgb(quint32 argb)
{
    return QColor::fromRgba(argb);
}

// The quote mark: painted as a vector, so the exported picture stays sharp.
class CardQuoteMark : public QWidget {
public:
    CardQuoteMark() { setFixedSize(kCardQuoteSize, kCardQuoteSize); }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawn at the pixel ratio of the target (three times for an export), not the screen's.
        const QTransform device = painter.deviceTransform();
        // The length of the transformed horizontal unit vector, so the scale is also right under a
        // rotation. A plain threefold scale has m11 = 3 and m12 = 0, which gives 3; anything below
        // 1 is raised to 1.
        const qreal ratio = std::max<qreal>(1, std::hypot(device.m11(), device.m12()));
        const QPixmap mark = ZorvaIcons::pixmap(QStringLiteral("format_quote"), m_color, kCardQuoteSize,
                                                ZorvaIconStyle::Rounded, ratio);
        // The source rectangle is in the pixmap's own pixels and the target in widget units, so
        // the whole bitmap lands in the mark's square at any ratio.
        painter.drawPixmap(QRectF(rect()), mark, QRectF(QPointF(0, 0), QSizeF(mark.size())));
    }

private:
    QColor m_color;
};

// The source in a pill: a faint fill and a thin border in the source colour.
class CardSourceBadge : public QWidget {
public:
    // Adding the text to the layout makes the badge its parent, which is why it can be created
    // without one.
    explicit CardSourceBadge(ZorvaText* text)
    {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(12, 4, 12, 4);
        box->addWidget(text);
    }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards keeps the one-pixel border inside the widget; a radius of half the
        // height rounds the ends fully.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = box.height() / 2;
        painter.setPen(QPen(withOpacity(m_color, 0.40), 1));
        painter.setBrush(withOpacity(m_color, 0.14));
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    QColor m_color;
};

// A text block whose height depends on the width it gets. Setting the policy from two values
// leaves the height-for-width flag off, so the policy is read back, flagged and set again; without
// the flag the column would not ask for the height of wrapped lines.
ZorvaText* cardParagraph(QWidget* parent)
{
    auto* text = new ZorvaText(QString(), ZorvaTextStyle(), parent);
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = text->sizePolicy();
    policy.setHeightForWidth(true);
    text->setSizePolicy(policy);
    return text;
}

ZorvaTextStyle cardStyle(const QString& family, const QColor& color, double size, int weight,
                         std::optional<double> height = std::nullopt)
{
    ZorvaTextStyle style;
    style.family = family;
    style.color = color;
    style.size = size;
    style.weight = weight;
    style.height = height;
    return style;
}

// Blocks narrower than the column sit at its left, middle or right.
Qt::Alignment cardBlockAlignment(CardAlign align)
{
    // AlignAbsolute keeps left and right physical. Without it Qt swaps them in a right-to-left
    // layout.
    switch (align) {
    case CardAlign::left: return Qt::AlignLeft | Qt::AlignAbsolute;
    case CardAlign::center: return Qt::AlignHCenter;
    case CardAlign::right: return Qt::AlignRight | Qt::AlignAbsolute;
    }
    return Qt::AlignHCenter;
}

// A text's own reading direction, so an Arabic text reads right to left on an
// English card and the reverse.
void cardSetText(ZorvaText* text, const QString& value)
{
    text->setText(value);
    text->setTextDirection(value.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace

// A design refers to these by position, so changing their order changes the look of designs that
// hold an index. The first colour is painted at the top right, the last at the bottom left, and
// the flag picks the light or dark footer colour.
const std::array<CardBg, kCardBackgroundCount>& cardBackgrounds()
{
    static const std::array<CardBg, kCardBackgroundCount> backgrounds = {{
        {cardArgb(0xFF1F3D34), cardArgb(0xFF102A22), true},
        {cardArgb(0xFFF6E8C6), cardArgb(0xFFFFFDF8), false},
        {cardArgb(0xFF16213E), cardArgb(0xFF0B1020), true},
        {cardArgb(0xFFDCE8E0), cardArgb(0xFFF3F8F5), false},
        {cardArgb(0xFF14332B), cardArgb(0xFF3A2E12), true},
        {cardArgb(0xFFEDE0C8), cardArgb(0xFFFBF6EC), false},
        {cardArgb(0xFF2B2B2E), cardArgb(0xFF161618), true},
        {cardArgb(0xFF5B2333), cardArgb(0xFF3A1622), true},
        {cardArgb(0xFF1B3A6B), cardArgb(0xFF0F2244), true},
        {cardArgb(0xFFFFFFFF), cardArgb(0xFFEFEFEF), false},
    }};
    return backgrounds;
}

// A lower limit, not the final height: refresh rounds it up and lets longer content grow past it.
// A story gives 380 * 16 / 9 = 675.56, hence 676.
double cardMinHeight(CardSize size)
{
    switch (size) {
    case CardSize::square: return 380;
    case CardSize::portrait: return 470;
    case CardSize::story: return 380.0 * 16 / 9;
    }
    return 470;
}

double cardCornerRadius(CardSize size)
{
    return size == CardSize::story ? 0 : 24;
}

Qt::Alignment cardTextAlignment(CardAlign align)
{
    return cardBlockAlignment(align);
}

QString cardFontFamily(CardFont font)
{
    switch (font) {
    case CardFont::almarai: return QStringLiteral("Almarai");
    case CardFont::amiri: return QStringLiteral("Amiri");
    case CardFont::thmanyah: return QString::fromLatin1(ZorvaFonts::kThmanyahDisplay);
    case CardFont::cairo: return QStringLiteral("Cairo");
    case CardFont::tajawal: return QString::fromLatin1(ZorvaFonts::kTajawal);
    }
    return QStringLiteral("Almarai");
}

// The dark flag describes the background, so dark selects the lighter colours. The alpha of the
// dark note, 0xB3, is 179 of 255, about 70 percent white.
QColor cardDefaultColor(CardPart part, bool dark)
{
    switch (part) {
    case CardPart::body: return cardArgb(dark ? 0xFFFFFFFF : 0xFF1F3D34);
    case CardPart::narrator: return cardArgb(dark ? 0xFFEAD9A0 : 0xFFB23A3A);
    case CardPart::source: return cardArgb(dark ? 0xFFD4AF37 : 0xFF9A7B2E);
    case CardPart::note: return cardArgb(dark ? 0xB3FFFFFF : 0xFF3A4A44);
    }
    return {};
}

CardCanvas::CardCanvas(const CardDesign& design, Labels labels, QWidget* parent)
    : QWidget(parent), m_design(design), m_labels(std::move(labels))
{
    setObjectName(QStringLiteral("cardCanvas"));
    setFixedWidth(kWidth);
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);
    // Made without a parent, like the source badge below; refresh adopts both.
    m_quote = new CardQuoteMark;
    m_main = cardParagraph(this);
    m_main->setObjectName(QStringLiteral("cardMainText"));
    m_narrator = cardParagraph(this);
    m_narrator->setObjectName(QStringLiteral("cardNarrator"));
    m_source = cardParagraph(nullptr);
    m_sourceBadge = new CardSourceBadge(m_source);
    m_sourceBadge->setObjectName(QStringLiteral("cardSource"));
    m_note = cardParagraph(this);
    m_note->setObjectName(QStringLiteral("cardNote"));
    // The brand and the credit are children of the canvas but are not added to the column;
    // placeFooter sets their geometry.
    m_brand = new ZorvaText(QString(), ZorvaTextStyle(), this);
    m_brand->setObjectName(QStringLiteral("cardBrand"));
    m_credit = new ZorvaText(QString(), ZorvaTextStyle(), this);
    m_credit->setObjectName(QStringLiteral("cardCredit"));
    m_credit->setMaxLines(2);
    m_credit->setOverflow(ZorvaTextOverflow::Ellipsis);
    refresh();
}

void CardCanvas::setDesign(const CardDesign& design)
{
    // An equal design returns early, which spares the column being filled and measured again.
    if (design == m_design)
        return;
    m_design = design;
    refresh();
}

void CardCanvas::setLabels(Labels labels)
{
    m_labels = std::move(labels);
    refresh();
}

// Trims the author just as refresh does, so the larger padding appears exactly when the credit is
// shown.
int CardCanvas::bottomPadding() const
{
    return m_design.author.trimmed().isEmpty() ? kCardPadBottomPlain : kCardPadBottomCredited;
}

// Brings every child in line with the design and labels. Deleting a taken layout item frees only
// the item or its spacing, while the widgets live on as children and are added again. The order
// matters: the height can be measured only after the column is filled, and the footer placed only
// after the height is known.
void CardCanvas::refresh()
{
    const CardDesign& d = m_design;
    // An index outside the table uses the nearest end, so -1 shows the first background.
    // paintEvent clamps in the same way, which keeps the footer colour matched to the painted
    // background.
    const CardBg& bg = cardBackgrounds()[std::size_t(std::clamp(d.backgroundIndex, 0, kCardBackgroundCount - 1))];
    const QString family = cardFontFamily(d.font);
    const double s = d.textScale;
    const Qt::Alignment align = cardTextAlignment(d.align);
    const Qt::Alignment block = cardBlockAlignment(d.align);

    // The column is made again: which blocks show, and their gaps, follow the texts.
    while (QLayoutItem* item = m_column->takeAt(0))
        delete item;
    m_column->setContentsMargins(kCardPadStart, kCardPadTop, kCardPadStart, bottomPadding());
    // Together with the stretch at the end, this centres the blocks vertically when the minimum
    // height exceeds the content.
    m_column->addStretch(1);

    static_cast<CardQuoteMark*>(m_quote)->setColor(withOpacity(d.sourceColor, 0.70));
    // A widget is hidden when it gets a new parent, so show has to follow.
    m_quote->setParent(this);
    m_quote->show();
    m_column->addWidget(m_quote, 0, block);

    // A text of blanks only counts as empty and shows the placeholder in a fainter colour.
    const bool empty = d.text.trimmed().isEmpty();
    m_main->setTextStyle(
        cardStyle(family, empty ? withOpacity(d.textColor, 0.55) : d.textColor, kMainSize * s, 700, 1.9));
    cardSetText(m_main, empty ? m_labels.placeholder : d.text);
    m_main->setAlignment(align);
    m_column->addSpacing(10);
    m_column->addWidget(m_main);

    // A blank narrator is hidden and adds neither its block nor the gap before it, so the next
    // block moves up. The source and the note work the same way.
    const bool narrator = !d.narrator.trimmed().isEmpty();
    m_narrator->setVisible(narrator);
    if (narrator) {
        m_narrator->setTextStyle(cardStyle(family, d.narratorColor, kNarratorSize * s, 700, 1.6));
        cardSetText(m_narrator, d.narrator);
        m_narrator->setAlignment(align);
        m_column->addSpacing(14);
        m_column->addWidget(m_narrator);
    }

    const bool source = !d.source.trimmed().isEmpty();
    m_sourceBadge->setParent(this);
    m_sourceBadge->setVisible(source);
    if (source) {
        m_source->setTextStyle(cardStyle(family, d.sourceColor, kSourceSize * s, 800));
        cardSetText(m_source, d.source);
        // Centred inside the pill whatever the card's alignment; the block alignment moves the
        // pill itself.
        m_source->setAlignment(Qt::AlignHCenter);
        static_cast<CardSourceBadge*>(m_sourceBadge)->setColor(d.sourceColor);
        m_column->addSpacing(8);
        m_column->addWidget(m_sourceBadge, 0, block);
    }

    const bool note = !d.note.trimmed().isEmpty();
    m_note->setVisible(note);
    if (note) {
        ZorvaTextStyle style = cardStyle(family, d.noteColor, kNoteSize * s, 400, 1.75);
        style.italic = true;
        m_note->setTextStyle(style);
        cardSetText(m_note, d.note);
        m_note->setAlignment(align);
        m_column->addSpacing(14);
        m_column->addWidget(m_note);
    }
    m_column->addStretch(1);

    const QColor footer = bg.dark ? cardArgb(0xB3FFFFFF) : cardArgb(0xFF3A4A44);
    m_brand->setTextStyle(cardStyle(family, footer, kBrandSize, 700));
    m_brand->setText(m_labels.brand);
    const QString author = d.author.trimmed();
    m_credit->setVisible(!author.isEmpty());
    const ZorvaTextStyle credit = cardStyle(family, footer, kCreditSize, 700, 1.45);
    m_credit->setTextStyle(credit);
    ZorvaTextStyle name = credit;
    name.weight = 800;
    // The label takes the text's base style, and only the author's name gets the heavier one.
    m_credit->setSpans({{m_labels.creditLabel + QLatin1Char(' '), std::nullopt}, {author, name}});
    // Trailing follows the layout direction: the right edge on a left-to-right card, the left edge
    // on a right-to-left one.
    m_credit->setAlignment(Qt::AlignTrailing);

    const int content = m_column->totalHeightForWidth(kWidth);
    // The larger of the two wins: on a square card, content of 300 gives 380 and content of 500
    // gives 500.
    setFixedHeight(std::max(int(std::ceil(cardMinHeight(d.size))), content));
    // Called directly because an unchanged height brings no resize event, while new texts can
    // still change the size of the footer lines.
    placeFooter();
    update();
}

void CardCanvas::placeFooter()
{
    const int inner = width() - 2 * kCardFooterInset;
    const QSize brand = m_brand->sizeHint();
    const QRect brandRect(kCardFooterInset, height() - kCardBrandBottom - brand.height(), brand.width(), brand.height());
    // Mirrors the brand to the right edge in a right-to-left layout. The credit spans the whole
    // inner width and needs no mirroring.
    m_brand->setGeometry(QStyle::visualRect(layoutDirection(), rect(), brandRect));
    const int creditHeight = m_credit->heightForWidth(inner);
    // Measured up from the bottom, so a longer credit grows upwards. At a height of 380 its lower
    // edge is at 348 and the brand's at 368.
    m_credit->setGeometry(kCardFooterInset, height() - kCardCreditBottom - creditHeight, inner, creditHeight);
    // Keeps the footer above the column's widgets, some of which become children of the canvas
    // later than it does.
    m_brand->raise();
    m_credit->raise();
}

void CardCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFooter();
}

void CardCanvas::paintEvent(QPaintEvent*)
{
    const CardBg& bg =
        cardBackgrounds()[std::size_t(std::clamp(m_design.backgroundIndex, 0, kCardBackgroundCount - 1))];
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = cardCornerRadius(m_design.size);
    // The half-pixel inset keeps the border line inside the widget. Nothing is painted outside the
    // rounded path, so the corners show what lies behind the card.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    QLinearGradient fill(box.topRight(), box.bottomLeft());
    fill.setColorAt(0, bg.first);
    fill.setColorAt(1, bg.last);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(withOpacity(kCardGold, 0.5), 1));
    painter.drawPath(shape);
}

} // namespace zorva
