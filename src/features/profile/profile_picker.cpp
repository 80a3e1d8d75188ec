/*
 * Builds the profile picker, the create-or-rename form and the delete confirmation, and the
 * coroutines that open them. The picker draws its rows from the manager, and its actions change
 * the manager rather than the list; the manager's change signal then has the rows remade. Each
 * dialog keeps only a reference to the manager, so the manager must outlive them. Work that waits
 * on the manager can outlast the dialog that began it, so guarded pointers are checked before the
 * dialog or its screen is used again.
 */
#include "features/profile/profile_picker.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "base_ui/shown_in_window.h"
#include "base_ui/zorva_dialog.h"
#include "features/profile/profile_avatar.h"
#include "features/profile/profile_window.h"
#include "features/account/profile_sign_in.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "widgets/notice_host.h"
#include "widgets/user_action.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QBoxLayout>
#include <QDebug>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QFontMetricsF>
#include <cmath>

namespace zorva {

namespace {

constexpr int kIconButton = 36;
constexpr int kIconButtonGlyph = 20;
constexpr double kActiveTint = 0.10;

// The label lets the mouse through, so a click on a profile's name or role lands on the row
// beneath it and switches to that profile.
ZorvaText* pickerLabel(const QString& text, const ZorvaTextStyle& style, QWidget* parent, int maxLines = 1)
{
    auto* view = new ZorvaText(text, style, parent);
    view->setMaxLines(maxLines);
    view->setOverflow(ZorvaTextOverflow::Ellipsis);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

// A round button: the corner radius is half the side, 36 / 2 = 18. It shows no text, so the
// tooltip doubles as the accessible name. The glyph's colour is fixed here, and a theme change
// reaches it because the picker remakes its rows on restyle.
ZorvaInkWell* iconButton(const QString& icon, const QString& tooltip, const QColor& color, QWidget* parent)
{
    auto* button = new ZorvaInkWell(kIconButton / 2.0, parent);
    button->setFixedSize(kIconButton, kIconButton);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    auto* glyph = new ZorvaIconView(icon, kIconButtonGlyph, button);
    glyph->setColor(color);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    // No layout places the glyph; it is centred by hand, (36 - 20) / 2 = 8 pixels from the left
    // and the top.
    glyph->move((kIconButton - kIconButtonGlyph) / 2, (kIconButton - kIconButtonGlyph) / 2);
    return button;
}

QString roleName(ProfileRole role)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // Every role other than Teacher reads as student.
    return role == ProfileRole::Teacher ? l10n.profileRoleTeacher() : l10n.profileRoleStudent();
}

ZorvaTextStyle titleStyle(const QWidget& widget)
{
    ZorvaTextStyle style = ZorvaScheme::of(widget).text(ZorvaTextRole::TitleLarge);
    return style;
}

// A header row: the title beside the close button.
QHBoxLayout* headerRow(ZorvaText* title, QWidget* owner, bool closable = true)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // Stretch 1 gives the title the spare width and so holds the close button at the far edge.
    header->addWidget(title, 1, Qt::AlignVCenter);
    if (closable)
        header->addWidget(new ZorvaCloseButton(owner), 0, Qt::AlignVCenter);
    return header;
}

// The active row's tint under its content.
class RowBackground : public ZorvaInkWell {
public:
    RowBackground(bool active, QWidget* parent) : ZorvaInkWell(14, parent), m_active(active)
    {
        if (active) {
            // The active profile is where the picker already is.
            setCursor(Qt::ArrowCursor);
            // buildRow connects no click for the active row, so Tab should not stop on it.
            setFocusPolicy(Qt::NoFocus);
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The active row skips the base painting and shows just the tint. The avatar, labels and
        // buttons are child widgets and paint themselves on top.
        if (m_active) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(ZorvaScheme::of(*this).primary, kActiveTint));
            // The same 14 is handed to the ink well in the constructor; change both together so
            // active and other rows keep one shape.
            painter.drawRoundedRect(QRectF(rect()), 14, 14);
            return;
        }
        ZorvaInkWell::paintEvent(event);
    }

private:
    bool m_active;
};

// The small "Active" chip.
class ActiveChip : public QWidget {
public:
    explicit ActiveChip(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("activeChip"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const ZorvaTextStyle style = textStyle();
        const QFontMetricsF metrics(style.font());
        // The text width is rounded up so its last fraction of a pixel is not cut off, then 10
        // pixels are added on each side: a width of 41.3 gives 42 + 20 = 62. The size is measured
        // once, so a new language shows correctly only in a new chip, which the rebuilt row
        // brings.
        setFixedSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 20, 26);
    }
    QString text() const { return AppLocalizations::of().profilesActive(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primary);
        // A radius of half the height, 26 / 2 = 13, makes both ends full half circles.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        const ZorvaTextStyle style = textStyle();
        painter.setFont(style.font());
        painter.setPen(scheme.onPrimary);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
    }

private:
    ZorvaTextStyle textStyle() const
    {
        ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelMedium);
        return style;
    }
};

// Closes the dialog that shows `widget` with `result`.
void closeWith(QWidget* widget, const QVariant& result)
{
    if (ZorvaDialog* dialog = ZorvaDialog::of(widget))
        dialog->done(result);
}

// Closes the dialog without handing over a result, unlike closeWith. Nothing happens when the
// widget is in no dialog.
void dismiss(QWidget* widget)
{
    if (ZorvaDialog* dialog = ZorvaDialog::of(widget))
        dialog->dismiss();
}

} // namespace

// --- file dialogs ---

ProfileFileDialogs ProfileFileDialogs::system()
{
    // A function rather than a ready string, so the label is read in the interface language at the
    // moment a file dialog opens. The result has Qt's filter form, a label followed by (*.ext);
    // the dot is added here, so the extension constant must not bring its own.
    const auto filter = [] {
        return AppLocalizations::of().profileFileTypeLabel() + QStringLiteral(" (*.") + kProfileFileExtension +
               QLatin1Char(')');
    };
    return ProfileFileDialogs{
        .save = [filter](QWidget* context, const QString& suggestedName) -> std::optional<QString> {
            const QString path = chooseSaveFile(context, FileKind::documents, suggestedName, filter());
            // The chooser's empty path is turned into nothing here, so callers have one sign of
            // cancelling to check and never get an empty path from these dialogs.
            if (path.isEmpty())
                return std::nullopt;
            return path;
        },
        .open = [filter](QWidget* context) -> std::optional<QString> {
            const QString path = chooseOpenFile(context, FileKind::documents, filter());
            if (path.isEmpty())
                return std::nullopt;
            return path;
        },
    };
}

// The callbacks may run after a wait during which the screen was closed, so they hold a guarded
// pointer instead of the bare widget. The two dialog functions are copied, which lets the result
// outlive the dialogs argument.
ProfileFileUi profileFileUi(QWidget* context, const ProfileFileDialogs& dialogs)
{
    QPointer<QWidget> screen(context);
    return ProfileFileUi{
        .localizations = nullptr,
        .chooseSavePath = [screen, save = dialogs.save](const QString& name) -> std::optional<QString> {
            // With the screen gone or no function set, the answer is the same as for a cancelled
            // dialog. Calling an empty std::function would throw.
            return screen && save ? save(screen, name) : std::nullopt;
        },
        .chooseOpenPath = [screen, open = dialogs.open]() -> std::optional<QString> {
            return screen && open ? open(screen) : std::nullopt;
        },
        .showMessage = [screen](const QString& text) {
            if (NoticeHost* host = NoticeHost::of(screen))
                host->showNotice(text);
        },
        .stillShown = [screen] { return !screen.isNull(); },
    };
}

// --- picker ---

ProfilePickerDialog::ProfilePickerDialog(ProfileManager& manager, ProfileFileDialogs dialogs, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_manager(manager),
      m_dialogs(std::move(dialogs)),
      m_title(new ZorvaText(QString(), {}, this)),
      m_list(new QWidget),
      m_yourProfile(new ZorvaButton(ZorvaButton::Kind::Text, QString(), QStringLiteral("person"), this)),
      m_import(new ZorvaButton(ZorvaButton::Kind::Outlined, QString(), QStringLiteral("file_open"), this)),
      m_new(new ZorvaButton(ZorvaButton::Kind::Filled, QString(), QStringLiteral("person_add"), this))
{
    setObjectName(QStringLiteral("profilePicker"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_yourProfile->setObjectName(QStringLiteral("yourProfile"));
    m_import->setObjectName(QStringLiteral("importProfile"));
    m_new->setObjectName(QStringLiteral("newProfile"));
    connect(m_yourProfile, &QPushButton::clicked, this, [this] { run(openProfileWindow(this), u"profile window"_qs); });
    connect(m_import, &QPushButton::clicked, this, [this] {
        // The wrapper awaits the import and drops its result, since run takes a task without one.
        // It takes what it needs as parameters, not captures: the lambda object dies at the end of
        // this statement, while by-value parameters are kept in the coroutine's frame until it
        // ends.
        run([](ProfileManager& manager, ProfileFileUi ui) -> QCoro::Task<void> {
            co_await importProfile(manager, std::move(ui));
        }(m_manager, profileFileUi(this, m_dialogs)),
            u"import"_qs);
    });
    connect(m_new, &QPushButton::clicked, this,
            [this] { run(showProfileForm(this, m_manager, std::nullopt), u"new profile"_qs); });

    auto* column = new QVBoxLayout(this);
    // The right margin is 24 - 8 = 16. The list and the footer add the missing 8 themselves, so
    // rows and buttons end 24 from the edge while the close button and the scroll area reach
    // further out.
    column->setContentsMargins(kPadding, 12, kPadding - 8, kPadding);
    column->setSpacing(12);
    column->addLayout(headerRow(m_title, this));
    auto* listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(0, 0, 8, 0);
    listColumn->setSpacing(kRowGap);
    // Only the rows are inside the scroll area, and it takes the spare height, so the title and
    // the footer stay in view however many profiles there are.
    column->addWidget(new ZorvaScrollArea(m_list, this), 1);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 8, 0);
    footer->setSpacing(8);
    footer->addStretch(1);
    footer->addWidget(m_yourProfile);
    footer->addWidget(m_import);
    footer->addWidget(m_new);
    column->addLayout(footer);

    connect(&m_manager, &Observable::changed, this, &ProfilePickerDialog::scheduleBuild);
    // The first build is made directly, so rows() is filled when the constructor returns. restyle
    // then gives the title and the footer buttons their texts, which were created empty, and
    // requests another build.
    build();
    restyle();
}

void ProfilePickerDialog::run(QCoro::Task<void> task, const QString& what)
{
    // The label names the task, for example "profiles: rename". The caller does not wait, so a
    // click handler returns while the dialog or file work goes on.
    fireAndForget(std::move(task), QStringLiteral("profiles: ") + what);
}

void ProfilePickerDialog::restyle()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_title->setTextStyle(titleStyle(*this));
    m_title->setText(l10n.profilesTitle());
    m_yourProfile->setText(l10n.profilesYourProfile());
    m_yourProfile->setAccessibleName(l10n.profilesYourProfileLabel());
    m_import->setText(l10n.profilesImport());
    m_new->setText(l10n.profilesNew());
    // Rows take their texts and colours when they are made and have no way to update them, so a
    // new theme or language needs new rows.
    scheduleBuild();
}

void ProfilePickerDialog::scheduleBuild()
{
    // The build is requested, not run on the spot. It deletes the rows at once, and a change can
    // start in the click handler of a button inside one of those rows, which must return before
    // its button is destroyed.
    m_rebuild.request();
}

void ProfilePickerDialog::build()
{
    QLayout* list = m_list->layout();
    clearLayout(list, LayoutWidgets::deleteNow);
    // The entries point to widgets that were just deleted, so they must go too. For the same
    // reason, a pointer taken from rows() is not valid after a rebuild; callers have to read it
    // again.
    m_rows.clear();
    const QList<ProfileModel> profiles = m_manager.profiles();
    const std::optional<QString> active = m_manager.activeId();
    // Delete is offered only while another profile would remain: one profile gives no delete
    // button, two give one on both rows, the active one included. Without an active id the
    // comparison is false for every row, so each can be clicked.
    for (const ProfileModel& profile : profiles)
        list->addWidget(buildRow(profile, active == profile.id, profiles.size() > 1));
}

QWidget* ProfilePickerDialog::buildRow(const ProfileModel& profile, bool active, bool canDelete)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    Row row{.profileId = profile.id};
    // The row starts without a parent and gets the list as its parent when build adds it to the
    // layout. Its labels and buttons belong to the row, so deleting the row frees them all.
    auto* background = new RowBackground(active, nullptr);
    background->setObjectName(QStringLiteral("profileRow"));
    background->setAccessibleName(ProfileDisplayName::displayName(profile, l10n));
    row.row = background;
    auto* layout = new QHBoxLayout(background);
    layout->setContentsMargins(12, 10, 8, 10);
    layout->setSpacing(12);
    auto* avatar = new ProfileAvatar(kAvatarRadius, 32, background);
    avatar->showProfile(profile);
    avatar->setAccessibleName(l10n.profilesAvatarLabel());
    layout->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    ZorvaTextStyle nameStyle = scheme.text(ZorvaTextRole::TitleSmall);
    row.name = pickerLabel(ProfileDisplayName::displayName(profile, l10n), nameStyle, background);
    row.name->setObjectName(QStringLiteral("profileName"));
    row.role = pickerLabel(roleName(profile.role), scheme.text(ZorvaTextRole::BodySmall), background);
    texts->addWidget(row.name);
    texts->addWidget(row.role);
    layout->addLayout(texts, 1);
    if (active) {
        row.activeChip = new ActiveChip(background);
        layout->addWidget(row.activeChip, 0, Qt::AlignVCenter);
    } else {
        // The handler runs long after this call, when the profile reference may no longer be
        // valid, so it keeps a copy of the id. The rename, export and delete handlers copy the
        // whole profile for the same reason.
        const QString id = profile.id;
        connect(background, &QAbstractButton::clicked, this,
                [this, id] { runUserAction(this, m_manager.switchActiveProfile(id), u"profiles: switch"_qs); });
    }
    row.rename = iconButton(QStringLiteral("edit"), l10n.profilesRename(), scheme.ink, background);
    row.rename->setObjectName(QStringLiteral("rename"));
    connect(row.rename, &QAbstractButton::clicked, this,
            [this, profile] { run(showProfileForm(this, m_manager, profile), u"rename"_qs); });
    layout->addWidget(row.rename, 0, Qt::AlignVCenter);
    row.exportButton = iconButton(QStringLiteral("ios_share"), l10n.profilesExport(), scheme.ink, background);
    row.exportButton->setObjectName(QStringLiteral("export"));
    connect(row.exportButton, &QAbstractButton::clicked, this,
            [this, profile] { run(exportProfile(m_manager, profile, profileFileUi(this, m_dialogs)), u"export"_qs); });
    layout->addWidget(row.exportButton, 0, Qt::AlignVCenter);
    if (canDelete) {
        row.deleteButton = iconButton(QStringLiteral("delete_outline"), l10n.profilesDelete(), scheme.error, background);
        row.deleteButton->setObjectName(QStringLiteral("delete"));
        connect(row.deleteButton, &QAbstractButton::clicked, this, [this, profile] {
            // As with import, the wrapper drops the answer and receives everything as parameters,
            // because the lambda object is gone before the user has answered the confirmation.
            run([](QWidget* context, ProfileManager& manager, ProfileModel profile) -> QCoro::Task<void> {
                co_await confirmDeleteProfile(context, manager, std::move(profile));
            }(this, m_manager, profile),
                u"delete"_qs);
        });
        layout->addWidget(row.deleteButton, 0, Qt::AlignVCenter);
    }
    m_rows.append(row);
    return background;
}

// --- form ---

ProfileFormDialog::ProfileFormDialog(ProfileManager& manager, std::optional<ProfileModel> profile, QWidget* parent)
    : QWidget(parent),
      m_manager(manager),
      m_profile(std::move(profile)),
      m_name(new QLineEdit(this)),
      m_submit(new ZorvaButton(ZorvaButton::Kind::Filled, QString(), QString(), this)),
      m_cancel(new ZorvaButton(ZorvaButton::Kind::Text, QString(), QString(), this))
{
    setObjectName(QStringLiteral("profileForm"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Without a profile the form creates one. Only then do the role and gender chips exist; in
    // rename mode their pointers stay null.
    const bool create = !m_profile;
    auto* title = pickerLabel(create ? l10n.profileFormCreateTitle() : l10n.profileFormRenameTitle(), titleStyle(*this), this, 2);
    title->setObjectName(QStringLiteral("formTitle"));

    m_name->setObjectName(QStringLiteral("nameField"));
    // The limit holds for typed text and also for setText below, which cuts a longer name to fit.
    m_name->setMaxLength(kMaxNameLength);
    m_name->setPlaceholderText(l10n.profileFormName());
    m_name->setAccessibleName(l10n.profileFormName());
    if (!create)
        m_name->setText(m_profile->name);
    // Return and the submit button start the same coroutine; submit itself ignores a second start
    // while the first is at work.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { fireAndForget(submit(), u"profiles: form"_qs); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(16);
    column->addWidget(title);
    auto* nameLabel = pickerLabel(l10n.profileFormName(), scheme.text(ZorvaTextRole::LabelMedium), this);
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(6);
    nameColumn->addWidget(nameLabel);
    nameColumn->addWidget(m_name);
    column->addLayout(nameColumn);

    if (create) {
        // Exactly one chip of each pair is selected.
        const auto pair = [this, column](ZorvaChoiceChip*& first, ZorvaChoiceChip*& second, const QString& a,
                                         const QString& b) {
            // The first chip starts selected, so an untouched form creates a male student. Both
            // members must be assigned before the handlers below are connected, because the
            // handlers copy the pointers.
            first = new ZorvaChoiceChip(a, true, this);
            second = new ZorvaChoiceChip(b, false, this);
            // Setting both states outright also covers a click on the chip that is already
            // selected: it stays checked, so a pair can't end up with none.
            connect(first, &QAbstractButton::clicked, this, [first, second] {
                first->setChecked(true);
                second->setChecked(false);
            });
            connect(second, &QAbstractButton::clicked, this, [first, second] {
                second->setChecked(true);
                first->setChecked(false);
            });
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(first);
            row->addWidget(second);
            row->addStretch(1);
            column->addLayout(row);
        };
        pair(m_student, m_teacher, l10n.profileRoleStudent(), l10n.profileRoleTeacher());
        pair(m_male, m_female, l10n.profileGenderMale(), l10n.profileGenderFemale());
    }

    m_submit->setObjectName(QStringLiteral("submit"));
    m_submit->setText(create ? l10n.profileFormCreate() : l10n.commonSave());
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setText(l10n.commonCancel());
    connect(m_cancel, &QPushButton::clicked, this, [this] { dismiss(this); });
    connect(m_submit, &QPushButton::clicked, this, [this] { fireAndForget(submit(), u"profiles: form"_qs); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_submit);
    column->addLayout(buttons);
}

QCoro::Task<> ProfileFormDialog::submit()
{
    const QString name = m_name->text().trimmed();
    // A name of blanks only, such as three spaces, trims to nothing and leaves the form open for
    // another try. The flag stops a second Return or click during the wait, which would otherwise
    // create a second profile.
    if (name.isEmpty() || m_submitting)
        co_return;
    m_submitting = true;
    QPointer<ProfileFormDialog> self(this);
    ProfileManager& manager = m_manager;
    if (m_profile) {
        co_await manager.renameProfile(m_profile->id, name);
        // The user may have closed the form while the manager was working; the rename stands, and
        // there is nothing left to dismiss.
        if (self)
            dismiss(self);
        co_return;
    }
    // The chips are null in rename mode, so this has to stay below that branch's return. They are
    // read before the wait because they are destroyed with the form.
    const ProfileRole role = m_teacher->isChecked() ? ProfileRole::Teacher : ProfileRole::Student;
    const ProfileGender gender = m_female->isChecked() ? ProfileGender::Female : ProfileGender::Male;
    // Looked up while the form is still on screen. The sign-in dialog opens over this window,
    // since the form is dismissed before it.
    QPointer<QWidget> window = shownInWindow(this);
    const ProfileModel created = co_await manager.createProfile(name, role, gender);
    // Closing the form during the wait does not undo the new profile; it only skips the offer to
    // sign in.
    if (!self)
        co_return;
    dismiss(self);
    // From here the form may be destroyed, so only local variables are used, not members.
    if (window)
        co_await showProfileSignIn(window, created);
}

// --- openers ---

QCoro::Task<void> showProfilePicker(QWidget* context)
{
    co_await showProfilePicker(context, ProfileManager::instance(), ProfileFileDialogs::system());
}

QCoro::Task<void> showProfilePicker(QWidget* context, ProfileManager& manager, ProfileFileDialogs dialogs)
{
    ZorvaDialogOptions options;
    options.maxWidth = ProfilePickerDialog::kMaxWidth;
    // The builder copies the file dialogs but refers to the manager, which must live as long as
    // the picker is open.
    ZorvaDialog::Builder builder = [&manager, dialogs](ZorvaDialog&) { return new ProfilePickerDialog(manager, dialogs); };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    // Resumes when the picker closes. The result is ignored, as the picker's actions have gone to
    // the manager already.
    co_await std::move(shown);
}

QCoro::Task<void> showProfileForm(QWidget* context, ProfileManager& manager, std::optional<ProfileModel> profile)
{
    ZorvaDialogOptions options;
    options.maxWidth = ProfileFormDialog::kMaxWidth;
    ZorvaDialog::Builder builder = [&manager, profile](ZorvaDialog& dialog) {
        auto* form = new ProfileFormDialog(manager, profile);
        // Puts the cursor in the name field, so the user can type at once.
        dialog.setInitialFocus(form->nameField());
        return form;
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    co_await std::move(shown);
}

// The profile is taken by value and so lives in the coroutine's frame while the question is open,
// even if the row that asked is remade meanwhile.
QCoro::Task<bool> confirmDeleteProfile(QWidget* context, ProfileManager& manager, ProfileModel profile)
{
    ZorvaDialogOptions options;
    options.maxWidth = 440;
    ZorvaDialog::Builder builder = [](ZorvaDialog&) -> QWidget* {
        const AppLocalizations& l10n = AppLocalizations::of();
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("deleteProfileConfirmation"));
        const ZorvaScheme scheme = ZorvaScheme::of(*content);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 20);
        column->setSpacing(16);
        column->addWidget(pickerLabel(l10n.profileDeleteTitle(), titleStyle(*content), content, 2));
        auto* text = pickerLabel(l10n.profileDeleteText(), scheme.text(ZorvaTextRole::BodyMedium), content, 0);
        column->addWidget(text);
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.commonCancel(), QString(), content);
        cancel->setObjectName(QStringLiteral("cancel"));
        auto* remove = new ZorvaButton(ZorvaButton::Kind::Text, l10n.profilesDelete(), QString(), content);
        remove->setObjectName(QStringLiteral("confirmDelete"));
        remove->setTint(scheme.error);
        QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeWith(content, false); });
        QObject::connect(remove, &QPushButton::clicked, content, [content] { closeWith(content, true); });
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(cancel);
        buttons->addWidget(remove);
        column->addLayout(buttons);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> answer = co_await std::move(shown);
    // Only an explicit yes goes on. No answer at all and the cancel button's false both leave the
    // profile alone.
    if (!answer || !answer->toBool())
        co_return false;
    // The manager's own answer is passed on, so after a yes the result still depends on what it
    // reports.
    co_return co_await manager.deleteProfile(profile.id);
}

} // namespace zorva
