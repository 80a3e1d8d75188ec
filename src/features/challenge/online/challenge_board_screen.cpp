/*
 * Draws a page whose body is built anew from a few fields: the state of the session, the chosen
 * scope, the last board and the last refusal. Session changes, scope picks and the refresh button
 * alter those fields or start load(), and rebuild() then puts a new body in the slot. load() is a
 * coroutine, so the widget may be gone or the scope changed by the time the service answers, and
 * it checks both before it stores a result. Header and rows are separate layouts that line up only
 * because they use the same fixed column widths.
 */
#include "features/challenge/online/challenge_board_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "content/live/zorva_accounts.h"
#include "features/challenge/online/challenge_online_helpers.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_components.h"
#include "features/account/zorva_sign_in.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_accessible.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QToolButton>

namespace zorva {

namespace {

constexpr int kBoardRankColumn = 44;
constexpr int kBoardNumberColumn = 96;
constexpr QRgb kBoardGold = 0xFFC9A24B;
// The name of the user's own row stands out by weight alone.
constexpr int kBoardOwnNameWeight = 800;
constexpr int kBoardNameWeight = 600;

QString boardLanguage()
{
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

// Wraps the content in a holder of fixed width, so a long number or a translated heading cannot
// shift the columns beside it.
QWidget* boardCell(QWidget* content, int width)
{
    auto* cell = new QWidget;
    cell->setFixedWidth(width);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, Qt::AlignCenter);
    return cell;
}

} // namespace

ChallengeBoardScreen::ChallengeBoardScreen(ZorvaAccountSession* session, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    // The refresh button and the slot must both exist before rebuild() runs, because it uses them
    // without a null check.
    setObjectName(QStringLiteral("challengeBoardScreen"));
    if (session)
        m_service = std::make_unique<ChallengeService>(*session);
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("boardRefresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(AppLocalizations::of().boardRefresh());
    m_refresh->setAccessibleName(AppLocalizations::of().boardRefresh());
    auto* refreshLayout = new QHBoxLayout(m_refresh);
    refreshLayout->setContentsMargins(4, 4, 4, 4);
    refreshLayout->addWidget(new ZorvaIconView(QStringLiteral("refresh"), 22));
    // The icon of 22 with 4 on either side needs only 30; this keeps the button at 36 or more.
    m_refresh->setMinimumSize(36, 36);
    connect(m_refresh, &QToolButton::clicked, this, [this] { fireAndForget(load(), QStringLiteral("[challenge] board")); });
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().boardTitle(), {m_refresh});
    // Puts up a first body at once. Without a session this is also the last one built here, and
    // the page stays on the progress ring.
    rebuild();
    if (!m_session)
        return;
    // If the session is already loaded, onSession() runs inside this call, so the members it uses
    // have to be set up by now.
    watchChallengeSession(this, m_session, [this] { onSession(); });
}

ChallengeBoardScreen::~ChallengeBoardScreen() = default;

QWidget* ChallengeBoardScreen::refreshButton() const
{
    return m_refresh;
}

// Runs on every session change, not just on sign-in or sign-out. Only a different uid drops the
// board and asks again; otherwise the page is merely redrawn with the board it has.
void ChallengeBoardScreen::onSession()
{
    const std::optional<QString> uid = m_service ? m_service->uid() : std::nullopt;
    if (uid != m_uid) {
        m_uid = uid;
        m_board.reset();
        if (uid)
            fireAndForget(load(), QStringLiteral("[challenge] board"));
    }
    rebuild();
}

// Picking the current scope again does nothing; the refresh button is the way to ask for the same
// board twice. For a new scope the old rows go first, so they never stand under the wrong heading
// while the answer is on its way.
void ChallengeBoardScreen::pick(ChallengeBoardScope scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    m_board.reset();
    rebuild();
    fireAndForget(load(), QStringLiteral("[challenge] board"));
}

// Asks for the board of the current scope and redraws twice, once when the request starts and once
// when it ends. m_board is left alone at the start, so a refresh keeps the old rows on view with
// the button disabled, while a pick, which has cleared it, shows the ring.
QCoro::Task<> ChallengeBoardScreen::load()
{
    if (!m_service)
        co_return;
    QPointer<ChallengeBoardScreen> self(this);
    // Copied before the first suspension, as pick() may change m_scope while the request runs; the
    // comparisons below tell whether the answer still fits.
    const ChallengeBoardScope scope = m_scope;
    const ChallengePlace place = challengePlace(boardLanguage());
    m_loading = true;
    m_refusal.reset();
    rebuild();
    try {
        QCoro::Task<ChallengeBoard> asking = m_service->board(scope, place);
        ChallengeBoard board = co_await std::move(asking);
        // A board for a scope the user has already left is not shown.
        if (self && m_scope == scope)
            m_board = std::move(board);
    } catch (const ChallengeException& refused) {
        if (self && m_scope == scope)
            m_refusal = refused.refusal();
    } catch (const ZorvaSignedOut&) {
    }
    // `self` lives in the coroutine's frame and can be read after the widget is gone, whereas any
    // member access past this point needs the widget alive.
    if (!self)
        co_return;
    // An answer for a scope already left must not end the loading state of the newer request. If
    // world is loading and the user picks city, the world answer finds city in m_scope and leaves
    // the flag to the city request.
    if (m_scope == scope)
        m_loading = false;
    rebuild();
}

// Builds one line for a ranked player, used both for the listed rows and for the user's own place
// below them. Digits follow the layout direction, while the joiner before the country code follows
// the language.
QWidget* ChallengeBoardScreen::row(const ChallengeBoardRow& entry)
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = layoutDirection() == Qt::RightToLeft;
    const ZorvaScheme scheme(palette());
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("boardRow"));
    // A plain QWidget does not paint its palette's Window colour by itself; without this the tint
    // set below would not show.
    line->setAutoFillBackground(true);
    QPalette tint = line->palette();
    tint.setColor(QPalette::Window,
                  entry.me ? withOpacity(QColor::fromRgba(kBoardGold), 0.14) : withOpacity(scheme.ink, 0.04));
    line->setPalette(tint);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(boardCell(new ContestRankBadge(int(entry.rank)), kBoardRankColumn));
    QString name = entry.name;
    if (entry.countryCode)
        name += detailJoiner(!AppLocalizations::of().isEnglish()) + *entry.countryCode;
    ZorvaText* nameText = content_ui::text(name, entry.me ? ZorvaTextRole::TitleSmall : ZorvaTextRole::BodyLarge);
    ZorvaTextStyle nameStyle = nameText->textStyle();
    nameStyle.weight = entry.me ? kBoardOwnNameWeight : kBoardNameWeight;
    nameText->setTextStyle(nameStyle);
    nameText->setObjectName(QStringLiteral("boardName"));
    nameText->setMaxLines(1);
    // The name is the one flexible column, so it is cut short with an ellipsis where the fixed
    // cells leave too little room.
    nameText->setOverflow(ZorvaTextOverflow::Ellipsis);
    layout->addWidget(nameText, 1);
    layout->addWidget(boardCell(content_ui::text(arabicDigits(entry.points, arabic), ZorvaTextRole::BodyLarge),
                                kBoardNumberColumn));
    layout->addWidget(boardCell(content_ui::text(arabicPercent(entry.rate, arabic), ZorvaTextRole::BodyLarge),
                                kBoardNumberColumn));
    // The label has the bare name without the country code. It is set on the line itself, and the
    // loop after it must come once all cells are added, since it hides only the children that
    // exist by then.
    line->setAccessibleName(fillIn(t.boardRowLabel(), {{u"rank", arabicDigits(entry.rank, arabic)},
                                                       {u"name", entry.name},
                                                       {u"points", arabicDigits(entry.points, arabic)},
                                                       {u"rate", arabicPercent(entry.rate, arabic)}}));
    // The row is read once, as its label: its cells would only repeat it piece by piece.
    for (QWidget* inner : line->findChildren<QWidget*>())
        hideFromScreenReaders(inner);
    return line;
}

// Shows the scope choice and under it exactly one of four states. A refusal is tested first, so a
// failed refresh replaces the old rows with the message and its retry, even though m_board still
// holds them.
QWidget* ChallengeBoardScreen::body()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The index is cast to the scope and back, so the labels must stay in the order of the enum's
    // values.
    auto* scopes = new ZorvaSegmented({t.boardCity(), t.boardCountry(), t.boardWorld()}, int(m_scope));
    scopes->setObjectName(QStringLiteral("boardScopes"));
    connect(scopes, &ZorvaSegmented::chosen, this, [this](int index) { pick(ChallengeBoardScope(index)); });
    layout->addWidget(scopes, 0, Qt::AlignHCenter);
    if (m_refusal) {
        layout->addWidget(contestMessage(QStringLiteral("cloud_off"), challengeRefusalText(t, *m_refusal),
                                         [this] { fireAndForget(load(), QStringLiteral("[challenge] board")); }));
    } else if (!m_board) {
        layout->addWidget(new ZorvaProgressRing(), 0, Qt::AlignHCenter);
    } else if (m_board->rows.isEmpty()) {
        // An empty city board has its own text; country and world share the general one.
        layout->addWidget(contestMessage(QStringLiteral("leaderboard"),
                                         m_scope == ChallengeBoardScope::city ? t.boardNoCity() : t.boardNoOne()));
    } else {
        auto* header = new QHBoxLayout;
        header->setContentsMargins(8, 0, 8, 0);
        header->addWidget(boardCell(content_ui::text(t.boardRank(), ZorvaTextRole::LabelMedium, scheme.hint), kBoardRankColumn));
        header->addWidget(content_ui::text(t.boardPlayer(), ZorvaTextRole::LabelMedium, scheme.hint), 1);
        header->addWidget(boardCell(content_ui::text(t.boardPoints(), ZorvaTextRole::LabelMedium, scheme.hint), kBoardNumberColumn));
        header->addWidget(boardCell(content_ui::text(t.boardWinRate(), ZorvaTextRole::LabelMedium, scheme.hint), kBoardNumberColumn));
        layout->addLayout(header);
        // Tracks whether the user is among the rows. If the rows end at rank 50 and the user is
        // 73rd, no entry has `me` set and the extra line appears; at rank 12 it would be a repeat
        // and is left out.
        bool meShown = false;
        for (const ChallengeBoardRow& entry : m_board->rows) {
            meShown = meShown || entry.me;
            layout->addWidget(row(entry));
        }
        if (m_board->mine && !meShown) {
            ZorvaText* heading = content_ui::text(t.boardYourPlace(), ZorvaTextRole::TitleSmall);
            heading->setObjectName(QStringLiteral("boardYourPlace"));
            layout->addWidget(heading);
            layout->addWidget(row(*m_board->mine));
        }
    }
    return holder;
}

// Brings the button and the body in line with the fields. It ends with stateChanged() on both
// paths, so a listener hears of a redraw even when the body was kept.
void ChallengeBoardScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    m_refresh->setVisible(m_session && m_session->loaded() && m_session->signedIn());
    m_refresh->setEnabled(!m_loading);
    // Replacing the body here would throw away a sign-in card in use along with what was typed in
    // it, so a living card stays while the session is signed out.
    if (m_signIn && m_session && m_session->loaded() && !m_session->signedIn()) {
        emit stateChanged();
        return;
    }
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 16);
    // A session that has not finished loading is not yet known to be signed out, so the ring comes
    // before the sign-in card.
    if (!m_session || !m_session->loaded()) {
        column->addWidget(new ZorvaProgressRing(), 0, Qt::AlignHCenter);
    } else if (!m_session->signedIn()) {
        m_signIn = new ZorvaSignInCard(m_session, t.onlineSignIn());
        column->addWidget(m_signIn, 0, Qt::AlignHCenter);
    } else {
        column->addWidget(body());
    }
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, inner));
    m_slot->setBody(scroll);
    emit stateChanged();
}

// Completes when the rankings page has closed, not when it has opened.
QCoro::Task<> openChallengeBoard(QWidget* context)
{
    QCoro::Task<> shown = pushChallengePage(
        context, [](ZorvaAccountSession* session) -> QWidget* { return new ChallengeBoardScreen(session); }, QStringLiteral("challenge-board"));
    co_await std::move(shown);
}

} // namespace zorva
