/*
 * Draws one player's contest record from what the contest service returns. load() records where
 * the request stands (loading, failed or answered) and calls rebuild() after each change;
 * rebuild() refills the bar and the body from those fields, so a field has to be set before the
 * call. The constructor fills both slot pointers first because rebuild() writes into them, then
 * starts the first load. load() and report() hold the screen through a QPointer, since it can be
 * closed while a request is pending.
 */
#include "features/contests/contest_profile_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "features/contests/widgets/contest_badges.h"
#include "features/contests/widgets/contest_board_list.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace zorva {

namespace {

constexpr QRgb kProfileGold = 0xFFC9A24B;

// A card with a gold-tinted border: the value over its label.
class ContestProfileStat : public QWidget {
public:
    // The value arrives ready to show, with its digits already converted. The name goes to the
    // card, while the value label has one shared name, so a lookup goes by card first and then by
    // contestStatValue inside it.
    ContestProfileStat(const QString& label, const QString& value, const char* name)
    {
        setObjectName(QString::fromLatin1(name));
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(2);
        ZorvaTextStyle big = scheme.text(ZorvaTextRole::HeadlineSmall);
        big.weight = 800;
        big.color = ZorvaEduTheme::goldOn(palette());
        auto* shown = new ZorvaText(value, big);
        shown->setObjectName(QStringLiteral("contestStatValue"));
        column->addWidget(shown);
        column->addWidget(content_ui::text(label, ZorvaTextRole::BodySmall));
    }

protected:
    // The outline is 1 wide and centred on its path, so the path is drawn half a pixel in: on a
    // card 100 wide it runs from 0.5 to 99.5 and the border stays whole at the edges.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(QColor::fromRgba(kProfileGold), 0.35), 1));
        painter.setBrush(ZorvaScheme::of(*this).surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// Builds the card without a parent; the layout the caller adds it to takes ownership. Numbers go
// in as plain digits and contestDigits() converts the finished sentence, so one call covers
// number, score and maximum.
QWidget* profileRecentRow(const ContestRecent& recent, bool arabic, const ZorvaScheme& scheme)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* card = new ZorvaRoundedBox(16, [](const QPalette& p) { return ZorvaScheme(p).surface; });
    card->setObjectName(QStringLiteral("contestRecentRow"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    ZorvaText* title = content_ui::text(
        contestDigits(fillIn(t.contestRecentTitle(), {{u"number", QString::number(recent.number)},
                                                       {u"score", QString::number(recent.score)},
                                                       {u"max", QString::number(recent.maxScore)}}),
                      arabic),
        ZorvaTextRole::TitleSmall);
    title->setObjectName(QStringLiteral("contestRecentTitle"));
    column->addWidget(title);
    QStringList parts;
    // The two ranks are independent. The city part also needs a label, since its sentence names
    // the city: a city rank of 2 with an empty label is left out, and with no world rank either
    // the whole line is dropped.
    if (recent.worldRank)
        parts.append(fillIn(t.contestRecentWorld(), {{u"rank", QString::number(*recent.worldRank)}}));
    if (recent.cityRank && !recent.cityLabel.isEmpty())
        parts.append(fillIn(t.contestRecentCity(), {{u"city", recent.cityLabel}, {u"rank", QString::number(*recent.cityRank)}}));
    if (!parts.isEmpty()) {
        ZorvaText* ranks = content_ui::text(contestDigits(joinDetails(parts, arabic), arabic),
                                            ZorvaTextRole::BodySmall, withOpacity(scheme.ink, 0.65));
        ranks->setObjectName(QStringLiteral("contestRecentRanks"));
        column->addWidget(ranks);
    }
    // Ids that contestBadge() doesn't find are dropped. Collecting the found ones first lets a
    // contest with no known badge skip the chip row together with its spacing.
    QList<const ContestBadge*> badges;
    for (const QString& id : recent.badges)
        if (const ContestBadge* badge = contestBadge(id))
            badges.append(badge);
    if (!badges.isEmpty()) {
        column->addSpacing(4);
        auto* chips = new QWidget;
        auto* flow = new ZorvaFlow(6, false, chips);
        for (const ContestBadge* badge : badges)
            flow->addWidget(new ContestBadgeChip(*badge));
        column->addWidget(chips);
    }
    return card;
}

} // namespace

ContestProfileScreen::ContestProfileScreen(std::shared_ptr<ContestService> service, QString uid, QWidget* parent)
    : QWidget(parent), m_service(std::move(service)), m_uid(std::move(uid))
{
    setObjectName(QStringLiteral("contestProfileScreen"));
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;
    rebuild();
    fireAndForget(load(), QStringLiteral("[contest] profile"));
}

// Asked afresh at each call, so a rebuild follows the current account. Without a service or a
// signed-in uid the answer is false, and the record is shown as another player's.
bool ContestProfileScreen::mine() const
{
    const std::optional<QString> me = m_service ? m_service->uid() : std::nullopt;
    return me && *me == m_uid;
}

// Needs a profile with a name, so nothing is offered during the first load or for a player who
// shows none. load() doesn't clear m_profile, so a failed reload leaves the offer standing.
bool ContestProfileScreen::offersReport() const
{
    return !mine() && m_profile && m_profile->name;
}

// Serves both the first load and the retry button of the failure message. Only an answer replaces
// m_profile; an earlier one survives a failed attempt.
QCoro::Task<> ContestProfileScreen::load()
{
    if (!m_service)
        co_return;
    // The screen may be deleted during the wait below while this coroutine goes on, so members may
    // be touched afterwards only once self has been checked.
    QPointer<ContestProfileScreen> self(this);
    m_loading = true;
    m_failure.reset();
    // Drawn before the request so that a retry replaces the failure message with the loading view
    // at once.
    rebuild();
    try {
        QCoro::Task<std::optional<ContestProfile>> pending = m_service->profile(m_uid);
        std::optional<ContestProfile> answer = co_await std::move(pending);
        if (!self)
            co_return;
        // An empty answer isn't a failure: body() then draws a default record, and offersReport()
        // stays false.
        m_profile = std::move(answer);
        m_loading = false;
        rebuild();
    } catch (const ContestException& error) {
        // The exception can come out of the same wait, so the screen may be gone here too.
        if (!self)
            co_return;
        m_loading = false;
        m_failure = error.failure();
        rebuild();
    } catch (const ZorvaSignedOut&) {
        // Signing out ends the visit: the screen closes instead of offering a retry.
        contestCloseScreen(self);
    }
}

// Sends the uid, not the name, and tells the outcome in a notice. No field changes, so the bar and
// the body need no rebuild.
QCoro::Task<> ContestProfileScreen::report()
{
    if (!m_service)
        co_return;
    QPointer<ContestProfileScreen> self(this);
    try {
        QCoro::Task<> sending = m_service->reportName(m_uid);
        co_await std::move(sending);
        // The report has gone out whether or not the screen is still there; only the thanks needs
        // it.
        if (self)
            content_ui::notice(self, AppLocalizations::of().contestReportThanks());
    } catch (const ContestException& error) {
        if (self)
            content_ui::notice(self, contestFailureText(error.failure()));
    } catch (const ZorvaSignedOut&) {
        contestCloseScreen(self);
    }
}

// Made anew at each rebuild because the menu depends on the loaded profile: it appears once
// another player's name is known.
void ContestProfileScreen::rebuildBar()
{
    const AppLocalizations& t = AppLocalizations::of();
    QList<QWidget*> actions;
    if (offersReport()) {
        QAbstractButton* more =
            content_ui::barIconButton(QStringLiteral("more_vert"), t.contestMoreOptions(), QStringLiteral("contestMore"));
        // Owned by the button, so the menu goes away with it when the next rebuild replaces the
        // bar.
        auto* menu = new QMenu(more);
        QAction* reportAction = menu->addAction(t.contestReportName());
        reportAction->setObjectName(QStringLiteral("contestReport"));
        reportAction->setData(QStringLiteral("report"));
        connect(reportAction, &QAction::triggered, this,
                [this] { fireAndForget(report(), QStringLiteral("[contest] report")); });
        // The button is also the connection's context, which ends the connection before the
        // captured pointers can dangle. The menu opens at the button's lower left corner: for a
        // button 40 high, at its local point (0, 40).
        connect(more, &QAbstractButton::clicked, more,
                [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
        actions.append(more);
    }
    m_bar->setBody(content_ui::pageBar(this, mine() ? t.contestMyBadges() : t.contestPlayerProfile(), actions));
}

// Loading is checked first, then failure, then the record. A failed reload therefore shows its
// message even though m_profile still holds the earlier answer.
void ContestProfileScreen::rebuild()
{
    rebuildBar();
    if (m_loading)
        m_body->setBody(zorvaLoadingBody());
    else if (m_failure)
        m_body->setBody(contestMessage(QStringLiteral("cloud_off"), contestFailureText(*m_failure),
                                       [this] { fireAndForget(load(), QStringLiteral("[contest] profile")); }));
    else
        m_body->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body())));
    // Sent after each rebuild, including those that draw the loading view or a failure, so a
    // listener has to ask loading() and failure() for the state.
    emit loaded();
}

QWidget* ContestProfileScreen::body()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = contestArabic(*this);
    // Without an answer a default record stands in, and the sections below need no null checks.
    const ContestProfile profile = m_profile.value_or(ContestProfile{});
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 32);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    // A radius of 28 on a 56 square makes a circle.
    auto* avatar = new ZorvaRoundedBox(28, [](const QPalette&) { return withOpacity(QColor::fromRgba(kProfileGold), 0.16); });
    avatar->setFixedSize(56, 56);
    auto* avatarLayout = new QVBoxLayout(avatar);
    avatarLayout->setContentsMargins(0, 0, 0, 0);
    auto* person = new ZorvaIconView(QStringLiteral("person"), 30);
    person->setColor(ZorvaEduTheme::goldOn(palette()));
    avatarLayout->addWidget(person, 0, Qt::AlignCenter);
    header->addWidget(avatar, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    // The own name comes from the service's account, another player's from the record. When it is
    // missing, the general word for a participant is shown.
    const std::optional<QString> name = mine() ? (m_service ? m_service->displayName() : std::nullopt) : profile.name;
    ZorvaTextStyle big = scheme.text(ZorvaTextRole::TitleLarge);
    big.weight = 800;
    auto* shownName = new ZorvaText(name.value_or(t.contestParticipant()), big);
    shownName->setObjectName(QStringLiteral("contestProfileName"));
    shownName->setMaxLines(2);
    names->addWidget(shownName);
    const QString place = contestPlaceLine(profile.countryCode, profile.cityLabel);
    if (!place.isEmpty()) {
        ZorvaText* where = content_ui::text(place, ZorvaTextRole::BodyMedium, withOpacity(scheme.ink, 0.6));
        where->setMaxLines(1);
        names->addWidget(where);
    }
    header->addLayout(names, 1);
    column->addLayout(header);

    column->addSpacing(24);
    const auto number = [arabic](int value) { return contestDigits(QString::number(value), arabic); };
    // Equal stretch gives both cards the same width. The lambda captures by reference and is used
    // only within this call.
    const auto pair = [&](QWidget* first, QWidget* second) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(first, 1);
        row->addWidget(second, 1);
        column->addLayout(row);
    };
    pair(new ContestProfileStat(t.contestStatContests(), number(profile.contests), "contestStatContests"),
         new ContestProfileStat(t.contestStatStreak(), number(profile.bestStreak), "contestStatStreak"));
    column->addSpacing(8);
    // The best rank is optional, and a player without one gets a dash instead of a number.
    pair(new ContestProfileStat(t.contestStatBestRank(),
                                profile.bestWorldRank ? number(*profile.bestWorldRank) : QStringLiteral("—"),
                                "contestStatBestRank"),
         new ContestProfileStat(t.contestStatBestScore(), number(profile.bestScore), "contestStatBestScore"));

    // The own profile has the badge section even with nothing earned, while another player's gets
    // it only from one badge up. The count beside the heading is for the own profile alone.
    const int earned = contestEarnedBadges(profile.badges);
    if (mine() || earned > 0) {
        column->addSpacing(24);
        auto* heading = new QHBoxLayout;
        heading->addWidget(content_ui::text(t.contestBadgesHeading(), ZorvaTextRole::TitleMedium), 1);
        if (mine()) {
            ZorvaText* count = content_ui::text(
                contestDigits(fillIn(t.contestEarnedOf(), {{u"earned", QString::number(earned)},
                                                           {u"total", QString::number(contestBadges().size())}}),
                              arabic),
                ZorvaTextRole::TitleSmall, ZorvaEduTheme::goldOn(palette()));
            count->setObjectName(QStringLiteral("contestEarnedCount"));
            heading->addWidget(count);
        }
        column->addLayout(heading);
        column->addSpacing(8);
        column->addWidget(new ContestBadgeShelf(profile.badges, mine(), profile.prizes));
    }
    if (!profile.recent.isEmpty()) {
        column->addSpacing(24);
        column->addWidget(content_ui::text(t.contestRecent(), ZorvaTextRole::TitleMedium));
        for (const ContestRecent& recent : profile.recent) {
            column->addSpacing(8);
            column->addWidget(profileRecentRow(recent, arabic, scheme));
        }
    }
    // Takes the spare height, so a short record stays at the top instead of spreading out.
    column->addStretch();
    return content;
}

} // namespace zorva
