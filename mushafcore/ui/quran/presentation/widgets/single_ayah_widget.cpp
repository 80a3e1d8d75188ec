/*
 * Shows one ayah in a widget that takes its height from its width. rebuild asks singleAyahNow for
 * a fresh result, which holds a message, laid-out content or neither, and the size and paint
 * methods read that stored result. Controller notifications and a font that loads during a build
 * trigger further rebuilds. singleAyahView is the entry point that creates the widget from plain
 * values.
 */
#include "quran/presentation/widgets/single_ayah_widget.h"

#include "mushafcore/ui/single_ayah.h"

#include "core/widgets/reader_text.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/render/page_assembly.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace mushafcore {

namespace {
constexpr qreal kSingleAyahMessagePx = 16;
}

SingleAyahWidget::SingleAyahWidget(QuranCtrl& ctrl, SingleAyahInputs inputs, QWidget* parent)
    : QWidget(parent), m_ctrl(&ctrl), m_inputs(std::move(inputs))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag, layouts would not consult heightForWidth and wrapped text could get the
    // wrong height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setLayoutDirection(Qt::RightToLeft);
    rebuild();
    // The page's blocks are built after a first request; its channel says when.
    connect(&ctrl, &QuranCtrl::notified, this, [this](const QStringList& ids) {
        // The channel id counts pages from zero while m_result.page counts from one, so page 5
        // listens for "qpc_page_4". Once glyphs are shown, these ids no longer cause a rebuild.
        if (m_result.page > 0 && m_result.shown != GetSingleAyah::Shown::glyphs
            && (ids.contains(QStringLiteral("qpc_page_") + QString::number(m_result.page - 1))
                || ids.contains(QStringLiteral("_pageViewBuild"))))
            rebuild();
    });
    // The ten-recitations switch, the selected word and newly loaded readings colour the words anew.
    connect(&WordInfoCtrl::instance(), &WordInfoCtrl::notified, this, [this](const QStringList& ids) {
        if (ids.contains(QStringLiteral("word_info_data")))
            rebuild();
    });
}

// Builds a result from the controllers' present state, without a widget. The controller must have
// a model, since it is dereferenced unchecked; rebuild tests for it first. fontLoaded may be null
// if the caller does not need to know.
GetSingleAyah::Result singleAyahNow(QuranCtrl& ctrl, const SingleAyahInputs& inputs, bool* fontLoaded)
{
    PageReaderState state;
    ctrl.fillPageReaderState(state);
    WordInfoCtrl::fillPageState(state);
    // Without a page number the ayah's own page, as the view itself looks it up.
    const int page = inputs.pageIndex ? *inputs.pageIndex
                                      : ctrl.model()->getPageNumberByAyahAndSurahNumber(inputs.ayahNumber, inputs.surahNumber);
    // The cache lives for this call and holds at most the one page; with no valid page number it
    // stays empty.
    PageBlockCache cache(nullptr);
    if (page > 0)
        cache.insert(page, ctrl.getQpcV4BlocksForPageSync(page));
    bool loaded = false;
    GetSingleAyah::Result result =
        GetSingleAyah::build(inputs, state, *ctrl.model(), cache, [&loaded](const QString&) { loaded = true; });
    if (fontLoaded)
        *fontLoaded = loaded;
    return result;
}

void SingleAyahWidget::rebuild()
{
    // Without a model, the previous result stays in place.
    if (!m_ctrl || !m_ctrl->model())
        return;
    QPointer<SingleAyahWidget> self(this);
    bool again = false;
    m_result = singleAyahNow(*m_ctrl, m_inputs, &again);
    // The page font became ready while building: once more, in its glyphs.
    if (again)
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->rebuild();
        });
    // A new result can need another height, so the parent layout is told as well as the painting.
    updateGeometry();
    update();
}

// Checks message, then missing content, then content, in the same order as paintEvent. A message
// takes one line; missing content reserves 1.7 times the font size, so size 24 gives 40.8, rounded
// up to 41. Rounding up keeps the last fraction of a pixel from being cut off.
int SingleAyahWidget::heightForWidth(int width) const
{
    if (!m_result.message.isEmpty())
        return int(std::ceil(QFontMetricsF(readerUiFont(QStringLiteral("ar"), kSingleAyahMessagePx)).lineSpacing()));
    if (!m_result.content)
        return int(std::ceil(m_inputs.fontSize * 1.7));
    m_result.content->layout(width);
    return int(std::ceil(m_result.content->size().height()));
}

QSize SingleAyahWidget::sizeHint() const
{
    // Keeps a widget that has not been sized yet from asking for a very tall, narrow shape: at
    // width 100 the hint is worked out for 200.
    const int width = std::max(200, this->width());
    return {width, heightForWidth(width)};
}

void SingleAyahWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_result.message.isEmpty()) {
        painter.setFont(readerUiFont(QStringLiteral("ar"), kSingleAyahMessagePx));
        painter.setPen(m_inputs.textColor);
        painter.drawText(rect(), Qt::AlignCenter, m_result.message);
        return;
    }
    if (!m_result.content)
        return;
    // Laid out again because heightForWidth may last have been asked about a different width than
    // the one being painted.
    m_result.content->layout(width());
    const QSizeF size = m_result.content->size();
    // Centres the content, but never at a negative offset: in a width of 300, content 260 wide
    // starts at 20, and content 320 wide starts at 0.
    m_result.content->paint(painter, QPointF(std::max<qreal>(0, (width() - size.width()) / 2),
                                             std::max<qreal>(0, (height() - size.height()) / 2)));
}

} // namespace mushafcore

namespace mushafcore {

// Returns null while there is no controller or no model, so callers must check the result. The
// instance is fetched only after hasInstance confirms it. pageIndex is not assigned here; when it
// is empty, singleAyahNow looks the page up from the surah and ayah.
QWidget* singleAyahView(int surah, int ayah, const SingleAyahLook& look, QWidget* parent)
{
    if (!QuranCtrl::hasInstance() || !QuranCtrl::instance().model())
        return nullptr;
    SingleAyahInputs inputs;
    inputs.surahNumber = surah;
    inputs.ayahNumber = ayah;
    inputs.isTajweed = look.tajweed;
    inputs.isDark = look.dark;
    inputs.textColor = look.textColor;
    inputs.fontSize = look.fontSize;
    return new SingleAyahWidget(QuranCtrl::instance(), inputs, parent);
}

} // namespace mushafcore
