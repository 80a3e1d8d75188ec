#include "mushafcore/ui/search_tab.h"

#include "base/async.h"
#include "base_ui/readable_ink.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/ui/reader_tools_sheet.h"
#include "mushafcore/ui/tool_widgets.h"
#include "quran/presentation/controllers/quran/quran_search.h"
#include "quran/presentation/widgets/single_ayah_widget.h"
#include "quran/render/page_lines.h"

#include <QAbstractButton>
#include <QCache>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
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
#include <functional>
#include <cmath>
#include <map>
#include <optional>

namespace mushafcore {

// An ayah as a result row draws it: in its page's glyph font with the reader's
// tajweed colours, as the page draws it, once that page's font and blocks are
// ready; in the Quran text font until then. Laid out at one width. The tab keeps
// them across keystrokes: the next letter finds many of the same ayahs again, and
// building an ayah's words is the dearest part of a row.
struct SearchShapedAyah {
    SearchShapedAyah(std::shared_ptr<LineContent> glyphs, int page) : glyphs(std::move(glyphs)), page(page) {}
    SearchShapedAyah(const QString& text, const QFont& font, int page) : layout(std::in_place, text, font), page(page)
    {
        // Kept after the lines are made: without it every paint shapes the text again.
        layout->setCacheEnabled(true);
    }
    std::shared_ptr<LineContent> glyphs;
    std::optional<QTextLayout> layout;
    int page = 0;
    // Names this drawing in the rows' pictures: a drawing made again is another.
    quint64 serial = nextSerial();
    int width = -1;
    qreal height = 0;

    // Lays the drawing out at `lineWidth` unless it already is.
    void layOut(int lineWidth)
    {
        if (width == lineWidth)
            return;
        width = lineWidth;
        if (glyphs) {
            glyphs->layout(lineWidth);
            height = glyphs->size().height();
            return;
        }
        QTextOption option(Qt::AlignRight);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WordWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        height = layout->boundingRect().height();
    }

private:
    static quint64 nextSerial()
    {
        static quint64 last = 0;
        return ++last;
    }
};

// The rows' drawings as pictures at the screen's pixel ratio, kept across keystrokes:
// the next letter shows many of the same ayahs again, and a row painted again
// (scrolled, hovered, the list laid out anew) costs a copy. Bounded in bytes.
class SearchRowPictures {
public:
    // The picture of `serial`'s row at `size` and `ratio`, drawn by `draw` unless kept.
    const QPixmap* picture(quint64 serial, QSize size, qreal ratio, const std::function<void(QPainter&)>& draw)
    {
        const QString key = QString::number(serial) + u'/' + QString::number(size.width()) + u'x'
            + QString::number(size.height()) + u'@' + QString::number(ratio);
        if (const QPixmap* kept = m_kept.object(key))
            return kept;
        auto made = std::make_unique<QPixmap>(size * ratio);
        made->setDevicePixelRatio(ratio);
        made->fill(Qt::transparent);
        {
            QPainter painter(made.get());
            painter.setRenderHint(QPainter::Antialiasing);
            draw(painter);
        }
        const qsizetype kilobytes = std::max<qsizetype>(1, qsizetype(made->width()) * made->height() * 4 / 1024);
        m_kept.insert(key, made.release(), kilobytes);
        return m_kept.object(key);
    }

private:
    static constexpr qsizetype kKeptKilobytes = 48 * 1024;
    QCache<QString, QPixmap> m_kept{kKeptKilobytes};
};

namespace {

using namespace tools;

QuranCtrl* searchReader() { return QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr; }

// A page font loads once the frame of the key that wanted it is out.
constexpr int kFontAfterFrameMs = 16;
// How long one turn may spend loading page fonts before it draws their rows.
constexpr int kFontTurnMs = 6;
// The pages made ready ahead of the next key: those of the first results, as many as
// the next letter's first screenfuls reach for nearly every word (its results are a
// thinning of these). The fonts the tab loads stay this many at most, more than a
// plan and two screenfuls of rows want: typing never grows the fonts kept without bound.
constexpr size_t kAheadResults = 400;
constexpr qsizetype kAheadPages = 56;
constexpr size_t kAheadKept = 80;
// The first ayahs drawn ahead of the first letter: more than its first two screenfuls
// hold for most letters (the first results of any letter are among them); and how long
// one turn may spend drawing them.
constexpr size_t kFirstRowsAhead = 24;
constexpr int kDrawAheadTurnMs = 4;
// The notes caption's ground under the pointer and pressed: the accent laid faintly over the sheet.
constexpr double kNotesHoverAlpha = 0.06;
constexpr double kNotesPressedAlpha = 0.12;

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
                  std::shared_ptr<SearchShapedAyah> shaped, std::shared_ptr<SearchRowPictures> pictures, int width,
                  QWidget* parent)
        : ResultRow(parent), m_ayah(ayah), m_style(style), m_shaped(std::move(shaped)), m_pictures(std::move(pictures)),
          m_page(ayahPage(ayah)),
          m_matched(QuranSearch::matchedSpans(ayah.text, ayah.ayaTextEmlaey, query)),
          m_matchedWords(QuranSearch::matchedWordNumbers(ayah.ayaTextEmlaey, query))
    {
        // What the row marks, readable by assistive technology and tests alike.
        QStringList marked;
        for (const auto& [start, end] : m_matched)
            marked << ayah.text.mid(start, end - start);
        setProperty("matchedWords", marked);
        setProperty("page", m_page);
        setProperty("inGlyphs", drawnInGlyphs());
        // When the plain spelling parts its words otherwise, the shown words that hold the query.
        if (m_matchedWords.empty() && !m_matched.empty()) {
            const QString& text = ayah.text;
            int number = 0;
            for (int i = 0; i < int(text.size()); ++i) {
                if (text.at(i).isSpace() || (i > 0 && !text.at(i - 1).isSpace()))
                    continue;
                ++number;
                for (const auto& [start, end] : m_matched)
                    if (i >= start && i < end)
                        m_matchedWords.push_back(number);
            }
        }
        m_rtl = qlIsRtl(lang);
        m_subtitle = !m_rtl && !ayah.surahEnglishName.isEmpty() ? ayah.surahEnglishName : ayah.surahArabicName;
        m_metaFont = toolFont(lang, 13);
        m_pageText = qlFill(ql::searchPage(lang), {{u"page", convertNumbersAccordingToLang(QString::number(m_page), lang)}});
        setAccessibleName(ayah.text + QStringLiteral(", ") + m_subtitle + QStringLiteral(", ") + m_pageText);
        // Laid out at the width the list gives its rows, so showing the row lays out nothing again.
        setFixedHeight(heightFor(width));
    }
    int page() const { return m_page; }
    const AyahModel& ayah() const { return m_ayah; }
    bool drawnInGlyphs() const { return m_shaped->glyphs != nullptr; }
    // The same ayah drawn anew (its page's font and blocks have come).
    void redraw(std::shared_ptr<SearchShapedAyah> shaped)
    {
        m_shaped = std::move(shaped);
        setProperty("inGlyphs", drawnInGlyphs());
        m_bandsWidth = -1;
        const int h = heightFor(width());
        if (h != height())
            setFixedHeight(h);
        update();
    }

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
        // The rest is the same for every query that finds the ayah: one picture.
        const auto draw = [this, w](QPainter& painter) { paintAyah(painter, w); };
        if (const QPixmap* picture = m_pictures->picture(m_shaped->serial, size(), devicePixelRatioF(), draw))
            p.drawPixmap(0, 0, *picture);
        else
            draw(p);
    }

private:
    // The ayah, its surah's name and its page, over the row's `w` less the margins.
    void paintAyah(QPainter& p, qreal w) const
    {
        p.setPen(m_style.textColor);
        if (m_shaped->glyphs)
            m_shaped->glyphs->paint(p, QPointF(8, 6));
        else
            m_shaped->layout->draw(&p, QPointF(8, 6));
        const qreal y = 6 + m_shaped->height + 2;
        const QColor secondary = faded(m_style.textColor, m_style.secondaryTextAlpha);
        const QRectF line(8, y, w, 26);
        p.setPen(secondary);
        if (!m_rtl) {
            // The English interface reads the surah and the page from the left, in its own face.
            p.setFont(m_metaFont);
            const QString meta = m_subtitle + QStringLiteral(" \u00B7 ") + m_pageText;
            p.drawText(line, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter, meta);
            return;
        }
        const QFont nameFont = quranFont(16);
        p.setFont(nameFont);
        const int nameW = QFontMetrics(nameFont).horizontalAdvance(m_subtitle);
        // The name keeps the room its face needs below the baseline.
        p.drawText(quranLineBox(nameFont, line), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
                   m_subtitle);
        p.setFont(toolFont(QStringLiteral("ar"), 13));
        p.drawText(line.adjusted(0, 0, -(nameW + 8), 0), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter, m_pageText);
    }

    // Lays the shared drawing out at `width` unless it already is.
    int heightFor(int width) const
    {
        m_shaped->layOut(std::max(40, width - 16));
        return int(6 + m_shaped->height + 2 + 26 + 6);
    }

    // The matched words' rectangles in the shared drawing, line by line, at its current width.
    const QList<QRectF>& markBands()
    {
        if (m_bandsWidth == m_shaped->width)
            return m_bands;
        m_bands.clear();
        m_bandsWidth = m_shaped->width;
        if (m_shaped->glyphs) {
            glyphBands();
            return m_bands;
        }
        const QTextLayout& layout = *m_shaped->layout;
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

    // Each glyph word is a segment of the drawing, and each of its pieces carries the
    // segment's index: the matched word numbers pick the segments, and the pieces laid
    // out for them give the boxes. Neighbouring matched words on one line make one band.
    void glyphBands()
    {
        const LineContent& content = *m_shaped->glyphs;
        std::vector<int> runOf(content.segments.size(), -1);
        int run = -1;
        int previous = -2;
        for (size_t i = 0; i < content.segments.size(); ++i) {
            const QpcV4WordSegment& segment = content.segments[i];
            if (segment.isEndMark
                || std::find(m_matchedWords.begin(), m_matchedWords.end(), segment.wordNumber) == m_matchedWords.end())
                continue;
            if (segment.wordNumber != previous + 1)
                ++run;
            previous = segment.wordNumber;
            runOf[i] = run;
        }
        std::map<std::pair<int, int>, QRectF> bands; // (line, run) -> band
        const MushafParagraph& paragraph = content.paragraph;
        for (const MushafParagraph::PlacedPiece& placed : paragraph.placed()) {
            const ParagraphPiece& piece = paragraph.pieces()[size_t(placed.piece)];
            if (piece.tag < 0 || size_t(piece.tag) >= runOf.size() || runOf[size_t(piece.tag)] < 0
                || piece.role == int(PieceRole::mark) || piece.role == int(PieceRole::markComponent))
                continue;
            QRectF& band = bands[{placed.line, runOf[size_t(piece.tag)]}];
            band = band.isNull() ? placed.rect : band.united(placed.rect);
        }
        for (const auto& [where, band] : bands)
            m_bands << band;
    }

    AyahModel m_ayah;
    SearchTabStyle m_style;
    std::shared_ptr<SearchShapedAyah> m_shaped;
    std::shared_ptr<SearchRowPictures> m_pictures;
    QList<QRectF> m_bands;
    int m_bandsWidth = -1;
    QString m_subtitle;
    bool m_rtl = true;
    QFont m_metaFont;
    QString m_pageText;
    int m_page;
    std::vector<std::pair<int, int>> m_matched;
    std::vector<int> m_matchedWords;
};

} // namespace

SearchTab::Hooks& SearchTab::hooks()
{
    static Hooks instance;
    return instance;
}

SearchTab::SearchTab(bool isDark, QString languageCode, SearchTabStyle style, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_lang(std::move(languageCode)), m_style(std::move(style)),
      m_rowPictures(std::make_shared<SearchRowPictures>())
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
    // The button stands at the field's left end. A placeholder or a text in a
    // language of its own direction may start on either side, so both sides keep
    // clear of it.
    auto placeEnd = [this, endButton] {
        constexpr int kEndInset = 8;
        constexpr int kGap = 6;
        const int inside = 1 + int(m_style.contentPadding.left()); // the border and the padding
        const int room = std::max(0, kEndInset + endButton->width() + kGap - inside);
        if (m_field->textMargins() != QMargins(room, 0, room, 0))
            m_field->setTextMargins(room, 0, room, 0);
        endButton->move(kEndInset, (m_field->height() - endButton->height()) / 2);
    };
    placeEnd();
    m_placeEnd = placeEnd;

    if (AyahNotesHost::present()) {
        auto* notes = new QPushButton(QIcon(), AyahNotesHost::labels(this).searchNotes, this);
        notes->setObjectName(QStringLiteral("searchNotesButton"));
        notes->setFlat(true);
        notes->setCursor(Qt::PointingHandCursor);
        notes->setFont(toolFont(m_lang, 13.5, 700));
        // At the start of the line in the language of the texts.
        const bool rtl = qlIsRtl(m_lang);
        notes->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // A link-like caption on the sheet's own ground: the application's button
        // style would otherwise fill it with the accent it is written in. Its ink is
        // the accent, deepened where it would not read on the ground pressed.
        const QColor ground = palette().color(QPalette::Window);
        const auto over = [&ground, &accent](double alpha) {
            return QColor::fromRgbF(ground.redF() + (accent.redF() - ground.redF()) * alpha,
                                    ground.greenF() + (accent.greenF() - ground.greenF()) * alpha,
                                    ground.blueF() + (accent.blueF() - ground.blueF()) * alpha);
        };
        const QColor ink = zorva::readableOn(accent, over(kNotesPressedAlpha));
        notes->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                            "border-radius: 6px; text-align: %2; padding: 6px 2px; }"
                                            "QPushButton:hover { background: %3; }"
                                            "QPushButton:pressed { background: %4; }")
                                 .arg(ink.name(QColor::HexArgb), rtl ? QStringLiteral("right") : QStringLiteral("left"),
                                      over(kNotesHoverAlpha).name(QColor::HexArgb), over(kNotesPressedAlpha).name(QColor::HexArgb)));
        QPixmap icon(18, 18);
        icon.fill(Qt::transparent);
        {
            QPainter painter(&icon);
            painter.setRenderHint(QPainter::Antialiasing);
            ReaderIcons::paintTinted(painter, QRectF(0, 0, 18, 18), ReaderIcons::svg(QString(), QStringLiteral("sticky_note_2")),
                                     ink);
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
        connect(ctrl, &QuranCtrl::notified, this, &SearchTab::redrawTextRows);
    }
    rebuildResults();
}

void SearchTab::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_firstPainted)
        return;
    m_firstPainted = true;
    // Posted from the paint: it runs once the frame is flushed.
    QTimer::singleShot(0, this, [this] { readyAfterFirstFrame(0); });
}

void SearchTab::readyAfterFirstFrame(int step)
{
    // The texts are folded for the search and the fonts of the results loaded after the
    // sheet's first frame and before the first letter, one part a turn, so that a key
    // typed meanwhile waits for one part at most. A letter typed first folds the texts
    // itself.
    QuranCtrl* ctrl = searchReader();
    if (!ctrl)
        return;
    switch (step) {
    case 0:
        ctrl->search().prepare();
        break;
    case 1:
        // The rows draw their ayahs from the pages' blocks: built in the background once the
        // reader rests, as after a page turn, for the pages no one has opened.
        ctrl->scheduleQpcV4AllPagesPrebuild();
        loadResultFonts();
        break;
    case 2:
        planPagesAhead();
        break;
    default:
        drawFirstRowsAhead();
        return;
    }
    m_readiedSteps = step + 1;
    QTimer::singleShot(0, this, [this, step] { readyAfterFirstFrame(step + 1); });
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
        // A font's metrics are those of its face for no script in particular, which a
        // layout of Arabic never loads: the rows' names are placed by them.
        QFontMetricsF(font).ascent();
    }
    // Most searches list the first ayahs first: the first one's drawing is made and
    // painted once now, off screen, so the first letter finds it and its glyphs ready.
    QuranCtrl* ctrl = searchReader();
    if (!ctrl || !ctrl->model() || ctrl->allAyahs().empty())
        return;
    const std::shared_ptr<SearchShapedAyah> first = shapedAyah(ctrl->allAyahs().front());
    first->layOut(std::max(40, m_scroll->viewport()->width() - 16));
    QImage drawn(std::max(1, first->width), std::max(1, int(std::ceil(first->height))), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    if (first->glyphs)
        first->glyphs->paint(painter, QPointF());
    else
        first->layout->draw(&painter, QPointF());
}

bool SearchTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::Resize && m_placeEnd)
        m_placeEnd();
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
    if (nothingFound) {
        // Only the Arabic text is searched: a query in Latin letters is told so, not just that nothing was found.
        const QString query = m_field->text();
        const bool latin =
            std::any_of(query.begin(), query.end(), [](QChar c) { return c.script() == QChar::Script_Latin; });
        m_noResults->setText(latin ? ql::searchArabicTextOnly(m_lang) : ql::searchNoResults(m_lang));
    }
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
    planPagesAhead();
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
    auto* row = new AyahResultRow(ayah, m_style, m_lang, m_field->text(), shapedAyah(ayah), m_rowPictures,
                                  m_scroll->viewport()->width(), batch);
    row->setObjectName(QStringLiteral("ayahResult%1").arg(ayah.number));
    connect(row, &QAbstractButton::clicked, this, [this, ayah] { openAyah(ayah); });
    column->addWidget(row);
    return height + row->height();
}

std::shared_ptr<SearchShapedAyah> SearchTab::shapedAyah(const AyahModel& ayah)
{
    QuranCtrl* ctrl = searchReader();
    const bool tajweed = ctrl && ctrl->state().isTajweed.get();
    const QString key = QString::number(ayah.number) + (tajweed ? u't' : u'p');
    if (const auto kept = m_shaped.constFind(key); kept != m_shaped.constEnd() && kept.value()->glyphs)
        return kept.value();
    // A bound on what the tab holds: the ayahs no row shows any more go first.
    constexpr qsizetype kKeptTexts = 600;
    if (m_shaped.size() >= kKeptTexts)
        for (auto it = m_shaped.begin(); it != m_shaped.end();)
            it = it.value().use_count() == 1 ? m_shaped.erase(it) : std::next(it);
    const int page = ayahPage(ayah);
    std::shared_ptr<SearchShapedAyah> made;
    if (ctrl && ctrl->model()) {
        SingleAyahInputs inputs;
        inputs.surahNumber = ayah.surahNumber;
        inputs.ayahNumber = ayah.numberInSurah;
        inputs.isTajweed = tajweed;
        inputs.isDark = m_dark;
        inputs.textColor = m_style.textColor;
        inputs.fontSize = 26;
        inputs.ayahs = ayah;
        inputs.pageIndex = page;
        // A page font takes a few milliseconds to load, and a key can bring rows of
        // several pages into view: those load after the frame, one an event-loop turn.
        if (QuranFontsService::isPageReady(page)) {
            GetSingleAyah::Result drawn = singleAyahNow(*ctrl, inputs);
            if (drawn.shown == GetSingleAyah::Shown::glyphs && drawn.content)
                made = std::make_shared<SearchShapedAyah>(std::move(drawn.content), page);
        } else if (!QuranFontsService::hasPageFailed(page)) {
            loadFontLater(page);
        }
    }
    if (!made) {
        // Kept only for as long as the page is not ready: the next look builds its glyphs.
        if (const auto kept = m_shaped.constFind(key); kept != m_shaped.constEnd())
            return kept.value();
        const QString text = ayah.text + QChar(0x00A0) + convertMushafNumbers(QString::number(ayah.numberInSurah));
        made = std::make_shared<SearchShapedAyah>(text, quranFont(26), page);
    }
    m_shaped.insert(key, made);
    return made;
}

void SearchTab::redrawTextRows(const QStringList& channels)
{
    const bool every = channels.contains(QStringLiteral("_pageViewBuild"));
    for (QWidget* widget : resultRows()) {
        auto* row = dynamic_cast<AyahResultRow*>(widget);
        if (!row || row->drawnInGlyphs()
            || !(every || channels.contains(QStringLiteral("qpc_page_") + QString::number(row->page() - 1))))
            continue;
        std::shared_ptr<SearchShapedAyah> shaped = shapedAyah(row->ayah());
        if (shaped->glyphs)
            row->redraw(std::move(shaped));
    }
}

void SearchTab::loadFontLater(int page)
{
    if (std::find(m_fontsWanted.begin(), m_fontsWanted.end(), page) != m_fontsWanted.end())
        return;
    m_fontsWanted.push_back(page);
    if (m_fontsWanted.size() == 1)
        QTimer::singleShot(kFontAfterFrameMs, this, &SearchTab::loadWantedFont);
}

void SearchTab::loadWantedFont()
{
    // Only the pages of rows still drawn in the text font: the next keys have
    // moved on from the others.
    QList<int> shown;
    for (QWidget* widget : resultRows())
        if (const auto* row = dynamic_cast<const AyahResultRow*>(widget); row && !row->drawnInGlyphs())
            shown << row->page();
    std::erase_if(m_fontsWanted, [&shown](int page) { return !shown.contains(page); });
    if (m_fontsWanted.empty())
        return;
    // As many pages as fit a share of a frame load in one turn, and their rows are
    // drawn again together: a frame for each page would show the rows changing one
    // by one, and keep the list busy long after the key.
    zorva::fireAndForget(
        [](QPointer<SearchTab> self) -> QCoro::Task<> {
            QElapsedTimer spent;
            spent.start();
            QStringList loaded;
            while (self && !self->m_fontsWanted.empty() && (loaded.isEmpty() || spent.elapsed() < kFontTurnMs)) {
                const int page = self->m_fontsWanted.front();
                self->m_fontsWanted.erase(self->m_fontsWanted.begin());
                const bool before = QuranFontsService::isPageReady(page);
                if (!before)
                    // The rows shown load their fonts even with no room made.
                    self->makeRoomForFont();
                co_await QuranFontsService::ensurePagesLoaded(page, 0);
                if (!self)
                    co_return;
                // Counted with those loaded ahead, so that the tab's fonts stay bounded.
                if (!before && QuranFontsService::isPageReady(page))
                    self->keepLoadedAhead(page);
                loaded << QStringLiteral("qpc_page_") + QString::number(page - 1);
            }
            if (!self)
                co_return;
            self->redrawTextRows(loaded);
            if (!self->m_fontsWanted.empty())
                QTimer::singleShot(kFontAfterFrameMs, self, &SearchTab::loadWantedFont);
        }(this),
        QStringLiteral("reader search: page fonts"));
}

void SearchTab::planPagesAhead()
{
    m_pagesAhead.clear();
    m_plannedPages.clear();
    // A sheet closed (hidden on its way out) readies nothing more.
    if (!isVisible())
        return;
    QuranCtrl* ctrl = searchReader();
    if (!ctrl || !ctrl->model())
        return;
    const bool searched = ctrl->search().searched();
    const AyahResults& found = ctrl->search().searchAyahResults();
    const std::vector<AyahModel>& all = ctrl->allAyahs();
    const size_t listed = searched ? found.size() : all.size();
    const bool blocks = ctrl->isQpcV4Enabled();
    for (size_t i = 0; i < listed && i < kAheadResults; ++i) {
        const int page = ayahPage(searched ? found[i] : all[i]);
        if (!m_plannedPages.contains(page) && m_plannedPages.size() == kAheadPages)
            break;
        m_plannedPages.insert(page);
        if (page < 1 || QuranFontsService::hasPageFailed(page)
            || (QuranFontsService::isPageReady(page) && (!blocks || ctrl->isPageCached(page)))
            || std::find(m_pagesAhead.begin(), m_pagesAhead.end(), page) != m_pagesAhead.end())
            continue;
        m_pagesAhead.push_back(page);
    }
    if (m_pagesAhead.empty() || m_preparingPage)
        return;
    if (!m_aheadTimer) {
        m_aheadTimer = new QTimer(this);
        m_aheadTimer->setSingleShot(true);
        connect(m_aheadTimer, &QTimer::timeout, this, &SearchTab::preparePageAhead);
    }
    // After the frame of the key that planned them.
    m_aheadTimer->start(kFontAfterFrameMs);
}

bool SearchTab::makeRoomForFont()
{
    // The reader may have let some go itself meanwhile (a page turned under the sheet).
    std::erase_if(m_loadedAhead, [](int kept) { return !QuranFontsService::isPageReady(kept); });
    if (m_loadedAhead.size() < kAheadKept)
        return true;
    QSet<int> shown;
    for (QWidget* widget : resultRows())
        if (const auto* row = dynamic_cast<const AyahResultRow*>(widget))
            shown.insert(row->page());
    const auto spare = std::find_if(m_loadedAhead.begin(), m_loadedAhead.end(), [this, &shown](int kept) {
        return !shown.contains(kept) && !m_plannedPages.contains(kept);
    });
    if (spare == m_loadedAhead.end())
        return false;
    QuranFontsService::releasePage(*spare);
    // A font the reader keeps (beside its page, or for a pack's print) stays: then
    // there is no room, and nothing more is loaded ahead.
    if (QuranFontsService::isPageReady(*spare))
        return false;
    m_loadedAhead.erase(spare);
    return true;
}

void SearchTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    planPagesAhead();
}

void SearchTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pagesAhead.clear();
    if (m_aheadTimer)
        m_aheadTimer->stop();
}

void SearchTab::keepLoadedAhead(int page)
{
    if (std::find(m_loadedAhead.begin(), m_loadedAhead.end(), page) == m_loadedAhead.end())
        m_loadedAhead.push_back(page);
}

void SearchTab::preparePageAhead()
{
    if (m_pagesAhead.empty())
        return;
    const int page = m_pagesAhead.front();
    m_pagesAhead.pop_front();
    if (!QuranFontsService::isPageReady(page) && !makeRoomForFont()) {
        m_pagesAhead.clear();
        return;
    }
    m_preparingPage = true;
    zorva::fireAndForget(
        [](QPointer<SearchTab> self, int page) -> QCoro::Task<> {
            if (!QuranFontsService::isPageReady(page) && !QuranFontsService::hasPageFailed(page)) {
                co_await QuranFontsService::ensurePagesLoaded(page, 0);
                if (!self)
                    co_return;
                if (QuranFontsService::isPageReady(page))
                    self->keepLoadedAhead(page);
                // A row already listed in the text font takes its glyphs now.
                self->redrawTextRows({QStringLiteral("qpc_page_") + QString::number(page - 1)});
            }
            QuranCtrl* ctrl = searchReader();
            if (ctrl && ctrl->isQpcV4Enabled() && !ctrl->isPageCached(page))
                // Tells of the pages it built, and the rows of them are drawn again.
                co_await ctrl->prewarmQpcV4Pages(page - 1);
            if (!self)
                co_return;
            self->m_preparingPage = false;
            if (!self->m_pagesAhead.empty())
                self->m_aheadTimer->start(0);
            else
                // The pages of the first ayahs are ready: their rows can be drawn.
                self->drawFirstRowsAhead();
        }(this, page),
        QStringLiteral("reader search: pages ahead"));
}

void SearchTab::drawFirstRowsAhead()
{
    QuranCtrl* ctrl = searchReader();
    // Later letters find most of their first rows among those the key before showed.
    if (!ctrl || !ctrl->model() || ctrl->search().searched() || !isVisible() || m_drawingAhead)
        return;
    // The width the rows take once a letter's results bring the scroll bar in.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int width = m_scroll->viewport()->width() - (bar->isVisible() ? 0 : bar->sizeHint().width());
    if (width != m_drawnAheadWidth) {
        m_drawnAhead.clear();
        m_drawnAheadWidth = width;
    }
    const std::vector<AyahModel>& all = ctrl->allAyahs();
    const bool blocks = ctrl->isQpcV4Enabled();
    QElapsedTimer spent;
    spent.start();
    for (size_t i = 0; i < all.size() && i < kFirstRowsAhead; ++i) {
        const AyahModel& ayah = all[i];
        const int page = ayahPage(ayah);
        if (m_drawnAhead.contains(ayah.number) || !QuranFontsService::isPageReady(page)
            || (blocks && !ctrl->isPageCached(page)))
            continue;
        if (spent.elapsed() >= kDrawAheadTurnMs) {
            // The rest on a later turn: a key typed meanwhile waits for a few rows at most.
            m_drawingAhead = true;
            QTimer::singleShot(0, this, [this] {
                m_drawingAhead = false;
                drawFirstRowsAhead();
            });
            return;
        }
        m_drawnAhead.insert(ayah.number);
        // A row as the list makes it, never shown: its paint keeps the picture, which the
        // first letter's row of the same ayah at the same size draws with a copy.
        AyahResultRow row(ayah, m_style, m_lang, QString(), shapedAyah(ayah), m_rowPictures, width, nullptr);
        row.setLayoutDirection(Qt::RightToLeft);
        row.resize(width, row.height());
        QImage target(row.size(), QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        row.render(&target);
    }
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
