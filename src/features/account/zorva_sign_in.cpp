/*
 * Draws and runs the account sign-in: the coloured method buttons, the view shown while the
 * browser sign-in is pending, the failure view, and the card that asks the session which methods
 * it offers. In the card, ask() shows a loading part, loadMethods() awaits the session, and
 * showAnswer() hands a failure or the choices to setPart(). In the choices, a click goes through
 * start() to an attempt made by the session, and attemptEnded() turns its end into the buttons or
 * a failure. Failures travel as std::exception_ptr, whose type decides the text and whether a
 * retry is offered. Attempts, sessions and the card can go away while something is pending, so
 * QPointers are checked again after a wait.
 */
#include "features/account/zorva_sign_in.h"

#include "base/async.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/live/live_gateway.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "widgets/motion.h"
#include "widgets/zorva_animated_height.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QTimer>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace zorva {

namespace {

// The method button's measures.
constexpr int kSignInButtonMinHeight = 52;
constexpr double kSignInButtonRadius = 12;
constexpr int kSignInButtonPadding = 16;
constexpr int kSignInMarkBox = 24;
constexpr int kSignInMarkGap = 8;
// Mark box plus gap, kept free on the end side too so the label sits in the middle.
constexpr int kSignInTrailingGap = kSignInMarkBox + kSignInMarkGap;
// Both marks fit the 24 px mark box, so the label's room does not depend on which one is drawn.
constexpr int kSignInGoogleMarkSize = 20;
constexpr int kSignInAppleMarkSize = 24;
constexpr double kSignInDisabledOpacity = 0.45;
constexpr int kSignInFadeMs = 150;
// The Google button's ground in a dark scheme: the highest container surface,
// the surface lifted toward the ink.
constexpr double kSignInRaisedSurfaceMix = 0.14;
const QColor kSignInGoogleInkLight(0x1F, 0x1F, 0x1F);
// The Apple mark: Material icons have no Apple logo; the phone stands for it.
const QString kSignInAppleIcon = QStringLiteral("phone_iphone");

constexpr int kSignInRingSize = 36;
constexpr double kSignInCardRadius = 16;

// Moves each channel the same share of the way: 0 gives `from`, 1 gives `to`. With from 0.10, to
// 0.90 and amount 0.14 a channel becomes 0.10 + 0.80 * 0.14 = 0.212. Alpha is not carried over;
// the result is opaque.
QColor signInMix(const QColor& from, const QColor& to, double amount)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

// The multi-coloured Google mark in a square of side s: four arcs of a ring whose
// stroke stays inside the square, then the blue bar from the centre to the right.
void paintGoogleMark(QPainter& painter, const QRectF& box)
{
    const double s = std::min(box.width(), box.height());
    const double w = 0.246 * s;
    const QRectF square(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // A pen paints half its width on either side of its path, so the path is drawn in by w / 2.
    // For s = 20, w is 4.92 and the inset 2.46, which puts the stroke's outer edge exactly on the
    // square.
    const QRectF ring = square.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    struct Arc {
        QColor color;
        double start;
        double sweep;
    };
    // Degrees clockwise from the +x direction on the screen (y downward); Qt counts
    // counter-clockwise, hence the signs.
    static const Arc arcs[] = {{QColor(0xEA, 0x43, 0x35), 202, 86},
                               {QColor(0xFB, 0xBC, 0x05), 126, 76},
                               {QColor(0x34, 0xA8, 0x53), 60, 66},
                               {QColor(0x42, 0x85, 0xF4), -14, 74}};
    // Saved and restored because the painter belongs to the caller. Its opacity is left as set, so
    // the mark fades together with the button.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const Arc& arc : arcs) {
        QPen pen(arc.color, w);
        // The arcs meet end to end: -14 to 60, 60 to 126, 126 to 202 and 202 to 288 degrees,
        // leaving 288 to 346 open. QPen's default square cap would run over the neighbouring
        // colours and into that opening.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // drawArc takes sixteenths of a degree, so the first arc's start of 202 becomes -3232 and
        // its sweep of 86 becomes -1376.
        painter.drawArc(ring, int(std::lround(-arc.start * 16)), int(std::lround(-arc.sweep * 16)));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x42, 0x85, 0xF4));
    // The bar ends on the middle line of the ring's stroke, not at the square's edge. For s = 20
    // it covers x from 10 to 17.54 and y from 7.54 to 12.46.
    painter.drawRect(QRectF(square.left() + s / 2, square.top() + s / 2 - w / 2, s / 2 - w / 2, w));
    painter.restore();
}

// The Google mark as a widget of its own size; it never changes.
class SignInGoogleMark : public QWidget {
public:
    explicit SignInGoogleMark(int size, QWidget* parent = nullptr) : QWidget(parent), m_size(size)
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintGoogleMark(painter, QRectF(0, 0, m_size, m_size));
    }

private:
    int m_size;
};

// Whatever is not apple takes the Google branch, here as in the name and the painting, so a
// further method needs a branch in all three places.
QString signInMethodLabel(ZorvaSignInMethod method)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    return method == ZorvaSignInMethod::apple ? l10n.zorvaSignInApple() : l10n.zorvaSignInGoogle();
}

QString signInMethodName(ZorvaSignInMethod method)
{
    return method == ZorvaSignInMethod::apple ? QStringLiteral("apple") : QStringLiteral("google");
}

// A full-width outlined button in the method's own colours: the mark in a box on
// the start side, the bold label centred. Disabled, it keeps its ground and fades.
class SignInMethodButton : public ZorvaInkWell {
public:
    SignInMethodButton(ZorvaSignInMethod method, QWidget* parent = nullptr)
        : ZorvaInkWell(kSignInButtonRadius, parent), m_method(method), m_fade(new ZorvaAnimationController(kSignInFadeMs, this))
    {
        // The object name is a fixed word, unlike the label, so it stays the same when the
        // language changes.
        setObjectName(signInMethodName(method));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(signInMethodLabel(method));
        // Goes from the opacity the fade began at to the one the enabled state asks for. Disabling
        // a full button gives 1 + (0.45 - 1) * 0.5 = 0.725 at half way.
        connect(m_fade, &ZorvaAnimationController::valueChanged, this, [this](double value) {
            m_opacity = m_fadeFrom + (target() - m_fadeFrom) * value;
            update();
        });
    }

    ZorvaSignInMethod method() const { return m_method; }

    QSize sizeHint() const override
    {
        // Measured with the same bold font that paintEvent uses. A label 120.3 px wide asks for
        // 121 + 2 * (16 + 32) = 217 px. The height stays at 52 until the font is taller than 28
        // px, after which 12 px above and below the text decide.
        const QFontMetricsF metrics(labelFont());
        const int width = int(std::ceil(metrics.horizontalAdvance(signInMethodLabel(m_method)))) +
                          2 * (kSignInButtonPadding + kSignInTrailingGap);
        return QSize(width, std::max(kSignInButtonMinHeight, int(std::ceil(metrics.height())) + 2 * 12));
    }
    QSize minimumSizeHint() const override
    {
        // Leaves no width for the label, only for the padding and the two kept-free sides (96 px);
        // paintEvent shortens the label when the button is narrower than its hint.
        return QSize(2 * (kSignInButtonPadding + kSignInTrailingGap), kSignInButtonMinHeight);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::EnabledChange:
            // Qt sends this after the state has changed, so target() already answers for the new
            // state. It also comes when a parent is disabled or enabled.
            fadeTo();
            break;
        case QEvent::LanguageChange:
            setAccessibleName(signInMethodLabel(m_method));
            // Another language or font gives the label another width and height, so the layout has
            // to ask for the size hint again, not just repaint.
            updateGeometry();
            update();
            break;
        case QEvent::PaletteChange:
        case QEvent::FontChange:
            updateGeometry();
            update();
            break;
        default:
            break;
        }
        ZorvaInkWell::changeEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        const bool apple = m_method == ZorvaSignInMethod::apple;
        QColor ground;
        QColor ink;
        if (apple) {
            ground = scheme.dark ? Qt::white : Qt::black;
            ink = scheme.dark ? Qt::black : Qt::white;
        } else {
            ground = scheme.dark ? signInMix(scheme.surface, scheme.ink, kSignInRaisedSurfaceMix) : QColor(Qt::white);
            ink = scheme.dark ? scheme.ink : kSignInGoogleInkLight;
        }
        {
            // This painter lives in a block of its own so that it has ended before the base class
            // paints: a widget can have only one active painter at a time. The one for the mark
            // and label is opened afterwards for the same reason.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(m_opacity);
            // The half pixel inset puts the middle of the 1 px outline on pixel centres, so the
            // line is sharp and no part of it is cut off at the widget's edge.
            const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath shape;
            shape.addRoundedRect(frame, kSignInButtonRadius, kSignInButtonRadius);
            painter.fillPath(shape, ground);
            if (!apple) {
                painter.setPen(QPen(scheme.divider, 1));
                painter.drawPath(shape);
            }
        }
        // Hover, focus and press over the ground.
        ZorvaInkWell::paintEvent(event);

        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_opacity);
        const QRect inner = rect().adjusted(kSignInButtonPadding, 0, -kSignInButtonPadding, 0);
        // Mirrors the box for right-to-left layouts. In a button 300 px wide it starts at x = 16
        // left to right, and at 300 - 16 - 24 = 260 right to left.
        const QRect markBox = QStyle::visualRect(
            layoutDirection(), rect(),
            QRect(inner.left(), (height() - kSignInMarkBox) / 2, kSignInMarkBox, kSignInMarkBox));
        if (apple) {
            const QRectF icon(QPointF(markBox.center()) - QPointF(kSignInAppleMarkSize / 2.0, kSignInAppleMarkSize / 2.0),
                              QSizeF(kSignInAppleMarkSize, kSignInAppleMarkSize));
            ZorvaIcons::paint(painter, icon, kSignInAppleIcon, ink);
        } else {
            const QRectF mark(QPointF(markBox.center()) - QPointF(kSignInGoogleMarkSize / 2.0, kSignInGoogleMarkSize / 2.0),
                              QSizeF(kSignInGoogleMarkSize, kSignInGoogleMarkSize));
            paintGoogleMark(painter, mark);
        }
        // Takes the same width off both sides, so the label is centred in the whole button and
        // needs no mirroring. A 300 px button leaves it 300 - 32 - 64 = 204 px.
        const QRect label = inner.adjusted(kSignInTrailingGap, 0, -kSignInTrailingGap, 0);
        painter.setFont(labelFont());
        painter.setPen(ink);
        const QString text =
            QFontMetrics(labelFont()).elidedText(signInMethodLabel(m_method), Qt::ElideRight, label.width());
        painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text);
    }

private:
    double target() const { return isEnabled() ? 1.0 : kSignInDisabledOpacity; }

    // Starts from the opacity now on screen, so a change in the middle of a fade turns round
    // without a jump: re-enabled at 0.725, the button rises from 0.725 and not from 0.45.
    void fadeTo()
    {
        m_fadeFrom = m_opacity;
        m_fade->reset();
        // With reduced motion, or while the button cannot be seen, the end value is set at once.
        // Buttons disabled while the choices are being built therefore appear faded already,
        // without playing the fade.
        if (Motion::instance().reduceMotion() || !isVisible()) {
            m_opacity = target();
            update();
            return;
        }
        m_fade->forward();
    }

    // Shared by sizeHint and paintEvent; if the two used different fonts, the hint would no longer
    // fit the drawn label.
    QFont labelFont() const
    {
        ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelLarge);
        style.weight = 700;
        return style.font();
    }

    ZorvaSignInMethod m_method;
    ZorvaAnimationController* m_fade;
    // The opacity drawn now; m_fadeFrom keeps the value it had when the running fade began.
    double m_opacity = 1;
    double m_fadeFrom = 1;
};

// Takes the QPointer by value, so the coroutine keeps its own copy. An attempt that is gone or
// already finished is left alone, and the answer of reopen() is not used.
QCoro::Task<> reopenSignInPage(QPointer<ZorvaSignIn> attempt)
{
    if (!attempt || attempt->finished())
        co_return;
    QCoro::Task<bool> opened = attempt->reopen();
    co_await std::move(opened);
}

} // namespace

// Rethrowing is how the type inside an exception_ptr is found. A null error throws nothing and,
// like a type not listed here, ends at the "unreachable" text. A cancelled sign-in would end there
// too, which is why attemptEnded sorts it out beforehand.
QString zorvaSignInFailureMessage(const AppLocalizations& l10n, const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const LiveNoService&) {
        return l10n.zorvaSignInNoService();
    } catch (const LiveOffline&) {
        return l10n.zorvaSignInOffline();
    } catch (const LiveRefused&) {
        return l10n.zorvaSignInRefused();
    } catch (const ZorvaSignInExpired&) {
        return l10n.zorvaSignInExpired();
    } catch (const ZorvaSignInNoBrowser&) {
        return l10n.zorvaSignInNoBrowser();
    } catch (...) {
    }
    return l10n.zorvaSignInUnreachable();
}

// Answers false for LiveNoService alone; a null error and other failures count as worth another
// try.
bool zorvaSignInRetries(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const LiveNoService&) {
        // A build without the service: asking again can never change that.
        return false;
    } catch (...) {
    }
    return true;
}

// --- failure ---

ZorvaSignInFailure::ZorvaSignInFailure(QString message, std::function<void()> retry, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_message(std::move(message)),
      m_action(std::move(retry)),
      m_text(new ZorvaText(m_message, {}, this)),
      m_retry(new ZorvaButton(ZorvaButton::Kind::Tonal, QString(), QString(), this))
{
    setObjectName(QStringLiteral("signInFailure"));
    m_text->setObjectName(QStringLiteral("failureMessage"));
    m_text->setAlignment(Qt::AlignHCenter);
    m_retry->setObjectName(QStringLiteral("tryAgain"));
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // The retry may delete this view: keep the action alive while it runs.
        const std::function<void()> retry = m_action;
        if (retry)
            retry();
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_text);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    // Without an action the button is hidden but still exists, so retryButton() does not answer
    // null.
    if (!m_action)
        m_retry->hide();
    restyle();
}

// Renews the colours and the button's label. The message stays the text it was made with, since
// the error it came from is not kept here.
void ZorvaSignInFailure::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyLarge);
    style.color = scheme.error;
    m_text->setTextStyle(style);
    m_retry->setText(AppLocalizations::of().zorvaSignInTryAgain());
}

// --- waiting ---

// A ring, the request to finish in the browser, and the two ways out of it.
// Until the browser said it opened the page, it says that the page is opening.
class ZorvaSignInChoices::Waiting : public ZorvaThemedWidget {
public:
    explicit Waiting(QPointer<ZorvaSignIn> attempt, QWidget* parent = nullptr)
        : ZorvaThemedWidget(parent),
          m_attempt(attempt),
          m_text(new ZorvaText(QString(), {}, this)),
          m_reopen(new ZorvaButton(ZorvaButton::Kind::Text, QString(), QString(), this)),
          m_cancel(new ZorvaButton(ZorvaButton::Kind::Text, QString(), QString(), this))
    {
        setObjectName(QStringLiteral("signInWaiting"));
        m_text->setObjectName(QStringLiteral("waitingText"));
        m_text->setAlignment(Qt::AlignHCenter);
        m_reopen->setObjectName(QStringLiteral("openAgain"));
        m_cancel->setObjectName(QStringLiteral("cancelSignIn"));
        // Both handlers hold the attempt as a QPointer, so a click after the attempt has been
        // deleted does nothing.
        connect(m_reopen, &QPushButton::clicked, this,
                [attempt] { fireAndForget(reopenSignInPage(attempt), u"account: reopen the sign-in page"_qs); });
        connect(m_cancel, &QPushButton::clicked, this, [attempt] {
            if (attempt)
                attempt->cancel();
        });
        // The opening page changes only texts and the reopen button's state, so restyle() doubles
        // as the update and reads the attempt's state afresh.
        if (attempt)
            connect(attempt, &ZorvaSignIn::pageOpened, this, [this] { restyle(); });
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(new ZorvaProgressRing(kSignInRingSize, this), 0, Qt::AlignHCenter);
        column->addWidget(m_text);
        auto* actions = new ZorvaFlow(8, true);
        actions->addWidget(m_reopen);
        actions->addWidget(m_cancel);
        column->addLayout(actions);
        restyle();
    }

    // These are public so that the enclosing class can hand out the buttons and the text and put
    // the focus on "Cancel".
    QPointer<ZorvaSignIn> m_attempt;
    ZorvaText* m_text;
    QPushButton* m_reopen;
    QPushButton* m_cancel;

protected:
    void restyle() override
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        // A missing attempt counts as not opened, which keeps the reopen button disabled.
        const bool opened = m_attempt && m_attempt->isPageOpened();
        m_text->setTextStyle(ZorvaScheme::of(*this).text(ZorvaTextRole::BodyLarge));
        m_text->setText(opened ? l10n.zorvaSignInWaiting() : l10n.zorvaSignInOpening());
        // Nothing to open again before it opened once.
        m_reopen->setEnabled(opened);
        m_reopen->setText(l10n.zorvaSignInOpenAgain());
        m_cancel->setText(l10n.zorvaSignInCancel());
    }
};

// --- choices ---

ZorvaSignInChoices::ZorvaSignInChoices(ZorvaAccountSession* session, QList<ZorvaSignInMethod> methods, bool enabled,
                                       QWidget* extraButton, SignedIn signedIn, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_session(session),
      m_enabled(enabled),
      m_signedIn(std::move(signedIn)),
      m_choices(new QWidget(this)),
      m_extra(extraButton),
      m_hint(new ZorvaText(QString(), {}, this))
{
    setObjectName(QStringLiteral("signInChoices"));
    // The method buttons, then the waiting or failure view, the extra button and
    // the hint: the extra button stays with a failure, as the way to leave it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addWidget(m_choices);

    auto* choices = new QVBoxLayout(m_choices);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(kSpacing);
    // The buttons go into a container of their own, so that showWaiting() and showFailure() can
    // hide them all with one call.
    for (ZorvaSignInMethod method : methods) {
        auto* button = new SignInMethodButton(method, m_choices);
        connect(button, &QAbstractButton::clicked, this, [this, method] { start(method); });
        choices->addWidget(button);
        m_buttons.append(button);
    }
    if (m_extra) {
        // Makes the choices the parent, so the extra button is destroyed with them.
        m_extra->setParent(this);
        column->addWidget(m_extra);
    }
    m_hint->setObjectName(QStringLiteral("signInHint"));
    m_hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_hint);
    // Has to come after the loop, as it works on the buttons collected there.
    setMethodsEnabled(enabled);
    restyle();
}

ZorvaSignInChoices::~ZorvaSignInChoices()
{
    // Leaving ends the browser sign-in; its end then reaches nothing here.
    if (ZorvaSignIn* attempt = m_attempt.data()) {
        // The connections are cut before cancel(), because the attempt may report its end from
        // inside that call and would then reach an object being destroyed. Clearing m_attempt also
        // makes attemptEnded() turn such an end away. A finished attempt is not cancelled.
        disconnect(attempt, nullptr, this, nullptr);
        m_attempt = nullptr;
        if (!attempt->finished())
            attempt->cancel();
    }
}

void ZorvaSignInChoices::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodySmall);
    hint.color = scheme.hint;
    m_hint->setTextStyle(hint);
    m_hint->setText(AppLocalizations::of().zorvaSignInInBrowser());
}

void ZorvaSignInChoices::setMethodsEnabled(bool enabled)
{
    // Keeps what the owner asked for, even when there is no session. The buttons act only with
    // both, so methodsEnabled() can answer true while they are inert.
    m_enabled = enabled;
    for (QAbstractButton* button : m_buttons)
        button->setEnabled(enabled && m_session);
}

// Not stored but read from which view exists. clearTransient() runs before either view is made, so
// at most one of the two pointers is set.
ZorvaSignInChoices::Showing ZorvaSignInChoices::showing() const
{
    if (m_waiting)
        return Showing::Waiting;
    if (m_failureView)
        return Showing::Failure;
    return Showing::Choices;
}

QPushButton* ZorvaSignInChoices::reopenButton() const
{
    return m_waiting ? m_waiting->m_reopen : nullptr;
}

QPushButton* ZorvaSignInChoices::cancelButton() const
{
    return m_waiting ? m_waiting->m_cancel : nullptr;
}

ZorvaText* ZorvaSignInChoices::waitingText() const
{
    return m_waiting ? m_waiting->m_text : nullptr;
}

void ZorvaSignInChoices::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves a failure as "Try again" does; otherwise it is the owner's.
    if (event->key() == Qt::Key_Escape && m_failureView) {
        showChoices();
        // Accepting keeps Escape from travelling on to a parent, such as a dialog that would close
        // on it. It works for a failure without a retry button too.
        event->accept();
        return;
    }
    ZorvaThemedWidget::keyPressEvent(event);
}

void ZorvaSignInChoices::start(ZorvaSignInMethod method)
{
    // While an attempt is being followed, another click starts nothing; the next one can start
    // once m_attempt is cleared.
    if (!m_session || !m_enabled || m_attempt)
        return;
    // Two languages are passed on: "en" for English, and "ar" for whatever else the application is
    // set to.
    const QString language = AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
    ZorvaSignIn* attempt = m_session->signIn(method, language);
    if (!attempt)
        return;
    // Set before attemptEnded() can run, because that method ignores an attempt that is not the
    // one in m_attempt.
    m_attempt = attempt;
    m_error = nullptr;
    connect(attempt, &ZorvaSignIn::ended, this, [this, attempt] { attemptEnded(attempt); });
    // An attempt that goes away without an end leaves nothing to wait for.
    connect(attempt, &QObject::destroyed, this, [this, attempt] {
        // A QPointer may already be null when destroyed() is emitted, so null counts as this
        // attempt. A newer attempt is neither null nor equal, and stays untouched. The raw pointer
        // is only compared here, as the object behind it is going away.
        if (m_attempt.isNull() || m_attempt.data() == attempt) {
            m_attempt = nullptr;
            if (m_waiting)
                showChoices();
        }
    });
    // An attempt can come back already finished. Its signal may then have been sent before the
    // connection was made, so the end is handled directly and no waiting view appears.
    if (attempt->finished())
        attemptEnded(attempt);
    else
        showWaiting();
}

void ZorvaSignInChoices::attemptEnded(ZorvaSignIn* attempt)
{
    // Lets the end of the followed attempt through once; a repeated or late one finds m_attempt
    // cleared or changed.
    if (m_attempt.data() != attempt)
        return;
    // Also drops the destroyed() connection, so that deleting the attempt later does not disturb
    // what is shown by then.
    disconnect(attempt, nullptr, this, nullptr);
    m_attempt = nullptr;
    // Both results are copied out first, since the steps below may lead to the attempt or this
    // widget being deleted.
    const std::optional<ZorvaAccount> account = attempt->account();
    const std::exception_ptr failure = attempt->failure();
    if (account) {
        showChoices();
        // Last: the owner may close the screen this stands in.
        if (m_signedIn)
            m_signedIn(*account);
        return;
    }
    // An end with neither account nor failure is treated like a cancelled one: the buttons return
    // and no error is shown.
    bool cancelled = !failure;
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ZorvaSignInCancelled&) {
        cancelled = true;
    } catch (...) {
    }
    if (cancelled) {
        showChoices();
        return;
    }
    // Stored before showFailure(), which reads the text and the retry choice from it.
    // showChoices() clears it again.
    m_error = failure;
    showFailure();
}

// The views are deleted later because the call may come from a click on one of their own buttons,
// as with "Try again". Hiding them takes them off the screen at once, and clearing the pointers
// makes showing() right straight away.
void ZorvaSignInChoices::clearTransient()
{
    if (m_waiting) {
        m_waiting->hide();
        m_waiting->deleteLater();
        m_waiting = nullptr;
    }
    if (m_failureView) {
        m_failureView->hide();
        m_failureView->deleteLater();
        m_failureView = nullptr;
    }
}

void ZorvaSignInChoices::showChoices()
{
    // Asked before anything is hidden, because hiding the focused button moves the focus elsewhere
    // and the answer would be lost. The other two show methods keep the same order.
    const bool focused = hasFocusInside();
    m_error = nullptr;
    clearTransient();
    m_choices->show();
    m_hint->show();
    if (m_extra)
        m_extra->show();
    if (focused && !m_buttons.isEmpty())
        m_buttons.first()->setFocus();
}

void ZorvaSignInChoices::showWaiting()
{
    const bool focused = hasFocusInside();
    clearTransient();
    m_choices->hide();
    m_hint->hide();
    if (m_extra)
        m_extra->hide();
    m_waiting = new Waiting(m_attempt, this);
    // Index 1 is right after the method buttons and before the extra button and the hint. The
    // index relies on the constructor adding m_choices first.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_waiting);
    // "Cancel" gets the focus because the reopen button stays disabled until the page has opened.
    if (focused)
        m_waiting->m_cancel->setFocus();
}

void ZorvaSignInChoices::showFailure()
{
    const bool focused = hasFocusInside();
    clearTransient();
    m_choices->hide();
    m_hint->hide();
    if (m_extra)
        m_extra->show();
    const bool retries = zorvaSignInRetries(m_error);
    // Here "Try again" brings the method buttons back and does not repeat the sign-in. The view is
    // a child of the choices, so its action cannot outlive the `this` it holds.
    m_failureView = new ZorvaSignInFailure(zorvaSignInFailureMessage(AppLocalizations::of(), m_error),
                                           retries ? std::function<void()>([this] { showChoices(); }) : nullptr, this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, m_failureView);
    // The keyboard stays in the choices, so that Escape reaches them.
    if (focused)
        (retries ? static_cast<QWidget*>(m_failureView->retryButton()) : static_cast<QWidget*>(this))->setFocus();
}

// Null when no widget of this application has the keyboard focus. The show methods then leave the
// focus alone, so a sign-in that ends in the background does not pull it here.
bool ZorvaSignInChoices::hasFocusInside() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// --- card ---

ZorvaSignInCard::ZorvaSignInCard(ZorvaAccountSession* session, std::optional<QString> text, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_session(session),
      m_text(std::move(text)),
      m_content(new QWidget(this)),
      m_icon(new ZorvaIconView(QStringLiteral("account_circle"), 48, m_content)),
      m_title(new ZorvaText(QString(), {}, m_content)),
      m_reason(new ZorvaText(QString(), {}, m_content)),
      m_methods(new ZorvaAnimatedHeight(kMethodsResizeMs, m_content))
{
    setObjectName(QStringLiteral("signInCard"));
    setMaximumWidth(kMaxWidth);
    // With Maximum the height hint is an upper bound, so the card does not stretch over free
    // space, while height-for-width lets it grow as its texts wrap.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_title->setObjectName(QStringLiteral("signInCardTitle"));
    m_reason->setObjectName(QStringLiteral("signInCardText"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_reason->setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addWidget(m_reason);
    m_methods->setObjectName(QStringLiteral("signInMethods"));
    column->addSpacing(8);
    column->addWidget(m_methods);
    // Fills in the texts and colours before the first asking. That one is not held, so its answer
    // replaces the ring as soon as it comes.
    restyle();
    ask(false);
}

// The card measures itself at the width it will have (its own limit, not the
// wider cell of a column that centres it), so its height never falls short of
// what its texts and its methods area ask for at that width.
QSize ZorvaSignInCard::sizeHint() const
{
    return QSize(kMaxWidth, heightForWidth(kMaxWidth));
}

QSize ZorvaSignInCard::minimumSizeHint() const
{
    return QSize(m_content->minimumSizeHint().width(), 0);
}

int ZorvaSignInCard::heightForWidth(int width) const
{
    // A cell 800 px wide is measured at 480, one of 300 at 300. Measuring at 800 would wrap the
    // texts into fewer lines than the card really has.
    return m_content->heightForWidth(std::min(width, kMaxWidth));
}

void ZorvaSignInCard::resizeEvent(QResizeEvent* event)
{
    ZorvaThemedWidget::resizeEvent(event);
    // The card has no layout of its own, so the content is placed by hand; without this it would
    // not follow the card's size.
    m_content->setGeometry(rect());
}

// Since no layout of the card takes the content's request, it arrives here as an event and has to
// be passed on.
bool ZorvaSignInCard::event(QEvent* event)
{
    // What the content asks for changed: the surrounding layout measures again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return ZorvaThemedWidget::event(event);
}

void ZorvaSignInCard::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const AppLocalizations& l10n = AppLocalizations::of();
    m_icon->setColor(scheme.primary);
    m_title->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::TitleLarge, std::nullopt, true));
    m_title->setText(l10n.readSignInCardTitle());
    m_reason->setTextStyle(scheme.text(ZorvaTextRole::BodyMedium));
    // The default text is used only when none was given; an empty one counts as given and leaves
    // the line blank.
    m_reason->setText(m_text.value_or(l10n.readSignInCardText()));
    // Exists only while the card shows that there is no service; in the other states there is
    // nothing to renew.
    if (m_unset) {
        m_unset->setTextStyle(scheme.text(ZorvaTextRole::BodyLarge));
        m_unset->setText(l10n.zorvaSignInNoService());
    }
    update();
}

void ZorvaSignInCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSignInCardRadius, kSignInCardRadius);
    painter.fillPath(shape, scheme.surface);
    painter.setPen(QPen(scheme.divider, 1));
    painter.drawPath(shape);
}

void ZorvaSignInCard::retry()
{
    // Held, so the ring stays for at least kRetryBusyMs even when the answer is immediate.
    ask(true);
}

// Starts one round of asking. A session without a service ends it at once in Unset, whereas no
// session at all goes on to loadMethods(), which offers the buttons inert.
void ZorvaSignInCard::ask(bool held)
{
    m_error = nullptr;
    // Nobody to ask, and asking again cannot change that: the card says so.
    if (m_session && !m_session->hasService()) {
        m_unset = new ZorvaText(AppLocalizations::of().zorvaSignInNoService());
        m_unset->setObjectName(QStringLiteral("signInNoService"));
        m_unset->setAlignment(Qt::AlignHCenter);
        m_unset->setTextStyle(ZorvaScheme::of(*this).text(ZorvaTextRole::BodyLarge));
        setPart(m_unset, Showing::Unset);
        return;
    }
    // The clock starts with the ring, because loadMethods() takes the time already shown off the
    // least time of a retry.
    m_asking.start();
    setPart(zorvaLoadingBody(kSignInRingSize), Showing::Loading);
    fireAndForget(loadMethods(held), QStringLiteral("[sign-in] methods"));
}

QCoro::Task<> ZorvaSignInCard::loadMethods(bool held)
{
    // Numbers the rounds so that a late answer can be told apart. If round 1 answers after a retry
    // has begun round 2, it finds m_attempt at 2 and changes nothing.
    const int attempt = ++m_attempt;
    // The card may be deleted while the coroutine waits. After the wait, `self` is tested first,
    // and no member is touched before that.
    QPointer<ZorvaSignInCard> self(this);
    QPointer<ZorvaAccountSession> session(m_session);
    QList<ZorvaSignInMethod> methods;
    std::exception_ptr failure;
    if (!session) {
        // No account service handed down: the buttons show, inert.
        methods = {ZorvaSignInMethod::google, ZorvaSignInMethod::apple};
    } else {
        try {
            QCoro::Task<QList<ZorvaSignInMethod>> asking = session->methods();
            methods = co_await std::move(asking);
        } catch (...) {
            // Kept as a value so that a failure takes the same way as an answer: past the round
            // check, through the least time and on to showAnswer().
            failure = std::current_exception();
        }
    }
    // A later retry owns the card now.
    if (!self || attempt != m_attempt)
        co_return;
    // A retry answered after 120 ms waits another 700 - 120 = 580 ms; one answered after 900 ms
    // gives -200 and shows at once, as a first asking does.
    const qint64 left = held ? kRetryBusyMs - m_asking.elapsed() : 0;
    if (left <= 0) {
        showAnswer(methods, failure);
        co_return;
    }
    // With the card as context, the timer's call is dropped if the card is deleted first. The
    // round is compared again because another retry may begin during the delay. The answer is
    // copied in, since the coroutine ends before the timer fires.
    QTimer::singleShot(int(left), this, [this, attempt, methods, failure] {
        if (attempt == m_attempt)
            showAnswer(methods, failure);
    });
}

void ZorvaSignInCard::showAnswer(const QList<ZorvaSignInMethod>& methods, std::exception_ptr failure)
{
    if (failure) {
        m_error = failure;
        QPointer<ZorvaSignInCard> self(this);
        // Here the retry asks the session again, unlike the one in the choices. It holds the card
        // by QPointer and does nothing once the card is gone.
        m_failureView = new ZorvaSignInFailure(
            zorvaSignInFailureMessage(AppLocalizations::of(), failure),
            zorvaSignInRetries(failure) ? std::function<void()>([self] { if (self) self->retry(); }) : nullptr);
        setPart(m_failureView, Showing::Failure);
        return;
    }
    // No callback is passed for a finished sign-in, so the choices go back to their buttons and
    // the host learns of the account from the session.
    m_choices = new ZorvaSignInChoices(m_session, methods, m_session != nullptr);
    setPart(m_choices, Showing::Choices);
}

// The caller stores the new part in its own member first; this clears the members of the parts not
// shown, so the accessors do not hand out a replaced widget. Loading has no member, so it clears
// all three.
void ZorvaSignInCard::setPart(QWidget* part, Showing showing)
{
    if (showing != Showing::Choices)
        m_choices = nullptr;
    if (showing != Showing::Failure)
        m_failureView = nullptr;
    if (showing != Showing::Unset)
        m_unset = nullptr;
    m_showing = showing;
    m_methods->setWidget(part);
    // Sent last, so that a listener finds the new state and the new part already in place.
    emit showingChanged();
}

// The equal stretches above and below centre the card when the page is taller than it. The result
// gets no parent here, so the caller has to place it. The name goes to the scroll area that is
// returned, not to the inner page.
QWidget* zorvaSignInPage(ZorvaAccountSession* session, std::optional<QString> text, const QString& name)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->addStretch(1);
    column->addWidget(new ZorvaSignInCard(session, std::move(text)), 0, Qt::AlignHCenter);
    column->addStretch(1);
    auto* scroll = new ZorvaScrollArea(page);
    scroll->setObjectName(name);
    return scroll;
}

} // namespace zorva
