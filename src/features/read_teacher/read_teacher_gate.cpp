/*
 * Shows a would-be teacher where they stand and swaps between two bodies in one slot: the desk
 * once the profile is verified, otherwise a page of cards. The screen asks the service for a
 * standing in load(), keeps the answer, and rebuild() derives the page from it together with the
 * error, form and withdrawing state. User actions change that state and rebuild, or call load()
 * again. Work that outlives a suspension holds a shared alive flag and checks it before touching
 * the screen.
 */
#include "features/read_teacher/read_teacher_gate.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "content/live/live_gateway.h"
#include "content/live/read_teacher_service.h"
#include "features/content_status/content_ui.h"
#include "features/read_teacher/read_teacher_page.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDebug>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>

#include <utility>

namespace zorva {

namespace {

constexpr int kGateRadius = 20;
constexpr int kGateGap = 12;
constexpr int kGatePadding = 16;
const QColor kGateGold(0xC9, 0xA2, 0x4B);
const QColor kGatePaleGold(0xDC, 0xC0, 0x79);

// Two-way choice: whatever content_ui does not report as English gets Arabic dates and digits.
bool readGateArabic()
{
    return !content_ui::english();
}

// The invitation to apply: the gender gradient under a gold border.
class ReadGateInvite : public QWidget {
public:
    // The badge is a bare 46 px widget whose background this class paints itself. The 26 px icon
    // sits at 10, since (46 - 26) / 2 = 10 centres it on both axes.
    explicit ReadGateInvite(ReadGender gender) : m_gender(gender)
    {
        setObjectName(QStringLiteral("readGateInvite"));
        const AppLocalizations& t = AppLocalizations::of();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(18, 18, 18, 18);
        row->setSpacing(14);
        auto* badge = new QWidget;
        badge->setFixedSize(46, 46);
        auto* icon = new ZorvaIconView(QStringLiteral("verified"), 26, badge);
        icon->setColor(kGatePaleGold);
        icon->move(10, 10);
        m_badge = badge;
        row->addWidget(badge, 0, Qt::AlignTop);
        auto* words = new QVBoxLayout;
        words->setSpacing(6);
        ZorvaText* title = content_ui::text(t.readGateCardTitle(), ZorvaTextRole::TitleSmall, Qt::white);
        ZorvaTextStyle bold = title->textStyle();
        bold.weight = 700;
        title->setTextStyle(bold);
        words->addWidget(title);
        ZorvaText* text = content_ui::text(t.readGateCardText(), ZorvaTextRole::BodyMedium, withOpacity(Qt::white, 0.9));
        ZorvaTextStyle tall = text->textStyle();
        tall.height = 1.6;
        text->setTextStyle(tall);
        words->addWidget(text);
        row->addLayout(words, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset is half the 1.4 px pen, so the whole border stays inside the widget. At a
        // width of 300 the path runs from 0.7 to 299.3 and the stroke covers 0 to 1.4 on the left;
        // without the inset the outer half would be clipped.
        const QRectF box = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
        QPainterPath path;
        path.addRoundedRect(box, kGateRadius, kGateRadius);
        painter.fillPath(path, readGenderGradient(m_gender, box, layoutDirection() == Qt::RightToLeft));
        painter.setPen(QPen(withOpacity(kGateGold, 0.75), 1.4));
        painter.drawPath(path);
        // The badge is a direct child, so its geometry is already in this widget's coordinates. Qt
        // paints a parent before its children, which puts this square under the icon.
        const QRectF badge = QRectF(m_badge->geometry());
        QPainterPath square;
        square.addRoundedRect(badge, 12, 12);
        painter.fillPath(square, withOpacity(Qt::white, 0.16));
    }

private:
    ReadGender m_gender;
    QWidget* m_badge = nullptr;
};

// What a status card shows, filled by makeCards() for an application or for a ban. An unset body,
// reason or filed date leaves its row out, as the ban does with body and date; name becomes the
// card's object name.
struct ReadGateStatusLook {
    QString icon;
    QColor color;
    QString title;
    std::optional<QString> body;
    std::optional<QString> reason;
    std::optional<QDateTime> filed;
    QString name;
};

// One state of an application or of a ban, tinted in its colour.
class ReadGateStatusCard : public QWidget {
public:
    // Colours for the hint text are read from the scheme once, here, so a theme change needs a new
    // card. The reason box is found again in paintEvent() through m_reason.
    explicit ReadGateStatusCard(const ReadGateStatusLook& look) : m_color(look.color)
    {
        setObjectName(look.name);
        const AppLocalizations& t = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 14, 16, 14);
        column->setSpacing(8);
        auto* head = new QHBoxLayout;
        head->setSpacing(10);
        auto* icon = new ZorvaIconView(look.icon, 22);
        icon->setColor(look.color);
        head->addWidget(icon, 0, Qt::AlignTop);
        ZorvaText* title = content_ui::text(look.title, ZorvaTextRole::TitleSmall);
        title->setObjectName(QStringLiteral("readGateStatusTitle"));
        ZorvaTextStyle bold = title->textStyle();
        bold.weight = 700;
        title->setTextStyle(bold);
        head->addWidget(title, 1);
        column->addLayout(head);
        if (look.body) {
            ZorvaText* body = content_ui::text(*look.body, ZorvaTextRole::BodyMedium);
            body->setObjectName(QStringLiteral("readGateStatusBody"));
            ZorvaTextStyle tall = body->textStyle();
            tall.height = 1.6;
            body->setTextStyle(tall);
            column->addWidget(body);
        }
        // A reason that is set but empty counts as none; otherwise the box would show its label
        // with nothing under it.
        if (look.reason && !look.reason->isEmpty()) {
            m_reason = new QWidget;
            m_reason->setObjectName(QStringLiteral("readGateReason"));
            auto* box = new QVBoxLayout(m_reason);
            box->setContentsMargins(12, 10, 12, 10);
            box->setSpacing(4);
            box->addWidget(content_ui::text(t.readGateReason(), ZorvaTextRole::LabelMedium, scheme.hint));
            ZorvaText* reason = content_ui::text(*look.reason, ZorvaTextRole::BodyMedium);
            reason->setObjectName(QStringLiteral("readGateReasonText"));
            box->addWidget(reason);
            column->addWidget(m_reason);
        }
        if (look.filed) {
            ZorvaText* filed = content_ui::text(
                fillIn(t.readGateFiledOn(), {{u"date", readGateDate(*look.filed, readGateArabic())}}),
                ZorvaTextRole::BodySmall, scheme.hint);
            filed->setObjectName(QStringLiteral("readGateFiledOn"));
            column->addWidget(filed);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kGateRadius, kGateRadius);
        painter.fillPath(path, withOpacity(m_color, 0.10));
        painter.setPen(QPen(withOpacity(m_color, 0.35), 1));
        painter.drawPath(path);
        // The box behind the reason is painted here, over the tint and under the child's texts, in
        // the plain surface colour. It follows the layout because the geometry is read at each
        // paint.
        if (m_reason) {
            QPainterPath box;
            box.addRoundedRect(QRectF(m_reason->geometry()), 12, 12);
            painter.fillPath(box, ZorvaScheme::of(*this).surface);
        }
    }

private:
    QColor m_color;
    // Stays null when there is no reason to show, and paintEvent() relies on that.
    QWidget* m_reason = nullptr;
};

// Shows a small question window and resumes with the value of the button pressed; closing it
// without an answer counts as false. Each button pairs its label with its value, and the last one
// is the filled, initially focused one. Arguments are taken by value because the coroutine frame
// must own them while it is suspended.
QCoro::Task<bool> readGateAsk(QWidget* context, QString icon, QColor iconColor, QString title, QString text,
                              QList<std::pair<QString, bool>> buttons, bool errorLast)
{
    ZorvaDialogOptions options;
    options.maxWidth = 440;
    // Captures copies, so the builder does not depend on the coroutine's own variables when the
    // dialog runs it.
    ZorvaDialog::Builder builder = [=](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("readGateWindow"));
        const ZorvaScheme scheme = ZorvaScheme::of(*dialog.surface());
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 20);
        column->setSpacing(12);
        // An empty icon name leaves the glyph out, as the withdraw question does. With a name but
        // an invalid colour, as in the arrival message, the glyph takes the primary colour.
        if (!icon.isEmpty()) {
            auto* glyph = new ZorvaIconView(icon, 36);
            glyph->setColor(iconColor.isValid() ? iconColor : scheme.primary);
            column->addWidget(glyph, 0, Qt::AlignHCenter);
        }
        auto* heading = new ZorvaText(title, scheme.text(ZorvaTextRole::TitleLarge));
        heading->setObjectName(QStringLiteral("readGateWindowTitle"));
        heading->setAlignment(Qt::AlignHCenter);
        column->addWidget(heading);
        auto* words = new ZorvaText(text, scheme.text(ZorvaTextRole::BodyMedium));
        words->setAlignment(Qt::AlignHCenter);
        column->addWidget(words);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        // The click handler holds the dialog weakly, so a click delivered after the dialog is gone
        // does nothing.
        QPointer<ZorvaDialog> owner(&dialog);
        for (int i = 0; i < buttons.size(); ++i) {
            const bool last = i == buttons.size() - 1;
            auto* button = new ZorvaButton(last ? ZorvaButton::Kind::Filled : ZorvaButton::Kind::Text, buttons[i].first);
            // The object name follows the button's value and not its position, so a lone OK button
            // carrying true is readGateYes.
            button->setObjectName(buttons[i].second ? QStringLiteral("readGateYes") : QStringLiteral("readGateNo"));
            // Only the last button can take the error colour, which marks a confirmation that
            // undoes something, such as withdrawing.
            if (last && errorLast) {
                button->setStyleSheet(
                    QStringLiteral("QPushButton { background: %1; color: white; }").arg(scheme.error.name()));
                button->setTint(QColor(Qt::white));
            }
            const bool value = buttons[i].second;
            QObject::connect(button, &QAbstractButton::clicked, content, [owner, value] {
                if (owner)
                    owner->done(value);
            });
            row->addWidget(button);
            if (last)
                dialog.setInitialFocus(button);
        }
        column->addLayout(row);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder), options);
    // An empty optional means the dialog ended without a value, so the check below must come
    // before toBool().
    const std::optional<QVariant> answer = co_await std::move(showing);
    co_return answer && answer->toBool();
}

} // namespace

// Converts to local time before taking the date, so the day is the reader's own. For example,
// 22:30 UTC on March 1 is 01:30 on March 2 at UTC+3 and gives "Mar 2, 2026".
QString readGateDate(const QDateTime& time, bool arabic)
{
    const QLocale locale(arabic ? QLocale::Arabic : QLocale::English);
    // The medium date with the year: "Mar 1, 2026" / "١ مارس ٢٠٢٦".
    const QString format = arabic ? QStringLiteral("d MMM yyyy") : QStringLiteral("MMM d, yyyy");
    return arabicDigits(locale.toString(time.toLocalTime().date(), format), arabic);
}

// The clock is read from m_options because the options parameter has been moved from by then, so
// m_options must stay declared before m_clock. The slot must exist before rebuild(), which first
// shows the loading body as there is neither standing nor error. That rebuild emits shown() before
// a caller can have connected to it.
TeacherGateScreen::TeacherGateScreen(std::shared_ptr<ReadTeacherService> service, ReadStudent suggested,
                                     TeacherGateOptions options, QWidget* parent)
    : ZorvaThemedWidget(parent), m_service(std::move(service)), m_suggested(std::move(suggested)),
      m_options(std::move(options)), m_clock(m_options.desk.clock ? *m_options.desk.clock : Clock::system()),
      m_alive(std::make_shared<bool>(true)), m_recheck(std::make_unique<ClockTimer>())
{
    setObjectName(QStringLiteral("teacherGate"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_slot = new ZorvaBodySlot;
    column->addWidget(m_slot);
    rebuild();
    fireAndForget(load(), QStringLiteral("[read-teacher] standing"));
}

// Suspended coroutines own copies of the flag, so they can still read it after this object is gone
// and return without using its members.
TeacherGateScreen::~TeacherGateScreen()
{
    *m_alive = false;
    m_recheck->stop();
}

// Clearing the pointer at once keeps the next makeCards() from putting the dying form on the new
// page; a later opening then builds a fresh one.
void TeacherGateScreen::dropForm()
{
    // Later: the form may be the caller, inside its own handler.
    if (m_form)
        m_form->deleteLater();
    m_form = nullptr;
}

// True while the timer that load() starts for a pending application is running.
bool TeacherGateScreen::rechecking() const
{
    return m_recheck->isActive();
}

// Asks for the standing and shows the answer. It is started by the constructor, retry(), the
// recheck timer, the desk and the form, and awaited after filing or withdrawing, so it must work
// whatever the page shows at the time. Failures are kept or dropped here and do not reach the
// caller.
QCoro::Task<> TeacherGateScreen::load()
{
    // Copied before the first suspension: after it, this may already be destroyed and m_alive
    // could not be read.
    std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        QCoro::Task<ReadStanding> asking = m_service->standing();
        ReadStanding answer = co_await std::move(asking);
        if (!*alive)
            co_return;
        m_standing = std::move(answer);
        m_error = nullptr;
        // Each answer cancels the earlier recheck, and only an application that is still pending
        // with an unverified profile starts it again. Once a decision arrives, checking therefore
        // ends by itself.
        m_recheck->stop();
        const std::optional<ReadApplication>& application = m_standing->application;
        const bool verified = m_standing->profile && m_standing->profile->verified;
        if (application && application->status == ReadApplicationStatus::pending && !verified) {
            // The timer callback holds the screen weakly, so a late call finds null instead of a
            // destroyed screen.
            QPointer<TeacherGateScreen> self(this);
            m_recheck->start(m_clock, m_options.recheckPeriod, [self] {
                if (self)
                    fireAndForget(self->load(), QStringLiteral("[read-teacher] standing"));
            });
        }
        rebuild();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure after a standing was shown changes nothing.
    if (!*alive || m_standing)
        co_return;
    // Reached only while no standing was ever received, so the failure page never replaces cards
    // or a desk already shown.
    m_error = failure;
    rebuild();
}

// The error must be cleared before the rebuild: makeCards() tests it first, and with no standing
// either, the page then falls through to the loading body while the new request runs.
void TeacherGateScreen::retry()
{
    m_error = nullptr;
    rebuild();
    fireAndForget(load(), QStringLiteral("[read-teacher] standing"));
}

// Sets only the wish for a form; the rebuild creates it in makeCards() and leaves out the apply
// button.
void TeacherGateScreen::openForm()
{
    m_formOpen = true;
    rebuild();
}

// Asks first, then withdraws and loads the new standing. Every resumption checks the alive flag,
// since the screen may close while the question or a request is pending.
QCoro::Task<> TeacherGateScreen::withdraw()
{
    std::shared_ptr<bool> alive = m_alive;
    const AppLocalizations& t = AppLocalizations::of();
    QList<std::pair<QString, bool>> buttons{{t.readGateCancel(), false}, {t.readGateWithdraw(), true}};
    QCoro::Task<bool> asking = readGateAsk(this, QString(), QColor(), t.readGateWithdrawTitle(),
                                           t.readGateWithdrawText(), std::move(buttons), true);
    const bool yes = co_await std::move(asking);
    if (!yes || !*alive)
        co_return;
    // The rebuild swaps the button for a disabled one with a ring, so a second withdrawal cannot
    // be started from the page. The flag stays set through the load that follows, so the active
    // button does not flash back before the new standing is in.
    m_withdrawing = true;
    rebuild();
    // Records the outcome so that the notice and the reload run outside the try block; only a
    // failed withdrawal itself is logged and reported as one.
    bool done = false;
    try {
        QCoro::Task<> withdrawing = m_service->withdrawApplication();
        co_await std::move(withdrawing);
        done = true;
    } catch (...) {
        qDebug().noquote() << u"[read-teacher] withdraw application: "_qs + errorText(std::current_exception());
    }
    if (!*alive)
        co_return;
    if (done) {
        content_ui::notice(this, t.readGateWithdrawn());
        QCoro::Task<> loading = load();
        co_await std::move(loading);
    } else {
        content_ui::notice(this, t.readGateWithdrawFailed());
    }
    if (!*alive)
        co_return;
    m_withdrawing = false;
    rebuild();
}

// Runs after the form has sent an application. The new application is shown at once from the
// form's result, then the arrival message is awaited, and only after it closes is the service
// asked again.
QCoro::Task<> TeacherGateScreen::filed(ReadApplication application)
{
    std::shared_ptr<bool> alive = m_alive;
    m_formOpen = false;
    dropForm();
    // Holds just the application: until the next load answers, the page knows of no profile and no
    // ban.
    ReadStanding standing;
    standing.application = std::move(application);
    m_standing = std::move(standing);
    rebuild();
    const AppLocalizations& t = AppLocalizations::of();
    QList<std::pair<QString, bool>> buttons{{t.readDeskOk(), true}};
    QCoro::Task<bool> telling = readGateAsk(this, QStringLiteral("mark_email_read"), QColor(),
                                            t.readGateArrivedTitle(), t.readGateArrivedText(), std::move(buttons),
                                            false);
    // The answer is ignored because the window has a single button; closing it any other way
    // continues the same.
    co_await std::move(telling);
    if (!*alive)
        co_return;
    QCoro::Task<> loading = load();
    co_await std::move(loading);
}

// Starts from the suggested student and lets the earlier application override what it really has.
// An application with a gender but an empty name gives its own gender and the suggested name.
ReadStudent TeacherGateScreen::initialFor(const ReadStanding& standing) const
{
    ReadStudent initial = m_suggested;
    if (standing.application) {
        if (standing.application->gender)
            initial.gender = *standing.application->gender;
        if (!standing.application->name.isEmpty())
            initial.name = standing.application->name;
    }
    return initial;
}

// The end is exclusive: a ban until 12:00 still holds at 11:59 and no longer at 12:00. The time
// comes from m_clock, which the options may replace.
bool TeacherGateScreen::banned(const ReadStanding& standing) const
{
    return standing.applyBan && standing.applyBan->until > m_clock.now();
}

// The cards take their colours while being built, so a new theme needs new cards. A running desk
// is left alone, because rebuilding would not replace it anyway.
void TeacherGateScreen::restyle()
{
    if (!m_desk)
        rebuild();
}

// Chooses the body from the current state and may be called at any time; without a slot it does
// nothing. shown() is emitted even when the desk was already there and nothing was replaced.
void TeacherGateScreen::rebuild()
{
    if (!m_slot)
        return;
    const bool verified = m_standing && m_standing->profile && m_standing->profile->verified;
    if (verified) {
        // The desk keeps running across loads; only a lost standing replaces it.
        if (!m_desk) {
            dropForm();
            QPointer<TeacherGateScreen> self(this);
            // The desk gets load() as its callback, so when it reports a change the standing is
            // asked again, and a profile no longer verified brings the cards back.
            m_desk = new TeacherDeskScreen(
                m_service,
                [self] {
                    if (self)
                        fireAndForget(self->load(), QStringLiteral("[read-teacher] standing"));
                },
                m_options.desk);
            m_slot->setBody(m_desk);
        }
        emit shown();
        return;
    }
    // Forgetting the desk lets restyle() rebuild the cards again and makes a later verification
    // create a new desk.
    m_desk = nullptr;
    // The argument is evaluated first, so makeCards() has already moved a living form into the new
    // page when the slot replaces the old one.
    m_slot->setBody(makeCards());
    emit shown();
}

// Builds a whole new page from the state, testing in a fixed order: error, then no standing yet,
// then the cards. It changes no state except creating the form when one is due.
QWidget* TeacherGateScreen::makeCards()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("readGateCards"));
    const content_ui::PageFrame frame = content_ui::pageFrame(page);
    frame.bar->setBody(readTeacherPageBar(page, t.readDeskTitleMale()));
    QPointer<TeacherGateScreen> self(this);
    if (m_error) {
        // An exception_ptr cannot be inspected directly, so it is thrown again here and caught by
        // type. Only LiveOffline gets the offline text; everything else gets the general one.
        const bool offline = [this] {
            try {
                std::rethrow_exception(m_error);
            } catch (const LiveOffline&) {
                return true;
            } catch (...) {
                return false;
            }
        }();
        auto* message = new ZorvaMessage(QStringLiteral("wifi_off"),
                                         offline ? t.readErrorOffline() : t.readGateCheckFailed(),
                                         t.readDeskRetry(), [self] {
                                             if (self)
                                                 self->retry();
                                         });
        message->setObjectName(QStringLiteral("readGateFailed"));
        frame.body->setBody(message);
        return page;
    }
    if (!m_standing) {
        frame.body->setBody(zorvaLoadingBody());
        return page;
    }
    const ReadStanding& standing = *m_standing;
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    const QColor error = ZorvaScheme::of(*this).error;
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(kGatePadding, kGatePadding, kGatePadding, kGatePadding);
    rows->setSpacing(kGateGap);

    const std::optional<ReadApplication>& application = standing.application;
    if (!application) {
        rows->addWidget(new ReadGateInvite(initialFor(standing).gender));
    } else {
        ReadGateStatusLook look;
        look.filed = application->createdAt;
        look.name = QStringLiteral("readGateStatus");
        switch (application->status) {
        case ReadApplicationStatus::pending:
            look.icon = QStringLiteral("hourglass_top");
            look.color = gold;
            look.title = t.readGatePendingTitle();
            look.body = t.readGatePendingBody();
            break;
        // A verified profile goes to the desk and never gets here, so an approved application on
        // this page means the approval no longer holds. No apply button follows for this status.
        case ReadApplicationStatus::approved:
            look.icon = QStringLiteral("gpp_maybe");
            look.color = error;
            look.title = t.readGateNoLongerTitle();
            break;
        case ReadApplicationStatus::declined:
            look.icon = QStringLiteral("info");
            look.color = error;
            look.title = t.readGateDeclinedTitle();
            look.body = t.readGateDeclinedBody();
            look.reason = application->declineReason;
            break;
        case ReadApplicationStatus::revoked:
            look.icon = QStringLiteral("gpp_maybe");
            look.color = error;
            look.title = t.readGateRevokedTitle();
            look.body = t.readGateRevokedBody();
            look.reason = application->declineReason;
            break;
        }
        rows->addWidget(new ReadGateStatusCard(look));
    }
    const bool isBanned = banned(standing);
    const bool pending = application && application->status == ReadApplicationStatus::pending;
    // A running ban is tested before the application's state, so it hides both the apply button
    // and, for a pending application, the withdraw button. The application's own card above stays.
    if (isBanned) {
        ReadGateStatusLook look;
        look.icon = QStringLiteral("block");
        look.color = error;
        look.title = fillIn(t.readGateBanTitle(), {{u"date", readGateDate(standing.applyBan->until, readGateArabic())}});
        look.reason = standing.applyBan->reason;
        look.name = QStringLiteral("readGateBan");
        rows->addWidget(new ReadGateStatusCard(look));
    } else if (!pending) {
        // Applying is offered with no application or after a declined or revoked one, and not
        // while the form is open. With a declined application and the form closed, the button
        // reads as applying again.
        const bool due = !m_formOpen
                         && (!application || application->status == ReadApplicationStatus::declined
                             || application->status == ReadApplicationStatus::revoked);
        if (due) {
            auto* apply = new ZorvaButton(ZorvaButton::Kind::Filled,
                                          application ? t.readGateApplyAgain() : t.readGateApply(),
                                          QStringLiteral("upload"));
            apply->setObjectName(QStringLiteral("readGateApply"));
            connect(apply, &QAbstractButton::clicked, this, [self] {
                if (self)
                    self->openForm();
            });
            rows->addWidget(apply);
        }
    } else {
        QWidget* withdraw = nullptr;
        if (m_withdrawing) {
            auto* busy = new QWidget;
            auto* line = new QHBoxLayout(busy);
            line->setContentsMargins(0, 8, 0, 8);
            auto* ring = new ZorvaProgressRing(18);
            line->addStretch(1);
            line->addWidget(ring);
            auto* button = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readGateWithdraw());
            button->setEnabled(false);
            line->addWidget(button);
            line->addStretch(1);
            withdraw = busy;
            button->setObjectName(QStringLiteral("readGateWithdraw"));
        } else {
            auto* button = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readGateWithdraw(), QStringLiteral("undo"));
            button->setObjectName(QStringLiteral("readGateWithdraw"));
            connect(button, &QAbstractButton::clicked, this, [self] {
                if (self)
                    fireAndForget(self->withdraw(), QStringLiteral("[read-teacher] withdraw application"));
            });
            withdraw = button;
        }
        rows->addWidget(withdraw);
    }
    // The inputs are taken once, when the form is created; later standings do not overwrite what
    // the user typed. The track falls back to quran when there is no earlier application.
    if (m_formOpen && !m_form) {
        ReadApplicationForm::Inputs inputs;
        inputs.initial = initialFor(standing);
        inputs.track = application ? application->track : ReadTrack::quran;
        inputs.pick = m_options.pickDocuments;
        inputs.filed = [self](ReadApplication filedApplication) {
            if (self)
                fireAndForget(self->filed(std::move(filedApplication)), QStringLiteral("[read-teacher] apply"));
        };
        // This lambda is not a coroutine itself: it hands back the task of load(), so its capture
        // need not survive a suspension. When the screen is gone it returns a task that is already
        // finished, which the form can still await.
        inputs.reload = [self]() -> QCoro::Task<> {
            if (!self)
                return []() -> QCoro::Task<> { co_return; }();
            return self->load();
        };
        m_form = new ReadApplicationForm(*m_service, std::move(inputs));
    }
    // The form lives across rebuilds of the cards: what the user typed and
    // attached stays while the standing is loaded again.
    if (m_form)
        rows->addWidget(m_form);
    // Takes up the spare height, so a short page keeps its cards at the top.
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("readGateScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
    frame.body->setBody(scroll);
    return page;
}

} // namespace zorva
