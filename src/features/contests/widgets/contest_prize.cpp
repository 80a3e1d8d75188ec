/*
 * Builds two cards for the contest prize: the podium of winners, and the winner's own card for
 * leaving a phone number. The podium is laid out once in its constructor and paints its step
 * blocks itself. The claim card keeps its state in a few members; mode() derives the view from
 * them, and rebuild() replaces the body to match, so each change of state is followed by a
 * rebuild. Its phone field is a single widget carried from body to body. send() checks the number,
 * locks the form, waits for the service and then turns the result into new state, a spoken
 * message, a notice or a reload.
 */
#include "features/contests/widgets/contest_prize.h"

#include "base/async.h"
#include "content/live/contest_service.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_badges.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "features/contests/widgets/contest_prize_medal.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QDebug>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

namespace zorva {

namespace {

// These three colours are fixed and do not follow the palette.
constexpr QRgb kPrizeGold = 0xFFC9A24B;
constexpr QRgb kPrizeSendInk = 0xFF49331D;
constexpr QRgb kPrizeErrorInk = 0xFFDCC079;

ZorvaText* prizeText(const QString& text, const ZorvaScheme& scheme, ZorvaTextRole role, QColor color,
                     std::optional<int> weight = std::nullopt)
{
    ZorvaTextStyle style = scheme.text(role);
    style.color = color;
    // Without a weight the one that comes with the role stays.
    if (weight)
        style.weight = weight;
    return new ZorvaText(text, style);
}

// A 20 px gold icon and a white text.
QWidget* prizeNote(const QString& icon, const QString& text, const ZorvaScheme& scheme, const char* name)
{
    auto* note = new QWidget;
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* glyph = new ZorvaIconView(icon, 20);
    glyph->setColor(QColor::fromRgba(kPrizeGold));
    // Aligned to the top, so the icon stays beside the first line when the text wraps.
    row->addWidget(glyph, 0, Qt::AlignTop);
    ZorvaText* shown = prizeText(text, scheme, ZorvaTextRole::BodyMedium, Qt::white);
    shown->setObjectName(QString::fromLatin1(name));
    row->addWidget(shown, 1);
    return note;
}

QString prizeWonTitle(const AppLocalizations& t, int place)
{
    if (place == 1)
        return t.contestWon1();
    if (place == 2)
        return t.contestWon2();
    // Every place other than 1 and 2 gets the third-place title.
    return t.contestWon3();
}

QWidget* podiumStep(int place, const std::optional<ContestPrizeWinner>& winner, const QPalette& palette)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette);
    const QColor color = contestTierColor(contestPlaceTier(place), palette);
    auto* step = new QWidget;
    step->setObjectName(QStringLiteral("contestPodiumStep%1").arg(place));
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The stretch takes up spare height at the top, so the contents rest on the block at the
    // bottom.
    column->addStretch();
    // A place without a winner shows only its block, with no medal, text or accessible name.
    if (winner) {
        column->addWidget(new ContestPrizeMedal(place, place == 1 ? 76 : 58, false), 0, Qt::AlignHCenter);
        ZorvaText* label = prizeText(contestPrizePlaceLabel(t, place), scheme, ZorvaTextRole::LabelLarge, color, 800);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        const QString name = winner->name.value_or(t.contestParticipant());
        ZorvaText* shownName = prizeText(name, scheme, ZorvaTextRole::TitleSmall, scheme.ink, 700);
        shownName->setObjectName(QStringLiteral("contestPodiumName"));
        shownName->setAlignment(Qt::AlignHCenter);
        shownName->setMaxLines(2);
        column->addWidget(shownName);
        const QString placeLine = contestPlaceLine(winner->countryCode, winner->cityLabel);
        // The step is read out as one text, such as the place label, a colon and the name, with
        // the place line on a second line if there is one.
        QString spoken = label->text() + QStringLiteral(": ") + name;
        if (!placeLine.isEmpty()) {
            ZorvaText* where = prizeText(placeLine, scheme, ZorvaTextRole::BodySmall, withOpacity(scheme.ink, 0.6));
            where->setAlignment(Qt::AlignHCenter);
            where->setMaxLines(1);
            column->addWidget(where);
            spoken += QLatin1Char('\n') + placeLine;
        }
        step->setAccessibleName(spoken);
    }
    auto* block = new QWidget;
    // The heights 30, 20 and 12 make the first place stand highest and the third lowest.
    block->setFixedHeight(place == 1 ? 30 : place == 2 ? 20 : 12);
    block->setObjectName(QStringLiteral("contestPodiumBlock"));
    block->setAutoFillBackground(false);
    // The block draws nothing itself; the podium's paintEvent() finds it by its object name and
    // reads its colour from this property.
    block->setProperty("fill", withOpacity(color, 0.22));
    column->addWidget(block);
    return step;
}

} // namespace

ContestPrizePodium::ContestPrizePodium(const QList<ContestPrizeWinner>& winners, int eligible, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contestPrizePodium"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* trophy = new ZorvaIconView(QStringLiteral("emoji_events"), 20);
    trophy->setColor(ZorvaEduTheme::goldOn(palette()));
    heading->addWidget(trophy);
    heading->addWidget(prizeText(t.contestPrizeWinners(), scheme, ZorvaTextRole::TitleSmall, scheme.ink, 800), 1);
    column->addLayout(heading);
    // With no winners the card ends here: no steps, no draw note, and m_places and m_note are not
    // filled.
    if (winners.isEmpty()) {
        ZorvaText* none = prizeText(t.contestNoWinners(), scheme, ZorvaTextRole::BodyMedium, withOpacity(scheme.ink, 0.65));
        none->setObjectName(QStringLiteral("contestNoWinners"));
        none->setAlignment(Qt::AlignHCenter);
        column->addWidget(none);
        return;
    }
    // Keyed by place, so the order of the list does not matter. If two winners share a place the
    // later one is shown, and a place outside 1 to 3 is never looked up.
    QMap<int, ContestPrizeWinner> byPlace;
    for (const ContestPrizeWinner& winner : winners)
        byPlace.insert(winner.place, winner);
    auto* steps = new QHBoxLayout;
    steps->setSpacing(8);
    // Visual order, with the first place in the middle and the second before it. The row follows
    // the layout direction, so the second place stands on the right in a right-to-left layout.
    for (const int place : {2, 1, 3}) {
        const std::optional<ContestPrizeWinner> winner =
            byPlace.contains(place) ? std::optional(byPlace.value(place)) : std::nullopt;
        steps->addWidget(podiumStep(place, winner, palette()), 1, Qt::AlignBottom);
        m_places.append(place);
    }
    column->addLayout(steps);
    m_note = contestDigits(t.contestDrawNote(eligible), contestArabic(*this));
    ZorvaText* note = prizeText(m_note, scheme, ZorvaTextRole::BodySmall, withOpacity(scheme.ink, 0.65));
    note->setObjectName(QStringLiteral("contestDrawNote"));
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);
}

void ContestPrizePodium::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(QColor::fromRgba(kPrizeGold), 0.45), 1));
    painter.setBrush(ZorvaScheme::of(*this).surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    painter.setPen(Qt::NoPen);
    // A parent paints before its children, so the blocks drawn here lie behind the steps'
    // contents. They sit inside the step widgets, which is why the search goes through all
    // descendants and mapTo() turns their origin into card coordinates.
    for (QWidget* block : findChildren<QWidget*>(QStringLiteral("contestPodiumBlock"))) {
        painter.setBrush(block->property("fill").value<QColor>());
        painter.drawRoundedRect(QRectF(block->mapTo(this, QPoint(0, 0)), block->size()), 12, 12);
    }
}

QString ContestPrizeClaimCard::acceptedPhoneText(const QString& text)
{
    // Lets through Western, Arabic-Indic and Persian digits, plus, whitespace, hyphen and round
    // brackets. The expression is compiled once, as this runs over the whole text on each edit.
    static const QRegularExpression accepted(QStringLiteral("[0-9\u0660-\u0669\u06F0-\u06F9+\\s\\-()]"));
    QString kept;
    for (const QChar c : text) {
        // The limit counts kept characters only, so dropped ones use up none of it.
        if (kept.size() >= kMaxPhoneChars)
            break;
        if (accepted.match(QString(c)).hasMatch())
            kept.append(c);
    }
    return kept;
}

// The arguments are moved into the members, so m_phone is copied from m_prize and not from the
// emptied parameter. Members are initialised in the order of their declaration, whatever the order
// here, so m_prize has to be declared before m_phone.
ContestPrizeClaimCard::ContestPrizeClaimCard(std::shared_ptr<ContestService> service, QString weekId,
                                             ContestMyPrize prize, QString deadline, std::function<void()> onReload,
                                             QWidget* parent)
    : QWidget(parent), m_service(std::move(service)), m_weekId(std::move(weekId)), m_prize(std::move(prize)),
      m_deadline(std::move(deadline)), m_onReload(std::move(onReload)), m_phone(m_prize.phone),
      m_field(new QLineEdit(this)), m_body(new ZorvaBodySlot)
{
    setObjectName(QStringLiteral("contestPrizeClaimCard"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Hidden until rebuild() places it in the entry form; as a child of the card it would
    // otherwise appear outside the layout.
    m_field->hide();
    m_field->setObjectName(QStringLiteral("contestPrizePhone"));
    m_field->setText(m_prize.phone.value_or(QString()));
    m_field->setPlaceholderText(t.contestWhatsApp());
    m_field->setAccessibleName(t.contestWhatsApp());
    // A phone number reads left to right, also when the rest of the card is laid out right to
    // left.
    m_field->setLayoutDirection(Qt::LeftToRight);
    m_field->setAlignment(Qt::AlignLeft);
    m_field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // textEdited fires for the user's edits and not for setText(), so onEdited() can correct the
    // text without calling itself.
    connect(m_field, &QLineEdit::textEdited, this, &ContestPrizeClaimCard::onEdited);
    connect(m_field, &QLineEdit::returnPressed, this,
            [this] { fireAndForget(send(), QStringLiteral("[contest] claim")); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new ContestPrizeMedal(m_prize.place, 40, false), 0, Qt::AlignVCenter);
    ZorvaText* title = prizeText(prizeWonTitle(t, m_prize.place), scheme, ZorvaTextRole::TitleMedium, Qt::white, 800);
    title->setObjectName(QStringLiteral("contestPrizeTitle"));
    top->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(top);
    column->addWidget(m_body);
    rebuild();
}

ContestPrizeClaimCard::Mode ContestPrizeClaimCard::mode() const
{
    // Delivered wins over all else. Otherwise the form shows while there is no number or the user
    // is changing it, and the received note shows once a number is kept.
    if (m_prize.delivered)
        return Mode::delivered;
    return !m_phone || m_editing ? Mode::entry : Mode::received;
}

void ContestPrizeClaimCard::onEdited(const QString& text)
{
    const QString kept = acceptedPhoneText(text);
    if (kept != text) {
        // setText() moves the cursor to the end, so its position is saved first and limited to the
        // new length. Typing "a" after "12" leaves the cursor at 3; the text goes back to "12" and
        // the cursor to 2.
        const int cursor = std::min(int(kept.size()), m_field->cursorPosition());
        m_field->setText(kept);
        m_field->setCursorPosition(cursor);
    }
    // The first edit after a refused number takes the error away. Other edits skip the rebuild, so
    // ordinary typing leaves the body alone.
    if (m_invalid) {
        m_invalid = false;
        rebuild();
    }
}

void ContestPrizeClaimCard::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // The field lives across rebuilds with what was typed in it.
    const bool focused = m_field->hasFocus();
    // The field returns to the card before the body is swapped, so it is not part of the old
    // content when setBody() replaces that. Hiding and reparenting cost it the keyboard focus,
    // which is why the focus was read beforehand.
    m_field->hide();
    m_field->setParent(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    switch (mode()) {
    case Mode::delivered:
        column->addWidget(prizeNote(QStringLiteral("verified"), t.contestDelivered(), scheme, "contestPrizeDelivered"));
        break;
    case Mode::received: {
        column->addWidget(prizeNote(QStringLiteral("check_circle"), t.contestReceived(), scheme, "contestPrizeReceived"));
        // Mode::received implies that m_phone holds a value, so it can be dereferenced here.
        ZorvaText* number = prizeText(*m_phone, scheme, ZorvaTextRole::TitleMedium, QColor::fromRgba(kPrizeGold), 800);
        number->setObjectName(QStringLiteral("contestPrizeNumber"));
        number->setTextDirection(Qt::LeftToRight);
        column->addWidget(number);
        auto* change = new ZorvaButton(ZorvaButton::Kind::Text, t.contestChangeNumber(), QStringLiteral("edit"));
        change->setObjectName(QStringLiteral("contestPrizeChange"));
        change->setTint(QColor(Qt::white));
        connect(change, &QAbstractButton::clicked, this, [this] {
            // The flag makes mode() return the entry form although a number is kept. Focus is set
            // after the rebuild, once the field sits in the new body.
            m_editing = true;
            rebuild();
            m_field->setFocus();
        });
        column->addWidget(change, 0, Qt::AlignLeading);
        break;
    }
    case Mode::entry: {
        ZorvaText* request = prizeText(t.contestClaimRequest(), scheme, ZorvaTextRole::BodyMedium, Qt::white);
        column->addWidget(request);
        // Locked while a claim is under way, so the text on screen stays the one that was sent.
        m_field->setEnabled(!m_sending);
        m_field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                              " border-radius: 16px; padding: 10px 14px; }")
                                   .arg(scheme.surface.name(), scheme.ink.name(), scheme.divider.name()));
        column->addWidget(m_field);
        // The hide() above was explicit, so the field would stay hidden in its new parent without
        // this call.
        m_field->show();
        if (focused)
            m_field->setFocus();
        if (m_invalid) {
            ZorvaText* error = prizeText(t.contestInvalidPhone(), scheme, ZorvaTextRole::BodySmall,
                                         QColor::fromRgba(kPrizeErrorInk));
            error->setObjectName(QStringLiteral("contestPrizeInvalid"));
            error->setMaxLines(3);
            column->addWidget(error);
        }
        auto* row = new QHBoxLayout;
        // While sending, the button loses its icon, goes disabled and has a progress ring beside
        // it.
        auto* sendButton = new ZorvaButton(ZorvaButton::Kind::Filled, t.contestSend(),
                                           m_sending ? QString() : QStringLiteral("send"));
        sendButton->setObjectName(QStringLiteral("contestPrizeSend"));
        sendButton->setEnabled(!m_sending);
        sendButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:disabled { background: %2; }")
                                      .arg(QColor::fromRgba(kPrizeGold).name(),
                                           withOpacity(QColor::fromRgba(kPrizeGold), 0.6).name(QColor::HexArgb)));
        sendButton->setTint(QColor::fromRgba(kPrizeSendInk));
        connect(sendButton, &QAbstractButton::clicked, this,
                [this] { fireAndForget(send(), QStringLiteral("[contest] claim")); });
        row->addWidget(sendButton);
        if (m_sending)
            row->addWidget(new ZorvaProgressRing(18));
        row->addStretch();
        column->addLayout(row);
        ZorvaText* deadline = prizeText(fillIn(t.contestDeadlineNote(), {{u"deadline", m_deadline}}), scheme,
                                        ZorvaTextRole::BodySmall, withOpacity(Qt::white, 0.85));
        deadline->setObjectName(QStringLiteral("contestPrizeDeadline"));
        column->addWidget(deadline);
        break;
    }
    }
    // Swapped in last, when the new content is complete.
    m_body->setBody(content);
}

QCoro::Task<> ContestPrizeClaimCard::send()
{
    // Both the Return key and the button lead here, so a second call during a claim ends at once.
    // Nothing suspends between this test and the setting of m_sending. Without a service nothing
    // happens.
    if (m_sending || !m_service)
        co_return;
    // The card may be deleted while the claim is awaited; the pointer then turns null and no
    // member may be touched any more.
    QPointer<ContestPrizeClaimCard> self(this);
    // Messages go to the window that showed the card when the send began.
    QPointer<QWidget> messenger(window());
    const std::optional<QString> number = normalizePrizePhone(m_field->text());
    // A number that cannot be normalised never reaches the service; the card shows the error and
    // announces it.
    if (!number) {
        m_invalid = true;
        rebuild();
        announce(AppLocalizations::of().contestInvalidPhone());
        co_return;
    }
    m_invalid = false;
    m_sending = true;
    // Shows the locked form before the wait begins.
    rebuild();
    std::optional<ContestFailure> failure;
    bool received = false;
    try {
        QCoro::Task<QString> claiming = m_service->claimPrize(m_weekId, *number);
        const QString kept = co_await std::move(claiming);
        // The check comes straight after the wait, before the members are written.
        if (!self)
            co_return;
        // The number the service returned replaces the typed one. With m_phone set and m_editing
        // cleared, mode() moves on to the received view.
        m_phone = kept;
        m_field->setText(kept);
        m_editing = false;
        received = true;
    } catch (const ContestException& error) {
        // Only the reason is kept here, and it is acted on below after the form has been unlocked.
        // Being signed out sets neither a failure nor `received`, so the card goes back to the
        // form with no message.
        failure = error.failure();
    } catch (const ZorvaSignedOut&) {
    }
    // Needed a second time, because an exception skips the check inside the try block.
    if (!self)
        co_return;
    m_sending = false;
    // An empty optional equals no failure value, so success and signing out pass this comparison
    // and the ones below.
    if (failure == ContestFailure::invalid)
        m_invalid = true;
    // m_sending and m_invalid are settled by now, so this one rebuild unlocks the form and shows
    // the error, if there is one.
    rebuild();
    if (received)
        announce(AppLocalizations::of().contestReceived());
    else if (failure == ContestFailure::invalid)
        announce(AppLocalizations::of().contestInvalidPhone());
    if (failure == ContestFailure::closed) {
        // Called last, with the card's state already in order; nothing in this function uses the
        // card after it.
        if (m_onReload)
            m_onReload();
    } else if (failure == ContestFailure::offline || failure == ContestFailure::unavailable) {
        // The window can be gone even though the card is still there, so it has its own check.
        if (messenger)
            content_ui::notice(messenger, failure == ContestFailure::offline ? AppLocalizations::of().contestOffline()
                                                                              : AppLocalizations::of().contestLoadFailed());
    }
}

void ContestPrizeClaimCard::announce(const QString& text)
{
    // What the card just came to say, told to a screen reader as it happens.
    setAccessibleDescription(text);
    QAccessibleEvent announcement(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
}

void ContestPrizeClaimCard::paintEvent(QPaintEvent*)
{
    contestPaintBrandCard(*this);
}

} // namespace zorva
