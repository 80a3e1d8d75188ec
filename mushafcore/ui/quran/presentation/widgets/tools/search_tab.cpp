#include "mushafcore/ui/search_tab.h"

#include "base/async.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/ui/reader_tools_sheet.h"
#include "mushafcore/ui/tool_widgets.h"
#include "quran/presentation/controllers/quran/quran_search.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mushafcore {

// An ayah's text in the mushaf's font, shaped and broken into lines at one width.
// The tab keeps them across keystrokes: the next letter finds many of the same
// ayahs again, and shaping their text is the dearest part of a row.
struct SearchShapedAyah {
    SearchShapedAyah(const QString& text, const QFont& font) : layout(text, font)
    {
        // Kept after the lines are made: without it every paint shapes the text again.
        layout.setCacheEnabled(true);
    }
    QTextLayout layout;
    int width = -1;
    qreal height = 0;
};

namespace {

using namespace tools;

QuranCtrl* searchReader() { return QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr; }

int ayahPage(const AyahModel& ayah) { return Mushaf1405::instance().pageOf(ayah.number, ayah.storedPage); }

// A tappable result row; painted so that hundreds of results stay light.
class ResultRow : public QAbstractButton {
public:
    ResultRow(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

class SurahResultRow : public ResultRow {
public:
    SurahResultRow(const SurahModel& surah, const SearchTabStyle& style, QWidget* parent)
        : ResultRow(parent), m_name(surah.name), m_style(style),
          m_book(ReaderIcons::svg(QString(), QStringLiteral("menu_book"))),
          m_chevron(ReaderIcons::svg(QString(), QStringLiteral("chevron_left")))
    {
        setAccessibleName(m_name);
        setFixedHeight(56);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            p.fillRect(rect(), faded(m_style.accentColor, 0.06));
        // Laid out right to left: the book at the right, the chevron at the left.
        const QRectF inner = QRectF(rect()).adjusted(8, 0, -8, 0);
        ReaderIcons::paintTinted(p, QRectF(inner.right() - 28, inner.center().y() - 14, 28, 28), m_book, m_style.accentColor);
        ReaderIcons::paintTinted(p, QRectF(inner.left(), inner.center().y() - 12, 24, 24), m_chevron,
                                 faded(m_style.textColor, 0.4));
        p.setFont(quranFont(22, 700));
        p.setPen(m_style.textColor);
        p.drawText(inner.adjusted(30, 0, -40, 0), Qt::AlignAbsolute | Qt::AlignVCenter | Qt::AlignRight, m_name);
    }

private:
    QString m_name;
    SearchTabStyle m_style;
    QByteArray m_book, m_chevron;
};

// The line between two rows: painted, so that a keystroke's rows make no style sheets.
class ResultDivider : public QWidget {
public:
    ResultDivider(QColor colour, int thickness, QWidget* parent) : QWidget(parent), m_colour(colour)
    {
        setFixedHeight(thickness);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

class AyahResultRow : public ResultRow {
public:
    AyahResultRow(const AyahModel& ayah, const SearchTabStyle& style, const QString& lang, const QString& query,
                  std::shared_ptr<SearchShapedAyah> shaped, int width, QWidget* parent)
        : ResultRow(parent), m_style(style), m_shaped(std::move(shaped)), m_page(ayahPage(ayah)),
          m_matched(QuranSearch::matchedSpans(ayah.text, ayah.ayaTextEmlaey, query))
    {
        // What the row marks, readable by assistive technology and tests alike.
        QStringList marked;
        for (const auto& [start, end] : m_matched)
            marked << ayah.text.mid(start, end - start);
        setProperty("matchedWords", marked);
        m_subtitle = ayah.surahArabicName;
        m_pageText = qlFill(ql::searchPage(lang), {{u"page", convertNumbersAccordingToLang(QString::number(m_page), lang)}});
        setAccessibleName(ayah.text + QStringLiteral(", ") + m_subtitle + QStringLiteral(", ") + m_pageText);
        // Laid out at the width the list gives its rows, so showing the row lays out nothing again.
        setFixedHeight(heightFor(width));
    }
    int page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int h = heightFor(width());
        if (h != height())
            setFixedHeight(h);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            p.fillRect(rect(), faded(m_style.accentColor, 0.06));
        const qreal w = width() - 16;
        heightFor(width());
        // The words the query found, on a band of the accent under the text. The bands
        // are filled as rectangles found once per line break: a text layout asked to
        // draw them as selections clips every line to their outline on every paint.
        const QColor band = faded(m_style.accentColor, 0.28);
        for (const QRectF& mark : markBands())
            p.fillRect(mark.translated(8, 6), band);
        p.setPen(m_style.textColor);
        m_shaped->layout.draw(&p, QPointF(8, 6));
        const qreal y = 6 + m_shaped->height + 2;
        const QColor secondary = faded(m_style.textColor, m_style.secondaryTextAlpha);
        const QFont nameFont = quranFont(16);
        p.setFont(nameFont);
        p.setPen(secondary);
        const int nameW = QFontMetrics(nameFont).horizontalAdvance(m_subtitle);
        const QRectF line(8, y, w, 26);
        // The name keeps the room its face needs below the baseline.
        p.drawText(quranLineBox(nameFont, line), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
                   m_subtitle);
        p.setFont(toolFont(QStringLiteral("ar"), 13));
        p.drawText(line.adjusted(0, 0, -(nameW + 8), 0), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter, m_pageText);
    }

private:
    // Breaks the shared text into lines at `width` unless it already is.
    int heightFor(int width) const
    {
        const int lineWidth = std::max(40, width - 16);
        SearchShapedAyah& shaped = *m_shaped;
        if (shaped.width != lineWidth) {
            QTextOption option(Qt::AlignRight);
            option.setTextDirection(Qt::RightToLeft);
            option.setWrapMode(QTextOption::WordWrap);
            shaped.layout.setTextOption(option);
            shaped.layout.beginLayout();
            qreal y = 0;
            for (QTextLine line = shaped.layout.createLine(); line.isValid(); line = shaped.layout.createLine()) {
                line.setLineWidth(lineWidth);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            shaped.layout.endLayout();
            shaped.width = lineWidth;
            shaped.height = shaped.layout.boundingRect().height();
        }
        return int(6 + shaped.height + 2 + 26 + 6);
    }

    // The matched spans' rectangles in the shared layout, line by line, at its current width.
    const QList<QRectF>& markBands()
    {
        if (m_bandsWidth == m_shaped->width)
            return m_bands;
        m_bands.clear();
        m_bandsWidth = m_shaped->width;
        const QTextLayout& layout = m_shaped->layout;
        for (const auto& [start, end] : m_matched) {
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                const int from = std::max(start, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal a = line.cursorToX(from), b = line.cursorToX(to);
                m_bands << QRectF(std::min(a, b), line.y(), std::abs(b - a), line.height());
            }
        }
        return m_bands;
    }

    SearchTabStyle m_style;
    std::shared_ptr<SearchShapedAyah> m_shaped;
    QList<QRectF> m_bands;
    int m_bandsWidth = -1;
    QString m_subtitle;
    QString m_pageText;
    int m_page;
    std::vector<std::pair<int, int>> m_matched;
};

} // namespace

SearchTab::Hooks& SearchTab::hooks()
{
    static Hooks instance;
    return instance;
}

SearchTab::SearchTab(bool isDark, QString languageCode, SearchTabStyle style, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_lang(std::move(languageCode)), m_style(std::move(style))
{
    setObjectName(QStringLiteral("searchTab"));
    // Right to left in every language: the results are Quran text.
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    const QColor text = m_style.textColor, accent = m_style.accentColor;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("quranSearchField"));
    m_field->setPlaceholderText(ql::searchInQuran(m_lang));
    m_field->setFont(m_style.hintStyle);
    m_field->setTextMargins(0, 0, 30, 0);
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::PlaceholderText, m_style.hintColor);
    m_field->setPalette(pal);
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: %4px; padding: %5px; }")
            .arg(m_style.typedTextColor.name(QColor::HexArgb), faded(accent, m_style.fillAlpha).name(QColor::HexArgb),
                 faded(text, 0.10).name(QColor::HexArgb))
            .arg(m_style.borderRadius)
            .arg(m_style.contentPadding.top()));
    QuranCtrl* ctrl = searchReader();
    if (ctrl)
        m_field->setText(ctrl->search().searchText());
    connect(m_field, &QLineEdit::textChanged, this, [](const QString& value) {
        if (QuranCtrl* c = searchReader()) {
            c->search().setSearchText(value);
            c->search().runSearch(value);
        }
    });
    // A tap on the field sends an open ayah menu away.
    m_field->installEventFilter(this);

    QWidget* endButton = nullptr;
    const Hooks& h = hooks();
    if (h.voiceOpener && h.voiceLabel) {
        auto* mic = new ToolIconButton(QStringLiteral("mic"), {30, 22, accent, {}, {}}, h.voiceLabel(this), m_field);
        mic->setObjectName(QStringLiteral("voiceSearchButton"));
        connect(mic, &QAbstractButton::clicked, this, &SearchTab::voiceSearch);
        endButton = mic;
    } else {
        endButton = new ToolIcon(m_style.searchIcon, 22, faded(text, m_style.iconAlpha), m_field);
        endButton->setObjectName(QStringLiteral("searchMagnifier"));
    }
    column->addWidget(m_field);
    auto placeEnd = [this, endButton] {
        endButton->move(8, (m_field->height() - endButton->height()) / 2);
    };
    connect(m_field, &QLineEdit::textChanged, endButton, placeEnd);
    QMetaObject::invokeMethod(endButton, placeEnd, Qt::QueuedConnection);

    if (AyahNotesHost::present()) {
        auto* notes = new QPushButton(QIcon(), AyahNotesHost::labels(this).searchNotes, this);
        notes->setObjectName(QStringLiteral("searchNotesButton"));
        notes->setFlat(true);
        notes->setCursor(Qt::PointingHandCursor);
        notes->setFont(toolFont(m_lang, 13.5, 700));
        // At the start of the line in the language of the texts.
        const bool rtl = qlIsRtl(m_lang);
        notes->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        notes->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: %2; padding: 6px 2px; }")
                                 .arg(accent.name(QColor::HexArgb), rtl ? QStringLiteral("right") : QStringLiteral("left")));
        QPixmap icon(18, 18);
        icon.fill(Qt::transparent);
        {
            QPainter painter(&icon);
            painter.setRenderHint(QPainter::Antialiasing);
            ReaderIcons::paintTinted(painter, QRectF(0, 0, 18, 18), ReaderIcons::svg(QString(), QStringLiteral("sticky_note_2")),
                                     accent);
        }
        notes->setIcon(QIcon(icon));
        connect(notes, &QPushButton::clicked, this, [this] {
            const QString query = m_field->text().trimmed();
            // The tab goes with the sheet: the notes open from where the sheet was opened.
            const auto* sheet = qobject_cast<const ToolSheet*>(parentWidget());
            QPointer<QWidget> context = sheet && sheet->opener() ? sheet->opener() : window();
            const auto open = AyahNotesHost::openScreen;
            tools::closeToolSheet(this);
            if (open && context)
                zorva::fireAndForget(open(context, query), QStringLiteral("ayah notes: open from the search"));
        });
        column->addSpacing(4);
        column->addWidget(notes, 0, Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    }
    column->addSpacing(12);
    // How many the search found, over the list.
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("searchResultCount"));
    m_count->setFont(toolFont(m_lang, 13, 700));
    m_count->setStyleSheet(QStringLiteral("color: %1; padding-bottom: 6px;").arg(faded(text, m_style.secondaryTextAlpha).name(QColor::HexArgb)));
    m_count->setLayoutDirection(qlIsRtl(m_lang) ? Qt::RightToLeft : Qt::LeftToRight);
    m_count->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_count->hide();
    column->addWidget(m_count);

    auto* scroll = m_scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Scrolled, or given more room, the list makes the rows that come into view.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillResults(); });
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fillResults(); }, Qt::QueuedConnection);
    m_results = new QWidget;
    m_results->setObjectName(QStringLiteral("searchResults"));
    m_resultsLayout = new QVBoxLayout(m_results);
    m_resultsLayout->setContentsMargins(0, 0, 0, 0);
    m_resultsLayout->setSpacing(0);
    m_resultsLayout->addStretch(1);
    scroll->setWidget(m_results);
    m_results->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    // A search that found nothing says so: a bare list reads as a search still running.
    m_noResults = new QLabel(ql::searchNoResults(m_lang), this);
    m_noResults->setObjectName(QStringLiteral("searchNoResults"));
    m_noResults->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noResults->setWordWrap(true);
    m_noResults->setFont(toolFont(m_lang, 15));
    m_noResults->setStyleSheet(QStringLiteral("color: %1;").arg(faded(text, m_style.secondaryTextAlpha).name(QColor::HexArgb)));
    m_noResults->hide();
    column->addWidget(m_noResults, 1);
    if (ctrl) {
        connect(&ctrl->search(), &QuranSearch::resultsChanged, this, &SearchTab::rebuildResults);
        // The texts are folded for the search, and the fonts of the results loaded, while
        // the sheet opens, not on the first letter.
        QTimer::singleShot(0, this, [this] {
            if (QuranCtrl* c = searchReader())
                c->search().prepare();
            loadResultFonts();
        });
    }
    rebuildResults();
}

void SearchTab::loadResultFonts()
{
    // Held by the tab: a font nothing holds may leave Qt's cache within a second, and
    // loading one again (matching it, opening its file) costs a few milliseconds.
    m_resultFonts = {quranFont(26), quranFont(22, 700), quranFont(16), toolFont(QStringLiteral("ar"), 13),
                     m_count->font(), m_noResults->font()};
    // Arabic letters, marks and both kinds of digits: each script a row shows loads its
    // own face, and the first shaping of a face makes its plan.
    QString sample;
    for (char16_t c = 0x0621; c <= 0x0652; ++c)
        sample += QChar(c);
    for (char16_t c = 0x0660; c <= 0x0669; ++c)
        sample += QChar(c);
    sample += QStringLiteral(" 0123456789");
    for (const QFont& font : m_resultFonts) {
        QTextLayout layout(sample, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
    }
}

bool SearchTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::MouseButtonPress)
        if (QuranCtrl* c = searchReader())
            c->state().ayahMenuOpen.set(false);
    return QWidget::eventFilter(watched, event);
}

// The rows live in batches, each a widget of its own, so that showing a batch lays
// out the list once rather than once for every row in it.
QList<QWidget*> SearchTab::resultRows() const
{
    QList<QWidget*> rows;
    for (int b = 0; b < m_resultsLayout->count(); ++b)
        if (QWidget* batch = m_resultsLayout->itemAt(b)->widget())
            for (int i = 0; i < batch->layout()->count(); ++i)
                if (auto* row = qobject_cast<QAbstractButton*>(batch->layout()->itemAt(i)->widget()))
                    rows << row;
    return rows;
}

void SearchTab::rebuildResults()
{
    while (m_resultsLayout->count() > 1) {
        QLayoutItem* item = m_resultsLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_madeRows = 0;
    m_scroll->verticalScrollBar()->setValue(0);
    QuranCtrl* ctrl = searchReader();
    const bool nothingFound = ctrl && ctrl->search().searched() && ctrl->search().searchSurahResults().empty()
        && ctrl->search().searchAyahResults().empty();
    m_scroll->setVisible(!nothingFound);
    m_noResults->setVisible(nothingFound);
    const size_t found = ctrl ? ctrl->search().searchSurahResults().size() + ctrl->search().searchAyahResults().size() : 0;
    m_count->setText(qlFill(ql::searchResultCount(m_lang),
                            {{u"count", convertNumbersAccordingToLang(QString::number(found), m_lang)}}));
    m_count->setVisible(found > 0);
    // The scroll bar is set here, before the rows: left to itself it shows only after
    // a queued call, once the frame is out, and its room taken from the rows paints
    // the whole list a second time. Rows are made at the width the bar leaves them.
    m_scroll->setVerticalScrollBarPolicy(found > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The rows in view and a screenful below them are made before the frame: made
    // later, they grow the list and move the bar after the frame, which paints the
    // whole list a second time.
    const int made = fillResults();
    if (found > 0 && m_madeRows == int(found) && made <= m_scroll->viewport()->height())
        // Every result fits: no bar, and the few rows are laid out once more at the full width.
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int SearchTab::fillResults(int screens)
{
    // One letter hits nearly every ayah: rows for all of them, each laying out its
    // ayah, would hold the sheet still for every key typed. The rows are made a
    // batch at a time, as far as a screenful below what is shown.
    constexpr int kBatch = 24;
    QuranCtrl* ctrl = searchReader();
    if (!ctrl)
        return 0;
    const int results = int(ctrl->search().searchSurahResults().size() + ctrl->search().searchAyahResults().size());
    const int reach = m_scroll->verticalScrollBar()->value() + screens * m_scroll->viewport()->height();
    // Summed from the rows themselves: a layout counts a row only once it is shown,
    // and a row's height follows its width once laid out.
    int made = 0;
    for (QWidget* row : resultRows())
        made += row->height() + int(m_style.dividerThickness);
    bool added = false;
    while (m_madeRows < results && made < reach) {
        auto* batch = new QWidget(m_results);
        batch->setObjectName(QStringLiteral("searchResultBatch"));
        auto* column = new QVBoxLayout(batch);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const int end = std::min(results, m_madeRows + kBatch); m_madeRows < end && made < reach; ++m_madeRows)
            made += addResultRow(m_madeRows, column);
        // As high as its rows: a list not yet grown to take a new batch squeezes none.
        batch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_resultsLayout->insertWidget(m_resultsLayout->count() - 1, batch);
        // Shown now: left to the layout, it shows after the frame, and each row shown
        // then asks for a paint of its own, which paints the list a second time.
        batch->show();
        added = true;
    }
    if (added) {
        // Laid out now, not on posted requests after the frame: the list takes its new
        // height and the bar its range, and the rows' requests to be painted join the
        // coming frame.
        m_resultsLayout->activate();
        QEvent layoutRequest(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_scroll, &layoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    }
    return made;
}

int SearchTab::addResultRow(int item, QVBoxLayout* column)
{
    QuranCtrl* ctrl = searchReader();
    QWidget* batch = column->parentWidget();
    const std::vector<SurahModel>& surahs = ctrl->search().searchSurahResults();
    int height = 0;
    if (item > 0) {
        // The divider's colour as the style sheet before it drew it: opaque.
        auto* line = new ResultDivider(QColor(m_style.dividerColor.rgb()), int(m_style.dividerThickness), batch);
        column->addWidget(line);
        height += line->height();
    }
    if (item < int(surahs.size())) {
        const SurahModel& surah = surahs[size_t(item)];
        auto* row = new SurahResultRow(surah, m_style, batch);
        row->setObjectName(QStringLiteral("surahResult%1").arg(surah.number));
        const int number = surah.number;
        connect(row, &QAbstractButton::clicked, this, [this, number] {
            tools::closeToolSheet(this);
            if (QuranCtrl* c = searchReader())
                c->search().setResults({}, {});
            try {
                QuranLibrary::jumpToSurah(number);
            } catch (const std::out_of_range&) {
            }
        });
        column->addWidget(row);
        return height + row->height();
    }
    const AyahModel& ayah = ctrl->search().searchAyahResults()[size_t(item) - surahs.size()];
    const QString text = ayah.text + QChar(0x00A0) + convertMushafNumbers(QString::number(ayah.numberInSurah));
    auto* row = new AyahResultRow(ayah, m_style, m_lang, m_field->text(), shapedAyah(text), m_scroll->viewport()->width(),
                                  batch);
    row->setObjectName(QStringLiteral("ayahResult%1").arg(ayah.number));
    connect(row, &QAbstractButton::clicked, this, [this, ayah] { openAyah(ayah); });
    column->addWidget(row);
    return height + row->height();
}

std::shared_ptr<SearchShapedAyah> SearchTab::shapedAyah(const QString& text)
{
    const QFont font = quranFont(26);
    const QString key = font.key() + QChar(u'\n') + text;
    if (const auto kept = m_shaped.constFind(key); kept != m_shaped.constEnd())
        return kept.value();
    // A bound on what the tab holds: the texts no row shows any more go first.
    constexpr qsizetype kKeptTexts = 600;
    if (m_shaped.size() >= kKeptTexts)
        for (auto it = m_shaped.begin(); it != m_shaped.end();)
            it = it.value().use_count() == 1 ? m_shaped.erase(it) : std::next(it);
    auto made = std::make_shared<SearchShapedAyah>(text, font);
    m_shaped.insert(key, made);
    return made;
}

void SearchTab::openAyah(const AyahModel& ayah)
{
    tools::closeToolSheet(this);
    if (QuranCtrl* c = searchReader())
        c->search().setResults({}, {});
    // Runs on by itself: it selects the ayah now and settles the selection later.
    QCoro::Task<> jump = QuranLibrary::jumpToAyah(ayahPage(ayah), ayah.number);
    Q_UNUSED(jump);
}

void SearchTab::voiceSearch()
{
    const Hooks& h = hooks();
    if (!h.voiceOpener)
        return;
    m_field->clearFocus();
    h.voiceOpener(this, [self = QPointer<SearchTab>(this)](std::optional<QuranVoiceSearchResult> result) {
        if (!result || !self)
            return;
        QuranCtrl* c = searchReader();
        if (!c)
            return;
        std::vector<AyahModel> ayahs;
        for (const int n : result->ayahUqs)
            ayahs.push_back(c->getAyahByUq(n));
        {
            // The recognised query is shown without searching again.
            const QSignalBlocker quiet(self->m_field);
            self->m_field->setText(result->query);
            c->search().setSearchText(result->query);
        }
        c->search().setResults({}, ayahs);
        if (result->openFirst && !ayahs.empty())
            self->openAyah(ayahs.front());
    });
}

} // namespace mushafcore
