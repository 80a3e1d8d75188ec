/*
 * Builds the index sheet of the reader: a row of cards for places to resume, then three sub-tabs
 * with scrolling grids of surahs, juz with their hizbs, and pages. The IndexTab constructor fills
 * everything at once from the reader controller, and without a controller it still builds, with
 * emptier cards and no resume row. Typing in the surah filter updates the stored query, which
 * replaces the surah grid or puts a "no match" notice in its place. A click on a card or pill ends
 * in openPage or openSurah, which close the sheet before the reader jumps. Indices inside the
 * grids count from zero, while surah, juz, hizb and page numbers count from one, so the builders
 * convert between the two.
 */
#include "mushafcore/ui/index_tab.h"

#include "base/detail_joiner.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "core/utils/reader_tools_rules.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/ui/page_jump_slider.h"
#include "mushafcore/ui/tool_widgets.h"
#include "quran/render/page_header_footer.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace mushafcore {
namespace {

using namespace tools;

// Checks hasInstance() first so that asking for the reader never goes through instance() when
// there is none. Callers have to handle null.
QuranCtrl* readerOrNull() { return QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr; }

// Every page that this code derives from an ayah goes through here, so the cards, the pills and
// the page owners agree with one another. Callers take 0 to mean that no page is known.
int printedPage(const AyahModel& ayah) { return Mushaf1405::instance().pageOf(ayah.number, ayah.storedPage); }

QString indexNum(int n, const QString& lang) { return convertNumbersAccordingToLang(QString::number(n), lang); }

QString pageLabel(const QString& lang, int page) { return qlFill(ql::indexPage(lang), {{u"page", indexNum(page, lang)}}); }

// The surah's Arabic name unless the interface is English.
QString shownName(const SurahModel& surah, const QString& lang)
{
    return lang == QStringLiteral("en") ? surah.englishName : surah.name;
}

// Zero-based, so surah 2 gives 1, ready to compare with a card's index. The clamp keeps the result
// inside the 114 cards. With no model, or when the lookup throws a standard exception, the result
// is empty: no card is highlighted and the grid gets no opening index.
std::optional<int> currentSurahIndex(QuranCtrl& ctrl)
{
    try {
        if (!ctrl.model())
            return std::nullopt;
        return std::clamp(ctrl.model()->getCurrentSurahByPageNumber(ctrl.currentPage()).number - 1, 0, 113);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The juz counterpart of currentSurahIndex: the juz is read from the ayah that the lookup returns
// and clamped to 0..29 for the 30 cells. It fails in the same quiet way, with an empty result.
std::optional<int> currentJuzIndex(QuranCtrl& ctrl)
{
    try {
        if (!ctrl.model())
            return std::nullopt;
        const AyahModel first = ctrl.model()->getJuzByPage(ctrl.currentPage() - 1);
        return std::clamp(first.juz - 1, 0, 29);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

qreal rowHeight(qreal base) { return IndexRules::scaledRowHeight(base, 1.0); }

// The card of a place to resume: title line with an icon, a name and a detail.
class ResumeCard : public QAbstractButton {
public:
    // arabicName picks the font for the name and must follow the same rule as shownName, which
    // gives the Arabic name for every language but "en". The texts are elided only when painted,
    // so name() and detail() return them whole.
    ResumeCard(QString title, QString name, bool arabicName, QString detail, QString icon, QColor text, QColor accent,
               const QString& lang, QWidget* parent)
        : QAbstractButton(parent), m_title(std::move(title)), m_name(std::move(name)), m_detail(std::move(detail)),
          m_icon(ReaderIcons::svg(QString(), icon)), m_text(std::move(text)), m_accent(std::move(accent)),
          m_titleFont(toolFont(lang, 12, 700)), m_nameFont(arabicName ? quranFont(16, 700) : toolFont(lang, 14, 700)),
          m_detailFont(toolFont(lang, 11.5))
    {
        setCursor(Qt::PointingHandCursor);
        // The texts are painted by hand and never set as the button's text, so a screen reader
        // would find nothing to read without this.
        setAccessibleName(m_title + QStringLiteral(": ") + m_name + QStringLiteral(", ") + m_detail);
        // The button has no size hint of its own, so this minimum is what gives it a height in the
        // layout. It must stay in step with paintEvent: the three line heights, the same 1.25
        // factor for the name, and 20 for the 8 px margins above and below plus the small gaps.
        setMinimumHeight(QFontMetrics(m_titleFont).height() + int(QFontMetrics(m_nameFont).height() * 1.25)
                         + QFontMetrics(m_detailFont).height() + 20);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QString name() const { return m_name; }
    QString detail() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(m_accent, underMouse() ? 0.12 : 0.07));
        p.drawRoundedRect(rect(), 12, 12);
        const QRect inner = rect().adjusted(12, 8, -12, -8);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int titleH = QFontMetrics(m_titleFont).height();
        // The icon leads the title: at the left edge normally, at the right edge in a
        // right-to-left layout. The title box then gives up 21 px on that side, 15 for the icon
        // and 6 as a gap.
        const QRectF iconBox(rtl ? inner.right() - 15 : inner.left(), inner.top() + (titleH - 15) / 2.0, 15, 15);
        ReaderIcons::paintTinted(p, iconBox, m_icon, m_accent);
        QRect titleBox(inner.left(), inner.top(), inner.width(), titleH);
        titleBox = rtl ? titleBox.adjusted(0, 0, -21, 0) : titleBox.adjusted(21, 0, 0, 0);
        // AlignAbsolute stops Qt from swapping left and right by itself in a right-to-left layout.
        // The side is already chosen here, and a second swap would undo it.
        const int align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
        drawLine(p, titleBox, m_title, m_titleFont, m_accent, align);
        const int nameH = int(QFontMetrics(m_nameFont).height() * 1.25);
        drawLine(p, QRect(inner.left(), titleBox.bottom() + 2, inner.width(), nameH), m_name, m_nameFont, m_text, align);
        drawLine(p, QRect(inner.left(), titleBox.bottom() + 2 + nameH, inner.width(), QFontMetrics(m_detailFont).height()),
                 m_detail, m_detailFont, faded(m_text, 0.7), align);
    }

private:
    static void drawLine(QPainter& p, const QRect& box, const QString& text, const QFont& font, const QColor& colour,
                         int align)
    {
        p.setFont(font);
        p.setPen(colour);
        p.drawText(box, align, QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
    }

    QString m_title, m_name, m_detail;
    QByteArray m_icon;
    QColor m_text, m_accent;
    QFont m_titleFont, m_nameFont, m_detailFont;
};

// Only the rounded strip behind the sub-tab captions. The IndexTab constructor puts the buttons
// into a layout on top of it.
class SubTabBar : public QWidget {
public:
    SubTabBar(const IndexTabStyle& style, QWidget* parent) : QWidget(parent), m_style(style)
    {
        setFixedHeight(int(style.tabBarHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(m_style.accentColor, m_style.tabBarAlpha));
        p.drawRoundedRect(rect(), m_style.tabBarRadius, m_style.tabBarRadius);
    }

private:
    IndexTabStyle m_style;
};

class HizbPill : public QAbstractButton {
public:
    HizbPill(int hizb, const QString& lang, QColor accent, QColor textColour, QWidget* parent)
        : QAbstractButton(parent), m_accent(std::move(accent)), m_text(std::move(textColour)), m_font(toolFont(lang, 10.5, 700))
    {
        // The number is kept as the button's text because both the accessible name and paintEvent
        // read it back through text().
        setText(indexNum(hizb, lang));
        setAccessibleName(qlFill(ql::indexHizb(lang), {{u"number", text()}}));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(QFontMetrics(m_font).height() + 4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(m_accent, underMouse() ? 0.24 : 0.14));
        // A radius of half the height makes both ends full semicircles whatever the font size.
        p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        p.setFont(m_font);
        p.setPen(faded(m_text, 0.85));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_accent, m_text;
    QFont m_font;
};

} // namespace

// ---- IndexCard

IndexCard::IndexCard(bool selected, const IndexTabStyle& style, QString label, Content content, QWidget* parent)
    : QAbstractButton(parent), m_selected(selected), m_style(style), m_content(std::move(content))
{
    setAccessibleName(label);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Paints the card in three steps: background and border, then the badge on the trailing side,
// which narrows the space left, then the text lines as one block centred vertically in that space.
// The order matters, since the widths used for fitting and eliding are those left after the badge.
void IndexCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = m_style.accentColor;
    // The inset of 0.7 px is half of the 1.4 px border of a selected card. The pen is centred on
    // the outline, so without the inset the outer half of the border would be cut off at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
    p.setBrush(faded(accent, m_selected ? 0.16 : (underMouse() ? 0.14 : 0.10)));
    p.setPen(m_selected ? QPen(faded(accent, 0.55), 1.4) : QPen(faded(m_style.textColor, 0.08), 1));
    p.drawRoundedRect(box, 12, 12);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF inner = box.adjusted(8, 6, -8, -6);
    if (m_content.badgeSize > 0) {
        const qreal s = m_content.badgeSize;
        // The badge sits opposite the text: at the right normally, at the left in a right-to-left
        // layout. A size of 0 means no badge, as on the page cards.
        const QRectF badge(rtl ? inner.left() : inner.right() - s, inner.center().y() - s / 2, s, s);
        // Loaded once and shared by all cards. The colour is applied when painting, so cards with
        // different styles can use the same picture.
        static const QByteArray picture
            = ReaderIcons::svg(QStringLiteral("packages/mushafcore/assets/svg/suraNum.svg"), QStringLiteral("circle"));
        ReaderIcons::paintTinted(p, badge, picture, m_style.badgeColor);
        QFont font = m_style.labelStyle;
        font.setWeight(QFont::Normal);
        font.setPixelSize(13);
        // The number may take up to 80% of the badge's width. With a badge of 38 that is 30.4 px,
        // so a number 40 px wide at size 13 gives 0.76 and is drawn at size 9. The size never goes
        // below 6, and the max() avoids a division by zero when the badge text is empty.
        const qreal fits = badge.width() * 0.8 / std::max(1, QFontMetrics(font).horizontalAdvance(m_content.badge));
        if (fits < 1)
            font.setPixelSize(std::max(6, int(13 * fits)));
        p.setFont(font);
        p.setPen(m_style.textColor);
        p.drawText(badge, Qt::AlignCenter, m_content.badge);
        inner = rtl ? inner.adjusted(s + 6, 0, 0, 0) : inner.adjusted(0, 0, -(s + 6), 0);
    }
    // The calligraphic font declares far taller lines than its glyphs need.
    auto lineHeight = [](const Line& line) {
        // Lines marked fitWidth take a slot of at most 1.3 times their pixel size, so a 30 px font
        // gets no more than 39 px. Their font has to be sized in pixels, because pixelSize()
        // returns -1 for one sized in points.
        const qreal natural = QFontMetricsF(line.font).height();
        return line.fitWidth ? std::min(natural, line.font.pixelSize() * 1.3) : natural;
    };
    qreal total = 0;
    for (const Line& line : m_content.lines)
        total += lineHeight(line);
    qreal y = inner.center().y() - total / 2;
    // Either centred or on the leading side. As in the resume card, AlignAbsolute is needed
    // because the side has already been chosen from the layout direction.
    const Qt::Alignment h = m_content.align & Qt::AlignHCenter ? Qt::AlignHCenter : Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    for (const Line& line : m_content.lines) {
        QFont font = line.font;
        const qreal lineH = lineHeight(line);
        QString text = line.text;
        if (line.fitWidth) {
            const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
            if (advance > inner.width() && advance > 0)
                font.setPixelSize(std::max(6, int(font.pixelSize() * inner.width() / advance)));
        } else {
            text = QFontMetrics(font).elidedText(text, Qt::ElideRight, int(inner.width()));
        }
        p.setFont(font);
        p.setPen(line.colour);
        // Drawn in its natural box, which ends with the slot it takes (the
        // calligraphy sits low in its box), never clipped.
        const qreal natural = QFontMetricsF(font).height();
        p.drawText(QRectF(inner.left(), y + lineH - natural, inner.width(), natural),
                   int(h | Qt::AlignVCenter | Qt::TextDontClip), text);
        // Moves on by the slot height, not by the height of the box drawn. The slot comes from the
        // unshrunk font, so the lines below keep their place when a long name is made smaller.
        y += lineH;
    }
}

// ---- AutoScrollGrid

AutoScrollGrid::AutoScrollGrid(int count, int columns, qreal rowHeight, std::optional<int> initialIndex,
                               const std::function<QWidget*(int, QWidget*)>& builder, QWidget* parent)
    : QScrollArea(parent), m_opening(IndexRules::openingOffset(initialIndex, columns, rowHeight))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    m_cells.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        QWidget* cell = builder(i, body);
        // The height is fixed per cell, so cards that ask to expand grow only in width. Adding 0.5
        // before the cast rounds to the nearest pixel.
        cell->setFixedHeight(int(rowHeight + 0.5));
        grid->addWidget(cell, i / columns, i % columns);
        m_cells.push_back(cell);
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    // Gives spare height to an empty row below the last cell, so a short list stays at the top.
    // Three cells in two columns fill rows 0 and 1, and row 2 takes the stretch.
    grid->setRowStretch(count / columns + 1, 1);
    // setWidget takes ownership of the content widget and also switches its automatic background
    // fill back on. The call that turns the fill off has to come after this one.
    setWidget(body);
    // The scroll area paints its content opaque; the sheet's own colour shows through instead.
    body->setAutoFillBackground(false);
}

// Gives the widget that the builder returned, or null for an index out of range. In a filtered
// grid the index is the position in the grid, not the surah.
QWidget* AutoScrollGrid::cell(int index) const
{
    return index >= 0 && index < int(m_cells.size()) ? m_cells[size_t(index)] : nullptr;
}

// Scrolls to the opening offset the first time the grid is shown. Later shows, such as a return to
// the sub-tab, leave the scroll position where the reader left it.
void AutoScrollGrid::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    // Once laid out, so that the scroll range covers the offset.
    QTimer::singleShot(0, this, [self = QPointer<AutoScrollGrid>(this)] {
        if (self) {
            // The content must have its full height first. setValue limits the value to the scroll
            // bar's range, so with a range still too small the grid would stop short of the wanted
            // row.
            self->widget()->adjustSize();
            self->verticalScrollBar()->setValue(int(self->m_opening + 0.5));
        }
    });
}

// ---- IndexTab

IndexTab::IndexTab(bool isDark, QString languageCode, IndexTabStyle style, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_lang(std::move(languageCode)), m_style(std::move(style))
{
    setObjectName(QStringLiteral("indexTab"));
    // Set on the tab before the children are made, which inherit it. The cards and the filter
    // field read it to decide on which side icons, badges and text go.
    setLayoutDirection(qlIsRtl(m_lang) ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_resume = new QWidget(this);
    m_resume->setObjectName(QStringLiteral("resumeRow"));
    buildResumeRow(m_resume);
    column->addWidget(m_resume);

    auto* bar = new SubTabBar(m_style, this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    const QStringList captions{ql::indexSurahs(m_lang),
                               ql::indexJuz(m_lang),
                               ql::indexPages(m_lang)};
    m_stack = new QStackedWidget(this);
    // The position of a button doubles as its SubTab value and as its page in the stack. The
    // captions, the buttons and the three addWidget calls below must therefore stay in the same
    // order as the enum.
    for (int i = 0; i < 3; ++i) {
        // The selected caption on an accent pill.
        auto* button = new PillTabButton(captions[i],
                                         {m_style.indicatorPadding, m_style.indicatorRadius, m_style.accentColor,
                                          m_style.unselectedLabelStyle, m_style.labelStyle, m_style.unselectedLabelColor,
                                          m_style.selectedLabelColor},
                                         bar);
        connect(button, &QAbstractButton::clicked, this, [this, i] { showSubTab(SubTab(i)); });
        barRow->addWidget(button);
        m_tabButtons.push_back(button);
    }
    column->addWidget(bar);
    column->addSpacing(12);
    m_stack->addWidget(buildSurahs());
    m_stack->addWidget(buildJuz());
    m_stack->addWidget(buildPages());
    column->addWidget(m_stack, 1);
    // Has to come last, because it needs both the filled stack and the buttons.
    showSubTab(SubTab::surahs);
}

void IndexTab::showSubTab(SubTab tab)
{
    m_stack->setCurrentIndex(int(tab));
    m_tabButtons[size_t(tab)]->setChecked(true);
    for (QAbstractButton* b : m_tabButtons)
        b->update();
}

IndexTab::SubTab IndexTab::subTab() const { return SubTab(m_stack->currentIndex()); }

// Draws nothing, so whatever lies behind the tab stays visible between the cards.
void IndexTab::paintEvent(QPaintEvent*) {}

// Pages below 1 fall back to page 1. After the sheet is closed only the argument is used and no
// member, so keep it that way if steps are added.
void IndexTab::openPage(int page)
{
    tools::closeToolSheet(this);
    QuranLibrary::jumpToPage(page > 0 ? page : 1);
}

void IndexTab::openSurah(int number)
{
    tools::closeToolSheet(this);
    QuranLibrary::jumpToSurah(number);
}

// Fills the row with up to two cards: the last page read and the last ayah stopped at. Each is
// left out when its data is absent, and the row is hidden when neither remains, so that its 12 px
// bottom margin leaves no empty band above the sub-tabs.
void IndexTab::buildResumeRow(QWidget* host)
{
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 12);
    row->setSpacing(8);
    QuranCtrl* ctrl = readerOrNull();
    if (!ctrl) {
        host->hide();
        return;
    }
    // The hook may be unset, so it is tested before it is called. While it reports true the last
    // page counts as 0, which drops the first card but leaves the ayah card alone.
    const bool tasmee = ctrl->neighbours().tasmeeEnabled && ctrl->neighbours().tasmeeEnabled();
    const int lastPage = tasmee ? 0 : ctrl->lastPage;
    const QString ayahWord = ql::indexAyah(m_lang);
    int cards = 0;
    if (lastPage >= 1) {
        // The name stays empty when there is no model or the lookup throws. The card is still
        // added, since the page number alone is enough to resume.
        QString name;
        try {
            if (ctrl->model())
                name = shownName(ctrl->model()->getCurrentSurahByPageNumber(lastPage), m_lang);
        } catch (const std::exception&) {
        }
        auto* card = new ResumeCard(ql::indexLastPage(m_lang), name,
                                    m_lang != QStringLiteral("en"), pageLabel(m_lang, lastPage),
                                    QStringLiteral("menu_book"), m_style.textColor, m_style.accentColor, m_lang, host);
        card->setObjectName(QStringLiteral("resumeLastPage"));
        connect(card, &QAbstractButton::clicked, this, [this, lastPage] { openPage(lastPage); });
        row->addWidget(card, 1);
        ++cards;
    }
    const std::vector<int>& stopped = ctrl->selection().stoppedAyahs();
    if (!stopped.empty() && ctrl->model()) {
        try {
            // The last entry of the list is the one offered. It is matched against the ayah's
            // number, which differs from the numberInSurah that is displayed: number 10 is shown
            // as ayah 3 of the second surah, because the first has 7.
            const int unique = stopped.back();
            const SurahModel& surah = ctrl->model()->getSurahDataByAyahUQ(unique);
            const auto ayah = std::find_if(surah.ayahs.begin(), surah.ayahs.end(),
                                           [&](const AyahModel& a) { return a.number == unique; });
            if (ayah != surah.ayahs.end()) {
                const int page = printedPage(*ayah);
                if (page >= 1) {
                    auto* card = new ResumeCard(
                        ql::indexLastAyah(m_lang), shownName(surah, m_lang),
                        m_lang != QStringLiteral("en"),
                        ayahWord + QLatin1Char(' ') + indexNum(ayah->numberInSurah, m_lang) + zorva::detailJoiner(qlIsRtl(m_lang))
                            + pageLabel(m_lang, page),
                        QStringLiteral("bookmark_added"), m_style.textColor, m_style.accentColor, m_lang, host);
                    card->setObjectName(QStringLiteral("resumeLastAyah"));
                    connect(card, &QAbstractButton::clicked, this, [this, page] { openPage(page); });
                    row->addWidget(card, 1);
                    ++cards;
                }
            }
        } catch (const std::exception&) {
        }
    }
    if (cards == 0)
        host->hide();
}

// Builds the filter field and the host widget whose layout holds either the grid or the "no match"
// notice. The host must exist before the first rebuildSurahGrid, which adds to its layout.
QWidget* IndexTab::buildSurahs()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_filter = new QLineEdit(page);
    m_filter->setObjectName(QStringLiteral("surahFilter"));
    m_filter->setPlaceholderText(ql::indexSearchPlaceholder(m_lang));
    m_filter->setFont(toolFont(m_lang, 14));
    m_filter->setClearButtonEnabled(false);
    const QColor text = m_style.textColor, accent = m_style.accentColor;
    // HexArgb writes the alpha into the colour. A plain name() would drop it and make the faded
    // background and borders solid.
    m_filter->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 8px; }"
                       "QLineEdit:focus { border-color: %4; }")
            .arg(text.name(QColor::HexArgb), faded(accent, 0.08).name(QColor::HexArgb),
                 faded(text, 0.10).name(QColor::HexArgb), faded(accent, 0.60).name(QColor::HexArgb)));
    auto* lead = new ToolIcon(QStringLiteral("search"), 20, faded(text, 0.6), m_filter);
    auto* clear = new ToolIconButton(QStringLiteral("close"), {28, 18, faded(text, 0.7), {}, {}},
                                     ql::indexClearSearch(m_lang), m_filter);
    clear->setObjectName(QStringLiteral("surahFilterClear"));
    clear->hide();
    // The two icons are plain children of the field and not in a layout, so they have to be placed
    // by hand. This runs once after the first layout, after each text change and on each resize of
    // the field.
    auto placeIcons = [this, lead, clear] {
        const bool rtl = m_filter->layoutDirection() == Qt::RightToLeft;
        const int w = m_filter->width(), h = m_filter->height();
        lead->move(rtl ? w - 8 - lead->width() : 8, (h - lead->height()) / 2);
        clear->move(rtl ? 6 : w - 6 - clear->width(), (h - clear->height()) / 2);
    };
    // Room on both sides, on top of the 8 px padding of the style sheet, keeps the typed text from
    // running under the icons. It is the same on both sides, so it suits either direction.
    m_filter->setTextMargins(26, 0, 26, 0);
    m_filter->installEventFilter(this);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        m_filter->clear();
        m_filter->setFocus();
    });
    connect(m_filter, &QLineEdit::textChanged, this, [this, clear, placeIcons](const QString& value) {
        clear->setVisible(!value.isEmpty());
        placeIcons();
        // A text equal to the stored query skips the rebuild, which would throw the grid and its
        // scroll position away for nothing.
        if (value == m_query)
            return;
        m_query = value;
        rebuildSurahGrid();
    });
    connect(m_filter, &QLineEdit::returnPressed, this, &IndexTab::openFirst);
    // The field has no final size yet, so placing waits for the event loop. With the field as
    // context the call is dropped if the field is gone by then.
    QTimer::singleShot(0, m_filter, placeIcons);
    column->addWidget(m_filter);

    m_surahHost = new QWidget(page);
    auto* hostLayout = new QVBoxLayout(m_surahHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_surahHost, 1);
    m_filterIcons = placeIcons;
    rebuildSurahGrid();
    return page;
}

bool IndexTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filter) {
        // The filter is installed before m_filterIcons is assigned, so a resize could arrive while
        // it is still empty. The event is not consumed, as the field needs it too.
        if (event->type() == QEvent::Resize && m_filterIcons)
            m_filterIcons();
        // Escape empties a filled field; on an empty one it reaches the window (which closes).
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && !m_filter->text().isEmpty()) {
            m_filter->clear();
            return true;
        }
        // Qt sends this event before it looks for a shortcut. Accepting it makes Escape arrive as
        // an ordinary key press, which the branch above uses to clear the field, instead of
        // triggering a window shortcut.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && !m_filter->text().isEmpty()) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Return in the filter field opens the first match. The matches are zero-based indices, so 35
// opens surah 36. With no reader or no match nothing happens and the sheet stays open.
void IndexTab::openFirst()
{
    QuranCtrl* ctrl = readerOrNull();
    if (!ctrl)
        return;
    const std::vector<int> matches = IndexRules::surahMatches(m_query, ctrl->surahNames.get());
    if (!matches.empty())
        openSurah(matches.front() + 1);
}

// Replaces the content of the host by either a grid or the notice, never both. Both old widgets
// are deleted first and their pointers cleared, since a run creates only one of them and the next
// run must not delete the other again.
void IndexTab::rebuildSurahGrid()
{
    // A new grid per query, so each query starts at the top.
    delete m_surahGrid;
    m_surahGrid = nullptr;
    delete m_noSurah;
    m_noSurah = nullptr;
    QuranCtrl* ctrl = readerOrNull();
    const QStringList names = ctrl ? QuranLibrary::getAllSurahs(m_lang != QStringLiteral("en")) : QStringList();
    const std::vector<SurahNamesModel> metas = ctrl ? ctrl->surahNames.get() : std::vector<SurahNamesModel>{};
    // Holds zero-based surah indices in display order. An empty query lists all 114 even without a
    // reader. Otherwise it holds the matches, less those that have no name.
    std::vector<int> list;
    if (m_query.isEmpty()) {
        for (int i = 0; i < 114; ++i)
            list.push_back(i);
    } else {
        for (int i : IndexRules::surahMatches(m_query, metas))
            if (i < names.size())
                list.push_back(i);
    }
    const QColor text = m_style.textColor, accent = m_style.accentColor;
    if (list.empty()) {
        m_noSurah = new QWidget(m_surahHost);
        m_noSurah->setObjectName(QStringLiteral("noSurahFound"));
        auto* column = new QVBoxLayout(m_noSurah);
        column->addStretch(1);
        auto* icon = new ToolIcon(QStringLiteral("search_off"), 40, faded(text, 0.45), m_noSurah);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto* label = new QLabel(ql::indexNoMatch(m_lang),
                                 m_noSurah);
        label->setFont(toolFont(m_lang, 14));
        label->setAlignment(Qt::AlignCenter);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, faded(text, 0.75));
        label->setPalette(pal);
        column->addWidget(label);
        column->addStretch(2);
        m_surahHost->layout()->addWidget(m_noSurah);
        return;
    }
    // Compared with the surah index and not with the position in the grid, so the current surah
    // stays highlighted when a filter moves its card.
    const std::optional<int> current = ctrl ? currentSurahIndex(*ctrl) : std::nullopt;
    const std::optional<QFont> calligraphy = surahNameFont(30);
    const QString lang = m_lang;
    const IndexTabStyle style = m_style;
    auto builder = [=, this](int cellIndex, QWidget* parent) -> QWidget* {
        // Turns the grid position into the surah: if the matches are 1 and 35, cell 1 is index 35
        // and its card stands for surah 36.
        const int i = list[size_t(cellIndex)];
        const int n = i + 1;
        IndexCard::Content content;
        // With the calligraphic font the name is drawn from glyphs chosen by surah number,
        // otherwise from the plain name. Both are marked to shrink and not to be cut.
        if (calligraphy)
            content.lines.push_back({surahNameGlyphs(n), *calligraphy, text, true});
        else
            content.lines.push_back({names.value(i), quranFont(20, 700), text, true});
        QString meta, pageText;
        if (size_t(i) < metas.size()) {
            const SurahNamesModel& m = metas[size_t(i)];
            meta = IndexRules::surahMeta(lang, m.ayahsNumber, IndexRules::isMeccan(m.revelationType));
            content.lines.push_back({meta, toolFont(lang, 11), accent});
        }
        int page = 0;
        // The surah's page is that of its first ayah. The checks for a short list and for a surah
        // without ayahs leave the page at 0, and the page line is then omitted.
        if (ctrl && size_t(i) < ctrl->surahs().size() && !ctrl->surahs()[size_t(i)].ayahs.empty())
            page = printedPage(ctrl->surahs()[size_t(i)].ayahs.front());
        if (page != 0) {
            pageText = pageLabel(lang, page);
            content.lines.push_back({pageText, toolFont(lang, 11), faded(text, 0.65)});
        }
        content.badge = indexNum(n, lang);
        content.badgeSize = 38;
        // The spoken label uses the readable name, since the glyph text of the calligraphic line
        // would mean nothing to a screen reader.
        QString label = qlFill(ql::indexSurah(lang), {{u"number", indexNum(n, lang)}, {u"name", names.value(i)}});
        if (!meta.isEmpty())
            label += QStringLiteral(", ") + meta;
        if (!pageText.isEmpty())
            label += QStringLiteral(", ") + pageText;
        auto* card = new IndexCard(current == i, style, label, content, parent);
        card->setObjectName(QStringLiteral("surahCard%1").arg(n));
        connect(card, &QAbstractButton::clicked, this, [this, n] { openSurah(n); });
        return card;
    };
    // The opening index is passed only for the full list, where grid position and surah index are
    // the same. In a filtered list the current surah's index would point at the wrong row.
    m_surahGrid = new AutoScrollGrid(int(list.size()), 2, rowHeight(96), m_query.isEmpty() ? current : std::nullopt,
                                     builder, m_surahHost);
    m_surahGrid->setObjectName(QStringLiteral("surahGrid"));
    m_surahHost->layout()->addWidget(m_surahGrid);
}

QWidget* IndexTab::buildJuz()
{
    QuranCtrl* ctrl = readerOrNull();
    const QStringList titles = QuranLibrary::allJoz();
    const std::optional<int> current = ctrl ? currentJuzIndex(*ctrl) : std::nullopt;
    const QString lang = m_lang;
    const IndexTabStyle style = m_style;
    // Runs a lookup on the model and returns the printed page, or 0 when there is no reader or no
    // model or the lookup throws. The lookups passed in yield an ayah, although their names speak
    // of a page, and printedPage turns it into one.
    auto startOf = [ctrl](auto lookup) {
        try {
            if (ctrl && ctrl->model())
                return printedPage(lookup(*ctrl->model()));
        } catch (const std::exception&) {
        }
        return 0;
    };
    auto builder = [=, this](int i, QWidget* parent) -> QWidget* {
        const int j = i + 1;
        // Each cell is a wrapper with the juz card above its two hizb pills, so cell() on this
        // grid returns the wrapper and not the card. The fixed row height covers both.
        auto* cell = new QWidget(parent);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        const QString title = lang == QStringLiteral("ar") ? titles.value(i)
                                                           : DivisionWords::juzWord(lang) + QLatin1Char(' ') + QString::number(j);
        const int p = startOf([j](const QuranGetters& q) { return q.getJuzStartPage(j); });
        IndexCard::Content content;
        content.lines.push_back({title, toolFont(lang, 14, 700), style.textColor});
        QString pageText;
        if (p != 0) {
            pageText = pageLabel(lang, p);
            content.lines.push_back({pageText, toolFont(lang, 11), faded(style.textColor, 0.65)});
        }
        content.badge = indexNum(j, lang);
        content.badgeSize = 34;
        auto* card = new IndexCard(current == i, style, pageText.isEmpty() ? title : title + QStringLiteral(", ") + pageText,
                                   content, cell);
        card->setObjectName(QStringLiteral("juzCard%1").arg(j));
        // When no start page was found, the card shows no page line and a click opens page 1. The
        // pills below do the same.
        connect(card, &QAbstractButton::clicked, this, [this, p] { openPage(p > 0 ? p : 1); });
        column->addWidget(card, 1);
        auto* pills = new QHBoxLayout;
        pills->setSpacing(5);
        // Each juz holds two hizbs: index 4, which is juz 5, gives 9 and 10.
        for (const int h : {2 * i + 1, 2 * i + 2}) {
            auto* pill = new HizbPill(h, lang, style.accentColor, style.textColor, cell);
            pill->setObjectName(QStringLiteral("hizbPill%1").arg(h));
            // 4 * h - 3 is the number of the hizb's first quarter, as each has four: hizb 1 starts
            // at quarter 1, hizb 2 at 5 and hizb 60 at 237.
            const int hp = startOf([h](const QuranGetters& q) { return q.getHizbStartPage(4 * h - 3); });
            connect(pill, &QAbstractButton::clicked, this, [this, hp] { openPage(hp > 0 ? hp : 1); });
            pills->addWidget(pill);
        }
        column->addLayout(pills);
        return cell;
    };
    m_juzGrid = new AutoScrollGrid(30, 2, rowHeight(84), current, builder, this);
    m_juzGrid->setObjectName(QStringLiteral("juzGrid"));
    return m_juzGrid;
}

// Gives the surah name to show for each page, in Arabic for every language but "en". Without a
// reader the rule is still applied, to empty lists, so callers need no special case.
QStringList IndexTab::pageOwners(const QString& languageCode)
{
    QuranCtrl* ctrl = readerOrNull();
    if (!ctrl)
        return IndexRules::pageOwners({}, {}, printedPage);
    return IndexRules::pageOwners(ctrl->surahs(), QuranLibrary::getAllSurahs(languageCode != QStringLiteral("en")),
                                  printedPage);
}

QWidget* IndexTab::buildPages()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QuranCtrl* ctrl = readerOrNull();
    const std::optional<int> readerPage = ctrl ? std::optional<int>(ctrl->currentPage()) : std::nullopt;
    column->addWidget(new PageJumpSlider(m_style.accentColor, m_style.textColor, m_lang, readerPage, page));
    const QStringList owners = pageOwners(m_lang);
    // Cell index of the reader's page, clamped to the grid. It stays empty without a reader, and
    // then no page is highlighted.
    const std::optional<int> current
        = readerPage ? std::optional<int>(std::clamp(*readerPage - 1, 0, kQuranPageCount - 1)) : std::nullopt;
    const QString lang = m_lang;
    const IndexTabStyle style = m_style;
    auto builder = [=, this](int i, QWidget* parent) -> QWidget* {
        const int p = i + 1;
        IndexCard::Content content;
        content.align = Qt::AlignHCenter;
        QFont number = toolFont(lang, 17, 800);
        content.lines.push_back({indexNum(p, lang), number, style.textColor});
        // Looked up by page number and not by cell index. value() gives an empty string past the
        // end of the list, and the card then shows the number alone.
        const QString owner = owners.value(p);
        if (!owner.isEmpty())
            content.lines.push_back({owner, lang != QStringLiteral("en") ? quranFont(12.5) : toolFont(lang, 10),
                                     faded(style.textColor, 0.65)});
        QString label = pageLabel(lang, p);
        if (!owner.isEmpty())
            label += QStringLiteral(", ") + owner;
        auto* card = new IndexCard(current == i, style, label, content, parent);
        card->setObjectName(QStringLiteral("pageCard%1").arg(p));
        connect(card, &QAbstractButton::clicked, this, [this, p] { openPage(p); });
        return card;
    };
    m_pagesGrid = new AutoScrollGrid(kQuranPageCount, 3, rowHeight(62), current, builder, page);
    m_pagesGrid->setObjectName(QStringLiteral("pagesGrid"));
    column->addWidget(m_pagesGrid, 1);
    return page;
}

} // namespace mushafcore
