/*
 * Shows the ranking of one contest week, for the world or for a city, with a week picker, the
 * reader's own rank and the prizes. setOverview brings the stage and the weeks, loadBoard the
 * boards of one week and setScope the choice between them; all of them redraw through rebuild,
 * which makes the content anew from the members and carries over only the claim card. loadBoard
 * and pickWeek are coroutines, so after waiting they check that the widget still exists before
 * they touch it.
 */
#include "features/contests/contest_leaderboard.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/contests/contest_profile_screen.h"
#include "features/contests/contest_review_screen.h"
#include "features/contests/widgets/contest_board_list.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "features/contests/widgets/contest_prize.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/clock.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPointer>

namespace zorva {

namespace {

QLocale leaderboardLocale()
{
    return QLocale(content_ui::english() ? QLocale::English : QLocale::Arabic);
}

QColor leaderboardCardFill(const QPalette& context)
{
    return ZorvaScheme(context).surface;
}

// One week of the picker: its number, "Live" while open, its dates.
class ContestWeekRow : public ZorvaInkWell {
public:
    ContestWeekRow(const ContestMeta& meta, bool selected) : ZorvaInkWell(12), m_selected(selected)
    {
        const AppLocalizations& t = AppLocalizations::of();
        // The row has no parent yet, so this is the application's direction.
        const bool arabic = layoutDirection() == Qt::RightToLeft;
        setObjectName(QStringLiteral("contestWeekRow_") + meta.id);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        const QString title = contestDigits(fillIn(t.contestWeekNumber(), {{u"number", QString::number(meta.number)}}), arabic);
        ZorvaText* titleText = content_ui::text(title, ZorvaTextRole::TitleSmall);
        titleText->setAttribute(Qt::WA_TransparentForMouseEvents);
        titleRow->addWidget(titleText);
        if (!meta.closed)
            titleRow->addWidget(new ContestLiveTag(t.contestLive()));
        titleRow->addStretch();
        texts->addLayout(titleRow);
        // A week without both times simply gets no line of dates.
        if (meta.opensAt && meta.closesAt) {
            const QLocale locale = leaderboardLocale();
            const QString format = locale.language() == QLocale::English ? QStringLiteral("MMM d") : QStringLiteral("d MMM");
            // A minute is taken off the closing time so that a week closing at midnight ends on
            // its last full day: a close at 00:00 on 4 January becomes 23:59 on the 3rd, and the
            // range ends with "Jan 3" in English.
            const QString range = fillIn(t.contestDateRange(),
                                         {{u"from", locale.toString(meta.opensAt->toLocalTime(), format)},
                                          {u"to", locale.toString(meta.closesAt->addSecs(-60).toLocalTime(), format)}});
            ZorvaText* dates = content_ui::text(contestDigits(range, arabic), ZorvaTextRole::BodySmall);
            dates->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(dates);
        }
        row->addLayout(texts, 1);
        if (selected) {
            auto* check = new ZorvaIconView(QStringLiteral("check"), 22);
            check->setColor(ZorvaScheme::of(*this).primary);
            row->addWidget(check);
        }
        setAccessibleName(title);
        setCheckable(true);
        setChecked(selected);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_selected) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(ZorvaScheme::of(*this).primary, 0.1));
            painter.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        ZorvaInkWell::paintEvent(event);
    }

private:
    // Fixed when the row is built: a click toggles the button's checked state, but the highlight
    // stays where it was.
    bool m_selected;
};

} // namespace

// The rows keep the order of `weeks`. Picking one closes the surrounding dialog with the week's id
// as its result, which pickWeek reads back as a string. Without a current week no row is marked.
ContestWeeksWindow::ContestWeeksWindow(const QList<ContestMeta>& weeks, const std::optional<QString>& current,
                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contestWeeksWindow"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 16);
    column->setSpacing(8);
    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->setContentsMargins(8, 0, 8, 8);
    auto* icon = new ZorvaIconView(QStringLiteral("calendar_month"), 22);
    icon->setColor(ZorvaScheme::of(*this).primary);
    title->addWidget(icon);
    title->addWidget(content_ui::text(t.contestChooseWeek(), ZorvaTextRole::TitleMedium), 1);
    column->addLayout(title);
    for (const ContestMeta& meta : weeks) {
        auto* row = new ContestWeekRow(meta, current && *current == meta.id);
        // The id is copied into the handler, because `meta` is a reference that ends with the
        // loop.
        connect(row, &QAbstractButton::clicked, this, [this, id = meta.id] {
            // Looked up at the click, since the window is built before it is handed to its dialog;
            // outside a dialog a click does nothing.
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->done(id);
        });
        column->addWidget(row);
    }
}

// The service may be null: loadBoard then returns at once and no entry is matched to the reader.
// The clock is held by reference and must outlive the widget. The body slot stays empty until the
// first rebuild.
ContestLeaderboard::ContestLeaderboard(std::shared_ptr<ContestService> service, Clock& clock,
                                       std::function<void()> onReload, QWidget* parent)
    : QWidget(parent), m_service(std::move(service)), m_clock(clock), m_onReload(std::move(onReload)),
      m_body(new ZorvaBodySlot)
{
    setObjectName(QStringLiteral("contestLeaderboard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body);
}

// Loads nothing itself and leaves the chosen week and its boards as they are. The city key is sent
// along by loadBoard, so a load started before this call asks with the old one.
void ContestLeaderboard::setOverview(const ContestStage& stage, const QList<ContestMeta>& weeks,
                                     const std::optional<QString>& serverCityKey)
{
    m_stage = stage;
    m_weeks = weeks;
    m_serverCityKey = serverCityKey;
    rebuild();
}

// Redraws nothing: the screen keeps its content until the next rebuild. Clearing the week also
// makes a load still under way drop its answer, because its week no longer matches.
void ContestLeaderboard::forgetWeek()
{
    m_boardWeek.reset();
    m_entry.reset();
    m_world.reset();
    m_city.reset();
}

// One load brings both the world's and the city's board, so a switch only redraws and asks the
// service for nothing.
void ContestLeaderboard::setScope(Scope scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    rebuild();
}

std::optional<ContestMeta> ContestLeaderboard::boardMeta() const
{
    if (!m_boardWeek)
        return std::nullopt;
    for (const ContestMeta& meta : m_weeks)
        if (meta.id == *m_boardWeek)
            return meta;
    // The week whose results the stage carries need not be in the list, so it is tried second. A
    // week found in neither place has no meta, and live() then says false.
    if (m_stage && m_stage->resultsWeek.key() == *m_boardWeek)
        return m_stage->resultsMeta;
    return std::nullopt;
}

bool ContestLeaderboard::live() const
{
    const std::optional<ContestMeta> meta = boardMeta();
    return meta && !meta->closed;
}

// The last week asked for wins. If week A is still loading when week B is picked, m_boardWeek
// holds B, so A's answer, or its failure, is dropped when it arrives. The id is taken by value
// because the coroutine needs it after the wait, when the caller's string may be gone or
// m_boardWeek may hold another week.
QCoro::Task<> ContestLeaderboard::loadBoard(QString weekId)
{
    if (!m_service)
        co_return;
    QPointer<ContestLeaderboard> self(this);
    m_boardWeek = weekId;
    m_loading = true;
    m_failure.reset();
    // Redrawn before the wait, so that the ring takes the place of the old board at once.
    rebuild();
    try {
        QCoro::Task<ContestBoards> pending = m_service->boards(weekId, m_serverCityKey);
        ContestBoards boards = co_await std::move(pending);
        // `self` is tested first: when the widget is gone, reading m_boardWeek would touch freed
        // memory.
        if (!self || m_boardWeek != weekId)
            co_return;
        m_entry = boards.entry;
        m_world = boards.world;
        m_city = boards.city;
        m_loading = false;
        rebuild();
    } catch (const ContestException& error) {
        if (!self || m_boardWeek != weekId)
            co_return;
        m_loading = false;
        m_failure = error.failure();
        rebuild();
    } catch (const ZorvaSignedOut&) {
    }
}

QCoro::Task<> ContestLeaderboard::pickWeek()
{
    QPointer<ContestLeaderboard> self(this);
    // Copies, so that the dialog's list and mark do not depend on members that may change while it
    // is open.
    const QList<ContestMeta> weeks = m_weeks;
    const std::optional<QString> current = m_boardWeek;
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    QCoro::Task<std::optional<QVariant>> asking = showZorvaDialog(
        this, [weeks, current](ZorvaDialog&) { return new ContestWeeksWindow(weeks, current); }, options);
    const std::optional<QVariant> chosen = co_await std::move(asking);
    // A dialog that was dismissed gives no value, and the week shown stays.
    if (!self || !chosen)
        co_return;
    const QString id = chosen->toString();
    // Picking the week already shown does not load it again.
    if (m_boardWeek && *m_boardWeek == id)
        co_return;
    co_await loadBoard(id);
}

// Empty until setOverview has brought a stage.
QString ContestLeaderboard::prizeDeadline() const
{
    if (!m_stage)
        return {};
    const QDateTime now = m_clock.now();
    // The close of the running contest or, when none is open, of the next one. openWeek is read
    // only after isOpen has said yes.
    const QDateTime deadline = m_stage->isOpen(now) ? m_stage->openWeek->closesAt() : m_stage->nextWeek.closesAt();
    const QLocale locale = leaderboardLocale();
    // Both patterns end in a space because the locale's short time is appended: English gives
    // "Friday, January 3 " and then the time.
    const QString day = locale.language() == QLocale::English ? QStringLiteral("dddd, MMMM d ") : QStringLiteral("dddd d MMMM ");
    return contestDigits(locale.toString(deadline.toLocalTime(), day + locale.timeFormat(QLocale::ShortFormat)),
                         contestArabic(*this));
}

void ContestLeaderboard::openProfile(const QString& uid)
{
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->push(new ContestProfileScreen(m_service, uid), QStringLiteral("contest-profile"));
}

// Does nothing without a chosen week or outside a navigator.
void ContestLeaderboard::openReview()
{
    if (!m_boardWeek)
        return;
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->push(new ContestReviewScreen(m_service, *m_boardWeek), QStringLiteral("contest-review"));
}

QWidget* ContestLeaderboard::header()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    const std::optional<ContestMeta> meta = boardMeta();
    // With a single week there is nothing to pick: the header then has no arrow and no handler, is
    // disabled and serves as a plain title.
    const bool choosable = m_weeks.size() > 1;
    auto* button = new ZorvaInkWell(12);
    button->setObjectName(QStringLiteral("contestWeekPicker"));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    // A week without meta has no number to show, so the general world title stands in.
    const QString title = meta ? fillIn(t.contestWeekBoard(), {{u"number", QString::number(meta->number)}})
                               : t.contestWorld();
    ZorvaText* shown = content_ui::text(contestDigits(title, arabic), ZorvaTextRole::TitleLarge);
    shown->setObjectName(QStringLiteral("contestBoardTitle"));
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(shown);
    if (live())
        row->addWidget(new ContestLiveTag(t.contestLive()), 0, Qt::AlignVCenter);
    if (choosable) {
        auto* expand = new ZorvaIconView(QStringLiteral("expand_more"), 24);
        expand->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(expand, 0, Qt::AlignVCenter);
        button->setAccessibleName(t.contestChooseWeek());
        connect(button, &QAbstractButton::clicked, this,
                [this] { fireAndForget(pickWeek(), QStringLiteral("[contest] weeks")); });
    }
    row->addStretch();
    button->setEnabled(choosable);
    return button;
}

// The cases are tried in order: the ring while loading, then the failure, then the board. The
// first two return early, so boards left from an earlier load are not drawn beneath them.
QWidget* ContestLeaderboard::boardArea()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contestArabic(*this);
    if (m_loading) {
        auto* ring = new QWidget;
        ring->setObjectName(QStringLiteral("contestBoardLoading"));
        auto* layout = new QVBoxLayout(ring);
        layout->addWidget(new ZorvaProgressRing, 0, Qt::AlignHCenter);
        return ring;
    }
    if (m_failure)
        return contestMessage(QStringLiteral("cloud_off"), contestFailureText(*m_failure), [this] {
            // The retry loads the week that is chosen when the button is pressed.
            if (m_boardWeek)
                fireAndForget(loadBoard(*m_boardWeek), QStringLiteral("[contest] board"));
        });
    const std::optional<ContestMeta> meta = boardMeta();
    const int maxScore = meta ? meta->maxScore : 0;
    const std::optional<ContestBoard>& board = m_scope == Scope::city ? m_city : m_world;
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The reader's card needs a closed entry with a world rank, and then a rank and a total in the
    // chosen scope. An entry ranked 5 of 40 in the world but without a city rank has its card
    // under the world scope and none under the city.
    if (m_entry && m_entry->closed && m_entry->worldRank) {
        const std::optional<int> rank = m_scope == Scope::city ? m_entry->cityRank : m_entry->worldRank;
        const std::optional<int> total = m_scope == Scope::city ? m_entry->cityTotal : m_entry->worldTotal;
        if (rank && total) {
            auto* card = new ZorvaRoundedBox(16, leaderboardCardFill);
            card->setObjectName(QStringLiteral("contestMyRank"));
            auto* row = new QHBoxLayout(card);
            row->setContentsMargins(16, 12, 16, 12);
            row->setSpacing(12);
            row->addWidget(new ContestRankBadge(*rank));
            auto* texts = new QVBoxLayout;
            ZorvaText* ranked = content_ui::text(
                contestDigits(fillIn(t.contestYouRanked(), {{u"rank", QString::number(*rank)}, {u"total", QString::number(*total)}}),
                              arabic),
                ZorvaTextRole::TitleSmall);
            ranked->setObjectName(QStringLiteral("contestYouRanked"));
            texts->addWidget(ranked);
            texts->addWidget(content_ui::text(
                contestDigits(fillIn(t.contestYourScore(), {{u"score", QString::number(m_entry->score)}, {u"max", QString::number(maxScore)}}),
                              arabic),
                ZorvaTextRole::BodyMedium));
            row->addLayout(texts, 1);
            column->addWidget(card);
        }
    }
    if (meta && meta->closed) {
        auto* review = new ZorvaButton(ZorvaButton::Kind::Tonal, t.contestReviewAnswers(), QStringLiteral("fact_check"));
        review->setObjectName(QStringLiteral("contestReview"));
        connect(review, &QAbstractButton::clicked, this, &ContestLeaderboard::openReview);
        column->addWidget(review, 0, Qt::AlignLeading);
    }
    if (live()) {
        ZorvaText* note = content_ui::text(t.contestLiveNote(), ZorvaTextRole::BodySmall);
        note->setObjectName(QStringLiteral("contestLiveNote"));
        column->addWidget(note);
    }
    // A closed week without a board still reads as 0 participants, while an open one without a
    // board shows no count at all.
    if (meta && (meta->closed || board)) {
        ZorvaText* count = content_ui::text(contestDigits(t.contestParticipants(board ? board->participants : 0), arabic),
                                            ZorvaTextRole::LabelLarge);
        count->setObjectName(QStringLiteral("contestParticipants"));
        column->addWidget(count);
    }
    // A key from either the entry or the server is enough to count as having a city; a city whose
    // board is empty then falls through to the last message.
    if (m_scope == Scope::city && !(m_entry && m_entry->cityKey) && !m_serverCityKey) {
        column->addWidget(contestMessage(QStringLiteral("location_off"), t.contestNoCity()));
    } else if (board && !board->entries.isEmpty()) {
        const std::optional<QString> me = m_service ? m_service->uid() : std::nullopt;
        column->addWidget(new ContestBoardList(*board, maxScore, me, [this](QString uid) { openProfile(uid); }));
    } else {
        // An empty board reads differently while the week is open, when results can still come,
        // and after it.
        column->addWidget(contestMessage(QStringLiteral("leaderboard"), live() ? t.contestNobodyFinished() : t.contestNoResults()));
    }
    return area;
}

// Everything but the claim card is built anew on each call, so other widgets in the content must
// not hold state that has to survive. The new content is filled completely before the slot gets
// it.
void ContestLeaderboard::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    // The claim card keeps what was typed in it while its week stays shown.
    if (m_claim) {
        m_claim->hide();
        // Taken out of the old content before that is replaced, so that the card does not share
        // its fate. The leaderboard as parent also marks it as not yet placed, which the check
        // near the end relies on.
        m_claim->setParent(this);
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(header());

    const std::optional<ContestMeta> meta = boardMeta();
    if (meta && meta->closed && meta->prizeDrawn) {
        // A delivered prize keeps its card even when expired; one not delivered has it only until
        // it expires.
        if (m_entry && m_entry->prize && (m_entry->prize->delivered || !m_entry->prize->expired)) {
            const QString key = QStringLiteral("prize-") + meta->id;
            // A card made for another week goes, so that what was typed for one prize cannot end
            // up with the next.
            if (m_claim && m_claim->property("weekKey").toString() != key)
                delete m_claim;
            if (!m_claim) {
                m_claim = new ContestPrizeClaimCard(m_service, meta->id, *m_entry->prize, prizeDeadline(), m_onReload);
                m_claim->setProperty("weekKey", key);
            }
            column->addWidget(m_claim);
            // Needed for a card that was carried over: it was hidden above, and changing its
            // parent does not show it again.
            m_claim->show();
        }
        // The winners are shown to everyone once the prize is drawn, whether or not the reader
        // took part.
        column->addWidget(new ContestPrizePodium(meta->prizeWinners, meta->prizeEligible));
    }

    auto* scope = new ZorvaSegmented({t.contestMyCity(), t.contestWorld()}, m_scope == Scope::city ? 0 : 1);
    scope->setObjectName(QStringLiteral("contestScope"));
    scope->setIcons({QStringLiteral("location_city"), QStringLiteral("public")});
    // The index follows the order of the labels above: 0 is the city, 1 the world.
    connect(scope, &ZorvaSegmented::chosen, this,
            [this](int index) { setScope(index == 0 ? Scope::city : Scope::world); });
    column->addWidget(scope, 0, Qt::AlignLeading);
    column->addWidget(boardArea());
    // Adding the card to the column gave it the new content as parent. If the leaderboard still is
    // its parent, this week has no use for it, and it would stay behind as a hidden child.
    if (m_claim && m_claim->parentWidget() == this)
        delete m_claim;
    m_body->setBody(content);
    // Sent after each rebuild, so also when the area holds only the ring or a failure.
    emit boardShown();
}

} // namespace zorva
