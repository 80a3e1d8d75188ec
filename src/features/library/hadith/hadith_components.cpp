/*
 * Builds the widgets the hadith screens share: a round bar button, a hadith's card, a chapter row,
 * and two dialog windows for choosing a chapter or a number. The windows read from a
 * `HadithService` and report a choice by closing the dialog around them with a value, which the
 * `show…` coroutines unpack into an optional. The cards are one ink well with labels and icons
 * that let clicks through, so nearly the whole surface acts as one button. Labels take language
 * and colours when built, while painted grounds read the palette at each paint. `loadForScreen`
 * and `loadingFrame` serve the stage before the data is there.
 */
#include "features/library/hadith/hadith_components.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kHadithTitleIcon = 24;
constexpr int kHadithLeadingIcon = 22;
constexpr int kHadithChevron = 20;
constexpr int kHadithWindowPadding = 20;
constexpr double kHadithCurrentTint = 0.10;
// Relative to the surrounding text, so a line of size 20 gets separators of size 27.
constexpr double kHadithSeparatorScale = 1.35;

// An icon that lets clicks through to the ink well under it.
ZorvaIconView* hadithPassiveIcon(const QString& name, int size, const QColor& colour)
{
    auto* icon = new ZorvaIconView(name, size);
    icon->setColor(colour);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

// Passes mouse events through, like the icons, so a click on the words still reaches the ink well.
// A `lines` of zero or less leaves the text without a limit or ellipsis.
ZorvaText* hadithLine(const QString& text, ZorvaTextRole role, std::optional<QColor> colour, int lines)
{
    ZorvaText* shown = content_ui::text(text, role, colour);
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (lines > 0) {
        shown->setMaxLines(lines);
        shown->setOverflow(ZorvaTextOverflow::Ellipsis);
    }
    return shown;
}

ZorvaIconView* hadithForwardChevron(const QColor& colour)
{
    ZorvaIconView* chevron = hadithPassiveIcon(QStringLiteral("chevron_right"), kHadithChevron, colour);
    // The arrow means "forward", so it has to point left when the layout runs right to left.
    chevron->setMirroredInRightToLeft(true);
    return chevron;
}

// The title row of both windows: an icon and the title.
QWidget* hadithWindowTitle(const QString& icon, const QString& title)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("hadithWindowTitle"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    // The row has no parent yet, so the colour comes from the application's palette.
    const ZorvaScheme scheme(qApp->palette());
    line->addWidget(hadithPassiveIcon(icon, kHadithTitleIcon, scheme.primary), 0, Qt::AlignVCenter);
    ZorvaText* heading = content_ui::text(title, ZorvaTextRole::TitleMedium);
    heading->setObjectName(QStringLiteral("hadithWindowHeading"));
    line->addWidget(heading, 1, Qt::AlignVCenter);
    return row;
}

} // namespace

namespace hadith_ui {

bool arabicInterface()
{
    // Every interface language other than English is treated as Arabic, for texts as well as
    // digits.
    return !AppLocalizations::of().isEnglish();
}

QString withShortcut(const QString& message, const QString& shortcutLabel)
{
    // The order of the two parts is left to the localized pattern, since languages may place the
    // shortcut differently.
    return fillIn(AppLocalizations::of().hadithWithShortcut(), {{u"message", message}, {u"shortcut", shortcutLabel}});
}

void setSeparatedText(ZorvaText* shown, const QString& text)
{
    // Only Arabic-Indic digits look like the dots; English keeps its plain separators.
    if (!arabicInterface()) {
        shown->setText(text);
        return;
    }
    // The separators start from the style the widget has now, so a caller that changes the style,
    // for instance to bold, has to do so before this call.
    ZorvaTextStyle separator = shown->textStyle();
    separator.size *= kHadithSeparatorScale;
    separator.weight = int(QFont::Bold);
    separator.color = ZorvaScheme(shown->palette()).primary;
    QList<ZorvaTextSpan> spans;
    QString run;
    // Cuts the text at each dot: "A • 12" becomes "A ", "•" and " 12", where only the middle span
    // has a style of its own. Joined again, the spans give the original text.
    for (const QChar c : text) {
        if (c == QChar(0x2022) || c == QChar(0x00B7)) {
            // Handing over the run also empties it for the next piece. The check avoids an empty
            // span when the text starts with a dot or two dots stand together.
            if (!run.isEmpty())
                spans.append({std::exchange(run, QString()), std::nullopt});
            spans.append({QString(c), separator});
        } else {
            run += c;
        }
    }
    // The text after the last dot has no dot behind it to push it out, so it is added here.
    if (!run.isEmpty())
        spans.append({run, std::nullopt});
    shown->setSpans(spans);
}

// Reduces a load to success or failure: a missing root and any exception from the load are logged
// and give false. The loaded list itself is not handed on. The service and the root must live
// until the task ends; the prefix is taken by value so that it survives suspension.
QCoro::Task<bool> loadForScreen(HadithService& service, const ContentRoot* root, QString logPrefix)
{
    if (!root) {
        logLine(logPrefix + QStringLiteral("no content root"));
        co_return false;
    }
    try {
        QCoro::Task<QList<Hadith>> loading = service.load(*root);
        co_await std::move(loading);
    } catch (...) {
        logLine(logPrefix + errorText(std::current_exception()));
        co_return false;
    }
    co_return true;
}

// Gives `page` its layout, so the page must not have one already. The caller gets the parts back,
// to add its own content to `body` and switch between loading, failure and content.
LoadingFrame loadingFrame(QWidget* page, QWidget* actions, const QString& failureName, std::function<void()> retry)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    LoadingFrame frame;
    frame.bar = content_ui::pageBar(page, t.hadithTitle(), {actions});
    column->addWidget(frame.bar);
    auto* holder = new QWidget;
    frame.body = new QStackedLayout(holder);
    column->addWidget(holder, 1);
    frame.loading = new QWidget;
    auto* centre = new QVBoxLayout(frame.loading);
    centre->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignCenter);
    // The first widget added to a stacked layout becomes the current one, so the ring shows until
    // the caller switches.
    frame.body->addWidget(frame.loading);
    frame.failure = new ZorvaMessage(QStringLiteral("error_outline"), t.hadithLoadFailed(), t.hadithTryAgain(),
                                     std::move(retry));
    frame.failure->setObjectName(failureName);
    frame.body->addWidget(frame.failure);
    return frame;
}

} // namespace hadith_ui

// A title wins over everything, even for an id below 1. Without one, ids below 1 are named as the
// introduction and the others by number, in the interface's digits.
QString hadithChapterName(const AppLocalizations& t, const HadithChapter& chapter, bool arabic)
{
    if (const std::optional<QString> title = chapter.title(arabic))
        return *title;
    if (chapter.id < 1)
        return t.hadithIntroduction();
    return fillIn(t.hadithBookNumbered(), {{u"id", arabicDigits(chapter.id, arabic)}});
}

QString hadithChapterSummary(const AppLocalizations& t, const HadithChapter& chapter, bool arabic)
{
    // The numbers go in with ordinary digits, and the finished sentence is converted as a whole,
    // so the count and both ends of the range always use the same digits.
    const QString summary =
        t.hadithChapterSummary(chapter.count, QString::number(chapter.fromNumber), QString::number(chapter.toNumber));
    return arabic ? shapeArabicDigits(summary) : summary;
}

// --- the page bar's buttons ---

HadithBarButton::HadithBarButton(const QString& icon, const QString& tooltip, QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    // A radius of half the side makes the ink well a circle.
    m_well = new ZorvaInkWell(kSize / 2.0, this);
    m_well->setFixedSize(kSize, kSize);
    m_well->setToolTip(tooltip);
    // The button shows only an icon, so the tooltip's words also serve as its name for screen
    // readers.
    m_well->setAccessibleName(tooltip);
    m_icon = new ZorvaIconView(icon, kIcon, m_well);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The icon is a plain child outside any layout and is centred by hand; the fixed sizes keep
    // this position valid.
    m_icon->move((kSize - kIcon) / 2, (kSize - kIcon) / 2);
}

QAbstractButton* HadithBarButton::button() const
{
    return m_well;
}

void HadithBarButton::setIcon(const QString& icon, std::optional<QColor> colour)
{
    m_icon->setName(icon);
    // Leaving the colour out still calls `setColor`, with an invalid colour, so the call is not
    // skipped.
    m_icon->setColor(colour.value_or(QColor()));
}

QString HadithBarButton::iconName() const
{
    return m_icon->name();
}

// --- a hadith's card ---

HadithTile::HadithTile(const HadithService& service, Props props, QWidget* parent)
    : QWidget(parent), m_hadith(std::move(props.hadith))
{
    setObjectName(QStringLiteral("hadithTile"));
    const bool arabic = hadith_ui::arabicInterface();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // All the card's content goes into the ink well's own layout, which makes the card a single
    // click target.
    m_tap = new ZorvaInkWell(hadith_ui::kTileRadius);
    m_tap->setObjectName(QStringLiteral("hadithTileTap"));
    m_tap->setAccessibleName(m_hadith.reference(arabic));
    outer->addWidget(m_tap);
    auto* column = new QVBoxLayout(m_tap);
    column->setContentsMargins(hadith_ui::kTilePadding, hadith_ui::kTilePadding - 2, hadith_ui::kTilePadding,
                               hadith_ui::kTilePadding);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(props.icon.isEmpty()
                          ? hadithPassiveIcon(QStringLiteral("format_quote"), kHadithLeadingIcon, scheme.hint)
                          : hadithPassiveIcon(props.icon, kHadithLeadingIcon, scheme.primary),
                      0, Qt::AlignVCenter);
    m_reference = hadithLine(m_hadith.reference(arabic), ZorvaTextRole::TitleSmall, std::nullopt, 1);
    m_reference->setObjectName(QStringLiteral("hadithTileReference"));
    ZorvaTextStyle bold = m_reference->textStyle();
    bold.weight = int(QFont::Bold);
    m_reference->setTextStyle(bold);
    // `hadithLine` has already set this text; it is set again to enlarge the dots, and only after
    // the bold style, because the separator style is copied from the widget's current one.
    hadith_ui::setSeparatedText(m_reference, m_hadith.reference(arabic));
    header->addWidget(m_reference, 1, Qt::AlignVCenter);
    // A caller's widget takes the chevron's place and passes to the card through the layout. It is
    // not made transparent for the mouse here, unlike the chevron.
    if (props.trailing) {
        header->addWidget(props.trailing, 0, Qt::AlignVCenter);
    } else {
        header->addWidget(hadithForwardChevron(scheme.hint), 0, Qt::AlignVCenter);
    }
    column->addLayout(header);

    // A hadith that belongs to no known chapter run gets no chapter line, so the text follows
    // directly below the header.
    if (const std::optional<HadithChapter> chapter = service.chapterOf(m_hadith)) {
        m_chapter = hadithLine(hadithChapterName(AppLocalizations::of(), *chapter, arabic), ZorvaTextRole::LabelLarge,
                               scheme.primary, 1);
        m_chapter->setObjectName(QStringLiteral("hadithTileChapter"));
        column->addWidget(m_chapter);
    }

    // The interface's language first, the other text when that one is empty; each in its own direction.
    const bool showArabic = arabic ? !m_hadith.arabic.isEmpty() : m_hadith.english.isEmpty();
    // When both texts are empty, an empty line is shown without failing.
    const QString body = showArabic ? m_hadith.arabic : m_hadith.english;
    m_body = hadithLine(body, ZorvaTextRole::BodyMedium, std::nullopt, hadith_ui::kTextLines);
    m_body->setObjectName(QStringLiteral("hadithTileText"));
    // The direction follows the language of the text shown, not the interface: an English text in
    // an Arabic interface still starts at the left.
    m_body->setTextDirection(showArabic ? Qt::RightToLeft : Qt::LeftToRight);
    m_body->setLayoutDirection(showArabic ? Qt::RightToLeft : Qt::LeftToRight);
    column->addWidget(m_body);

    // Without a handler nothing is connected. With one, the tile is the connection's context, so
    // the handler cannot run once the tile is gone.
    if (props.onTap)
        connect(m_tap, &QAbstractButton::clicked, this, std::move(props.onTap));
}

void HadithTile::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    content_ui::paintCard(*this, hadith_ui::kTileRadius, scheme.surface, scheme.divider);
}

// --- a chapter run's row ---

HadithChapterTile::HadithChapterTile(HadithChapter chapter, bool current, std::function<void()> onTap,
                                     QWidget* parent)
    : QWidget(parent), m_chapter(std::move(chapter)), m_current(current)
{
    setObjectName(QStringLiteral("hadithChapterTile"));
    const bool arabic = hadith_ui::arabicInterface();
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tap = new ZorvaInkWell(hadith_ui::kTileRadius);
    m_tap->setObjectName(QStringLiteral("hadithChapterTap"));
    outer->addWidget(m_tap);
    auto* row = new QHBoxLayout(m_tap);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);

    // The badge widget only reserves the space and holds the number. Its round ground is painted
    // by the tile's `paintEvent`, which finds it by this object name, so both places have to
    // change together.
    auto* badge = new QWidget;
    badge->setObjectName(QStringLiteral("hadithChapterBadge"));
    badge->setFixedSize(hadith_ui::kBadgeSize, hadith_ui::kBadgeSize);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inBadge = new QVBoxLayout(badge);
    inBadge->setContentsMargins(4, 4, 4, 4);
    // Ids below 1 get a book icon in place of a number, the same limit at which
    // `hadithChapterName` falls back to the introduction.
    if (m_chapter.id >= 1) {
        // Scaled to fit: a long id gets a smaller size rather than being cut.
        const QString digits = arabicDigits(m_chapter.id, arabic);
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::LabelLarge);
        style.color = scheme.primary;
        style.weight = int(QFont::Bold);
        // The limit is 19.2 for one or two digits, 12.8 for three and 9.6 for four; the label
        // style's own size applies when it is smaller. Counting at least two digits keeps a single
        // digit from being allowed a larger size than a pair.
        style.size = std::min(style.size, 24.0 / std::max<qsizetype>(2, digits.size()) * 1.6);
        auto* number = new ZorvaText(digits, style);
        number->setObjectName(QStringLiteral("hadithChapterNumber"));
        number->setAlignment(Qt::AlignHCenter);
        number->setAttribute(Qt::WA_TransparentForMouseEvents);
        inBadge->addWidget(number, 0, Qt::AlignCenter);
    } else {
        inBadge->addWidget(hadithPassiveIcon(QStringLiteral("menu_book"), 18, scheme.primary), 0, Qt::AlignCenter);
    }
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = hadithChapterName(t, m_chapter, arabic);
    m_tap->setAccessibleName(name);
    m_title = hadithLine(name, ZorvaTextRole::TitleSmall, std::nullopt, 2);
    m_title->setObjectName(QStringLiteral("hadithChapterTitle"));
    texts->addWidget(m_title);
    m_summary = hadithLine(hadithChapterSummary(t, m_chapter, arabic), ZorvaTextRole::BodySmall, scheme.hint, 1);
    m_summary->setObjectName(QStringLiteral("hadithChapterSummary"));
    // Lays the same text again in spans so that its dots stand out beside Arabic digits.
    hadith_ui::setSeparatedText(m_summary, m_summary->text());
    texts->addWidget(m_summary);
    row->addLayout(texts, 1);
    row->addWidget(m_current ? hadithPassiveIcon(QStringLiteral("bookmark"), kHadithChevron, scheme.primary)
                             : hadithForwardChevron(scheme.hint),
                   0, Qt::AlignVCenter);
    if (onTap)
        connect(m_tap, &QAbstractButton::clicked, this, std::move(onTap));
}

void HadithChapterTile::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_current) {
        // The row's tint is painted before the badge's ground, which then lies on top of it. Child
        // widgets are painted after their parent, so the number ends up above both.
        painter.setBrush(withOpacity(scheme.primary, kHadithCurrentTint));
        painter.drawRoundedRect(QRectF(rect()), hadith_ui::kTileRadius, hadith_ui::kTileRadius);
    }
    // The badge's round ground, in a light tint of the primary colour.
    if (auto* badge = findChild<QWidget*>(QStringLiteral("hadithChapterBadge"))) {
        // The badge sits inside the ink well, so its own position is relative to that and must be
        // mapped to the tile.
        const QRect area(badge->mapTo(this, QPoint(0, 0)), badge->size());
        painter.setBrush(withOpacity(scheme.primary, 0.12));
        painter.drawEllipse(area);
    }
}

// --- the chapter index ---

HadithChaptersWindow::HadithChaptersWindow(const HadithService& service, HadithBook book,
                                           std::optional<HadithChapter> current, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hadithChaptersWindow"));
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = hadith_ui::arabicInterface();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kHadithWindowPadding, kHadithWindowPadding, kHadithWindowPadding, 12);
    column->setSpacing(8);
    column->addWidget(hadithWindowTitle(QStringLiteral("list"), t.hadithBooksIndex()));
    ZorvaText* collection = content_ui::text(HadithBookX::name(book, arabic), ZorvaTextRole::BodyMedium, scheme.hint);
    collection->setObjectName(QStringLiteral("hadithChaptersCollection"));
    column->addWidget(collection);
    column->addWidget(ZorvaRule::horizontal());

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(4);
    // Chapters are compared by key. With no current chapter the key stays empty, and the check
    // below then marks no row, even if a chapter's key were empty too.
    const QString currentKey = current ? current->key() : QString();
    for (const HadithChapter& chapter : service.chaptersFor(book)) {
        const bool isCurrent = !currentKey.isEmpty() && chapter.key() == currentKey;
        // Each row keeps its own copy of the chapter and closes the surrounding dialog with it.
        // Outside a dialog a tap does nothing.
        auto* tile = new HadithChapterTile(chapter, isCurrent, [this, chapter] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->done(QVariant::fromValue(chapter));
        });
        // Should several rows match, all are drawn as current, but the list scrolls to the first.
        if (isCurrent && !m_currentTile)
            m_currentTile = tile;
        m_tiles.append(tile);
        rows->addWidget(tile);
    }
    // Keeps a short list at the top instead of spreading its rows over the height.
    rows->addStretch(1);
    m_scroll = new ZorvaScrollArea(list);
    m_scroll->setObjectName(QStringLiteral("hadithChaptersList"));
    column->addWidget(m_scroll, 1);
}

void HadithChaptersWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list moves by itself once at most, so showing the window again leaves the reader's
    // scroll position alone.
    if (m_scrolled || !m_currentTile)
        return;
    m_scrolled = true;
    // After the first frame, once the rows have their places: the current run centred.
    QTimer::singleShot(0, this, [this] {
        if (!m_currentTile)
            return;
        // The margin asks for equal room above and below the row: a viewport of 400 and a row of
        // 60 give 170. A row taller than the viewport gives 0 instead of a negative margin.
        const int margin = std::max(0, (m_scroll->viewport()->height() - m_currentTile->height()) / 2);
        m_scroll->ensureWidgetVisible(m_currentTile, 0, margin);
    });
}

// --- the jump to a number ---

HadithJumpWindow::HadithJumpWindow(const HadithService& service, QList<HadithBook> books, HadithBook initial,
                                   QWidget* parent)
    : QWidget(parent), m_service(service), m_books(std::move(books)), m_book(initial)
{
    setObjectName(QStringLiteral("hadithJumpWindow"));
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = hadith_ui::arabicInterface();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kHadithWindowPadding, kHadithWindowPadding, kHadithWindowPadding,
                               kHadithWindowPadding);
    column->setSpacing(12);
    column->addWidget(hadithWindowTitle(QStringLiteral("push_pin"), t.hadithGoToNumber()));

    // With a single collection there is nothing to choose, so the chips are left out and `m_book`
    // stays at its initial value.
    if (m_books.size() > 1) {
        auto* chips = new QWidget;
        chips->setObjectName(QStringLiteral("hadithJumpBooks"));
        auto* row = new QHBoxLayout(chips);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (HadithBook book : m_books) {
            auto* chip = new ZorvaChoiceChip(HadithBookX::name(book, arabic), book == m_book);
            chip->setObjectName(QStringLiteral("hadithJumpBook_") + HadithBookX::id(book));
            connect(chip, &QAbstractButton::clicked, this, [this, book] { chooseBook(book); });
            // Chips are appended in the order of `m_books`; `chooseBook` relies on equal positions
            // in the two lists.
            m_chips.append(chip);
            row->addWidget(chip);
        }
        row->addStretch(1);
        column->addWidget(chips);
    }

    ZorvaText* label = content_ui::text(t.hadithNumberLabel(), ZorvaTextRole::LabelLarge, scheme.hint);
    column->addWidget(label);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("hadithJumpNumber"));
    m_field->setMinimumHeight(44);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field->setAccessibleName(t.hadithNumberLabel());
    column->addWidget(m_field);
    m_errorText = content_ui::text(QString(), ZorvaTextRole::BodySmall, scheme.error);
    m_errorText->setObjectName(QStringLiteral("hadithJumpError"));
    m_errorText->setMaxLines(hadith_ui::kErrorLines);
    m_errorText->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_errorText->hide();
    column->addWidget(m_errorText);
    // `textEdited` comes only from the user's typing, not from `setText`, so the message
    // disappears with the first correction.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        if (m_error)
            setError(std::nullopt);
    });
    // Enter in the field and the Go button run the same check.
    connect(m_field, &QLineEdit::returnPressed, this, &HadithJumpWindow::submit);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.hadithCancel());
    cancel->setObjectName(QStringLiteral("hadithJumpCancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    auto* go = new ZorvaButton(ZorvaButton::Kind::Filled, t.hadithGo());
    go->setObjectName(QStringLiteral("hadithJumpGo"));
    connect(go, &QAbstractButton::clicked, this, &HadithJumpWindow::submit);
    m_cancel = cancel;
    m_go = go;
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    column->addLayout(buttons);
    // Comes last because it writes into the field, which has to exist by then.
    refreshBook();
}

void HadithJumpWindow::chooseBook(HadithBook book)
{
    m_book = book;
    // Sets every chip, not just the clicked one, so the previous choice is cleared and a second
    // click on the chosen chip leaves it checked.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(m_books.value(i) == book);
    // The message names the last number of the former collection and would be wrong for the new
    // one. The typed number stays in the field.
    setError(std::nullopt);
    refreshBook();
}

void HadithJumpWindow::refreshBook()
{
    const bool arabic = hadith_ui::arabicInterface();
    m_field->setPlaceholderText(fillIn(AppLocalizations::of().hadithNumberHint(),
                                       {{u"last", arabicDigits(m_service.lastNumber(m_book), arabic)}}));
}

void HadithJumpWindow::setError(std::optional<QString> error)
{
    // The stored error and the visible line change together here, so the typing handler can rely
    // on `m_error` to know whether a message shows.
    m_error = std::move(error);
    m_errorText->setText(m_error.value_or(QString()));
    m_errorText->setVisible(m_error.has_value());
}

void HadithJumpWindow::submit()
{
    const std::optional<qint64> number = parseTypedInt(m_field->text());
    const qint64 last = m_service.lastNumber(m_book);
    std::optional<Hadith> found;
    // The range is checked before the lookup. With a last number of 50, both 0 and 51 are refused
    // without a search. A number within the range that `find` does not know ends in the same
    // message, and the window stays open.
    if (number && *number >= 1 && *number <= last)
        found = m_service.find(m_book, *number);
    if (!found) {
        setError(fillIn(AppLocalizations::of().hadithNumberError(),
                        {{u"last", arabicDigits(last, hadith_ui::arabicInterface())}}));
        return;
    }
    // The dialog receives the hadith itself, so the caller need not look the number up again.
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(QVariant::fromValue(*found));
}

QCoro::Task<std::optional<HadithChapter>> showHadithChapters(QWidget* context, const HadithService& service,
                                                             HadithBook book, std::optional<HadithChapter> current)
{
    // The builder stores a pointer to the service, not a copy, so the service has to live for as
    // long as the dialog is open.
    const HadithService* source = &service;
    ZorvaDialog::Builder builder = [source, book, current](ZorvaDialog&) -> QWidget* {
        return new HadithChaptersWindow(*source, book, current);
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder));
    // A dialog closed without a value, or with one of another type, counts as no choice.
    if (!result || !result->canConvert<HadithChapter>())
        co_return std::nullopt;
    co_return result->value<HadithChapter>();
}

QCoro::Task<std::optional<Hadith>> showHadithJump(QWidget* context, const HadithService& service,
                                                  QList<HadithBook> books, HadithBook initial)
{
    const HadithService* source = &service;
    ZorvaDialog::Builder builder = [source, books, initial](ZorvaDialog& dialog) -> QWidget* {
        auto* window = new HadithJumpWindow(*source, books, initial);
        // The field is created inside the builder, so this is where it can be named as the widget
        // to take the focus; the user can type the number straight away.
        dialog.setInitialFocus(window->field());
        return window;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder));
    if (!result || !result->canConvert<Hadith>())
        co_return std::nullopt;
    co_return result->value<Hadith>();
}

} // namespace zorva
