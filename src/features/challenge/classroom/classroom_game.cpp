/*
 * Runs a timed quiz for seated students and builds what each of them may see of it. A round is
 * first open for answers and then revealing, and both phases end at one shared deadline that
 * tick() compares with the time passed in; the game itself reads no clock. The controller supplies
 * that time, holds the game and its repeating timer, and tells its listeners about changes. Seats
 * are taken before start(); after it, reveal() gives the points and advance() picks the next
 * question, a tie-break or the end.
 */
#include "features/challenge/classroom/classroom_game.h"

#include "utils/clock.h"

#include <QTimer>

#include <algorithm>

namespace zorva {

namespace {

// The strings go into the view, so renaming one changes what its readers receive.
QString classroomAskName(ContestAsk ask)
{
    switch (ask) {
    case ContestAsk::whichSurah: return QStringLiteral("whichSurah");
    case ContestAsk::completeAyah: return QStringLiteral("completeAyah");
    case ContestAsk::whichJuz: return QStringLiteral("whichJuz");
    case ContestAsk::text: return QStringLiteral("text");
    }
    return QStringLiteral("text");
}

Json classroomOptionalInt(const std::optional<int>& value)
{
    return value ? Json(*value) : Json();
}

// Milliseconds since the epoch by floor division of the microseconds.
qint64 classroomMs(const QDateTime& time)
{
    return time.toMSecsSinceEpoch();
}

} // namespace

QString toName(ClassroomGameStatus status)
{
    switch (status) {
    case ClassroomGameStatus::lobby: return QStringLiteral("lobby");
    case ClassroomGameStatus::playing: return QStringLiteral("playing");
    case ClassroomGameStatus::finished: return QStringLiteral("finished");
    }
    return QStringLiteral("lobby");
}

// Copying m_questions into m_all works because m_questions is declared, and so initialised, first.
// With 10 questions and a pool of 3, indices 0 to 9 are the regular rounds and 10 to 12 the
// tie-break reserve, so one round number serves both.
ClassroomGame::ClassroomGame(std::vector<ChallengeQuestion> questions, const std::vector<ChallengeQuestion>& pool)
    : m_questions(std::move(questions)), m_all(m_questions)
{
    m_all.insert(m_all.end(), pool.begin(), pool.end());
}

QList<ClassroomSeat> ClassroomGame::seats() const
{
    return QList<ClassroomSeat>(m_seats.begin(), m_seats.end());
}

// Points into m_seats, so a join() that adds a seat can leave the pointer dangling; use it at
// once.
const ClassroomSeat* ClassroomGame::seat(const QString& id) const
{
    const auto found = std::find_if(m_seats.begin(), m_seats.end(), [&](const ClassroomSeat& s) { return s.id == id; });
    return found == m_seats.end() ? nullptr : &*found;
}

// Null before the start, when the round is -1. After the end the round stays, so the last question
// is still returned and viewHead() checks the status too.
const ChallengeQuestion* ClassroomGame::currentQuestion() const
{
    if (m_round < 0 || m_round >= int(m_all.size()))
        return nullptr;
    return &m_all[size_t(m_round)];
}

// A known id is renamed and accepted in every phase and keeps its score; the limits apply to new
// ids only.
bool ClassroomGame::join(const QString& id, const QString& name)
{
    for (ClassroomSeat& s : m_seats)
        if (s.id == id) {
            s.name = name;
            return true;
        }
    if (m_status != ClassroomGameStatus::lobby || int(m_seats.size()) >= kMaxSeats || id.isEmpty())
        return false;
    m_seats.push_back({id, name, 0});
    return true;
}

bool ClassroomGame::start(const QDateTime& now)
{
    if (m_status != ClassroomGameStatus::lobby || m_seats.size() < 2)
        return false;
    m_status = ClassroomGameStatus::playing;
    ask(0, now);
    return true;
}

// The old choices must go, since answer() refuses an id already in m_chosen. The deciders are left
// alone, so a tie-break can run over several questions.
void ClassroomGame::ask(int round, const QDateTime& now)
{
    m_round = round;
    m_revealing = false;
    m_chosen.clear();
    m_phaseEnds = now.addMSecs(kAnswerMs);
}

bool ClassroomGame::answers(const QString& id) const
{
    if (!seat(id))
        return false;
    return !m_deciders || std::find(m_deciders->begin(), m_deciders->end(), id) != m_deciders->end();
}

int ClassroomGame::answeringCount() const
{
    return m_deciders ? int(m_deciders->size()) : int(m_seats.size());
}

// Makes at most one phase change per call. The next deadline counts from the time passed in, so a
// late tick still gives the following phase its full length.
void ClassroomGame::tick(const QDateTime& now)
{
    if (m_status != ClassroomGameStatus::playing || !m_phaseEnds || now < *m_phaseEnds)
        return;
    if (m_revealing)
        advance(now);
    else
        reveal(now);
}

// The round sent along keeps a late answer to an earlier question from counting for the current
// one. The first accepted choice stands.
bool ClassroomGame::answer(const QString& id, int round, int choice, const QDateTime& now)
{
    const ChallengeQuestion* question = currentQuestion();
    if (m_status != ClassroomGameStatus::playing || m_revealing || round != m_round || !question)
        return false;
    if (!answers(id))
        return false;
    if (m_chosen.contains(id) || choice < 0 || choice >= int(question->choices.size()))
        return false;
    m_chosen[id] = choice;
    // Only ids that may answer get into m_chosen, so the two counts compare like with like: with
    // three deciders, the third choice reveals without waiting for the deadline.
    if (answeredCount() >= answeringCount())
        reveal(now);
    return true;
}

// The one place that gives points, once a round: with m_revealing set, answer() refuses and tick()
// goes on to advance().
void ClassroomGame::reveal(const QDateTime& now)
{
    const ChallengeQuestion* question = currentQuestion();
    if (!question)
        return;
    for (ClassroomSeat& s : m_seats) {
        if (!answers(s.id))
            continue;
        const auto chosen = m_chosen.find(s.id);
        if (chosen != m_chosen.end() && chosen->second == question->correctIndex)
            ++s.score;
    }
    m_revealing = true;
    m_phaseEnds = now.addMSecs(kRevealMs);
}

// Runs when a reveal is over. After the last regular round the highest score decides. Say there
// were 10 questions and two students lead with 7: both become deciders and round 10, the first
// pool question, is asked. If one of them gets it right, 8 against 7 ends the game; if both or
// neither do, the tie goes on to the next pool question.
void ClassroomGame::advance(const QDateTime& now)
{
    if (!m_deciders && m_round < int(m_questions.size()) - 1) {
        ask(m_round + 1, now);
        return;
    }
    // In a tie-break the candidates come from the present deciders, so the group can shrink but
    // nobody returns to it.
    std::vector<const ClassroomSeat*> candidates;
    for (const ClassroomSeat& s : m_seats)
        if (!m_deciders || std::find(m_deciders->begin(), m_deciders->end(), s.id) != m_deciders->end())
            candidates.push_back(&s);
    int top = 0;
    for (const ClassroomSeat* s : candidates)
        top = std::max(top, s->score);
    std::vector<QString> leaders;
    for (const ClassroomSeat* s : candidates)
        if (s->score == top)
            leaders.push_back(s->id);
    // A tie with no question left ends without a winner. If nobody has scored, the top is 0 and
    // all seats tie on it.
    if (leaders.size() == 1) {
        finish(leaders.front());
    } else if (leaders.size() > 1 && m_round + 1 < int(m_all.size())) {
        m_deciders = leaders;
        ask(m_round + 1, now);
    } else {
        finish(std::nullopt);
    }
}

// Without a deadline further ticks do nothing. The deciders stay set, so deciding() still tells
// that there was a tie-break.
void ClassroomGame::finish(std::optional<QString> winner)
{
    m_status = ClassroomGameStatus::finished;
    m_winnerId = std::move(winner);
    m_revealing = false;
    m_phaseEnds.reset();
}

// Puts the winner first, then falling scores; the stable sort keeps joining order among equals.
// Equal scores share a rank and the next one skips: 8, 8, 5 gives 1, 1, 3.
std::vector<ClassroomStanding> ClassroomGame::standings() const
{
    std::vector<const ClassroomSeat*> order;
    for (const ClassroomSeat& s : m_seats)
        order.push_back(&s);
    const std::optional<QString> winner = m_winnerId;
    std::stable_sort(order.begin(), order.end(), [&winner](const ClassroomSeat* a, const ClassroomSeat* b) {
        const bool aWins = winner && a->id == *winner;
        const bool bWins = winner && b->id == *winner;
        if (aWins != bWins)
            return aWins;
        return a->score > b->score;
    });
    std::vector<ClassroomStanding> out;
    for (size_t i = 0; i < order.size(); ++i) {
        int rank = int(i) + 1;
        if (i > 0 && order[i - 1]->score == order[i]->score && !(winner && order[i - 1]->id == *winner))
            rank = out.back().rank;
        out.push_back({rank, *order[i]});
    }
    return out;
}

// The total leaves out the pool, so a tie-break round lies beyond it. Both times come from the
// caller's clock, so their difference is the time left whatever a student's own clock shows.
Json ClassroomGame::viewHead(const QString& id, const QDateTime& now) const
{
    const ClassroomSeat* mine = seat(id);
    Json view = Json::object();
    view["status"] = toName(m_status);
    view["seated"] = mine != nullptr;
    view["round"] = m_round;
    view["total"] = int(m_questions.size());
    view["deciding"] = m_deciders.has_value();
    view["answering"] = answers(id);
    view["revealing"] = m_revealing;
    view["nowMs"] = classroomMs(now);
    view["phaseEndsMs"] = m_phaseEnds ? Json(classroomMs(*m_phaseEnds)) : Json();
    const ChallengeQuestion* question = currentQuestion();
    if (m_status == ClassroomGameStatus::playing && question) {
        Json choices = Json::array();
        for (const QString& choice : question->choices)
            choices.push_back(choice);
        view["question"] = Json{{"ask", classroomAskName(question->ask)},
                                {"prompt", question->prompt},
                                {"choices", choices},
                                {"surah", classroomOptionalInt(question->surah)},
                                {"ayah", classroomOptionalInt(question->ayah)}};
        // The right choice enters the view only at the reveal; any earlier and a poll would hand
        // it to the students.
        if (m_revealing) {
            view["correctIndex"] = question->correctIndex;
            view["source"] = question->source ? Json(*question->source) : Json();
        }
    }
    const auto chosen = m_chosen.find(id);
    view["chosen"] = chosen == m_chosen.end() ? Json() : Json(chosen->second);
    const ClassroomSeat* winner = m_winnerId ? seat(*m_winnerId) : nullptr;
    view["winner"] = winner ? Json(winner->name) : Json();
    view["won"] = m_winnerId.has_value() && *m_winnerId == id;
    return view;
}

Json ClassroomGame::standingEntry(const ClassroomStanding& entry, bool me)
{
    return Json{{"name", entry.seat.name}, {"score", entry.seat.score}, {"rank", entry.rank}, {"me", me}};
}

Json ClassroomGame::viewFor(const QString& id, const QDateTime& now) const
{
    Json view = viewHead(id, now);
    Json standings = Json::array();
    for (const ClassroomStanding& entry : this->standings())
        standings.push_back(standingEntry(entry, entry.seat.id == id));
    // Has to stay the last member set, because viewBytesFor() writes the standings at the end and
    // must give the same bytes.
    view["standings"] = standings;
    return view;
}

// The returned reference holds until the standings are next rewritten, so use it before the game
// changes.
const ClassroomGame::WrittenStandings& ClassroomGame::writtenStandings() const
{
    // The standings follow from the seats and the winner alone.
    if (m_written && m_written->seats == m_seats && m_written->winnerId == m_winnerId)
        return *m_written;
    WrittenStandings written{.seats = m_seats, .winnerId = m_winnerId, .ids = {}, .others = {}, .own = {}};
    for (const ClassroomStanding& entry : standings()) {
        written.ids.push_back(entry.seat.id);
        written.others.push_back(jsonBytes(standingEntry(entry, false)));
        written.own.push_back(jsonBytes(standingEntry(entry, true)));
    }
    m_written = std::move(written);
    return *m_written;
}

QByteArray ClassroomGame::viewBytesFor(const QString& id, const QDateTime& now) const
{
    const WrittenStandings& standings = writtenStandings();
    QByteArray bytes = jsonBytes(viewHead(id, now));
    // The head is an object: its closing brace gives way to the standings, its last member.
    bytes.chop(1);
    // The 16 covers the 14 bytes that open the standings and the 2 that close them; the sum is
    // only a size hint.
    qsizetype size = bytes.size() + 16;
    for (const QByteArray& entry : standings.own)
        size += entry.size() + 1;
    bytes.reserve(size);
    bytes += ",\"standings\":[";
    for (size_t i = 0; i < standings.ids.size(); ++i) {
        if (i > 0)
            bytes += ',';
        bytes += standings.ids[i] == id ? standings.own[i] : standings.others[i];
    }
    bytes += "]}";
    return bytes;
}

ClassroomGameController::ClassroomGameController(Clock& clock, BankLoader loader, QObject* parent)
    : Observable(parent), m_clock(clock), m_loader(std::move(loader)), m_random(challengeRandom()),
      m_timer(new QTimer(this))
{
    if (!m_loader)
        m_loader = [] { return ChallengeBank::load(); };
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &ClassroomGameController::tick);
}

ClassroomGameController::~ClassroomGameController()
{
    m_timer->stop();
}

// A refused opening leaves an earlier game in place. A count above the bank's stock is lowered: 50
// asked where 32 are available draws 32.
QCoro::Task<bool> ClassroomGameController::open(ChallengeCategory category, int count, ChallengeLevel level)
{
    QPointer<ClassroomGameController> self(this);
    QCoro::Task<ChallengeBank> loading = m_loader();
    const ChallengeBank bank = co_await std::move(loading);
    // The controller may be gone after the wait, so self is tested before any member is read.
    if (!self || m_disposed || !bank.hasLevel(category, level))
        co_return false;
    const int asked = std::min(count, bank.available(category, level));
    std::vector<ChallengeQuestion> drawn = bank.draw(category, asked, level, m_random);
    if (drawn.empty())
        co_return false;
    m_timer->stop();
    // The pool has to be made before the next line moves the drawn questions away.
    const std::vector<ChallengeQuestion> pool = bank.leftOver(category, level, m_random, drawn);
    m_game = std::make_unique<ClassroomGame>(std::move(drawn), pool);
    notifyChanged();
    co_return true;
}

bool ClassroomGameController::start()
{
    if (!m_game || !m_game->start(m_clock.now()))
        return false;
    m_timer->start();
    notifyChanged();
    return true;
}

bool ClassroomGameController::answer(const QString& studentId, int round, int choice)
{
    if (!m_game || !m_game->answer(studentId, round, choice, m_clock.now()))
        return false;
    notifyChanged();
    return true;
}

std::optional<Json> ClassroomGameController::viewFor(const QString& studentId, const QString& name)
{
    if (!seatInLobby(studentId, name))
        return std::nullopt;
    return m_game->viewFor(studentId, m_clock.now());
}

std::optional<QByteArray> ClassroomGameController::viewBytesFor(const QString& studentId, const QString& name)
{
    if (!seatInLobby(studentId, name))
        return std::nullopt;
    return m_game->viewBytesFor(studentId, m_clock.now());
}

// Asking for a view in the lobby is how a student takes a seat. The result tells only whether a
// game exists, so a newcomer to a full lobby still gets a view, with seated false.
bool ClassroomGameController::seatInLobby(const QString& studentId, const QString& name)
{
    if (!m_game)
        return false;
    if (m_game->status() == ClassroomGameStatus::lobby && m_game->join(studentId, name))
        notifyChanged();
    // A listener of the notice may have closed the game, so the pointer is tested again.
    return m_game != nullptr;
}

// Notifies even when the phase stays the same, because listeners show the time left.
void ClassroomGameController::tick()
{
    if (!m_game)
        return;
    m_game->tick(m_clock.now());
    if (m_game->status() != ClassroomGameStatus::playing)
        m_timer->stop();
    notifyChanged();
}

void ClassroomGameController::close()
{
    m_timer->stop();
    m_game.reset();
    notifyChanged();
}

// An open() still waiting for its bank sees the flag when it resumes and makes no game.
void ClassroomGameController::dispose()
{
    m_disposed = true;
    m_timer->stop();
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace zorva
