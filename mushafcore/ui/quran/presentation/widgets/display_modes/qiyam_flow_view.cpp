/*
 * Shows the Quran as one vertical scroll, surah after surah, with recitation highlight, stop
 * slashes and rakaa badges drawn over the text. Each surah's ayahs are joined into one flow string
 * with index tables, and a paragraph lays that string out and answers geometry questions in its
 * own coordinates. The view stacks blocks of banner, basmala and paragraph around the surah it
 * opens at, and lays a block out once it comes near the viewport. load() has to finish before any
 * layout starts. Wheel, drag, reveal animation and auto scroll move the view through setOffset(),
 * which re-arms a delayed report of the top ayah.
 */
#include "mushafcore/ui/qiyam_flow_view.h"

#include "mushafcore/reader_texts.h"
#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/reader_clock.h"
#include "mushafcore/reader_core.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/ui/surah_info_window.h"
#include "quran/presentation/controllers/auto_scroll/pixel_snapped_step.h"
#include "quran/render/ayah_marks.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace {

const QString kQiyamHafsAsset = QStringLiteral("packages/mushafcore/assets/fonts/hafs.ttf");
constexpr double kParagraphInset = 20;
constexpr double kBlockGap = 24;
constexpr double kBasmalaPadding = 4;

// Falls back to a family name when the asset yields none, so the caller gets a name to build a
// QFont from either way.
QString qiyamFamily(const QString& asset, const QString& fallback)
{
    return ShapingFonts::familyOf(asset).value_or(fallback);
}

} // namespace

// Keeps plain pointers to the controller and its selection, so both must outlive the view that
// uses the source. Only ensureLoaded watches for the controller's end and then answers false.
QiyamSource QiyamSource::of(QuranCtrl& ctrl)
{
    QiyamSource source;
    source.core = &ctrl;
    source.selection = &ctrl.selection();
    QPointer<QuranCtrl> guard(&ctrl);
    // The coroutine reads guard from the closure, not from its own frame, so the closure has to
    // stay alive until the guard has been used. load() sees to this by calling a copy held in its
    // own frame.
    source.ensureLoaded = [guard]() -> QCoro::Task<bool> {
        if (!guard)
            co_return false;
        co_return co_await guard->ensureCoreDataLoaded();
    };
    return source;
}

// ---- one surah's text

std::shared_ptr<const _QiyamSurahFlow> _QiyamSurahFlow::build(const SurahModel* surah)
{
    // Builds the text and its tables in step: entry i of uqs, charStarts and numberRanges belongs
    // to the same ayah. A null surah gives an empty flow, so callers never get a null pointer.
    auto flow = std::make_shared<_QiyamSurahFlow>();
    if (!surah)
        return flow;
    for (const AyahModel& ayah : surah->ayahs) {
        flow->indexOfUq.insert(ayah.number, int(flow->uqs.size()));
        flow->uqs.push_back(ayah.number);
        // Offsets are QChar positions in the joined text. If the first ayah has 10 characters and
        // a one-digit number, its start is 0, its number range is [11, 12) and the next ayah
        // starts at 13.
        flow->charStarts.push_back(int(flow->text.size()));
        flow->text += ayah.text + QLatin1Char(' ');
        const int numberStart = int(flow->text.size());
        flow->text += arabicIndicDigits(ayah.numberInSurah);
        flow->numberRanges.emplace_back(numberStart, int(flow->text.size()));
        flow->text += QLatin1Char(' ');
    }
    return flow;
}

// Maps a text offset to its ayah by binary search, which relies on charStarts being ascending.
// With starts 0, 13 and 30, offset 20 finds 30 as the first larger start and steps back to index
// 1. An offset past the end gives the last ayah, a negative one the first, and an empty flow gives
// 0.
int _QiyamSurahFlow::ayahUqAtChar(int offset) const
{
    if (uqs.empty())
        return 0;
    // The first start beyond the offset; the ayah before it holds the offset.
    const auto after = std::upper_bound(charStarts.begin(), charStarts.end(), offset);
    const auto index = after == charStarts.begin() ? 0 : std::distance(charStarts.begin(), after) - 1;
    return uqs[size_t(index)];
}

// Returns -1 for an ayah outside this surah. 0 is a real result, the surah's first ayah, so
// callers must not treat the two alike by accident.
int _QiyamSurahFlow::charStartOf(int uq) const
{
    for (size_t i = 0; i < uqs.size(); ++i) {
        if (uqs[i] == uq)
            return charStarts[i];
    }
    return -1;
}

// Returns the index into uqs, not the ayah number itself, or -1 when the offset lies in ayah text
// or on a separating space.
int _QiyamSurahFlow::numberAt(int offset) const
{
    for (size_t i = 0; i < numberRanges.size(); ++i) {
        if (offset >= numberRanges[i].first && offset < numberRanges[i].second)
            return int(i);
    }
    return -1;
}

// ---- its paragraph

_QiyamParagraph::_QiyamParagraph(std::shared_ptr<const _QiyamSurahFlow> flow, const QFont& textFont,
                                 const QFont& numberFont, const QColor& textColor, double width, double lineHeight)
    : m_flow(std::move(flow))
    , m_layout(std::make_unique<QTextLayout>(m_flow->text, textFont))
    , m_width(std::max(1.0, width))
    , m_lineHeight(lineHeight)
{
    QTextOption option;
    option.setAlignment(Qt::AlignJustify);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    m_layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    QTextLayout::FormatRange whole;
    whole.start = 0;
    // This range sets only the colour, so the ayah text keeps the layout's own font. The number
    // ranges that follow switch the font for the digits alone.
    whole.length = int(m_flow->text.size());
    whole.format.setForeground(textColor);
    formats << whole;
    for (const auto& [start, end] : m_flow->numberRanges) {
        QTextLayout::FormatRange number;
        number.start = start;
        number.length = end - start;
        number.format.setFont(numberFont);
        number.format.setForeground(textColor);
        formats << number;
    }
    m_layout->setFormats(formats);
    // Lines can only be created between beginLayout() and endLayout(). An empty text is no special
    // case here, as the height is simply the sum of the slots made.
    m_layout->beginLayout();
    double y = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        // The width comes first, because it decides which text falls on the line and with that the
        // line's height, which the slot is computed from.
        line.setLineWidth(m_width);
        // A line taller than the wanted line height gets a slot of its own height, so lines never
        // overlap. With a line height of 60 and glyph lines of 40, the lines sit at y 10 and 70
        // and the paragraph is 120 high.
        const double slot = std::max(m_lineHeight, line.height());
        // The glyphs sit in the middle of their line slot, as a taller line height spreads them.
        line.setPosition(QPointF(0, y + (slot - line.height()) / 2));
        y += slot;
    }
    m_layout->endLayout();
    m_height = y;
}

void _QiyamParagraph::draw(QPainter& painter, QPointF at) const { m_layout->draw(&painter, at); }

// Gives one rectangle per line touched by the half-open range [start, end), in paragraph
// coordinates. The height is that of the glyph line, not of the taller slot, so highlights on
// neighbouring lines can leave a gap between them.
std::vector<QRectF> _QiyamParagraph::rangeRects(int start, int end) const
{
    std::vector<QRectF> rects;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const int from = std::max(start, line.textStart());
        const int to = std::min(end, line.textStart() + line.textLength());
        if (from >= to)
            continue;
        const double a = line.cursorToX(from);
        const double b = line.cursorToX(to);
        // In right-to-left text the start of a range usually has the larger x, so the two ends are
        // sorted to keep the width from turning negative.
        rects.emplace_back(QPointF(std::min(a, b), line.y()), QPointF(std::max(a, b), line.y() + line.height()));
    }
    return rects;
}

std::vector<QRectF> _QiyamParagraph::ayahRects(int uq) const
{
    const auto found = m_flow->indexOfUq.find(uq);
    if (found == m_flow->indexOfUq.end())
        return {};
    const size_t i = size_t(*found);
    // The range runs from the ayah's first letter to the end of its number, which includes the
    // space between them but not the one after the number.
    return rangeRects(m_flow->charStarts[i], m_flow->numberRanges[i].second);
}

// Joins the pieces into one box in case the number is split over two lines. An ayah of another
// surah gives nullopt, which paintMarks() uses to skip marks that don't belong to the paragraph.
std::optional<QRectF> _QiyamParagraph::numberRect(int uq) const
{
    const auto found = m_flow->indexOfUq.find(uq);
    if (found == m_flow->indexOfUq.end())
        return std::nullopt;
    const auto& [start, end] = m_flow->numberRanges[size_t(*found)];
    std::optional<QRectF> united;
    for (const QRectF& r : rangeRects(start, end))
        united = united ? united->united(r) : r;
    return united;
}

// Gives the top of the line's slot, not of its glyphs, by undoing the centring done at layout.
// With a slot of 60 and a glyph line of 40 placed at y 70, the result is 70 - 10 = 60. An offset
// past the text falls to the last line, and scroll targets built on this show the full line
// spacing.
double _QiyamParagraph::caretTop(int offset) const
{
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (offset < line.textStart() + line.textLength() || i == m_layout->lineCount() - 1)
            return line.y() - (std::max(m_lineHeight, line.height()) - line.height()) / 2;
    }
    return 0;
}

int _QiyamParagraph::offsetAt(QPointF point) const
{
    const int count = m_layout->lineCount();
    if (count == 0)
        return 0;
    // Starts from the last line, so a point below the text still resolves. A point above the text
    // falls to the first line, whose slot bottom is already beyond it.
    int index = count - 1;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // Adds the half of the spare slot below the glyphs, so the space between lines belongs to
        // a line and no point falls between two.
        const double slotBottom = line.y() + line.height() + (std::max(m_lineHeight, line.height()) - line.height()) / 2;
        if (point.y() < slotBottom) {
            index = i;
            break;
        }
    }
    return m_layout->lineAt(index).xToCursor(point.x());
}

// Draws a steep stroke that rises to the right inside the number's box. The clamp keeps it
// readable at small sizes and slim at large ones: a box of 20 by 30 would give 2.4 and gets 2.5.
void _StopSlashPainter::paintSlash(QPainter& painter, const QRectF& rect)
{
    const double w = rect.width();
    const double h = rect.height();
    const double stroke = std::clamp(0.12 * std::min(w, h), 2.5, 4.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xFFE53935u), stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(rect.left() + 0.38 * w, rect.top() + 0.82 * h),
                     QPointF(rect.left() + 0.62 * w, rect.top() + 0.18 * h));
    painter.restore();
}

// ---- the view

QuranQiyamView::QuranQiyamView(QiyamSource source, Params params, QWidget* parent, ReaderClock* clock,
                               FrameTickerFactory tickers)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_params(std::move(params))
    , m_clock(clock ? *clock : ReaderClock::steady())
    , m_tickers(std::move(tickers))
{
    setLayoutDirection(Qt::RightToLeft);
    setMouseTracking(true);
    m_params.startAyah = std::clamp(m_params.startAyah, 1, 6236);
    m_currentAyah = m_params.startAyah;
    const bool arabic = QLocale().language() == QLocale::Arabic;
    setAccessibleName(ql::qiyamLoading(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
    QPointer<QuranQiyamView> self(this);
    m_ticker = m_tickers([self](std::chrono::microseconds elapsed) {
        if (self)
            self->onAutoTick(elapsed);
    });
    if (m_params.autoScroll)
        startAutoScroll();
    load();
}

QuranQiyamView::~QuranQiyamView()
{
    // The animation is a child object, deleted by the base class only after this class's members
    // are gone. It and the ticker are therefore stopped here, while the state they work on still
    // exists.
    ++m_reportSerial;
    if (m_animation)
        m_animation->stop();
    if (m_ticker)
        m_ticker->stop();
}

// Waits for the data, picks the surah to open at and only then allows layout. The view can be
// destroyed during the wait, so no member may be touched after it until self has been checked.
QCoro::Task<> QuranQiyamView::load()
{
    QPointer<QuranQiyamView> self(this);
    // A local copy keeps the function and its captures alive across the await, even if the view
    // and its m_source go away meanwhile.
    auto ensure = m_source.ensureLoaded;
    if (ensure)
        co_await ensure();
    if (!self)
        co_return;
    const int surah = m_source.core ? m_source.core->getAyahByUq(m_params.startAyah).surahNumber : 0;
    // m_firstSurah is the origin of the scroll coordinates: its block top is offset 0 and it is
    // not changed afterwards. A number outside 1 to 114 falls back to surah 1.
    m_firstSurah = surah >= 1 && surah <= 114 ? surah : 1;
    // Must be set before buildNearViewport(), which returns at once while the view isn't ready.
    m_ready = true;
    setAccessibleName({});
    buildNearViewport();
    update();
    afterFrame([this] { tryFirstJump(); });
}

// Runs the callback on a later pass of the event loop, so pending resize or show handling can come
// first. The callbacks capture a plain this, which is sound because self is tested just before the
// call.
void QuranQiyamView::afterFrame(std::function<void()> callback)
{
    QPointer<QuranQiyamView> self(this);
    QTimer::singleShot(0, this, [self, callback = std::move(callback)] {
        if (self)
            callback();
    });
}

void QuranQiyamView::setParams(Params params)
{
    // The start ayah only decides where the view opens, so later parameters can't move it.
    params.startAyah = m_params.startAyah;
    // The comparisons need the old values and so come before the move. Auto scroll reacts to a
    // change of its flag only: after it has stopped at the end, passing true again doesn't restart
    // it, while false followed by true does.
    const bool autoScrollChanged = params.autoScroll != m_params.autoScroll;
    const bool marksChanged = params.rakaaMarks != m_params.rakaaMarks;
    const bool recitedChanged = params.recitingAyah != m_params.recitingAyah;
    const bool followTurnedOn = params.followRecitation && !m_params.followRecitation;
    const bool recitingChanged = recitedChanged;
    m_params = std::move(params);
    if (autoScrollChanged) {
        if (m_params.autoScroll)
            startAutoScroll();
        else
            stopAutoScroll();
    }
    if (marksChanged || recitingChanged)
        update();
    // Reveals when the recited ayah changes or when following is switched on, and not on each
    // update. Otherwise an unrelated parameter change would pull a reader who has scrolled away
    // back to the recitation.
    if (m_params.recitingAyah && m_params.followRecitation && (recitedChanged || followTurnedOn)) {
        const int uq = *m_params.recitingAyah;
        afterFrame([this, uq] { revealAyah(uq); });
    }
}

QFont QuranQiyamView::textFont() const
{
    QFont font(qiyamFamily(kQiyamHafsAsset, QStringLiteral("Amiri Quran")));
    // QFont doesn't accept a pixel size of 0 or less, so the rounded size is held at 1 or more.
    font.setPixelSize(std::max(1, int(std::lround(m_params.fontSize))));
    return font;
}

QFont QuranQiyamView::numberFont() const
{
    QFont font(qiyamFamily(QuranFontsService::kAyahNumberAsset, QuranFontsService::kAyahNumberFamily));
    font.setPixelSize(std::max(1, int(std::lround(m_params.fontSize + 4))));
    return font;
}

QColor QuranQiyamView::highlightColour(const QColor& text, bool isDark)
{
    QColor colour = text;
    colour.setAlphaF(isDark ? 0.22 : 0.14);
    return colour;
}

const SurahModel* QuranQiyamView::surahModel(int surah) const
{
    if (!m_source.core)
        return nullptr;
    for (const SurahModel& model : m_source.core->surahs()) {
        if (model.number == surah)
            return &model;
    }
    return nullptr;
}

// Builds a flow on first use and keeps it, including an empty one for a surah without a model.
// Flows are therefore only asked for by layOut(), which runs after load() has waited for the data.
std::shared_ptr<const _QiyamSurahFlow> QuranQiyamView::flowFor(int surah)
{
    if (surah < 1 || surah > 114)
        return _QiyamSurahFlow::build(nullptr);
    if (!m_flows[size_t(surah)])
        m_flows[size_t(surah)] = _QiyamSurahFlow::build(surahModel(surah));
    return m_flows[size_t(surah)];
}

// Surah 1 has the basmala as its own first ayah and surah 9 is written without one, so neither
// gets an extra line above its text.
bool QuranQiyamView::hasBasmala(int surah) const { return surah != 1 && surah != 9; }

// Measures and lays out one block, once. The presence of the paragraph marks the block as done, so
// calling this again is cheap and changes nothing until resizeEvent() clears the blocks.
void QuranQiyamView::layOut(int surah)
{
    Block& block = m_blocks[size_t(surah)];
    if (block.paragraph)
        return;
    const double width = std::max(1.0, double(this->width()));
    // bannerRectInView() works out the banner from the same formula. The two must change together,
    // or the painted and tappable banner no longer fits the space reserved here.
    const SurahFrameGeometry banner = SurahFrameGeometry::fit(SurahFrameChoice::instance().style(),
                                                              std::min(width - 2 * kParagraphInset, 560.0),
                                                              std::max(40.0, m_params.fontSize * 2.6));
    block.bannerHeight = banner.size.height();
    block.basmalaHeight = hasBasmala(surah)
        ? BasmallahWidget::size(surah, m_params.fontSize + 4, kBasmalaPadding).height()
        : 0;
    block.paragraph = std::make_unique<_QiyamParagraph>(flowFor(surah), textFont(), numberFont(), m_params.textColor,
                                                        width - 2 * kParagraphInset, 2.0 * m_params.fontSize);
    block.height = block.bannerHeight + block.basmalaHeight + block.paragraph->height() + kBlockGap;
    // m_order holds each laid-out surah once, in the order of layout and not of number. Code that
    // walks it can't assume that the first match is the topmost.
    m_order.push_back(surah);
}

// Stands in for blocks not measured yet with the average of the measured ones: heights of 3000 and
// 5000 give 4000. Before the first layout the view's own height is used, which also avoids
// dividing by zero.
double QuranQiyamView::estimatedHeight() const
{
    double sum = 0;
    int count = 0;
    for (int s : m_order) {
        sum += m_blocks[size_t(s)].height;
        ++count;
    }
    return count > 0 ? sum / count : std::max(1.0, double(height()));
}

double QuranQiyamView::heightOf(int surah) const
{
    const Block& block = m_blocks[size_t(surah)];
    return block.paragraph ? block.height : estimatedHeight();
}

bool QuranQiyamView::isLaidOut(int surah) const
{
    return surah >= 1 && surah <= 114 && m_blocks[size_t(surah)].paragraph != nullptr;
}

// Gives the block's top in view coordinates. If the view opened at surah 3, surah 2 is 500 high
// and the offset is 100, surah 3 has its top at -100 and surah 2 at -600. Because offsets hang on
// the first surah, measuring a block above it changes the lower scroll limit but doesn't shift the
// text below.
double QuranQiyamView::blockTop(int surah) const
{
    // Offsets grow down from the first surah's top; surahs before it stack upward.
    double top = 0;
    if (surah >= m_firstSurah) {
        for (int s = m_firstSurah; s < surah; ++s)
            top += heightOf(s);
    } else {
        for (int s = m_firstSurah - 1; s >= surah; --s)
            top -= heightOf(s);
    }
    return top - m_offset;
}

// Only meaningful for a laid-out surah, since the banner and basmala heights are filled in by
// layOut().
double QuranQiyamView::paragraphTop(int surah) const
{
    const Block& block = m_blocks[size_t(surah)];
    return blockTop(surah) + block.bannerHeight + block.basmalaHeight;
}

// Means laid out and within the cache extent of the view, so it is wider than visible. Blocks
// further off keep their paragraph but are left out of hit tests and reports.
bool QuranQiyamView::isAttached(int surah) const
{
    if (!isLaidOut(surah))
        return false;
    const double top = blockTop(surah);
    return top < height() + kCacheExtent && top + heightOf(surah) > -kCacheExtent;
}

const _QiyamParagraph* QuranQiyamView::paragraph(int surah) const
{
    return isLaidOut(surah) ? m_blocks[size_t(surah)].paragraph.get() : nullptr;
}

std::optional<QRectF> QuranQiyamView::numberRectInView(int uq) const
{
    const int surah = m_source.core ? m_source.core->getAyahByUq(uq).surahNumber : 0;
    const _QiyamParagraph* p = surah >= 1 && surah <= 114 ? paragraph(surah) : nullptr;
    if (!p)
        return std::nullopt;
    const std::optional<QRectF> rect = p->numberRect(uq);
    if (!rect)
        return std::nullopt;
    return rect->translated(kParagraphInset, paragraphTop(surah));
}

// Zero or negative, as the surahs before the first one lie above offset 0. It uses estimates for
// unmeasured blocks, so the value can move as layout goes on.
double QuranQiyamView::minScrollExtent() const
{
    double extent = 0;
    for (int s = m_firstSurah - 1; s >= 1; --s)
        extent -= heightOf(s);
    return extent;
}

// Stops where the last block's bottom meets the view's bottom, and stays at 0 when the content is
// shorter than the view.
double QuranQiyamView::maxScrollExtent() const
{
    double extent = 0;
    for (int s = m_firstSurah; s <= 114; ++s)
        extent += heightOf(s);
    return std::max(0.0, extent - height());
}

// Lays out outward from the first surah, without gaps, so each block between it and the viewport
// has a real height. It has to run again whenever the offset or size changes.
void QuranQiyamView::buildNearViewport()
{
    if (!m_ready || width() <= 0 || height() <= 0)
        return;
    // Downward from the first surah, then upward before it, as each nears the view.
    for (int s = m_firstSurah; s <= 114; ++s) {
        const double top = blockTop(s);
        if (top > height() + kCacheExtent)
            break;
        layOut(s);
    }
    for (int s = m_firstSurah - 1; s >= 1; --s) {
        // This sum equals the top of the surah below, since heightOf(s) cancels out. An estimated
        // height therefore doesn't affect the decision to lay the block out.
        const double bottom = blockTop(s) + heightOf(s);
        if (bottom < -kCacheExtent)
            break;
        layOut(s);
    }
}

void QuranQiyamView::resizeEvent(QResizeEvent*)
{
    if (m_laidOutWidth != width()) {
        // A new width lays the paragraphs out again; the flows stay.
        m_laidOutWidth = width();
        // Blocks and m_order are cleared together. A surah left in m_order without its paragraph
        // would count with height 0 in the average and pull the estimate down.
        for (Block& block : m_blocks)
            block = Block{};
        m_order.clear();
    }
    buildNearViewport();
    if (!m_centred)
        afterFrame([this] { tryFirstJump(); });
}

void QuranQiyamView::showEvent(QShowEvent*)
{
    buildNearViewport();
    if (!m_centred)
        afterFrame([this] { tryFirstJump(); });
}

// Cancels a running reveal first, as its next value would otherwise overwrite the new position.
void QuranQiyamView::jumpTo(double pixels)
{
    stopAnimation();
    setOffset(pixels);
}

// The single place that writes m_offset. It builds before clamping so the limits rest on the
// heights known by then, and again afterwards for the part that has just come near. An unchanged
// offset ends early, without a repaint or a new report.
void QuranQiyamView::setOffset(double pixels)
{
    buildNearViewport();
    pixels = std::clamp(pixels, minScrollExtent(), std::max(minScrollExtent(), maxScrollExtent()));
    if (pixels == m_offset)
        return;
    m_offset = pixels;
    buildNearViewport();
    update();
    onOffsetChanged();
}

// The first jump may itself scroll and come back here. That ends after one round, because
// tryFirstJump() sets m_centred before it jumps.
void QuranQiyamView::onOffsetChanged()
{
    if (!m_centred)
        tryFirstJump();
    const int serial = ++m_reportSerial;
    armReport(serial);
}

QCoro::Task<> QuranQiyamView::armReport(int serial)
{
    QPointer<QuranQiyamView> self(this);
    co_await m_clock.sleep(kReportDelay);
    // Any later scroll re-armed the wait; only the last one reports.
    if (!self || serial != self->m_reportSerial)
        co_return;
    self->reportTopAyah();
}

// Scrolls once to the start ayah, as soon as data, size and layout are there. Several events try
// it, and m_centred lets only the first successful attempt through.
void QuranQiyamView::tryFirstJump()
{
    if (m_centred || !m_ready || height() <= 0 || !isLaidOut(m_firstSurah))
        return;
    m_centred = true;
    const int c = paragraph(m_firstSurah)->flow().charStartOf(m_currentAyah);
    // An ayah at character 0 needs no jump: the view stays at the block's top, with banner and
    // basmala in sight. -1 means that the ayah isn't in this surah.
    if (c <= 0)
        return;
    const double target = m_offset + paragraphTop(m_firstSurah) + paragraph(m_firstSurah)->caretTop(c);
    buildNearViewport();
    jumpTo(std::clamp(target, minScrollExtent(), std::max(minScrollExtent(), maxScrollExtent())));
}

// Brings an ayah to a little over a quarter down the view, so some earlier text stays visible: in
// a view 800 high its line lands 224 below the top. A surah that isn't attached is handed to
// onRecitationOutOfReach, and the view doesn't move.
void QuranQiyamView::revealAyah(int uq)
{
    if (!m_ready || height() <= 0 || !m_source.core)
        return;
    const int surah = m_source.core->getAyahByUq(uq).surahNumber;
    if (surah < 1 || surah > 114)
        return;
    if (!isAttached(surah)) {
        if (m_params.onRecitationOutOfReach)
            m_params.onRecitationOutOfReach(uq);
        return;
    }
    const _QiyamParagraph* p = paragraph(surah);
    const int c = p->flow().charStartOf(uq);
    if (c < 0)
        return;
    const double target = std::clamp(m_offset + paragraphTop(surah) + p->caretTop(c) - 0.28 * height(),
                                     minScrollExtent(), std::max(minScrollExtent(), maxScrollExtent()));
    const double distance = std::abs(target - m_offset);
    if (distance < 1)
        return;
    // Short ways glide and long ones jump. With a height of 800 the limit is 1600, and disabled
    // animations always take the jump.
    if (distance <= 2.0 * height() && !ReaderMotion::animationsDisabled())
        animateTo(target);
    else
        jumpTo(target);
}

void QuranQiyamView::animateTo(double target)
{
    stopAnimation();
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(m_offset);
    animation->setEndValue(target);
    animation->setDuration(int(kRevealDuration.count()));
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    // Connected to setOffset() and not jumpTo(), because jumpTo() stops the animation and would
    // end it at its first value.
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toDouble()); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QuranQiyamView::stopAnimation()
{
    if (m_animation) {
        QVariantAnimation* animation = m_animation;
        // The member is cleared and the signal disconnected before stop(), so nothing can scroll
        // or see an animation in progress while it shuts down. DeleteWhenStopped then frees the
        // object.
        m_animation = nullptr;
        animation->disconnect(this);
        animation->stop();
    }
}

bool QuranQiyamView::isAnimating() const { return m_animation != nullptr; }

std::optional<double> QuranQiyamView::animationTarget() const
{
    if (!m_animation)
        return std::nullopt;
    return m_animation->endValue().toDouble();
}

// Finds the ayah at the view's top edge. If a paragraph crosses the edge, the text there decides.
// If a banner, basmala or gap is there instead, the first ayah of the nearest paragraph below is
// taken.
void QuranQiyamView::reportTopAyah()
{
    if (!m_ready)
        return;
    std::optional<int> below;
    double belowB = 0;
    for (int surah : m_order) {
        if (!isAttached(surah))
            continue;
        const _QiyamParagraph* p = paragraph(surah);
        const double b = paragraphTop(surah);
        if (b <= 0 && b + p->height() > 0) {
            // Probes one pixel below the view's top at the right edge, where a right-to-left line
            // begins.
            const int offset = p->offsetAt(QPointF(p->width() - 1, -b + 1));
            // The top line's right end holds the end of the ayah before when the
            // current one begins mid-line. The current ayah stays while it begins on
            // the top line: opening at a stored place would otherwise store the ayah
            // before it, and each opening would walk the place back by one.
            const int currentStart = p->flow().charStartOf(m_currentAyah);
            // Equal slot tops mean the same line. Comparing the doubles exactly works because both
            // come from the same calculation on that line.
            if (currentStart >= 0 && p->caretTop(currentStart) == p->caretTop(offset))
                return;
            const int uq = p->flow().ayahUqAtChar(offset);
            if (uq > 0)
                emitAyah(uq);
            return;
        }
        // m_order isn't sorted by position, so the smallest top is searched for instead of taking
        // the first one found.
        if (b > 0 && (!below || b < belowB)) {
            below = surah;
            belowB = b;
        }
    }
    if (below && !paragraph(*below)->flow().uqs.empty())
        emitAyah(paragraph(*below)->flow().uqs.front());
}

void QuranQiyamView::emitAyah(int uq)
{
    if (uq == m_currentAyah)
        return;
    m_currentAyah = uq;
    if (m_params.onAyahChanged)
        m_params.onAyahChanged(uq);
}

bool QuranQiyamView::autoScrolling() const { return m_tickerRunning; }

void QuranQiyamView::startAutoScroll()
{
    if (m_tickerRunning || !m_ticker)
        return;
    // Zero marks the next tick as the first, which then only records its time. Clearing the carry
    // keeps a fraction from the last run out of this one.
    m_lastElapsed = std::chrono::microseconds{0};
    m_carry = 0;
    m_tickerRunning = true;
    m_ticker->start();
}

void QuranQiyamView::stopAutoScroll()
{
    if (!m_tickerRunning)
        return;
    m_tickerRunning = false;
    m_ticker->stop();
}

// Turns the time since the last tick into a scroll step. The speed counts in pixels per sixtieth
// of a second: at 0.5, a tick of 20 ms adds 0.5 * 60 * 0.02 = 0.6 pixels to the carry.
void QuranQiyamView::onAutoTick(std::chrono::microseconds elapsed)
{
    if (!m_ready || !m_tickerRunning || height() <= 0)
        return;
    const auto dt = m_lastElapsed.count() == 0 ? std::chrono::microseconds{0} : elapsed - m_lastElapsed;
    m_lastElapsed = elapsed;
    if (dt.count() <= 0)
        return;
    // Dragging or an animated reveal owns the position; that time is not made up.
    if (m_dragging || m_animation)
        return;
    m_carry += m_params.scrollSpeed * 60 * (double(dt.count()) / 1e6);
    const PixelSnappedStep::Step step = PixelSnappedStep::advance(m_carry, m_offset, devicePixelRatioF());
    // The carry is stored before the target is tested, so on ticks without a target the small
    // amounts add up instead of being lost.
    m_carry = step.carry;
    if (!step.target)
        return;
    // Measures the blocks near the view first, so the end is judged by real heights and not by an
    // estimate that could stop the scroll too early.
    buildNearViewport();
    if (*step.target >= maxScrollExtent()) {
        jumpTo(maxScrollExtent());
        // Stopped before the callback, so onReachedEnd already sees autoScrolling() as false and
        // may start it again.
        stopAutoScroll();
        if (m_params.onReachedEnd)
            m_params.onReachedEnd();
        return;
    }
    jumpTo(*step.target);
}

// Only the height is tested, so a point in the side margin still gives an offset on its line.
// Banners, basmalas and gaps give nullopt.
std::optional<std::pair<const _QiyamParagraph*, int>> QuranQiyamView::textAt(QPointF at) const
{
    for (int surah : m_order) {
        if (!isAttached(surah))
            continue;
        const _QiyamParagraph* p = paragraph(surah);
        const QPointF local = at - QPointF(kParagraphInset, paragraphTop(surah));
        if (local.y() >= 0 && local.y() < p->height())
            return std::make_pair(p, p->offsetAt(local));
    }
    return std::nullopt;
}

// Returns 0 when no number is hit, which callers use as "none".
int QuranQiyamView::numberUqAt(QPointF at) const
{
    const auto hit = textAt(at);
    const int index = hit ? hit->first->flow().numberAt(hit->second) : -1;
    return index >= 0 ? hit->first->flow().uqs[size_t(index)] : 0;
}

std::optional<QRectF> QuranQiyamView::bannerRectInView(int surah) const
{
    if (!isLaidOut(surah))
        return std::nullopt;
    const double width = this->width();
    const SurahFrameGeometry banner = SurahFrameGeometry::fit(SurahFrameChoice::instance().style(),
                                                              std::min(width - 2 * kParagraphInset, 560.0),
                                                              std::max(40.0, m_params.fontSize * 2.6));
    return QRectF(QPointF((width - banner.size.width()) / 2, blockTop(surah)), banner.size);
}

int QuranQiyamView::bannerSurahAt(QPointF at) const
{
    for (int surah : m_order) {
        const std::optional<QRectF> box = bannerRectInView(surah);
        if (box && box->contains(at))
            return surah;
    }
    return 0;
}

void QuranQiyamView::openSurahInfo(int surah)
{
    // The view's own size serves only when window() gives nothing.
    const QSizeF windowSize = window() ? QSizeF(window()->size()) : QSizeF(size());
    const QColor primary = palette().color(QPalette::Highlight);
    const bool dark = m_params.isDark;
    const SurahInfoStyle style =
        SurahInfoTheme::resolve(this, [&] { return SurahInfoStyle::defaults(dark, primary, windowSize); });
    // The info window counts surahs from 0, so surah 2 is passed as 1.
    SurahInfoExtension::surahInfoBottomSheetWidget(this, surah - 1, windowSize, dark, style);
}

void QuranQiyamView::handleLongPress(QPointF at)
{
    const auto hit = textAt(at);
    const int uq = hit ? hit->first->flow().ayahUqAtChar(hit->second) : 0;
    if (uq > 0 && m_params.onEditRakaa)
        m_params.onEditRakaa(uq);
}

// A right click stands in for the long press and leaves the press state alone, so it can't start a
// drag or end in a tap.
void QuranQiyamView::mousePressEvent(QMouseEvent* event)
{
    if (!m_ready)
        return;
    if (event->button() == Qt::RightButton) {
        handleLongPress(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->position();
    m_lastDragY = event->position().y();
}

void QuranQiyamView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        // Ayah numbers and surah banners are the tap targets of the text.
        const bool target = numberUqAt(event->position()) > 0 || bannerSurahAt(event->position()) > 0;
        setCursor(target ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    const double y = event->position().y();
    if (!m_dragging) {
        // Small movements of the hand still count as a tap. Until the threshold is passed
        // m_lastDragY keeps the press position, so the first drag step catches up the whole way
        // moved so far.
        if (std::abs(y - m_pressAt.y()) < QApplication::startDragDistance())
            return;
        m_dragging = true;
        stopAnimation();
        if (m_params.onUserScroll)
            m_params.onUserScroll();
    }
    // Moving the pointer down lowers the offset, so the text follows the hand.
    setOffset(m_offset - (y - m_lastDragY));
    m_lastDragY = y;
}

void QuranQiyamView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // The end of a drag is not a tap, so it returns before the banner and number tests.
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    // A tap on a surah's banner opens what is known of the surah.
    if (const int surah = bannerSurahAt(event->position())) {
        openSurahInfo(surah);
        return;
    }
    // A tap on an ayah number toggles the ayah's stop.
    const int uq = numberUqAt(event->position());
    if (uq > 0 && m_source.selection) {
        m_source.selection->toggleStoppedAyah(uq);
        ++m_stopsRevision;
        update();
    }
}

void QuranQiyamView::wheelEvent(QWheelEvent* event)
{
    // Touchpads report pixels, which are used as they are. A plain wheel reports 120 per notch,
    // which becomes 100 pixels: a notch of -120 raises the offset by 100.
    const double dy = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * 100 : event->pixelDelta().y();
    stopAnimation();
    setOffset(m_offset - dy);
    event->accept();
}

// Works in paragraph coordinates after the translate, so the rectangles can be used unchanged. It
// runs after the text is drawn, so the highlight has to be translucent, and the badges come last
// to lie on top of the slashes.
void QuranQiyamView::paintMarks(QPainter& painter, int surah, QPointF origin) const
{
    const _QiyamParagraph* p = paragraph(surah);
    if (!p)
        return;
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    const _QiyamSurahFlow& flow = p->flow();
    if (m_params.recitingAyah && flow.indexOfUq.contains(*m_params.recitingAyah)) {
        const QColor fill = highlightColour(m_params.textColor, m_params.isDark);
        for (const QRectF& box : p->ayahRects(*m_params.recitingAyah)) {
            QPainterPath path;
            path.addRoundedRect(box.adjusted(-2, -2, 2, 2), 6, 6);
            painter.fillPath(path, fill);
        }
    }
    if (m_source.selection) {
        for (int uq : flow.uqs) {
            if (!m_source.selection->isAyahStopped(uq))
                continue;
            if (const std::optional<QRectF> number = p->numberRect(uq))
                _StopSlashPainter::paintSlash(painter, *number);
        }
    }
    // The marks cover the whole Quran. Those of other surahs drop out here because numberRect()
    // finds no box for them.
    for (auto it = m_params.rakaaMarks.cbegin(); it != m_params.rakaaMarks.cend(); ++it) {
        if (const std::optional<QRectF> number = p->numberRect(it.key()))
            paintBadge(painter, *number, it.value());
    }
    painter.restore();
}

// Centres a small pill on the number and lifts it above by 0.42 of the font size. At font size 30
// the digits are 11 pixels high (0.38 * 30 = 11.4, rounded) and the box starts 12.6 above the
// number.
void QuranQiyamView::paintBadge(QPainter& painter, const QRectF& number, int rakaa) const
{
    QFont font = textFont();
    font.setPixelSize(std::max(1, int(std::lround(std::clamp(0.38 * m_params.fontSize, 9.0, 18.0)))));
    font.setWeight(QFont::Bold);
    const QString text = arabicIndicDigits(rakaa);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text) + 8;
    const double h = metrics.height() + 2;
    const QRectF box(number.center().x() - w / 2, number.top() - 0.42 * m_params.fontSize, w, h);
    QPainterPath path;
    // The radius of 20 is larger than half the badge's height, and Qt limits it to that half,
    // which gives the round ends.
    path.addRoundedRect(box, 20, 20);
    painter.fillPath(path, QColor(0xFFD32F2Fu));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(box.left() + 4, box.top() + 1, w - 8, h - 2), Qt::AlignCenter, text);
}

void QuranQiyamView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_ready) {
        // A plain ring stands in for a progress indicator until the text is there.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_params.textColor, 3));
        // Qt counts arc angles in sixteenths of a degree, so this starts at the top and runs three
        // quarters of the way round, anticlockwise.
        painter.drawArc(QRectF(width() / 2.0 - 16, height() / 2.0 - 16, 32, 32), 90 * 16, 270 * 16);
        return;
    }
    const double width = this->width();
    for (int surah = 1; surah <= 114; ++surah) {
        if (!isLaidOut(surah))
            continue;
        const double top = blockTop(surah);
        const Block& block = m_blocks[size_t(surah)];
        // Tests against the view itself, not the wider cache extent, so blocks laid out in advance
        // cost no painting.
        if (top > height() || top + block.height < 0)
            continue;
        const SurahModel* model = surahModel(surah);
        const SurahFrameStyle style = SurahFrameChoice::instance().style();
        if (const std::optional<QRectF> bannerBox = bannerRectInView(surah))
            SurahFrame::paint(painter, *bannerBox, style, surah, model ? model->name : QString(), m_params.textColor);
        if (block.basmalaHeight > 0)
            BasmallahWidget::paint(painter, QRectF(0, top + block.bannerHeight, width, block.basmalaHeight), surah,
                                   m_params.fontSize + 4, kBasmalaPadding, m_params.textColor);
        // The same offset as paragraphTop(), so the text lies exactly where hit tests and reveals
        // expect it.
        const QPointF origin(kParagraphInset, top + block.bannerHeight + block.basmalaHeight);
        block.paragraph->draw(painter, origin);
        paintMarks(painter, surah, origin);
    }
}

} // namespace mushafcore
