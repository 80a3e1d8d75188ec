/*
 * Builds the widgets that show dhikrs one by one or as a list: round icon buttons, a progress
 * strip, a counter and the card that joins a dhikr's text with its controls. A card takes its data
 * and callbacks in Props and lays itself out once in the constructor. After that, refreshListen
 * asks the listenState callback what to show, and refreshJournal follows the journal's changed
 * signal. The strip works by push instead: setState takes a whole State, keeps it, and a palette
 * change applies the kept one again. A count is reported through onCount, from the counter button
 * or from a click on the card itself.
 */
#include "features/adhkar/adhkar_widgets.h"

#include "base_ui/zorva_scroll_area.h"

#include "mushafcore/ui/arabic_prose.h"
#include "features/adhkar/adhkar_journal.h"
#include "features/adhkar/adhkar_screen.h"
#include "features/adhkar/adhkar_share.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/pack_download_button.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "widgets/copy_text.h"
#include "widgets/notice_host.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>

namespace zorva {

namespace {

// Any interface language other than English counts as Arabic here. The answer picks the digits,
// the form of the copied text and whether transliteration and translation are shown.
bool deckArabic() { return !AppLocalizations::of().isEnglish(); }

QString deckNumber(int n) { return arabicDigits(n, deckArabic()); }

ZorvaText* deckText(const QString& text, ZorvaTextRole role, std::optional<QColor> color = std::nullopt)
{
    return content_ui::text(text, role, color);
}

// The faint line under the header of each control row.
class DeckRule : public QWidget {
public:
    DeckRule() { setFixedHeight(1); }
protected:
    // The colour is looked up at each paint, so a theme change needs no more than a repaint.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ZorvaScheme::of(*this).divider); }
};

// A thin rounded bar filled to done / total from the start side.
class DeckStripBar : public QWidget {
public:
    explicit DeckStripBar(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The filled part, from 0 to 1. It is a plain field, so whoever sets it must call update() as
    // well; painting caps it at 1 and draws just the pale track for 0 or less.
    double share = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor emerald = ZorvaEduTheme::emeraldOn(palette());
        painter.setBrush(withOpacity(emerald, 0.15));
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
        if (share <= 0)
            return;
        QRectF filled(rect());
        // With 3 of 12 said, share is 0.25 and a bar 200 wide is filled for 50.
        filled.setWidth(filled.width() * std::min(1.0, share));
        // The start side is the right one in a right-to-left layout. QRect::right() is one less
        // than the true edge, hence the + 1; without it the fill would stop one pixel short of the
        // track's end.
        if (layoutDirection() == Qt::RightToLeft)
            filled.moveRight(rect().right() + 1);
        painter.setBrush(emerald);
        painter.drawRoundedRect(filled, 3, 3);
    }
};

// A bold label on a fully rounded ground: the row's position in the list view.
class DeckPositionPill : public QWidget {
public:
    DeckPositionPill(const QString& label, bool highlighted)
    {
        const ZorvaScheme scheme(palette());
        const QColor emerald = ZorvaEduTheme::emeraldOn(palette());
        // Ground and label colours are chosen as a pair: onPrimary is meant to be read on primary,
        // emerald on its own pale tint. Change both together.
        m_fill = highlighted ? scheme.primary : withOpacity(emerald, 0.12);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 3, 10, 3);
        ZorvaText* text = deckText(label, ZorvaTextRole::LabelLarge, highlighted ? scheme.onPrimary : emerald);
        text->setObjectName(QStringLiteral("adhkarPosition"));
        // The style is read back, changed and set again, so that the weight changes while the size
        // and colour given by deckText stay.
        ZorvaTextStyle style = text->textStyle();
        style.weight = QFont::Bold;
        text->setTextStyle(style);
        row->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QColor m_fill;
};

} // namespace

// Goes to ArabicProse as its neverStretched option in DhikrCard::buildContent. It has no effect on
// a dhikr made of Quran parts, which is laid out by deckQuranText.
QStringList dhikrUnstretchedWords()
{
    return {QStringLiteral("محمد")};
}

QList<ZorvaTextSpan> quranSpansOf(const QList<DhikrQuranPart>& row, const ZorvaTextStyle& markStyle)
{
    QList<ZorvaTextSpan> spans;
    for (const DhikrQuranPart& part : row) {
        spans.append(ZorvaTextSpan{part.text, std::nullopt});
        // U+06DD is made to enclose the digits that directly follow it, so nothing may come
        // between the sign and the number.
        if (part.isAyah() && part.number)
            spans.append(ZorvaTextSpan{QStringLiteral(" \u06DD") + arabicDigits(part.ayah, true) + QLatin1Char(' '),
                                       markStyle});
        else
            spans.append(ZorvaTextSpan{QStringLiteral(" "), std::nullopt});
    }
    return spans;
}

namespace {

// Makes one centred paragraph for each row that rowsOf returns. The column has no parent yet, so
// the colours come from the palette of `within`.
QWidget* deckQuranText(const QList<DhikrQuranPart>& parts, const QWidget* within)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const ZorvaScheme scheme(within->palette());
    ZorvaTextStyle style = ZorvaEduTheme::quranStyle(scheme.ink, adhkar_ui::kQuranSize);
    style.height = adhkar_ui::kQuranLineHeight;
    // Copied after the line height is set, so the ayah marks differ from the text in colour alone
    // and do not disturb the lines.
    ZorvaTextStyle markStyle = style;
    markStyle.color = ZorvaEduTheme::goldOn(within->palette());
    for (const QList<DhikrQuranPart>& row : DhikrQuranPart::rowsOf(parts)) {
        const QList<ZorvaTextSpan> spans = quranSpansOf(row, markStyle);
        auto* paragraph = new ZorvaText(QString(), style);
        paragraph->setObjectName(QStringLiteral("adhkarQuran"));
        paragraph->setSpans(spans);
        paragraph->setAlignment(Qt::AlignHCenter);
        // Set by hand so that the text also runs right to left inside an English, left-to-right
        // window.
        paragraph->setTextDirection(Qt::RightToLeft);
        layout->addWidget(paragraph);
    }
    return column;
}

QWidget* deckNoteLine(const QString& text, const QWidget* within)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* bulb = new ZorvaIconView(QStringLiteral("lightbulb"), 18);
    bulb->setColor(ZorvaEduTheme::goldOn(within->palette()));
    // Aligned to the top, so the bulb stays beside the first line when the note wraps.
    layout->addWidget(bulb, 0, Qt::AlignTop);
    ZorvaText* label = deckText(text, ZorvaTextRole::BodyMedium);
    label->setObjectName(QStringLiteral("adhkarNote"));
    layout->addWidget(label, 1);
    return row;
}

} // namespace

// --- icon button ---

DeckIconButton::DeckIconButton(const QString& icon, const QString& tooltip, int size, std::optional<QColor> tint,
                               bool tonal, QWidget* parent)
    : QAbstractButton(parent), m_size(size), m_tonal(tonal)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(size, size);
    // The icon is half the button's size and placed by hand, as there is no layout: a button of 40
    // asks for an icon of 20, which then sits at (10, 10).
    m_icon = new ZorvaIconView(icon, int(size * 0.5), this);
    // The icon is a child widget lying over the button; this lets the mouse act on the button
    // beneath it.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->move((size - m_icon->iconSize()) / 2, (size - m_icon->iconSize()) / 2);
    // Kept as an optional rather than as a final colour, so changeEvent can work out the emerald
    // anew from a changed palette when no tint was given.
    m_tint = tint;
    m_icon->setColor(tint.value_or(ZorvaEduTheme::emeraldOn(palette())));
    setToolTip(tooltip);
    // The button has no text of its own, so the tooltip also serves as its name for screen
    // readers.
    setAccessibleName(tooltip);
}

void DeckIconButton::setMirroredInRightToLeft(bool mirrored)
{
    m_icon->setMirroredInRightToLeft(mirrored);
}

void DeckIconButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        QColor color = m_tint.value_or(ZorvaEduTheme::emeraldOn(palette()));
        if (!isEnabled())
            color = withOpacity(color, 0.38);
        m_icon->setColor(color);
    }
}

// Icon, tooltip and accessible name change together, so a button that turns from play to pause is
// also announced as pause. The colour is left alone.
void DeckIconButton::setIcon(const QString& icon, const QString& tooltip)
{
    m_icon->setName(icon);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

QString DeckIconButton::iconName() const
{
    return m_icon->name();
}

void DeckIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor emerald = ZorvaEduTheme::emeraldOn(palette());
    double alpha = m_tonal ? 0.12 : 0;
    if (underMouse() && isEnabled())
        alpha += 0.08;
    if (isDown())
        alpha += 0.08;
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    if (alpha > 0) {
        painter.setBrush(withOpacity(emerald, alpha));
        painter.drawEllipse(QRectF(rect()));
    }
}

// --- progress strip ---

AdhkarProgressStrip::AdhkarProgressStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("adhkarProgressStrip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(8);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    m_position = deckText(QString(), ZorvaTextRole::TitleSmall);
    m_position->setObjectName(QStringLiteral("adhkarCardOf"));
    m_bar = new DeckStripBar(this);
    m_doneText = deckText(QString(), ZorvaTextRole::LabelLarge);
    m_doneText->setObjectName(QStringLiteral("adhkarDoneOf"));
    // On a narrow strip this text is the one to be cut with an ellipsis.
    m_doneText->setMaxLines(1);
    m_doneText->setOverflow(ZorvaTextOverflow::Ellipsis);
    line->addWidget(m_position);
    line->addWidget(m_bar, 1, Qt::AlignVCenter);
    line->addWidget(m_doneText);
    column->addLayout(line);

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    // The pack that brings the clips, offered only while a pack clip has no file.
    m_download = new PackDownloadButton(QStringLiteral("audio.adhkar"));
    row->addWidget(m_download);
    m_playAll = new ZorvaButton(ZorvaButton::Kind::Tonal, QString(), QStringLiteral("playlist_play"));
    m_playAll->setObjectName(QStringLiteral("adhkarPlayAll"));
    m_playAll->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_playAll);
    m_restart = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().adhkarStartAgain(),
                                QStringLiteral("restart_alt"));
    m_restart->setObjectName(QStringLiteral("adhkarStartAgain"));
    row->addWidget(m_restart);
    column->addWidget(buttons);
    connect(m_playAll, &QPushButton::clicked, this, &AdhkarProgressStrip::playAllPressed);
    connect(m_restart, &QPushButton::clicked, this, &AdhkarProgressStrip::restartPressed);
    // Must stay last: restyle calls setState, which writes to the labels, the bar and all three
    // buttons made above.
    restyle();
}

// Ends by applying the kept state again, because the colour of the done text is picked from the
// palette inside setState.
void AdhkarProgressStrip::restyle()
{
    ZorvaTextStyle bold = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleSmall);
    bold.weight = QFont::Bold;
    m_position->setTextStyle(bold);
    setState(m_state);
}

void AdhkarProgressStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// Replaces everything the strip shows. The caller gives a full State each time, as no value is
// carried over from the previous one.
void AdhkarProgressStrip::setState(const State& state)
{
    // When restyle calls, `state` is m_state itself and this line leaves it as it is.
    m_state = state;
    const AppLocalizations& l10n = AppLocalizations::of();
    // `current` counts from 0 and is shown from 1: current 0 with total 12 reads as card 1 of 12.
    m_position->setText(fillIn(l10n.adhkarCardOf(), {{u"n", deckNumber(state.current + 1)}, {u"total", deckNumber(state.total)}}));
    // An empty set gives 0 instead of a division by zero. The cast is unchecked and holds because
    // the constructor makes m_bar a DeckStripBar.
    static_cast<DeckStripBar*>(m_bar)->share = state.total > 0 ? double(state.done) / state.total : 0;
    m_bar->update();
    // Without the first test an empty set, 0 of 0, would be announced as all said.
    const bool all = state.total > 0 && state.done == state.total;
    m_doneText->setText(all ? l10n.adhkarAllSaid()
                            : fillIn(l10n.adhkarDoneOf(), {{u"done", deckNumber(state.done)}, {u"total", deckNumber(state.total)}}));
    ZorvaTextStyle style = m_doneText->textStyle();
    style.color = all ? ZorvaEduTheme::emeraldOn(palette()) : ZorvaScheme::of(*this).hint;
    m_doneText->setTextStyle(style);
    m_download->setVisible(state.offerDownload);
    m_playAll->setVisible(state.offerPlayAll);
    m_playAll->setText(state.playingAll ? l10n.adhkarStop() : l10n.adhkarPlayAll());
    m_playAll->setIconName(state.playingAll ? QStringLiteral("stop") : QStringLiteral("playlist_play"));
    m_restart->setEnabled(state.canRestart);
}

void AdhkarProgressStrip::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ZorvaScheme::of(*this).surface);
}

// --- counter ---

QString AdhkarCounter::labelFor(int target, int count, bool arabic)
{
    // Before the first count the phrase keeps ASCII digits in both languages.
    if (count == 0)
        return AppLocalizations::of().adhkarRepeatTarget(target);
    return arabicDigits(target - count, arabic);
}

// Builds one of two shapes: a finished chip, which sets m_done, or a button, which sets m_button.
// label() relies on one of them being there.
AdhkarCounter::AdhkarCounter(int target, int count, std::function<void()> onCount, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const AppLocalizations& l10n = AppLocalizations::of();
    // Covers a count beyond the target and a target of 0 as well as the exact end: 3 of 3 and 4 of
    // 3 both give the chip.
    if (target - count < 1) {
        auto* chip = new QWidget;
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(12, 6, 12, 6);
        chipRow->setSpacing(6);
        auto* check = new ZorvaIconView(QStringLiteral("check_circle"), 18);
        check->setColor(ZorvaEduTheme::emeraldOn(palette()));
        chipRow->addWidget(check);
        m_done = deckText(l10n.adhkarDone(), ZorvaTextRole::LabelLarge, ZorvaEduTheme::emeraldOn(palette()));
        m_done->setObjectName(QStringLiteral("adhkarCounterDone"));
        chipRow->addWidget(m_done);
        row->addWidget(chip);
        return;
    }
    m_button = new ZorvaButton(ZorvaButton::Kind::Filled, labelFor(target, count, deckArabic()));
    m_button->setObjectName(QStringLiteral("adhkarCounter"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(l10n.adhkarCountTip());
    // Without a callback the number is still shown, but on a disabled button. This has to read
    // onCount before the connection below moves it away.
    m_button->setEnabled(bool(onCount));
    if (onCount)
        connect(m_button, &QPushButton::clicked, this, std::move(onCount));
    row->addWidget(m_button);
}

QString AdhkarCounter::label() const
{
    return m_button ? m_button->text() : m_done->text();
}

// --- card ---

DhikrCard::DhikrCard(Props props, QWidget* parent) : QWidget(parent), m_props(std::move(props))
{
    setObjectName(QStringLiteral("dhikrCard"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(m_props.onCount ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(adhkar_ui::kCardPadding, adhkar_ui::kCardPadding, adhkar_ui::kCardPadding,
                               adhkar_ui::kCardPadding / 2);
    column->setSpacing(adhkar_ui::kGap);
    // A list row stands at its full height, since it gets no scroll area of its own.
    if (m_props.listRow) {
        column->addWidget(buildContent());
    } else {
        // Alone on its page, the card is as tall as its content up to the page's
        // height; a longer dhikr scrolls here, above controls that stay in view.
        auto* content = new ZorvaScrollArea(buildContent());
        content->setObjectName(QStringLiteral("dhikrContentScroll"));
        // Like the card, it never takes the focus: Space and the arrows stay with the deck.
        content->setFocusPolicy(Qt::NoFocus);
        column->addWidget(content, 1);
    }
    column->addWidget(new DeckRule);
    column->addWidget(buildControls());
    if (m_props.listRow) {
        // A said dhikr is dimmed in the list, except while it is the current one.
        const double opacity = done() && !m_props.current ? adhkar_ui::kDoneOpacity : 1.0;
        m_fade = new QGraphicsOpacityEffect(this);
        // The fade starts from shownBefore, so a card that takes the place of another carries on
        // from the opacity already on screen. Without that value it starts at its final opacity
        // and nothing moves.
        m_opacity = std::make_unique<ZorvaTween<double>>(adhkar_ui::kFadeMs, m_props.shownBefore.value_or(opacity),
                                                         [this] { m_fade->setOpacity(m_opacity->value()); });
        // Gives the effect its starting value before moveTo sets off towards the target.
        m_fade->setOpacity(m_opacity->value());
        setGraphicsEffect(m_fade);
        m_opacity->moveTo(opacity);
    }
}

// Stacks the parts from top to bottom, leaving out each optional one that is not set. The caller
// must put the returned widget, which has no parent yet, into a layout.
QWidget* DhikrCard::buildContent()
{
    const Dhikr& d = m_props.dhikr;
    const QPalette& pal = palette();
    const QColor emerald = ZorvaEduTheme::emeraldOn(pal);
    const QColor gold = ZorvaEduTheme::goldOn(pal);
    const ZorvaScheme scheme(pal);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(adhkar_ui::kGap);

    if (m_props.position || d.label) {
        auto* header = new QHBoxLayout;
        header->setSpacing(10);
        if (m_props.position)
            header->addWidget(new DeckPositionPill(*m_props.position, m_props.current), 0, Qt::AlignVCenter);
        if (d.label) {
            ZorvaText* label = deckText(*d.label, ZorvaTextRole::TitleMedium, emerald);
            label->setObjectName(QStringLiteral("adhkarLabel"));
            ZorvaTextStyle style = label->textStyle();
            style.weight = QFont::ExtraBold;
            label->setTextStyle(style);
            header->addWidget(label, 1);
        } else {
            // With no label to take up the width, the stretch keeps the pill at the start side.
            header->addStretch(1);
        }
        layout->addLayout(header);
    }

    // Quran parts take the place of d.text on the card; the text itself is still what the journal
    // button saves.
    if (!d.quran.isEmpty()) {
        layout->addWidget(deckQuranText(d.quran, this));
    } else {
        ZorvaTextStyle headline = scheme.text(ZorvaTextRole::HeadlineSmall);
        // Must come before the options are filled, since they take the results of font() and
        // lineSpacing() at that moment.
        headline.height = kDhikrLineHeight;
        mushafcore::ArabicProse::Options options;
        options.font = headline.font();
        options.lineSpacing = headline.lineSpacing();
        options.color = scheme.ink;
        options.paragraphSpacing = 8;
        options.neverStretched = dhikrUnstretchedWords();
        auto* prose = new mushafcore::ArabicProse(d.text, options);
        prose->setObjectName(QStringLiteral("adhkarText"));
        // Besides serving screen readers, this is where shownTexts finds the text of a prose
        // widget.
        prose->setAccessibleName(d.text);
        layout->addWidget(prose);
    }

    if (!deckArabic()) {
        if (d.transliteration) {
            ZorvaText* t = deckText(*d.transliteration, ZorvaTextRole::BodyLarge, emerald);
            t->setObjectName(QStringLiteral("adhkarTransliteration"));
            ZorvaTextStyle italic = t->textStyle();
            italic.italic = true;
            t->setTextStyle(italic);
            layout->addWidget(t);
        }
        if (d.translation) {
            ZorvaText* t = deckText(*d.translation, ZorvaTextRole::BodyLarge, scheme.hint);
            t->setObjectName(QStringLiteral("adhkarTranslation"));
            layout->addWidget(t);
        }
    }
    if (d.labelFajrMaghrib)
        layout->addWidget(deckNoteLine(*d.labelFajrMaghrib, this));
    if (d.note)
        layout->addWidget(deckNoteLine(*d.note, this));
    if (d.virtue) {
        ZorvaText* heading = deckText(AppLocalizations::of().adhkarVirtue(), ZorvaTextRole::TitleSmall, gold);
        layout->addWidget(heading);
        QuranQuotedText::Props quoted;
        quoted.text = *d.virtue;
        quoted.style = scheme.text(ZorvaTextRole::BodyMedium);
        auto* virtue = new QuranQuotedText(quoted);
        virtue->setObjectName(QStringLiteral("adhkarVirtue"));
        layout->addWidget(virtue);
    }
    if (d.source) {
        ZorvaText* source = deckText(*d.source, ZorvaTextRole::BodySmall, scheme.secondary);
        source->setObjectName(QStringLiteral("adhkarSource"));
        layout->addWidget(source);
    }
    return content;
}

// The listen and journal buttons exist only when Props brings their callback or journal, so the
// refresh methods begin with a null check.
QWidget* DhikrCard::buildControls()
{
    auto* controls = new QWidget;
    auto* flow = new ZorvaFlow(8, true, controls);
    const AppLocalizations& l10n = AppLocalizations::of();
    if (m_props.onListen) {
        m_listen = new DeckIconButton(QStringLiteral("play_arrow"), l10n.adhkarListen(), 40);
        m_listen->setObjectName(QStringLiteral("adhkarListen"));
        connect(m_listen, &QAbstractButton::clicked, this, [this] { m_props.onListen(); });
        // The ring and the button are both in the row, and refreshListen shows one or the other,
        // so the ring takes the button's place while a clip loads.
        m_listenLoading = new ZorvaProgressRing(22);
        flow->addWidget(m_listen);
        flow->addWidget(m_listenLoading);
        refreshListen();
    }
    m_counter = new AdhkarCounter(m_props.dhikr.repeat, m_props.count, m_props.onCount);
    flow->addWidget(m_counter);
    auto* copy = new CopyTextButton(dhikrShareText(m_props.dhikr, l10n, deckArabic()), ZorvaScheme::of(*this).secondary);
    copy->setObjectName(QStringLiteral("adhkarCopy"));
    copy->setFocusPolicy(Qt::NoFocus);
    flow->addWidget(copy);
    if (m_props.journal) {
        // Made with an empty tooltip; refreshJournal, called at the end of this block, gives it
        // its words and icon.
        m_journal = new DeckIconButton(QStringLiteral("bookmark_add"), QString(), 40, ZorvaEduTheme::goldOn(palette()),
                                       false);
        m_journal->setObjectName(QStringLiteral("adhkarJournal"));
        flow->addWidget(m_journal);
        // A weak pointer, because the save runs on after the click and the card may be deleted
        // before it ends.
        QPointer<DhikrCard> card(this);
        connect(m_journal, &QAbstractButton::clicked, this, [card, journal = m_props.journal] {
            if (!card)
                return;
            // Copied, so the coroutine keeps its own dhikr if the card goes away.
            const Dhikr dhikr = card->m_props.dhikr;
            // Read once before anything changes. It decides between saving and removing, and later
            // which notice is shown: true means the dhikr has just been removed.
            const bool saved = journal->isSaved(dhikr.audioKey());
            // The coroutine takes all it needs as parameters and captures nothing. Parameters are
            // copied into the coroutine's frame, while captures live in the lambda object, which
            // is gone once the click handler returns.
            auto change = [](QPointer<DhikrCard> card, DhikrJournal* journal, Dhikr dhikr, bool saved) -> QCoro::Task<> {
                const AppLocalizations& l10n = AppLocalizations::of();
                try {
                    if (saved)
                        co_await journal->unsaveDhikr(dhikr.audioKey());
                    else
                        co_await journal->saveDhikr(dhikr.source.value_or(QString()), dhikr.audioKey(), dhikr.text,
                                                    dhikr.label.value_or(QString()),
                                                    dhikr.translation.value_or(QString()));
                } catch (const std::exception& error) {
                    // The failure is logged in any case, but the notice needs a card that still
                    // exists to be placed near.
                    qDebug().noquote() << QString::fromLatin1("[journal] save failed: ") + QString::fromUtf8(error.what());
                    if (card)
                        content_ui::notice(card, l10n.adhkarJournalSaveFailed());
                    co_return;
                }
                // Checked again because the card may have been deleted during the co_await above.
                if (!card)
                    co_return;
                NoticeHost* host = NoticeHost::of(card);
                if (!host)
                    co_return;
                // Clears the notice on screen first, so quick changes show the latest outcome
                // without waiting for earlier ones.
                host->hideCurrentNotice();
                if (saved) {
                    host->showNotice(l10n.adhkarRemovedFromJournal());
                    co_return;
                }
                // The notice outlives the card: the journal opens on the navigator the deck was shown on.
                QPointer<QWidget> opener(ZorvaNavigator::of(card));
                // Falls back to the window when the card stands under no navigator.
                if (!opener)
                    opener = card->window();
                // Weak as well: the notice's action can be pressed much later, and it does nothing
                // once the journal or the opener is gone.
                QPointer<DhikrJournal> keeper(journal);
                host->showActionNotice(l10n.adhkarSavedToJournal(),
                                       {l10n.adhkarOpenJournal(), [opener, keeper] {
                                            if (opener && keeper)
                                                fireAndForget(keeper->openDuas(opener),
                                                              QStringLiteral("[journal] open"));
                                        }});
            };
            fireAndForget(change(card, journal, dhikr, saved), QStringLiteral("[journal] save"));
        });
        // Follows the journal itself and not just this button, so a change made elsewhere also
        // updates the icon. With the card as receiver, the connection ends when the card is
        // deleted.
        connect(m_props.journal, &Observable::changed, this, &DhikrCard::refreshJournal);
        refreshJournal();
    }
    return controls;
}

// Reads the state through the callback, so it has to be called whenever that state may have
// changed. "loading" swaps the button for the ring, "playing" shows pause, and any other answer,
// or no callback at all, shows play.
void DhikrCard::refreshListen()
{
    if (!m_listen)
        return;
    const QString state = m_props.listenState ? m_props.listenState() : QStringLiteral("idle");
    const bool loading = state == u"loading";
    m_listen->setVisible(!loading);
    m_listenLoading->setVisible(loading);
    const AppLocalizations& l10n = AppLocalizations::of();
    if (state == u"playing")
        m_listen->setIcon(QStringLiteral("pause"), l10n.adhkarPause());
    else
        m_listen->setIcon(QStringLiteral("play_arrow"), l10n.adhkarListen());
}

// Keeps the button hidden until the journal is loaded, as isSaved is what tells a click whether to
// save or to remove.
void DhikrCard::refreshJournal()
{
    if (!m_journal)
        return;
    const bool loaded = m_props.journal->loaded();
    m_journal->setVisible(loaded);
    if (!loaded)
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    if (m_props.journal->isSaved(m_props.dhikr.audioKey()))
        m_journal->setIcon(QStringLiteral("bookmark"), l10n.adhkarRemoveFromJournal());
    else
        m_journal->setIcon(QStringLiteral("bookmark_add"), l10n.adhkarSaveToJournal());
}

QStringList DhikrCard::shownTexts() const
{
    QStringList texts;
    for (const QWidget* child : findChildren<QWidget*>()) {
        // Asks whether the child would be visible if the card were, so the list is also right for
        // a card that is not on screen itself.
        if (!child->isVisibleTo(this))
            continue;
        // A ZorvaText with no text falls through to the second test, fails it and adds nothing.
        if (const auto* text = qobject_cast<const ZorvaText*>(child); text && !text->text().isEmpty())
            texts.append(text->text());
        else if (const auto* prose = qobject_cast<const mushafcore::ArabicProse*>(child))
            texts.append(prose->accessibleName());
    }
    return texts;
}

// During a fade this is the value of the moment, not the target. A card alone on its page has no
// effect and counts as fully opaque.
double DhikrCard::shownOpacity() const
{
    return m_fade ? m_fade->opacity() : 1.0;
}

void DhikrCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme(palette());
    const QColor emerald = ZorvaEduTheme::emeraldOn(palette());
    const double width = m_props.current && m_props.listRow ? 2 : 1;
    QColor border = scheme.divider;
    // Being current comes before being done, and it counts in the list alone: a current row gets a
    // full emerald border 2 wide even when said, while a card alone on its page shows just whether
    // it is done.
    if (m_props.current && m_props.listRow)
        border = emerald;
    else if (done())
        border = withOpacity(emerald, 0.45);
    painter.setPen(QPen(border, width));
    painter.setBrush(scheme.surface);
    // The pen is centred on the outline, so half its width would fall outside the widget and be
    // cut off. A border of 2 moves the outline in by 1, a border of 1 by 0.5.
    const double inset = width / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), adhkar_ui::kCardRadius,
                            adhkar_ui::kCardRadius);
}

void DhikrCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The whole card works as a counter. Dragging off the card before letting go counts nothing,
    // and neither does a click when there is no callback.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_props.onCount)
        m_props.onCount();
}

} // namespace zorva
