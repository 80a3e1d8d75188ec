/*
 * Draws the page of one group entirely from member fields: a new period, item, load result or
 * action result is written there, and rebuild() then makes the bar and body anew. A group arrives
 * by two coroutine paths, load(), which fetches it, and guarded(), which runs one action at a time
 * and takes the group that action may return. Both use m_generation, so a load that has been
 * overtaken drops its answer. The dialog coroutines ask first and go on only if an answer was
 * given and the page still exists. The free functions before the class methods build the badge,
 * leaderboard and figure widgets.
 */
#include "features/khair_race/khair_group_screen.h"

#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/khair_race/khair_components.h"
#include "features/khair_race/khair_labels.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace zorva {

namespace {

// Each colour serves a badge twice: at full strength for the number and at 0.2 opacity for the
// disc behind it.
const QColor kKhairGold(0xD4, 0xA0, 0x17);
const QColor kKhairSilver(0x9E, 0xA7, 0xB0);
const QColor kKhairBronze(0xB8, 0x73, 0x33);

// Reads the style back from the finished text and changes only its weight, so whatever else the
// role set stays as it was.
ZorvaText* khairStrongText(const QString& text, ZorvaTextRole role, int weight, std::optional<QColor> color = {})
{
    ZorvaText* shown = content_ui::text(text, role, color);
    ZorvaTextStyle style = shown->textStyle();
    style.weight = weight;
    shown->setTextStyle(style);
    return shown;
}

// The place in a tinted circle for the first three, plain after them, "–" for none.
class KhairPlaceBadge : public QWidget {
public:
    // The text is settled once, because a redraw makes new badges instead of changing old ones.
    // The place itself is kept for the choice of colour in paintEvent().
    explicit KhairPlaceBadge(const std::optional<int>& place)
        : m_place(place), m_text(place ? khairNumber(*place) : QStringLiteral("\u2013"))
    {
        setObjectName(QStringLiteral("khairPlace"));
        setFixedSize(khair_style::kPlaceBadge, khair_style::kPlaceBadge);
        setAccessibleName(m_text);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The scheme is taken from the palette at paint time, so a changed palette shows at the
        // next paint without a new badge.
        const ZorvaScheme scheme(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = scheme.text(ZorvaTextRole::LabelLarge).font();
        QColor ink = scheme.hint;
        // Place 2 gives a silver number on a pale silver disc; place 4 skips this block and keeps
        // the hint colour with no disc. The optional is tested first, since an empty one must not
        // be dereferenced.
        if (m_place && *m_place <= 3) {
            ink = *m_place == 1 ? kKhairGold : *m_place == 2 ? kKhairSilver : kKhairBronze;
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(ink, 0.2));
            painter.drawEllipse(rect());
            font.setWeight(QFont::ExtraBold);
        }
        painter.setFont(font);
        // The disc was drawn with no pen, so the pen has to be set again or the number would not
        // appear.
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    std::optional<int> m_place;
    QString m_text;
};

QWidget* khairPlaceBadge(const std::optional<int>& place)
{
    return new KhairPlaceBadge(place);
}

// Rows keep the order of the standings; nothing is sorted here. With no uid in me, no row counts
// as the user's own.
QWidget* khairLeaderboard(const QList<KhairStanding>& standings, KhairItem item, const std::optional<QString>& me)
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool digits = khairArabicDigits();
    QVBoxLayout* rows = nullptr;
    QWidget* card = khairSection(t.khairLeaderboard(), &rows, QStringLiteral("khairLeaderboard"));
    for (const KhairStanding& standing : standings) {
        const bool mine = me && standing.member.uid == *me;
        // The tint is handed over as a function of the palette and not as a finished colour. It
        // captures mine by value because it outlives this pass of the loop.
        auto* row = new ZorvaRoundedBox(16, [mine](const QPalette& context) {
            return mine ? withOpacity(ZorvaScheme(context).primary, khair_style::kMyRowTint) : QColor(Qt::transparent);
        });
        row->setObjectName(QStringLiteral("khairBoardRow_") + standing.member.uid);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(10);
        const bool paused = standing.member.paused;
        // A paused member gets the dash even when the standing carries a place.
        line->addWidget(khairPlaceBadge(paused ? std::nullopt : standing.place));
        line->addWidget(new KhairAvatar(standing.member.person, khair_style::kAvatarBoard));
        const QString name = khairNameOf(t, standing.member, mine);
        ZorvaText* nameText = mine ? khairStrongText(name, ZorvaTextRole::BodyMedium, QFont::Bold)
                                   : content_ui::text(name, ZorvaTextRole::BodyMedium);
        nameText->setMaxLines(2);
        line->addWidget(nameText, 1);
        // Paused is tested first, so it wins over a value that is still present. After that a
        // missing value text falls back to the wording for an item that is not shared.
        const QString value = paused ? t.khairSharingPaused()
                                     : khairValueText(t, item, standing.value, digits).value_or(t.khairNotShared());
        ZorvaText* valueText = content_ui::text(value, ZorvaTextRole::BodyMedium,
                                                paused ? std::optional<QColor>(ZorvaScheme(row->palette()).hint)
                                                       : std::nullopt);
        valueText->setObjectName(QStringLiteral("khairBoardValue"));
        line->addWidget(valueText);
        // The spoken row follows the same rule as the badge: a paused or unplaced member is read
        // as name and value, the others as place, name and value.
        const std::optional<int> place = paused ? std::nullopt : standing.place;
        row->setAccessibleName(place ? fillIn(t.khairRankReading(), {{u"place", khairNumber(*place)}, {u"name", name},
                                                                      {u"value", value}})
                                     : fillIn(t.khairNameValueReading(), {{u"name", name}, {u"value", value}}));
        rows->addWidget(row);
    }
    return card;
}

// One figure of a member card: label, value and detail, highlighted for the ranking item.
QWidget* khairFigure(const QString& label, const std::optional<QString>& value, const std::optional<QString>& detail,
                     bool highlighted)
{
    auto* box = new ZorvaRoundedBox(12, [highlighted](const QPalette& context) {
        return highlighted ? withOpacity(ZorvaScheme(context).primary, khair_style::kHighlightTint)
                           : QColor(Qt::transparent);
    });
    box->setObjectName(highlighted ? QStringLiteral("khairFigureHighlighted") : QStringLiteral("khairFigure"));
    // The texts take their colours from this one reading of the palette, while the box works out
    // its background through the function above.
    const ZorvaScheme scheme(box->palette());
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(10, 6, 10, 6);
    const AppLocalizations& t = AppLocalizations::of();
    // Without a value the label stands alone, outside the label pattern; the member cards use this
    // for their one-line notes on paused or missing sharing.
    line->addWidget(content_ui::text(value ? fillIn(t.khairFigureLabel(), {{u"label", label}}) : label,
                                     ZorvaTextRole::BodyMedium),
                    1);
    auto* end = new QVBoxLayout;
    end->setSpacing(0);
    if (value) {
        ZorvaText* shown = khairStrongText(*value, ZorvaTextRole::BodyMedium, 800,
                                           highlighted ? std::optional<QColor>(scheme.primary) : std::nullopt);
        shown->setAlignment(Qt::AlignRight);
        end->addWidget(shown, 0, Qt::AlignRight);
    }
    if (detail)
        end->addWidget(content_ui::text(*detail, ZorvaTextRole::BodySmall, scheme.hint), 0, Qt::AlignRight);
    line->addLayout(end);
    // Screen readers get the figure as one phrase: label "Pages", value "12" and detail "3 days"
    // are read as "Pages: 12: 3 days".
    QStringList reading{label, value.value_or(QString())};
    if (detail)
        reading.append(*detail);
    box->setAccessibleName(reading.join(QStringLiteral(": ")));
    return box;
}

} // namespace

// The service is held by reference and must outlive the page. Both slots have to be set before the
// first rebuild(), which writes into them.
KhairGroupScreen::KhairGroupScreen(KhairService& service, QString groupId, QString name, QWidget* parent)
    : QWidget(parent), m_service(service), m_groupId(std::move(groupId)), m_name(std::move(name))
{
    setObjectName(QStringLiteral("khairGroupScreen"));
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;
    rebuild();
    // A QCoro task starts running at once, so load() has already set m_loading and redrawn the
    // page by the time it first waits.
    fireAndForget(load(), QStringLiteral("khair: group"));
}

// Coroutines that are still waiting are not cancelled here. They hold a QPointer to the page, find
// it null when they wake, and leave the page's fields alone.
KhairGroupScreen::~KhairGroupScreen() = default;

// Names this page itself as the route to remove. Without a navigator above it, nothing happens.
void KhairGroupScreen::close()
{
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// Each load takes the next generation number and keeps it. If load 1 is waiting when a new period
// starts load 2, the answer to 1 finds 1 != 2 and returns without touching m_group or m_loading,
// which now belong to load 2. Any change to the fields after the wait must stay behind this test.
QCoro::Task<> KhairGroupScreen::load()
{
    QPointer<KhairGroupScreen> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    // The old refusal goes before the redraw, so a retry does not run beneath the last error.
    // m_group is kept, and its figures stay on view while the load runs.
    m_refusal.reset();
    rebuild();
    try {
        KhairGroup group = co_await m_service.group(m_groupId, m_period);
        if (!self || generation != m_generation)
            co_return;
        m_group = std::move(group);
    } catch (const KhairException& refused) {
        if (!self || generation != m_generation)
            co_return;
        // A group that is gone leaves nothing to retry, so the page closes itself and the notice
        // is shown over the navigator. The navigator is looked up before close(), while the page
        // is still inside it, and serves as a context that does not depend on this page.
        if (refused.refusal() == KhairRefusal::gone) {
            QWidget* below = ZorvaNavigator::of(this);
            close();
            if (below)
                showKhairRefusal(below, KhairRefusal::gone);
            co_return;
        }
        // Other refusals are kept as state and go on to the common ending. rebuild() shows them as
        // a full problem view when no group is held, or as one line above the board when there is
        // one.
        m_refusal = refused.refusal();
    } catch (const ZorvaSignedOut&) {
        // The generation is not compared here: being signed out concerns the whole page, whichever
        // load discovers it.
        if (self)
            close();
        co_return;
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    rebuild();
}

// Runs one action at a time; a call made while another is running returns false without starting
// its action. True means the action ended without a refusal, even if it returned no group and even
// if the page was destroyed meanwhile, so callers must test their own QPointer before using the
// page.
QCoro::Task<bool> KhairGroupScreen::guarded(std::function<QCoro::Task<std::optional<KhairGroup>>()> action)
{
    if (m_busy)
        co_return false;
    QPointer<KhairGroupScreen> self(this);
    m_busy = true;
    // This redraw shows the thin bar, disables the invite and menu buttons and leaves out the
    // remove buttons while the action runs.
    rebuild();
    bool done = false;
    try {
        // A lambda coroutine reads its captures from the lambda object, not from its own frame.
        // action is a by-value parameter of this coroutine, so the captures last until the awaited
        // task has ended.
        QCoro::Task<std::optional<KhairGroup>> running = action();
        std::optional<KhairGroup> group = co_await std::move(running);
        done = true;
        if (self && group) {
            // A load still under way is older than this answer.
            ++m_generation;
            // The overtaken load will return before its own reset of m_loading, so the flag has to
            // be cleared here or the thin bar would keep running.
            m_loading = false;
            m_group = std::move(group);
        }
    } catch (const KhairException& refused) {
        // A refused action gives a passing notice only; m_refusal and the group on view stay as
        // they were, and done remains false.
        if (self)
            showKhairRefusal(this, refused.refusal());
    } catch (const ZorvaSignedOut&) {
        if (self)
            close();
    }
    // Tested again because close() above, or anything during the wait, may have destroyed the
    // page. Otherwise m_busy is released after success and refusal alike, so the next action can
    // start.
    if (!self)
        co_return done;
    m_busy = false;
    rebuild();
    co_return done;
}

// Choosing the period already shown starts no load. m_period is set first because load() reads it
// for its request; the held group stays on view beneath the thin bar until the answer comes.
void KhairGroupScreen::setPeriod(KhairPeriod period)
{
    if (period == m_period)
        return;
    m_period = period;
    rebuild();
    fireAndForget(load(), QStringLiteral("khair: group"));
}

// Needs no request: the held group carries the members' figures for the different items, and
// rebuild() ranks them again by the new one.
void KhairGroupScreen::setItem(KhairItem item)
{
    m_item = item;
    rebuild();
}

// Labels are added in the order of khairPeriods(), so an index means the same in the dialog and in
// the list. If the current period is second, 1 is passed as current; choosing the third label
// returns 2, which value(2) turns back into a period.
QCoro::Task<> KhairGroupScreen::pickPeriod()
{
    QPointer<KhairGroupScreen> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    QStringList labels;
    for (KhairPeriod period : khairPeriods())
        labels.append(khairPeriodLabel(t, period));
    QCoro::Task<std::optional<int>> asked =
        askKhairChoice(this, labels, QStringList(), int(khairPeriods().indexOf(m_period)), t.khairChoosePeriod());
    const std::optional<int> chosen = co_await std::move(asked);
    // Both tests are needed: the dialog may be dismissed without a choice, and the page may be
    // gone by the time it answers.
    if (chosen && self)
        setPeriod(khairPeriods().value(*chosen));
}

// Labels and icons are added in the same pass, so they match by index, and the chosen index leads
// back into khairItems().
QCoro::Task<> KhairGroupScreen::pickItem()
{
    QPointer<KhairGroupScreen> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    QStringList labels;
    QStringList icons;
    for (KhairItem item : khairItems()) {
        labels.append(khairItemLabel(t, item));
        icons.append(khairItemIcon(item));
    }
    QCoro::Task<std::optional<int>> asked =
        askKhairChoice(this, labels, icons, int(khairItems().indexOf(m_item)), t.khairRankBy());
    const std::optional<int> chosen = co_await std::move(asked);
    if (chosen && self)
        setItem(khairItems().value(*chosen));
}

// The member is taken by value because m_group may be replaced while the question is open, which
// would leave a reference into it dangling.
QCoro::Task<> KhairGroupScreen::remove(KhairMember member)
{
    QPointer<KhairGroupScreen> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    const QString question = fillIn(t.khairRemoveQuestion(), {{u"name", member.person.name}});
    QCoro::Task<bool> asked = confirmKhair(this, t.khairRemoveFromGroup(), question);
    const bool yes = co_await std::move(asked);
    if (!yes || !self)
        co_return;
    // The action captures the service pointer and copies of the values, not the page, so it can
    // run to its end after the page has gone. The period is read after the question, so it is the
    // one in force when the action starts.
    KhairService* service = &m_service;
    const QString id = m_groupId;
    const KhairPeriod period = m_period;
    std::function<QCoro::Task<std::optional<KhairGroup>>()> removing =
        [service, id, member, period]() -> QCoro::Task<std::optional<KhairGroup>> {
        co_return co_await service->remove(id, member.uid, period);
    };
    QCoro::Task<bool> running = guarded(std::move(removing));
    co_await std::move(running);
}

QCoro::Task<> KhairGroupScreen::leave()
{
    QPointer<KhairGroupScreen> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    // Until a group has loaded, the name given when the page was opened stands in for the group's
    // own.
    const QString name = m_group ? m_group->name : m_name;
    const QString question = fillIn(t.khairLeaveQuestion(), {{u"name", name}});
    QCoro::Task<bool> asked = confirmKhair(this, t.khairLeaveGroup(), question);
    const bool yes = co_await std::move(asked);
    if (!yes || !self)
        co_return;
    KhairService* service = &m_service;
    const QString id = m_groupId;
    std::function<QCoro::Task<std::optional<KhairGroup>>()> leaving =
        [service, id]() -> QCoro::Task<std::optional<KhairGroup>> {
        co_await service->leave(id);
        // After leaving there is no group to show. An empty result makes guarded() leave m_group
        // untouched and still report success.
        co_return std::nullopt;
    };
    QCoro::Task<bool> running = guarded(std::move(leaving));
    const bool left = co_await std::move(running);
    // Only a completed leave closes the page; after a refusal it stays open with its group.
    if (left && self)
        close();
}

// The sharing window starts from the group's data, so before the first successful load this
// returns without asking.
QCoro::Task<> KhairGroupScreen::share()
{
    if (!m_group)
        co_return;
    QPointer<KhairGroupScreen> self(this);
    const std::optional<KhairSharing> sharing = co_await askKhairSharing(this, *m_group);
    if (!sharing || !self)
        co_return;
    KhairService* service = &m_service;
    const QString id = m_groupId;
    const KhairPeriod period = m_period;
    const KhairSharing chosen = *sharing;
    std::function<QCoro::Task<std::optional<KhairGroup>>()> sharingStep =
        [service, id, chosen, period]() -> QCoro::Task<std::optional<KhairGroup>> {
        co_return co_await service->share(id, chosen.items, chosen.paused, period);
    };
    QCoro::Task<bool> running = guarded(std::move(sharingStep));
    co_await std::move(running);
}

// Runs outside guarded(), so m_busy stays false while the window is open. The invited people come
// with the load that follows when the window reports true.
QCoro::Task<> KhairGroupScreen::invite()
{
    if (!m_group)
        co_return;
    QPointer<KhairGroupScreen> self(this);
    const bool sent = co_await showKhairInvite(this, *m_group, m_service);
    if (sent && self)
        co_await load();
}

QCoro::Task<> KhairGroupScreen::menu()
{
    QPointer<KhairGroupScreen> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    const QStringList labels{t.khairWhatIShare(), t.khairLeaveGroup()};
    const QStringList icons{QStringLiteral("tune"), QStringLiteral("logout")};
    // These entries are actions and not a setting, so -1 is passed as current, which matches
    // neither label.
    QCoro::Task<std::optional<int>> asked = askKhairChoice(this, labels, icons, -1, m_group ? m_group->name : m_name);
    const std::optional<int> chosen = co_await std::move(asked);
    if (!chosen || !self)
        co_return;
    // The index follows the order of labels above: 0 opens the sharing window and 1 leaves the
    // group. The labels, the icons and this test must change together.
    if (*chosen == 0)
        co_await share();
    else
        co_await leave();
}

// Makes every widget of the page again, so no pointer to one of them should be kept across a call.
// It has to cope with each state of the fields, including the very first, when there is no group,
// no refusal and no load yet.
void KhairGroupScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    QList<QWidget*> actions;
    if (m_group) {
        QAbstractButton* invite =
            content_ui::barIconButton(QStringLiteral("person_add"), t.khairInviteTooltip(), QStringLiteral("khairInviteButton"));
        // Open invitations take up room too. With a max of 10, 7 members and 2 invited make 9 and
        // the button works; one more invitation makes 10 and disables it.
        invite->setEnabled(!m_busy && m_group->members.size() + m_group->invited.size() < m_group->max);
        // The method is called through this-> because the local button of the same name hides it.
        connect(invite, &QAbstractButton::clicked, this,
                [this] { fireAndForget(this->invite(), QStringLiteral("khair: invite")); });
        QAbstractButton* refresh =
            content_ui::barIconButton(QStringLiteral("refresh"), t.khairTryAgain(), QStringLiteral("khairRefresh"));
        // Refresh stays enabled during an action: if the action returns a group, guarded() raises
        // the generation and a load begun meanwhile is dropped.
        connect(refresh, &QAbstractButton::clicked, this, [this] { fireAndForget(load(), QStringLiteral("khair: group")); });
        QAbstractButton* more = content_ui::barIconButton(QStringLiteral("more_vert"), t.khairWhatIShare(), QStringLiteral("khairMenu"));
        more->setEnabled(!m_busy);
        connect(more, &QAbstractButton::clicked, this, [this] { fireAndForget(menu(), QStringLiteral("khair: menu")); });
        actions = {invite, refresh, more};
    }
    m_bar->setBody(content_ui::pageBar(this, m_group ? m_group->name : m_name, actions));

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(khair_style::kGroupPadding, khair_style::kGroupPadding, khair_style::kGroupPadding,
                               khair_style::kGroupPadding);
    column->setSpacing(12);
    column->addWidget(new KhairAyahHeader);
    // Both pickers are built before the group is looked at, so period and item can be changed even
    // after a failed first load.
    auto* period = new KhairPickerField(t.khairPeriod(), khairPeriodLabel(t, m_period));
    period->setObjectName(QStringLiteral("khairPeriodPicker"));
    connect(period, &QAbstractButton::clicked, this, [this] { fireAndForget(pickPeriod(), QStringLiteral("khair: period")); });
    auto* item = new KhairPickerField(t.khairRankBy(), khairItemLabel(t, m_item));
    item->setObjectName(QStringLiteral("khairItemPicker"));
    connect(item, &QAbstractButton::clicked, this, [this] { fireAndForget(pickItem(), QStringLiteral("khair: item")); });
    column->addWidget(khairButtonPair(period, item));
    if (m_loading || m_busy)
        column->addWidget(khairThinBar());
    // Without a group there is either a refusal with its retry button or the ring. With a group, a
    // failed reload adds only a line and the earlier figures remain.
    if (!m_group) {
        if (m_refusal)
            column->addWidget(new KhairProblem(*m_refusal, [this] { fireAndForget(load(), QStringLiteral("khair: group")); }));
        else
            column->addWidget(new ZorvaProgressRing(), 0, Qt::AlignHCenter);
    } else {
        const KhairGroup& group = *m_group;
        const bool digits = khairArabicDigits();
        // Asked again at each redraw, so the row and card marked as the user's own follow the
        // service's current uid.
        const std::optional<QString> me = m_service.uid();
        if (m_refusal) {
            ZorvaText* failed = content_ui::text(khairRefusalText(t, *m_refusal), ZorvaTextRole::BodyMedium, scheme.error);
            failed->setObjectName(QStringLiteral("khairGroupRefusal"));
            column->addWidget(failed);
        }
        // One ranked list feeds the leaderboard, the encouragement and the member cards, which
        // keeps their order in agreement.
        const QList<KhairStanding> standings = khairStandings(group, m_item);
        column->addWidget(khairLeaderboard(standings, m_item, me));
        if (const std::optional<QString> said = khairEncouragement(t, standings, m_item, me, digits)) {
            auto* box = new ZorvaRoundedBox(16, [](const QPalette& context) {
                return withOpacity(ZorvaScheme(context).secondary, khair_style::kEncouragementTint);
            });
            box->setObjectName(QStringLiteral("khairEncouragement"));
            auto* line = new QHBoxLayout(box);
            line->setContentsMargins(14, 12, 14, 12);
            line->setSpacing(10);
            line->addWidget(new ZorvaIconView(QStringLiteral("directions_run"), 24));
            ZorvaText* text = content_ui::text(*said, ZorvaTextRole::BodyMedium);
            text->setObjectName(QStringLiteral("khairEncouragementText"));
            line->addWidget(text, 1);
            box->setAccessibleName(*said);
            column->addWidget(box);
        }
        // The count covers members only; invited people are left out here although they count
        // towards the limit on inviting.
        ZorvaText* heading = khairStrongText(fillIn(t.khairMembersHeading(), {{u"count", khairNumber(group.members.size())},
                                                                               {u"max", khairNumber(group.max)}}),
                                             ZorvaTextRole::TitleMedium, 800);
        heading->setObjectName(QStringLiteral("khairMembersHeading"));
        column->addWidget(heading);
        for (const KhairStanding& standing : standings) {
            const KhairMember& member = standing.member;
            const bool mine = me && member.uid == *me;
            auto* card = new ZorvaRoundedBox(16, [mine](const QPalette& context) {
                return withOpacity(ZorvaScheme(context).primary, mine ? khair_style::kMyRowTint : 0.06);
            });
            card->setObjectName(QStringLiteral("khairMemberCard_") + member.uid);
            auto* cardColumn = new QVBoxLayout(card);
            cardColumn->setContentsMargins(12, 12, 12, 12);
            cardColumn->setSpacing(6);
            auto* top = new QHBoxLayout;
            top->setSpacing(10);
            top->addWidget(new KhairAvatar(member.person, khair_style::kAvatarRace));
            auto* names = new QVBoxLayout;
            ZorvaText* name = content_ui::text(khairNameOf(t, member, mine), ZorvaTextRole::TitleSmall);
            name->setMaxLines(2);
            names->addWidget(name);
            if (member.isOwner)
                names->addWidget(content_ui::text(t.khairGroupOwner(), ZorvaTextRole::BodySmall, scheme.hint));
            top->addLayout(names, 1);
            // group.isOwner is about the person viewing, member.isOwner about the person on the
            // card. The owner can thus remove others but gets no button on their own card, and no
            // card has one while an action runs.
            if (group.isOwner && !mine && !m_busy) {
                QAbstractButton* removal = content_ui::barIconButton(QStringLiteral("person_remove"), t.khairRemoveFromGroup(),
                                                          QStringLiteral("khairRemove_") + member.uid);
                // The capture copies the member. The name refers into the local standings list,
                // which is destroyed when rebuild() returns, long before a click.
                connect(removal, &QAbstractButton::clicked, this, [this, member] {
                    fireAndForget(remove(member), QStringLiteral("khair: remove"));
                });
                top->addWidget(removal);
            }
            cardColumn->addLayout(top);
            // Paused comes before the check for an empty share, so a paused member shows that one
            // line and no figures, whatever the share set holds.
            if (member.paused)
                cardColumn->addWidget(khairFigure(t.khairSharingPaused(), std::nullopt, std::nullopt, false));
            else if (member.share.empty())
                cardColumn->addWidget(khairFigure(t.khairNotShared(), std::nullopt, std::nullopt, false));
            else
                for (KhairItem shared : khairItems()) {
                    // Going through khairItems() gives the cards the same order of items; the
                    // share set only decides which of them appear.
                    if (!member.share.count(shared))
                        continue;
                    // An item can be shared and still have no entry in stats. The empty optional
                    // keeps that case apart from an entry that exists.
                    const auto found = member.stats.constFind(shared);
                    const std::optional<KhairValue> value =
                        found == member.stats.constEnd() ? std::nullopt : std::optional<KhairValue>(*found);
                    // A missing value text becomes an empty string and not an empty optional, so
                    // khairFigure() still uses its label pattern. The figure of the item being
                    // ranked is highlighted.
                    cardColumn->addWidget(khairFigure(khairItemLabel(t, shared),
                                                      khairValueText(t, shared, value, digits).value_or(QString()),
                                                      khairDetailText(t, shared, value, digits), shared == m_item));
                }
            column->addWidget(card);
        }
        if (!group.invited.isEmpty()) {
            column->addWidget(khairStrongText(t.khairInvitedHeading(), ZorvaTextRole::TitleSmall, 800));
            for (const KhairPerson& person : group.invited) {
                auto* line = new QHBoxLayout;
                line->setSpacing(10);
                line->addWidget(new KhairAvatar(person, khair_style::kAvatarInvited));
                auto* texts = new QVBoxLayout;
                ZorvaText* name = content_ui::text(person.name, ZorvaTextRole::BodyMedium);
                name->setMaxLines(1);
                name->setObjectName(QStringLiteral("khairInvitedName"));
                texts->addWidget(name);
                if (!person.handle.isEmpty()) {
                    ZorvaText* handle = content_ui::text(fillIn(t.khairHandleLine(), {{u"handle", person.handle}}),
                                                         ZorvaTextRole::BodySmall, scheme.hint);
                    handle->setObjectName(QStringLiteral("khairInvitedHandle"));
                    texts->addWidget(handle);
                }
                line->addLayout(texts, 1);
                column->addLayout(line);
            }
        }
        column->addWidget(content_ui::text(t.khairClosingNote(), ZorvaTextRole::BodySmall, scheme.hint));
    }
    // Takes up the spare height, so that a short page stays at the top instead of spreading its
    // parts.
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the view; otherwise it would keep its own size and not
    // adapt to the window.
    scroll->setWidgetResizable(true);
    scroll->setWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, inner));
    m_body->setBody(scroll);
    // Sent last, when the bar and the body both match the fields, so a listener finds the finished
    // page.
    emit stateChanged();
}

} // namespace zorva
