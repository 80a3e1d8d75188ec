/*
 * Shows the ayahs together with their tafsir or translation in two modes: a pager whose pages list
 * each ayah over its text, and a printed page with the same kind of list in a panel at its side.
 * AyahTafsirInlinePage makes the list for both. It rebuilds the list when the tafsir controller,
 * the bookmarks or the tajweed switch change, but follows the selection and the recitation on the
 * list it has. Both pagers use the reader's page controller, and the side panel is replaced when
 * the current page changes. Keyboard steps share one scroll state, so a panel must be attached and
 * detached.
 */
#include "mushafcore/ui/tafsir_display_modes.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/ui/patched_preload_page_view.h"
#include "mushafcore/quran_ctrl.h"
#include "quran/presentation/widgets/display_modes/mushaf_sheet.h"
#include "quran/presentation/widgets/font_size_menu.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/tafsir_chooser.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_selection.h"
#include "quran/render/text_markup.h"
#include "mushafcore/tafsir_ctrl.h"
#include "audio/widgets/audio_widgets.h"
#include "base/async.h"
#include "core/widgets/desktop_tappable.h"
#include "mushafcore/audio_ctrl.h"
#include "quran/colour_font_registry.h"
#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/word_spans.h"
#include "quran/presentation/widgets/single_ayah_widget.h"
#include "quran/render/ayah_marks.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// Turns a page number counted from 1 into an index counted from 0 and holds it in range: 1 gives
// 0, 604 gives 603, and 0 or 700 give the nearest end.
int clampedPageIndex(int currentPage) { return std::clamp(currentPage - 1, 0, 603); }

// A pager over the reader's one page controller, stopping hard at its ends.
PatchedPreloadPageView::Options sharedPagerOptions(const ReaderViewArgs& args, int preloadPages)
{
    PatchedPreloadPageView::Options options;
    // Without a reader the options keep their default controller, and the pager then does not move
    // with the reader's pages.
    if (args.ctrl)
        options.controller = attachableController(*args.ctrl, args.ctrl->getPageController());
    options.physics = PagePhysics::clamping;
    options.preloadPages = preloadPages;
    options.onPageChanged = args.onPageChanged;
    return options;
}

// A surah's opening in the ayah list: its banner, then (but for surahs 1 and 9) the basmalah.
class InlineSurahOpening : public QWidget {
public:
    InlineSurahOpening(int surah, double fontSize, QColor colour, QWidget* parent)
        : QWidget(parent), m_surah(surah), m_fontSize(fontSize), m_colour(colour)
    {
        // The height depends on the width and on the chosen frame style, so a new style needs
        // updateGeometry() as well as a repaint; update() alone would paint the new frame in the
        // old height.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        connect(&SurahFrameChoice::instance(), &SurahFrameChoice::changed, this, [this] {
            updateGeometry();
            update();
        });
    }
    bool hasBasmalah() const { return m_surah != 1 && m_surah != 9; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rounded up, so that a fraction of a pixel does not cut the last row of the basmalah.
        return int(std::ceil(banner(width).size.height() + basmalahHeight()));
    }
    QSize sizeHint() const override { return {300, heightForWidth(std::max(300, width()))}; }
    QSize minimumSizeHint() const override { return {50, heightForWidth(std::max(300, width()))}; }

protected:
    // The list's column does not ask for the height at the width it gives: the height follows the width here.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // setFixedHeight() causes another resize event. That one finds the height already as
        // wanted, because the width has not changed, and so the chain ends after one step.
        const int wanted = heightForWidth(width());
        if (height() != wanted)
            setFixedHeight(wanted);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The same banner() call as in heightForWidth(), so what is painted fits the height asked
        // for. A frame narrower than the widget is centred, and the basmalah starts right under
        // it.
        const SurahFrameGeometry frame = banner(width());
        const QRectF box(QPointF((width() - frame.size.width()) / 2, 0), frame.size);
        SurahFrame::paint(painter, box, SurahFrameChoice::instance().style(), m_surah, QString(), m_colour);
        if (hasBasmalah())
            BasmallahWidget::paint(painter, QRectF(0, frame.size.height(), width(), basmalahHeight()), m_surah,
                                   m_fontSize + 4, kBasmalahPadding, m_colour);
    }

private:
    static constexpr double kBasmalahPadding = 6;
    SurahFrameGeometry banner(int width) const
    {
        // The frame is fitted to at most 560 in width and to a height that grows with the text but
        // is not below 40: font size 20 gives 20 * 2.6 = 52, while size 12 gives 31.2 and so 40.
        return SurahFrameGeometry::fit(SurahFrameChoice::instance().style(), std::min(double(width), 560.0),
                                       std::max(40.0, m_fontSize * 2.6));
    }
    double basmalahHeight() const
    {
        // The font size plus 4 and the padding must stay the same as in paintEvent(), or the space
        // kept and the line painted would differ.
        return hasBasmalah() ? BasmallahWidget::size(m_surah, m_fontSize + 4, kBasmalahPadding).height() : 0;
    }
    int m_surah;
    double m_fontSize;
    QColor m_colour;
};

// The ayah's number in the ayah-number mark font, struck through while the ayah is stopped at.
class StopMarkFace : public QWidget {
public:
    StopMarkFace(QuranCtrl& ctrl, int ayahUq, const QString& text, double fontSize, QColor colour, bool isDark,
                 QWidget* parent)
        : QWidget(parent), m_ctrl(&ctrl), m_ayah(ayahUq)
    {
        // The reader's state is read once, here: the number keeps its style and layout for the
        // life of the widget, and only the stop mark is looked up again at each paint.
        PageReaderState state;
        ctrl.fillPageReaderState(state);
        const AyahMarkStyle style = ayahMarkStyle(isDark, colour, fontSize, state);
        QFont font(ShapingFonts::familyOf(QuranFontsService::kAyahNumberAsset).value_or(QString()));
        // setPixelSize() takes only sizes above zero, so a very small style size is raised to 1.
        font.setPixelSize(std::max(1, int(std::lround(style.fontSize))));
        m_number = MushafParagraph({ParagraphPiece::shapedText(font, text, style.lineHeight, style.colour,
                                                               ColourFontRegistry::instance().font(style.family))},
                                   {});
        m_number.layout();
        // Clicks pass through the face to the tappable widget around it, which does the toggling.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return m_number.size().toSize().expandedTo({16, 16}); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF size = m_number.size();
        // The number is centred in whatever size the layout gives, and the slash uses the same
        // box, so the two stay aligned.
        const QRectF box(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        m_number.paint(painter, box.topLeft());
        if (m_ctrl && m_ctrl->selection().isAyahStopped(m_ayah))
            paintStopSlash(painter, box);
    }

private:
    QPointer<QuranCtrl> m_ctrl;
    int m_ayah;
    MushafParagraph m_number;
};

// The number on an ayah's bar: shows the reader's stop mark of the ayah, and a click sets or clears it.
QWidget* ayahNumberStopMark(QuranCtrl& ctrl, const AyahModel& ayah, double fontSize, QColor colour, bool isDark,
                            const QString& lang, QWidget* parent)
{
    auto* face = new StopMarkFace(ctrl, ayah.number, convertEnglishNumbersToArabic(QString::number(ayah.numberInSurah)),
                                  fontSize, colour, isDark, nullptr);
    QPointer<QuranCtrl> reader(&ctrl);
    QPointer<StopMarkFace> shown(face);
    const int uq = ayah.number;
    auto* mark = new DesktopTappable(
        face,
        [reader, shown, uq] {
            if (reader)
                reader->selection().toggleStoppedAyah(uq);
            // The face reads the stop state only while painting, so it has to be told to repaint
            // after the toggle.
            if (shown)
                shown->update();
        },
        DesktopTappable::Options{.tooltip = ql::tafsirAyahStopMark(lang), .hoverOpacity = 0.06, .borderRadius = 8}, parent);
    mark->setObjectName(QStringLiteral("inline_ayah_number"));
    mark->setAccessibleName(ql::tafsirAyahStopMark(lang) + QStringLiteral(" ") + QString::number(ayah.numberInSurah));
    return mark;
}

} // namespace

AyahTafsirInlineStyle AyahTafsirInlineStyle::defaults(const QWidget* context, bool isDark)
{
    // Without a widget to ask for its highlight colour, the gold accent is used for the toggle,
    // the number and the toolbar too.
    const QColor primary = context ? context->palette().color(QPalette::Highlight) : QColor(AppColors::kGold);
    AyahTafsirInlineStyle style;
    style.backgroundColor = AppColors::getBackgroundColor(isDark);
    style.ayahTextColor = AppColors::getTextColor(isDark);
    style.tafsirTextColor = withAlpha(AppColors::getTextColor(isDark), 0.86);
    style.tafsirBoxColor = withAlpha(AppColors::getTextColor(isDark), 0.05);
    style.accentColor = QColor(AppColors::kGold);
    style.toggleColor = primary;
    style.ayahNumberColor = primary;
    style.toolbarColor = withAlpha(primary, 0.1);
    return style;
}

QuranTafsirSideStyle QuranTafsirSideStyle::defaults(bool isDark)
{
    QuranTafsirSideStyle style;
    style.panelBackgroundColor = AppColors::getBackgroundColor(isDark);
    style.dividerColor = withAlpha(AppColors::getTextColor(isDark), 0.2);
    return style;
}

// --- the expandable text -------------------------------------------------------

ExpandableTafsirText::ExpandableTafsirText(Inputs inputs, QWidget* parent) : QWidget(parent), m_inputs(std::move(inputs))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_body = new QLabel(this);
    m_body->setWordWrap(true);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_body->setLayoutDirection(m_inputs.direction);
    m_body->setAlignment((m_inputs.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    QFont font = m_body->font();
    // The tafsir text is set at 0.7 of the reader's size, so 20 gives 14 pixels. fullHtml() scales
    // its footnotes from the same product.
    font.setPixelSize(int(std::lround(m_inputs.fontSize * 0.7)));
    m_body->setFont(font);
    m_toggle = new QLabel(this);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setObjectName(QStringLiteral("tafsir_toggle"));
    column->addWidget(m_body);
    column->addWidget(m_toggle, 0, m_inputs.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    connect(m_toggle, &QLabel::linkActivated, this, [this] { toggle(); });
    // Must come before refresh(), which shows this text and measures it to decide on the toggle.
    m_stripped = stripped(m_inputs.text);
    refresh();
}

// Gives the text without its tags, for the collapsed state. Each tag becomes a space before runs
// of white space are joined into one, so "one<br>two" becomes "one two" and not "onetwo". Line
// breaks in the text become spaces as well.
QString ExpandableTafsirText::stripped(const QString& marked)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString out = marked;
    out.replace(tag, QStringLiteral(" "));
    out.replace(spaces, QStringLiteral(" "));
    return out.trimmed();
}

void ExpandableTafsirText::toggle()
{
    m_expanded = !m_expanded;
    refresh();
}

QString ExpandableTafsirText::shownText() const { return m_body->text(); }

bool ExpandableTafsirText::isCut() const
{
    // The collapsed text does not contain the footnotes, so a translation that has some counts as
    // cut even when its text fits.
    if (m_inputs.translation && !m_inputs.translation->orderedFootnotesWithNumbers().empty())
        return true;
    const QFontMetricsF metrics(m_body->font());
    // Compares the wrapped height at the present width with the height refresh() allows. With a
    // line spacing of 18.4 and 3 lines the limit is 55.2, rounded up to 56; a text of four lines
    // needs about 73.6 and is cut. The half pixel absorbs rounding. This formula and the one in
    // refresh() must stay the same.
    const int limit = int(std::ceil(metrics.lineSpacing() * m_inputs.collapsedMaxLines));
    // The width is at least 1, because before the first layout the label may have none. The answer
    // from that time is corrected by resizeEvent().
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, std::max(1, m_body->contentsRect().width()), 1e6),
                                               Qt::TextWordWrap, m_stripped);
    return needed.height() > limit + 0.5;
}

// Asks for isHidden() and not isVisible(), so the answer is also right while the page around the
// text is not on screen.
bool ExpandableTafsirText::offersToggle() const { return !m_toggle->isHidden(); }

void ExpandableTafsirText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The wrapping changes with the width, so a text that fitted in a wide window may need the
    // toggle in a narrow one.
    refreshToggle();
}

void ExpandableTafsirText::refreshToggle()
{
    // An expanded text can always fold again; a collapsed one offers more only when it hides some.
    m_toggle->setVisible(m_expanded || isCut());
}

QString ExpandableTafsirText::fullHtml() const
{
    // Joins the styled spans of the marked text, then adds the numbered footnotes under their
    // label. A text without a translation, or a translation without footnotes, ends after the
    // spans.
    QString html;
    for (const StyledSpan& span : toStyledText(m_inputs.text, m_inputs.isDark, m_inputs.color))
        html += styledSpanHtml(span);
    if (m_inputs.translation) {
        const auto notes = m_inputs.translation->orderedFootnotesWithNumbers();
        if (!notes.empty()) {
            // The sizes are cut down to whole pixels: with a reader size of 20 the label gets 14 *
            // 0.95 = 13.3, so 13, the note's number 12 and the note itself 11.
            html += QStringLiteral("<br/><br/><b style=\"font-size:%1px\">%2</b><br/>")
                        .arg(int(m_inputs.fontSize * 0.7 * 0.95))
                        .arg(m_inputs.footnotesLabel.toHtmlEscaped());
            // A note is escaped first and its line breaks are turned into tags afterwards; the
            // other way round, the tags would be escaped and shown as text. It is also the last
            // value filled in, so a "%1" inside a note is not taken for a placeholder.
            for (const auto& [number, note] : notes)
                html += QStringLiteral("<b style=\"font-size:%1px\">(%2) </b><span style=\"font-size:%3px\">%4</span><br/><br/>")
                            .arg(int(m_inputs.fontSize * 0.7 * 0.9))
                            .arg(number)
                            .arg(int(m_inputs.fontSize * 0.7 * 0.85))
                            .arg(note.second.toHtmlEscaped().replace(u'\n', QStringLiteral("<br/>")));
        }
    }
    return html;
}

void ExpandableTafsirText::refresh()
{
    QPalette palette = m_body->palette();
    palette.setColor(QPalette::WindowText, m_inputs.color);
    m_body->setPalette(palette);
    const QString link = QStringLiteral("<a href=\"toggle\" style=\"color:%1;text-decoration:none;font-weight:600\">%2 %3</a>")
                             .arg(m_inputs.toggleColor.name(),
                                  (m_expanded ? m_inputs.collapseLabel : m_inputs.expandLabel).toHtmlEscaped(),
                                  m_expanded ? QStringLiteral("▴") : QStringLiteral("▾"));
    m_toggle->setText(link);
    // Can run before the body gets its text, because isCut() measures m_stripped and not what the
    // label shows.
    refreshToggle();
    if (m_expanded) {
        // The styled text is built at the first expansion and kept, so texts that nobody opens
        // cost only their stripped form.
        if (m_fullHtml.isEmpty())
            m_fullHtml = fullHtml();
        m_body->setTextFormat(Qt::RichText);
        m_body->setText(m_fullHtml);
        // Lifts the limit set by the collapsed state, which would otherwise cut the full text too.
        m_body->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    m_body->setTextFormat(Qt::PlainText);
    m_body->setText(m_stripped);
    // At most the collapsed number of lines.
    const QFontMetricsF metrics(m_body->font());
    m_body->setMaximumHeight(int(std::ceil(metrics.lineSpacing() * m_inputs.collapsedMaxLines)));
}

// --- one inline page --------------------------------------------------------------

AyahTafsirInlinePage::AyahTafsirInlinePage(Options options, TafsirCtrl& tafsir, QWidget* parent)
    : QScrollArea(parent), m_options(std::move(options)), m_tafsir(&tafsir)
{
    setObjectName(QStringLiteral("inline_page_%1").arg(m_options.pageIndex));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLayoutDirection(Qt::RightToLeft);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, m_options.style.backgroundColor);
    palette.setColor(QPalette::Base, m_options.style.backgroundColor);
    setPalette(palette);
    setAutoFillBackground(true);
    // Remembered before the signals are connected, so that the first update does not look like a
    // change of tafsir and force a reload.
    m_lastRadioValue = tafsir.selectedIndex.get();
    connect(&tafsir, &TafsirCtrl::updated, this, [this](const QStringList& tags) {
        if (!tags.contains(TafsirCtrl::kFontSizeTag) && !tags.contains(TafsirCtrl::kContentTag)
            && !tags.contains(TafsirCtrl::kMenuListTag))
            return;
        // Only another selected index forces a load; a new text size or a changed menu just
        // rebuilds. The index is stored before the load starts, so further updates during it do
        // not start a second one. The list is rebuilt at once and again when the new rows arrive.
        if (m_tafsir && m_tafsir->selectedIndex.get() != m_lastRadioValue) {
            m_lastRadioValue = m_tafsir->selectedIndex.get();
            QCoro::connect(loadTafsir(true), this, [] {});
        }
        rebuildList();
    });
    connect(&tafsir.tafsirRows, &ReaderValueBase::changed, this, [this] { rebuildList(); });
    connect(&tafsir.translations, &ReaderValueBase::changed, this, [this] { rebuildList(); });
    connect(&tafsir, &TafsirFontSizeTarget::fontSizeChanged, this, [this] { rebuildList(); });
    // The ayahs take the tajweed switch as the pages do.
    if (m_options.args.ctrl) {
        connect(&m_options.args.ctrl->state().isTajweed, &ReaderValueBase::changed, this, [this] { rebuildList(); });
        connect(&m_options.args.ctrl->selection(), &ReaderSelection::selectedAyahsChanged, this,
                &AyahTafsirInlinePage::followHighlight);
    }
    // The ayahs' bookmark marks follow the bookmarks.
    connect(&BookmarksCtrl::instance(), &BookmarksCtrl::changed, this, [this] { rebuildList(); });
    // The list is shown first with the rows the controller already has. Rows that the load brings
    // come in through the change signals connected above.
    rebuildList();
    QCoro::connect(loadTafsir(false), this, [] {});
    // Without an audio controller the page still works, but does not follow a recitation.
    if (AudioCtrl* audio = AudioCtrl::instance()) {
        QPointer<AudioCtrl> guarded(audio);
        connect(&audio->state().currentAyahUQ, &ReaderValueBase::changed, this, [this, guarded] {
            if (guarded)
                followRecitation(guarded->state().currentAyahUQ.get());
        });
        // A page made while its ayah is recited (the view is made again when the recitation's bar grows).
        followRecitation(audio->state().currentAyahUQ.get());
    }
}

bool AyahTafsirInlinePage::isHighlighted(int ayahUq) const
{
    if (!m_options.args.ctrl)
        return false;
    const std::vector<int>& selected = m_options.args.ctrl->selection().selectedAyahs();
    return std::find(selected.begin(), selected.end(), ayahUq) != selected.end();
}

QColor AyahTafsirInlinePage::itemColour(bool highlighted) const
{
    return highlighted && m_options.args.ctrl ? m_options.args.ctrl->selection().ayahHighlightColor(m_options.args.isDark)
                                              : m_options.style.backgroundColor;
}

namespace {

void paintInlineItem(QWidget* item, const QColor& colour, const QColor& rule)
{
    // The selector is made from the item's object name, so the name must be set before this is
    // called; it also keeps the colour and the rule off the widgets inside the item.
    item->setStyleSheet(QStringLiteral("#%1{background:%2;border-bottom:1px solid %3}")
                            .arg(item->objectName(), rgba(colour), rule.name()));
}

} // namespace

// Recolours the ayahs whose selected state has changed and leaves the list as it is, so opened
// texts stay open. Each item carries its ayah number, its state and its present colour as
// properties, which rebuildList() sets. If the selection moves from one ayah to another, exactly
// those two items fade and the rest are skipped.
void AyahTafsirInlinePage::followHighlight()
{
    if (!m_list)
        return;
    for (QWidget* item : m_list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant number = item->property("inlineAyah");
        // The header and the rule beneath it are children of the list too, but carry no ayah
        // number.
        if (!number.isValid())
            continue;
        const bool highlighted = isHighlighted(number.toInt());
        if (item->property("inlineHighlighted").toBool() == highlighted)
            continue;
        // The colour on screen at this moment, not the one the last fade was heading for: a
        // selection undone halfway fades back from the halfway colour without a jump.
        const QColor from = item->property("inlineColour").value<QColor>();
        const QColor to = itemColour(highlighted);
        item->setProperty("inlineHighlighted", highlighted);
        auto* fade = item->findChild<QVariantAnimation*>(QStringLiteral("inline_highlight"), Qt::FindDirectChildrenOnly);
        // Each item has at most one fade, found again by its name. A second one running at the
        // same time would set the colour against the first.
        if (!fade) {
            fade = new QVariantAnimation(item);
            fade->setObjectName(QStringLiteral("inline_highlight"));
            const QColor rule = m_options.style.accentColor;
            connect(fade, &QVariantAnimation::valueChanged, item, [item, rule](const QVariant& value) {
                const QColor colour = value.value<QColor>();
                item->setProperty("inlineColour", colour);
                paintInlineItem(item, colour, rule);
            });
        }
        fade->stop();
        if (ReaderMotion::animationsDisabled()) {
            // With animations off the property is still set, because the next change reads its
            // starting colour from it.
            item->setProperty("inlineColour", to);
            paintInlineItem(item, to, m_options.style.accentColor);
            continue;
        }
        fade->setDuration(kHighlightMs);
        fade->setStartValue(from);
        fade->setEndValue(to);
        fade->start();
    }
}

QWidget* AyahTafsirInlinePage::itemFor(int ayahUq) const
{
    // Looks only among the list's direct children, by the name rebuildList() gives. Null means
    // that the ayah is not on this page or that there is no list yet.
    return m_list ? m_list->findChild<QWidget*>(QStringLiteral("inline_ayah_%1").arg(ayahUq), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

int AyahTafsirInlinePage::offsetFor(int itemTop, int itemHeight, int viewHeight, int maxOffset, double alignment)
{
    // Alignment 0 puts the item at the top of the view, 1 at the bottom. An item at 1000 that is
    // 200 high in a view of 600 gives 1000, 800 and 600 for alignments 0, 0.5 and 1. The result is
    // then held between 0 and the bar's end, and a negative end counts as 0.
    const double offset = itemTop - alignment * (viewHeight - itemHeight);
    return std::clamp(int(std::lround(offset)), 0, std::max(0, maxOffset));
}

void AyahTafsirInlinePage::followRecitation(int ayahUq)
{
    // Does nothing unless audio is playing and the ayah is on this page, so neighbouring pages,
    // which are connected as well, stay where they are.
    AudioCtrl* audio = AudioCtrl::instance();
    if (!audio || !audio->state().playing.get() || !itemFor(ayahUq))
        return;
    // Once the list has laid out what the last change put in it.
    QPointer<AyahTafsirInlinePage> self(this);
    QTimer::singleShot(0, this, [self, ayahUq] {
        if (self)
            self->scrollToItem(ayahUq);
    });
}

void AyahTafsirInlinePage::scrollToItem(int ayahUq)
{
    // Looked up again, because a rebuild between the timer's start and now has replaced the items.
    QWidget* item = itemFor(ayahUq);
    if (!item || viewport()->height() <= 0)
        return;
    // Applies any pending layout first; without it y() and height() could still be those from
    // before the last change.
    if (m_list && m_list->layout())
        m_list->layout()->activate();
    QScrollBar* bar = verticalScrollBar();
    const int target = offsetFor(item->y(), item->height(), viewport()->height(), bar->maximum(), kFollowAlignment);
    // An earlier scroll still on its way would keep setting the bar to its own values.
    if (m_follow)
        m_follow->stop();
    if (ReaderMotion::animationsDisabled() || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(kFollowMs);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setStartValue(double(bar->value()));
    animation->setEndValue(double(target));
    QPointer<QScrollBar> guarded(bar);
    connect(animation, &QVariantAnimation::valueChanged, animation, [guarded](const QVariant& value) {
        if (guarded)
            guarded->setValue(int(std::lround(value.toDouble())));
    });
    m_follow = animation;
    // The animation deletes itself when it ends or is stopped, so they do not pile up on the page
    // while a recitation moves from ayah to ayah.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Loads the kind of rows that the selected entry uses, tafsir rows or translations. Without force
// it loads only if that list is empty, so a newly built page reuses what the controller holds. It
// awaits as its last step and touches no member afterwards; the page may be gone by then.
QCoro::Task<> AyahTafsirInlinePage::loadTafsir(bool forceReload)
{
    QPointer<TafsirCtrl> tafsir = m_tafsir;
    if (!tafsir)
        co_return;
    if (tafsir->showsTafsirRows()) {
        if (forceReload || tafsir->tafsirRows.get().empty())
            co_await tafsir->fetchData();
    } else if (forceReload || tafsir->translations.get().empty()) {
        co_await tafsir->fetchTranslate();
    }
}

QStringList AyahTafsirInlinePage::shownTexts() const
{
    QStringList out;
    for (QWidget* item : m_list ? m_list->findChildren<QWidget*>(QStringLiteral("inline_ayah_text"), Qt::FindDirectChildrenOnly)
                                : QList<QWidget*>{}) {
        if (auto* text = qobject_cast<ExpandableTafsirText*>(item))
            out << text->shownText();
        else if (auto* label = qobject_cast<QLabel*>(item))
            out << label->text();
    }
    return out;
}

void AyahTafsirInlinePage::rebuildList()
{
    if (!m_tafsir || !m_options.args.ctrl)
        return;
    QuranCtrl& ctrl = *m_options.args.ctrl;
    TafsirCtrl& tafsir = *m_tafsir;
    // Read before the old list is replaced, and set on the bar again at the end, so a rebuild does
    // not send the reader back to the top.
    const int keepScroll = verticalScrollBar()->value();
    auto* list = new QWidget;
    list->setLayoutDirection(Qt::RightToLeft);
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString lang = m_options.args.languageCode;
    const AyahTafsirInlineStyle& style = m_options.style;
    const std::shared_ptr<const QuranGetters> model = ctrl.model();
    // The reader's data may not be there yet, or may have fewer pages than this index; both show a
    // placeholder instead of reading past the end.
    const bool loaded = model && size_t(m_options.pageIndex) < model->pages().size();
    if (!loaded) {
        auto* waiting = new QLabel(QStringLiteral("…"), list);
        waiting->setAlignment(Qt::AlignCenter);
        column->addWidget(waiting, 1);
        // setWidget() deletes the list that was there before, so m_list has to be set to the new
        // one at once. Pointers to items of the old list are invalid from here on.
        setWidget(list);
        m_list = list;
        return;
    }

    // The header: the text-size button at its end, a gold rule beneath.
    auto* header = new QWidget(list);
    header->setObjectName(QStringLiteral("inline_tafsir_header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 6, 12, 6);
    headerRow->addWidget(new ChangeTafsirDialog(tafsir, m_options.args.isDark, lang, header));
    headerRow->addStretch(1);
    headerRow->addWidget(FontSizeExtension::fontSizeDropDown(m_options.args.isDark,
                                                             FontSizeMenuStyle{style.toggleColor, withAlpha(style.toggleColor, 0.5)},
                                                             &tafsir, header, std::nullopt, lang));
    column->addWidget(header);
    auto* rule = new QFrame(list);
    rule->setFixedHeight(5);
    rule->setStyleSheet(QStringLiteral("background:%1").arg(style.accentColor.name()));
    column->addWidget(rule);

    // One lookup per rebuild, not a search per item.
    const bool isTafsir = tafsir.showsTafsirRows();
    // The maps hold the addresses of rows in the controller's lists, so those lists must not
    // change before the loop over the ayahs is done. Tafsir rows are found by an id compared with
    // the ayah's overall number, translations by a key such as "2:255". If two rows have the same
    // key, the later one is used.
    QHash<int, const TafsirTableData*> rows;
    QHash<QString, const TranslationModel*> translated;
    if (isTafsir) {
        for (const TafsirTableData& row : tafsir.tafsirRows.get())
            rows.insert(row.id, &row);
    } else {
        for (const TranslationModel& row : tafsir.translations.get()) {
            // A row whose surah or ayah number cannot be read is left out. One bad row does not
            // stop the page; its ayah then shows the message that no text is available.
            try {
                translated.insert(QStringLiteral("%1:%2").arg(row.surahNumber()).arg(row.ayahNumber()), &row);
            } catch (const std::exception&) {
            }
        }
    }
    const double size = tafsir.fontSize();
    const Qt::LayoutDirection direction = isRtlLanguage(tafsir.selectedTafsir().name) ? Qt::RightToLeft : Qt::LeftToRight;

    for (const AyahModel& ayah : model->pages()[size_t(m_options.pageIndex)]) {
        auto* item = new QWidget(list);
        item->setObjectName(QStringLiteral("inline_ayah_%1").arg(ayah.number));
        item->setAttribute(Qt::WA_StyledBackground);
        const bool highlighted = isHighlighted(ayah.number);
        // followHighlight() compares against these three properties, so they must match what is
        // painted on the next line.
        item->setProperty("inlineAyah", ayah.number);
        item->setProperty("inlineHighlighted", highlighted);
        item->setProperty("inlineColour", itemColour(highlighted));
        paintInlineItem(item, itemColour(highlighted), style.accentColor);
        auto* itemColumn = new QVBoxLayout(item);
        itemColumn->setContentsMargins(14, 8, 14, 12);
        itemColumn->setSpacing(8);
        // An ayah that begins a surah carries the opening inside its own item, so scrolling to the
        // ayah shows its banner too.
        if (ayah.numberInSurah == 1) {
            auto* opening = new InlineSurahOpening(ayah.surahNumber, size, style.ayahTextColor, item);
            opening->setObjectName(QStringLiteral("inline_surah_opening"));
            itemColumn->addWidget(opening);
        }
        if (m_options.toolbar) {
            auto* bar = new QWidget(item);
            bar->setAttribute(Qt::WA_StyledBackground);
            bar->setObjectName(QStringLiteral("inline_toolbar"));
            bar->setStyleSheet(QStringLiteral("#inline_toolbar{background:%1;border-radius:8px}").arg(rgba(style.toolbarColor)));
            auto* barRow = new QHBoxLayout(bar);
            barRow->setContentsMargins(8, 2, 8, 2);
            barRow->addWidget(ayahNumberStopMark(ctrl, ayah, size, style.ayahNumberColor, m_options.args.isDark, lang, bar));
            barRow->addStretch(1);
            barRow->addWidget(new ChangeTafsirDialog(tafsir, m_options.args.isDark, lang, bar));
            barRow->addStretch(1);
            const int uq = ayah.number;
            auto* play = new AudioIconButton(QStringLiteral("play_arrow"), style.toggleColor, style.iconSize,
                                             ql::ayahMenuPlayAyah(lang), bar);
            play->setObjectName(QStringLiteral("inline_play"));
            // The handler keeps the ayah's number and not the model's ayah, which belongs to data
            // the reader may replace. The button is passed along as the widget that asks for the
            // audio.
            connect(play, &QAbstractButton::clicked, play, [play, uq] {
                zorva::fireAndForget(QuranLibrary::playAyah(play, uq, true), QStringLiteral("AyahTafsirInline: play"));
            });
            barRow->addWidget(play);
            auto* copy = new AudioIconButton(QStringLiteral("content_copy"), style.toggleColor, style.iconSize,
                                             ql::ayahMenuCopy(lang), bar);
            copy->setObjectName(QStringLiteral("inline_copy"));
            const QString text = ayah.text;
            connect(copy, &QAbstractButton::clicked, copy, [text] { QApplication::clipboard()->setText(text); });
            barRow->addWidget(copy);
            // Without a menu handler the button is left out, so there is none that does nothing.
            if (m_options.args.onAyahMenu) {
                auto* more = new AudioIconButton(QStringLiteral("more_horiz"), style.toggleColor, style.iconSize,
                                                 ql::tafsirAyahOptions(lang), bar);
                more->setObjectName(QStringLiteral("inline_options"));
                const auto open = m_options.args.onAyahMenu;
                const int pageIndex = m_options.pageIndex;
                connect(more, &QAbstractButton::clicked, more, [open, pageIndex, uq, more] {
                    // The menu gets the middle of the button in screen coordinates, so it opens at
                    // the button wherever the list is scrolled to.
                    open(pageIndex, uq, more->mapToGlobal(more->rect().center()), more);
                });
                barRow->addWidget(more);
            }
            itemColumn->addWidget(bar);
        }
        // The ayah in its page's glyphs, with the reader's tajweed colours.
        SingleAyahInputs verseInputs;
        verseInputs.surahNumber = ayah.surahNumber;
        verseInputs.ayahNumber = ayah.numberInSurah;
        verseInputs.isTajweed = ctrl.isTajweedShown();
        verseInputs.isDark = m_options.args.isDark;
        verseInputs.textColor = style.ayahTextColor;
        verseInputs.fontSize = size;
        verseInputs.ayahs = ayah;
        // These inputs count pages from 1, while this page's index counts from 0: index 0 is
        // passed as 1.
        verseInputs.pageIndex = m_options.pageIndex + 1;
        // The inline mode has the number on its toolbar and turns it off here; the side panel has
        // no toolbar and turns it on.
        verseInputs.showAyahNumber = m_options.ayahNumber;
        verseInputs.textAlign = ParagraphAlign::centre;
        auto* verse = new SingleAyahWidget(ctrl, std::move(verseInputs), item);
        verse->setObjectName(QStringLiteral("inline_ayah_verse"));
        itemColumn->addWidget(verse);

        auto* box = new QWidget(item);
        box->setObjectName(QStringLiteral("inline_tafsir_box"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("#inline_tafsir_box{background:%1;border-radius:10px}").arg(rgba(style.tafsirBoxColor)));
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(12, 10, 12, 10);
        QString text;
        std::optional<TranslationModel> translation;
        if (isTafsir) {
            // A missing key gives a null pointer here and below, so an ayah without a row keeps an
            // empty text and gets the message instead.
            if (const TafsirTableData* row = rows.value(ayah.number))
                text = row->tafsirText;
        } else if (const TranslationModel* row = translated.value(QStringLiteral("%1:%2").arg(ayah.surahNumber).arg(ayah.numberInSurah))) {
            translation = *row;
            text = row->text;
        }
        QWidget* shown = nullptr;
        if (!text.isEmpty()) {
            ExpandableTafsirText::Inputs inputs;
            inputs.text = text;
            inputs.isDark = m_options.args.isDark;
            inputs.fontSize = size;
            inputs.color = style.tafsirTextColor;
            inputs.direction = direction;
            inputs.collapsedMaxLines = style.collapsedMaxLines;
            inputs.expandLabel = ql::tafsirReadMore(lang);
            inputs.collapseLabel = ql::tafsirReadLess(lang);
            inputs.toggleColor = style.toggleColor;
            // A copy of the translation goes along with its text, as the expandable text takes the
            // footnotes from it. For a tafsir it is empty, and no footnotes are shown.
            inputs.translation = translation;
            inputs.footnotesLabel = tafsir.footnotesLabel();
            shown = new ExpandableTafsirText(std::move(inputs), box);
        } else {
            auto* none = new QLabel(ql::tafsirNoneAvailable(lang), box);
            QFont italic = none->font();
            italic.setItalic(true);
            italic.setPixelSize(14);
            none->setFont(italic);
            QPalette nonePalette = none->palette();
            nonePalette.setColor(QPalette::WindowText, withAlpha(AppColors::getTextColor(m_options.args.isDark), 0.55));
            none->setPalette(nonePalette);
            shown = none;
        }
        boxColumn->addWidget(shown);
        itemColumn->addWidget(box);
        column->addWidget(item);
        // Found again by the scripted user and the tests, in page order.
        shown->setProperty("ayahUq", ayah.number);
    }
    column->addStretch(1);
    setWidget(list);
    m_list = list;
    verticalScrollBar()->setValue(keepScroll);
}

// --- the inline mode ----------------------------------------------------------------

AyahWithTafsirInline::AyahWithTafsirInline(const ReaderViewArgs& args, TafsirCtrl& tafsir, QWidget* parent)
    : ReaderPagedView(args, parent)
{
    // One page on either side is the most this mode asks for in advance; a page holds a widget
    // group for each ayah and starts its own load.
    PatchedPreloadPageView::Options options = sharedPagerOptions(args, 1);
    const AyahTafsirInlineStyle style = AyahTafsirInlineStyle::defaults(this, args.isDark);
    QPointer<TafsirCtrl> owner(&tafsir);
    options.itemBuilder = [args, style, owner](int index) -> QWidget* {
        // The pager can ask for a page at any later time, so the builder keeps a guarded pointer
        // to the controller and returns an empty page once that is gone.
        if (!owner)
            return new QWidget;
        AyahTafsirInlinePage::Options page;
        page.args = args;
        page.pageIndex = index;
        page.toolbar = true;
        page.ayahNumber = false;
        page.style = style;
        return new AyahTafsirInlinePage(std::move(page), *owner);
    };
    adopt(PatchedPreloadPageView::builder(std::move(options), this));
}

AyahTafsirInlinePage* AyahWithTafsirInline::currentPage() const
{
    if (!m_pageView)
        return nullptr;
    const int index = m_pageView->reportedPage();
    // Null when the item is not built, and also for the empty page that the builder returns
    // without a controller.
    return qobject_cast<AyahTafsirInlinePage*>(m_pageView->builtItem(index));
}

// --- keyboard scrolling of the side panel -----------------------------------------------

namespace {
// One state for the whole program: the panel that takes the keys, the scroll now running and where
// that scroll will end. The pointers turn null by themselves when the panel or the animation is
// deleted.
struct SideScrollState {
    QPointer<QScrollArea> attached;
    QPointer<QVariantAnimation> animation;
    std::optional<double> target;
};
SideScrollState& sideScroll()
{
    static SideScrollState state;
    return state;
}
} // namespace

// Works out where a step ends, or nothing if the bar is already there. The step counts from start
// but is compared with current: with an end of 320, a scroll at 250 on its way to 300 and a large
// step down, the result is 320. At the top with both at 0, a step up is held at 0 and gives
// nothing.
std::optional<double> TafsirSidePanelScroll::target(double start, double current, double viewHeight, double maxOffset,
                                                    Intent intent)
{
    double sign = 0;
    if (intent.direction == Direction::down)
        sign = 1;
    else if (intent.direction == Direction::up)
        sign = -1;
    else
        return std::nullopt;
    const double amount = intent.step == Step::line ? kLinePixels : kPageShare * viewHeight;
    const double next = std::clamp(start + sign * amount, 0.0, std::max(0.0, maxOffset));
    if (next == current)
        return std::nullopt;
    return next;
}

void TafsirSidePanelScroll::attach(QScrollArea* area)
{
    sideScroll().attached = area;
    // The old panel's animation may still be running when a new one is attached. If its goal were
    // kept, the first step in the new panel would count from a position in the old one.
    sideScroll().target.reset();
}

void TafsirSidePanelScroll::detach(QScrollArea* area)
{
    // Only the attached panel can be detached, so an old panel that goes late does not take the
    // keys from its successor.
    if (sideScroll().attached == area)
        sideScroll().attached = nullptr;
}

QScrollArea* TafsirSidePanelScroll::attached() { return sideScroll().attached; }

bool TafsirSidePanelScroll::scroll(Intent intent)
{
    // For callers that do not know the panel. False means that no panel is attached, that it is
    // not visible, or that it is already at that end.
    QScrollArea* area = sideScroll().attached;
    return area && area->isVisible() ? step(*area, intent) : false;
}

bool TafsirSidePanelScroll::step(QScrollArea& area, Intent intent)
{
    QScrollBar* bar = area.verticalScrollBar();
    SideScrollState& state = sideScroll();
    const bool running = state.animation && state.animation->state() == QAbstractAnimation::Running;
    // While a scroll is running, the next step counts from its goal and not from the place it has
    // reached. Thus quick key presses add up: at 120 on the way to 200, another step of 50 goes to
    // 250 and not to 170.
    const double start = running && state.target ? *state.target : double(bar->value());
    const std::optional<double> next = target(start, bar->value(), area.viewport()->height(), bar->maximum(), intent);
    // At the end of the list nothing is changed, and false tells the caller that the key moved
    // nothing.
    if (!next)
        return false;
    state.target = next;
    if (state.animation)
        state.animation->stop();
    // A style that reports an animation time of 0 has animations turned off, so the bar jumps to
    // the goal.
    if (QApplication::style()->styleHint(QStyle::SH_Widget_Animation_Duration) == 0) {
        bar->setValue(int(std::lround(*next)));
        return true;
    }
    auto* animation = new QVariantAnimation(&area);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Starts from the bar's real position even when the goal was counted from an earlier one, so
    // the movement continues without a jump.
    animation->setStartValue(double(bar->value()));
    animation->setEndValue(*next);
    QPointer<QScrollBar> guarded(bar);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation, [guarded](const QVariant& value) {
        if (guarded)
            guarded->setValue(int(std::lround(value.toDouble())));
    });
    state.animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

// --- the side mode ------------------------------------------------------------------

QuranWithTafsirSide::QuranWithTafsirSide(const ReaderViewArgs& args, TafsirCtrl& tafsir, QWidget* parent)
    : ReaderPagedView(args, parent), m_style(QuranTafsirSideStyle::defaults(args.isDark)), m_tafsir(tafsir)
{
    QuranCtrl* ctrl = args.ctrl;
    PatchedPreloadPageView::Options options = sharedPagerOptions(args, 2);
    const ReaderViewArgs itemArgs = args;
    // The builder keeps its own copy of the arguments, because the pager calls it long after this
    // constructor has returned.
    options.itemBuilder = [itemArgs](int index) -> QWidget* {
        auto* page = new PageViewBuild(itemArgs, index, true);
        auto* sheet = new MushafSheetLeaf(index, itemArgs.isDark, itemArgs.languageCode, page);
        sheet->setObjectName(QStringLiteral("tafsir_side_quran_%1").arg(index));
        return sheet;
    };
    adopt(PatchedPreloadPageView::builder(std::move(options), this));

    m_divider = new QWidget(this);
    m_divider->setAutoFillBackground(true);
    QPalette dividerPalette = m_divider->palette();
    dividerPalette.setColor(QPalette::Window, m_style.dividerColor);
    m_divider->setPalette(dividerPalette);

    if (ctrl) {
        // The first panel is made here, as the signal below comes only with a change of page.
        showPanelPage(clampedPageIndex(ctrl->state().currentPage.get()));
        connect(&ctrl->state().currentPage, &ReaderValueBase::changed, this, [this, ctrl] {
            showPanelPage(clampedPageIndex(ctrl->state().currentPage.get()));
        });
    }
}

// Runs before the child widgets are destroyed, so the shared scroll state does not point at a
// panel that is being taken down.
QuranWithTafsirSide::~QuranWithTafsirSide() { TafsirSidePanelScroll::detach(m_panel); }

QScrollArea* QuranWithTafsirSide::panel() const { return m_panel; }

void QuranWithTafsirSide::showPanelPage(int pageIndex)
{
    // The same page again keeps the panel, and with it the scroll position and the opened texts.
    if (m_panel && m_panel->pageIndex() == pageIndex)
        return;
    // A new page builds afresh: its own load and its scroll at the top.
    AyahTafsirInlinePage::Options page;
    page.args = m_args;
    // The panel's ayahs have no toolbar, and so no menu button; the page beside it keeps its
    // handler, since only this copy is cleared.
    page.args.onAyahMenu = {};
    page.pageIndex = pageIndex;
    page.toolbar = false;
    page.ayahNumber = true;
    page.style = AyahTafsirInlineStyle::defaults(this, m_args.isDark);
    auto* inline_ = new AyahTafsirInlinePage(std::move(page), m_tafsir, this);
    inline_->setObjectName(QStringLiteral("tafsir_side_panel"));
    inline_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette panelPalette = inline_->palette();
    panelPalette.setColor(QPalette::Window, m_style.panelBackgroundColor);
    inline_->setPalette(panelPalette);
    if (m_panel) {
        // deleteLater() leaves the old panel alive until the event loop runs again, so it is
        // detached now rather than when it dies.
        TafsirSidePanelScroll::detach(m_panel);
        m_panel->deleteLater();
    }
    m_panel = inline_;
    TafsirSidePanelScroll::attach(m_panel);
    // The panel is in no layout, and a page change brings no resize event, so the new one is
    // placed by hand.
    layoutPanel();
    // A child added to a window that is already on screen stays hidden until it is shown.
    m_panel->show();
}

void QuranWithTafsirSide::keyPressEvent(QKeyEvent* event)
{
    using Side = TafsirSidePanelScroll;
    std::optional<Side::Intent> intent;
    // The arrow and page keys of the number pad carry an extra modifier, which would otherwise
    // make them fail the test for no modifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Down: intent = Side::Intent{Side::Direction::down, Side::Step::line}; break;
        case Qt::Key_Up: intent = Side::Intent{Side::Direction::up, Side::Step::line}; break;
        case Qt::Key_PageDown:
        case Qt::Key_Space: intent = Side::Intent{Side::Direction::down, Side::Step::page}; break;
        case Qt::Key_PageUp: intent = Side::Intent{Side::Direction::up, Side::Step::page}; break;
        default: break;
        }
    } else if (mods == Qt::ShiftModifier && event->key() == Qt::Key_Space) {
        intent = Side::Intent{Side::Direction::up, Side::Step::page};
    }
    // All other keys, the left and right arrows among them, go to the paged view. So do these same
    // keys with Control or Alt.
    if (!intent) {
        ReaderPagedView::keyPressEvent(event);
        return;
    }
    if (m_panel)
        Side::step(*m_panel, *intent);
    // Accepted even when the panel is at its end or missing, so that a key meant for the panel is
    // not passed on to the widgets around it.
    event->accept();
}

void QuranWithTafsirSide::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int width = this->width();
    // The divider is at least one pixel wide, whatever the style asks for. It is taken off before
    // the split: at width 1001 with a divider of 1 and a ratio of 0.6, the page gets 600 and the
    // panel the 400 that remain, so rounding leaves no gap.
    const int divider = std::max(1, int(std::lround(m_style.dividerWidth)));
    const int pageWidth = int(std::lround((width - divider) * m_style.splitRatio));
    const int panelWidth = width - divider - pageWidth;
    // Right to left: the page on the right, the panel on the left.
    const QRect pageRect(width - pageWidth, 0, pageWidth, height());
    // The pager may not exist yet, as a resize can come before it is taken in.
    if (m_pageView)
        m_pageView->setGeometry(pageRect);
    m_divider->setGeometry(panelWidth, 0, divider, height());
    layoutPanel();
}

void QuranWithTafsirSide::layoutPanel()
{
    if (!m_panel)
        return;
    // The same sum as in resizeEvent(), repeated because a new panel is also placed without a
    // resize. The two must be changed together, or the panel would overlap the divider or leave a
    // gap before it.
    const int divider = std::max(1, int(std::lround(m_style.dividerWidth)));
    const int pageWidth = int(std::lround((width() - divider) * m_style.splitRatio));
    m_panel->setGeometry(0, 0, width() - divider - pageWidth, height());
}

} // namespace mushafcore
