/*
 * Shows the ayat of a span as cards, each with its written commentary when there is one. Two loads
 * feed the pane: it reads the surah's ayat itself, while the written tafsir comes as a load object
 * from outside whose settled signal rebuilds the list. buildList waits for the ayat, but a written
 * tafsir that is missing, failed or still being read only changes the status area and leaves the
 * commentary out. Which groups are unfolded is kept in the pane, not in the cards, since each
 * rebuild makes new cards. Coroutines check after waiting that their object still lives.
 */
#include "features/audio_tafsir/tafsir_ayat_pane.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base/log.h"
#include "content/content_root.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/mushaf_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_accessible.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kAyatPanePadding = 16;
constexpr double kAyatTextSize = 22;
constexpr int kAyatCardGap = 12;
constexpr int kAyatCardRadius = 12;

bool ayatPaneArabic() { return !AppLocalizations::of().isEnglish(); }

// A span of 5 to 5 takes the single form with one number, 5 to 7 the range form with both. The
// digits follow the app's language.
QString ayatSpanLabel(AyahSpan span)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = ayatPaneArabic();
    if (span.first == span.last)
        return fillIn(l10n.atAyahSingle(), {{u"number", arabicDigits(span.first, arabic)}});
    return fillIn(l10n.atAyatRange(),
                  {{u"first", arabicDigits(span.first, arabic)}, {u"last", arabicDigits(span.last, arabic)}});
}

// A rounded box with the info icon and the note about the written tafsir.
class TafsirInfoBox : public QWidget {
public:
    explicit TafsirInfoBox(QWidget* parent = nullptr) : QWidget(parent)
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        auto* icon = new ZorvaIconView(QStringLiteral("info"), 20);
        icon->setColor(scheme.primary);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(content_ui::text(AppLocalizations::of().atWrittenInfo(), ZorvaTextRole::BodySmall), 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(scheme.primary, 0.07));
        painter.drawRoundedRect(QRectF(rect()), kAyatCardRadius, kAyatCardRadius);
    }
};

} // namespace

// --- the written tafsir's load

WrittenTafsirLoad::WrittenTafsirLoad(const ContentRoot& root, QObject* parent) : QObject(parent)
{
    // The read starts with the object. Whoever connects to settled later must look at the status
    // too, as the pane does by asking writtenStatus() in each buildList.
    fireAndForget(run(root), QStringLiteral("[audio-tafsir] written tafsir"));
}

QCoro::Task<> WrittenTafsirLoad::run(const ContentRoot& root)
{
    QPointer<WrittenTafsirLoad> self(this);
    std::optional<WrittenTafsir> loaded;
    QString error;
    bool failed = false;
    try {
        loaded = co_await WrittenTafsir::load(root);
    } catch (const std::exception& failure) {
        failed = true;
        error = QString::fromUtf8(failure.what());
    }
    if (!self)
        co_return;
    // An exception means failed, a load that returns no value means missing, and a value means
    // ready. The status, the tafsir and the error are all set before the signal, because its
    // listeners read them at once.
    m_status = failed ? Status::failed : loaded ? Status::ready : Status::missing;
    m_tafsir = std::move(loaded);
    m_error = error;
    emit settled();
}

// --- folded text

TafsirFoldedText::TafsirFoldedText(const QString& text, bool unfolded, std::function<void()> onToggle,
                                   QWidget* parent)
    : QWidget(parent), m_unfolded(unfolded)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The text layout breaks lines at a line separator, not at a line feed.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    m_text = content_ui::text(shown, ZorvaTextRole::BodyMedium);
    m_text->setObjectName(QStringLiteral("tafsirCommentary"));
    m_text->setTextDirection(Qt::RightToLeft);
    // 0 lifts the line limit; folded text stops at kFoldLines and ends in an ellipsis.
    m_text->setMaxLines(unfolded ? 0 : kFoldLines);
    m_text->setOverflow(ZorvaTextOverflow::Ellipsis);
    column->addWidget(m_text);
    const AppLocalizations& l10n = AppLocalizations::of();
    m_toggle = new ZorvaButton(ZorvaButton::Kind::Text, unfolded ? l10n.atLess() : l10n.atMore());
    m_toggle->setObjectName(QStringLiteral("tafsirFoldToggle"));
    if (onToggle)
        connect(m_toggle, &QPushButton::clicked, this, [onToggle = std::move(onToggle)] { onToggle(); });
    column->addWidget(m_toggle, 0, Qt::AlignLeading);
    // Hidden until place() has measured the text, since the final width is not known in the
    // constructor.
    m_toggle->hide();
}

// Changes the text in place, without a signal of its own. The button is placed again at the end
// because overflows() measures differently in each state.
void TafsirFoldedText::setUnfolded(bool unfolded)
{
    m_unfolded = unfolded;
    m_text->setMaxLines(unfolded ? 0 : kFoldLines);
    m_toggle->setText(unfolded ? AppLocalizations::of().atLess() : AppLocalizations::of().atMore());
    place();
}

// Tells whether the text is longer than its folded form, in either state. Folded, it is enough to
// ask if the text is cut. Unfolded, nothing is cut, so the lines are counted instead; otherwise
// the button would vanish after unfolding and the text could not be folded again. Before the first
// layout the size hint stands in for the width.
bool TafsirFoldedText::overflows() const
{
    const int width = m_text->width() > 0 ? m_text->width() : m_text->sizeHint().width();
    return m_unfolded ? m_text->lineCountAt(width) > kFoldLines : m_text->isCutAt(width);
}

void TafsirFoldedText::place() { m_toggle->setVisible(overflows()); }

// A narrower pane breaks the same text into more lines, so the need for the button is decided
// again at each new width.
void TafsirFoldedText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TafsirFoldedText::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    place();
}

// --- a group's card

TafsirAyahGroupCard::TafsirAyahGroupCard(int surah, const QString& surahName, QList<TafsirAyah> ayat,
                                         bool tafsirPresent, std::optional<QString> commentary, bool unfolded,
                                         std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent), m_surah(surah), m_surahName(surahName), m_records(std::move(ayat)),
      m_commentary(std::move(commentary))
{
    // Named after the group's first ayah: a card for ayat 3 to 5 is tafsirAyahGroup3. An empty
    // group gets 0.
    setObjectName(QStringLiteral("tafsirAyahGroup%1").arg(m_records.isEmpty() ? 0 : m_records.front().number));
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kAyatPanePadding, kAyatPanePadding, kAyatPanePadding, 4);
    column->setSpacing(10);

    // Each ayah, then its end sign and number in Arabic-Indic digits, in gold.
    const ZorvaTextStyle quran = ZorvaEduTheme::quranStyle(scheme.ink, kAyatTextSize);
    const ZorvaTextStyle mark = ZorvaEduTheme::quranStyle(ZorvaEduTheme::goldOn(palette()), kAyatTextSize);
    QList<ZorvaTextSpan> spans;
    for (const TafsirAyah& ayah : std::as_const(m_records)) {
        spans.append({ayah.text + QLatin1Char(' '), quran});
        spans.append({QString(QChar(0x06DD)) + arabicDigits(ayah.number, true) + QLatin1Char(' '), mark});
    }
    m_ayat = new ZorvaText(QString(), quran);
    m_ayat->setObjectName(QStringLiteral("tafsirAyat"));
    m_ayat->setSpans(spans);
    m_ayat->setTextDirection(Qt::RightToLeft);
    column->addWidget(m_ayat);

    // There are three cases: without a loaded tafsir the card holds the ayat alone, with a tafsir
    // that has no entry here it says so, and with an entry it shows the folded commentary.
    // m_folded is set only in the last case, so users of folded() must check for null.
    if (tafsirPresent) {
        column->addWidget(ZorvaRule::horizontal(1, 0.6));
        if (!m_commentary) {
            m_noTafsir = content_ui::text(l10n.atNoTafsirForAyah(), ZorvaTextRole::BodyMedium, scheme.hint);
            column->addWidget(m_noTafsir);
        } else {
            m_folded = new TafsirFoldedText(*m_commentary, unfolded, std::move(onToggle));
            column->addWidget(m_folded);
        }
    }

    auto* actions = new QHBoxLayout;
    actions->setSpacing(4);
    actions->addStretch();
    m_mushaf = new ZorvaButton(ZorvaButton::Kind::Text, l10n.atOpenInMushaf(), QStringLiteral("menu_book"));
    m_mushaf->setObjectName(QStringLiteral("tafsirOpenMushaf"));
    const int firstUq = m_records.isEmpty() ? 0 : m_records.front().uq;
    connect(m_mushaf, &QPushButton::clicked, this, [this, firstUq] {
        fireAndForget(openMushaf(this, std::nullopt, firstUq), QStringLiteral("[audio-tafsir] open in the mushaf"));
    });
    actions->addWidget(m_mushaf);
    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("tafsirCopy"));
    copy->setAutoRaise(true);
    copy->setCursor(Qt::PointingHandCursor);
    copy->setIcon(ZorvaIcons::icon(QStringLiteral("content_copy"), scheme.hint, 20));
    copy->setIconSize(QSize(20, 20));
    copy->setToolTip(l10n.atCopyTip());
    copy->setAccessibleName(l10n.atCopyTip());
    connect(copy, &QToolButton::clicked, this, [this] {
        // The notice appears only when the clipboard took the text. The text is put together at
        // the click, not when the card is built.
        if (SystemClipboard::writeOrLog(copyText()))
            content_ui::notice(this, AppLocalizations::of().atCopied());
    });
    m_copy = copy;
    actions->addWidget(copy);
    column->addLayout(actions);
}

// Builds the ayat in ornate brackets and then the reference. For ayat 1 and 2 that ends in "[name:
// 1–2]", for a single ayah in "[name: 1]". Commentary, if there is any, follows after an empty
// line, with the work's title on a last line. The digits here follow the app's language, unlike
// the ayah marks on the card, which stay Arabic-Indic.
QString TafsirAyahGroupCard::copyText() const
{
    const bool arabic = ayatPaneArabic();
    QStringList texts;
    for (const TafsirAyah& ayah : m_records)
        texts.append(ayah.text);
    const int first = m_records.isEmpty() ? 0 : m_records.front().number;
    const int last = m_records.isEmpty() ? 0 : m_records.back().number;
    QString text = QString(QChar(0xFD3F)) + texts.join(QLatin1Char(' ')) + QChar(0xFD3E) + QLatin1Char(' ');
    text += QLatin1Char('[') + m_surahName + QStringLiteral(": ") + arabicDigits(first, arabic);
    if (last != first)
        text += QChar(0x2013) + arabicDigits(last, arabic);
    text += QLatin1Char(']');
    if (m_commentary)
        text += QStringLiteral("\n\n") + *m_commentary + QStringLiteral("\n— ") + AppLocalizations::of().atWorkTitle();
    return text;
}

// --- the pane

TafsirAyatPane::TafsirAyatPane(int surah, QString surahName, AyahSpan span, WrittenTafsirLoad* written,
                               std::function<void()> onRetryWritten, QWidget* parent)
    : QWidget(parent), m_surah(surah), m_surahName(std::move(surahName)), m_span(span),
      m_onRetryWritten(std::move(onRetryWritten))
{
    setObjectName(QStringLiteral("tafsirAyatPane"));
    const AppLocalizations& l10n = AppLocalizations::of();
    // The order in which the pages are added matters: the other methods address them by index, 0
    // for loading, 1 for failure and 2 for the list.
    m_states = new QStackedLayout(this);
    auto* loading = new QWidget;
    auto* centre = new QVBoxLayout(loading);
    auto* ring = new ZorvaProgressRing(36);
    ring->setObjectName(QStringLiteral("tafsirAyatLoading"));
    ring->setAccessibleName(l10n.atLoadingAyat());
    m_loadingRing = ring;
    centre->addWidget(ring, 0, Qt::AlignCenter);
    m_states->addWidget(loading);
    m_failure = new ZorvaMessage(QStringLiteral("error"), l10n.atAyatFailed(), l10n.atTryAgain(),
                                 [this] { retryAyat(); });
    m_failure->setObjectName(QStringLiteral("tafsirAyatFailure"));
    m_states->addWidget(m_failure);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, kAyatPanePadding);
    m_column->setSpacing(kAyatCardGap);
    m_scroll = new ZorvaScrollArea(content);
    m_states->addWidget(m_scroll);
    // Only the missing state shows anything that depends on downloads, so other states ignore the
    // change. Just the status area is refilled, which leaves the cards and their scroll position
    // alone.
    if (SharedContentDownloads::get())
        connect(SharedContentDownloads::get(), &Observable::changed, this, [this] {
            if (writtenStatus() == WrittenTafsirLoad::Status::missing)
                buildStatus();
        });
    // Watched before the ayat are read, because the buildList at the end of that read already
    // looks at m_written.
    watch(written);
    fireAndForget(loadAyat(), QStringLiteral("[audio-tafsir] ayat"));
}

void TafsirAyatPane::setInputs(int surah, QString surahName, AyahSpan span, WrittenTafsirLoad* written)
{
    // Compared before watch() runs, as that overwrites m_written.
    const bool writtenChanged = written != m_written;
    m_surahName = std::move(surahName);
    if (writtenChanged)
        watch(written);
    // The unfolded groups are keyed by ayah number alone, so they mean nothing in another surah
    // and are dropped. The new list is built when the read ends, hence the early return.
    if (surah != m_surah) {
        m_surah = surah;
        m_span = span;
        m_expanded.clear();
        fireAndForget(loadAyat(), QStringLiteral("[audio-tafsir] ayat"));
        return;
    }
    // With the same span only a different load calls for a rebuild, and the unfolded groups are
    // kept.
    if (span == m_span) {
        if (writtenChanged)
            buildList();
        return;
    }
    // The whole surah is already in memory, so going from ayat 1 to 7 to ayat 8 to 12 needs no new
    // read. The list goes back to its top because its cards are now others.
    m_span = span;
    m_expanded.clear();
    buildList();
    m_scroll->verticalScrollBar()->setValue(0);
}

QString TafsirAyatPane::view() const
{
    switch (m_states->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 1: return QStringLiteral("failed");
    default: return QStringLiteral("list");
    }
}

// Having no load object counts as missing, which leads to the download offer.
WrittenTafsirLoad::Status TafsirAyatPane::writtenStatus() const
{
    return m_written ? m_written->status() : WrittenTafsirLoad::Status::missing;
}

void TafsirAyatPane::watch(WrittenTafsirLoad* written)
{
    // Without this the former load could still rebuild the list when it settles.
    if (m_written)
        disconnect(m_written, nullptr, this, nullptr);
    m_written = written;
    if (written)
        connect(written, &WrittenTafsirLoad::settled, this, &TafsirAyatPane::buildList);
}

void TafsirAyatPane::retryAyat() { fireAndForget(loadAyat(), QStringLiteral("[audio-tafsir] ayat")); }

// Reads the ayat of the current surah and ends in buildList, which picks the list or the failure
// page. It serves the first read, a change of surah and the retry button alike, so several reads
// can overlap and only the newest may finish.
QCoro::Task<> TafsirAyatPane::loadAyat()
{
    QPointer<TafsirAyatPane> self(this);
    // Say read 1 is still waiting when the surah changes and read 2 begins: m_attempt is then 2,
    // so read 1 returns without storing its ayat. The pending flag stays set for read 2.
    const int attempt = ++m_attempt;
    const int surah = m_surah;
    m_ayatPending = true;
    m_ayat.reset();
    m_states->setCurrentIndex(0);
    m_loadingRegion.say(m_loadingRing, AppLocalizations::of().atLoadingAyat());
    std::optional<QList<TafsirAyah>> ayat;
    QString error;
    try {
        QCoro::Task<QList<TafsirAyah>> reading = TafsirAyatSource::load()(surah);
        ayat = co_await std::move(reading);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    // The life check must come first, since m_attempt belongs to the pane.
    if (!self || attempt != m_attempt)
        co_return;
    m_ayatPending = false;
    m_loadingRegion.forget();
    if (!error.isEmpty())
        logLine(QStringLiteral("[audio-tafsir] ayat could not be read: ") + error);
    // After an exception this is still empty, and buildList answers that with the failure page.
    m_ayat = std::move(ayat);
    buildList();
}

// Rebuilds the heading, the status area and all cards from the current ayat, span and written
// tafsir. It may be called at any time: while ayat are pending it returns, and loadAyat calls it
// again once they are there.
void TafsirAyatPane::buildList()
{
    if (m_ayatPending)
        return;
    // A span of 1 to 7 needs at least 7 records. The check also keeps the mid() call below within
    // the list, as that takes the record of ayah n from index n - 1.
    if (!m_ayat || m_ayat->size() < m_span.last || m_span.first < 1) {
        m_states->setCurrentIndex(1);
        return;
    }
    const WrittenTafsirLoad::Status status = writtenStatus();
    // The list is built again for each new span, so a load that failed is remembered and its error
    // logged once.
    if (status == WrittenTafsirLoad::Status::failed && m_written && !m_logged.contains(m_written)) {
        m_logged.insert(m_written);
        logLine(QStringLiteral("[audio-tafsir] the written tafsir could not be read: ") + m_written->error());
    }
    // Points at the optional inside the load object instead of copying the tafsir. It is used only
    // within this call.
    const std::optional<WrittenTafsir>* tafsir =
        status == WrittenTafsirLoad::Status::ready && m_written ? &m_written->tafsir() : nullptr;
    const bool present = tafsir && tafsir->has_value();

    // takeAt hands over the layout item, which is deleted here, while its widget goes through
    // deleteLater. A rebuild may start from a click on a button inside this column, and that
    // button must outlive its own signal.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_cards.clear();

    // The heading.
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* intro = new QWidget;
    intro->setObjectName(QStringLiteral("tafsirAyatIntro"));
    auto* introColumn = new QVBoxLayout(intro);
    introColumn->setContentsMargins(kAyatPanePadding, kAyatPanePadding, kAyatPanePadding, 0);
    introColumn->setSpacing(6);
    ZorvaText* title = content_ui::text(l10n.atAyatExplained(), ZorvaTextRole::TitleMedium);
    title->setObjectName(QStringLiteral("tafsirAyatTitle"));
    title->setAccessibleName(l10n.atAyatExplained());
    markAccessibleHeading(title);
    introColumn->addWidget(title);
    m_spanLine = content_ui::text(m_surahName + detailJoiner(!AppLocalizations::of().isEnglish()) + ayatSpanLabel(m_span), ZorvaTextRole::BodySmall,
                                  scheme.hint);
    m_spanLine->setObjectName(QStringLiteral("tafsirSpanLine"));
    introColumn->addWidget(m_spanLine);
    introColumn->addWidget(new TafsirInfoBox);
    // The status has a widget of its own so that buildStatus can refill it later without
    // rebuilding the cards. Its layout must exist before buildStatus runs.
    m_statusArea = new QWidget;
    m_statusArea->setObjectName(QStringLiteral("tafsirWrittenStatus"));
    new QVBoxLayout(m_statusArea);
    m_statusArea->layout()->setContentsMargins(0, 0, 0, 0);
    introColumn->addWidget(m_statusArea);
    m_column->addWidget(intro);
    buildStatus();

    // The groups.
    QList<AyahSpan> groups;
    // With the tafsir, its own groups within the span decide the cards. Without it each ayah gets
    // a card: a span of 3 to 5 gives {3,3}, {4,4} and {5,5}.
    if (present) {
        groups = (*tafsir)->groups(m_surah, m_span);
    } else {
        for (int ayah = m_span.first; ayah <= m_span.last; ++ayah)
            groups.append({ayah, ayah});
    }
    for (const AyahSpan& group : std::as_const(groups)) {
        // For a group of 3 to 5 this is mid(2, 3), the records at indexes 2, 3 and 4.
        const QList<TafsirAyah> records = m_ayat->mid(group.first - 1, group.last - group.first + 1);
        const int key = group.first;
        // The group's commentary is looked up by its first ayah, which is also the key of its
        // folding state. The toggle callback stays empty because the button is connected just
        // below.
        auto* card = new TafsirAyahGroupCard(m_surah, m_surahName, records, present,
                                             present ? (*tafsir)->of(m_surah, group.first) : std::nullopt,
                                             m_expanded.contains(key), {});
        // Only this card changes: the others keep their place and their folding.
        if (TafsirFoldedText* folded = card->folded())
            connect(folded->toggleButton(), &QPushButton::clicked, this, [this, key, folded] {
                // remove() tells whether the key was there. The first click finds none, inserts it
                // and unfolds the text; the second removes it and folds the text again.
                if (!m_expanded.remove(key))
                    m_expanded.insert(key);
                folded->setUnfolded(m_expanded.contains(key));
            });
        m_column->addWidget(card);
        m_cards.append(card);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its cards
    // out.
    m_column->addStretch();
    m_states->setCurrentIndex(2);
}

// Refills the status area for the current state of the written tafsir. It is called for each new
// list and, while the pack is missing, whenever the downloads change.
void TafsirAyatPane::buildStatus()
{
    // Downloads can change before the first list has been built, when there is no area to fill
    // yet.
    if (!m_statusArea)
        return;
    QLayout* box = m_statusArea->layout();
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    switch (writtenStatus()) {
    case WrittenTafsirLoad::Status::reading: {
        auto* bar = new QProgressBar;
        // An empty range makes the bar show a busy animation, as the read reports no progress.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        box->addWidget(bar);
        break;
    }
    case WrittenTafsirLoad::Status::ready: break;
    case WrittenTafsirLoad::Status::missing: {
        // Nothing to offer when a loaded catalog does not list the pack.
        ContentDownloads* downloads = SharedContentDownloads::get();
        // Without a downloads object the catalog cannot be asked, and the text and the button are
        // shown all the same.
        if (downloads && downloads->isUnpublished(QString::fromLatin1(WrittenTafsir::kPackId)))
            break;
        ZorvaText* text = content_ui::text(l10n.atWrittenMissing(), ZorvaTextRole::BodySmall);
        text->setObjectName(QStringLiteral("tafsirWrittenMissing"));
        box->addWidget(text);
        box->addWidget(new PackDownloadButton(QString::fromLatin1(WrittenTafsir::kPackId)));
        break;
    }
    case WrittenTafsirLoad::Status::failed: {
        ZorvaText* text = content_ui::text(l10n.atWrittenFailed(), ZorvaTextRole::BodySmall, scheme.error);
        text->setObjectName(QStringLiteral("tafsirWrittenFailed"));
        box->addWidget(text);
        auto* retry = new ZorvaButton(ZorvaButton::Kind::Text, l10n.atTryAgain());
        retry->setObjectName(QStringLiteral("tafsirWrittenRetry"));
        // The pane does not read the tafsir again itself: it passes the click on, and a new load
        // object has to come in through setInputs.
        connect(retry, &QPushButton::clicked, this, [this] {
            if (m_onRetryWritten)
                m_onRetryWritten();
        });
        box->addWidget(retry);
        break;
    }
    }
}

} // namespace zorva
