/*
 * Builds the two password forms of the teacher lock and the two coroutines that put them into a
 * dialog and wait for the answer. A show function hands the dialog a builder, the form's buttons
 * start run() or unlock(), and those ask TeacherGate and close the dialog with true on success. A
 * refused password keeps the form open with an error text instead. Both forms hold the gate by
 * reference, so it must outlive them. While a gate call is pending, m_busy blocks a second one,
 * and a QPointer tells the resumed coroutine whether its form still exists.
 */
#include "features/classroom/teacher_lock_dialogs.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/teacher_gate.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

QLineEdit* lockPasswordField(const QString& label, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    return field;
}

// Starts hidden, so an empty line takes no room in the column until there is an error to show. The
// colour is taken from the parent's palette at the moment of the call.
ZorvaText* lockErrorText(QWidget* parent)
{
    ZorvaText* error = content_ui::text(QString(), ZorvaTextRole::BodySmall, ZorvaEduTheme::errorOn(parent->palette()), parent);
    error->setObjectName(u"lockError"_qs);
    error->hide();
    return error;
}

} // namespace

TeacherPasswordDialog::TeacherPasswordDialog(TeacherGate& gate, QString profileId, bool isProtected, QWidget* parent)
    : QWidget(parent), m_gate(gate), m_profileId(std::move(profileId)), m_protected(isProtected)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    column->addWidget(content_ui::text(isProtected ? l10n.classroomChangePassword() : l10n.classroomSetPassword(),
                                       ZorvaTextRole::TitleMedium, std::nullopt, this));
    column->addWidget(content_ui::text(l10n.classroomLockNote(), ZorvaTextRole::BodySmall,
                                       ZorvaScheme::of(*this).hint, this));
    // The current-password field here and the Remove button below exist just for a profile that
    // already has a lock. Without one, m_current and m_remove stay null, and currentField() and
    // removeButton() return null.
    if (isProtected) {
        m_current = lockPasswordField(l10n.classroomCurrentPassword(), this);
        m_current->setObjectName(u"currentPassword"_qs);
        column->addWidget(m_current);
    }
    m_new = lockPasswordField(l10n.classroomNewPassword(), this);
    m_new->setObjectName(u"newPassword"_qs);
    column->addWidget(m_new);
    m_error = lockErrorText(this);
    column->addWidget(m_error);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel = classroomCancelButton(this);
    row->addWidget(m_cancel);
    if (isProtected) {
        m_remove = new ZorvaButton(ZorvaButton::Kind::Text, l10n.classroomRemoveLock(), QString(), this);
        m_remove->setObjectName(u"removeLock"_qs);
        connect(m_remove, &QPushButton::clicked, this, [this] { fireAndForget(run(true), u"classroom lock"_qs); });
        row->addWidget(m_remove);
    }
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.classroomSavePassword(), QString(), this);
    m_save->setObjectName(u"savePassword"_qs);
    connect(m_save, &QPushButton::clicked, this, [this] { fireAndForget(run(false), u"classroom lock"_qs); });
    row->addWidget(m_save);
    column->addLayout(row);
}

void TeacherPasswordDialog::setBusy(bool busy)
{
    m_busy = busy;
    // m_remove is null when the profile has no lock yet, hence the check on each pointer. The
    // password fields stay enabled.
    for (QPushButton* button : {static_cast<QPushButton*>(m_cancel), static_cast<QPushButton*>(m_remove),
                                static_cast<QPushButton*>(m_save)})
        if (button)
            button->setEnabled(!busy);
}

void TeacherPasswordDialog::showError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// Serves both buttons: Save passes false, Remove passes true. A protected profile must first prove
// its current password, and the new password is looked at after that. A refused password shows an
// error and gives the buttons back; success leaves them disabled, since the dialog closes.
QCoro::Task<> TeacherPasswordDialog::run(bool remove)
{
    if (m_busy)
        co_return;
    // The form can be destroyed while this coroutine is suspended. After a co_await, members may
    // be touched again once this pointer has been found non-null.
    QPointer<TeacherPasswordDialog> alive(this);
    setBusy(true);
    showError(QString());
    const AppLocalizations& l10n = AppLocalizations::of();
    try {
        // m_protected was fixed in the constructor together with m_current, so the field is
        // non-null in this branch.
        if (m_protected) {
            QCoro::Task<bool> checking = m_gate.verify(m_profileId, m_current->text());
            const bool right = co_await std::move(checking);
            if (!alive)
                co_return;
            if (!right) {
                showError(l10n.classroomWrongPassword());
                setBusy(false);
                co_return;
            }
        }
        if (remove) {
            // The removal result is void, so failure can arrive just as an exception. No member is
            // used between this await and the shared alive check after the try block.
            QCoro::Task<> clearing = m_gate.clearPassword(m_profileId);
            co_await std::move(clearing);
        } else {
            QCoro::Task<bool> setting = m_gate.setPassword(m_profileId, m_new->text());
            const bool saved = co_await std::move(setting);
            if (!alive)
                co_return;
            // A false from setPassword() is reported as a password that is too short, with the
            // gate's own minimum put into the message, so text and rule cannot drift apart.
            if (!saved) {
                const QString count = classroomDigits(QString::number(TeacherGate::kMinimumLength));
                showError(fillIn(l10n.classroomShortPassword(), {{u"count", count}}));
                setBusy(false);
                co_return;
            }
        }
    } catch (...) {
        // Gives the buttons back so the user can try again, then passes the exception on to
        // fireAndForget(), which started this coroutine from the click.
        if (alive)
            setBusy(false);
        throw;
    }
    if (!alive)
        co_return;
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(true);
}

// One field serves two purposes. Normally it takes the current password; with a damaged record it
// takes a new one, and the title, placeholder and button text change with it. m_damaged keeps the
// choice for unlock().
TeacherUnlockDialog::TeacherUnlockDialog(TeacherGate& gate, QString profileId, bool damaged, QWidget* parent)
    : QWidget(parent), m_gate(gate), m_profileId(std::move(profileId)), m_damaged(damaged)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(TeacherPasswordDialog::kPadding, TeacherPasswordDialog::kPadding,
                               TeacherPasswordDialog::kPadding, TeacherPasswordDialog::kPadding);
    column->setSpacing(TeacherPasswordDialog::kGap);
    ZorvaText* title = content_ui::text(damaged ? l10n.classroomLockDamagedTitle() : l10n.classroomUnlockTitle(),
                                        ZorvaTextRole::TitleMedium, std::nullopt, this);
    title->setObjectName(u"unlockTitle"_qs);
    column->addWidget(title);
    if (damaged) {
        ZorvaText* body = content_ui::text(l10n.classroomLockDamagedBody(), ZorvaTextRole::BodyMedium,
                                           ZorvaScheme::of(*this).hint, this);
        body->setObjectName(u"unlockDamaged"_qs);
        column->addWidget(body);
    }
    m_field = lockPasswordField(damaged ? l10n.classroomNewPassword() : l10n.classroomCurrentPassword(), this);
    m_field->setObjectName(u"unlockPassword"_qs);
    column->addWidget(m_field);
    m_error = lockErrorText(this);
    column->addWidget(m_error);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel = classroomCancelButton(this);
    m_unlock = new ZorvaButton(ZorvaButton::Kind::Filled, damaged ? l10n.classroomResetLock() : l10n.classroomUnlock(),
                               QString(), this);
    m_unlock->setObjectName(u"unlockButton"_qs);
    connect(m_unlock, &QPushButton::clicked, this, [this] { fireAndForget(unlock(), u"classroom unlock"_qs); });
    // Enter does the same as the button. setBusy() does not disable the field, so Enter can still
    // arrive during a check; the m_busy test in unlock() is what turns it away.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { fireAndForget(unlock(), u"classroom unlock"_qs); });
    row->addWidget(m_cancel);
    row->addWidget(m_unlock);
    column->addLayout(row);
}

void TeacherUnlockDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_cancel->setEnabled(!busy);
    m_unlock->setEnabled(!busy);
}

QCoro::Task<> TeacherUnlockDialog::unlock()
{
    if (m_busy)
        co_return;
    QPointer<TeacherUnlockDialog> alive(this);
    setBusy(true);
    m_error->hide();
    bool right = false;
    try {
        // Both calls give a bool, so the rest of the method is shared: false means a wrong
        // password for verify() and is reported as a too short one for resetDamaged().
        QCoro::Task<bool> checking =
            m_damaged ? m_gate.resetDamaged(m_profileId, m_field->text()) : m_gate.verify(m_profileId, m_field->text());
        right = co_await std::move(checking);
    } catch (...) {
        if (alive)
            setBusy(false);
        throw;
    }
    // Must come before any member is used, as the form may have been closed during the wait.
    if (!alive)
        co_return;
    ZorvaDialog* dialog = ZorvaDialog::of(this);
    if (right && dialog) {
        dialog->done(true);
        co_return;
    }
    setBusy(false);
    const AppLocalizations& l10n = AppLocalizations::of();
    m_error->setText(m_damaged ? fillIn(l10n.classroomShortPassword(),
                                        {{u"count", classroomDigits(QString::number(TeacherGate::kMinimumLength))}})
                               : l10n.classroomWrongPassword());
    m_error->show();
}

QCoro::Task<bool> showTeacherPasswordDialog(QWidget* context, TeacherGate& gate, QString profileId, bool isProtected)
{
    ZorvaDialog::Builder builder = [&gate, profileId, isProtected](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new TeacherPasswordDialog(gate, profileId, isProtected);
        // The first field to fill in gets the focus. currentField() is null for an unprotected
        // profile, so the choice has to follow the same flag that the form was built with.
        dialog.setInitialFocus(isProtected ? content->currentField() : content->newField());
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder));
    const std::optional<QVariant> result = co_await std::move(showing);
    // An empty result, from a dialog closed without an answer, counts as false; the value is read
    // after that test. The true that run() hands to done() comes out here.
    co_return result && result->toBool();
}

QCoro::Task<bool> showTeacherUnlockDialog(QWidget* context, TeacherGate& gate, QString profileId, bool damaged)
{
    // The profile id is copied into the builder while the gate is captured by reference, so the
    // gate has to live until the dialog has closed.
    ZorvaDialog::Builder builder = [&gate, profileId, damaged](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new TeacherUnlockDialog(gate, profileId, damaged);
        dialog.setInitialFocus(content->field());
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder));
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return result && result->toBool();
}

} // namespace zorva
