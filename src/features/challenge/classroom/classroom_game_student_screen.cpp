/*
 * Shows a student's side of the classroom game, moving from a page without a student id to the
 * connection form and then to the live game. Once joined, read() fetches the game view and arms
 * the poll timer for the next fetch, while a second timer calls redraw() to move the countdown.
 * The page is rebuilt through showBody() only when the key made in redraw() changes. A pick goes
 * through answer(), which marks the round as sent before send() passes it on and asks for a fresh
 * view. Coroutines hold a QPointer to the screen and check it after each wait, as the screen may
 * be gone by then.
 */
#include "features/challenge/classroom/classroom_game_student_screen.h"

#include "base/async.h"
#include "base/json_number.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/challenge/challenge_question_card.h"
#include "features/challenge/challenge_widgets.h"
#include "features/challenge/local/challenge_bank.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/clock.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>

namespace zorva {

namespace {

// A missing key gives none, so callers choose their own fallback.
std::optional<int> studentViewInt(const Json& view, const char* key)
{
    const auto found = view.find(key);
    return found == view.end() ? std::nullopt : jsonIntegral<int>(*found);
}

// The type is checked before get, which throws on a mismatch. A missing key, the text "true" or
// the number 1 all count as false.
bool studentViewBool(const Json& view, const char* key)
{
    const auto found = view.find(key);
    return found != view.end() && found->is_boolean() && found->get<bool>();
}

ContestAsk studentViewAsk(const Json& question)
{
    const QString name = jsonString(question, "ask").value_or(QString());
    for (ContestAsk ask : {ContestAsk::whichSurah, ContestAsk::completeAyah, ContestAsk::whichJuz, ContestAsk::text}) {
        // Indexed by the enum's value, so the names must stay in the order of ContestAsk. A name
        // that matches none of them ends as plain text.
        const char* names[] = {"whichSurah", "completeAyah", "whichJuz", "text"};
        if (name == QLatin1String(names[int(ask)]))
            return ask;
    }
    return ContestAsk::text;
}

} // namespace

ClassroomGameStudentScreen::ClassroomGameStudentScreen(StudentId studentId, QString name, Clock& clock, QWidget* parent)
    : QWidget(parent), m_studentIdSource(std::move(studentId)), m_name(std::move(name)), m_clock(clock),
      m_poll(new QTimer(this)), m_redraw(new QTimer(this))
{
    setObjectName(QStringLiteral("classroomStudentScreen"));
    // The screen itself must be able to take focus, because answers picked by key arrive in its
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().challengeClassTitle());
    // Single shot: read() starts it again when it finishes, so the interval runs from the end of
    // one fetch to the next and a slow teacher's computer gets no pile of requests.
    m_poll->setSingleShot(true);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { fireAndForget(read(), QStringLiteral("[challenge] classroom read")); });
    m_redraw->setInterval(kRedrawMs);
    connect(m_redraw, &QTimer::timeout, this, &ClassroomGameStudentScreen::redraw);
    // The source is asked once, here. An empty id is treated as none, so the rest of the code has
    // only m_studentId to test.
    if (m_studentIdSource) {
        m_studentId = m_studentIdSource();
        if (m_studentId && m_studentId->isEmpty())
            m_studentId.reset();
    }
    showBody();
}

// Qt clears QPointers in the base class destructor, which runs after this body. The self checks in
// the coroutines therefore still pass here, and read() relies on catching WaitAbandoned to leave
// without touching the screen again.
ClassroomGameStudentScreen::~ClassroomGameStudentScreen()
{
    m_poll->stop();
    m_redraw->stop();
    // While the screen is whole: a read or an answer under way unwinds now.
    if (m_client)
        m_client->abandonUnderWay();
}

// Rebuilds the body, because without a student id the page is a plain message until there is work
// to bring, and the two buttons afterwards.
void ClassroomGameStudentScreen::setBringWork(BringWork bring)
{
    m_bringWork = std::move(bring);
    showBody();
}

QWidget* ClassroomGameStudentScreen::noWorkView()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->setSpacing(16);
    lines->addStretch(1);
    auto* icon = new ZorvaIconView(QStringLiteral("school"), 48, column);
    icon->setColorRole(QPalette::PlaceholderText);
    lines->addWidget(icon, 0, Qt::AlignHCenter);
    ZorvaText* message = challengeText(t.challengeImportFirst(), ZorvaTextRole::BodyLarge);
    message->setObjectName(QStringLiteral("studentNoWork"));
    message->setAlignment(Qt::AlignHCenter);
    lines->addWidget(message);
    // The two ways My work offers: the file on a stick, or the teacher's computer.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_importWork = new ZorvaButton(ZorvaButton::Kind::Filled, t.classroomImportAssignments(), QStringLiteral("download"));
    m_importWork->setObjectName(QStringLiteral("studentImportWork"));
    m_networkWork = new ZorvaButton(ZorvaButton::Kind::Outlined, t.liveLanGet(), QStringLiteral("wifi"));
    m_networkWork->setObjectName(QStringLiteral("studentWorkOverNetwork"));
    // bring() rebuilds this page while it runs, so the new buttons must start out disabled then.
    for (ZorvaButton* button : {m_importWork, m_networkWork})
        button->setEnabled(!m_bringing);
    connect(m_importWork, &QPushButton::clicked, this,
            [this] { fireAndForget(bring(false), QStringLiteral("[challenge] assignment file")); });
    connect(m_networkWork, &QPushButton::clicked, this,
            [this] { fireAndForget(bring(true), QStringLiteral("[challenge] assignment file")); });
    buttons->addWidget(m_importWork);
    buttons->addWidget(m_networkWork);
    buttons->addStretch(1);
    lines->addLayout(buttons);
    lines->addStretch(1);
    return challengeReadingPage(column);
}

// Gets a student id by running the callback given to setBringWork(). The buttons are off while it
// runs, and a second call returns at once. A result of none or an empty id leaves the current id
// as it was; a real one makes showBody() go on to the connection form.
QCoro::Task<> ClassroomGameStudentScreen::bring(bool overNetwork)
{
    if (!m_bringWork || m_bringing)
        co_return;
    QPointer<ClassroomGameStudentScreen> self(this);
    m_bringing = true;
    showBody();
    // The copy lives in the coroutine, so the callable survives the wait even if the screen is
    // destroyed or setBringWork() replaces the member.
    BringWork bringWork = m_bringWork;
    std::optional<QString> id;
    try {
        QCoro::Task<std::optional<QString>> bringing = bringWork(this, overNetwork);
        id = co_await std::move(bringing);
    } catch (...) {
        // The buttons must come back before the error travels on, or the student could not try
        // again.
        if (self) {
            m_bringing = false;
            showBody();
        }
        throw;
    }
    if (!self)
        co_return;
    m_bringing = false;
    if (id && !id->isEmpty())
        m_studentId = id;
    showBody();
}

// Picks the page from two facts, in this order: whether there is a student id, and whether the
// student has joined. Each call builds a new page.
void ClassroomGameStudentScreen::showBody()
{
    // These point into the page about to be replaced. Only the page that has such a widget sets
    // its pointer again, so null means "not on this page", which redraw() relies on for the
    // countdown.
    m_card = nullptr;
    m_bar = nullptr;
    m_seconds = nullptr;
    m_importWork = nullptr;
    m_networkWork = nullptr;
    if (!m_studentId) {
        if (m_bringWork)
            m_slot->setBody(noWorkView());
        else
            m_slot->setBody(contestMessage(QStringLiteral("school"), AppLocalizations::of().challengeImportFirst()));
        return;
    }
    if (!m_joined) {
        m_slot->setBody(connectForm());
        return;
    }
    m_slot->setBody(gameView());
}

QWidget* ClassroomGameStudentScreen::connectForm()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->setSpacing(12);
    lines->addWidget(challengeText(t.challengeStudentIntro(), ZorvaTextRole::BodyLarge));
    // The lesson this computer last joined, when the form is new.
    const std::optional<ClassroomTeacherPlace> last = LiveClassroomClient::lastJoined();
    // On a rebuild the three members still point to the old form's fields, so typed text is
    // carried over. This must be read before the members are reassigned below, and it works
    // because showBody() builds the new form before handing it to the slot. On a first build the
    // last joined lesson fills the fields, or else only the default port is given.
    const QString address = m_address ? m_address->text() : last ? last->host : QString();
    const QString port = m_port  ? m_port->text()
                         : last ? QString::number(last->port)
                                : QString::fromLatin1(kDefaultPort);
    const QString code = m_code ? m_code->text() : last ? last->code : QString();
    m_address = new QLineEdit(address);
    m_address->setObjectName(QStringLiteral("studentAddress"));
    m_address->setPlaceholderText(t.challengeTeacherAddress());
    m_port = new QLineEdit(port);
    m_port->setObjectName(QStringLiteral("studentPort"));
    m_port->setPlaceholderText(t.challengePort());
    // Only a hint for on-screen keyboards; other text can still be typed, so join() checks the
    // number itself.
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);
    m_code = new QLineEdit(code);
    m_code->setObjectName(QStringLiteral("studentCode"));
    m_code->setPlaceholderText(t.challengePairingCode());
    connect(m_code, &QLineEdit::returnPressed, this, &ClassroomGameStudentScreen::join);
    for (auto [label, field] : {std::pair{t.challengeTeacherAddress(), m_address}, std::pair{t.challengePort(), m_port},
                                std::pair{t.challengePairingCode(), m_code}}) {
        lines->addWidget(challengeText(label, ZorvaTextRole::LabelLarge, 700));
        lines->addWidget(field);
    }
    m_formError = challengeText(m_error.value_or(QString()), ZorvaTextRole::BodyMedium, std::nullopt,
                                ZorvaEduTheme::errorOn(palette()));
    // The label exists even without an error, hidden, so that join() can show a message in place
    // without rebuilding the form.
    m_formError->setObjectName(QStringLiteral("studentFormError"));
    m_formError->setVisible(m_error.has_value());
    lines->addWidget(m_formError);
    auto* joinButton = new ZorvaButton(ZorvaButton::Kind::Filled, t.challengeJoin(), QStringLiteral("login"));
    joinButton->setObjectName(QStringLiteral("studentJoin"));
    connect(joinButton, &QPushButton::clicked, this, &ClassroomGameStudentScreen::join);
    lines->addWidget(joinButton, 0, Qt::AlignLeading);
    lines->addStretch(1);
    return challengeReadingPage(column);
}

// Checks the form, creates the client and switches to the game page. On a bad address or port
// nothing but the error line changes, so the student can correct the entry.
void ClassroomGameStudentScreen::join()
{
    if (!m_studentId || !m_address)
        return;
    const QString address = m_address->text().trimmed();
    bool ok = false;
    const int port = m_port->text().trimmed().toInt(&ok, 10);
    // The range is checked before the cast to quint16, which would wrap: 70000 would become port
    // 4464.
    if (address.isEmpty() || !ok || port <= 0 || port > 65535) {
        m_error = AppLocalizations::of().challengeBadAddress();
        m_formError->setText(*m_error);
        m_formError->show();
        return;
    }
    m_client = std::make_unique<LiveClassroomClient>(address, quint16(port), m_code->text().trimmed());
    m_error.reset();
    // Must be set before showBody() and the timer, as both showBody() and redraw() look at it. The
    // cleared key makes the next redraw() build the page afresh.
    m_joined = true;
    m_shownKey.clear();
    showBody();
    m_redraw->start();
    fireAndForget(read(), QStringLiteral("[challenge] classroom read"));
}

// Fetches the view once, joining first if needed, and arms the poll for the next time. Only one
// read runs at once: a call during another returns immediately, whether it came from the timer,
// join() or send().
QCoro::Task<> ClassroomGameStudentScreen::read()
{
    if (!m_client || !m_studentId || m_reading)
        co_return;
    QPointer<ClassroomGameStudentScreen> self(this);
    m_reading = true;
    try {
        // The seat is taken by joining; a lost token (a new lesson) is joined again.
        if (!m_client->hasJoined()) {
            QCoro::Task<> joining = m_client->join(*m_studentId, m_name, QSysInfo::machineHostName());
            co_await std::move(joining);
            if (!self)
                co_return;
        }
        QCoro::Task<std::optional<Json>> asking = m_client->gameState(*m_studentId, m_name);
        std::optional<Json> view = co_await std::move(asking);
        if (!self)
            co_return;
        // A new game counts its rounds from 0 again: what was sent belongs to the last one.
        const bool newGame = !view || jsonString(*view, "status") == QStringLiteral("lobby")
            || (m_sentRound && studentViewInt(*view, "round").value_or(0) < *m_sentRound);
        if (newGame) {
            m_sentRound.reset();
            m_sentChoice.reset();
        }
        m_view = std::move(view);
        m_error.reset();
        // The teacher's clock minus this one. With nowMs at 10000 there and 4000 here the offset
        // is 6000, and phase ends are compared with local time plus 6000. A view without nowMs
        // keeps the previous offset.
        if (m_view)
            if (const std::optional<qint64> now = jsonIntegral<qint64>(m_view->value("nowMs", Json())))
                m_offsetMs = *now - m_clock.nowMs();
    } catch (const WaitAbandoned&) {
        // The screen is going.
        co_return;
    } catch (const ClassroomLanException& error) {
        if (!self)
            co_return;
        m_error = error.message();
    } catch (const std::exception&) {
        if (!self)
            co_return;
    }
    // Reached after a success and after a caught failure alike. If the flag stayed set, every
    // later read would return at once and the screen would stop following the game.
    m_reading = false;
    redraw();
    if (m_joined)
        m_poll->start();
}

// Takes a pick from the mouse or a key. The round is marked as sent before anything goes out, so a
// second pick in the same round stops at the check above, and the redraw shows the choice without
// waiting for the network.
void ClassroomGameStudentScreen::answer(int round, int choice)
{
    if (!m_client || !m_studentId || m_sentRound == round)
        return;
    m_sentRound = round;
    m_sentChoice = choice;
    redraw();
    fireAndForget(send(round, choice), QStringLiteral("[challenge] classroom answer"));
}

QCoro::Task<> ClassroomGameStudentScreen::send(int round, int choice)
{
    QPointer<ClassroomGameStudentScreen> self(this);
    try {
        QCoro::Task<bool> sending = m_client->answerGame(*m_studentId, round, choice);
        // The result is not used here; the read that follows brings the view, whose chosen field
        // says what was recorded.
        co_await std::move(sending);
    } catch (const ClassroomLanException& error) {
        if (!self)
            co_return;
        m_error = error.message();
    }
    if (!self)
        co_return;
    fireAndForget(read(), QStringLiteral("[challenge] classroom read"));
}

// Rounds up, so the count reaches 0 only when the time is over: 1 ms left gives 1, and 1500 ms
// gives 2. Without a view or an end time it is 0.
int ClassroomGameStudentScreen::secondsLeft() const
{
    if (!m_view)
        return 0;
    const std::optional<qint64> ends = jsonIntegral<qint64>(m_view->value("phaseEndsMs", Json()));
    if (!ends)
        return 0;
    const qint64 remaining = std::max<qint64>(0, *ends - (m_clock.nowMs() + m_offsetMs));
    return int((remaining + 999) / 1000);
}

// The one rule for whether a pick is allowed, shared by the card and the keyboard. The phase must
// take answers, neither the view nor this screen may hold an answer for the round, and there must
// be exactly four choices. A missing chosen field counts as null.
bool ClassroomGameStudentScreen::canPick(const Json& view) const
{
    const int round = studentViewInt(view, "round").value_or(0);
    const Json question = view.value("question", Json::object());
    const auto choices = question.find("choices");
    return studentViewBool(view, "answering") && !studentViewBool(view, "revealing")
        && view.value("chosen", Json()).is_null() && m_sentRound != round && choices != question.end()
        && choices->is_array() && choices->size() == 4;
}

// Runs on each tick of the redraw timer and after reads and picks. It rebuilds the page only if
// something that changes its layout has changed, and otherwise just moves the countdown.
void ClassroomGameStudentScreen::redraw()
{
    if (!m_joined)
        return;
    QString key = QStringLiteral("none");
    // The end time is left out on purpose of the page key's stability: were it or the remaining
    // time included, the page could be rebuilt during a phase. The sent round is in, so a pick
    // appears at once. An error counts only when there is no view to show.
    if (m_view)
        key = jsonText(Json{{"status", m_view->value("status", Json())},
                            {"round", m_view->value("round", Json())},
                            {"revealing", m_view->value("revealing", Json())},
                            {"answering", m_view->value("answering", Json())},
                            {"chosen", m_view->value("chosen", Json())},
                            {"winner", m_view->value("winner", Json())},
                            {"sent", m_sentRound ? Json(*m_sentRound) : Json()}});
    else if (m_error)
        key += *m_error;
    if (key != m_shownKey) {
        m_shownKey = key;
        showBody();
    }
    // Both widgets are made together in questionPage(), so testing the bar covers the seconds too.
    // With 7500 ms left the bar stands at 0.5 and the text reads 8.
    if (m_bar && m_view) {
        const std::optional<qint64> ends = jsonIntegral<qint64>(m_view->value("phaseEndsMs", Json()));
        const qint64 remaining = ends ? std::max<qint64>(0, *ends - (m_clock.nowMs() + m_offsetMs)) : 0;
        m_bar->setShare(double(remaining) / 15000.0);
        m_seconds->setText(contestDigits(QString::number((remaining + 999) / 1000), contestArabic(*this)));
    }
}

// Chooses the page for a joined student. A connection error is shown only when there is no view; a
// status other than lobby or finished is drawn as a question.
QWidget* ClassroomGameStudentScreen::gameView()
{
    const AppLocalizations& t = AppLocalizations::of();
    if (!m_view) {
        if (m_error)
            return contestMessage(QStringLiteral("wifi_off"), *m_error);
        return contestMessage(QStringLiteral("hourglass_empty"), t.challengeNoGameYet());
    }
    const QString status = jsonString(*m_view, "status").value_or(QString());
    if (status == u"lobby")
        return contestMessage(QStringLiteral("groups"), t.challengeInLobby());
    if (status == u"finished") {
        QString headline = t.challengeGameOver();
        // Tested before the winner's name, so the student who won reads that they won and not
        // their own name.
        if (studentViewBool(*m_view, "won"))
            headline = t.challengeYouWon();
        else if (const std::optional<QString> winner = jsonString(*m_view, "winner"))
            headline = fillIn(t.challengeWinner(), {{u"name", *winner}});
        QPointer<ClassroomGameStudentScreen> self(this);
        // The handler holds a QPointer because the route it removes is this screen itself.
        return new ChallengeResult(headline, t.challengeBackToChallenge(), [self] {
            if (self)
                if (ZorvaNavigator* navigator = ZorvaNavigator::of(self))
                    navigator->removeRoute(self);
        });
    }
    return questionPage(*m_view);
}

QWidget* ClassroomGameStudentScreen::questionPage(const Json& view)
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    const int round = studentViewInt(view, "round").value_or(0);
    const bool revealing = studentViewBool(view, "revealing");
    const bool answering = studentViewBool(view, "answering");
    const std::optional<int> correct = studentViewInt(view, "correctIndex");
    // Until the view reports the choice, the one just sent stands in for it. An empty m_sentRound
    // never equals a round, so a stale choice is not shown.
    std::optional<int> mine = studentViewInt(view, "chosen");
    if (!mine && m_sentRound == round)
        mine = m_sentChoice;
    const Json question = view.value("question", Json::object());
    QStringList choices;
    if (const auto list = question.find("choices"); list != question.end() && list->is_array())
        for (const Json& choice : *list)
            choices << jsonTextForm(choice);
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(24, 24, 24, 24);
    lines->setSpacing(0);
    // Rounds count from 0, so round 0 is shown as question 1.
    const QString heading =
        studentViewBool(view, "deciding")
            ? t.challengeDecidingHeading()
            : contestDigits(fillIn(t.challengeProgress(), {{u"n", QString::number(round + 1)},
                                                           {u"total", QString::number(studentViewInt(view, "total").value_or(0))}}),
                            arabic);
    ZorvaText* title = challengeText(heading, ZorvaTextRole::TitleMedium, 800);
    title->setObjectName(QStringLiteral("studentHeading"));
    lines->addWidget(title);
    lines->addSpacing(12);
    // While the answer is revealed there is no countdown, and m_bar stays null as showBody() left
    // it.
    if (!revealing) {
        auto* clock = new QHBoxLayout;
        clock->setSpacing(8);
        clock->addWidget(new ZorvaIconView(QStringLiteral("timer"), 20), 0, Qt::AlignVCenter);
        m_bar = new ChallengeCountdownBar(8);
        clock->addWidget(m_bar, 1, Qt::AlignVCenter);
        m_seconds = challengeText(QString(), ZorvaTextRole::TitleSmall, 800);
        m_seconds->setObjectName(QStringLiteral("studentSeconds"));
        clock->addWidget(m_seconds, 0, Qt::AlignVCenter);
        lines->addLayout(clock);
        lines->addSpacing(16);
    }
    ChallengeQuestionCard::OnAnswer onAnswer;
    // Without a permitted pick the callback stays empty. The round is captured, so a click answers
    // the question that was drawn even if the view has moved on.
    if (canPick(view))
        onAnswer = [this, round](int choice) { answer(round, choice); };
    m_card = new ChallengeQuestionCard(
        studentViewAsk(question), jsonString(question, "prompt").value_or(QString()), choices,
        [revealing, correct, mine](int i) {
            // The right answer is tested first. With correct 2 and mine 1, choice 2 is right and 1
            // is wrong; with mine 2, only the first test applies and nothing is marked wrong.
            if (revealing && correct && i == *correct)
                return ContestChoiceState::right;
            if (revealing && mine && i == *mine)
                return ContestChoiceState::wrong;
            if (!revealing && mine && i == *mine)
                return ContestChoiceState::picked;
            return ContestChoiceState::idle;
        },
        onAnswer);
    lines->addWidget(m_card);
    // Buttons that took focus would take the key presses too; the screen keeps it, with setFocus()
    // below, so keyPressEvent() goes on receiving the answer keys.
    for (QAbstractButton* button : m_card->findChildren<QAbstractButton*>())
        button->setFocusPolicy(Qt::NoFocus);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto addLine = [&](const QString& text, const char* name, QColor color) {
        ZorvaText* line = challengeText(text, ZorvaTextRole::TitleSmall, 800, color);
        line->setObjectName(QLatin1String(name));
        line->setAlignment(Qt::AlignHCenter);
        lines->addWidget(line);
    };
    // The verdict rests on what the view recorded, not on what was sent: a pick missing from the
    // view reads as time up.
    const std::optional<int> chosen = studentViewInt(view, "chosen");
    if (revealing) {
        if (!chosen)
            addLine(t.challengeTimesUp(), "studentVerdict", ZorvaEduTheme::errorOn(palette()));
        else if (chosen == correct)
            addLine(t.challengeCorrect(), "studentVerdict", ZorvaEduTheme::successOn(palette()));
        else
            addLine(t.challengeWrong(), "studentVerdict", ZorvaEduTheme::errorOn(palette()));
        const std::optional<QString> source = jsonString(view, "source");
        ZorvaText* sourceLine = challengeText(
            challengeSourceLine(*this, studentViewInt(question, "surah"), studentViewInt(question, "ayah"), source),
            ZorvaTextRole::BodySmall, std::nullopt, scheme.hint);
        sourceLine->setAlignment(Qt::AlignHCenter);
        lines->addWidget(sourceLine);
    } else if (!answering) {
        addLine(t.challengeWatching(), "studentNote", scheme.hint);
    } else if (chosen || m_sentRound == round) {
        addLine(t.challengeWaitingOthers(), "studentNote", scheme.hint);
    }
    lines->addStretch(1);
    setFocus(Qt::OtherFocusReason);
    return challengeReadingPage(column);
}

// The key table gives the index of the choice. A key outside it, or one pressed when canPick()
// says no, goes on to QWidget, so other shortcuts keep working.
void ClassroomGameStudentScreen::keyPressEvent(QKeyEvent* event)
{
    const auto found = contestChoiceKeys().constFind(event->key());
    if (m_view && found != contestChoiceKeys().constEnd() && canPick(*m_view)) {
        answer(studentViewInt(*m_view, "round").value_or(0), *found);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zorva
