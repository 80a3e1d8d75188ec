/*
 * Builds the page of past sessions, the rows in it and the dialog that reports the other side of a
 * session. reload() starts load(), which sets m_loading, m_failure and m_sessions around the
 * request, and showBody() picks one of four bodies from those three fields. Rows know nothing of
 * the page: buildList() hands them closures for their buttons, and a missing closure means a
 * missing button. A rating that was sent reloads the page, while a report changes nothing on it.
 * Page code that resumes after a wait or runs from a row button checks a QPointer to the page
 * first.
 */
#include "features/read_teacher/read_history_screen.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/live/read_teacher_service.h"
#include "features/content_status/content_ui.h"
#include "features/read_teacher/read_rating_window.h"
#include "features/read_teacher/read_report.h"
#include "features/read_teacher/read_teacher_components.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/browser_link.h"
#include "widgets/copy_text.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPointer>

namespace zorva {
namespace {

constexpr double kReadReportWidth = 480;
constexpr int kReadRowAvatar = 44;

// There are only two cases here: any interface language other than English gets the Arabic locale,
// date pattern and digits.
bool historyArabic() { return !AppLocalizations::of().isEnglish(); }

// The wash is the gender's ink at 0.14 opacity, so a pill's background and its text share one hue
// and both follow the palette passed in.
QColor historyWash(ReadGender gender, const QPalette& palette)
{
    return withOpacity(ReadGenderTones::inkOn(gender, palette), 0.14);
}

// Ended, else began, else asked for; in the interface language's short date and time.
QString readSessionDate(const ReadRequest& session)
{
    const std::optional<QDateTime> when = session.endedAt ? session.endedAt
                                          : session.activeAt ? session.activeAt
                                                             : session.createdAt;
    // With no time to show, the text is empty, and readSessionRow() then leaves the date label out
    // rather than adding a blank one.
    if (!when)
        return QString();
    const bool arabic = historyArabic();
    const QLocale locale(arabic ? QLocale::Arabic : QLocale::English);
    // Converted before date and time are split, because the day itself can change: 22:30 UTC on 4
    // May is 01:30 on 5 May for a viewer at UTC+3.
    const QDateTime local = when->toLocalTime();
    // The date pattern is fixed per language (day first in Arabic, "May 5, 2024" in English),
    // while the time takes the locale's own short format.
    const QString date = locale.toString(local.date(), arabic ? u"d MMM yyyy"_qs : u"MMM d, yyyy"_qs);
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    // The digits are handled on the joined string, so the date and the time go through the same
    // conversion.
    return arabicDigits(date + u"  "_qs + time, arabic);
}

// A capsule holding an icon and a text. It shows the length of a session in a row, and
// readHistoryEmpty() reuses it with no text as a frame for a larger message's icon. It reads no
// gender itself: the caller works out both colours and passes them in.
class ReadHistoryPill final : public QWidget {
public:
    ReadHistoryPill(QColor wash, QColor ink, const QString& text) : m_wash(wash)
    {
        setObjectName(QStringLiteral("readSessionLength"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 4, 10, 4);
        row->setSpacing(4);
        auto* icon = new ZorvaIconView(QStringLiteral("schedule"), 16);
        icon->setColor(ink);
        row->addWidget(icon);
        ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelLarge);
        style.color = ink;
        m_text = new ZorvaText(text, style);
        m_text->setObjectName(QStringLiteral("readSessionLengthText"));
        row->addWidget(m_text);
        // Fixed in both directions, so a layout with spare room cannot stretch the capsule beyond
        // its content.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_wash);
        // A radius of half the height makes the ends full half circles at any height: a pill 24
        // high gets a radius of 12. The icon and text are child widgets and are painted on top of
        // this.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QColor m_wash;
    ZorvaText* m_text;
};

// What the page lends to a row. buildList() fills it in, and readSessionRow() tests each function
// before it makes the matching button.
struct ReadRowActions {
    std::function<void()> rate;   // empty: no rating offered
    std::function<void()> report; // empty: this build sends no reports
};

// Builds one card: avatar, name, date, track and length above, rating and report below. The gender
// comes from the caller and not from the session, so the rows of one list share their tones. The
// card has no parent yet; the layout it is added to gives it one.
QWidget* readSessionRow(const ReadRequest& session, ReadGender gender, bool asTeacher, ReadRowActions actions)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* card = new ZorvaCard(ZorvaCard::Look{
        .radius = 14,
        .fill = [](const QPalette& palette) { return palette.color(QPalette::Base); },
        .border = [](const QPalette& palette) { return ZorvaScheme(palette).divider; },
    });
    card->setObjectName(QStringLiteral("readSessionRow"));
    // The rows share one object name, so this property is what tells them apart from outside.
    card->setProperty("sessionId", session.id);
    const ZorvaScheme scheme = ZorvaScheme::of(*card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(8);
    // The row names the other side: a teacher sees the student, a student sees the teacher.
    const QString peer = asTeacher ? session.studentName : session.teacherName;

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new ReadAvatar(peer, gender, kReadRowAvatar), 0, Qt::AlignTop);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto* name = new ZorvaText(peer, tintedTextStyle(scheme, ZorvaTextRole::TitleMedium, std::nullopt, true));
    name->setObjectName(QStringLiteral("readSessionPeer"));
    name->setMaxLines(1);
    name->setOverflow(ZorvaTextOverflow::Ellipsis);
    middle->addWidget(name);
    auto* under = new QHBoxLayout;
    under->setSpacing(8);
    const QString date = readSessionDate(session);
    if (!date.isEmpty()) {
        auto* when = new ZorvaText(date, tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
        when->setObjectName(QStringLiteral("readSessionDate"));
        under->addWidget(when);
    }
    under->addWidget(new ReadTrackChip(session.track));
    under->addStretch(1);
    middle->addLayout(under);
    // Stretch 1 gives the spare width to the name column, which keeps the avatar and the length
    // pill at their own size at the two ends.
    top->addLayout(middle, 1);
    top->addWidget(new ReadHistoryPill(historyWash(gender, card->palette()),
                                       ReadGenderTones::inkOn(gender, card->palette()),
                                       readClock(double(session.durationSeconds), historyArabic())),
                   0, Qt::AlignTop);
    column->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    // A rating above 0 counts as given. With 4, the stars appear and no rate button is made, even
    // if the action is set; with 0, a student gets the button and a teacher, whose action is
    // empty, gets neither.
    if (session.rating > 0) {
        auto* stars = new ReadStars(double(session.rating), std::nullopt);
        stars->setObjectName(QStringLiteral("readSessionStars"));
        bottom->addWidget(stars);
        auto* rated = new ZorvaText(t.readHistoryRated(), tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
        rated->setObjectName(QStringLiteral("readSessionRated"));
        bottom->addWidget(rated);
    } else if (actions.rate) {
        auto* rate = new ZorvaButton(ZorvaButton::Kind::Text, t.readHistoryRate(), QStringLiteral("star"));
        rate->setObjectName(QStringLiteral("readSessionRate"));
        rate->setTint(ZorvaEduTheme::amberOn(card->palette()));
        // The card is the context object, so the connection ends with the row.
        QObject::connect(rate, &QAbstractButton::clicked, card, actions.rate);
        bottom->addWidget(rate);
    }
    // Keeps the report button at the far end, whether or not stars or a rate button come before
    // it.
    bottom->addStretch(1);
    if (actions.report) {
        auto* report = new ZorvaButton(ZorvaButton::Kind::Text, t.readHistoryReport(), QStringLiteral("flag"));
        report->setObjectName(QStringLiteral("readSessionReport"));
        report->setTint(ZorvaEduTheme::errorOn(card->palette()));
        QObject::connect(report, &QAbstractButton::clicked, card, actions.report);
        bottom->addWidget(report);
    }
    column->addLayout(bottom);
    return card;
}

QWidget* readHistoryEmpty(ReadGender gender)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("readHistoryEmpty"));
    const ZorvaScheme scheme = ZorvaScheme::of(*box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(12);
    column->addStretch(1);
    auto* circle = new ReadHistoryPill(historyWash(gender, box->palette()), ReadGenderTones::inkOn(gender, box->palette()),
                                       QString());
    circle->setObjectName(QStringLiteral("readHistoryEmptyIcon"));
    column->addWidget(circle, 0, Qt::AlignHCenter);
    // The pill does not hand out its icon, so it is looked up as a child. This relies on the
    // pill's constructor making exactly one ZorvaIconView; a second one there would make the match
    // ambiguous. The name set here replaces "schedule".
    auto* icon = circle->findChild<ZorvaIconView*>();
    icon->setName(QStringLiteral("history"));
    auto* title = new ZorvaText(t.readHistoryEmptyTitle(), tintedTextStyle(scheme, ZorvaTextRole::TitleMedium, {}, true));
    title->setObjectName(QStringLiteral("readHistoryEmptyTitle"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* note = new ZorvaText(t.readHistoryEmptyNote(), tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.hint));
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);
    column->addStretch(1);
    return new ZorvaScrollArea(box);
}

} // namespace

// The default for both constructors and for showReadReport(). As the type is a std::function, a
// caller can pass another source of addresses instead.
ReadReportAddress readBuildReportAddress()
{
    return [](const QString& message) { return ReadReport::address(message); };
}

// This form only keeps a reference, so the caller must keep the service alive as long as the page.
// The first load starts here, without a call from outside.
ReadHistoryScreen::ReadHistoryScreen(ReadTeacherService& service, ReadGender gender, bool asTeacher,
                                     ReadReportAddress reportAddress, QWidget* parent)
    : QWidget(parent), m_service(service), m_gender(gender), m_asTeacher(asTeacher),
      m_reportAddress(std::move(reportAddress))
{
    setObjectName(QStringLiteral("readHistoryScreen"));
    // Lets the page itself take keyboard focus, so that Escape reaches keyPressEvent() when no
    // child widget holds the focus.
    setFocusPolicy(Qt::StrongFocus);
    // Must come before reload(): a QCoro task runs at once up to its first wait, so load() calls
    // showBody(), which writes to m_body, while this constructor is still running.
    m_body = content_ui::pageWithBar(this, AppLocalizations::of().readHistoryTitle());
    reload();
}

// The service must not be null, as it is dereferenced right away. The delegated constructor
// already uses it for the first load; during that time the parameter keeps it alive.
ReadHistoryScreen::ReadHistoryScreen(std::shared_ptr<ReadTeacherService> service, ReadGender gender, bool asTeacher,
                                     ReadReportAddress reportAddress, QWidget* parent)
    : ReadHistoryScreen(*service, gender, asTeacher, std::move(reportAddress), parent)
{
    // From here on the page is a co-owner, which keeps the m_service reference valid for the
    // page's life. The other constructor leaves this pointer empty.
    m_serviceHold = std::move(service);
}

ReadHistoryScreen::~ReadHistoryScreen() = default;

// May be called while a load is running; the generation count in load() decides whose answer is
// shown.
void ReadHistoryScreen::reload() { fireAndForget(load(), QStringLiteral("[read-teacher] history")); }

QCoro::Task<> ReadHistoryScreen::load()
{
    QPointer<ReadHistoryScreen> self(this);
    // Each load takes the next number. If a second one starts while the first waits, the first
    // holds 1 and m_generation is 2, so the first answer is dropped without touching the fields or
    // emitting loaded().
    const int generation = ++m_generation;
    m_loading = true;
    m_failure = nullptr;
    m_sessions.clear();
    // Shows the loading body before the request goes out, so a retry replaces the failure message
    // at once.
    showBody();
    QList<ReadRequest> sessions;
    std::exception_ptr failure;
    // The call and the wait are both inside the try, so an exception from either is kept in
    // `failure`. Success and failure then pass the same check for a closed page or a newer load.
    try {
        QCoro::Task<QList<ReadRequest>> asking = m_service.history(m_asTeacher);
        sessions = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the latest load shows: a reload replaces what an earlier one brings.
    if (!self || generation != self->m_generation)
        co_return;
    // Has to be cleared before showBody(), which tests it first and would otherwise show the
    // loading body again.
    self->m_loading = false;
    self->m_failure = failure;
    self->m_sessions = failure ? QList<ReadRequest>() : sessions;
    self->showBody();
    emit self->loaded();
}

// The order of the tests matters. A failed load also leaves m_sessions empty, so the failure is
// tested before the empty list; the other way round, a lost connection would read as "no sessions
// yet".
void ReadHistoryScreen::showBody()
{
    if (m_loading) {
        m_body->setBody(zorvaLoadingBody());
        return;
    }
    if (m_failure) {
        QPointer<ReadHistoryScreen> self(this);
        auto* message = new ZorvaMessage(QStringLiteral("cloud_off"), readErrorText(AppLocalizations::of(), m_failure),
                                         AppLocalizations::of().readHistoryRetry(), [self] {
                                             if (self)
                                                 self->reload();
                                         });
        message->setObjectName(QStringLiteral("readHistoryFailure"));
        m_body->setBody(message);
        return;
    }
    if (m_sessions.isEmpty()) {
        m_body->setBody(readHistoryEmpty(m_gender));
        return;
    }
    m_body->setBody(buildList());
}

// Called only by showBody(), once there is at least one session. It builds the whole list anew, as
// nothing is updated in place.
QWidget* ReadHistoryScreen::buildList()
{
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("readHistoryList"));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    const bool arabic = historyArabic();
    const int count = int(m_sessions.size());
    // The count goes in twice, as a number and as text already in the digits of the interface
    // language.
    auto* counted = new ZorvaText(AppLocalizations::of().readSessionCount(count, arabicDigits(count, arabic)),
                                  tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.hint));
    counted->setObjectName(QStringLiteral("readHistoryCount"));
    column->addWidget(counted);
    QPointer<ReadHistoryScreen> self(this);
    // Asked once for the whole list, with an empty message, just to learn whether an address
    // exists. The real link is made in showReadReport() when a button is pressed. m_reportAddress
    // must hold a function, since calling an empty std::function throws.
    const bool reports = bool(m_reportAddress(QString()));
    for (const ReadRequest& session : m_sessions) {
        ReadRowActions actions;
        // Only a student's list offers a rating. The session is captured by value, because a
        // reload clears m_sessions while a dialog opened from the row may still need it.
        if (!m_asTeacher)
            actions.rate = [self, session] {
                if (self)
                    fireAndForget(self->rate(session), QStringLiteral("[read-teacher] rate"));
            };
        if (reports) {
            // Copied into locals so that the closure holds these values and not `this`; the page
            // is reached only through `self`.
            const bool asTeacher = m_asTeacher;
            const ReadReportAddress address = m_reportAddress;
            actions.report = [self, session, asTeacher, address] {
                if (self)
                    fireAndForget(showReadReport(self, session, asTeacher, address),
                                  QStringLiteral("[read-teacher] report"));
            };
        }
        column->addWidget(readSessionRow(session, m_gender, m_asTeacher, std::move(actions)));
    }
    column->addStretch(1);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, list));
}

// Takes the session by value: the coroutine goes on after the click handler has returned, when a
// reference into the closure could be gone.
QCoro::Task<> ReadHistoryScreen::rate(ReadRequest session)
{
    QPointer<ReadHistoryScreen> self(this);
    QCoro::Task<bool> rating = showReadRating(this, m_service, session);
    const bool sent = co_await std::move(rating);
    // The stars are drawn from the service's data and not from the dialog's result, so a sent
    // rating needs a fresh load. If nothing was sent, the list stays as it is.
    if (sent && self)
        self->reload();
}

void ReadHistoryScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        leave();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReadHistoryScreen::leave()
{
    // Removes this very page rather than whichever is on top. Outside a navigator, Escape does
    // nothing.
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// Without a navigator above `context` no page is created. The page is made without a parent and
// passed to the navigator, and it uses this build's report address.
void openReadHistory(QWidget* context, std::shared_ptr<ReadTeacherService> service, ReadGender gender, bool asTeacher)
{
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(context))
        navigator->push(new ReadHistoryScreen(std::move(service), gender, asTeacher),
                        QString::fromLatin1(ReadHistoryScreen::kRouteName));
}

// The parameters are values because the coroutine lives on while the dialog is open, long after
// the caller's own copies may be gone.
QCoro::Task<> showReadReport(QWidget* context, ReadRequest session, bool asTeacher, ReadReportAddress address)
{
    // Must follow the same rule as the name shown in the dialog, or the report would carry the id
    // of one side under the name of the other.
    const QString peerUid = asTeacher ? session.studentUid : session.teacherUid;
    const std::optional<QUrl> link = address(ReadReport::message(AppLocalizations::of(), peerUid));
    if (!link)
        co_return;
    // Fully encoded, so the message survives as plain link text: a space in it becomes %20.
    const QString linkText = link->toString(QUrl::FullyEncoded);
    ZorvaDialogOptions options;
    options.maxWidth = kReadReportWidth;
    // Runs when showZorvaDialog() calls it, so it captures copies. Everything shown in the dialog
    // is built here, including the handlers of its three buttons.
    ZorvaDialog::Builder builder = [session, asTeacher, peerUid, linkText](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& t = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*dialog.surface());
        const QColor error = ZorvaEduTheme::errorOn(dialog.surface()->palette());
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("readReportWindow"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 20);
        column->setSpacing(10);
        auto* head = new QHBoxLayout;
        auto* flag = new ZorvaIconView(QStringLiteral("flag"), 24);
        flag->setColor(error);
        head->addWidget(flag, 0, Qt::AlignVCenter);
        auto* title = new ZorvaText(t.readReportTitle(), tintedTextStyle(scheme, ZorvaTextRole::TitleLarge, {}, true));
        title->setObjectName(QStringLiteral("readReportTitle"));
        head->addWidget(title, 1, Qt::AlignVCenter);
        column->addLayout(head);
        const QString peer = asTeacher ? session.studentName : session.teacherName;
        auto* who = new QHBoxLayout;
        // The gender is the session's own here, as this function is not given the page's.
        who->addWidget(new ReadAvatar(peer, session.gender, 40), 0, Qt::AlignVCenter);
        auto* name = new ZorvaText(peer, tintedTextStyle(scheme, ZorvaTextRole::TitleMedium, {}, true));
        name->setObjectName(QStringLiteral("readReportPeer"));
        who->addWidget(name, 1, Qt::AlignVCenter);
        column->addLayout(who);
        column->addWidget(new ZorvaText(t.readReportUserId(), tintedTextStyle(scheme, ZorvaTextRole::LabelLarge, scheme.hint)));
        // Selectable, so the id can also be marked by hand and not only copied with the button
        // below.
        auto* uid = new ZorvaSelectableText;
        {
            ZorvaTextStyle mono = scheme.text(ZorvaTextRole::BodyLarge);
            mono.family = QStringLiteral("monospace");
            uid->setText(peerUid, mono);
        }
        uid->setObjectName(QStringLiteral("readReportUid"));
        // An id reads left to right in either interface language.
        uid->setLayoutDirection(Qt::LeftToRight);
        // A fixed height with the scroll bar off makes the text area look like a one-line field
        // instead of growing to fill the column.
        uid->setFixedHeight(52);
        uid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        uid->setAttribute(Qt::WA_StyledBackground);
        // HexArgb keeps the divider's transparency, which a plain #RRGGBB name would lose:
        // half-transparent black is written as #80000000.
        uid->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 10px; padding: 8px;")
                               .arg(scheme.divider.name(QColor::HexArgb)));
        column->addWidget(uid);
        auto* copy = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readReportCopy(), QStringLiteral("content_copy"));
        copy->setObjectName(QStringLiteral("readReportCopy"));
        // The notice appears only after the write succeeded. The host is looked up on the click
        // and not while building, because `content` has no place in the dialog until the builder
        // returns.
        QObject::connect(copy, &QAbstractButton::clicked, content, [content, peerUid] {
            if (!SystemClipboard::writeOrLog(peerUid))
                return;
            if (NoticeHost* host = NoticeHost::of(content))
                host->showNotice(AppLocalizations::of().readReportCopied());
        });
        column->addWidget(copy, 0, Qt::AlignLeading);
        auto* how = new ZorvaText(asTeacher ? t.readReportHowTeacher() : t.readReportHowStudent(),
                                  scheme.text(ZorvaTextRole::BodyMedium));
        how->setObjectName(QStringLiteral("readReportHow"));
        column->addWidget(how);
        auto* send = new ZorvaButton(ZorvaButton::Kind::Filled, t.readReportSend(), QStringLiteral("chat"));
        send->setObjectName(QStringLiteral("readReportSend"));
        send->setProperty("address", linkText);
        // These colours are literal, so the button stays the same red in every palette, unlike the
        // flag icon, whose colour is taken from the dialog's palette.
        send->setStyleSheet(QStringLiteral("QPushButton { background: #C0392B; color: white; border: none; "
                                           "border-radius: 12px; padding: 10px 20px; }"));
        QPointer<QWidget> owner(content);
        // Opening the link does not close the dialog; the id stays in view until the user goes
        // back.
        QObject::connect(send, &QAbstractButton::clicked, content, [owner, linkText] {
            if (!owner)
                return;
            const AppLocalizations& l = AppLocalizations::of();
            fireAndForget(BrowserLink::open(owner, linkText, l.readReportBrowserFailed(), l.readReportBrowserTitle()),
                          QStringLiteral("[read-teacher] report link"));
        });
        column->addWidget(send);
        auto* back = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readReportBack());
        back->setObjectName(QStringLiteral("readReportBack"));
        // The dialog is reached through a guarded pointer, so a click after it is gone does
        // nothing.
        QPointer<ZorvaDialog> window(&dialog);
        QObject::connect(back, &QAbstractButton::clicked, content, [window] {
            if (window)
                window->dismiss();
        });
        column->addWidget(back);
        column->addStretch(1);
        return new ZorvaScrollArea(content);
    };
    // The dialog's value is not used, since the buttons do their work in their own handlers.
    // Waiting here only makes this task last as long as the dialog's.
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder), options);
    co_await std::move(showing);
}

} // namespace zorva
