// The tafsir window's tajweed tab, and the occasions-of-revelation window.
#include "mushafcore/ui/tafsir_window.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "core/l10n/reader_l10n.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/asbab_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/tafsir_ctrl.h"
#include "mushafcore/tajweed_aya_ctrl.h"
#include "quran/presentation/widgets/single_ayah_widget.h"
#include "quran/presentation/widgets/tafsir/tafsir_prose.h"
#include "quran/render/text_markup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mushafcore {

namespace {

constexpr qreal kTabAyahSize = 24;
constexpr int kAsbabWindowRadius = 16;

QFrame* tabDivider(const QColor& colour, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(2);
    // HexArgb writes the alpha too. Without it, the half-faded rule between two reports would be
    // drawn at full strength.
    line->setStyleSheet(QStringLiteral("background:%1;border:none").arg(colour.name(QColor::HexArgb)));
    return line;
}

QScrollArea* tabScroll(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    // The content follows the width of the viewport, so long text wraps and no sideways scrolling
    // is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selector reaches the scroll area and the content widget inside its viewport, so the
    // background painted behind them shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

SingleAyahInputs tabAyahInputs(const QuranCtrl& quran, int surah, int ayah, bool isDark, const QColor& colour,
                               std::optional<int> page)
{
    SingleAyahInputs inputs;
    inputs.surahNumber = surah;
    inputs.ayahNumber = ayah;
    inputs.isTajweed = quran.isTajweedShown();
    inputs.isDark = isDark;
    inputs.textColor = colour;
    inputs.fontSize = kTabAyahSize;
    // Passed on as given: the occasions window sends its pageIndex plus one, so 0 arrives as 1,
    // and the tajweed tab sends no page.
    inputs.pageIndex = page;
    inputs.textAlign = ParagraphAlign::centre;
    return inputs;
}

// The surah of an ayah by its unique number, 0 when none holds it.
int surahHolding(const QuranCtrl& quran, int uq)
{
    // The direct lookup answers first. Only when it gives surah 0 for a number other than 0 are
    // the ayahs of all surahs searched one by one.
    const int direct = quran.getAyahByUq(uq).surahNumber;
    if (direct != 0 || uq == 0)
        return direct;
    for (const SurahModel& surah : quran.surahs())
        for (const AyahModel& ayah : surah.ayahs)
            if (ayah.number == uq)
                return surah.number;
    return 0;
}

// A fixed 26 pixel icon. The SVG is fetched once at construction, and each paint only tints it
// again.
class AsbabIcon : public QWidget {
public:
    AsbabIcon(const QColor& colour, QWidget* parent)
        : QWidget(parent), m_colour(colour), m_svg(ReaderIcons::svg(QString(), QStringLiteral("menu_book")))
    {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ReaderIcons::paintTinted(painter, QRectF(rect()), m_svg, m_colour);
    }

private:
    QColor m_colour;
    QByteArray m_svg;
};

} // namespace

// --- the tajweed tab ----------------------------------------------------------------------

TajweedAyaTab::TajweedAyaTab(int ayahUQNumber, int ayahNumber, QuranCtrl& quran, TajweedAyaCtrl& tajweed, bool isDark,
                             TafsirStyle style, QString languageCode, QWidget* parent)
    : QWidget(parent), m_ayahUQNumber(ayahUQNumber), m_ayahNumber(ayahNumber), m_quran(&quran), m_tajweed(&tajweed),
      m_isDark(isDark), m_style(std::move(style)), m_lang(std::move(languageCode))
{
    setObjectName(QStringLiteral("tajweed_ayah_tab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    // Has to come after the layout is made, because build() and showMessage() reach it through
    // layout().
    build();
}

// Replaces whatever is shown with one centred message. Before build() has made the card, the
// message goes into the tab's own layout, afterwards into the card's.
void TajweedAyaTab::showMessage(const QString& text, bool interfaceDirection)
{
    QLayout* holder = m_cardLayout ? static_cast<QLayout*>(m_cardLayout) : layout();
    QWidget* owner = m_card ? m_card : this;
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The widget is hidden at once because deleteLater() only removes it when control is back in
    // the event loop.
    while (QLayoutItem* item = holder->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    auto* label = readerTextLabel(text, m_style.tajweedLabelStyle.font, m_style.tajweedLabelStyle.color, owner);
    label->setObjectName(QStringLiteral("tajweed_tab_message"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // With interfaceDirection false the text is right-to-left in every language. With true it
    // follows m_lang, so an English message reads left to right.
    label->setLayoutDirection(!interfaceDirection || qlIsRtl(m_lang) ? Qt::RightToLeft : Qt::LeftToRight);
    holder->addWidget(label);
    m_shown = text;
}

void TajweedAyaTab::build()
{
    m_surah = m_quran ? surahHolding(*m_quran, m_ayahUQNumber) : 0;
    // Stops before the card is made, so this message stands directly in the tab.
    if (m_surah == 0) {
        showMessage(ql::tajweedAyahNoSurah(m_lang), true);
        return;
    }
    const bool available = m_tajweed && m_tajweed->isAvailable();
    if (available) {
        // Not awaited: the tab shows what the note read below finds.
        QPointer<TajweedAyaCtrl> tajweed = m_tajweed;
        const int surah = m_surah;
        // Runs once the event loop is reached, after the constructor is done. With this as the
        // context, the timer is dropped if the tab goes first, and the QPointer covers a
        // controller that is gone by then.
        QTimer::singleShot(0, this, [tajweed, surah] {
            if (tajweed)
                zorva::fireAndForget(tajweed->prewarmSurah(surah), QStringLiteral("TajweedAyaRepository: prewarm"));
        });
    }
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("tajweed_tab_card"));
    // Lets Qt draw the style sheet's background and borders on a plain widget. The sheet names the
    // card by its id, so the widgets inside do not take on its borders.
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("#tajweed_tab_card{background:%1;border-top:1px solid %2;border-bottom:1px solid %2}")
                              .arg(m_style.pageBackgroundColor.name(QColor::HexArgb), m_style.borderColor.name(QColor::HexArgb)));
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(12, 12, 12, 12);
    layout()->addWidget(m_card);
    // The card exists by now, so the message lands inside it. No note is requested and no notice
    // is listened for on this path.
    if (!available) {
        // What is missing, then what brings it.
        showMessage(ql::tajweedAyahNotInstalled(m_lang) + QLatin1Char('\n') + ql::tajweedAyahFromPack(m_lang), true);
        return;
    }
    // Connected before the first read, so a data notice that comes while that read is waiting
    // starts a new one.
    connect(m_tajweed, &TajweedAyaCtrl::notified, this, [this](const QStringList& ids) {
        if (ids.contains(TajweedAyaCtrl::kDataId))
            fillNote();
    });
    fillNote();
}

void TajweedAyaTab::fillNote()
{
    if (!m_tajweed || !m_quran)
        return;
    // Numbers each read so that only the newest may fill the card. If read 4 returns after read 5
    // has started, it finds m_request at 5 and leaves without touching anything.
    const int request = ++m_request;
    // Also while the note is read.
    showMessage(ql::tajweedAyahNoData(m_lang), false);
    QPointer<TajweedAyaTab> self(this);
    // The lambda captures nothing on purpose: a coroutine copies its parameters into its own
    // frame, while captures would die with the temporary lambda at the end of this statement, with
    // the read still waiting.
    [](QPointer<TajweedAyaTab> self, int request, QPointer<TajweedAyaCtrl> tajweed, int ayah, int surah) -> QCoro::Task<> {
        std::optional<TajweedAyahInfo> info;
        std::optional<QString> failure;
        try {
            info = co_await tajweed->getAyahInfo(ayah, surah);
        } catch (const std::exception& error) {
            // Only kept here. It is shown after the check below, since the tab may be gone once
            // the wait ends.
            failure = QString::fromUtf8(error.what());
        }
        // Must come first after the wait, before any member is used: the tab can be deleted or a
        // newer read started in the meantime.
        if (!self || self->m_request != request)
            co_return;
        if (failure) {
            self->showMessage(ql::tajweedAyahLoadFailed(self->m_lang) + u'\n' + *failure, false);
            co_return;
        }
        // A missing or blank note leaves the "no data" message that was put up before the read.
        if (!info || info->content.trimmed().isEmpty())
            co_return;
        // The note: the ayah, a rule, then the note as selectable text.
        QVBoxLayout* holder = self->m_cardLayout;
        while (QLayoutItem* item = holder->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        QScrollArea* scroll = tabScroll(self->m_card);
        // Made without a parent, as setWidget() below hands it to the scroll area.
        auto* column = new QWidget;
        column->setLayoutDirection(Qt::RightToLeft);
        auto* rows = new QVBoxLayout(column);
        rows->setSpacing(12);
        auto* verse = new SingleAyahWidget(
            *self->m_quran,
            tabAyahInputs(*self->m_quran, surah, info->ayahNumber, self->m_isDark, self->m_style.textColor, std::nullopt),
            column);
        verse->setObjectName(QStringLiteral("tajweed_tab_ayah"));
        rows->addWidget(verse);
        rows->addWidget(tabDivider(self->m_style.dividerColor, column));
        TextStyle note;
        note.color = self->m_style.ayahTextStyle.color;
        // The style's font has to be sized in pixels, because pixelSize() gives -1 for one sized
        // in points.
        note.fontSize = self->m_style.ayahTextStyle.font.pixelSize();
        QLabel* content = markedContentLabel(buildMarkedContentSpan(note, info->content), self->m_style.ayahTextStyle.font,
                                             self->m_style.ayahTextStyle.lineHeight, column);
        content->setObjectName(QStringLiteral("tajweed_tab_note"));
        rows->addWidget(content);
        // Takes up the spare height, so a short note stays at the top.
        rows->addStretch(1);
        // Set only after the column has its layout and rows, since QScrollArea does not show a
        // widget whose layout is added later.
        scroll->setWidget(column);
        holder->addWidget(scroll);
        self->m_shown = info->content;
    }(self, request, m_tajweed, m_ayahNumber, m_surah);
}

// --- the occasions window -------------------------------------------------------------------

QCoro::Task<> ShowTafsirExtension::showAsbabOnTap(int ayahNumber, int ayahUQNumber, QWidget* context,
                                                  std::optional<TafsirStyle> style, bool isDark, int pageIndex,
                                                  TafsirWindowReader reader)
{
    // Loading can suspend this task, and the widget may be destroyed before it resumes, so it is
    // held by a guarded pointer.
    QPointer<QWidget> guarded(context);
    // Filled before the wait, while context is still known to exist. The result must hold an
    // occasions controller, which is used right below without a check.
    const TafsirWindowReader filled = reader.filled(context);
    QPointer<AsbabCtrl> asbab(filled.asbab);
    co_await filled.asbab->ensureLoaded();
    // Nothing opens if the widget was closed or hidden during loading, or if the controller has
    // gone.
    if (!guarded || !guarded->isVisible() || !asbab)
        co_return;
    TafsirWindowArgs args;
    args.ayahNumber = ayahNumber;
    args.ayahUQNumber = ayahUQNumber;
    args.pageIndex = pageIndex;
    args.isDark = isDark;
    args.style = resolveTafsirStyle(guarded, style, isDark).style;
    args.reader = filled;
    args.applicationWindow = QSizeF(guarded->window()->size());
    // The ShowAsbab constructor works out its fixed size from the same applicationWindow, so the
    // window and the dialog's limits agree.
    const QSizeF size = windowSize(args.applicationWindow);
    ReaderDialogOptions options;
    // The dialog itself stays clear, because ShowAsbab paints its own rounded background.
    options.backgroundColor = QColor(0, 0, 0, 0);
    options.maxWidth = size.width();
    options.maxHeight = size.height();
    options.semanticLabel = ql::asbabWindowTitle(filled.languageCode);
    QPointer<zorva::ZorvaDialog> dialog =
        showReaderDialog([args](zorva::ZorvaDialog*) -> QWidget* { return new ShowAsbab(args); }, guarded, options);
    // Keeps the task going until the dialog is closed. A dialog that did not open ends it at once.
    if (dialog)
        co_await dialog->result();
}

ShowAsbab::ShowAsbab(TafsirWindowArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("asbab_window"));
    setLayoutDirection(Qt::RightToLeft);
    // Leaves the corners outside the rounded shape drawn in paintEvent() see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(ShowTafsirExtension::windowSize(m_args.applicationWindow).toSize());
    const QString lang = m_args.reader.languageCode;
    const TafsirStyle& style = m_args.style;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 14);
    column->setSpacing(8);
    auto* header = new QHBoxLayout();
    header->addWidget(new AsbabIcon(style.textColor, this));
    auto* title = readerTextLabel(ql::asbabWindowTitle(lang), readerUiFont(lang, 18, QFont::Bold), style.textColor, this);
    title->setObjectName(QStringLiteral("asbab_window_title"));
    header->addWidget(title, 1);
    header->addWidget(new TafsirCloseButton(style.textColor, ql::tafsirWindowClose(lang), 34,
                                            QStringLiteral("asbab_window_close"), this));
    column->addLayout(header);
    column->addWidget(tabDivider(style.dividerColor, this));
    // Only what is in this holder is replaced later, while the header and its rule stay. It has to
    // exist before rebuildContent() adds to it.
    m_contentHolder = new QVBoxLayout();
    column->addLayout(m_contentHolder, 1);
    rebuildContent();
    // The text size is fixed when the content is built, so a change of font size builds it again.
    // Without a tafsir controller there is nothing to follow, and the default size is used.
    if (m_args.reader.tafsir)
        connect(m_args.reader.tafsir, &TafsirCtrl::updated, this, [this](const QStringList& tags) {
            if (tags.contains(TafsirCtrl::kFontSizeTag))
                rebuildContent();
        });
}

void ShowAsbab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kAsbabWindowRadius, kAsbabWindowRadius);
    painter.fillPath(path, m_args.style.backgroundColor);
}

void ShowAsbab::rebuildContent()
{
    // The old content may still be in the layout until deleteLater() takes effect, but a hidden
    // widget takes no room there, so the new one gets the full space.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    const TafsirStyle& style = m_args.style;
    // A missing controller counts as no reports and leads to the "none" message.
    const std::vector<AsbabEntry> reports =
        m_args.reader.asbab ? m_args.reader.asbab->forAyah(m_args.ayahUQNumber) : std::vector<AsbabEntry>{};
    // Emptied on each rebuild, or every change of font size would add the same reports again.
    m_reports.clear();
    if (reports.empty()) {
        auto* none = readerTextLabel(ql::asbabWindowNone(m_args.reader.languageCode),
                                     readerUiFont(QStringLiteral("ar"), 16), style.textColor, this);
        none->setObjectName(QStringLiteral("asbab_window_none"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        // Remembered here as on the path with reports, so that the next rebuild can remove it.
        m_content = none;
        m_shown = none->text();
        m_contentHolder->addWidget(none, 1);
        return;
    }
    QScrollArea* scroll = tabScroll(this);
    auto* column = new QWidget;
    column->setLayoutDirection(Qt::RightToLeft);
    auto* rows = new QVBoxLayout(column);
    rows->setSpacing(12);
    QuranCtrl* quran = m_args.reader.quran;
    if (quran) {
        auto* verse = new SingleAyahWidget(*quran,
                                           tabAyahInputs(*quran, surahHolding(*quran, m_args.ayahUQNumber),
                                                         m_args.ayahNumber, m_args.isDark, style.textColor,
                                                         m_args.pageIndex + 1),
                                           column);
        verse->setObjectName(QStringLiteral("asbab_window_ayah"));
        rows->addWidget(verse);
    }
    rows->addWidget(tabDivider(style.dividerColor, column));
    const double size = m_args.reader.tafsir ? m_args.reader.tafsir->fontSize() : TafsirCtrl::kDefaultFontSize;
    const TafsirTextStyle base = tafsirBodyTextStyle(style, size);
    QColor faint = style.dividerColor;
    // Rules between reports have half the alpha of the one under the verse: 0.8 becomes 0.4.
    faint.setAlphaF(faint.alphaF() * 0.5f);
    for (size_t i = 0; i < reports.size(); ++i) {
        // The rule goes before each report but the first, so three reports get two rules.
        if (i > 0)
            rows->addWidget(tabDivider(faint, column));
        const std::vector<StyledSpan> spans = toStyledText(reports[i].text, m_args.isDark, style.textColor);
        ArabicProse* report = tafsirProse(spans, base, Qt::RightToLeft, column);
        report->setObjectName(QStringLiteral("asbab_report"));
        rows->addWidget(report);
        // Taken from the same spans as the widget above, so the recorded text and the displayed
        // report share one source.
        m_reports << tafsirShownText(spans);
    }
    QColor muted = style.textColor;
    muted.setAlphaF(0.6f);
    auto* source = readerTextLabel(ql::asbabWindowSource(m_args.reader.languageCode),
                                   readerUiFont(QStringLiteral("ar"), 12), muted, column);
    source->setObjectName(QStringLiteral("asbab_window_source"));
    source->setAlignment(Qt::AlignCenter);
    source->setWordWrap(true);
    rows->addWidget(source);
    rows->addStretch(1);
    scroll->setWidget(column);
    m_content = scroll;
    // Follows the order on screen, reports and then the source line. The verse is not part of it.
    m_shown = m_reports.join(u'\n') + u'\n' + source->text();
    m_contentHolder->addWidget(scroll, 1);
}

} // namespace mushafcore
