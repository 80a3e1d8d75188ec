/*
 * Shows the application's settings in a dialog whose body is made anew from the stored values at
 * each change. A click does not alter a widget for good: it writes to the settings service, the
 * service reports a change, scheduleBuild asks for a build, and build() replaces the body. State
 * that must outlast a build, such as a running update check, its result and the scroll position,
 * is therefore held outside the body's widgets or carried over. openSettings joins the window to
 * the application's services and to the other windows it leads to.
 */
#include "features/settings/settings_window.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/shown_in_window.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_setting_row.h"
#include "content/live/zorva_accounts.h"
#include "content/update/app_updates.h"
#include "features/app_update/app_update_window.h"
#include "features/notification_center/notification_center_screen.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_settings_window.h"
#include "features/profile/profile_avatar.h"
#include "features/profile/profile_picker.h"
#include "features/profile/profile_window.h"
#include "features/account/profile_sign_in.h"
#include "features/account/zorva_account_bar.h"
#include "features/settings/legal_document.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/app_version.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/logo_lockup.h"
#include "widgets/user_action.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tile_wrap.h"

#include <QBoxLayout>
#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <cmath>

namespace zorva {

namespace {

constexpr int kTitleIcon = 24;
constexpr int kSwatchLabelGap = 6;
constexpr int kSwatchBorder = 3;
constexpr int kSwatchCheck = 22;

ZorvaText* textLine(const QString& value, const ZorvaTextStyle& style, QWidget* parent, int maxLines = 0)
{
    auto* view = new ZorvaText(value, style, parent);
    // Zero sets no line limit; with a limit, text that does not fit ends in an ellipsis.
    if (maxLines > 0) {
        view->setMaxLines(maxLines);
        view->setOverflow(ZorvaTextOverflow::Ellipsis);
    }
    // Clicks pass through the text to whatever lies under it, so a press on a row's words still
    // reaches the row.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

// A list row: a leading icon, a title with an optional subtitle, and a trailing
// element (a chevron unless one is given). A click anywhere on it runs its action.
class SettingsRow : public ZorvaInkWell {
public:
    // A null `trailing` stands for the chevron. A widget that is given becomes the row's child, so
    // the caller must not delete it.
    SettingsRow(const QString& icon, const QString& title, const QString& subtitle, QWidget* trailing,
                QWidget* parent = nullptr)
        : ZorvaInkWell(0, parent)
    {
        // Colours and fonts are read once, here. A row has no restyling of its own and relies on
        // the window building a new one after a theme change.
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* leading = new ZorvaIconView(icon, SettingsWindow::kRowIcon, this);
        leading->setColor(scheme.primary);
        leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        ZorvaTextStyle titleStyle = scheme.text(ZorvaTextRole::TitleSmall);
        titleStyle.weight = 600;
        m_title = textLine(title, titleStyle, this, 2);
        m_title->setObjectName(QStringLiteral("rowTitle"));
        // Without a subtitle m_subtitle stays null, so subtitle() can return null and the layout
        // below gets a null third entry; the terms row is such a case.
        if (!subtitle.isEmpty()) {
            m_subtitle = textLine(subtitle, scheme.text(ZorvaTextRole::BodySmall), this, 2);
            m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
        }
        if (!trailing) {
            auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 22, this);
            chevron->setColor(scheme.hint);
            chevron->setMirroredInRightToLeft(true);
            chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
            trailing = chevron;
        }
        // A switch passed in keeps receiving its own mouse events, unlike the icon, the texts and
        // the chevron, which let them through.
        trailing->setParent(this);
        setLayout(new ZorvaSettingRow({leading, m_title, m_subtitle, trailing},
                                      {QMargins(SettingsWindow::kRowPaddingH, SettingsWindow::kRowPaddingV,
                                                SettingsWindow::kRowPaddingH, SettingsWindow::kRowPaddingV)}));
        setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
    }
    ZorvaText* subtitle() const { return m_subtitle; }

private:
    ZorvaText* m_title = nullptr;
    ZorvaText* m_subtitle = nullptr;
};

// A palette's swatch: its colour in a circle, with its label under it. The
// current palette's circle has a thick primary ring and a check mark.
class Swatch : public QAbstractButton {
public:
    Swatch(ZorvaPalette palette, bool selected, QWidget* parent) : QAbstractButton(parent), m_palette(palette)
    {
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The text has to be set before the accessible name, which is built from text().
        setText(paletteLabel(palette));
        const AppLocalizations& l10n = AppLocalizations::of();
        setAccessibleName(selected ? text() + l10n.commonListSeparator() + l10n.settingsSelected()
                                   : text());
        setObjectName(QStringLiteral("swatch_") + toName(palette));
    }
    ZorvaPalette palette() const { return m_palette; }

    QSize sizeHint() const override
    {
        // Rounding the line spacing up keeps a fraction from being cut: 17.2 takes 18 pixels. The
        // style depends on the checked state, so the hint does as well.
        return QSize(SettingsWindow::kSwatchWidth,
                     SettingsWindow::kSwatchSize + kSwatchLabelGap + int(std::ceil(labelStyle().lineSpacing())) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        const ZorvaPaletteSpec& spec = ZorvaEduTheme::specFor(m_palette);
        const double side = SettingsWindow::kSwatchSize;
        // The circle is centred in the width the swatch really gets, which may differ from its
        // size hint.
        const QRectF circle((width() - side) / 2, 1, side, side);
        if (isChecked())
            painter.setPen(QPen(scheme.primary, kSwatchBorder));
        else
            painter.setPen(QPen(scheme.divider, 1));
        painter.setBrush(spec.swatch);
        // A pen draws half its width on each side of the outline. Moving in by 1.5 for the 3-pixel
        // ring, or 0.5 for the thin one, keeps the stroke inside the circle's square, so both
        // states look equally large.
        const double inset = isChecked() ? kSwatchBorder / 2.0 : 0.5;
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
        if (hasFocus() || underMouse()) {
            painter.setPen(Qt::NoPen);
            // Focus wins over hover when both apply. The overlay is painted after the circle and
            // before the check mark, which therefore stays clear.
            painter.setBrush(hasFocus() ? scheme.focusOverlay : scheme.hoverOverlay);
            painter.drawEllipse(circle.adjusted(-3, -3, 3, 3));
        }
        if (isChecked()) {
            const QRectF check(circle.center().x() - kSwatchCheck / 2.0, circle.center().y() - kSwatchCheck / 2.0,
                               kSwatchCheck, kSwatchCheck);
            // The mark is white on a palette whose spec is dark and in the current theme's primary
            // colour on the others.
            ZorvaIcons::paint(painter, check, QStringLiteral("check"), spec.dark ? QColor(Qt::white) : scheme.primary);
        }
        const ZorvaTextStyle style = labelStyle();
        painter.setFont(style.font());
        painter.setPen(style.color);
        painter.drawText(QRectF(0, side + kSwatchLabelGap, width(), height() - side - kSwatchLabelGap),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
    }

private:
    ZorvaTextStyle labelStyle() const
    {
        // Used for measuring and for painting alike, so the label's height and its drawing agree.
        // It is worked out at each call and so follows the theme.
        ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::BodySmall);
        style.color = ZorvaScheme::of(*this).ink;
        if (isChecked())
            style.weight = 700;
        return style;
    }

    ZorvaPalette m_palette;
};

// The maker's logo on a white rounded tile.
class MakerLogo : public QWidget {
public:
    explicit MakerLogo(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(SettingsWindow::kLogoSize, SettingsWindow::kLogoSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The tile is white in every palette; the emblem is drawn 10 pixels in from its edges.
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
        LogoLockup::paintEmblem(painter, QRectF(rect()).adjusted(10, 10, -10, -10), false);
    }
};

// A card: a rounded, bordered surface holding its rows with thin dividers between them.
QWidget* card(const QList<QWidget*>& rows)
{
    // Takes rows without a parent and owns them through the layout. The box itself has no parent
    // yet; the caller has to put it into one.
    auto* box = new QFrame;
    box->setProperty("zorvaRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // A rule goes before each row but the first, so three rows get two rules and a single row
        // gets none.
        if (i > 0)
            column->addWidget(ZorvaRule::horizontal(1, 1, box));
        column->addWidget(rows[i]);
    }
    return box;
}

} // namespace

QString paletteLabel(ZorvaPalette palette)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // There is no default branch, so a compiler that checks enum switches can point out a palette
    // added without a label. The return after the switch covers a value outside the enum.
    switch (palette) {
    case ZorvaPalette::Zorva: return l10n.paletteZorva();
    case ZorvaPalette::Classic: return l10n.paletteClassic();
    case ZorvaPalette::Green: return l10n.paletteGreen();
    case ZorvaPalette::Blue: return l10n.paletteBlue();
    case ZorvaPalette::Light: return l10n.paletteLight();
    case ZorvaPalette::Warm: return l10n.paletteWarm();
    case ZorvaPalette::Dark: return l10n.paletteDark();
    }
    return {};
}

// The settings, prayer and updates services are kept by reference and must outlive the window.
// `profiles` and `accounts` may be null; without profiles there is no account card.
SettingsWindow::SettingsWindow(AppSettings& settings, ProfileManager* profiles, ZorvaAccounts* accounts,
                               PrayerSettings& prayer, AppUpdates& updates, QString runningVersion, Links links,
                               QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_settings(settings),
      m_profiles(profiles),
      m_accounts(accounts),
      m_prayer(prayer),
      m_updates(updates),
      m_runningVersion(std::move(runningVersion)),
      m_links(std::move(links)),
      m_title(new ZorvaText(QString(), {}, this)),
      m_bodyHolder(new QWidget(this))
{
    setObjectName(QStringLiteral("settingsWindow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* icon = new ZorvaIconView(QStringLiteral("settings"), kTitleIcon, this);
    icon->setColorRole(QPalette::Highlight);
    m_title->setObjectName(QStringLiteral("settingsTitle"));
    // Sets up the holder's layout, which build() clears and fills, so it must come before the
    // first build.
    layOutTitledWindow(this, icon, m_title, m_bodyHolder, kPadding);

    // Any change in these services leads to a rebuild of the whole body, not of one row. The
    // accounts are not connected here, because the account line follows its session by itself.
    connect(&m_settings, &Observable::changed, this, &SettingsWindow::scheduleBuild);
    connect(&m_prayer, &Observable::changed, this, &SettingsWindow::scheduleBuild);
    connect(&m_updates, &Observable::changed, this, &SettingsWindow::scheduleBuild);
    if (m_profiles)
        connect(m_profiles.data(), &Observable::changed, this, &SettingsWindow::scheduleBuild);
    // Called directly, so the body and the widget pointers exist when the constructor returns;
    // later builds go through scheduleBuild.
    build();
    restyle();
}

void SettingsWindow::restyle()
{
    ZorvaTextStyle title = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleLarge);
    m_title->setTextStyle(title);
    // The title lies outside the body that build() replaces, so a new language reaches it only
    // here.
    m_title->setText(AppLocalizations::of().settingsTitle());
    // Texts, fonts and colours are all made by the build.
    scheduleBuild();
}

void SettingsWindow::scheduleBuild()
{
    // Signal handlers ask here instead of calling build(): it deletes the old widgets at once, and
    // one of them may be the sender of the signal being handled.
    m_rebuild.request();
}

void SettingsWindow::open(QCoro::Task<void> task, const QString& what)
{
    // For tasks that open another window. The label goes with the task, for example "settings:
    // place".
    fireAndForget(std::move(task), QStringLiteral("settings: ") + what);
}

void SettingsWindow::write(QCoro::Task<void> task, const QString& what)
{
    // For changes to stored settings. Unlike open(), it runs the task as a user action of this
    // window.
    runUserAction(this, std::move(task), QStringLiteral("settings: ") + what);
}

void SettingsWindow::build()
{
    ++m_builds;
    // Read before the old scroll area is deleted below; the first build has none and starts at 0.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    QLayout* holder = m_bodyHolder->layout();
    clearLayout(holder, LayoutWidgets::deleteNow);
    // The widgets behind these pointers were just deleted. Clearing them all also leaves the
    // optional ones, such as the font selector, the update button and the outcome line, null when
    // this build does not make them.
    m_swatches.clear();
    m_language = m_font = nullptr;
    m_clock = nullptr;
    m_placeRow = m_notificationRow = m_termsRow = m_privacyRow = nullptr;
    m_profileButton = m_checkButton = m_updateNow = nullptr;
    m_signInButton = nullptr;
    m_accountBar = nullptr;
    m_accountSwitch = nullptr;
    m_outcome = nullptr;
    m_placeSubtitle = m_version = m_profileName = nullptr;

    const AppLocalizations& l10n = AppLocalizations::of();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);

    // Null means that there is no active profile; the gap is then left out together with the card.
    if (QWidget* account = buildAccountCard()) {
        column->addWidget(account);
        column->addSpacing(kSectionGap);
    }

    // Appearance: theme, language and, for an Arabic interface, the font.
    QList<QWidget*> appearance{buildThemeRow()};
    // Puts a control under its title instead of beside it. Leading alignment lets the control keep
    // its own width rather than stretch over the card.
    const auto controlRow = [this](const QString& title, QWidget* control) {
        auto* row = new QWidget;
        auto* rows = new QVBoxLayout(row);
        rows->setContentsMargins(kRowPaddingH, kRowPaddingV, kRowPaddingH, kRowPaddingV);
        rows->setSpacing(10);
        ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleSmall);
        style.weight = 600;
        rows->addWidget(textLine(title, style, row));
        rows->addWidget(control, 0, Qt::AlignLeading);
        return row;
    };
    // Segment 0 is Arabic and 1 is English; the handler below turns the index back into a locale
    // by the same order.
    m_language = new ZorvaSegmented({AppLocalizations::of().settingsLanguageArabic(), AppLocalizations::of().settingsLanguageEnglish()},
                                    m_settings.isArabic() ? 0 : 1);
    m_language->setObjectName(QStringLiteral("languageSelector"));
    connect(m_language, &ZorvaSegmented::chosen, this, [this](int index) {
        write(m_settings.setLocale(QLocale(index == 0 ? QLocale::Arabic : QLocale::English)), u"language"_qs);
    });
    appearance << controlRow(l10n.settingsLanguage(), m_language);
    if (m_settings.isArabic()) {
        // The order must match the names given to the selector, since the chosen index is looked
        // up in this array. Being static, it can be used in the handler without a capture, long
        // after this build has ended.
        static constexpr AppFont kFonts[] = {AppFont::Zain, AppFont::Almarai, AppFont::Thmanyah};
        // A stored font that is not among the three leaves the first one selected.
        int current = 0;
        for (int i = 0; i < 3; ++i)
            if (kFonts[i] == m_settings.font())
                current = i;
        m_font = new ZorvaSegmented({QStringLiteral("Zain"), QStringLiteral("Almarai"), QStringLiteral("Thmanyah")},
                                    current);
        m_font->setObjectName(QStringLiteral("fontSelector"));
        connect(m_font, &ZorvaSegmented::chosen, this,
                [this](int index) { write(m_settings.setFont(kFonts[index]), u"font"_qs); });
        appearance << controlRow(l10n.settingsAppFont(), m_font);
    }
    column->addWidget(buildSection(l10n.settingsAppearance(), appearance));
    column->addSpacing(kSectionGap);

    // Prayer times: the place and the menu-bar clock.
    const QString languageCode = m_settings.languageCode();
    // With no place stored, the row's subtitle invites the user to choose one.
    const QString place = m_prayer.place() ? m_prayer.place()->displayName(languageCode) : l10n.settingsChoosePlace();
    auto* placeRow = new SettingsRow(QStringLiteral("mosque"), l10n.settingsPrayerPlace(), place, nullptr);
    placeRow->setObjectName(QStringLiteral("placeRow"));
    m_placeSubtitle = placeRow->subtitle();
    connect(placeRow, &QAbstractButton::clicked, this, [this] {
        // A link may be left unset by whoever makes the window; the click then does nothing.
        if (m_links.prayerSettings)
            open(m_links.prayerSettings(this), u"place"_qs);
    });
    m_placeRow = placeRow;

    m_clock = new ZorvaSwitch(m_settings.taskbarPrayerClock());
    m_clock->setObjectName(QStringLiteral("clockSwitch"));
    m_clock->setAccessibleName(l10n.settingsTaskbarPrayerClockForHost());
    auto* clockRow = new SettingsRow(QStringLiteral("schedule"), l10n.settingsTaskbarPrayerClockForHost(),
                                     l10n.settingsTaskbarPrayerClockHintForHost(), m_clock);
    clockRow->setObjectName(QStringLiteral("clockRow"));
    // The stored flag is read at the time of the click, so the new value is the opposite of what
    // is in force then, not of what this build saw.
    const auto toggleClock = [this] {
        write(m_settings.setTaskbarPrayerClock(!m_settings.taskbarPrayerClock()), u"menu-bar clock"_qs);
    };
    // The switch is a button of its own and takes the clicks that land on it; the row gets the
    // rest. One click therefore runs one of the two connections, and the flag is not turned twice.
    connect(clockRow, &QAbstractButton::clicked, this, toggleClock);
    // Qt has already flipped a checkable button when clicked arrives, so it is put back first.
    // setChecked does not emit clicked, and so this handler does not call itself. If the write
    // fails, the switch still shows what is stored.
    connect(m_clock, &QAbstractButton::clicked, this, [this, toggleClock] {
        // The switch shows the stored flag; the build after the change moves it.
        m_clock->setChecked(m_settings.taskbarPrayerClock());
        toggleClock();
    });
    column->addWidget(buildSection(l10n.settingsPrayerTimes(), {placeRow, clockRow}));
    column->addSpacing(kSectionGap);

    auto* notifications = new SettingsRow(QStringLiteral("notifications"), l10n.settingsNotificationCenter(),
                                          l10n.settingsNotificationCenterHint(), nullptr);
    notifications->setObjectName(QStringLiteral("notificationRow"));
    connect(notifications, &QAbstractButton::clicked, this, [this] {
        // The link gets this window, because opening the notification center also closes the
        // settings.
        if (m_links.notificationCenter)
            open(m_links.notificationCenter(this), u"notifications"_qs);
    });
    m_notificationRow = notifications;
    column->addWidget(buildSection(l10n.settingsNotifications(), {notifications}));
    column->addSpacing(kSectionGap);

    auto* terms = new SettingsRow(QStringLiteral("description"), l10n.legalTerms(), QString(), nullptr);
    terms->setObjectName(QStringLiteral("termsRow"));
    // The legal windows need no link from outside; they open over this window, which stays open
    // beneath them.
    connect(terms, &QAbstractButton::clicked, this,
            [this] { open(showLegalDocument(this, LegalDocumentKind::Terms), u"terms"_qs); });
    auto* privacy = new SettingsRow(QStringLiteral("privacy_tip"), l10n.legalPrivacy(), QString(), nullptr);
    privacy->setObjectName(QStringLiteral("privacyRow"));
    connect(privacy, &QAbstractButton::clicked, this,
            [this] { open(showLegalDocument(this, LegalDocumentKind::Privacy), u"privacy"_qs); });
    m_termsRow = terms;
    m_privacyRow = privacy;
    column->addWidget(buildSection(l10n.settingsAbout(), {terms, privacy}));
    column->addSpacing(2 * kSectionGap);
    column->addWidget(buildCredit());
    column->addStretch(1);

    m_scroll = new ZorvaScrollArea(body);
    holder->addWidget(m_scroll);
    // A scroll bar limits a value to its range. Before the first layout the range may still be 0,
    // so a position of 300 would be lost here; hence the second, queued attempt.
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // The bar's range comes with the first layout; the place is kept until then.
    QMetaObject::invokeMethod(m_scroll, [scroll = QPointer<ZorvaScrollArea>(m_scroll), scrolled] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrolled);
    }, Qt::QueuedConnection);
}

// Takes over the rows: they pass to the card, and the card to the returned section, which the
// caller must place in a layout.
QWidget* SettingsWindow::buildSection(const QString& title, const QList<QWidget*>& rows)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kHeadingGap);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::TitleSmall);
    style.color = scheme.primary;
    style.weight = 700;
    auto* heading = textLine(title, style, section);
    heading->setObjectName(QStringLiteral("sectionHeading"));
    heading->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(heading);
    column->addWidget(card(rows));
    return section;
}

QWidget* SettingsWindow::buildThemeRow()
{
    auto* row = new QWidget;
    auto* rows = new QVBoxLayout(row);
    rows->setContentsMargins(kRowPaddingH, kRowPaddingV, kRowPaddingH, kRowPaddingV);
    rows->setSpacing(12);
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleSmall);
    style.weight = 600;
    rows->addWidget(textLine(AppLocalizations::of().settingsTheme(), style, row));
    auto* swatches = new QWidget(row);
    auto* wrap = new ZorvaTileWrap(kSwatchWidth, swatches);
    for (ZorvaPalette palette : kAllPalettes) {
        // The selection is fixed when the swatch is made; a new palette shows its mark through the
        // next build.
        auto* swatch = new Swatch(palette, palette == m_settings.palette(), swatches);
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch, palette] {
            // The click has already flipped the swatch, so it goes back to the stored state first.
            // A click on the current palette would otherwise remove its check mark, and no rebuild
            // would follow, since nothing is written for it.
            swatch->setChecked(palette == m_settings.palette());
            if (palette != m_settings.palette())
                write(m_settings.setPalette(palette), u"palette"_qs);
        });
        wrap->addWidget(swatch);
        m_swatches.append(swatch);
    }
    rows->addWidget(swatches);
    return row;
}

// Gives null without a profile manager or an active profile. The card holds the profile, its
// account line, the running version with the update controls, and the outcome of a check.
QWidget* SettingsWindow::buildAccountCard()
{
    const std::optional<ProfileModel> active = m_profiles ? m_profiles->activeProfile() : std::nullopt;
    if (!active)
        return nullptr;
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(kRowPaddingH, kRowPaddingH, kRowPaddingH, kRowPaddingH);
    column->setSpacing(12);

    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    auto* avatar = new ProfileAvatar(kAvatarRadius, 36, inner);
    avatar->showProfile(*active);
    first->addWidget(avatar, 0, Qt::AlignVCenter);
    m_profileName = textLine(ProfileDisplayName::displayName(*active, l10n), scheme.text(ZorvaTextRole::TitleMedium),
                         inner, 1);
    m_profileName->setObjectName(QStringLiteral("profileName"));
    first->addWidget(m_profileName, 1, Qt::AlignVCenter);
    auto* profileButton = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.settingsYourProfile(),
                                          QStringLiteral("person"), inner);
    profileButton->setObjectName(QStringLiteral("profileButton"));
    connect(profileButton, &QPushButton::clicked, this, [this] {
        // Tested again at the click, since the manager may have gone after the card was built.
        if (m_profiles)
            open(openProfileWindow(this, *m_profiles, Clock::system(), ProfileFileDialogs::system()), u"profile"_qs);
    });
    m_profileButton = profileButton;
    first->addWidget(profileButton, 0, Qt::AlignVCenter);
    column->addLayout(first);

    // The account line follows the profile's account session by itself, so a
    // sign-in or sign-out shows without the window being built again.
    ZorvaAccountSession* session = nullptr;
    if (m_accounts) {
        try {
            // Getting the session can throw. The card is built all the same, with a null session
            // handed to the account switch.
            session = &m_accounts->of(active->id);
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("settings: no account session: ") + QString::fromUtf8(error.what());
        }
    }
    const QString profileId = active->id;
    // The account switch calls this for a phase and may do so long after buildAccountCard has
    // returned, so the session and the profile's id are captured by value and no local is captured
    // by reference.
    const auto linePart = [this, session, profileId](ZorvaAccountSwitch::Phase phase) -> QWidget* {
        switch (phase) {
        case ZorvaAccountSwitch::Phase::Loading:
            // While the session loads, the line stays empty rather than offering a sign-in that
            // may not be needed.
            return nullptr;
        case ZorvaAccountSwitch::Phase::SignedIn:
            m_accountBar = new ZorvaAccountBar(session);
            return m_accountBar;
        case ZorvaAccountSwitch::Phase::SignedOut:
            break;
        }
        // Fetched again instead of using the outer variables of the same names, which are gone
        // when the switch calls later; the line also gets the language and colours of that moment.
        const AppLocalizations& l10n = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("noAccountLine"));
        auto* account = new QHBoxLayout(line);
        account->setContentsMargins(0, 0, 0, 0);
        account->setSpacing(8);
        auto* computer = new ZorvaIconView(QStringLiteral("computer"), 20, line);
        computer->setColor(scheme.hint);
        account->addWidget(computer, 0, Qt::AlignVCenter);
        auto* noAccount = textLine(l10n.settingsNoAccount(), scheme.text(ZorvaTextRole::BodyMedium), line, 2);
        noAccount->setObjectName(QStringLiteral("noAccount"));
        account->addWidget(noAccount, 1, Qt::AlignVCenter);
        auto* signIn = new ZorvaButton(ZorvaButton::Kind::Text, l10n.settingsSignIn(), QStringLiteral("login"), line);
        signIn->setObjectName(QStringLiteral("signInButton"));
        connect(signIn, &QPushButton::clicked, this, [this, profileId] {
            if (!m_profiles)
                return;
            // The profile is looked up by id at the click, so the sign-in gets its present data;
            // for a profile removed meanwhile nothing opens.
            for (const ProfileModel& profile : m_profiles->profiles())
                if (profile.id == profileId)
                    open(showProfileSignIn(this, m_accounts.data(), profile), u"sign in"_qs);
        });
        m_signInButton = signIn;
        account->addWidget(signIn, 0, Qt::AlignVCenter);
        return line;
    };
    m_accountSwitch = new ZorvaAccountSwitch(session, linePart, inner);
    column->addWidget(m_accountSwitch);
    column->addWidget(ZorvaRule::horizontal(1, 1, inner));

    // The version, always left to right, without its build number.
    auto* versionRow = new QHBoxLayout;
    versionRow->setSpacing(8);
    versionRow->addWidget(textLine(l10n.settingsVersion(), scheme.text(ZorvaTextRole::BodySmall), inner), 0,
                          Qt::AlignVCenter);
    // Takes what stands before the first plus sign: "1.4.2+37" gives "1.4.2", and a version
    // without a plus is kept whole.
    const QString version = m_runningVersion.section(QLatin1Char('+'), 0, 0);
    ZorvaTextStyle versionStyle = scheme.text(ZorvaTextRole::BodyMedium);
    versionStyle.weight = 700;
    m_version = textLine(arabicDigits(version, m_settings.isArabic()), versionStyle, inner);
    m_version->setObjectName(QStringLiteral("version"));
    m_version->setTextDirection(Qt::LeftToRight);
    versionRow->addWidget(m_version, 0, Qt::AlignVCenter);
    versionRow->addStretch(1);
    // m_checking belongs to the window, so a rebuild during a check, for instance after a theme
    // change, shows the ring again.
    if (m_checking) {
        // The ring stands where the button's icon was.
        auto* ring = new ZorvaProgressRing(ZorvaButton::kIconSize, inner);
        ring->setObjectName(QStringLiteral("checkingRing"));
        versionRow->addWidget(ring, 0, Qt::AlignVCenter);
    }
    auto* check = new ZorvaButton(ZorvaButton::Kind::Outlined,
                                  m_checking ? l10n.settingsChecking() : l10n.settingsCheckUpdates(),
                                  m_checking ? QString() : QStringLiteral("sync"), inner);
    check->setObjectName(QStringLiteral("checkUpdates"));
    // No check can be started while one is running, or while an update has progress to report or
    // is being installed.
    check->setEnabled(!m_checking && !m_updates.progress() && !m_updates.installing());
    connect(check, &QPushButton::clicked, this, [this] { open(checkForUpdates(), u"update check"_qs); });
    m_checkButton = check;
    versionRow->addWidget(check, 0, Qt::AlignVCenter);
    // The button exists only while the service has an offer, even one found before this window was
    // opened.
    if (m_updates.offer()) {
        auto* updateNow = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.updateNow(),
                                          QStringLiteral("install_desktop"), inner);
        updateNow->setObjectName(QStringLiteral("updateNow"));
        connect(updateNow, &QPushButton::clicked, this, [this] {
            if (m_links.appUpdate)
                open(m_links.appUpdate(this), u"update window"_qs);
        });
        m_updateNow = updateNow;
        versionRow->addWidget(updateNow, 0, Qt::AlignVCenter);
    }
    column->addLayout(versionRow);
    // Without anything to tell, no label is made and m_outcome stays null.
    if (const QString outcome = outcomeText(); !outcome.isEmpty()) {
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodySmall);
        style.color = m_updates.offer() ? ZorvaEduTheme::emeraldOn(palette()) : scheme.hint;
        m_outcome = textLine(outcome, style, inner, 2);
        m_outcome->setObjectName(QStringLiteral("updateOutcome"));
        column->addWidget(m_outcome);
    }
    return card({inner});
}

QString SettingsWindow::outcomeText() const
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // An offer comes before the result of the last check: if a version was found earlier and a new
    // check fails offline, the line still names that version.
    if (const std::optional<AppMacRelease>& offer = m_updates.offer())
        return l10n.settingsVersionAvailable(arabicDigits(offer->version, m_settings.isArabic()));
    // No check has finished in this window, or one is running now.
    if (!m_lastCheck)
        return {};
    switch (*m_lastCheck) {
    case UpdateCheck::current: return l10n.settingsUpToDate();
    case UpdateCheck::offline: return l10n.settingsCheckOffline();
    case UpdateCheck::noServer: return l10n.serverUnset();
    case UpdateCheck::failed: return l10n.settingsCheckFailed();
    // The offer itself is the message for this result and was handled above. Getting here means
    // that it is gone, so there is nothing to show.
    case UpdateCheck::available: return {};
    }
    return {};
}

QCoro::Task<void> SettingsWindow::checkForUpdates()
{
    // A second guard beside the disabled button, which is disabled only once the next build has
    // run.
    if (m_checking)
        co_return;
    m_checking = true;
    // The earlier outcome is dropped at the start, so it does not stand beside the ring as if it
    // were the new one.
    m_lastCheck.reset();
    scheduleBuild();
    // The window may be closed during the await; `self` turns null then, and no member may be used
    // after that.
    QPointer<SettingsWindow> self = this;
    AppUpdates& updates = m_updates;
    // Starting from `failed` means that an exception caught below leaves the right result without
    // a further assignment.
    UpdateCheck result = UpdateCheck::failed;
    try {
        result = co_await updates.checkNow();
    } catch (const std::exception& error) {
        logLine(QStringLiteral("settings: update check: ") + QString::fromUtf8(error.what()));
    }
    // A window closed meanwhile drops the result; the service keeps what it found.
    if (!self)
        co_return;
    // Reset after a failure as well as a success, because the exception was caught above;
    // otherwise the button would stay disabled for as long as the window is open.
    m_checking = false;
    m_lastCheck = result;
    scheduleBuild();
}

QWidget* SettingsWindow::buildCredit()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* credit = new QWidget;
    auto* column = new QVBoxLayout(credit);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    ZorvaTextStyle small = scheme.text(ZorvaTextRole::BodySmall);
    auto* by = textLine(l10n.settingsDevelopedBy(), small, credit);
    by->setAlignment(Qt::AlignHCenter);
    column->addWidget(by);
    auto* logo = new MakerLogo(credit);
    // The logo is painted and has no text of its own, so a screen reader gets the credit line as
    // its name.
    logo->setAccessibleName(l10n.settingsMakerCredit());
    column->addWidget(logo, 0, Qt::AlignHCenter);
    auto* line = textLine(l10n.settingsMakerCredit(), small, credit);
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
    return credit;
}

namespace {

// The notification center is a page of the navigator under the window: the
// settings window gets out of its way, and the page opens from where the
// settings were opened.
QCoro::Task<void> leaveForNotificationCenter(QWidget* settings, QPointer<QWidget> opener)
{
    // Dismissing may end the settings window, so `settings` is not used after this step.
    if (ZorvaDialog* dialog = ZorvaDialog::of(settings))
        dialog->dismiss();
    // The opener is watched by a QPointer because it can disappear while the settings are open;
    // nothing is opened then.
    if (opener)
        co_await openNotificationCenter(opener);
}

} // namespace

QCoro::Task<void> openSettings(QWidget* context)
{
    const QWidget* window = context ? shownInWindow(context) : nullptr;
    // At most one settings window stands over a given window: if one is already there, the call
    // ends at once and leaves it as it is.
    for (ZorvaDialog* dialog : ZorvaDialog::openOver(window))
        if (qobject_cast<SettingsWindow*>(dialog->content()))
            co_return;
    ZorvaDialogOptions options;
    options.maxWidth = SettingsWindow::kMaxWidth;
    SettingsWindow::Links links;
    links.prayerSettings = [](QWidget* settings) { return showPrayerSettings(settings); };
    // Remembers the widget that the settings were opened from, since the settings window itself
    // will be closed by the time the page opens.
    links.notificationCenter = [opener = QPointer<QWidget>(context)](QWidget* settings) {
        return leaveForNotificationCenter(settings, opener);
    };
    links.appUpdate = [](QWidget* settings) { return openAppUpdate(settings); };
    // Accounts are optional: where none are handed down to the context, the pointer is null and
    // the window is built without them.
    QPointer<ZorvaAccounts> accounts(handedDown<ZorvaAccounts*>(context).value_or(nullptr));
    // The links and the accounts pointer are captured by value, so the builder does not depend on
    // this function's locals. The window is made without a parent and returned to the dialog as
    // its content.
    ZorvaDialog::Builder builder = [links, accounts](ZorvaDialog&) {
        return new SettingsWindow(AppSettings::instance(), &ProfileManager::instance(), accounts.data(),
                                  PrayerSettings::instance(), AppUpdates::instance(), AppVersion::resolve(), links);
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    // The task stays open until the dialog closes; the dialog's result is not used.
    co_await std::move(shown);
}

} // namespace zorva
