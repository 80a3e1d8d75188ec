/*
 * Builds the form for designing a card, keeps a preview in step with it and saves that preview as
 * a picture. Texts live in their fields and the other choices in members; design() gathers both
 * into one CardDesign. Handlers of the choice controls change the members and end in refresh(),
 * which passes the design to the canvas and sets each control's selected state again from the
 * members. save() refuses until there is text and a valid author, then awaits the shared export
 * with m_saving set. The constructor depends on its order: colours, canvas, controls, then the
 * first complete refresh.
 */
#include "features/cards/card_maker_screen.h"

#include "base/async.h"
#include "features/cards/card_author.h"
#include "features/cards/card_preview_layout.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zorva {

namespace {

constexpr int kMakerSquareSwatch = 44;
constexpr int kMakerRoundSwatch = 32;
constexpr double kMakerSquareRadius = 12;
constexpr int kMakerFieldGap = 16;
constexpr int kMakerHeadingGap = 24;
constexpr int kMakerSwatchGap = 8;
// Slider positions 0 to 12 map to scales from 0.8 to 0.8 + 12 × 0.05 = 1.4.
constexpr int kMakerScaleSteps = 12;
constexpr double kMakerScaleMin = 0.8;
constexpr double kMakerScaleStep = 0.05;
const QColor kMakerCheckOnDark = QColor::fromRgba(0xFFFBF6E9);
const QColor kMakerCheckOnLight = QColor::fromRgba(0xFF1F3D34);

bool makerArabic()
{
    return !AppLocalizations::of().isEnglish();
}

QString makerNumber(int n)
{
    return arabicDigits(n, makerArabic());
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The channels are
// linearised before weighting, so a grey with channels at 0.5 gives only about 0.21 and counts as
// dark against the 0.5 threshold used for the swatches.
double makerLuminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

ZorvaText* makerHeading(const QString& title, const QPalette& palette)
{
    ZorvaTextStyle style = ZorvaScheme(palette).text(ZorvaTextRole::TitleSmall);
    style.weight = 800;
    auto* text = new ZorvaText(title, style);
    text->setContentsMargins(0, 0, 0, 8);
    return text;
}

ZorvaText* makerLabel(const QString& label, const QPalette& palette)
{
    return new ZorvaText(label, ZorvaScheme(palette).text(ZorvaTextRole::LabelLarge));
}

// Starts empty and hidden; refresh() fills and shows it when there is something to say.
ZorvaText* makerError(const QPalette& palette)
{
    ZorvaTextStyle style = ZorvaScheme(palette).text(ZorvaTextRole::BodySmall);
    style.color = ZorvaScheme(palette).error;
    auto* text = new ZorvaText(QString(), style);
    text->setMaxLines(3);
    text->hide();
    return text;
}

QPlainTextEdit* makerMultiLine(const QString& hint, int minLines, int maxLines)
{
    auto* field = new QPlainTextEdit;
    field->setPlaceholderText(hint);
    // Tab moves on to the next control instead of typing a tab, so the form can be walked through
    // by keyboard.
    field->setTabChangesFocus(true);
    const int line = QFontMetrics(field->font()).lineSpacing();
    // Space around the text lines: frame and document margin on both sides plus 4 spare pixels.
    // With a frame of 1, a margin of 4 and a line spacing of 20 this is 14, so limits of 2 and 5
    // lines give heights from 54 to 114.
    const int frame = 2 * (field->frameWidth() + int(field->document()->documentMargin())) + 4;
    field->setMinimumHeight(minLines * line + frame);
    field->setMaximumHeight(maxLines * line + frame);
    return field;
}

QWidget* makerWrap(const QList<QWidget*>& items, bool centred = false)
{
    auto* holder = new QWidget;
    auto* flow = new ZorvaFlow(kMakerSwatchGap, centred, holder);
    for (QWidget* item : items)
        flow->addWidget(item);
    return holder;
}

} // namespace

// --- CardSwatch ---

CardSwatch::CardSwatch(const QString& label, QColor first, QColor last, QColor check, bool circular, QWidget* parent)
    : QAbstractButton(parent), m_first(first), m_last(last), m_check(check), m_circular(circular)
{
    setToolTip(label);
    // The swatch paints no text, so the label reaches screen readers only through this name.
    setAccessibleName(label);
    // A click does not toggle the swatch by itself; the owner decides the selection and reports it
    // through setSelected.
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    const int side = circular ? kMakerRoundSwatch : kMakerSquareSwatch;
    setFixedSize(side, side);
}

void CardSwatch::setSelected(bool selected)
{
    // refresh() calls this for each swatch on every edit, so an unchanged state must not cause a
    // repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize CardSwatch::sizeHint() const
{
    const int side = m_circular ? kMakerRoundSwatch : kMakerSquareSwatch;
    return {side, side};
}

void CardSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme(palette());
    const double border = m_selected ? 3 : 1;
    // The pen is centred on the outline, so the box is inset by half its width. In a 44 pixel
    // swatch with a border of 3 it runs from 1.5 to 42.5, and the stroke ends exactly at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath shape;
    if (m_circular)
        shape.addEllipse(box);
    else
        shape.addRoundedRect(box, kMakerSquareRadius, kMakerSquareRadius);
    // Runs from the top right to the bottom left corner; a swatch given the same colour twice
    // comes out flat.
    QLinearGradient fill(box.topRight(), box.bottomLeft());
    fill.setColorAt(0, m_first);
    fill.setColorAt(1, m_last);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(m_selected ? scheme.primary : scheme.divider, border));
    painter.drawPath(shape);
    if (m_selected) {
        // The check mark takes half the width and is centred: 22 pixels starting at 11 in a 44
        // pixel swatch.
        const double side = width() / 2.0;
        ZorvaIcons::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                          QStringLiteral("check"), m_check);
    }
}

// --- texts ---

CardCanvas::Labels cardCanvasLabels()
{
    const AppLocalizations& t = AppLocalizations::of();
    return {t.cardBrand(), t.cardCreditLabel(), t.cardPlaceholder()};
}

QString cardPartLabel(CardPart part)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (part) {
    case CardPart::body: return t.cardPartBody();
    case CardPart::narrator: return t.cardPartNarrator();
    case CardPart::source: return t.cardPartSource();
    case CardPart::note: return t.cardPartNote();
    }
    // The switch covers each enumerator, so this is reached only by a value cast from outside the
    // enum.
    return {};
}

QString cardAuthorMessage(const QString& author, bool tried)
{
    const QString name = author.trimmed();
    // An untouched or blank field stays quiet until a save has been tried; a name that has been
    // started is judged as it is typed.
    if (name.isEmpty() && !tried)
        return {};
    const AppLocalizations& t = AppLocalizations::of();
    const std::optional<CardAuthorProblem> problem = CardAuthor::reason(name);
    if (!problem)
        return {};
    switch (*problem) {
    case CardAuthorProblem::tooShort: return t.cardAuthorShort();
    case CardAuthorProblem::reserved: return t.cardAuthorReserved();
    case CardAuthorProblem::fullName: return t.cardAuthorFullName();
    }
    return {};
}

namespace {

QString makerFontLabel(CardFont font)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (font) {
    case CardFont::almarai: return t.cardFontAlmarai();
    case CardFont::amiri: return t.cardFontAmiri();
    case CardFont::thmanyah: return t.cardFontThmanyah();
    case CardFont::cairo: return t.cardFontCairo();
    case CardFont::tajawal: return t.cardFontTajawal();
    }
    return {};
}

QString makerSizeLabel(CardSize size)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (size) {
    case CardSize::square: return t.cardSizeSquare();
    case CardSize::portrait: return t.cardSizePortrait();
    case CardSize::story: return t.cardSizeStory();
    }
    return {};
}

} // namespace

// --- the screen ---

CardMakerScreen::CardMakerScreen(CardSaveLocationPicker pick, QWidget* parent)
    : QWidget(parent), m_pick(std::move(pick))
{
    setObjectName(QStringLiteral("cardMakerScreen"));
    // Must be filled before design() is first called, because it reads the colours with at(),
    // which throws for a missing part.
    for (CardPart part : kCardParts)
        m_colors[part] = cardDefaultColor(part, cardBackgrounds()[0].dark);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, AppLocalizations::of().cardMakerTitle()));
    // m_text does not exist yet, so the canvas starts with empty texts and the default choices.
    m_canvas = new CardCanvas(design(), cardCanvasLabels());
    QWidget* controls = buildControls();
    m_body = new CardPreviewLayout(m_canvas, controls, [this] { fireAndForget(save(), QStringLiteral("card save")); });
    column->addWidget(m_body, 1);
    // Canvas and controls now exist, so this run sets the selected states, the scale label and the
    // save button for the first time.
    refresh();
}

CardDesign CardMakerScreen::design() const
{
    CardDesign d;
    // m_text stands for all five fields. They are created one after another in buildControls(),
    // and the guard in refresh() keeps this function from running between the first and the last.
    if (m_text) {
        d.text = m_text->toPlainText();
        // The author alone is trimmed; the other texts go to the card as typed.
        d.author = m_author->text().trimmed();
        d.narrator = m_narrator->text();
        d.source = m_source->text();
        d.note = m_note->toPlainText();
    }
    d.textColor = m_colors.at(CardPart::body);
    d.narratorColor = m_colors.at(CardPart::narrator);
    d.sourceColor = m_colors.at(CardPart::source);
    d.noteColor = m_colors.at(CardPart::note);
    d.backgroundIndex = m_background;
    d.size = m_size;
    d.align = m_align;
    d.font = m_font;
    d.textScale = m_textScale;
    return d;
}

CardSwatch* CardMakerScreen::colourSwatch(CardPart part, int index) const
{
    const auto found = m_colourSwatches.find(part);
    // An unknown part or an index outside the list gives null, and the lookup inserts nothing into
    // the map.
    return found == m_colourSwatches.end() ? nullptr : found->second.value(index);
}

QWidget* CardMakerScreen::buildControls()
{
    const AppLocalizations& t = AppLocalizations::of();
    const QPalette& pal = palette();
    auto* controls = new QWidget;
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Shared by the text fields: they keep their own content, so an edit only needs the preview
    // and the errors brought up to date.
    const auto refreshOnEdit = [this] { refresh(); };

    column->addWidget(makerLabel(t.cardPartBody(), pal));
    m_text = makerMultiLine(t.cardTextHint(), 2, 5);
    m_text->setObjectName(QStringLiteral("cardTextField"));
    connect(m_text, &QPlainTextEdit::textChanged, this, refreshOnEdit);
    column->addWidget(m_text);
    m_textError = makerError(pal);
    m_textError->setObjectName(QStringLiteral("cardTextError"));
    column->addWidget(m_textError);

    // Adds a gap, a label and a one-line field to the column, so the order of the calls is the
    // order on screen.
    const auto line = [&](const QString& label, const QString& hint, const QString& name) {
        column->addSpacing(kMakerFieldGap);
        column->addWidget(makerLabel(label, pal));
        auto* field = new QLineEdit;
        field->setObjectName(name);
        field->setPlaceholderText(hint);
        connect(field, &QLineEdit::textChanged, this, refreshOnEdit);
        column->addWidget(field);
        return field;
    };
    m_narrator = line(t.cardPartNarrator(), t.cardNarratorHint(), QStringLiteral("cardNarratorField"));
    m_source = line(t.cardPartSource(), t.cardSourceHint(), QStringLiteral("cardSourceField"));

    column->addSpacing(kMakerFieldGap);
    column->addWidget(makerLabel(t.cardPartNote(), pal));
    m_note = makerMultiLine(t.cardNoteHint(), 1, 3);
    m_note->setObjectName(QStringLiteral("cardNoteField"));
    connect(m_note, &QPlainTextEdit::textChanged, this, refreshOnEdit);
    column->addWidget(m_note);

    m_author = line(t.cardAuthorLabel(), t.cardAuthorHint(), QStringLiteral("cardAuthorField"));
    // Enter in this field saves just as the button does, and it stays available while the button
    // is disabled; the m_saving test in save() stops a second run.
    connect(m_author, &QLineEdit::returnPressed, this, [this] { fireAndForget(save(), QStringLiteral("card save")); });
    m_authorError = makerError(pal);
    m_authorError->setObjectName(QStringLiteral("cardAuthorError"));
    column->addWidget(m_authorError);

    column->addSpacing(kMakerHeadingGap);
    column->addWidget(makerHeading(t.cardBackgroundHeading(), pal));
    QList<QWidget*> backgrounds;
    for (int i = 0; i < kCardBackgroundCount; ++i) {
        const CardBg& bg = cardBackgrounds()[std::size_t(i)];
        // Users see numbers from 1, while the click handler and m_background count from 0: the
        // swatch labelled 1 picks index 0.
        auto* swatch = new CardSwatch(fillIn(t.cardBackgroundNumber(), {{u"n", makerNumber(i + 1)}}), bg.first,
                                      bg.last, bg.dark ? kMakerCheckOnDark : kMakerCheckOnLight, false);
        swatch->setObjectName(QStringLiteral("cardBackground%1").arg(i + 1));
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { pickBackground(i); });
        m_backgrounds.append(swatch);
        backgrounds.append(swatch);
    }
    column->addWidget(makerWrap(backgrounds));

    column->addSpacing(kMakerHeadingGap);
    column->addWidget(makerHeading(t.cardColorsHeading(), pal));
    for (CardPart part : kCardParts) {
        column->addWidget(new ZorvaText(cardPartLabel(part), ZorvaScheme(pal).text(ZorvaTextRole::LabelSmall)));
        column->addSpacing(4);
        QList<QWidget*> swatches;
        for (int n = 0; n < kPalette.size(); ++n) {
            const QColor colour = kPalette[n];
            const QString label =
                fillIn(t.cardPartColour(), {{u"part", cardPartLabel(part)}, {u"n", makerNumber(n + 1)}});
            // Both gradient ends are the same colour for a plain fill, and the check mark takes
            // the dark or light tone that contrasts with it.
            auto* swatch = new CardSwatch(label, colour, colour,
                                          makerLuminance(colour) > 0.5 ? kMakerCheckOnLight : kMakerCheckOnDark, true);
            // Part and colour are captured by value, since the loop variables are gone when the
            // click comes.
            connect(swatch, &QAbstractButton::clicked, this, [this, part, colour] {
                m_colors[part] = colour;
                refresh();
            });
            // Appended in palette order, because refresh() compares the swatch at n with
            // kPalette[n].
            m_colourSwatches[part].append(swatch);
            swatches.append(swatch);
        }
        column->addWidget(makerWrap(swatches));
        column->addSpacing(kMakerFieldGap);
    }

    column->addSpacing(8);
    column->addWidget(makerHeading(t.cardTypefaceHeading(), pal));
    QList<QWidget*> fonts;
    for (CardFont font : kCardFonts) {
        auto* chip = new ZorvaChoiceChip(makerFontLabel(font));
        // Each chip shows its label in the typeface it selects; the chip's other font settings are
        // kept.
        QFont own = chip->font();
        own.setFamily(cardFontFamily(font));
        chip->setFont(own);
        connect(chip, &QAbstractButton::clicked, this, [this, font] {
            m_font = font;
            refresh();
        });
        // The order must match kCardFonts, which refresh() walks with the same index; the size
        // chips and alignment buttons depend on their arrays in the same way.
        m_fontChips.append(chip);
        fonts.append(chip);
    }
    column->addWidget(makerWrap(fonts));

    column->addSpacing(kMakerHeadingGap);
    column->addWidget(makerHeading(t.cardSizeHeading(), pal));
    QList<QWidget*> layoutRow;
    for (CardSize size : kCardSizes) {
        auto* chip = new ZorvaChoiceChip(makerSizeLabel(size));
        connect(chip, &QAbstractButton::clicked, this, [this, size] {
            m_size = size;
            refresh();
        });
        m_sizeChips.append(chip);
        layoutRow.append(chip);
    }
    // Left, centre, right as they look, in either interface direction.
    auto* aligns = new QWidget;
    aligns->setLayoutDirection(Qt::LeftToRight);
    auto* alignRow = new QHBoxLayout(aligns);
    alignRow->setContentsMargins(0, 0, 0, 0);
    alignRow->setSpacing(0);
    // Paired with kCardAligns by position, so a change in that array's order has to be made here
    // and in the icon list in refresh() too.
    const std::array<std::pair<QString, QString>, 3> alignLooks = {{
        {QStringLiteral("format_align_left"), t.cardAlignLeft()},
        {QStringLiteral("format_align_center"), t.cardAlignCenter()},
        {QStringLiteral("format_align_right"), t.cardAlignRight()},
    }};
    for (std::size_t i = 0; i < kCardAligns.size(); ++i) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setToolTip(alignLooks[i].second);
        button->setAccessibleName(alignLooks[i].second);
        button->setIconSize(QSize(22, 22));
        const CardAlign align = kCardAligns[i];
        // Clicking the button that is already chosen makes Qt uncheck it; refresh() checks it
        // again because m_align has not changed.
        connect(button, &QToolButton::clicked, this, [this, align] {
            m_align = align;
            refresh();
        });
        alignRow->addWidget(button);
        m_alignButtons.append(button);
    }
    layoutRow.append(aligns);
    column->addWidget(makerWrap(layoutRow, true));

    column->addSpacing(8);
    m_scaleLabel = new ZorvaText(QString(), ZorvaScheme(pal).text(ZorvaTextRole::LabelLarge));
    m_scaleLabel->setObjectName(QStringLiteral("cardScaleLabel"));
    column->addWidget(m_scaleLabel);
    m_scale = new QSlider(Qt::Horizontal);
    m_scale->setObjectName(QStringLiteral("cardScaleSlider"));
    m_scale->setRange(0, kMakerScaleSteps);
    // Rounding matters: (1.0 - 0.8) / 0.05 comes out slightly below 4 in floating point, and
    // truncation would give 3. The value is set before the connect below, since a refresh() at
    // this point would get past its guard and use m_save, which is not created yet.
    m_scale->setValue(int(std::lround((m_textScale - kMakerScaleMin) / kMakerScaleStep)));
    connect(m_scale, &QSlider::valueChanged, this, [this](int value) {
        // The inverse of the start position above: 4 gives 1.0 and 12 gives 1.4.
        m_textScale = kMakerScaleMin + value * kMakerScaleStep;
        refresh();
    });
    column->addWidget(m_scale);

    column->addSpacing(kMakerFieldGap);
    m_save = new CardSaveButton([this] { fireAndForget(save(), QStringLiteral("card save")); });
    column->addWidget(m_save, 0, Qt::AlignLeading);
    column->addStretch(1);
    return controls;
}

void CardMakerScreen::refresh()
{
    // Signals may arrive while the form is still being built. m_scale is created after the fields,
    // swatches, chips and alignment buttons, so once it exists those can be used.
    if (!m_canvas || !m_scale)
        return;
    const AppLocalizations& t = AppLocalizations::of();
    m_canvas->setDesign(design());

    // Missing text is reported only after a refused save, and text made of spaces alone counts as
    // missing.
    const bool showTextError = m_tried && m_text->toPlainText().trimmed().isEmpty();
    m_textError->setText(showTextError ? t.cardTextMissing() : QString());
    m_textError->setVisible(showTextError);
    const QString authorMessage = cardAuthorMessage(m_author->text(), m_tried);
    m_authorError->setText(authorMessage);
    m_authorError->setVisible(!authorMessage.isEmpty());

    for (int i = 0; i < m_backgrounds.size(); ++i)
        m_backgrounds[i]->setSelected(i == m_background);
    for (const auto& [part, swatches] : m_colourSwatches)
        for (int n = 0; n < swatches.size(); ++n)
            swatches[n]->setSelected(kPalette[n].rgba() == m_colors.at(part).rgba());
    for (std::size_t i = 0; i < kCardFonts.size(); ++i)
        m_fontChips[qsizetype(i)]->setChecked(kCardFonts[i] == m_font);
    for (std::size_t i = 0; i < kCardSizes.size(); ++i)
        m_sizeChips[qsizetype(i)]->setChecked(kCardSizes[i] == m_size);
    const QColor ink = ZorvaScheme(palette()).ink;
    const QColor primary = ZorvaScheme(palette()).primary;
    const std::array<QString, 3> icons = {QStringLiteral("format_align_left"), QStringLiteral("format_align_center"),
                                          QStringLiteral("format_align_right")};
    for (std::size_t i = 0; i < kCardAligns.size(); ++i) {
        const bool chosen = kCardAligns[i] == m_align;
        m_alignButtons[qsizetype(i)]->setChecked(chosen);
        // The icons are drawn anew on each refresh, since the chosen one takes the primary colour
        // and the others the ink colour.
        m_alignButtons[qsizetype(i)]->setIcon(ZorvaIcons::icon(icons[i], chosen ? primary : ink, 22));
    }
    // Rounded so that a product a hair under 115 does not show as 114.
    const QString percent = arabicPercent(std::lround(m_textScale * 100), makerArabic());
    m_scaleLabel->setText(fillIn(t.cardTextSize(), {{u"percent", percent}}));
    // The slider has no text of its own, so its accessible name carries the current percentage and
    // has to follow each change.
    m_scale->setAccessibleName(fillIn(t.cardFontSizeValue(), {{u"percent", percent}}));
    m_save->setSaving(m_saving);
}

void CardMakerScreen::pickBackground(int index)
{
    // An index outside the table is pulled to its nearest end: -1 gives 0 and 10 gives 9.
    m_background = std::clamp(index, 0, kCardBackgroundCount - 1);
    const bool dark = cardBackgrounds()[std::size_t(m_background)].dark;
    // Replaces all four part colours, including ones picked by hand, so text chosen for a dark
    // background does not stay on a light one.
    for (CardPart part : kCardParts)
        m_colors[part] = cardDefaultColor(part, dark);
    refresh();
}

QCoro::Task<> CardMakerScreen::save()
{
    // The button, Enter and the preview's callback all lead here, so a second request during a
    // running save is dropped at this point.
    if (m_saving)
        co_return;
    const bool hasText = !m_text->toPlainText().trimmed().isEmpty();
    if (!hasText || !CardAuthor::isValid(m_author->text())) {
        m_tried = true;
        // Has to run before the error text is read below: with m_tried set, it fills in the
        // message even for an empty author.
        refresh();
        // When both are wrong the card text is dealt with first. The cast gives the two field
        // types a common one for the conditional.
        QWidget* field = hasText ? static_cast<QWidget*>(m_author) : m_text;
        ZorvaText* error = hasText ? m_authorError : m_textError;
        field->setFocus();
        // The field's error may lie far above the button that was pressed: it is
        // brought into view and said, so the refusal is never silent.
        m_body->reveal(field, error);
        // Without a host the focus and the message beside the field still tell the user.
        if (NoticeHost* host = NoticeHost::of(this))
            host->showNotice(fillIn(AppLocalizations::of().cardNotSaved(), {{u"reason", error->text()}}));
        co_return;
    }
    // Set before the first suspension, so a request arriving while the dialog is open is already
    // turned away.
    m_saving = true;
    refresh();
    // The screen may be destroyed while the save is suspended; after that no member may be
    // touched, and this guard is how the code finds out.
    QPointer<CardMakerScreen> self(this);
    // The picker is copied into the export's own parameter and the canvas is passed as a guarded
    // pointer, so neither depends on the screen staying alive.
    co_await saveCardImage(this, QPointer<QWidget>(m_canvas), QStringLiteral("zorva-card.png"), m_pick);
    if (self) {
        m_saving = false;
        refresh();
    }
}

void CardMakerScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The cursor goes to the card text each time the screen is shown, so typing can start at once.
    m_text->setFocus();
}

QCoro::Task<> openCardMaker(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // With no navigator around the context the task ends here and no screen is created.
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new CardMakerScreen(pickCardSaveLocation), QStringLiteral("card_maker"));
}

} // namespace zorva
