/*
 * Leads a new user through choosing a language, a greeting and signing in or going on as a guest,
 * inside a dialog that a gate widget opens over its child. The window keeps the current step and
 * the agreement flag, and build() remakes the page from them on a step change or a rebuild. The
 * guest button, the signed-in button and a completed sign-in all end in finish(), which stores the
 * accepted terms and closes the dialog. Much of the work is done in coroutines, which hold a
 * QPointer to their widget because it may be destroyed while they are suspended.
 */
#include "features/welcome/welcome_window.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "content/live/zorva_accounts.h"
#include "features/profile/profile_picker.h"
#include "features/account/zorva_account_bar.h"
#include "features/account/zorva_sign_in.h"
#include "widgets/logo_lockup.h"
#include "features/settings/legal_document.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/handed_down.h"
#include "widgets/motion.h"
#include "widgets/user_action.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>

namespace zorva {

namespace {

constexpr int kCardHeight = 84;
constexpr int kPointIcon = 22;
constexpr int kPointCircle = 44;

// Only the pointer to the code is kept, also in the copy each card holds, so it has to be a string
// literal or something else that lives as long as the program.
struct LanguageOption {
    const char* code;
    QString native;
    QString other;
};

// Built afresh on each call, because the names come from the language in force at that moment.
// chooseLanguage() calls it again after the switch for that reason.
QList<LanguageOption> languageOptions()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    return {{"ar", l10n.welcomeArabicNative(), l10n.welcomeArabicOther()},
            {"en", l10n.welcomeEnglishNative(), l10n.welcomeEnglishOther()}};
}

// The label lets mouse events through to whatever lies under it, so it can't take a click itself.
// The object name is set only when one is given.
ZorvaText* text(const QString& value, const ZorvaTextStyle& style, QWidget* parent, Qt::Alignment alignment,
                const char* name = nullptr)
{
    auto* view = new ZorvaText(value, style, parent);
    view->setAlignment(alignment);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (name)
        view->setObjectName(QString::fromLatin1(name));
    return view;
}

// The product's logo lockup, the dark variant in a dark scheme.
class Logo : public QWidget {
public:
    explicit Logo(QWidget* parent) : QWidget(parent)
    {
        const int height = WelcomeWindow::kLogoHeight;
        // The width follows from the fixed height and the aspect ratio: a 3:1 lockup 60 high would
        // be 180 wide. Any fraction is dropped, and containedIn() fits the drawing into the
        // result.
        setFixedSize(int(height * LogoLockup::kAspect.width() / LogoLockup::kAspect.height()), height);
        setAccessibleName(AppLocalizations::of().welcomeLogoLabel());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Light or dark is decided from the palette at paint time, so a palette change needs no
        // new widget.
        LogoLockup::paint(painter, LogoLockup::containedIn(QRectF(rect())), ZorvaEduTheme::isDark(palette()));
    }
};

// One language: its native name large, its name in the other language under it.
class LanguageCard : public QAbstractButton {
public:
    LanguageCard(const LanguageOption& option, bool selected, QWidget* parent) : QAbstractButton(parent), m_option(option)
    {
        // Being checkable, a card toggles itself on a click, before the clicked handler runs. The
        // handler in buildLanguagePage() has to allow for that.
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the card when the pointer enters or leaves, which the hover overlay in
        // paintEvent() depends on.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(kCardHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setObjectName(QStringLiteral("languageCard_") + QString::fromLatin1(option.code));
        setAccessibleName(option.native + QStringLiteral(", ") + option.other);
    }
    QString code() const { return QString::fromLatin1(m_option.code); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        // The pen is centred on the outline, so the 2 px border of a checked card reaches 1 px
        // outwards. Without this inset it would be cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(isChecked() ? QPen(scheme.primary, 2) : QPen(scheme.divider, 1));
        painter.setBrush(isChecked() ? withOpacity(scheme.primary, 0.10) : scheme.surface);
        painter.drawRoundedRect(box, 16, 16);
        // One overlay at a time: with both focus and hover, the focus colour wins.
        if (underMouse() || hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(hasFocus() ? scheme.focusOverlay : scheme.hoverOverlay);
            painter.drawRoundedRect(box, 16, 16);
        }
        ZorvaTextStyle native = scheme.text(ZorvaTextRole::TitleLarge);
        native.weight = isChecked() ? 800 : 600;
        ZorvaTextStyle other = scheme.text(ZorvaTextRole::BodySmall);
        const double nativeHeight = native.lineSpacing();
        const double otherHeight = other.lineSpacing();
        // The two lines are centred as one block. With line heights of 28 and 16 in the 84 high
        // card, the first starts at (84 - 28 - 16) / 2 = 20 and the second at 48.
        const double top = (height() - nativeHeight - otherHeight) / 2;
        painter.setFont(native.font());
        painter.setPen(native.color);
        painter.drawText(QRectF(0, top, width(), nativeHeight), Qt::AlignCenter, m_option.native);
        painter.setFont(other.font());
        painter.setPen(other.color);
        painter.drawText(QRectF(0, top + nativeHeight, width(), otherHeight), Qt::AlignCenter, m_option.other);
        if (isChecked()) {
            // The check mark sits in the top end corner.
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            // The icon is 22 wide and keeps 10 from the top and the end edge. In a card 200 wide
            // it starts at x = 168 and ends at 190; in a right-to-left layout the end is on the
            // left, so it starts at x = 10.
            const QRectF check(rtl ? 10 : width() - 32, 10, 22, 22);
            ZorvaIcons::paint(painter, check, QStringLiteral("check_circle"), scheme.primary);
        }
    }

private:
    LanguageOption m_option;
};

// An icon in a tinted circle, a bold title and a small explanation.
QWidget* point(const QString& icon, const QString& title, const QString& explanation)
{
    // Created without a parent; the page's column takes it over when the row is added.
    auto* row = new QWidget;
    const ZorvaScheme scheme = ZorvaScheme::of(*row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* circle = new QWidget(row);
    circle->setFixedSize(kPointCircle, kPointCircle);
    circle->setObjectName(QStringLiteral("pointCircle"));
    // The id selector keeps the background off the icon inside. A radius of 22 on a 44 px square
    // makes a full circle.
    circle->setStyleSheet(QStringLiteral("#pointCircle { background: %1; border-radius: %2px; }")
                              .arg(withOpacity(scheme.primary, 0.12).name(QColor::HexArgb))
                              .arg(kPointCircle / 2));
    auto* glyph = new ZorvaIconView(icon, kPointIcon, circle);
    glyph->setColor(scheme.primary);
    // The circle has no layout, so the icon is placed by hand, (44 - 22) / 2 = 11 from the left
    // and the top.
    glyph->move((kPointCircle - kPointIcon) / 2, (kPointCircle - kPointIcon) / 2);
    layout->addWidget(circle, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    ZorvaTextStyle bold = scheme.text(ZorvaTextRole::TitleSmall);
    bold.weight = 700;
    texts->addWidget(text(title, bold, row, Qt::AlignLeading, "pointTitle"));
    texts->addWidget(text(explanation, scheme.text(ZorvaTextRole::BodySmall), row, Qt::AlignLeading));
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

WelcomeWindow::WelcomeWindow(AppSettings& settings, ProfileManager& manager, ZorvaAccounts* accounts,
                             ProfileModel profile, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_settings(settings),
      m_manager(manager),
      m_profile(std::move(profile)),
      m_step(settings.languageChosen() ? Step::Greeting : Step::Language)
{
    // A failed lookup is only logged, so an account problem doesn't keep the welcome from opening.
    if (accounts) {
        try {
            m_session = &accounts->of(m_profile.id);
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("welcome: no account session: ") + QString::fromUtf8(error.what());
        }
    }
    setObjectName(QStringLiteral("welcomeWindow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

// Colours and texts are fixed in the widgets when a page is built, so a new style needs a new
// page, not just a repaint.
void WelcomeWindow::restyle()
{
    scheduleBuild();
}

void WelcomeWindow::scheduleBuild()
{
    m_rebuild.request();
}

// The new page replaces the old one at once and only its opacity is animated. Asking for the
// current step does nothing, so a repeated request neither rebuilds the page nor restarts the
// fade. With reduced motion the page simply appears.
void WelcomeWindow::goTo(Step step)
{
    if (step == m_step)
        return;
    m_step = step;
    build();
    // Every change of page cross-fades in.
    if (!m_page || Motion::instance().reduceMotion())
        return;
    auto* effect = new QGraphicsOpacityEffect(m_page);
    // Set before control returns to the event loop, so the page isn't painted once at full opacity
    // before the fade begins.
    effect->setOpacity(0);
    m_page->setGraphicsEffect(effect);
    // The controller is a child of the page, so a rebuild in mid-fade takes the animation away
    // together with the old page.
    auto* fade = new ZorvaAnimationController(kFadeMs, m_page);
    connect(fade, &ZorvaAnimationController::valueChanged, effect, [effect](double value) { effect->setOpacity(value); });
    // Setting a null effect makes Qt delete the old one, which also ends the value connection that
    // has the effect as its context. The page then paints directly again.
    connect(fade, &ZorvaAnimationController::finished, m_page, [page = m_page, fade] {
        page->setGraphicsEffect(nullptr);
        fade->deleteLater();
    });
    fade->forward();
}

// Makes a new page for m_step and drops the old one. What has to outlast a rebuild is therefore
// kept in the window or the settings: the tick in the agreement box, for example, is restored from
// m_agreed.
void WelcomeWindow::build()
{
    // These point into the old page. They are cleared first because each builder sets only the
    // ones its own page has, and setAgreed() and methodButtons() take a null pointer to mean that
    // the widget isn't there.
    m_cards.clear();
    m_continue = m_guest = nullptr;
    m_switch = nullptr;
    m_choices = nullptr;
    m_bar = nullptr;
    m_agreement = nullptr;
    m_terms = m_privacy = nullptr;
    m_title = nullptr;
    // The first call, from the constructor, has no page to remove. Later calls may come from a
    // click on a button of the old page, as with the greeting's "Continue", so deletion waits for
    // the event loop; deleting at once would destroy the button while it is still emitting. Hiding
    // the page keeps it out of sight until then.
    if (m_page) {
        layout()->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    QWidget* content = m_step == Step::Language ? buildLanguagePage()
                       : m_step == Step::Greeting ? buildGreeting()
                                                  : buildSignIn();
    auto* scroll = new ZorvaScrollArea(content, this);
    m_page = scroll;
    layout()->addWidget(scroll);
}

QWidget* WelcomeWindow::logo()
{
    // Has no parent yet; the layout it is added to gives it one.
    return new Logo(nullptr);
}

// A click on a card switches the language straight away through chooseLanguage(). "Continue" only
// confirms the language in force and moves on.
QWidget* WelcomeWindow::buildLanguagePage()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("languagePage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(12);
    column->addWidget(logo(), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    m_title = text(l10n.welcomeChooseLanguage(), scheme.text(ZorvaTextRole::HeadlineSmall), page, Qt::AlignHCenter,
                   "welcomeTitle");
    m_title->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(m_title);
    column->addWidget(text(l10n.welcomeChangeLater(), scheme.text(ZorvaTextRole::BodySmall), page, Qt::AlignHCenter));
    column->addSpacing(8);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    for (const LanguageOption& option : languageOptions()) {
        auto* card = new LanguageCard(option, m_settings.languageCode() == QLatin1String(option.code), page);
        const QString code = QString::fromLatin1(option.code);
        // The click has already toggled the card, so its mark is put back to match the stored
        // language. With "ar" stored, a click on "en" is unchecked again until the switch has gone
        // through, and a click on "ar" leaves it checked instead of clearing it.
        connect(card, &QAbstractButton::clicked, this, [this, card, code] {
            card->setChecked(code == m_settings.languageCode());
            runUserAction(this, chooseLanguage(code), u"welcome: language"_qs);
        });
        cards->addWidget(card, 1);
        m_cards.append(card);
    }
    column->addLayout(cards);
    column->addSpacing(12);
    m_continue = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.welcomeContinue(), QString(), page);
    m_continue->setObjectName(QStringLiteral("welcomeContinue"));
    connect(m_continue, &QPushButton::clicked, this, [this] { runUserAction(this, confirmLanguage(), u"welcome: language"_qs); });
    column->addWidget(m_continue);
    return page;
}

QWidget* WelcomeWindow::buildGreeting()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("greetingPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(12);
    column->addWidget(logo(), 0, Qt::AlignHCenter);
    m_title = text(l10n.welcomeTitle(), scheme.text(ZorvaTextRole::HeadlineSmall), page, Qt::AlignHCenter,
                   "welcomeTitle");
    column->addWidget(m_title);
    ZorvaTextStyle line = scheme.text(ZorvaTextRole::BodyMedium);
    line.color = scheme.hint;
    column->addWidget(text(l10n.welcomeLine(), line, page, Qt::AlignHCenter));
    column->addSpacing(8);
    column->addWidget(point(QStringLiteral("wifi_off"), l10n.welcomeOfflineTitle(), l10n.welcomeOfflineText()));
    column->addWidget(point(QStringLiteral("groups"), l10n.welcomeProfilesTitle(), l10n.welcomeProfilesText()));
    column->addWidget(point(QStringLiteral("lock"), l10n.welcomePrivacyTitle(), l10n.welcomePrivacyText()));
    column->addSpacing(12);
    m_continue = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.welcomeContinue(), QString(), page);
    m_continue->setObjectName(QStringLiteral("welcomeContinue"));
    // Nothing is stored on this page, so the step changes directly, without a coroutine.
    connect(m_continue, &QPushButton::clicked, this, [this] { goTo(Step::SignIn); });
    column->addWidget(m_continue);
    return page;
}

// The agreement panel stands above the account part, and m_agreed ties them together: the ways
// onward below stay disabled until the box is ticked.
QWidget* WelcomeWindow::buildSignIn()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("signInPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(12);
    auto* icon = new ZorvaIconView(QStringLiteral("account_circle"), 64, page);
    icon->setColor(scheme.primary);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_title = text(l10n.welcomeHowContinue(), scheme.text(ZorvaTextRole::HeadlineSmall), page, Qt::AlignHCenter,
                   "welcomeTitle");
    column->addWidget(m_title);
    ZorvaTextStyle explanation = scheme.text(ZorvaTextRole::BodyMedium);
    explanation.color = scheme.hint;
    column->addWidget(text(l10n.welcomeSignInText(), explanation, page, Qt::AlignHCenter));

    // The agreement: a tinted, bordered panel with the check box and the two documents.
    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("agreementPanel"));
    panel->setStyleSheet(QStringLiteral("#agreementPanel { background: %1; border: 1px solid %2; border-radius: 14px; }")
                             .arg(withOpacity(scheme.primary, 0.06).name(QColor::HexArgb),
                                  withOpacity(scheme.primary, 0.35).name(QColor::HexArgb)));
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(14, 12, 14, 8);
    panelColumn->setSpacing(6);
    auto* agreeRow = new QHBoxLayout;
    agreeRow->setSpacing(10);
    m_agreement = new QCheckBox(panel);
    m_agreement->setObjectName(QStringLiteral("agreement"));
    // Done before toggled is connected, so restoring the tick after a rebuild doesn't run
    // setAgreed() on a half-built page.
    m_agreement->setChecked(m_agreed);
    m_agreement->setAccessibleName(l10n.welcomeAgree());
    m_agreement->setCursor(Qt::PointingHandCursor);
    connect(m_agreement, &QCheckBox::toggled, this, [this](bool on) { setAgreed(on); });
    agreeRow->addWidget(m_agreement, 0, Qt::AlignTop);
    ZorvaTextStyle bold = scheme.text(ZorvaTextRole::BodyMedium);
    bold.weight = 700;
    auto* agreeText = new ZorvaText(l10n.welcomeAgree(), bold, panel);
    agreeRow->addWidget(agreeText, 1);
    panelColumn->addLayout(agreeRow);
    auto* documents = new QHBoxLayout;
    documents->setSpacing(4);
    documents->addStretch(1);
    auto* terms = new ZorvaButton(ZorvaButton::Kind::Text, l10n.legalTerms(), QStringLiteral("gavel"), panel);
    terms->setObjectName(QStringLiteral("termsButton"));
    connect(terms, &QPushButton::clicked, this,
            [this] { fireAndForget(showLegalDocument(this, LegalDocumentKind::Terms), u"welcome: terms"_qs); });
    auto* privacy = new ZorvaButton(ZorvaButton::Kind::Text, l10n.legalPrivacy(), QStringLiteral("privacy_tip"), panel);
    privacy->setObjectName(QStringLiteral("privacyButton"));
    connect(privacy, &QPushButton::clicked, this,
            [this] { fireAndForget(showLegalDocument(this, LegalDocumentKind::Privacy), u"welcome: privacy"_qs); });
    documents->addWidget(terms);
    documents->addWidget(privacy);
    documents->addStretch(1);
    panelColumn->addLayout(documents);
    m_terms = terms;
    m_privacy = privacy;
    column->addWidget(panel);

    // The account part follows the session: it is remade only when the session
    // loads, signs in or signs out, so a browser sign-in in progress carries on.
    m_switch = new ZorvaAccountSwitch(m_session, [this](ZorvaAccountSwitch::Phase phase) -> QWidget* {
        // The switch can call this after buildSignIn() has returned, when the session changes. It
        // therefore fetches the texts itself instead of using the outer function's reference.
        const AppLocalizations& l10n = AppLocalizations::of();
        switch (phase) {
        case ZorvaAccountSwitch::Phase::Loading:
            return ZorvaAccountSwitch::loadingView();
        case ZorvaAccountSwitch::Phase::SignedOut: {
            auto* guest = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.welcomeGuest(), QStringLiteral("person"));
            guest->setObjectName(QStringLiteral("guestButton"));
            // Takes the agreement as it is now. setAgreed() reaches only buttons that exist when
            // the box is toggled, so one made after the tick has to start enabled.
            guest->setEnabled(m_agreed);
            connect(guest, &QPushButton::clicked, this, [this] { fireAndForget(finish(), u"welcome: finish"_qs); });
            m_guest = guest;
            m_choices = new ZorvaSignInChoices(m_session, {ZorvaSignInMethod::google, ZorvaSignInMethod::apple},
                                               m_agreed, guest, [this](const ZorvaAccount& account) {
                                                   // A completed sign-in carries on by itself:
                                                   // signedIn() may rename the profile and then calls
                                                   // finish(), without a further click.
                                                   runUserAction(this, signedIn(account), u"welcome: signed in"_qs);
                                               });
            return m_choices;
        }
        case ZorvaAccountSwitch::Phase::SignedIn: {
            auto* holder = new QWidget;
            auto* column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(12);
            m_bar = new ZorvaAccountBar(m_session, holder);
            column->addWidget(m_bar);
            auto* next = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.welcomeContinue(), QString(), holder);
            next->setObjectName(QStringLiteral("welcomeContinue"));
            // As with the guest button, a view made after the tick has to start enabled.
            next->setEnabled(m_agreed);
            connect(next, &QPushButton::clicked, this, [this] { fireAndForget(finish(), u"welcome: finish"_qs); });
            m_continue = next;
            column->addWidget(next);
            return holder;
        }
        }
        // A phase without a case above gets no view.
        return nullptr;
    }, page);
    column->addWidget(m_switch);
    return page;
}

// Empty while there are no sign-in choices, as on the language and greeting pages.
QList<QAbstractButton*> WelcomeWindow::methodButtons() const
{
    return m_choices ? m_choices->methodButtons() : QList<QAbstractButton*>{};
}

// Brings the flag, the box and the buttons into line, whether the change comes from the box or
// from a caller. If the box differs, setChecked() emits toggled and this method runs again inside
// itself. By then the box matches, so the inner call only sets the buttons and the recursion ends
// after one level.
void WelcomeWindow::setAgreed(bool agreed)
{
    m_agreed = agreed;
    if (m_agreement && m_agreement->isChecked() != agreed)
        m_agreement->setChecked(agreed);
    if (m_guest)
        m_guest->setEnabled(agreed);
    if (m_choices)
        m_choices->setMethodsEnabled(agreed);
    // The signed-in page's "Continue" (the other pages' button needs no agreement).
    if (m_continue && m_step == Step::SignIn)
        m_continue->setEnabled(agreed);
}

// Switches the locale, then has the change announced to assistive technology. The code is taken by
// value because the coroutine still needs it after the wait, when a caller's string could be gone.
// Choosing the language already in force does nothing and announces nothing.
QCoro::Task<> WelcomeWindow::chooseLanguage(QString code)
{
    if (code == m_settings.languageCode())
        co_return;
    // The window may be destroyed while the locale is being set; from then on no member may be
    // touched.
    QPointer<WelcomeWindow> self(this);
    co_await m_settings.setLocale(QLocale(code));
    if (!self)
        co_return;
    // Said in the newly chosen language.
    for (const LanguageOption& option : languageOptions())
        if (code == QLatin1String(option.code))
            m_announcement = AppLocalizations::of().welcomeLanguageSelected().replace(u"{name}"_qs, option.native);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    // Set before the event is sent, so a screen reader that queries the window in response finds
    // the new text.
    setAccessibleDescription(m_announcement);
    QAccessible::updateAccessibility(&event);
}

// Works without any card having been clicked, so the language shown at the start can be accepted
// as it is. The page turns only after the confirmation has completed.
QCoro::Task<> WelcomeWindow::confirmLanguage()
{
    QPointer<WelcomeWindow> self(this);
    co_await m_settings.confirmLanguage();
    if (self)
        goTo(Step::Greeting);
}

// Does nothing without the agreement. The buttons are disabled in that case, but signedIn() also
// calls this, and the box may have been unticked while the sign-in was running. The "Continue" of
// the signed-in page then remains as the way on.
QCoro::Task<> WelcomeWindow::finish()
{
    if (!m_agreed || m_finishing)
        co_return;
    // Keeps a second call from starting while the acceptance is being stored, such as a double
    // click or a sign-in completing just after the guest button was pressed.
    m_finishing = true;
    QPointer<WelcomeWindow> self(this);
    co_await m_settings.acceptTerms();
    if (!self)
        co_return;
    // Cleared before closing, so finish() can run again if the window isn't inside a dialog and
    // therefore stays open.
    m_finishing = false;
    // Closing the dialog is what lets the waiting showWelcome() return.
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(true);
}

// Passes the account's name on to the profile where that is allowed, then finishes. A profile that
// is no longer in the list only skips the renaming.
QCoro::Task<> WelcomeWindow::signedIn(ZorvaAccount account)
{
    QPointer<WelcomeWindow> self(this);
    ProfileManager& manager = m_manager;
    // Trimmed first, so a name made up of spaces counts as empty and the profile keeps the name it
    // has.
    const QString name = account.name.trimmed();
    // Walks the manager's current list because m_profile is a copy from when the welcome was
    // opened, and its name may be out of date.
    for (const ProfileModel& profile : manager.profiles()) {
        if (profile.id != m_profile.id)
            continue;
        // Only a profile that still has the name it was given at first takes the account's.
        if (profile.name == kFirstProfileName && !name.isEmpty())
            co_await manager.renameProfile(profile.id, cappedProfileName(name));
        // Leaving the loop right after the wait matters: the rename may have changed the list, and
        // the window may be gone, so neither the iteration nor m_profile can be relied on any
        // more.
        break;
    }
    if (!self)
        co_return;
    co_await finish();
}

// Completes when the dialog has closed, or at once if there is no active profile. The dialog's
// result is not passed on, so callers learn only that the welcome is over.
QCoro::Task<void> showWelcome(QWidget* context, AppSettings& settings, ProfileManager& manager)
{
    const std::optional<ProfileModel> active = manager.activeProfile();
    if (!active)
        co_return;
    ZorvaDialogOptions options;
    options.maxWidth = WelcomeWindow::kMaxWidth;
    // Only finishing closes it: no click outside, no Escape.
    options.barrierDismissible = false;
    // Having no accounts object is allowed and gives null. The QPointer also turns null if the
    // object is destroyed before the builder runs, and the window then skips the session lookup.
    QPointer<ZorvaAccounts> accounts(handedDown<ZorvaAccounts*>(context).value_or(nullptr));
    // The profile is captured as a copy, but the settings and the manager by reference, so both
    // must still exist when the dialog calls the builder.
    ZorvaDialog::Builder builder = [&settings, &manager, accounts, profile = *active](ZorvaDialog&) {
        return new WelcomeWindow(settings, manager, accounts.data(), profile);
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    co_await std::move(shown);
}

// --- gate ---

WelcomeGate::WelcomeGate(AppSettings& settings, ProfileManager& manager,
                         std::function<QCoro::Task<>()> askNotifications, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_manager(manager),
      m_askNotifications(std::move(askNotifications)),
      m_due(settings.welcomeDue())
{
    setObjectName(QStringLiteral("welcomeGate"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// The gate owns its child: the old one is deleted immediately and the new one gets the gate as its
// parent through the layout. Null leaves the gate empty. The child passed in must not be the one
// already held.
void WelcomeGate::setChild(QWidget* child)
{
    delete m_child;
    m_child = child;
    if (child)
        layout()->addWidget(child);
}

// Only the first show starts run(); hiding and showing the gate again doesn't repeat the welcome
// or the question about notifications.
void WelcomeGate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // Set before the call is queued, so another show event arriving in between can't queue a
    // second one. The queued call is tied to the gate and is dropped if the gate is destroyed
    // first.
    m_started = true;
    // After the first frame: the home screen is drawn under the welcome.
    QMetaObject::invokeMethod(this, [this] { fireAndForget(run(), u"welcome gate"_qs); }, Qt::QueuedConnection);
}

// Waits for the welcome to close before asking about notifications, so the two don't compete for
// the user. The question doesn't depend on the welcome: it also comes when none was due or no
// profile is active, and is left out only if the gate is gone or no callback was given.
QCoro::Task<> WelcomeGate::run()
{
    QPointer<WelcomeGate> self(this);
    // m_due was read when the gate was constructed, so a change of the setting between then and
    // the first show has no effect here.
    if (m_due && m_manager.activeProfile()) {
        QCoro::Task<void> welcome = showWelcome(this, m_settings, m_manager);
        co_await std::move(welcome);
    }
    if (self && m_askNotifications)
        co_await m_askNotifications();
}

} // namespace zorva
