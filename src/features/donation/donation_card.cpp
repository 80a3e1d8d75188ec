/*
 * Shows the donation campaign either as a wide banner with picture, progress and button, or as a
 * compact row that is one large button. Both forms read campaign, banner and progress from the
 * shared store and build their body anew when the store, the language or the palette changes.
 * Showing the card starts the store's restore, and a banner also asks for an update when it comes
 * to the front. A click ends in the browser, at the campaign's address or the build's own donation
 * page. Completion is worked out before a body is built, since it decides what can be clicked.
 */
#include "features/donation/donation_card.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "utils/build_info.h"
#include "utils/clock.h"
#include "utils/donation_format.h"
#include "widgets/browser_link.h"
#include "widgets/motion.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_accessible.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zorva {

namespace {

// Picks which of the campaign's badge texts is shown; an interface that is not English counts as
// Arabic.
QString donationLanguage()
{
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

// The campaign picture cropped to fill its box, else the accent box with the giving hands.
class DonationPicture : public QWidget {
public:
    // Three sources are tried in turn: the campaign's banner, the bundled picture, then a plain
    // icon. Banner bytes that cannot be decoded leave the image null, so they fall through just
    // like a missing banner.
    explicit DonationPicture(const std::optional<QByteArray>& banner)
    {
        setObjectName(QStringLiteral("donationPicture"));
        setFixedSize(donation_ui::kPictureWidth, donation_ui::kPictureHeight);
        if (banner)
            m_image.loadFromData(*banner);
        if (m_image.isNull())
            m_image = AppPictures::picture(QStringLiteral("assets/images/ehsan.jpg"));
        // The icon is a child widget, so it appears on top of the accent colour that paintEvent
        // fills in for a null image.
        if (m_image.isNull()) {
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(tintedIcon(QStringLiteral("volunteer_activism"), Qt::white, 40), 0, Qt::AlignCenter);
        }
    }
    bool showsPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip rounds the corners for both outcomes, the picture and the plain accent box.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        painter.setClipPath(clip);
        if (m_image.isNull()) {
            painter.fillRect(rect(), donation_ui::kAccent);
            return;
        }
        // The picture is scaled in device pixels so it stays sharp on dense screens, and grows
        // until it covers the box. A 400x200 picture for a 100x100 box at ratio 2 has a 200x200
        // goal and stays 400x200. The source then starts at (400 - 200) / 2 = 100, which cuts 100
        // pixels from each side.
        const QImage scaled = m_image.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect source((scaled.width() - width() * devicePixelRatioF()) / 2, (scaled.height() - height() * devicePixelRatioF()) / 2,
                           width() * devicePixelRatioF(), height() * devicePixelRatioF());
        // The target is in widget units and the source in device pixels; the painter maps one to
        // the other.
        painter.drawImage(QRectF(rect()), scaled, source);
    }

private:
    QImage m_image;
};

// The share of the target collected, as a rounded bar.
class DonationBar : public QWidget {
public:
    explicit DonationBar(int percent) : m_percent(percent) { setFixedHeight(donation_ui::kBarHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme(palette());
        const double radius = height() / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(scheme.primary, 0.18));
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        // The filled part starts at the left edge: 25 percent of a 200 wide bar is 50 wide. In a
        // right-to-left layout it is moved to cover 150 to 200, so the bar grows from the side
        // where reading starts.
        QRectF filled(rect());
        filled.setWidth(width() * m_percent / 100.0);
        if (layoutDirection() == Qt::RightToLeft)
            filled.moveRight(width());
        painter.setBrush(scheme.primary);
        painter.drawRoundedRect(filled, radius, radius);
    }

private:
    int m_percent;
};

// A pill in the accent colour with a heart and the campaign's badge text.
QWidget* donationCasesBadge(const QString& text)
{
    // The badge has no parent yet and belongs to the layout's widget once the caller adds it. The
    // style rule is tied to the object name, so the border and background do not spread to the
    // icon and text inside.
    auto* badge = new QFrame;
    badge->setObjectName(QStringLiteral("donationCases"));
    badge->setAccessibleName(text);
    badge->setStyleSheet(QStringLiteral("#donationCases{background:#A4682A;border:1px solid rgba(255,255,255,90);border-radius:12px;}"));
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(10, 2, 10, 2);
    row->setSpacing(4);
    row->addWidget(tintedIcon(QStringLiteral("favorite"), Qt::white, 14));
    const ZorvaScheme scheme(badge->palette());
    row->addWidget(new ZorvaText(text, tintedTextStyle(scheme, ZorvaTextRole::LabelMedium, QColor(Qt::white), true)));
    return badge;
}

} // namespace

namespace donation_page {

// A campaign without an address of its own still leads somewhere: the page set in the build.
QString addressOf(const DonationCampaign& campaign)
{
    if (campaign.url)
        return campaign.url->toString();
    return QString::fromUtf8(buildinfo::donationPage());
}

// The campaign is taken by value because this coroutine can be suspended while the store moves on
// to another campaign; a reference could then show changed or dead data.
QCoro::Task<> open(QWidget* context, DonationCampaign campaign)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<> opening = BrowserLink::open(context, addressOf(campaign), l10n.mediaBrowserFailed(), l10n.donationOpenFailedTitle());
    co_await std::move(opening);
}

} // namespace donation_page

DonationCard::DonationCard(bool compact, DonationCampaignStore& store, Clock& clock, QWidget* parent)
    : QWidget(parent), m_compact(compact), m_store(store), m_clock(clock)
{
    setObjectName(compact ? QStringLiteral("donationRow") : QStringLiteral("donationBanner"));
    if (compact) {
        setFocusPolicy(Qt::NoFocus);
        // Read as one button that opens the page, as a click anywhere on the row does.
        markAccessibleButton(this, ZorvaAccessibleButton{.press = [this] { openPage(); },
                                                         .pressOffered = [this] { return !m_complete; },
                                                         .value = {},
                                                         .actions = {}});
    }
    // This layout must exist before the first rebuild, which casts layout() to a QVBoxLayout and
    // adds the body to it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    connect(&m_store, &Observable::changed, this, &DonationCard::rebuild);
    // The banner alone follows the motion setting, since being in front matters just for its
    // update check.
    if (!compact)
        connect(&Motion::instance(), &Observable::changed, this, &DonationCard::followFront);
    // The first body is built here and not on show, because texts() reads the body without a null
    // check.
    rebuild();
}

DonationCard::DonationCard(bool compact, QWidget* parent)
    : DonationCard(compact, DonationCampaignStore::instance(), Clock::system(), parent)
{
}

// The language asked for decides both the campaign title and the fallback headline, so the result
// can differ from the interface language. A campaign without a title in that language gets the
// standard headline, not its title in the other one.
QString DonationCard::headlineFor(bool english, const DonationCampaign& campaign)
{
    const QString language = english ? QStringLiteral("en") : QStringLiteral("ar");
    if (const std::optional<QString> title = campaign.titleFor(language))
        return *title;
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    return english ? l10n.donationHeadlineOther() : l10n.donationHeadlineArabic();
}

QStringList DonationCard::texts() const
{
    QStringList found;
    // Visibility is judged relative to the body, so the texts are found even while the card itself
    // is not on screen.
    for (const ZorvaText* text : m_body->findChildren<ZorvaText*>())
        if (text->isVisibleTo(m_body))
            found << text->text();
    return found;
}

void DonationCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the card reappears; the flag lets the restore start just
    // once per card.
    if (!m_restoring) {
        m_restoring = true;
        fireAndForget(m_store.restore(), QStringLiteral("[donation] restore"));
    }
    // The compact row stops here, so it shows what the store holds and never starts an update
    // check itself.
    if (m_compact)
        return;
    // The card is built before it is placed: its navigator is known once it shows.
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        connect(navigator, &ZorvaNavigator::routesChanged, this, &DonationCard::followFront, Qt::UniqueConnection);
    // The show itself can bring the card to the front with no route change to announce it, hence
    // the direct call. The connection above is unique because this handler runs on each show, and
    // repeated connections would call followFront several times per change.
    followFront();
}

// The card already counts as invisible here, so followFront notes that it left the front. Without
// this the next show would look like no change and skip the check.
void DonationCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_compact)
        followFront();
}

// In front means visible, with tickers enabled, and on the navigator's top screen. The card may be
// that screen or lie anywhere inside it; without a navigator or a top screen, the first two
// conditions decide.
bool DonationCard::isInFront() const
{
    if (!isVisible() || !Motion::instance().tickersEnabled())
        return false;
    const ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    const QWidget* top = navigator ? navigator->top() : nullptr;
    return !top || top == this || top->isAncestorOf(this);
}

void DonationCard::followFront()
{
    // This reacts to the change and not the state: going from behind to the front starts a check,
    // while a second route change with the card still in front does not. The state is stored in
    // both cases, so leaving arms the next check.
    const bool inFront = isInFront();
    // Only coming to the front checks; the store lets one check run at a time.
    if (inFront && !m_wasInFront)
        fireAndForget(m_store.checkForUpdate(), QStringLiteral("[donation] check"));
    m_wasInFront = inFront;
}

void DonationCard::rebuild()
{
    // A fresh body each time: the card is small, and the old one goes whole.
    if (m_body) {
        // Deletion waits for the event loop, so the old body is hidden at once; otherwise both
        // bodies would share the layout until then.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    // In the compact row the mouse passes through the body to the card, which handles the click
    // for its whole area. The banner keeps its mouse events, as its button needs them.
    m_body->setAttribute(Qt::WA_TransparentForMouseEvents, m_compact);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_body);
    // The old button dies with the old body, so the pointer is cleared first. It stays null for
    // the compact row and for a completed campaign.
    m_donate = nullptr;
    // Both builders read m_complete, so it is set before either runs. With a target of 1000, 999
    // collected is still open and 1000 or more is complete; a campaign without progress counts as
    // open.
    const std::optional<DonationProgress> progress = m_store.campaign().progressAt(m_clock.now());
    m_complete = progress && progress->collected >= progress->target;
    // A child made after its parent is already on screen stays hidden until it is shown, which is
    // the case on each later rebuild.
    m_body->show();
    if (m_compact)
        buildCompact();
    else
        buildBanner();
    update();
}

void DonationCard::buildBanner()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const DonationCampaign& campaign = m_store.campaign();
    const ZorvaScheme scheme(palette());
    auto* row = new QHBoxLayout(m_body);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addWidget(new DonationPicture(m_store.banner()), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(6);
    auto* headline = new ZorvaText(headlineFor(l10n.isEnglish(), campaign), tintedTextStyle(scheme, ZorvaTextRole::TitleMedium, std::nullopt, true));
    headline->setObjectName(QStringLiteral("donationHeadline"));
    headline->setMaxLines(2);
    headline->setOverflow(ZorvaTextOverflow::Ellipsis);
    words->addWidget(headline);
    words->addWidget(new ZorvaText(l10n.donationSubline(), tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.hint)));
    if (const std::optional<QString> cases = campaign.casesTextFor(donationLanguage()))
        words->addWidget(donationCasesBadge(*cases), 0, Qt::AlignLeading);
    words->addStretch(1);
    row->addLayout(words, 1);

    // The side column has a fixed width while the words take the rest, so a long headline wraps
    // within its own column and does not squeeze the bar.
    auto* side = new QWidget;
    side->setFixedWidth(donation_ui::kProgressColumn);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(8);
    // A campaign without progress loses the bar and the amounts but keeps the button below, so it
    // can still be donated to.
    if (const std::optional<DonationProgress> progress = campaign.progressAt(m_clock.now())) {
        sideColumn->addWidget(new DonationBar(progress->percent()));
        const QString amounts = fillIn(l10n.donationCollected(), {{u"collected", formatDonationAmount(progress->collected)},
                                                                 {u"target", formatDonationAmount(progress->target)}});
        sideColumn->addWidget(new ZorvaText(amounts + detailJoiner(!AppLocalizations::of().isEnglish()) + formatDonationPercent(progress->percent()),
                                            tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint)));
    }
    // A completed campaign gets a closing line in place of the button and browser note, leaving
    // the banner nothing to click.
    if (m_complete) {
        auto* done = new ZorvaText(l10n.donationComplete(), tintedTextStyle(scheme, ZorvaTextRole::TitleSmall, scheme.primary, true));
        done->setAlignment(Qt::AlignHCenter);
        sideColumn->addWidget(done);
    } else {
        m_donate = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.donationDonateNow(), QStringLiteral("volunteer_activism"));
        m_donate->setObjectName(QStringLiteral("donationDonate"));
        m_donate->setToolTip(l10n.donationBrowserNote());
        connect(m_donate, &QAbstractButton::clicked, this, &DonationCard::openPage);
        sideColumn->addWidget(m_donate);
        auto* note = new QHBoxLayout;
        note->addWidget(tintedIcon(QStringLiteral("public"), scheme.hint, 14), 0, Qt::AlignTop);
        note->addWidget(new ZorvaText(l10n.donationBrowserNote(), tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint)), 1);
        sideColumn->addLayout(note);
    }
    sideColumn->addStretch(1);
    row->addWidget(side);
    setCursor(Qt::ArrowCursor);
    setToolTip(QString());
}

void DonationCard::buildCompact()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const DonationCampaign& campaign = m_store.campaign();
    const ZorvaScheme scheme(palette());
    auto* row = new QHBoxLayout(m_body);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(tintedIcon(QStringLiteral("volunteer_activism"), scheme.primary, 28), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    // Kept in a variable because the same text also opens the row's accessible name at the end.
    const QString headlineText = headlineFor(l10n.isEnglish(), campaign);
    auto* headline = new ZorvaText(headlineText, tintedTextStyle(scheme, ZorvaTextRole::TitleSmall, std::nullopt, true));
    headline->setObjectName(QStringLiteral("donationHeadline"));
    headline->setMaxLines(2);
    headline->setOverflow(ZorvaTextOverflow::Ellipsis);
    words->addWidget(headline);
    if (const std::optional<DonationProgress> progress = campaign.progressAt(m_clock.now())) {
        // With 400 of 1000 collected the line names 600 as remaining. The clock is read again
        // here, after m_complete was set, so the sum may have passed the target in between; the
        // floor of 0 keeps a negative amount off the screen.
        const QString status = m_complete ? l10n.donationComplete()
                                          : fillIn(l10n.donationRemaining(),
                                                   {{u"amount", formatDonationAmount(std::max<qint64>(0, progress->target - progress->collected))}});
        auto* line = new ZorvaText(status, tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
        line->setMaxLines(1);
        line->setOverflow(ZorvaTextOverflow::Ellipsis);
        words->addWidget(line);
    }
    if (const std::optional<QString> cases = campaign.casesTextFor(donationLanguage()))
        words->addWidget(donationCasesBadge(*cases), 0, Qt::AlignLeading);
    if (!m_complete)
        words->addWidget(new ZorvaText(l10n.donationBrowserNote(), tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint)));
    row->addLayout(words, 1);
    if (!m_complete)
        row->addWidget(tintedIcon(QStringLiteral("open_in_new"), scheme.hint, 20), 0, Qt::AlignVCenter);
    // Cursor and tooltip belong to the card itself because the body lets the mouse through. They
    // are set in both states, so a campaign that completes while on show loses the hand and the
    // hint.
    setCursor(m_complete ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setToolTip(m_complete ? QString() : l10n.donationDonateNow());
    // The name is spoken for the whole row, and the browser note is added just while pressing it
    // would open the page.
    setAccessibleName(m_complete ? headlineText : headlineText + QStringLiteral(". ") + l10n.donationBrowserNote());
}

void DonationCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme(palette());
    painter.setPen(m_compact ? Qt::NoPen : QPen(scheme.divider, 1));
    painter.setBrush(m_compact ? withOpacity(scheme.primary, 0.08) : scheme.surface);
    // The half-unit inset keeps the 1 wide outline inside the widget, where its outer half would
    // otherwise be cut off at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), donation_ui::kRadius, donation_ui::kRadius);
}

void DonationCard::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // The click counts on release and inside the card, so a press that is dragged off the row
    // before letting go opens nothing. The banner is left out because its button does the opening.
    if (m_compact && !m_complete && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openPage();
}

void DonationCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The texts and the headline's language follow the interface; colours the palette.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuild();
}

// Shared by the banner's button, the row's click and the accessible press. The campaign is read
// from the store at that moment, so the page matches the latest one and not the one the body was
// built with.
void DonationCard::openPage()
{
    fireAndForget(donation_page::open(this, m_store.campaign()), QStringLiteral("[donation] open"));
}

QWidget* donationFooter(QWidget* parent)
{
    // The card is the compact form on the shared store and the system clock, held to reading
    // width. The holder is the widget to place or delete; the card goes with it.
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("donationFooter"));
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(16, 8, 16, 12);
    box->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, new DonationCard(true)));
    return holder;
}

} // namespace zorva
