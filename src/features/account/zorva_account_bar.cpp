/*
 * Shows and changes the account state of one session: a bar names the account and offers to sign
 * out, a dialog asks before the sign-out, and a switch exchanges its single view as the session
 * goes between loading, signed out and signed in. The bar and the switch both listen to the
 * session's changed signal and read the session anew in follow(), so neither needs data from the
 * signal. A sign-out confirmed from the bar comes back the same way: the bar hides and the switch
 * builds the signed-out view. The session is held in QPointers because it can end before the
 * widgets do.
 */
#include "features/account/zorva_account_bar.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>

namespace zorva {

namespace {

// Material icons have no Apple logo; the phone stands for it, as on the method button.
const QString kAccountBarAppleIcon = QStringLiteral("phone_iphone");
const QString kAccountBarAccountIcon = QStringLiteral("account_circle");

} // namespace

// --- bar ---

ZorvaAccountBar::ZorvaAccountBar(ZorvaAccountSession* session, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_session(session),
      m_icon(new ZorvaIconView(kAccountBarAccountIcon, kIconSize, this)),
      m_label(new ZorvaText(QString(), {}, this)),
      m_signOut(new ZorvaButton(ZorvaButton::Kind::Text, QString(), QString(), this))
{
    setObjectName(QStringLiteral("accountBar"));
    m_icon->setColorRole(QPalette::Highlight);
    m_label->setObjectName(QStringLiteral("accountLabel"));
    m_label->setMaxLines(1);
    m_label->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_signOut->setObjectName(QStringLiteral("signOut"));
    // The session is tested at the click, not when the bar is built, as it may have ended in
    // between.
    connect(m_signOut, &QPushButton::clicked, this, [this] {
        if (m_session)
            fireAndForget(confirmZorvaSignOut(this, *m_session), u"account: sign out"_qs);
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    // The label takes all the spare width, so a long account name is cut with an ellipsis and the
    // sign-out button keeps its place.
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    row->addWidget(m_signOut, 0, Qt::AlignVCenter);
    if (m_session)
        connect(m_session.data(), &Observable::changed, this, &ZorvaAccountBar::follow);
    // Through follow() this also sets the first label and visibility, so a bar without an account
    // starts hidden.
    restyle();
}

void ZorvaAccountBar::restyle()
{
    m_label->setTextStyle(ZorvaScheme::of(*this).text(ZorvaTextRole::BodyMedium));
    m_signOut->setText(AppLocalizations::of().zorvaAccountSignOut());
    // The label mixes a translated phrase with the account's name, so it has to be put together
    // again when the language changes.
    follow();
}

void ZorvaAccountBar::follow()
{
    // A missing session counts as having no account.
    const std::optional<ZorvaAccount> account = m_session ? m_session->account() : std::nullopt;
    // Hidden takes no room in a layout.
    setVisible(account.has_value());
    if (!account)
        return;
    m_icon->setName(account->method == ZorvaSignInMethod::apple ? kAccountBarAppleIcon : kAccountBarAccountIcon);
    m_icon->setIconStyle(account->method == ZorvaSignInMethod::apple ? ZorvaIconStyle::Rounded
                                                                     : ZorvaIconStyle::Outlined);
    // An account labelled Amina reads "Signed in as Amina" in English.
    m_label->setText(fillIn(AppLocalizations::of().zorvaAccountSignedInAs(), {{u"label", account->label()}}));
}

// --- sign-out confirmation ---

QCoro::Task<void> confirmZorvaSignOut(QWidget* context, ZorvaAccountSession& session)
{
    // The session may be destroyed while the dialog is open, and a plain reference could not show
    // that.
    QPointer<ZorvaAccountSession> guarded(&session);
    ZorvaDialogOptions options;
    ZorvaDialog::Builder builder = [](ZorvaDialog&) -> QWidget* {
        const AppLocalizations& l10n = AppLocalizations::of();
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("signOutConfirmation"));
        const ZorvaScheme scheme = ZorvaScheme::of(*content);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 20);
        column->setSpacing(16);
        auto* title = new ZorvaText(l10n.zorvaSignOutTitle(), scheme.text(ZorvaTextRole::TitleLarge), content);
        title->setObjectName(QStringLiteral("signOutTitle"));
        column->addWidget(title);
        auto* text = new ZorvaText(l10n.zorvaSignOutText(), scheme.text(ZorvaTextRole::BodyMedium), content);
        column->addWidget(text);
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.zorvaSignOutCancel(), QString(), content);
        cancel->setObjectName(QStringLiteral("cancel"));
        auto* signOut = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.zorvaAccountSignOut(), QString(), content);
        signOut->setObjectName(QStringLiteral("confirmSignOut"));
        // The connections have the content as their context, so they end with it.
        QObject::connect(cancel, &QPushButton::clicked, content, [content] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(content))
                dialog->done(false);
        });
        QObject::connect(signOut, &QPushButton::clicked, content, [content] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(content))
                dialog->done(true);
        });
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        buttons->addWidget(cancel);
        buttons->addWidget(signOut);
        column->addLayout(buttons);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    // The context widget is not used after this wait, so the bar that asked may be gone by the
    // time the answer comes.
    const std::optional<QVariant> answer = co_await std::move(shown);
    // Closing without a button gives no answer and Cancel gives false; both leave the account
    // signed in, as does a session that has ended.
    if (!answer || !answer->toBool() || !guarded)
        co_return;
    QCoro::Task<> signingOut = guarded->signOut();
    co_await std::move(signingOut);
}

// --- switch ---

ZorvaAccountSwitch::ZorvaAccountSwitch(ZorvaAccountSession* session, Builder builder, QWidget* parent)
    : QWidget(parent), m_session(session), m_builder(std::move(builder)), m_phase(phaseNow())
{
    setObjectName(QStringLiteral("accountSwitch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The first view is built here because follow() would return at once: m_phase already equals
    // the present phase. No phaseChanged is sent for it.
    if (m_builder)
        m_current = m_builder(m_phase);
    if (m_current)
        layout->addWidget(m_current);
    if (m_session) {
        // Connected before the load starts, so a change made during the read is not missed.
        connect(m_session.data(), &Observable::changed, this, &ZorvaAccountSwitch::follow);
        if (!m_session->loaded())
            fireAndForget(load(), u"account: load the session"_qs);
    }
}

ZorvaAccountSwitch::Phase ZorvaAccountSwitch::phaseNow() const
{
    if (!m_session)
        return Phase::SignedOut;
    // Asked before the account: until the session is read, a missing account does not mean signed
    // out, and a signed-in profile would briefly get the sign-in choices.
    if (!m_session->loaded())
        return Phase::Loading;
    return m_session->account() ? Phase::SignedIn : Phase::SignedOut;
}

QCoro::Task<> ZorvaAccountSwitch::load()
{
    // The switch may be destroyed while the load runs, so after the wait it is reached only
    // through this pointer.
    QPointer<ZorvaAccountSwitch> self(this);
    QPointer<ZorvaAccountSession> session = m_session;
    // Holds the error until follow() has run, so the view is brought up to date after a failed
    // load too; then it is thrown on to the caller.
    std::exception_ptr failure;
    try {
        QCoro::Task<> loading = session->load();
        co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    // The session may have said nothing when its read found no file.
    if (self)
        self->follow();
    if (failure)
        std::rethrow_exception(failure);
}

void ZorvaAccountSwitch::follow()
{
    const Phase phase = phaseNow();
    // The signal also comes for changes within a phase. Keeping the view then keeps what it holds,
    // such as a sign-in under way.
    if (phase == m_phase)
        return;
    // Set before the builder runs, so a follow() set off while the view is being built finds the
    // new phase and returns.
    m_phase = phase;
    if (m_current) {
        // The old view leaves the layout and is hidden at once but deleted later, because the
        // change may come from a button inside it whose click is still being handled.
        layout()->removeWidget(m_current);
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = m_builder ? m_builder(phase) : nullptr;
    if (m_current)
        layout()->addWidget(m_current);
    // Sent last, so a listener finds the new view already in place.
    emit phaseChanged(phase);
}

// The ring's holder has no parent; the caller must take it over, as the switch does by adding it
// to its layout.
QWidget* ZorvaAccountSwitch::loadingView()
{
    auto* holder = new QWidget;
    auto* centre = new QVBoxLayout(holder);
    centre->setContentsMargins(0, 8, 0, 8);
    centre->addWidget(new ZorvaProgressRing(36, holder), 0, Qt::AlignHCenter);
    return holder;
}

} // namespace zorva
