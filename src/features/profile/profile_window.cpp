/*
 * Shows and edits the active profile: name, gender, badges, counts, reading statistics, and the
 * delete and export actions. Manager changes arrive in onProfiles, which calls follow for another
 * profile or new data and then asks for a rebuild. follow starts two background reads; their
 * results go to members, showCounts and the statistics section as they arrive. build throws the
 * page away and makes it again, carrying over only the name field and the section. Coroutines that
 * touch the window after a wait hold it by QPointer and check it first.
 */
#include "features/profile/profile_window.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "features/profile/profile_avatar.h"
#include "features/contests/contest_banner.h"
#include "widgets/handed_down.h"
#include "features/contests/contest_store.h"
#include "features/contests/widgets/contest_board_list.h"
#include "features/profile/quran_stats/quran_stats_calc.h"
#include "features/profile/quran_stats/quran_stats_record.h"
#include "features/profile/quran_stats/quran_stats_section.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/notice_host.h"
#include "widgets/user_action.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_overflow_bar.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace zorva {

namespace {

constexpr QChar kPending(0x2026); // "…" while a figure is being read

ZorvaText* windowLabel(const QString& text, const ZorvaTextStyle& style, QWidget* parent, const char* name = nullptr)
{
    auto* view = new ZorvaText(text, style, parent);
    if (name)
        view->setObjectName(QString::fromLatin1(name));
    return view;
}

} // namespace

ProfileWindow::ProfileWindow(ProfileManager& manager, const Clock& clock, ProfileFileDialogs dialogs, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_manager(manager),
      m_clock(clock),
      m_dialogs(std::move(dialogs)),
      m_avatar(new ProfileAvatar(kAvatarRadius, kAvatarPicture, this)),
      m_yourProfile(new ZorvaText(QString(), {}, this)),
      m_displayName(new ZorvaText(QString(), {}, this)),
      m_body(new QWidget(this)),
      m_name(new QLineEdit)
{
    setObjectName(QStringLiteral("profileWindow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_displayName->setObjectName(QStringLiteral("profileDisplayName"));
    m_displayName->setMaxLines(1);
    m_displayName->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setMaxLength(kMaxNameLength);
    connect(m_name, &QLineEdit::textChanged, this, &ProfileWindow::refreshSaveButton);
    // Enter goes straight to saveName and is not stopped by a disabled Save button, so saveName
    // repeats the button's conditions.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { fireAndForget(saveName(), u"profile: name"_qs); });

    auto* header = new QHBoxLayout;
    header->setContentsMargins(kPadding, kPadding - 8, kPadding - 8, 8);
    header->setSpacing(16);
    header->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(m_yourProfile);
    names->addWidget(m_displayName);
    header->addLayout(names, 1);
    header->addWidget(new ZorvaCloseButton(this), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    auto* holder = new QVBoxLayout(m_body);
    holder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body, 1);

    connect(&m_manager, &Observable::changed, this, &ProfileWindow::onProfiles);
    // follow must come before build, which looks up the followed profile and places the section
    // made there. Later builds go through scheduleBuild instead.
    follow();
    build();
}

// Looks the profile up in the manager's current list each time, so a new name or gender is picked
// up. Empty when no profile is followed or its id is no longer listed.
std::optional<ProfileModel> ProfileWindow::followedModel() const
{
    if (!m_followed)
        return std::nullopt;
    for (const ProfileModel& profile : m_manager.profiles())
        if (profile.id == *m_followed)
            return profile;
    return std::nullopt;
}

void ProfileWindow::onProfiles()
{
    // A change that leaves both the active id and the data revision as they were only rebuilds the
    // page, so the typed name and the loaded figures stay.
    if (m_manager.activeId() != m_followed || m_manager.dataRevision() != m_followedRevision)
        follow();
    scheduleBuild();
}

void ProfileWindow::follow()
{
    ++m_follows;
    m_followed = m_manager.activeId();
    m_followedRevision = m_manager.dataRevision();
    // Old figures are dropped at once, so the strip shows the pending mark rather than another
    // profile's numbers until the new reads finish.
    m_counts.reset();
    m_totalPages.reset();
    // The section belongs to one profile: another profile starts it afresh.
    if (m_section) {
        m_section->deleteLater();
        m_section = nullptr;
    }
    const std::optional<ProfileModel> profile = followedModel();
    if (!profile)
        return;
    // A profile still called kFirstProfileName gets an empty field, which also keeps Save disabled
    // until something is typed. The text is set here and not in build, so a rebuild does not
    // overwrite what the user is typing.
    m_name->setText(profile->name == kFirstProfileName ? QString() : profile->name);
    m_section = new QuranStatsSection(profile->id, [this] { readReading(); }, m_clock);
    readCounts();
    readReading();
}

void ProfileWindow::readCounts()
{
    // Each read takes a new number. If the read for one profile has 1 and the next starts with 2,
    // a late result of the first no longer matches m_countsRead and is dropped.
    const int token = ++m_countsRead;
    QPointer<ProfileWindow> self(this);
    ProfileManager& manager = m_manager;
    const QString id = *m_followed;
    // A lambda's captures live in the lambda object, which is gone after this statement, so what
    // the coroutine needs after the wait is passed as parameters, which it keeps itself. The
    // manager stays a reference and must outlive the read.
    fireAndForget([](QPointer<ProfileWindow> self, ProfileManager& manager, QString id, int token) -> QCoro::Task<> {
        const ProfileCounts counts = co_await ProfileStats::read(manager, id);
        if (!self || self->m_countsRead != token)
            co_return;
        self->m_counts = counts;
        if (self->m_section)
            self->m_section->setKhatmahsCompleted(counts.khatmahs);
        self->showCounts();
    }(self, manager, id, token), u"profile: counts"_qs);
}

void ProfileWindow::readReading()
{
    if (!m_followed || !m_section)
        return;
    const int token = ++m_readingRead;
    // Only what this read supplies goes back to pending: the section and the page total. The
    // figures in m_counts come from readCounts and stay.
    m_section->showPending();
    m_totalPages.reset();
    showCounts();
    QPointer<ProfileWindow> self(this);
    fireAndForget([](QPointer<ProfileWindow> self, ProfileManager& manager, QString id, int token) -> QCoro::Task<> {
        // Stays empty when the read throws, which is how the code after the wait tells a failure
        // from a result.
        std::optional<QuranStatsRecord> record;
        try {
            record = co_await QuranStatsRecord::read(manager, id);
        } catch (...) {
            // The section tells the user that it could not be read.
            logLine(QStringLiteral("profile: reading statistics unreadable: ") + errorText(std::current_exception()));
        }
        // Checked before the failure branch as well, so an outdated read cannot put its error over
        // a newer result.
        if (!self || self->m_readingRead != token || !self->m_section)
            co_return;
        if (!record) {
            self->m_section->showFailed();
            co_return;
        }
        self->m_totalPages = record->stats.totalPages;
        self->m_section->showRecord(*record);
        self->showCounts();
    }(self, m_manager, *m_followed, token), u"profile: reading statistics"_qs);
}

void ProfileWindow::showCounts()
{
    // Without a page there is nowhere to draw. The figures stay in the members, and build calls
    // this again once it has made the holder.
    if (!m_stripHolder)
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString pending(kPending);
    const auto count = [&](qint64 ProfileCounts::*field) {
        return m_counts ? arabicDigits((*m_counts).*field, ZorvaEduTheme::isArabicUi()) : pending;
    };
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    const QColor emerald = ZorvaEduTheme::emeraldOn(palette());
    // The division is done in double, so half of kMushafPages gives 0.5 rather than 0.
    const QString mushafs =
        m_totalPages ? statsRate(ZorvaEduTheme::isArabicUi(), double(*m_totalPages) / kMushafPages) : pending;
    const QList<ZorvaStat> stats{{count(&ProfileCounts::khatmahs), l10n.profileWindowKhatmahs(), gold},
                                 {mushafs, l10n.profileWindowMushafs(), gold},
                                 {count(&ProfileCounts::tasbih), l10n.profileWindowTasbih(), emerald},
                                 {count(&ProfileCounts::adhkar), l10n.profileWindowAdhkar(), emerald}};
    // An unchanged strip is left in place. build clears m_strip beforehand, so a rebuilt page gets
    // a new strip in any case.
    if (m_strip && m_strip->stats() == stats)
        return;
    delete m_strip;
    m_strip = new ZorvaStatStrip(stats, std::nullopt, m_stripHolder);
    m_strip->setObjectName(QStringLiteral("countsStrip"));
    m_stripHolder->layout()->addWidget(m_strip);
}

void ProfileWindow::restyle()
{
    scheduleBuild();
}

void ProfileWindow::setContestStore(ContestStore* store)
{
    if (store == m_contestStore)
        return;
    m_contestStore = store;
    scheduleBuild();
}

void ProfileWindow::scheduleBuild()
{
    m_rebuild.request();
}

void ProfileWindow::build()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const std::optional<ProfileModel> profile = followedModel();

    ZorvaTextStyle small = scheme.text(ZorvaTextRole::LabelMedium);
    m_yourProfile->setTextStyle(small);
    m_yourProfile->setText(l10n.profilesYourProfile());
    m_displayName->setTextStyle(scheme.text(ZorvaTextRole::TitleLarge));
    m_displayName->setText(profile ? ProfileDisplayName::displayName(*profile, l10n) : QString());
    if (profile)
        m_avatar->showProfile(*profile);

    // The name field and the statistics section outlive the build: they hold what the user is doing.
    m_name->setParent(nullptr);
    // clearLayout deletes the widgets still in the page, so both are taken out of it first;
    // otherwise the typed name and the loaded statistics would go with it.
    if (m_section)
        m_section->setParent(nullptr);
    QLayout* holder = m_body->layout();
    clearLayout(holder, LayoutWidgets::deleteNow);
    // The old widgets are gone with the page. Null pointers make showCounts and refreshSaveButton
    // return early until new ones exist.
    m_save = nullptr;
    m_gender = nullptr;
    m_strip = nullptr;
    m_stripHolder = nullptr;
    m_delete = m_export = nullptr;
    if (!profile) {
        // The field was just left without a parent, so it goes back under the body, which deletes
        // it with the window.
        m_name->setParent(m_body);
        m_name->hide();
        return;
    }

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, 0, kPadding, kPadding);
    column->setSpacing(0);
    ZorvaTextStyle headingStyle = scheme.text(ZorvaTextRole::TitleSmall);
    headingStyle.weight = 700;
    const ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodySmall);
    const auto heading = [&](const QString& text) {
        column->addSpacing(kHeadingAbove);
        auto* view = windowLabel(text, headingStyle, content, "heading");
        view->setAccessibleDescription(QStringLiteral("heading"));
        column->addWidget(view);
        column->addSpacing(kHeadingBelow);
    };

    heading(l10n.profileWindowName());
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    // setParent hides a widget, so the field here and the section further down need show() when
    // they are put back.
    m_name->setParent(content);
    m_name->show();
    m_name->setAccessibleName(l10n.profileWindowName());
    nameRow->addWidget(m_name, 1);
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.commonSave(), QString(), content);
    m_save->setObjectName(QStringLiteral("saveName"));
    connect(m_save, &QPushButton::clicked, this, [this] { fireAndForget(saveName(), u"profile: name"_qs); });
    nameRow->addWidget(m_save);
    column->addLayout(nameRow);
    column->addSpacing(4);
    column->addWidget(windowLabel(l10n.profileWindowNameHint(), hint, content));
    // A new button starts enabled, so its state is set here to suit the text already in the field.
    refreshSaveButton();

    heading(l10n.profileWindowGender());
    m_gender = new ZorvaSegmented({l10n.profileGenderMale(), l10n.profileGenderFemale()},
                                  profile->gender == ProfileGender::Female ? 1 : 0, content);
    m_gender->setObjectName(QStringLiteral("genderSelector"));
    // The handler keeps this id rather than asking for the active profile, so a choice goes to the
    // profile the page was built for. Index 1 is female and 0 male, matching the selector above.
    const QString id = profile->id;
    connect(m_gender, &ZorvaSegmented::chosen, this, [this, id](int index) {
        runUserAction(this, m_manager.setGender(id, index == 1 ? ProfileGender::Female : ProfileGender::Male),
                      u"profile: gender"_qs);
    });
    column->addWidget(m_gender, 0, Qt::AlignLeading);
    column->addSpacing(4);
    column->addWidget(windowLabel(l10n.profileWindowGenderHint(), hint, content));

    heading(l10n.profileWindowBadges());
    if (m_contestStore)
        column->addWidget(new ContestBadgesSection(*m_contestStore, content));
    else
        column->addWidget(windowLabel(l10n.profileWindowNoBadges(), hint, content, "noBadges"));

    heading(l10n.profileWindowStats());
    m_stripHolder = new QWidget(content);
    auto* stripLayout = new QVBoxLayout(m_stripHolder);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_stripHolder);
    // Fills the new holder from what is already loaded, with the pending mark for the rest. The
    // holder must have its layout by now, since showCounts adds the strip to it.
    showCounts();
    column->addSpacing(4);
    column->addWidget(windowLabel(l10n.profileWindowCountsHint(), hint, content));
    heading(l10n.profileWindowReading());
    if (m_section) {
        m_section->setParent(content);
        m_section->show();
        column->addWidget(m_section);
    }
    column->addSpacing(kBannerAbove);
    column->addWidget(new ContestBanner);
    // While the statistics load the page is shorter than the window: it keeps to the top.
    column->addStretch(1);

    // The actions keep to the end edge, and stand under each other when the
    // window is too narrow for them side by side.
    auto* actionsBox = new QWidget;
    actionsBox->setObjectName(QStringLiteral("profileActions"));
    auto* actions = new ZorvaOverflowBar(actionsBox, kActionGap);
    // With a single profile there is no delete button, so the last one cannot be deleted from this
    // window.
    if (m_manager.profiles().size() >= 2) {
        m_delete = new ZorvaButton(ZorvaButton::Kind::Text, l10n.profileWindowDelete(), QStringLiteral("delete_outline"));
        m_delete->setObjectName(QStringLiteral("deleteProfile"));
        static_cast<ZorvaButton*>(m_delete)->setTint(scheme.error);
        connect(m_delete, &QPushButton::clicked, this, [this, profile] {
            // The profile is passed by value, so the deletion concerns the one shown when the page
            // was built, even if the page is rebuilt during the wait.
            fireAndForget([](QPointer<ProfileWindow> self, ProfileManager& manager, ProfileModel profile) -> QCoro::Task<> {
                const bool deleted = co_await confirmDeleteProfile(self, manager, profile);
                // The window may be gone when the wait ends, so it is checked before its dialog is
                // looked up. Without a deletion the dialog stays open.
                if (deleted && self)
                    if (ZorvaDialog* dialog = ZorvaDialog::of(self))
                        dialog->dismiss();
            }(this, m_manager, *profile), u"profile: delete"_qs);
        });
        actions->addWidget(m_delete);
    }
    m_export = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.profilesExport(), QStringLiteral("share"));
    m_export->setObjectName(QStringLiteral("exportProfile"));
    connect(m_export, &QPushButton::clicked, this, [this, profile] {
        fireAndForget(exportProfile(m_manager, *profile, profileFileUi(this, m_dialogs)), u"profile: export"_qs);
    });
    actions->addWidget(m_export);

    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    // Only the content scrolls; the actions are added below the scroll area and stay in view.
    pageColumn->addWidget(new ZorvaScrollArea(content), 1);
    auto* actionsRoom = new QVBoxLayout;
    actionsRoom->setContentsMargins(kPadding, kActionsAbove, kPadding, kPadding);
    actionsRoom->addWidget(actionsBox);
    pageColumn->addLayout(actionsRoom);
    holder->addWidget(page);
}

void ProfileWindow::refreshSaveButton()
{
    if (!m_save)
        return;
    const std::optional<ProfileModel> profile = followedModel();
    const QString name = m_name->text().trimmed();
    // The trimmed text is compared with the stored name, so adding spaces around the current name
    // leaves Save disabled.
    m_save->setEnabled(!m_saving && profile && !name.isEmpty() && name != profile->name);
}

QCoro::Task<> ProfileWindow::saveName()
{
    const std::optional<ProfileModel> profile = followedModel();
    const QString name = m_name->text().trimmed();
    if (m_saving || !profile || name.isEmpty() || name == profile->name)
        co_return;
    // Set before the wait, so a second Enter or click during it returns at the check above.
    m_saving = true;
    refreshSaveButton();
    QPointer<ProfileWindow> self(this);
    std::exception_ptr failure;
    try {
        co_await m_manager.renameProfile(profile->id, name);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the window gone there is no member to reset and no place for a notice, and a failure is
    // not passed on.
    if (!self)
        co_return;
    // A failed rename lets the user try again.
    m_saving = false;
    refreshSaveButton();
    // Rethrown only after m_saving is reset, so the field can be used again; the failure goes on
    // to fireAndForget and the saved notice is skipped.
    if (failure)
        std::rethrow_exception(failure);
    if (NoticeHost* host = NoticeHost::of(this))
        host->showNotice(AppLocalizations::of().profileWindowNameSaved());
}

QCoro::Task<void> openProfileWindow(QWidget* context)
{
    co_await openProfileWindow(context, ProfileManager::instance(), Clock::system(), ProfileFileDialogs::system());
}

QCoro::Task<void> openProfileWindow(QWidget* context, ProfileManager& manager, const Clock& clock,
                                    ProfileFileDialogs dialogs)
{
    ZorvaDialogOptions options;
    options.maxWidth = ProfileWindow::kMaxWidth;
    // Looked up from the context widget before the dialog is made. When no store was handed down
    // the pointer is null, and build shows the line for no badges.
    ContestStore* contests = handedDown<ContestStore*>(context).value_or(nullptr);
    // manager and clock are captured by reference and passed on to the window, so they must
    // outlive the dialog; dialogs and the store pointer are copied.
    ZorvaDialog::Builder builder = [&manager, &clock, dialogs, contests](ZorvaDialog&) {
        auto* window = new ProfileWindow(manager, clock, dialogs);
        // The constructor has already built the page without this store, so setting one here asks
        // for a rebuild.
        window->setContestStore(contests);
        return window;
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    co_await std::move(shown);
}

} // namespace zorva
