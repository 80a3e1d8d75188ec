/*
 * Builds a scrolling menu under a fixed app bar and opens it as a route on the navigator. The
 * constructor creates the widgets once, then subscribes to the profile manager and applies the
 * current role and theme by hand, so the screen is consistent before its first show. Later profile
 * changes only flip which of two classroom widgets is visible; nothing is rebuilt. Tile taps start
 * coroutines through fireAndForget, because a tap callback cannot wait for them.
 */
#include "app/school/school_hub.h"

#include "app/home/feature_registry.h"
#include "base/async.h"
#include "features/classroom/classroom_hub_screen.h"
#include "features/classroom/my_work_screen.h"
#include "features/lan/lan_publish_screen.h"
#include "features/lan/lan_receive_screen.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kBarHeight = 56;
constexpr int kBackSize = 40;
constexpr int kBackIcon = 24;
constexpr int kBarPadding = 8;

} // namespace

// Ends at once, with nothing shown, when no navigator is found for `context`.
QCoro::Task<void> openSchoolHub(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // An unnamed route.
    co_await navigator->pushAndWait(new SchoolHubScreen(ProfileManager::instance()), QString());
}

SchoolHubScreen::SchoolHubScreen(ProfileManager& profiles, QWidget* parent)
    : ZorvaThemedWidget(parent), m_profiles(profiles)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);

    // The app bar: back to the screen below, and the title.
    auto* bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(kBarPadding, 0, kBarPadding, 0);
    auto* back = new ZorvaInkWell(kBackSize / 2.0, bar);
    back->setObjectName(u"schoolHubBack"_qs);
    back->setFixedSize(kBackSize, kBackSize);
    back->setAccessibleName(l10n.schoolHubBack());
    back->setToolTip(l10n.schoolHubBack());
    auto* backIcon = new ZorvaIconView(u"arrow_back"_qs, kBackIcon, back);
    // An arrow that means "back" has to point the other way when the layout runs right to left.
    backIcon->setMirroredInRightToLeft(true);
    // The icon lies on top of the button as a child widget, so without this it would be the one to
    // receive presses on the middle of the button.
    backIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // No layout holds the icon, so it is centred by hand: (40 - 24) / 2 = 8 pixels from the left
    // and from the top.
    backIcon->move((kBackSize - kBackIcon) / 2, (kBackSize - kBackIcon) / 2);
    // The navigator is looked up at the click, because a hub made by openSchoolHub is constructed
    // before it is pushed. Removing `this` by identity closes the hub itself, not whichever route
    // happens to be on top.
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
    });
    m_title = new ZorvaText(l10n.schoolHubTitle(), ZorvaTextStyle(), bar);
    m_title->setMaxLines(1);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    barRow->addWidget(back);
    barRow->addSpacing(kBarPadding);
    barRow->addWidget(m_title, 1, Qt::AlignVCenter);
    screen->addWidget(bar);

    // Has no parent yet: it is wrapped at the end, first in the content bounds and then in the
    // scroll area.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kBottomPadding);
    column->setSpacing(0);

    addHeading(column, l10n.schoolHubTeacher());
    m_classroom = new ZorvaActionTile({.icon = u"school"_qs,
                                       .title = l10n.schoolHubClassroomTitle(),
                                       .subtitle = l10n.schoolHubClassroomSubtitle(),
                                       .onTap = [this] { openClassroom(); },
                                       .semanticLabel = l10n.schoolHubClassroomLabel()},
                                      body);
    m_hint = new ZorvaText(l10n.schoolHubClassroomHint(), ZorvaTextStyle(), body);
    // The tile and the hint both sit in the column for good; showActiveProfile decides which one
    // takes up space.
    column->addWidget(m_classroom);
    column->addWidget(m_hint);

    addHeading(column, l10n.schoolHubStudent());
    m_myWork = new ZorvaActionTile({.icon = u"fact_check"_qs,
                                    .title = l10n.schoolHubMyWorkTitle(),
                                    .subtitle = l10n.schoolHubMyWorkSubtitle(),
                                    .onTap = [this] { fireAndForget(openMyWork(this), u"schools hub"_qs); },
                                    .semanticLabel = l10n.schoolHubMyWorkLabel()},
                                   body);
    // The start element is searched for its icon; if none is found the tile simply keeps its
    // default icon style.
    if (auto* icon = m_myWork->startElement()->findChild<ZorvaIconView*>())
        icon->setIconStyle(ZorvaIconStyle::Outlined);
    column->addWidget(m_myWork);

    addHeading(column, l10n.schoolHubNetwork());
    m_publish = new ZorvaActionTile({.icon = u"wifi_tethering"_qs,
                                     .title = l10n.schoolHubPublishTitle(),
                                     .subtitle = l10n.schoolHubPublishSubtitle(),
                                     .onTap = [this] { fireAndForget(openLanPublish(this), u"schools hub"_qs); }},
                                    body);
    m_receive = new ZorvaActionTile({.icon = u"wifi_find"_qs,
                                     .title = l10n.schoolHubReceiveTitle(),
                                     .subtitle = l10n.schoolHubReceiveSubtitle(),
                                     .onTap = [this] { fireAndForget(openLanReceive(this), u"schools hub"_qs); }},
                                    body);
    column->addWidget(m_publish);
    column->addSpacing(kTileGap);
    column->addWidget(m_receive);
    // Takes up the spare height in a tall window, so the tiles stay packed at the top.
    column->addStretch(1);

    screen->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body), this), 1);

    // Naming `this` as the receiver ends the connection with the screen, so the profile manager
    // can go on emitting after the hub is closed.
    connect(&m_profiles, &Observable::changed, this, &SchoolHubScreen::showActiveProfile);
    // The signal reports later changes only, so the starting state is applied here.
    showActiveProfile();
    restyle();
}

// Wraps the heading in its spacing, 24 pixels above and 8 below, and keeps it in m_headings so
// that restyle can reach it. The column must already be installed on a widget, since that widget
// becomes the heading's parent.
ZorvaText* SchoolHubScreen::addHeading(QBoxLayout* column, const QString& text)
{
    auto* heading = new ZorvaText(text, ZorvaTextStyle(), column->parentWidget());
    column->addSpacing(kHeadingAbove);
    column->addWidget(heading);
    column->addSpacing(kHeadingBelow);
    m_headings << heading;
    return heading;
}

// Gives the texts their real styles; they are constructed with an empty one. It uses m_title and
// m_hint without a null check, so the constructor calls it only after both exist.
void SchoolHubScreen::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_title->setTextStyle(scheme.text(ZorvaTextRole::TitleLarge));
    ZorvaTextStyle heading = scheme.text(ZorvaTextRole::TitleMedium);
    heading.weight = 700;
    for (ZorvaText* text : std::as_const(m_headings))
        text->setTextStyle(heading);
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodyMedium);
    hint.color = scheme.hint;
    m_hint->setTextStyle(hint);
}

// No active profile counts as "not a teacher", so the hint shows before the profiles are loaded.
// The two calls take opposite values, which keeps exactly one of tile and hint visible.
void SchoolHubScreen::showActiveProfile()
{
    const std::optional<ProfileModel> active = m_profiles.activeProfile();
    const bool teacher = active && active->role == ProfileRole::Teacher;
    m_classroom->setVisible(teacher);
    m_hint->setVisible(!teacher);
}

// The call inside needs its namespace: the bare name would find this member function, which takes
// no arguments.
void SchoolHubScreen::openClassroom()
{
    // The profile may have changed since the tile was shown: openClassroom checks it again.
    fireAndForget(zorva::openClassroom(this, m_profiles, AppSettings::instance()), u"schools hub"_qs);
}

} // namespace zorva
