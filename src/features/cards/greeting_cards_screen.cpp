/*
 * Takes the user from the grid of greeting cards to a saved picture of one of them.
 * openGreetingCards pushes the grid, whose load() replaces a spinner with tiles or with a retry
 * message; a pressed tile pushes the card screen, where typing a name redraws the canvas and
 * save() exports it. Tile and canvas draw their colours from the same small helpers, so a card
 * looks alike in both places. Loading and saving are coroutines that can outlast their screen, so
 * they check a QPointer before they touch members again.
 */
#include "features/cards/greeting_cards_screen.h"

#include "base/async.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/cards/card_preview_layout.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tile_wrap.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

// The ornament that opens every card (rub el hizb), a mark rather than a text.
const QString kGreetingOrnament = QStringLiteral("\u06DE");
// QColor::fromRgba reads the number as AARRGGBB, so the leading FF makes each of these opaque;
// weaker tints are made with withOpacity where they are painted.
const QColor kGreetingGold = QColor::fromRgba(0xFFD4AF37);
const QColor kGreetingDarkGold = QColor::fromRgba(0xFF9A7B2E);
const QColor kGreetingCream = QColor::fromRgba(0xFFFBF6E9);
const QColor kGreetingGreen = QColor::fromRgba(0xFF1F3D34);
const QColor kGreetingTileBorder = QColor::fromRgba(0xFFC9A24B);

// The ornament and the title on the canvas share this colour: bright gold on a dark look, the
// deeper gold on a light one.
QColor greetingOrnamentColor(GreetingCategory category)
{
    return greetingLook(category).dark ? kGreetingGold : kGreetingDarkGold;
}

// Goes with the category's gradient: cream on a dark look, green on a light one.
QColor greetingInk(GreetingCategory category)
{
    return greetingLook(category).dark ? kGreetingCream : kGreetingGreen;
}

ZorvaTextStyle greetingUi(const QColor& color, double size, int weight, std::optional<double> height = {})
{
    ZorvaTextStyle style = ZorvaEduTheme::uiStyle(ZorvaEduTheme::bodyFamily(), color, size, weight, height);
    return style;
}

// The result has no parent; the layout it is added to hands it to that layout's widget.
ZorvaText* greetingCentred(const QString& text, const ZorvaTextStyle& style)
{
    auto* line = new ZorvaText(text, style);
    line->setAlignment(Qt::AlignHCenter);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a box layout ask the text for its height at a given width. The canvas and the tile both
    // size themselves through totalHeightForWidth, which needs this to count wrapped lines.
    policy.setHeightForWidth(true);
    line->setSizePolicy(policy);
    return line;
}

// Shared background of canvas and tile, to be called from within the widget's paintEvent because
// it opens a QPainter on it.
void greetingPaintGradient(QWidget& widget, GreetingCategory category, double radius, const QColor& border)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1 px pen is centred on the path, so the half-pixel inset keeps the whole stroke inside
    // the widget. At a width of 380 the path runs from 0.5 to 379.5 and the stroke covers 0 to
    // 380.
    const QRectF box = QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const GreetingLook look = greetingLook(category);
    // Runs corner to corner from the top right, the side where Arabic reading starts, whatever the
    // layout direction.
    QLinearGradient fill(box.topRight(), box.bottomLeft());
    fill.setColorAt(0, look.first);
    fill.setColorAt(1, look.last);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

// Read when a screen builds its texts; a card screen that is already open keeps the language it
// was built with.
QString greetingLanguage()
{
    return ZorvaEduTheme::language();
}

} // namespace

// --- the card picture ---

GreetingCardCanvas::GreetingCardCanvas(QString title, QString message, GreetingCategory category, QString brand,
                                       QWidget* parent)
    : QWidget(parent), m_category(category)
{
    setObjectName(QStringLiteral("greetingCardCanvas"));
    // The width is fixed for good while fit() sets the height; less the side margins of 28, the
    // texts wrap at 380 - 56 = 324.
    setFixedWidth(kWidth);
    const QColor ornament = greetingOrnamentColor(category);
    const QColor ink = greetingInk(category);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 30, 28, 18);
    column->setSpacing(0);
    column->addWidget(greetingCentred(kGreetingOrnament, greetingUi(ornament, 26, 400)));
    column->addSpacing(16);
    ZorvaTextStyle titleStyle = ZorvaEduTheme::quranStyle(ornament, 30);
    titleStyle.weight = 700;
    column->addWidget(greetingCentred(title, titleStyle));
    column->addSpacing(18);
    column->addWidget(greetingCentred(message, greetingUi(ink, 19, 400, 1.9)));
    // A widget rather than addSpacing, because layout spacing cannot be hidden. It goes away with
    // the name line, so a card without a name has no empty band there.
    m_nameGap = new QWidget;
    m_nameGap->setFixedHeight(20);
    column->addWidget(m_nameGap);
    m_name = greetingCentred(QString(), greetingUi(withOpacity(ink, greetingLook(category).dark ? 0.85 : 0.75), 15, 700));
    m_name->setObjectName(QStringLiteral("greetingNameLine"));
    column->addWidget(m_name);
    column->addSpacing(32);
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    // A plain QWidget paints nothing of its own; filling it with its palette's Window colour is
    // what makes the line visible.
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, withOpacity(kGreetingGold, 0.40));
    rule->setPalette(rulePalette);
    column->addWidget(rule);
    column->addSpacing(14);
    column->addWidget(greetingCentred(brand, greetingUi(ink, 13, 700)));
    // Starts without a name and gives the canvas its first height, so it has to come after the
    // last widget is in the column.
    setName(QString());
}

// Called on each edit of the name field. Outer spaces are dropped: "  Sara " becomes "— Sara —",
// and a name of spaces only hides both the line and its gap.
void GreetingCardCanvas::setName(const QString& name)
{
    const QString trimmed = name.trimmed();
    m_name->setText(trimmed.isEmpty() ? QString() : QStringLiteral("— ") + trimmed + QStringLiteral(" —"));
    m_name->setVisible(!trimmed.isEmpty());
    m_nameGap->setVisible(!trimmed.isEmpty());
    // Must follow the text and visibility changes, since the height is measured from them.
    fit();
}

void GreetingCardCanvas::fit()
{
    // Drops the sizes the layout has cached, so the height below counts the name line as it is
    // now.
    layout()->invalidate();
    setFixedHeight(layout()->totalHeightForWidth(kWidth));
}

void GreetingCardCanvas::paintEvent(QPaintEvent*)
{
    greetingPaintGradient(*this, m_category, 28, withOpacity(kGreetingGold, 0.35));
}

// --- a tile ---

GreetingTile::GreetingTile(const GreetingCard& card, const QString& languageCode, QWidget* parent)
    : QWidget(parent), m_card(card), m_tap(new ZorvaInkWell(20, this))
{
    setObjectName(QStringLiteral("greetingTile_") + card.id);
    // The ink well lies over the texts, so the whole tile takes the press.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(greetingCentred(kGreetingOrnament, greetingUi(greetingOrnamentColor(card.category), 22, 400)));
    column->addSpacing(8);
    ZorvaTextStyle title = ZorvaEduTheme::quranStyle(greetingInk(card.category), 21);
    title.weight = 700;
    title.height = 1.6;
    column->addWidget(greetingCentred(card.title(languageCode), title));
    column->addStretch(1);
    m_tap->setAccessibleName(card.title(languageCode));
    m_tap->setCursor(Qt::PointingHandCursor);
    // The ink well was created in the initialiser list, before the texts, and later siblings stack
    // above earlier ones; without the raise the texts would cover it.
    m_tap->raise();
}

void GreetingTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The ink well is not in the layout, so nothing else keeps it as large as the tile.
    m_tap->setGeometry(rect());
}

QSize GreetingTile::sizeHint() const
{
    // The title may wrap: the tile is as tall as its content at the grid's width.
    return {kWidth, layout()->totalHeightForWidth(kWidth)};
}

void GreetingTile::paintEvent(QPaintEvent*)
{
    greetingPaintGradient(*this, m_card.category, 20, withOpacity(kGreetingTileBorder, 0.40));
}

// --- one card ---

GreetingCardScreen::GreetingCardScreen(GreetingCard card, CardSaveLocationPicker pick, QWidget* parent)
    : QWidget(parent), m_card(std::move(card)), m_pick(std::move(pick))
{
    setObjectName(QStringLiteral("greetingCardScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    const QString lang = greetingLanguage();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, m_card.title(lang)));
    // Title and message are resolved to one language here; afterwards only the name on the canvas
    // changes.
    m_canvas = new GreetingCardCanvas(m_card.title(lang), m_card.message(lang), m_card.category, t.cardBrand());

    auto* controls = new QWidget;
    auto* fields = new QVBoxLayout(controls);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(4);
    fields->addWidget(new ZorvaText(t.greetingNameLabel(), ZorvaScheme(palette()).text(ZorvaTextRole::LabelLarge)));
    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("greetingNameField"));
    m_nameField->addAction(ZorvaIcons::icon(QStringLiteral("edit"), ZorvaScheme(palette()).hint, 20),
                           QLineEdit::LeadingPosition);
    fields->addWidget(m_nameField);
    fields->addSpacing(16);
    m_save = new CardSaveButton([this] { fireAndForget(save(), QStringLiteral("greeting card save")); });
    fields->addWidget(m_save, 0, Qt::AlignLeading);
    fields->addStretch(1);
    // Each keystroke goes straight to the canvas, so the preview already shows what save() will
    // export.
    connect(m_nameField, &QLineEdit::textChanged, m_canvas, &GreetingCardCanvas::setName);
    connect(m_nameField, &QLineEdit::returnPressed, this,
            [this] { fireAndForget(save(), QStringLiteral("greeting card save")); });

    // Button, Enter key and this callback all end in save(), whose busy flag lets one run at a
    // time.
    m_body = new CardPreviewLayout(m_canvas, controls,
                                   [this] { fireAndForget(save(), QStringLiteral("greeting card save")); });
    column->addWidget(m_body, 1);
}

QCoro::Task<> GreetingCardScreen::save()
{
    // A second request during a running save is dropped, not queued. The flag is set before the
    // first suspension, so no other event can slip in between.
    if (m_busy)
        co_return;
    m_busy = true;
    m_save->setSaving(true);
    // The user may leave the screen while the picker or the export is pending; the members are
    // touched afterwards only if it still exists.
    QPointer<GreetingCardScreen> self(this);
    // The card's id names the file: "eid-1" suggests "zorva-eid-1.png".
    co_await saveCardImage(this, QPointer<QWidget>(m_canvas), QStringLiteral("zorva-") + m_card.id + u".png"_qs,
                           m_pick);
    if (self) {
        m_busy = false;
        m_save->setSaving(false);
    }
}

void GreetingCardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_nameField->setFocus();
}

// --- the grid ---

GreetingCardsScreen::GreetingCardsScreen(GreetingCards& cards, const ContentRoot* root, CardSaveLocationPicker pick,
                                         QWidget* parent)
    : QWidget(parent), m_cards(cards), m_root(root), m_pick(std::move(pick))
{
    setObjectName(QStringLiteral("greetingCardsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, AppLocalizations::of().greetingCardsTitle()));
    // A QCoro task starts running at the call, so load() already uses the layout and members here;
    // the column must be in place first.
    fireAndForget(load(), QStringLiteral("greeting cards"));
}

// Swaps the area under the page bar. The old body is hidden at once but deleted later, as the call
// may come from a signal it is still handling.
void GreetingCardsScreen::show(QWidget* body)
{
    if (m_current) {
        layout()->removeWidget(m_current);
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = body;
    static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
}

// Also serves as the retry. It forgets the old tiles before the body that holds them is replaced,
// so tiles() does not keep pointers to widgets about to go.
QCoro::Task<> GreetingCardsScreen::load()
{
    QPointer<GreetingCardsScreen> self(this);
    m_state = Body::loading;
    m_tiles.clear();
    auto* spinnerBox = new QWidget;
    auto* spinnerColumn = new QVBoxLayout(spinnerBox);
    spinnerColumn->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignCenter);
    show(spinnerBox);
    QList<GreetingCard> cards;
    // Without a content root the list stays empty and the screen ends in the failed state.
    if (m_root)
        cards = co_await m_cards.load(*m_root);
    if (!self)
        co_return;
    if (cards.isEmpty()) {
        m_state = Body::failed;
        const AppLocalizations& t = AppLocalizations::of();
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), t.greetingCardsUnreadable(),
                                         t.greetingCardsTryAgain(), [this] {
                                             // Queued, so the message's own click handler has
                                             // returned before load() replaces the message; the
                                             // call is dropped if the screen is destroyed first.
                                             QMetaObject::invokeMethod(
                                                 this, [this] { fireAndForget(load(), QStringLiteral("greeting cards")); },
                                                 Qt::QueuedConnection);
                                         });
        message->setObjectName(QStringLiteral("greetingCardsFailed"));
        show(message);
        co_return;
    }
    m_state = Body::cards;
    auto* page = new QWidget;
    auto* wrap = new ZorvaTileWrap(GreetingTile::kWidth);
    page->setLayout(wrap);
    page->setContentsMargins(24, 24, 24, 24);
    const QString lang = greetingLanguage();
    for (const GreetingCard& card : cards) {
        auto* tile = new GreetingTile(card, lang);
        // The card is captured by value because the list it comes from ends with this coroutine.
        connect(tile->tapArea(), &QAbstractButton::clicked, this,
                [this, card] { fireAndForget(openCard(card), QStringLiteral("greeting card")); });
        wrap->addWidget(tile);
        m_tiles.append(tile);
    }
    show(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Grid, page)));
}

// The reference is read only before the first suspension, when the new screen takes its own copy,
// so the caller's card need not live until the screen closes.
QCoro::Task<> GreetingCardsScreen::openCard(const GreetingCard& card)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new GreetingCardScreen(card, m_pick), QStringLiteral("greeting_card"));
}

QCoro::Task<> openGreetingCards(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // With no root handed down, the grid still opens and shows its failed message.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    co_await navigator->pushAndWait(new GreetingCardsScreen(GreetingCards::instance(), root),
                                    QStringLiteral("greeting_cards"));
}

} // namespace zorva
