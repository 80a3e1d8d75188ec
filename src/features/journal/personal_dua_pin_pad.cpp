/*
 * Draws a keypad on which a code of fixed length is typed by click or keyboard, and wraps it in a
 * dialog that returns the accepted code. Clicks and key events meet in press, deleteLast and
 * submit, which change the digits, the busy flag and the error; refresh then derives the dots,
 * status line and keys from them. submit passes the full code to a callback that answers with
 * nothing on acceptance or with the message to show on refusal. A second callback reports how long
 * input stays closed, and a one-second timer repaints the countdown while that is above zero.
 */
#include "features/journal/personal_dua_pin_pad.h"

#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tween.h"

#include <QAccessible>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace zorva {

namespace {

// Every language other than English gets Arabic digits, on the keys as well as in the clock and
// the accessible names.
bool padArabic()
{
    return !AppLocalizations::of().isEnglish();
}

// One ring per digit of the code, filled up to the number typed. It holds no digits itself:
// refresh hands it a count and the shake animation moves it through offset.
class JournalPinDots : public QWidget {
public:
    explicit JournalPinDots(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("journalPinDots"));
        const int width = PersonalDuaPinPad::kLength * PersonalDuaPinPad::kDot
                          + (PersonalDuaPinPad::kLength - 1) * PersonalDuaPinPad::kDotGap;
        // The 24 pixels on each side leave room for the shake, which moves the row by less than 12
        // pixels, so no dot is clipped at the widget's edge.
        setFixedSize(width + 2 * 24, PersonalDuaPinPad::kDot + 4);
        for (auto& fill : m_fills)
            fill = std::make_unique<ZorvaTween<double>>(PersonalDuaPinPad::kDotFillMs, 0.0, [this] { update(); });
    }
    // Horizontal shift in pixels, written by the pad's shake animation and added when painting; 0
    // at rest.
    double offset = 0;

    // The first `filled` dots fill in, the others empty, each over its own short fade.
    void setFilled(int filled)
    {
        for (int i = 0; i < PersonalDuaPinPad::kLength; ++i)
            m_fills[i]->moveTo(i < filled ? 1.0 : 0.0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = ZorvaEduTheme::emeraldOn(palette());
        const int total = PersonalDuaPinPad::kLength * PersonalDuaPinPad::kDot
                          + (PersonalDuaPinPad::kLength - 1) * PersonalDuaPinPad::kDotGap;
        // Centres the row without its side margins, then applies the shake.
        const double left = (width() - total) / 2.0 + offset;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < PersonalDuaPinPad::kLength; ++i) {
            // The dots fill in reading order: from the right in Arabic.
            const int place = rtl ? PersonalDuaPinPad::kLength - 1 - i : i;
            const double x = left + place * (PersonalDuaPinPad::kDot + PersonalDuaPinPad::kDotGap);
            painter.setPen(QPen(accent, 2));
            // Only the brush fades with the tween. The pen keeps its full colour, so an empty dot
            // still shows as a ring.
            painter.setBrush(withOpacity(accent, accent.alphaF() * m_fills[i]->value()));
            // The 2 pixel pen straddles the outline, so the ellipse is inset by 1 on each side and
            // the painted dot is exactly kDot wide.
            painter.drawEllipse(QRectF(x + 1, 3, PersonalDuaPinPad::kDot - 2, PersonalDuaPinPad::kDot - 2));
        }
    }

private:
    std::array<std::unique_ptr<ZorvaTween<double>>, PersonalDuaPinPad::kLength> m_fills;
};

// X11 key codes of the top-row digit keys 1..9, 0: their position, whatever the layout prints on them.
std::optional<int> padTopRowDigit(quint32 scanCode)
{
    // Code 10 gives 1, 18 gives 9, and 19 gives 0 because the zero key sits after the nine. A code
    // outside 10 to 19 yields nothing, and digitOf goes on to the typed text.
    if (scanCode >= 10 && scanCode <= 19)
        return scanCode == 19 ? 0 : int(scanCode - 9);
    return std::nullopt;
}

} // namespace

PersonalDuaPinPad::PersonalDuaPinPad(const QString& title, Submit onSubmit, Wait waitRemaining, QWidget* footer,
                                     QWidget* parent)
    : QWidget(parent), m_onSubmit(std::move(onSubmit)), m_wait(std::move(waitRemaining))
{
    setObjectName(QStringLiteral("journalPinPad"));
    // The pad itself takes the keyboard, since keyPressEvent does the typing.
    setFocusPolicy(Qt::StrongFocus);
    setMaximumWidth(kMaxWidth);
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = padArabic();
    const QColor accent = ZorvaEduTheme::emeraldOn(palette());
    const ZorvaScheme scheme = ZorvaScheme::of(*this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* lockIcon = new QLabel(this);
    lockIcon->setPixmap(ZorvaIcons::pixmap(QStringLiteral("lock"), accent, 40));
    lockIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(lockIcon);
    ZorvaTextStyle titleStyle = scheme.text(ZorvaTextRole::TitleLarge);
    titleStyle.weight = QFont::Bold;
    auto* titleText = new ZorvaText(title, titleStyle, this);
    titleText->setObjectName(QStringLiteral("journalPinTitle"));
    titleText->setAlignment(Qt::AlignHCenter);
    column->addWidget(titleText);
    auto* dots = new JournalPinDots(this);
    m_dots = dots;
    m_dots->setAccessibleName(fillIn(l10n.journalPadOf(), {{u"n", arabicDigits(0, arabic)},
                                                           {u"total", arabicDigits(kLength, arabic)}}));
    column->addWidget(m_dots, 0, Qt::AlignHCenter);
    m_status = new ZorvaText(QString(), scheme.text(ZorvaTextRole::BodyMedium), this);
    m_status->setObjectName(QStringLiteral("journalPinStatus"));
    m_status->setAlignment(Qt::AlignHCenter);
    // Keeps the line's height while it has no text, so the keypad below doesn't jump when a
    // message comes or goes.
    m_status->setMinimumHeight(kStatusHeight);
    column->addWidget(m_status);

    // Left to right in both languages, like a telephone keypad.
    auto* keypad = new QWidget(this);
    keypad->setLayoutDirection(Qt::LeftToRight);
    auto* grid = new QGridLayout(keypad);
    grid->setSpacing(12);
    // Builds a key and files it in m_keys under its name. refresh recognises "confirm" and
    // "delete" by these names, so they must match there.
    const auto makeKey = [&](const QString& name, const QString& label, const QString& icon) {
        auto* key = new QToolButton(keypad);
        key->setObjectName(QStringLiteral("journalKey_") + name);
        // A click must not take the focus from the pad, or typing after it would no longer reach
        // keyPressEvent.
        key->setFocusPolicy(Qt::NoFocus);
        key->setFixedSize(kKey, kKey);
        key->setText(label);
        // The icon name only selects the icon-only look here. The picture is set in refresh,
        // because its colour depends on whether the key is enabled.
        if (!icon.isEmpty()) {
            key->setIconSize(QSize(26, 26));
            key->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        QFont font = key->font();
        font.setPixelSize(kDigitPixels);
        key->setFont(font);
        m_keys.insert(name, key);
        return key;
    };
    for (int digit = 1; digit <= 9; ++digit) {
        QToolButton* key = makeKey(QString::number(digit), arabicDigits(digit, arabic), QString());
        connect(key, &QToolButton::clicked, this, [this, digit] { press(digit); });
        // Three keys to a row: digit 5 lands in row 4 / 3 = 1, column 4 % 3 = 1.
        grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
    }
    QToolButton* confirm = makeKey(QStringLiteral("confirm"), QString(), QStringLiteral("check"));
    confirm->setToolTip(l10n.journalPadConfirm());
    confirm->setAccessibleName(l10n.journalPadConfirm());
    connect(confirm, &QToolButton::clicked, this, &PersonalDuaPinPad::submit);
    grid->addWidget(confirm, 3, 0);
    QToolButton* zero = makeKey(QStringLiteral("0"), arabicDigits(0, arabic), QString());
    connect(zero, &QToolButton::clicked, this, [this] { press(0); });
    grid->addWidget(zero, 3, 1);
    QToolButton* del = makeKey(QStringLiteral("delete"), QString(), QStringLiteral("backspace"));
    del->setToolTip(l10n.journalPadDelete());
    del->setAccessibleName(l10n.journalPadDelete());
    connect(del, &QToolButton::clicked, this, &PersonalDuaPinPad::deleteLast);
    grid->addWidget(del, 3, 2);
    column->addWidget(keypad, 0, Qt::AlignHCenter);

    auto* hint = new ZorvaText(l10n.journalPadHint(), scheme.text(ZorvaTextRole::BodySmall), this);
    ZorvaTextStyle hintStyle = scheme.text(ZorvaTextRole::BodySmall);
    hintStyle.color = scheme.hint;
    hint->setTextStyle(hintStyle);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    // The footer is optional; adding it to the layout makes the pad its parent, so it is deleted
    // with the pad.
    if (footer)
        column->addWidget(footer, 0, Qt::AlignHCenter);

    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(1000);
    connect(m_waitTimer, &QTimer::timeout, this, [this] {
        // The tick that finds the wait over still falls through to refresh, which clears the clock
        // and enables the keys again.
        if (waitNow().count() <= 0)
            m_waitTimer->stop();
        refresh();
    });
    m_shake = new QVariantAnimation(this);
    m_shake->setStartValue(0.0);
    m_shake->setEndValue(1.0);
    m_shake->setDuration(kShakeMs);
    connect(m_shake, &QVariantAnimation::valueChanged, this, [dots](const QVariant& value) {
        const double v = value.toDouble();
        // Three full swings that die away as v goes from 0 to 1. At v = 1/12 the sine is 1 and the
        // shift is 12 * 11/12 = 11 pixels; at v = 1 the factor is 0, so the row ends centred.
        dots->offset = std::sin(v * 6 * std::numbers::pi) * 12 * (1 - v);
        dots->update();
    });
    // A wait may already be running when the pad is built, so the countdown has to start here too.
    watchWait();
    refresh();
    setFocus();
}

PersonalDuaPinPad::~PersonalDuaPinPad() = default;

std::chrono::milliseconds PersonalDuaPinPad::waitNow() const
{
    // Without a callback there is never a wait, and a negative answer, from a wait already past,
    // counts as zero.
    return m_wait ? std::max(m_wait(), std::chrono::milliseconds(0)) : std::chrono::milliseconds(0);
}

bool PersonalDuaPinPad::isClosed() const
{
    // Asked afresh on each call rather than stored, so input opens as soon as the callback reports
    // zero, even between two ticks of the timer.
    return waitNow().count() > 0;
}

QToolButton* PersonalDuaPinPad::key(const QString& name) const
{
    // Gives null for a name that was never built.
    return m_keys.value(name);
}

QString PersonalDuaPinPad::clockText(std::chrono::milliseconds wait, bool arabic)
{
    // Rounds up, so the clock doesn't read 0:00 while time is left: 1 ms shows 0:01, and 61500 ms
    // becomes 62 seconds, shown as 1:02.
    const qint64 seconds = (wait.count() + 999) / 1000;
    const QString text = QString::number(seconds / 60) + QLatin1Char(':')
                         + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return arabic ? shapeArabicDigits(text) : text;
}

QString PersonalDuaPinPad::statusText() const
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // A wait outranks the busy text, and both outrank the error. The error stays stored during the
    // wait and shows again once it ends, until a digit is pressed.
    if (isClosed())
        return fillIn(l10n.journalPadWait(), {{u"clock", clockText(waitNow(), padArabic())}});
    if (m_busy)
        return l10n.journalPadOpening();
    return m_error.value_or(QString());
}

// Rebuilds everything visible from the current state, so it has to be called after each change to
// the digits, the busy flag or the error.
void PersonalDuaPinPad::refresh()
{
    const bool closed = isClosed();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyMedium);
    // Only the opening text is muted; the countdown and a refusal both use the error colour.
    style.color = m_busy && !closed ? scheme.hint : ZorvaEduTheme::errorOn(palette());
    m_status->setTextStyle(style);
    m_status->setText(statusText());
    auto* dots = static_cast<JournalPinDots*>(m_dots);
    dots->setFilled(int(m_digits.size()));
    const bool arabic = padArabic();
    m_dots->setAccessibleName(fillIn(AppLocalizations::of().journalPadOf(),
                                     {{u"n", arabicDigits(int(m_digits.size()), arabic)},
                                      {u"total", arabicDigits(kLength, arabic)}}));
    const bool open = !m_busy && !closed;
    const QColor accent = ZorvaEduTheme::emeraldOn(palette());
    const QColor disabled = withOpacity(scheme.ink, 0.38);
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        const bool confirm = it.key() == u"confirm";
        // Confirm needs a complete code as well as an open pad, while the other keys need only the
        // open pad.
        const bool enabled = open && (!confirm || m_digits.size() == kLength);
        QToolButton* key = it.value();
        key->setEnabled(enabled);
        const QColor ink = !enabled ? disabled : confirm ? scheme.onPrimary : accent;
        if (it.key() == u"confirm")
            key->setIcon(ZorvaIcons::icon(QStringLiteral("check"), ink, 26));
        else if (it.key() == u"delete")
            key->setIcon(ZorvaIcons::icon(QStringLiteral("backspace"), ink, 26));
        const QString fill = confirm && enabled ? accent.name() : withOpacity(accent, 0.08).name(QColor::HexArgb);
        // A radius of half the key's size makes it round. The ink is written with its alpha, which
        // a plain name() would drop, so the faded disabled colour survives.
        key->setStyleSheet(QStringLiteral("QToolButton{border-radius:%1px;background:%2;color:%3;border:none;}")
                               .arg(kKey / 2)
                               .arg(fill, ink.name(QColor::HexArgb)));
    }
}

void PersonalDuaPinPad::press(int digit)
{
    // Disabled buttons stop clicks only. Keyboard digits arrive here directly, so the same
    // conditions are tested again, and digits beyond kLength are dropped.
    if (m_busy || isClosed() || m_digits.size() >= kLength)
        return;
    m_digits += QString::number(digit);
    m_error.reset();
    refresh();
}

void PersonalDuaPinPad::deleteLast()
{
    if (m_busy || m_digits.isEmpty())
        return;
    m_digits.chop(1);
    refresh();
}

void PersonalDuaPinPad::submit()
{
    // Enter can arrive at any time, so an incomplete code, a running check or a wait makes this do
    // nothing.
    if (m_busy || isClosed() || m_digits.size() != kLength)
        return;
    fireAndForget(runSubmit(), QStringLiteral("[journal] passcode"));
}

QCoro::Task<> PersonalDuaPinPad::runSubmit()
{
    // The pad can be destroyed while the callback is awaited. After the co_await no member may be
    // touched until this pointer has been tested.
    QPointer<PersonalDuaPinPad> self(this);
    // Set before the callback runs, so a second Enter or another digit is ignored while the code
    // is being checked.
    m_busy = true;
    refresh();
    const std::optional<QString> answer = co_await m_onSubmit(m_digits);
    if (!self)
        co_return;
    m_busy = false;
    // No answer means accepted: the digits stay, and the dots remain filled. A string is the
    // reason for a refusal.
    if (!answer) {
        refresh();
        co_return;
    }
    // Starting an animation that is still running does nothing, so it is stopped first to make
    // each refusal shake from the beginning.
    m_shake->stop();
    m_shake->start();
    m_digits.clear();
    m_error = *answer;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(m_status, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
    // The refusal itself may have opened a wait, and only this call starts the timer that counts
    // it down.
    watchWait();
    refresh();
    setFocus();
}

void PersonalDuaPinPad::watchWait()
{
    // Leaves the timer running only while there is something to count, so an idle pad is not
    // repainted each second.
    m_waitTimer->stop();
    if (waitNow().count() > 0)
        m_waitTimer->start();
}

// Tries the numeric keypad, then the key's position, then the character typed. The position comes
// before the text so that a layout whose top row types signs still gives digits: on a French
// layout the first key types an ampersand but yields 1.
std::optional<int> PersonalDuaPinPad::digitOf(const QKeyEvent* event) const
{
    if ((event->modifiers() & Qt::KeypadModifier) && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        return event->key() - Qt::Key_0;
    if (const auto digit = padTopRowDigit(event->nativeScanCode()))
        return digit;
    const QString text = event->text();
    if (text.size() == 1) {
        const QChar c = text.at(0);
        if (c >= u'0' && c <= u'9')
            return c.unicode() - u'0';
        // Arabic-Indic digits, and below them the Eastern forms used for Persian and Urdu: U+0663
        // and U+06F3 both give 3, so the stored code holds the same ASCII digits whatever script
        // was typed.
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            return c.unicode() - 0x0660;
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            return c.unicode() - 0x06F0;
    }
    return std::nullopt;
}

void PersonalDuaPinPad::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pad is built before it is shown, when focus cannot be given yet; the
    // keyboard belongs to it as soon as it is seen, so Enter never reaches a
    // button of the page around it.
    setFocus(Qt::OtherFocusReason);
}

void PersonalDuaPinPad::keyPressEvent(QKeyEvent* event)
{
    // Backspace may repeat while held, unlike Enter and the digits below.
    if (event->key() == Qt::Key_Backspace) {
        deleteLast();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A held Enter submits once. Its repeats are swallowed, not passed on, so they can't
        // trigger anything around the pad.
        if (!event->isAutoRepeat())
            submit();
        return;
    }
    if (const auto digit = digitOf(event)) {
        if (!event->isAutoRepeat())
            press(*digit);
        return;
    }
    // Keys the pad has no use for, such as Escape, go on to the widgets around it.
    QWidget::keyPressEvent(event);
}

namespace {

// Its own coroutine, so that what it holds lives in its frame even when the pad goes first.
QCoro::Task<std::optional<QString>> submitPin(std::function<QCoro::Task<std::optional<QString>>(QString)> validate,
                                              QPointer<ZorvaDialog> shown, QString code)
{
    std::optional<QString> error;
    // With no validator the error stays empty, so any complete code is accepted.
    if (validate)
        error = co_await validate(code);
    // The dialog may have been cancelled during the check, so it is closed with the code only if
    // it still exists.
    if (!error && shown)
        shown->done(code);
    co_return error;
}

} // namespace

// Returns the accepted code, or nothing when the dialog is dismissed. A refused code keeps the
// dialog open, because the message goes back to the pad instead.
QCoro::Task<std::optional<QString>> askPersonalDuaPin(
    QWidget* context, QString title, std::function<QCoro::Task<std::optional<QString>>(QString code)> validate,
    PersonalDuaPinPad::Wait waitRemaining)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // Captures by reference, which holds because the parameters and l10n live in this coroutine's
    // frame until the dialog has been awaited.
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
            auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalCancel());
            cancel->setObjectName(QStringLiteral("journalPinCancel"));
            QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.dismiss(); });
            QPointer<ZorvaDialog> shown(&dialog);
            // Copies the validator and the guarded pointer, so the callback depends on neither
            // this builder's locals nor the dialog's survival.
            auto submit = [validate, shown](QString code) { return submitPin(validate, shown, std::move(code)); };
            auto* pad = new PersonalDuaPinPad(title, submit, waitRemaining, cancel);
            dialog.setInitialFocus(pad);
            return pad;
        };
    const auto result = co_await showZorvaDialog(
        context, builder,
        ZorvaDialogOptions{.maxWidth = PersonalDuaPinPad::kMaxWidth});
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace zorva
