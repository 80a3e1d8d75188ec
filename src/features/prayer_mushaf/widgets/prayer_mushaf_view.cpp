/*
 * Lays ayat out as one tall column of blocks, paints the part in view and scrolls it to keep the
 * focused word near a reading line. Offsets are measured from the top of a centre ayah, so blocks
 * can be added above or below without moving those already placed. build() makes the first blocks,
 * extendIfNeeded() adds more as the scroll value nears an end, and follow() builds a new column
 * when its target is not laid out. A change of the focus value leads to follow(), a change of the
 * highlight value to relight(). Scrolling by hand holds following back until the input has
 * settled.
 */
#include "features/prayer_mushaf/widgets/prayer_mushaf_view.h"

#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "widgets/motion.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_style.h"

#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/ui/spoken_nodes_accessible.h"
#include "mushafcore/ui/tool_widgets.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// A wheel counts as a scroll in progress until the wheel has been still this long.
constexpr int kViewWheelSettleMs = 250;
// Pixels the pointer must pass with the button down before a press becomes a drag; up to that it
// can still end as a click.
constexpr int kViewDragSlop = 6;
// This factor, like those for the basmala and the rule gap, is multiplied by the font size, so the
// decorations grow with the text. The basmala padding is a fixed length.
constexpr double kViewBannerHeightFactor = 1.8;
constexpr double kViewBasmalaFactor = 0.8;
constexpr double kViewBasmalaPadding = 8;
constexpr double kViewRuleGapFactor = 0.25;

// Each word is followed by one space. Word offsets are used as positions in this string, so a
// change to how words are joined here would shift the highlight, the word rectangles and the
// followed line.
QString prayerViewParagraph(const PrayerMushafCorpus& corpus, const PrayerMushafAyah& ayah)
{
    QString text;
    for (int w = ayah.firstWord; w < ayah.firstWord + ayah.wordCount; ++w)
        text += corpus.words()[size_t(w)].display + QLatin1Char(' ');
    return text;
}

QFont prayerViewFont(double size)
{
    QFont font = mushafcore::tools::familyFont(QStringLiteral("hafs"), size);
    // A pixel size must be above zero, so even a tiny size is kept at 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

// The reader's ayah-number face; the Quran text face when it cannot be read.
QFont prayerViewNumberFont(double size)
{
    const std::optional<QString> family = mushafcore::ShapingFonts::familyOf(mushafcore::QuranFontsService::kAyahNumberAsset);
    QFont font = family ? QFont(*family) : prayerViewFont(size);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

// Qt offers objects of many kinds to an installed factory. A null answer leaves the object to
// other factories, so everything but the viewport of one of these views is passed over; the object
// name is a quick first test and the parent check confirms it.
QAccessibleInterface* prayerViewportAccessible(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->objectName() != QLatin1String("prayerMushafViewport"))
        return nullptr;
    auto* view = qobject_cast<PrayerMushafView*>(widget->parentWidget());
    if (!view || view->viewport() != widget)
        return nullptr;
    // The column's viewport: one read-only item per laid-out ayah text and rule,
    // made again when what is laid out changes.
    QPointer<PrayerMushafView> guard(view);
    return new mushafcore::SpokenNodesAccessible(
        widget,
        [guard] {
            std::vector<mushafcore::SpokenPageNode> nodes;
            if (guard)
                for (const PrayerMushafView::SpokenItem& item : guard->spokenItems())
                    nodes.push_back({item.label, int(nodes.size())});
            return nodes;
        },
        [guard](int index) -> QRect {
            if (!guard)
                return {};
            const std::vector<PrayerMushafView::SpokenItem> items = guard->spokenItems();
            if (index < 0 || index >= int(items.size()))
                return {};
            const QRect local = items[size_t(index)].area;
            // Item areas are in viewport coordinates and are moved to screen coordinates here; the
            // size stays the same.
            return QRect(guard->viewport()->mapToGlobal(local.topLeft()), local.size());
        });
}

// The binary search needs the ayat sorted by uq. An unknown uq gives index 0 and not an error, so
// a caller to whom the difference matters must compare the uq of what it gets.
int prayerViewIndexOfUq(const PrayerMushafCorpus& corpus, int uq)
{
    const std::vector<PrayerMushafAyah>& ayahs = corpus.ayahs();
    const auto found = std::lower_bound(ayahs.begin(), ayahs.end(), uq,
                                        [](const PrayerMushafAyah& a, int value) { return a.uq < value; });
    return found != ayahs.end() && found->uq == uq ? int(found - ayahs.begin()) : 0;
}

} // namespace

PrayerMushafView::PrayerMushafView(std::shared_ptr<const PrayerMushafCorpus> corpus, int anchorUq, WordValue* focus,
                                   WordValue* highlight, double fontSize, FollowFrom followFrom, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_corpus(std::move(corpus)),
      m_centerUq(anchorUq),
      m_fontSize(fontSize),
      m_followFrom(std::move(followFrom))
{
    // A function-local static runs its initializer once in the process, so further views do not
    // install the factory again.
    static const bool accessibleFactory = [] {
        QAccessible::installFactory(&prayerViewportAccessible);
        return true;
    }();
    Q_UNUSED(accessibleFactory);
    setObjectName(QStringLiteral("prayerMushafView"));
    viewport()->setObjectName(QStringLiteral("prayerMushafViewport"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_wheelSettle.setSingleShot(true);
    m_wheelSettle.setInterval(kViewWheelSettleMs);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
    // Reaching either end of the column by wheel, drag, scroll bar or animation comes through this
    // one signal, so new blocks are added in a single place.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { extendIfNeeded(); });
    // No blocks exist yet, so a highlighted word is noted without a rectangle to redraw; build()
    // then repaints the whole viewport.
    setWords(focus, highlight);
    build();
}

PrayerMushafView::~PrayerMushafView()
{
    // The values live outside the view, so both connections are cut before its members are
    // destroyed.
    disconnect(m_focusWatch);
    disconnect(m_highlightWatch);
}

// Replaces both watched values; either may be null, and the view does not own them. The old
// connections go first, or the view would keep reacting to values it no longer shows. The
// highlight is brought up to date at once, while following waits for the next change of focus.
void PrayerMushafView::setWords(WordValue* focus, WordValue* highlight)
{
    disconnect(m_focusWatch);
    disconnect(m_highlightWatch);
    m_focus = focus;
    m_highlight = highlight;
    if (focus)
        m_focusWatch = connect(focus, &Observable::changed, this, [this] { scheduleFollow(); });
    if (highlight)
        m_highlightWatch = connect(highlight, &Observable::changed, this, [this] { relight(); });
    relight();
}

// Given colours take the place of the widget's own scheme from the next paint on. They have no
// effect on the layout, so nothing is rebuilt.
void PrayerMushafView::setColors(const QPalette& colors)
{
    m_colors = colors;
    viewport()->update();
}

// Block heights and line breaks depend on the font size, so the offsets of the old column mean
// nothing in the new one. The centre ayah is kept, and follow(true) places the view at the focused
// word, or at that centre if there is none.
void PrayerMushafView::setFontSize(double size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    // A new column around the same centre, placed without animation.
    ++m_recenterCount;
    build();
    follow(true);
}


double PrayerMushafView::columnWidth() const
{
    const QRect bounds = ZorvaContentBounds::childRect(ZorvaContentWidth::Reading, viewport()->size());
    // The reading bounds lose a side padding at both edges. The floor of 1 keeps the line width
    // positive while the viewport is still very narrow.
    return std::max(1.0, double(bounds.width()) - 2 * kSidePadding);
}

double PrayerMushafView::columnLeft() const { return (viewport()->width() - columnWidth()) / 2.0; }

// Measures one ayah at the present width and font size. From top to bottom a block holds the
// optional banner, the optional basmala, the text and the rule with the number; painting, word
// rectangles and spoken items add up the same heights in that order. The top is left for the
// caller to set, since it depends on the neighbouring block.
std::unique_ptr<PrayerMushafView::Block> PrayerMushafView::makeBlock(int index) const
{
    const PrayerMushafAyah& ayah = m_corpus->ayahs()[size_t(index)];
    auto block = std::make_unique<Block>();
    block->index = index;
    const double width = columnWidth();
    // A surah's first ayah carries the banner. The basmala is left out for surah 9, which has
    // none, and for surah 1, where it is the first ayah itself.
    if (ayah.ayah == 1) {
        const mushafcore::SurahFrameGeometry banner = mushafcore::SurahFrameGeometry::fit(
            mushafcore::SurahFrameChoice::instance().style(), width, m_fontSize * kViewBannerHeightFactor);
        block->bannerHeight = kBannerGap + banner.size.height();
        if (ayah.surah != 1 && ayah.surah != 9)
            block->basmalaHeight
                = mushafcore::BasmallahWidget::size(ayah.surah, kViewBasmalaFactor * m_fontSize, kViewBasmalaPadding).height();
    }
    block->layout = std::make_unique<QTextLayout>(prayerViewParagraph(*m_corpus, ayah), prayerViewFont(m_fontSize));
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    block->layout->setTextOption(option);
    const double lineHeight = kLineHeight * m_fontSize;
    double y = 0;
    block->layout->beginLayout();
    for (QTextLine line = block->layout->createLine(); line.isValid(); line = block->layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += lineHeight;
    }
    block->layout->endLayout();
    block->textHeight = y;
    // A quarter of the font size above and below a number box one font size high: at size 24 that
    // is 6 + 24 + 6 = 36.
    block->ruleHeight = 2 * kViewRuleGapFactor * m_fontSize + m_fontSize;
    block->height = block->bannerHeight + block->basmalaHeight + block->textHeight + block->ruleHeight;
    return block;
}

// Drops the whole column and lays out a new one around m_centerUq. The animation is stopped first
// because its end value is an offset in the old column. Clearing m_positioned makes the next
// follow() place the view directly and not glide there.
void PrayerMushafView::build()
{
    m_animation->stop();
    m_blocks.clear();
    m_positioned = false;
    m_laidWidth = columnWidth();
    const int count = int(m_corpus->ayahs().size());
    if (count == 0) {
        updateRange();
        return;
    }
    m_centerIndex = prayerViewIndexOfUq(*m_corpus, m_centerUq);
    // Offset 0 is the top of the centre ayah; ayat before it grow upwards.
    double y = 0;
    for (int i = m_centerIndex; i < std::min(count, m_centerIndex + kAyatAfter); ++i) {
        std::unique_ptr<Block> block = makeBlock(i);
        block->top = y;
        y += block->height;
        m_blocks.push_back(std::move(block));
    }
    double top = 0;
    // Going backwards, a block's height has to be known before its top: heights of 100 and then 80
    // give tops of -100 and -180. Inserting at the front keeps the blocks in ayah order without
    // gaps, which blockOf() depends on.
    for (int i = m_centerIndex - 1; i >= std::max(0, m_centerIndex - kAyatBefore); --i) {
        std::unique_ptr<Block> block = makeBlock(i);
        top -= block->height;
        block->top = top;
        m_blocks.insert(m_blocks.begin(), std::move(block));
    }
    updateRange();
    // With its signals blocked the bar neither extends the column nor makes the scroll area
    // repaint, so the viewport is updated by hand below.
    QSignalBlocker quiet(verticalScrollBar());
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

// The range runs from the top of the first block to the point where the bottom of the last one
// meets the bottom of the viewport. Blocks from -180 to 1500 in a viewport 600 high give -180 to
// 900. The minimum is often negative because offset 0 belongs to the centre ayah.
void PrayerMushafView::updateRange()
{
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    bar->setPageStep(std::max(1, height));
    bar->setSingleStep(std::max(1, int(m_fontSize)));
    if (m_blocks.empty()) {
        bar->setRange(0, 0);
        return;
    }
    const Block& last = *m_blocks.back();
    double bottom = last.top + last.height;
    // Room after the last ayah of the Quran, so its last words still reach the reading line.
    if (last.index == int(m_corpus->ayahs().size()) - 1)
        bottom += (1.0 - kReadingLine) * height;
    const int minimum = int(std::floor(m_blocks.front()->top));
    // A column shorter than the viewport would put the maximum below the minimum, so the two are
    // made equal.
    const int maximum = std::max(minimum, int(std::ceil(bottom)) - height);
    // A new range can clamp the value and send valueChanged, which would lead through
    // extendIfNeeded() back into this method.
    QSignalBlocker quiet(bar);
    bar->setRange(minimum, maximum);
}

// Adds one batch at an end when less than a viewport height of laid-out content remains there and
// the corpus goes on. Blocks already placed keep their tops, so the text on screen stays still
// even when ayat are added above it. Both ends are tested in the same call, since a short column
// can run low at both.
void PrayerMushafView::extendIfNeeded()
{
    if (m_blocks.empty())
        return;
    const int value = verticalScrollBar()->value();
    const int height = std::max(1, viewport()->height());
    bool changed = false;
    if (value - m_blocks.front()->top < height && m_blocks.front()->index > 0) {
        double top = m_blocks.front()->top;
        const int first = m_blocks.front()->index;
        for (int i = first - 1; i >= std::max(0, first - kAyatPerExtension); --i) {
            std::unique_ptr<Block> block = makeBlock(i);
            top -= block->height;
            block->top = top;
            m_blocks.insert(m_blocks.begin(), std::move(block));
        }
        changed = true;
    }
    // Taken after the front may have grown. The blocks are held by pointer, so this reference
    // stays good when the vector moves its elements.
    const Block& last = *m_blocks.back();
    const int count = int(m_corpus->ayahs().size());
    if (last.top + last.height - (value + height) < height && last.index < count - 1) {
        double y = last.top + last.height;
        const int from = last.index + 1;
        for (int i = from; i < std::min(count, from + kAyatPerExtension); ++i) {
            std::unique_ptr<Block> block = makeBlock(i);
            block->top = y;
            y += block->height;
            m_blocks.push_back(std::move(block));
        }
        changed = true;
    }
    if (changed)
        updateRange();
}

// The laid-out blocks cover consecutive ayah indexes, so the position is a plain difference: with
// the first block at index 40, ayah 43 is the fourth element. Outside the laid-out stretch the
// answer is null, and callers have to allow for that.
const PrayerMushafView::Block* PrayerMushafView::blockOf(int ayahIndex) const
{
    if (m_blocks.empty())
        return nullptr;
    const int first = m_blocks.front()->index;
    if (ayahIndex < first || ayahIndex > m_blocks.back()->index)
        return nullptr;
    return m_blocks[size_t(ayahIndex - first)].get();
}

// Takes an offset in the column, not in the viewport. The lower edge belongs to the next block, so
// a point on a border matches one block.
const PrayerMushafView::Block* PrayerMushafView::blockAt(double contentY) const
{
    for (const std::unique_ptr<Block>& block : m_blocks)
        if (contentY >= block->top && contentY < block->top + block->height)
            return block.get();
    return nullptr;
}

std::vector<int> PrayerMushafView::laidOutAyahs() const
{
    std::vector<int> out;
    for (const std::unique_ptr<Block>& block : m_blocks)
        out.push_back(m_corpus->ayahs()[size_t(block->index)].uq);
    return out;
}

// Gives the word's place in the viewport at the present scroll value, which may lie outside the
// visible part. It is empty for an index outside the corpus, or when the word's ayah is not laid
// out.
std::optional<QRectF> PrayerMushafView::wordRect(int word) const
{
    if (word < 0 || word >= int(m_corpus->words().size()))
        return std::nullopt;
    const PrayerMushafAyah& ayah = m_corpus->ayahOfWord(word);
    const Block* block = blockOf(prayerViewIndexOfUq(*m_corpus, ayah.uq));
    if (!block)
        return std::nullopt;
    const PrayerMushafWord& w = m_corpus->words()[size_t(word)];
    const QTextLine line = block->layout->lineForTextPosition(w.offset);
    if (!line.isValid())
        return std::nullopt;
    // In right-to-left text the end of a word has the smaller x, so the left edge is the lesser of
    // the two and the width is their absolute distance. The display length leaves out the space
    // after the word.
    const double a = line.cursorToX(w.offset);
    const double b = line.cursorToX(w.offset + int(w.display.size()));
    const double top = block->top + block->bannerHeight + block->basmalaHeight - verticalScrollBar()->value();
    return QRectF(columnLeft() + std::min(a, b), top + line.y(), std::abs(b - a), line.height());
}

QFont PrayerMushafView::ruleNumberFont() const { return prayerViewNumberFont(m_fontSize); }

// The top passed in is the block's top in the viewport, banner included, since the heights above
// the rule are added here. Painting and ruleNumberRect() share this method, so the drawn number
// and the reported rectangle agree.
QRectF PrayerMushafView::ruleNumberBox(const Block& block, double top) const
{
    const PrayerMushafAyah& ayah = m_corpus->ayahs()[size_t(block.index)];
    const QString number = arabicDigits(ayah.ayah, true);
    // The added 0.6 of the font size leaves 0.3 of it clear on both sides between the number and
    // the rule.
    const double numberWidth = QFontMetricsF(ruleNumberFont()).horizontalAdvance(number) + m_fontSize * 0.6;
    const double y = top + block.bannerHeight + block.basmalaHeight + block.textHeight;
    const double middle = columnLeft() + columnWidth() / 2;
    return QRectF(middle - numberWidth / 2, y + kViewRuleGapFactor * m_fontSize, numberWidth, m_fontSize);
}

std::optional<QRectF> PrayerMushafView::ruleNumberRect(int uq) const
{
    const Block* block = blockOf(prayerViewIndexOfUq(*m_corpus, uq));
    // An unknown uq is looked up as index 0, so the block found is checked against the uq that was
    // asked for.
    if (!block || m_corpus->ayahs()[size_t(block->index)].uq != uq)
        return std::nullopt;
    return ruleNumberBox(*block, block->top - verticalScrollBar()->value());
}

// Gives two items for a block, the ayah's text and then its rule, for the whole laid-out column
// and not just the visible part. The areas follow the scroll value, so they hold only until the
// next scroll.
std::vector<PrayerMushafView::SpokenItem> PrayerMushafView::spokenItems() const
{
    std::vector<SpokenItem> items;
    const AppLocalizations& t = AppLocalizations::of();
    const int value = verticalScrollBar()->value();
    const int left = int(std::floor(columnLeft()));
    const int width = int(std::ceil(columnWidth()));
    for (const std::unique_ptr<Block>& block : m_blocks) {
        const PrayerMushafAyah& ayah = m_corpus->ayahs()[size_t(block->index)];
        const double top = block->top - value;
        const double textTop = top + block->bannerHeight + block->basmalaHeight;
        items.push_back({prayerViewParagraph(*m_corpus, ayah).trimmed(),
                         QRect(left, int(std::floor(textTop)), width, int(std::ceil(block->textHeight)))});
        const QRectF rule(columnLeft(), textTop + block->textHeight, columnWidth(), block->ruleHeight);
        items.push_back({fillIn(t.prayerMushafAyahRule(), {{u"n", arabicDigits(ayah.ayah, true)}}), rule.toAlignedRect()});
    }
    return items;
}

bool PrayerMushafView::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

// True while the wheel or a finished drag is settling, while the scroll bar's handle is held, or
// during a drag of the text. A plain press does not count.
bool PrayerMushafView::userScrolling() const
{
    return m_wheelSettle.isActive() || verticalScrollBar()->isSliderDown() || (m_pressed && m_dragged);
}

// Several changes of focus within one turn of the event loop lead to a single follow(), which
// reads the latest value. The flag is cleared before that call, so a change made during it can
// schedule another.
void PrayerMushafView::scheduleFollow()
{
    if (m_followPending)
        return;
    m_followPending = true;
    QTimer::singleShot(0, this, [this] {
        m_followPending = false;
        follow(false);
    });
}

void PrayerMushafView::recenter(int uq)
{
    m_centerUq = uq;
    ++m_recenterCount;
    build();
}

// Brings the focused word's line, or the centre ayah when there is no focus, to the reading line.
// A true argument means that the view is placed at once, even during a scroll by hand. Without a
// viewport height nothing can be placed, and resizeEvent() tries again later.
void PrayerMushafView::follow(bool initial)
{
    if (m_corpus->ayahs().empty() || viewport()->height() <= 0)
        return;
    const std::optional<int> focus = m_focus ? m_focus->value() : std::nullopt;
    // An index outside the corpus is treated as no focus, which keeps the word lookups below in
    // range.
    const bool hasFocus = focus && *focus >= 0 && *focus < int(m_corpus->words().size());
    const int targetIndex = hasFocus ? prayerViewIndexOfUq(*m_corpus, m_corpus->ayahOfWord(*focus).uq) : m_centerIndex;
    const Block* block = blockOf(targetIndex);
    if (!block) {
        // Far from what is laid out: a new column around it, placed at once.
        recenter(m_corpus->ayahs()[size_t(targetIndex)].uq);
        // The new column shares no offsets with the old one, so neither a glide nor the hold for a
        // user's scroll applies to it.
        initial = true;
        block = blockOf(targetIndex);
        if (!block)
            return;
    }
    if (!initial && userScrolling())
        return;
    // The line's own offset is counted from the start of the text, so the banner and basmala above
    // it are added first.
    double y = block->top + block->bannerHeight + block->basmalaHeight;
    if (hasFocus) {
        const QTextLine line = block->layout->lineForTextPosition(m_corpus->words()[size_t(*focus)].offset);
        if (line.isValid())
            y += line.y();
    } else if (block->index == m_centerIndex) {
        // No word yet: the centre ayah's top with its banner.
        y = block->top;
    }
    const double height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    if (!initial && m_positioned) {
        const double d = y - bar->value();
        // While the line is inside the band the view stays still, so the text does not move for
        // each new word. The test is left out for a first placement.
        if (d >= kBandTop * height && d <= kBandBottom * height)
            return;
    }
    // The target is put at the reading line's fraction of the height: a line at offset 1000, with
    // a fraction of 0.4 and a height of 500, would give 800. Near the ends of the column the range
    // limits it.
    const int dest = std::clamp(int(std::lround(y - kReadingLine * height)), bar->minimum(), bar->maximum());
    // A glide is used for short moves. Reduced motion, a first placement or a distance above three
    // viewport heights sets the value directly, after stopping any animation that would overwrite
    // it.
    if (initial || !m_positioned || Motion::instance().reduceMotion() || std::abs(dest - bar->value()) > 3 * height) {
        m_animation->stop();
        bar->setValue(dest);
    } else {
        animateTo(dest);
    }
    m_positioned = true;
}

// Starts from where the bar is now, so a new target in the middle of a glide carries on from that
// point without a jump back.
void PrayerMushafView::animateTo(int value)
{
    m_animation->stop();
    m_animation->setStartValue(verticalScrollBar()->value());
    m_animation->setEndValue(value);
    m_animation->start();
}

// An index outside the corpus counts as no highlight. The old word's rectangle is redrawn along
// with the new one, or its mark would stay on screen; a word that is not laid out has no rectangle
// and needs no redraw.
void PrayerMushafView::relight()
{
    std::optional<int> lit = m_highlight ? m_highlight->value() : std::nullopt;
    if (lit && (*lit < 0 || *lit >= int(m_corpus->words().size())))
        lit.reset();
    if (lit == m_lit)
        return;
    // Only the words that gain or lose the light are drawn again.
    for (const std::optional<int>& word : {m_lit, lit})
        if (word)
            if (const std::optional<QRectF> rect = wordRect(*word))
                viewport()->update(rect->toAlignedRect().adjusted(-4, -4, 4, 4));
    m_lit = lit;
}

// Stops a running glide so it does not fight the user, and starts the settling time anew with each
// wheel step.
void PrayerMushafView::markUserScroll()
{
    m_animation->stop();
    m_wheelSettle.start();
}

void PrayerMushafView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = m_colors ? ZorvaScheme(*m_colors) : ZorvaScheme::of(*this);
    painter.fillRect(event->rect(), scheme.surface);
    const int value = verticalScrollBar()->value();
    const double height = viewport()->height();
    const double left = columnLeft();
    const double width = columnWidth();
    for (const std::unique_ptr<Block>& block : m_blocks) {
        const double top = block->top - value;
        // Blocks wholly above or below the viewport are skipped; many laid-out blocks are outside
        // it at any moment.
        if (top + block->height < 0 || top > height)
            continue;
        const PrayerMushafAyah& ayah = m_corpus->ayahs()[size_t(block->index)];
        double y = top;
        if (block->bannerHeight > 0) {
            const mushafcore::SurahFrameStyle style = mushafcore::SurahFrameChoice::instance().style();
            // The geometry is fitted with the same width and height limit as in makeBlock(). If
            // the two differed, the banner would no longer fill the space reserved for it.
            const mushafcore::SurahFrameGeometry banner
                = mushafcore::SurahFrameGeometry::fit(style, width, m_fontSize * kViewBannerHeightFactor);
            const QRectF box(left + (width - banner.size.width()) / 2, y + kBannerGap, banner.size.width(),
                             banner.size.height());
            mushafcore::SurahFrame::paint(painter, box, style, ayah.surah, surahNameIn(QStringLiteral("ar"), ayah.surah),
                                          scheme.ink);
            y += block->bannerHeight;
        }
        if (block->basmalaHeight > 0) {
            mushafcore::BasmallahWidget::paint(painter, QRectF(left, y, width, block->basmalaHeight), ayah.surah,
                                               kViewBasmalaFactor * m_fontSize, kViewBasmalaPadding, scheme.ink);
            y += block->basmalaHeight;
        }
        QList<QTextLayout::FormatRange> selections;
        // The highlight is drawn in the one block whose word range holds it; the end of the range
        // already belongs to the next ayah.
        if (m_lit && *m_lit >= ayah.firstWord && *m_lit < ayah.firstWord + ayah.wordCount) {
            const PrayerMushafWord& word = m_corpus->words()[size_t(*m_lit)];
            QTextLayout::FormatRange range;
            range.start = word.offset;
            range.length = int(word.display.size());
            // The word takes the colour meant for use on the primary colour, because the mark
            // behind it is filled with primary.
            range.format.setForeground(scheme.onPrimary);
            selections.append(range);
            // A rounded mark behind the word, inside its line so it never covers the rule above.
            const QTextLine line = block->layout->lineForTextPosition(word.offset);
            // The mark is painted before the text, which is then drawn over it. As in wordRect(),
            // the x positions are ordered by hand for right-to-left text.
            if (line.isValid()) {
                const double a = line.cursorToX(word.offset);
                const double b = line.cursorToX(word.offset + range.length);
                const double pad = m_fontSize * 0.12;
                const QRectF mark(left + std::min(a, b) - pad, y + line.y() + line.height() * 0.12,
                                  std::abs(b - a) + 2 * pad, line.height() * 0.8);
                painter.setPen(Qt::NoPen);
                painter.setBrush(scheme.primary);
                painter.drawRoundedRect(mark, pad, pad);
            }
        }
        // The mark switched the pen off, and the layout draws its unformatted text with the
        // painter's pen, so it is set again.
        painter.setPen(scheme.ink);
        block->layout->draw(&painter, QPointF(left, y), selections);
        y += block->textHeight;

        // The rule broken by the ayah's number, in the reader's ayah-number face.
        const QString number = arabicDigits(ayah.ayah, true);
        // This takes the block's top and not y, since ruleNumberBox() adds the heights of banner,
        // basmala and text itself.
        const QRectF numberBox = ruleNumberBox(*block, top);
        const double ruleY = numberBox.center().y();
        const double ruleLeft = left + kRuleInset;
        const double ruleRight = left + width - kRuleInset;
        painter.setPen(QPen(scheme.divider, 1));
        painter.drawLine(QPointF(ruleLeft, ruleY), QPointF(numberBox.left(), ruleY));
        painter.drawLine(QPointF(numberBox.right(), ruleY), QPointF(ruleRight, ruleY));
        painter.setFont(ruleNumberFont());
        painter.setPen(scheme.primary);
        painter.drawText(numberBox, Qt::AlignCenter, number);
    }
}

void PrayerMushafView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Line breaks depend on the width, so a real change of width needs a new column, while half a
    // pixel or less is ignored. A change of height alone alters just the scroll range.
    if (std::abs(columnWidth() - m_laidWidth) > 0.5) {
        build();
        follow(true);
        return;
    }
    updateRange();
    // Reached when an earlier follow() had no viewport height to work with; the first usable size
    // then places the view.
    if (!m_positioned)
        follow(true);
}

void PrayerMushafView::wheelEvent(QWheelEvent* event)
{
    // Done before the base class scrolls, so the animation cannot set the bar back and following
    // is already held when the value changes.
    markUserScroll();
    QAbstractScrollArea::wheelEvent(event);
}

// Records the pointer and the scroll value at the press. Whether it is a click or a drag is
// decided later, by how far the pointer moves.
void PrayerMushafView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_dragged = false;
        m_pressAt = event->pos();
        m_pressValue = verticalScrollBar()->value();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void PrayerMushafView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed) {
        const int dy = event->pos().y() - m_pressAt.y();
        // Once the slop has been passed the drag goes on even if the pointer returns to its start,
        // so it cannot end as a click.
        if (m_dragged || std::abs(dy) > kViewDragSlop) {
            m_dragged = true;
            m_animation->stop();
            // The value is worked out from the press and not from the last move, so rounding does
            // not add up. Pressed at value 500 and moved 40 down, the bar goes to 460 and the text
            // follows the pointer.
            verticalScrollBar()->setValue(m_pressValue - dy);
        }
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PrayerMushafView::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before the flags are cleared, and sent as a signal only after the base class has
    // had the event and the press state is reset.
    const bool click = m_pressed && !m_dragged && event->button() == Qt::LeftButton;
    if (m_pressed && m_dragged)
        m_wheelSettle.start();
    m_pressed = false;
    m_dragged = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void PrayerMushafView::contextMenuEvent(QContextMenuEvent* event)
{
    // The scroll value turns the pointer's viewport position into a column offset. Below the last
    // block there is no ayah and therefore no menu.
    const Block* block = blockAt(event->pos().y() + verticalScrollBar()->value());
    if (!block)
        return;
    // Copied by value, because the menu runs its own event loop, in which the column can be
    // rebuilt and this block destroyed.
    const PrayerMushafAyah ayah = m_corpus->ayahs()[size_t(block->index)];
    QMenu menu(this);
    QAction* follow = menu.addAction(AppLocalizations::of().prayerMushafFollowFromHere());
    follow->setObjectName(QStringLiteral("prayerFollowFromHere"));
    QPointer<PrayerMushafView> self(this);
    QAction* chosen = menu.exec(event->globalPos());
    if (self && chosen == follow && m_followFrom)
        m_followFrom(ayah, true);
}

// What is painted is worked out from the scroll value, so a scroll needs no moving of pixels, just
// a repaint.
void PrayerMushafView::scrollContentsBy(int, int) { viewport()->update(); }

void PrayerMushafView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Colours are read while painting and the layout does not depend on them, so a repaint is
    // enough for a new palette.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

} // namespace zorva
