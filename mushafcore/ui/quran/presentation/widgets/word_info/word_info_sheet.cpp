/*
 * Builds the dialog that tells about one tapped word, with a tab for each kind of information the
 * controller shows. showWordInfoBottomSheet settles the controllers and the opening kind, then
 * creates the sheet, which makes its tabs and pages and makes them again when the set of kinds
 * changes. Each page loads its own content and reloads when its controller announces new data or a
 * download. Loads are coroutines that may end after the page has moved on or is gone, so a page
 * numbers its requests and drops late answers. The sheet and its pages hold the word controller by
 * reference, so it has to outlive them.
 */
#include "quran/presentation/widgets/word_info/word_info_sheet.h"

#include "base_ui/clear_layout.h"
#include "core/l10n/reader_l10n.h"
#include "core/widgets/reader_dialog.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/word_audio_service.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/data/models/styles_models/word_info_bottom_sheet_theme.h"
#include "quran/presentation/widgets/word_info/sheet_button.h"
#include "quran/presentation/widgets/word_info/word_audio_controls.h"
#include "quran/presentation/widgets/word_info/word_mistake_controls.h"
#include "mushafcore/tajweed_aya_ctrl.h"
#include "quran/presentation/widgets/single_ayah_widget.h"
#include "quran/presentation/widgets/tafsir/tafsir_prose.h"
#include "quran/render/text_markup.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace mushafcore {

namespace {

QString tSheetTitle(const QString& l)
{
    return ql::wordInfoAboutTheWord(l);
}

// The translated sentence carries a "{kind}" mark, which is replaced by the tab's title.
QString tNotInstalled(const QString& l, const QString& kind)
{
    QString text = ql::wordInfoNotDownloaded(l);
    return text.replace(QStringLiteral("{kind}"), kind);
}

QString tNoData(const QString& l)
{
    return ql::wordInfoNoData(l);
}

QString tLoadError(const QString& l)
{
    return ql::wordInfoLoadFailed(l);
}

QString tMeaningOffer(const QString& l)
{
    return ql::wordInfoDownloadOnce(l);
}

QString tTajweedLessons(const QString& l)
{
    return ql::wordInfoTajweedLessons(l);
}

QString tTajweedMissing(const QString& l)
{
    return ql::wordInfoTajweedNotInstalled(l);
}

// The tapped word as the mushaf writes it: the word-th word of its ayah's text,
// counting only pieces that hold a letter (a pause mark standing apart is no word).
QString wordSheetWordText(const QuranCtrl* reader, const WordRef& word)
{
    // The three numbers count from 1. A missing reader or a number out of range gives an empty
    // string, which makes the sheet fall back to its general title.
    if (!reader || word.surah < 1 || word.ayah < 1 || word.word < 1)
        return {};
    const std::vector<SurahModel>& surahs = reader->surahs();
    if (size_t(word.surah) > surahs.size())
        return {};
    const std::vector<AyahModel>& ayahs = surahs[size_t(word.surah) - 1].ayahs;
    if (size_t(word.ayah) > ayahs.size())
        return {};
    int n = 0;
    for (const QString& piece : ayahs[size_t(word.ayah) - 1].text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (std::none_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        // The count goes up only for pieces with a letter. With a word, a lone pause mark and
        // another word, word 2 is the third piece.
        if (++n == word.word)
            return piece;
    }
    return {};
}

QFont wordSheetFont(const QString& family, int pixels, bool bold)
{
    QFont font(qlFontFamily(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A word in the mushaf's script, in one face that has every letter and mark of it: a mark
// missing from the face would come from another one, which breaks the word's joins there.
QFont wholeWordFont(const QString& word, int pixels, bool bold)
{
    for (const QString& family : {QStringLiteral("naskh"), QStringLiteral("hafs")}) {
        QFont font = wordSheetFont(family, pixels, bold);
        // QRawFont stands for one physical face, so the check below is not misled by the glyphs
        // QFont would borrow from other fonts.
        const QRawFont face = QRawFont::fromFont(font);
        if (face.isValid() && std::all_of(word.begin(), word.end(), [&face](QChar c) { return face.supportsCharacter(c); }))
            return font;
    }
    // The Quran text's own face is made for that text.
    return wordSheetFont(QStringLiteral("hafs"), pixels, bold);
}

// One kind's page: a card that shows the word and its information of the kind,
// the download offer for the meanings, or why there is nothing.
class WordInfoKindPage : public QFrame {
public:
    WordInfoKindPage(WordInfoKind kind, QString title, WordRef word, WordInfoCtrl& ctrl, const WordInfoSheetArgs& args,
                     const WordInfoBottomSheetStyle& style, QWidget* parent)
        : QFrame(parent), m_kind(kind), m_title(std::move(title)), m_word(word), m_ctrl(ctrl), m_args(args),
          m_style(style)
    {
        // The style rule names this object so that the borders stay on the card. Labels and the
        // scroll area are frames as well and would match a plain QFrame rule.
        setObjectName(QStringLiteral("wordInfoCard"));
        setStyleSheet(QStringLiteral("QFrame#wordInfoCard { background: %1; border-top: 1px solid %2; border-bottom: 1px solid %2; }")
                          .arg(style.cardBackground.name(QColor::HexArgb), style.selectedTabTextColor.name(QColor::HexArgb)));
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(style.cardShadow);
        shadow->setBlurRadius(style.cardShadowBlur);
        shadow->setOffset(0, 2);
        setGraphicsEffect(shadow);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        // The scroll area and its content are transparent, so the card's own background shows
        // through.
        m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        layout->addWidget(m_scroll);
        // Other notifications, such as a change of the chosen kind, do not concern a page's
        // content and would only make it load again.
        connect(&m_ctrl, &WordInfoCtrl::notified, this, [this](const QStringList& ids) {
            if (ids.contains(QLatin1String("word_info_download")) || ids.contains(QLatin1String("word_info_data")))
                refresh();
        });
        // The tajweed notes come from a second controller, so only this kind's page listens to it
        // as well.
        if (m_kind == WordInfoKind::tajweed)
            connect(&tajweedCtrl(), &TajweedAyaCtrl::notified, this, [this](const QStringList& ids) {
                if (ids.contains(TajweedAyaCtrl::kDataId))
                    refresh();
            });
        refresh();
    }

    // What the page shows, as plain text. Each method that fills the page also sets it, so it has
    // to be kept in step with the widgets.
    QString shownText() const { return m_shown; }

private:
    // Under the notice, while the application offers tajweed lessons: the sheet
    // gives way to the lessons' list.
    void addLessonsButton()
    {
        // Works on the body that showMessage has just put in place, so it has to be called after
        // it: the scroll area must already hold a widget.
        auto* layout = qobject_cast<QVBoxLayout*>(m_scroll->widget()->layout());
        if (!layout)
            return;
        SheetButton::Look look;
        look.icon = QStringLiteral("menu_book");
        look.label = tTajweedLessons(m_args.languageCode);
        look.font = m_style.bodyFont;
        look.foreground = m_style.selectedTabTextColor;
        look.outline = m_style.selectedTabTextColor;
        auto* button = new SheetButton(look);
        button->setObjectName(QStringLiteral("wordInfoTajweedLessons"));
        button->setAccessibleName(look.label);
        // A guarded pointer, because the opener can be destroyed while the sheet is open; the
        // press then only closes the sheet.
        QPointer<QWidget> opener = m_args.opener;
        connect(button, &QAbstractButton::clicked, this, [this, opener] {
            // The sheet closes first, so the lesson list does not open on top of it.
            if (zorva::ZorvaDialog* dialog = zorva::ZorvaDialog::of(this))
                dialog->done(false);
            if (TajweedLessons::delegate && opener)
                TajweedLessons::delegate->openLessonList(opener);
        });
        // Before the closing stretch, right under the notice.
        layout->insertWidget(layout->count() - 1, button, 0, Qt::AlignHCenter);
        // Added to the notice's text, which showMessage has already stored.
        m_shown += u'\n' + look.label;
    }

    QLabel* bodyLabel(const QString& text, QWidget* parent) const
    {
        auto* label = new QLabel(text, parent);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(m_style.bodyFont);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(m_style.bodyColor.name(QColor::HexArgb)));
        // Right to left is the default here; showMessage changes it to the interface language's
        // direction.
        label->setLayoutDirection(Qt::RightToLeft);
        return label;
    }

    // Gives back a body without a parent, and its layout through the reference. The caller fills
    // it and hands it to the scroll area, which takes ownership and deletes the body it held
    // before. QScrollArea wants the layout in place before setWidget, so the layout is made here.
    QWidget* column(QVBoxLayout*& layout)
    {
        auto* body = new QWidget();
        layout = new QVBoxLayout(body);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(12);
        return body;
    }

    void showMessage(const QString& text)
    {
        QVBoxLayout* layout = nullptr;
        QWidget* body = column(layout);
        auto* label = bodyLabel(text, body);
        const bool rtl = qlIsRtl(m_args.languageCode);
        label->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // The two stretches centre the message vertically. addLessonsButton counts on the last
        // one: the layout then holds stretch, label and stretch, so its button goes in at index 2,
        // between the label and the closing stretch.
        layout->addStretch(1);
        layout->addWidget(label);
        layout->addStretch(1);
        m_scroll->setWidget(body);
        m_shown = text;
    }

    void showInfo(const QiraatWordInfo& info)
    {
        QVBoxLayout* layout = nullptr;
        QWidget* body = column(layout);
        auto* word = new QLabel(info.word, body);
        word->setObjectName(QStringLiteral("wordInfoWord"));
        word->setAlignment(Qt::AlignCenter);
        word->setLayoutDirection(Qt::RightToLeft);
        word->setFont(wholeWordFont(info.word, 24, true));
        // Red marks a word with hasKhilaf set, and only on the recitations page; the other kinds
        // ignore the flag.
        const bool red = m_kind == WordInfoKind::recitations && info.hasKhilaf;
        const QColor wordColour = red ? QColor(0xFFFF0000u) : AppColors::getTextColor(m_args.isDark);
        word->setStyleSheet(QStringLiteral("color: %1;").arg(wordColour.name(QColor::HexArgb)));
        layout->addWidget(word);
        TextStyle style;
        style.color = AppColors::getTextColor(m_args.isDark);
        style.fontSize = 22;
        const StyledSpan span = buildMarkedContentSpan(style, info.content);
        QLabel* content = markedContentLabel(span, wordSheetFont(QStringLiteral("naskh"), 22, false), 1.5, body, true);
        content->setObjectName(QStringLiteral("wordInfoContent"));
        layout->addWidget(content);
        layout->addStretch(1);
        m_scroll->setWidget(body);
        // Keeps the content as it came, before buildMarkedContentSpan turns its markup into
        // styles.
        m_shown = info.word + u'\n' + info.content;
    }

    // The caller's controller if the arguments name one, else the shared instance.
    TajweedAyaCtrl& tajweedCtrl() const { return m_args.tajweed ? *m_args.tajweed : TajweedAyaCtrl::instance(); }

    // The whole ayah of the word, then its tajweed notes.
    void showTajweed(const TajweedAyahInfo& info)
    {
        QVBoxLayout* layout = nullptr;
        QWidget* body = column(layout);
        // Without a reader the ayah cannot be drawn, so the page holds the notes alone.
        if (m_args.quranCtrl) {
            SingleAyahInputs ayah;
            ayah.surahNumber = m_word.surah;
            ayah.ayahNumber = info.ayahNumber;
            ayah.isTajweed = m_args.quranCtrl->isTajweedShown();
            ayah.isDark = m_args.isDark;
            ayah.textColor = AppColors::getTextColor(m_args.isDark);
            ayah.fontSize = 24;
            ayah.textAlign = ParagraphAlign::centre;
            auto* verse = new SingleAyahWidget(*m_args.quranCtrl, ayah, body);
            verse->setObjectName(QStringLiteral("wordInfoTajweedAyah"));
            layout->addWidget(verse);
        }
        TextStyle style;
        style.color = AppColors::getTextColor(m_args.isDark);
        style.fontSize = 20;
        QLabel* content = markedContentLabel(buildMarkedContentSpan(style, info.content),
                                             wordSheetFont(QStringLiteral("naskh"), 20, false), 1.7, body, true);
        content->setObjectName(QStringLiteral("wordInfoContent"));
        layout->addWidget(content);
        layout->addStretch(1);
        m_scroll->setWidget(body);
        m_shown = info.content;
    }

    // Takes the number that refresh has just given this request. A missing tajweed kind ends in a
    // notice, with the lessons button if the application has set a delegate; otherwise the notes
    // are loaded.
    void refreshTajweed(int request)
    {
        if (!m_ctrl.isKindAvailable(WordInfoKind::tajweed)) {
            showMessage(tTajweedMissing(m_args.languageCode));
            if (TajweedLessons::delegate)
                addLessonsButton();
            return;
        }
        // Shown while the load runs, and left standing if the answer is missing or blank, since
        // the coroutine then changes nothing.
        showMessage(ql::wordInfoTajweedNoData(m_args.languageCode));
        QPointer<WordInfoKindPage> self(this);
        // The lambda captures nothing and gets its values as parameters, which are kept in the
        // coroutine's frame. The lambda object itself is a temporary and is gone once the
        // coroutine suspends, so captures would dangle.
        [](QPointer<WordInfoKindPage> self, int request, WordRef word, QPointer<TajweedAyaCtrl> tajweed) -> QCoro::Task<> {
            std::optional<TajweedAyahInfo> info;
            std::optional<QString> failure;
            try {
                // The ayah comes first in this call and the surah second, the reverse of the usual
                // order here.
                info = co_await tajweed->getAyahInfo(word.ayah, word.surah);
            } catch (const std::exception& error) {
                // The failure is only noted here, because the page may not be touched before the
                // check below.
                failure = QString::fromUtf8(error.what());
            }
            // Stops if the page was destroyed during the wait or has started a newer request. If a
            // second refresh made m_request 2, the answer to request 1 ends here and cannot
            // overwrite the newer content.
            if (!self || self->m_request != request)
                co_return;
            if (failure)
                self->showMessage(ql::tajweedAyahLoadFailed(self->m_args.languageCode) + u'\n' + *failure);
            else if (info && !info->content.trimmed().isEmpty())
                self->showTajweed(*info);
        }(self, request, m_word, &tajweedCtrl());
    }

    // Fills the page from the present state: the tajweed path, the offer to download meanings, a
    // notice that the kind is not installed, or a load.
    void refresh()
    {
        // Raised on each refresh, even one that loads nothing, so that an older load still under
        // way cannot replace the notice shown now.
        const int request = ++m_request;
        if (m_kind == WordInfoKind::tajweed) {
            refreshTajweed(request);
            return;
        }
        const bool available = m_ctrl.isKindAvailable(m_kind);
        // The offer needs a download control set by the application. Without one, missing meanings
        // get the same notice as any other kind.
        if (m_kind == WordInfoKind::meaning && !available && WordMeaningPack::instance().downloadControl) {
            QVBoxLayout* layout = nullptr;
            QWidget* body = column(layout);
            layout->addWidget(bodyLabel(tMeaningOffer(m_args.languageCode), body));
            // The control may be null; the offer then stands as text alone.
            if (QWidget* control = WordMeaningPack::instance().downloadControl(body))
                layout->addWidget(control, 0, Qt::AlignHCenter);
            layout->addStretch(1);
            m_scroll->setWidget(body);
            m_shown = tMeaningOffer(m_args.languageCode);
            return;
        }
        if (!available) {
            showMessage(tNotInstalled(m_args.languageCode, m_title));
            return;
        }
        // Stands in the page until the answer comes.
        showMessage(tNoData(m_args.languageCode));
        QPointer<WordInfoKindPage> self(this);
        // Passed as parameters for the same reason as in refreshTajweed. The controller goes by
        // reference, so it must live until the load ends.
        [](QPointer<WordInfoKindPage> self, int request, WordInfoKind kind, WordRef word,
           WordInfoCtrl& ctrl) -> QCoro::Task<> {
            std::optional<QiraatWordInfo> info;
            QString error;
            try {
                info = co_await ctrl.getWordInfo(kind, word);
            } catch (const std::exception& failure) {
                error = QString::fromUtf8(failure.what());
                if (error.isEmpty())
                    error = QStringLiteral("error");
            }
            if (!self || self->m_request != request)
                co_return;
            if (!error.isEmpty())
                self->showMessage(tLoadError(self->m_args.languageCode) + u'\n' + error);
            else if (info)
                self->showInfo(*info);
            else
                self->showMessage(tNoData(self->m_args.languageCode));
        }(self, request, m_kind, m_word, m_ctrl);
    }

    WordInfoKind m_kind;
    QString m_title;
    WordRef m_word;
    WordInfoCtrl& m_ctrl;
    WordInfoSheetArgs m_args;
    WordInfoBottomSheetStyle m_style;
    QScrollArea* m_scroll = nullptr;
    // The number of the latest refresh; a load whose number differs is out of date.
    int m_request = 0;
    QString m_shown;
};

} // namespace

// Lays out the title, the optional controls and the tab area from top to bottom. Whether the audio
// buttons and the mistake controls appear is decided here once and not looked at again while the
// sheet is open.
WordInfoWidget::WordInfoWidget(WordRef word, WordInfoKind openingKind, WordInfoCtrl& ctrl, WordInfoSheetArgs args,
                               WordInfoBottomSheetStyle style, QWidget* parent)
    : QWidget(parent), m_word(word), m_openingKind(openingKind), m_ctrl(ctrl), m_args(std::move(args)),
      m_style(std::move(style))
{
    setObjectName(QStringLiteral("wordInfoSheet"));
    setLayoutDirection(qlIsRtl(m_args.languageCode) ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(12);
    // The sheet is named by the word that was tapped, in the mushaf's script.
    const QString tapped = wordSheetWordText(m_args.quranCtrl, word);
    auto* title = new QLabel(tapped.isEmpty() ? tSheetTitle(m_args.languageCode) : tapped, this);
    title->setObjectName(QStringLiteral("wordInfoTitle"));
    // The visible title may be the word itself, so the general title is kept for screen readers.
    title->setAccessibleDescription(tSheetTitle(m_args.languageCode));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(tapped.isEmpty() ? m_style.titleFont : wholeWordFont(tapped, 30, true));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(m_style.titleColor.name(QColor::HexArgb)));
    column->addWidget(title);
    if (m_ctrl.isWordAudioAvailable()) {
        m_audio = new WordAudioButtons(word, m_ctrl, m_args.isDark, m_style, m_args.languageCode, this);
        column->addWidget(m_audio);
    }
    if (currentWordMistakeOps()) {
        m_mistakes = new WordMistakeControls(word, m_args.isDark, m_args.languageCode, m_args.quranCtrl, this);
        column->addWidget(m_mistakes);
    }
    m_tabArea = new QWidget(this);
    m_tabAreaLayout = new QVBoxLayout(m_tabArea);
    m_tabAreaLayout->setContentsMargins(0, 0, 0, 0);
    m_tabAreaLayout->setSpacing(8);
    // The tab area alone has a stretch, so it takes the height that the rows above leave over.
    column->addWidget(m_tabArea, 1);
    connect(&m_ctrl, &WordInfoCtrl::notified, this, [this](const QStringList& ids) {
        if (ids.contains(QLatin1String("word_info_kind")))
            rebuildTabs();
    });
    rebuildTabs();
}

// Builds the tab rows and pages for the kinds the controller shows now. It runs at construction
// and on each "word_info_kind" notification, so it has to leave early when nothing has changed, or
// the pages would load again and lose their scroll position.
void WordInfoWidget::rebuildTabs()
{
    const std::vector<WordInfoKind> kinds = m_ctrl.shownKinds();
    QStringList names;
    for (WordInfoKind kind : kinds)
        names.append(wordInfoKindName(kind));
    // The names joined in order, so a new order counts as a change as much as a new kind does.
    const QString key = names.join(u',');
    if (key == m_tabKey && m_pages)
        return; // an unchanged set of tabs keeps its position and pages
    const bool fresh = key != m_tabKey;
    m_tabKey = key;
    m_kinds = kinds;
    zorva::clearLayout(m_tabAreaLayout, zorva::LayoutWidgets::hideThenDeleteLater);
    // The buttons and the page stack were just cleared from the layout, so the pointers to them
    // are dropped at once. A null m_pages stands for a sheet without pages, which pageText checks
    // for.
    m_tabButtons.clear();
    m_pages = nullptr;
    m_tabRows = 0;
    if (kinds.empty()) {
        // No kind of word information is installed: say so, and how to bring some.
        auto* none = new QLabel(ql::wordInfoNothingInstalled(m_args.languageCode), m_tabArea);
        none->setObjectName(QStringLiteral("wordInfoNothingInstalled"));
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        none->setFont(m_style.bodyFont);
        none->setStyleSheet(QStringLiteral("color: %1; padding: 24px;").arg(m_style.bodyColor.name(QColor::HexArgb)));
        m_tabAreaLayout->addWidget(none);
        return;
    }
    // A changed set of tabs opens on the kind the sheet was asked for, or on the first tab if that
    // kind is not among them.
    if (fresh) {
        const auto opening = std::find(kinds.begin(), kinds.end(), m_openingKind);
        m_current = opening == kinds.end() ? 0 : int(opening - kinds.begin());
    }
    const int n = int(kinds.size());
    // Up to four tabs fit in one row. More are split in two with the odd one on top: 5 gives 3 and
    // 2, 7 gives 4 and 3.
    const std::vector<int> rows = n <= 4 ? std::vector<int>{n} : std::vector<int>{(n + 1) / 2, n / 2};
    m_tabRows = int(rows.size());
    int index = 0;
    for (int count : rows) {
        auto* row = new QWidget(m_tabArea);
        row->setObjectName(QStringLiteral("wordInfoTabRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("QWidget#wordInfoTabRow { background: %1; border-radius: 12px; }")
                               .arg(m_style.tabRowTint.name(QColor::HexArgb)));
        row->setMinimumHeight(48);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(4, 4, 4, 4);
        rowLayout->setSpacing(4);
        // The index runs on from one row to the next: with 5 kinds the first row gets 0 to 2 and
        // the second 3 and 4.
        for (int i = 0; i < count; ++i, ++index) {
            SheetButton::Look look;
            look.label = wordInfoKindLabel(kinds[size_t(index)], m_args.languageCode);
            look.font = m_style.tabLabelFont;
            look.minHeight = 40;
            auto* tab = new SheetButton(look, row);
            tab->setCheckable(true);
            tab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // The index is captured by value, since the variable goes on counting after this tab
            // is made.
            connect(tab, &QAbstractButton::clicked, this, [this, index] { selectTab(index); });
            rowLayout->addWidget(tab, 1);
            m_tabButtons.push_back(tab);
        }
        m_tabAreaLayout->addWidget(row);
    }
    // Pages are added in the order of the kinds, so one index serves m_kinds, m_tabButtons and the
    // stack. Each page starts its load as it is constructed, so the hidden ones load too.
    m_pages = new QStackedWidget(m_tabArea);
    for (WordInfoKind kind : kinds)
        m_pages->addWidget(new WordInfoKindPage(kind, wordInfoKindLabel(kind, m_args.languageCode), m_word, m_ctrl,
                                                m_args, m_style, m_pages));
    m_tabAreaLayout->addWidget(m_pages, 1);
    // The empty case has returned above, so n is at least 1 and the bounds are valid.
    m_current = std::clamp(m_current, 0, n - 1);
    m_pages->setCurrentIndex(m_current);
    refreshTabLooks();
}

// Shows the tab at the index and ignores one out of range, which also covers a sheet without
// pages. The controller hears of the choice only when byPress is set, so a switch made by code can
// leave the selected kind alone.
void WordInfoWidget::selectTab(int index, bool byPress)
{
    if (index < 0 || index >= int(m_kinds.size()))
        return;
    m_current = index;
    m_pages->setCurrentIndex(index);
    refreshTabLooks();
    if (byPress)
        m_ctrl.setSelectedKind(m_kinds[size_t(index)]);
}

// Changes only the colours and the checked state, on a copy of each tab's look. A click has
// already flipped the pressed tab's check, so it is set again here; pressing the current tab
// leaves it selected.
void WordInfoWidget::refreshTabLooks()
{
    for (int i = 0; i < int(m_tabButtons.size()); ++i) {
        SheetButton* tab = m_tabButtons[size_t(i)];
        SheetButton::Look look = tab->look();
        const bool selected = i == m_current;
        look.fill = selected ? m_style.selectedTabBackground : QColor(Qt::transparent);
        look.foreground = selected ? m_style.selectedTabTextColor : m_style.unselectedTabTextColor;
        tab->setLook(look);
        tab->setChecked(selected);
    }
}

QString WordInfoWidget::pageText(int index) const
{
    if (!m_pages || index < 0 || index >= m_pages->count())
        return {};
    // The cast holds because rebuildTabs puts nothing but WordInfoKindPage widgets in the stack.
    return static_cast<WordInfoKindPage*>(m_pages->widget(index))->shownText();
}

// Paints the sheet's rounded background itself; the dialog behind it is given a transparent one,
// so the corners stay clear.
void WordInfoWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 18, 18);
    painter.fillPath(shape, m_style.backgroundColor);
}

// Fills in what the arguments leave out, then opens the sheet. Without a context widget it does
// nothing and returns null.
zorva::ZorvaDialog* showWordInfoBottomSheet(QWidget* context, const WordRef& word, WordInfoSheetArgs args)
{
    if (!context)
        return nullptr;
    WordInfoCtrl& ctrl = args.ctrl ? *args.ctrl : WordInfoCtrl::instance();
    // Takes the shared reader only if there is one already. Otherwise the sheet does without: it
    // has the general title, and the tajweed page shows no ayah.
    if (!args.quranCtrl && QuranCtrl::hasInstance())
        args.quranCtrl = &QuranCtrl::instance();
    // The lessons button needs a widget that outlasts the sheet to open the list from.
    if (!args.opener)
        args.opener = context;
    const WordInfoKind kind = args.initialKind.value_or(ctrl.defaultKind());
    // Set before the sheet exists, so the sheet's own listener does not hear this change.
    ctrl.setSelectedKind(kind);
    // The word is played as the sheet opens, with false where a press of the word button passes
    // true.
    if (ctrl.isWordAudioAvailable())
        ctrl.playWordAudio(word, false);
    const WordInfoBottomSheetStyle style =
        WordInfoBottomSheetTheme::resolve(context, [&] { return WordInfoBottomSheetStyle::defaults(args.isDark); });
    const QSize window = context->window()->size();
    ReaderDialogOptions options;
    options.backgroundColor = QColor::fromRgba(0x00000000u);
    // Four fifths of the window's height, kept between 360 and 700: a window 1000 high gives 700,
    // one 600 high gives 480 and one 400 high gives 360.
    options.maxHeight = std::clamp(window.height() * 0.8, 360.0, 700.0);
    options.maxWidth = std::clamp(double(window.width()), 380.0, 720.0);
    options.semanticLabel = tSheetTitle(args.languageCode);
    return showReaderDialog(
        [&](zorva::ZorvaDialog* ) -> QWidget* {
            // The sheet's least width is the dialog's greatest width, but no more than 600: a
            // window 1920 wide gives a limit of 720 and a sheet of at least 600, one 500 wide
            // gives 500 for both.
            auto* sheet = new WordInfoWidget(word, kind, ctrl, args, style);
            // The sheet takes the room it is allowed rather than its content's least size.
            sheet->setMinimumSize(QSize(int(std::min(*options.maxWidth, 600.0)), int(*options.maxHeight)));
            // Nor is it sized to a wrapped line's height for its width.
            sheet->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
            return sheet;
        },
        context, options);
}

} // namespace mushafcore
