/*
 * Puts the home screen together: a scrolling column with the logo, the band of three cards, the
 * service grid and optional banners, under two corners of buttons. A ticker asks the prayer day to
 * renew itself and hands its data and the current time to the band cards, and it runs only while
 * the home can be seen. The service grid is worked out from the available features and rebuilt
 * only when categories or language change. Taps go through a table of openers, and a missing
 * opener leads to a notice. makeHomeShell at the end fills all this with the application's own
 * services.
 */
#include "app/home/home_shell.h"
#include "base_ui/shown_in_window.h"
#include "base_ui/zorva_dialog.h"

#include "platform/app_shell.h"
#include "platform/data_protection.h"
#include "content/live/zorva_accounts.h"
#include "features/profile/profile_picker.h"
#include "features/read_teacher/read_teacher_screen.h"
#include "features/account/profile_sign_in.h"
#include "features/account/zorva_account_bar.h"

#include "base/async.h"
#include "widgets/floating_lockup.h"
#include "features/adhkar/adhkar_screen.h"
#include "features/adhkar/reward_adhkar.h"
#include "features/adhkar/ruqyah_guide.h"
#include "features/cards/card_maker_screen.h"
#include "features/cards/greeting_cards_screen.h"
#include "features/notification_center/notification_center_screen.h"
#include "features/content_status/content_status_screen.h"
#include "features/downloads/downloads_screen.h"
#include "features/journal/personal_dua_journal_screen.h"
#include "features/listening/listening_screen.h"
#include "features/listening/my_downloads_screen.h"
#include "features/mushaf/quran_entry_screen.h"
#include "features/braem/braem_screens.h"
#include "features/prayer_mushaf/prayer_mushaf_screens.h"
#include "features/tasmee/tasmee_screens.h"
#include "features/challenge/challenge_screen.h"
#include "features/challenges/challenges_screen.h"
#include "features/search/search_screen.h"
#include "features/arabic_language/arabic_language_screen.h"
#include "features/audio_tafsir/audio_tafsir_screen.h"
#include "features/asbab/asbab_screen.h"
#include "features/contests/contests_screen.h"
#include "features/tadabbur/tadabbur_repository.h"
#include "features/tadabbur/tadabbur_screens.h"
#include "content/live/khair_invitations.h"
#include "features/khair_race/khair_invitation_dot.h"
#include "features/khair_race/khair_race_screen.h"
#include "features/quran_topics/quran_topics_screen.h"
#include "features/memorization/memorization_screen.h"
#include "features/mistakes/mistake_review_screen.h"
#include "features/tasbih/screens/tasbih_screen.h"
#include "features/worship_tracker/worship_tracker_screen.h"
#include "features/hadith_check/hadith_check_screen.h"
#include "features/library/akhlaq/akhlaq_screen.h"
#include "features/library/encyclopedia/encyclopedia_catalog.h"
#include "features/library/encyclopedia/encyclopedia_screen.h"
#include "features/library/fiqh/fiqh_screen.h"
#include "features/fatwa/fatwa_screen.h"
#include "features/prophetic_medicine/prophetic_medicine_screen.h"
#include "features/seerah/seerah_screen.h"
#include "features/library/hadith/hadith_screen.h"
#include "features/library/teaching_content_screen.h"
#include "features/zorva_library/library_screen.h"
#include "features/prayer/how_to_pray_screens.h"
#include "features/qiyam/muqantirin_screen.h"
#include "features/media/haramain_screens.h"
#include "features/donation/donation_card.h"
#include "features/manabir/manabir_screen.h"
#include "features/dawah/dawah_screens.h"
#include "features/media/lectures_screen.h"
#include "features/media/media_hub_screen.h"
#include "features/media/radio_screen.h"
#include "features/media/readings_screen.h"
#include "features/mutashabihat/mutashabihat_screen.h"
#include "features/quiz/quiz_hub_screen.h"
#include "features/tajweed/tajweed_screens.h"
#include "features/ramadan_qada/ramadan_qada_screen.h"
#include "features/zakat/zakat_calculator_screen.h"
#include "app/home/category_window.h"
#include "app/home/home_corner_buttons.h"
#include "app/home/home_metrics.h"
#include "app/home/patterned_card.h"
#include "app/home/service_card.h"
#include "app/home/service_categories.h"
#include "widgets/tinted_picture.h"
#include "app/school/school_hub.h"
#include "app/startup_context.h"
#include "app/startup_report.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/content_watch.h"
#include "content/update/app_updates.h"
#include "content/live/announcements_source.h"
#include "features/announcements/announcements_window.h"
#include "features/calendar/hijri_calendar_screen.h"
#include "features/calendar/islamic_occasions.h"
#include "features/calendar_events/appointment_widgets.h"
#include "features/app_update/app_update_window.h"
#include "features/prayer_times/prayer_day.h"
#include "features/profile/profile_picker.h"
#include "features/settings/settings_window.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "utils/clock.h"
#include "widgets/feature_unavailable.h"
#include "widgets/motion.h"
#include "widgets/zorva_fit_height.h"
#include "widgets/zorva_fit_tile_grid.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_layout_support.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QTimeZone>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// Centres a child narrower than the column. A box layout asks its items for their
// height at the whole column's width, whatever their maximum width; a child that wraps
// its text at its own width would then be given too little height, and its last lines
// would fall off the bottom of the page.
class NarrowCentred : public QWidget {
public:
    // Takes the child over as its own and reports a height that depends on width, so that the
    // column asks heightForWidth before it sets this row's height.
    NarrowCentred(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child)
    {
        child->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Measures the child at the width resizeEvent will really give it. Rounding up matters: a
        // text 40.2 high needs 41 pixels, and 40 would cut its last line.
        return int(std::ceil(heightAtWidth(*m_child, childWidth(width))));
    }
    QSize sizeHint() const override
    {
        const int width = std::min(m_child->sizeHint().width(), m_child->maximumWidth());
        return QSize(width, heightForWidth(width));
    }
    // Lets the column shrink past the child's own minimum; childWidth narrows the child along with
    // it.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // In a column of 1000, a child with a maximum width of 720 gets 720 and starts at x 140;
        // in a column of 500 it gets all 500 and starts at 0.
        const int width = childWidth(this->width());
        m_child->setGeometry((this->width() - width) / 2, 0, width, height());
    }

private:
    int childWidth(int width) const { return std::max(0, std::min(width, m_child->maximumWidth())); }

    QWidget* m_child;
};

// The prayer card at flex 2 beside the calendar and moment cards in one row
// when the band is wide enough; otherwise the prayer card alone above the other two.
class TopBand : public QWidget {
public:
    // Takes the three cards in the order prayer, calendar, moment and becomes their parent. No
    // layout is involved: placeCards sets their geometry by hand, and heightForWidth tells the
    // surrounding column how much room that takes.
    TopBand(QList<PatternedCard*> cards, double textScale, QWidget* parent)
        : QWidget(parent), m_cards(std::move(cards)), m_scale(textScale)
    {
        for (PatternedCard* card : m_cards)
            card->setParent(this);
        // Its height comes from its width; a fixed policy would hold it to the size hint's.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Has to agree with placeCards, which asks home::topBand the same question. Both rows of
        // the stacked form have the same height, so with a row height of 300 and a gap of 20 the
        // band needs 620.
        const home::TopBand band = home::topBand(width, m_scale);
        return int(std::ceil(band.oneRow ? band.height : 2 * band.height + home::kBandGap));
    }
    QSize sizeHint() const override
    {
        constexpr int kWidth = 900;
        return QSize(kWidth, heightForWidth(kWidth));
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeCards(); }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // A change of language turns the band over without changing its size.
        if (event->type() == QEvent::LayoutDirectionChange)
            placeCards();
    }

private:
    void placeCards()
    {
        // The places below are written for exactly three cards. buildColumn keeps to that by
        // adding a card even where a maker is missing.
        if (m_cards.size() != 3)
            return;
        const double w = width();
        const home::TopBand band = home::topBand(w, m_scale);
        const double h = band.height;
        const double gap = home::kBandGap;
        QList<QRectF> places;
        if (band.oneRow) {
            // Four equal units with the two gaps taken out first. For a width of 1000 and a gap of
            // 20 a unit is 240: the prayer card covers 0 to 480, the calendar 500 to 740 and the
            // moment card 760 to 1000.
            const double unit = (w - 2 * gap) / 4;
            places = {QRectF(0, 0, 2 * unit, h), QRectF(2 * unit + gap, 0, unit, h),
                      QRectF(3 * unit + 2 * gap, 0, unit, h)};
        } else {
            // The prayer card takes the whole first row and the other two share the second. At a
            // width of 620 with a gap of 20 they are 300 wide each, starting at 0 and 320.
            const double half = (w - gap) / 2;
            places = {QRectF(0, 0, w, h), QRectF(0, h + gap, half, h), QRectF(half + gap, h + gap, half, h)};
        }
        // The places are worked out from left to right and mirrored here when the layout runs from
        // right to left, so the prayer card stays at the start edge in either direction.
        // toAlignedRect grows fractional edges outwards to whole pixels, so a card never loses
        // part of its width.
        for (int i = 0; i < 3; ++i)
            m_cards[i]->setGeometry(
                QStyle::visualRect(layoutDirection(), rect(), places[i].toAlignedRect()));
    }

    // In the order prayer, calendar, moment: placeCards gives out its places by index.
    QList<PatternedCard*> m_cards;
    double m_scale;
};

// The service cards in the columns the width allows: the grid gets the tile
// width, and the box the height of all its rows, so the grid never scales.
class ServiceGridBox : public QWidget {
public:
    // Starts without a grid and therefore with no height. refreshCategories calls replaceGrid,
    // adds the cards, then calls tilesChanged, in that order.
    ServiceGridBox(double textScale, QWidget* parent) : QWidget(parent), m_scale(textScale)
    {
        // Its height comes from its width; a fixed policy would hold it to the size hint's.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    ZorvaFitTileGrid* replaceGrid()
    {
        // Whatever is a child of the old grid is deleted with it, so the caller must drop its
        // pointers to the old cards before it uses them again.
        delete m_grid;
        // The box may not have a size yet, hence a width of at least 1. The tile width chosen here
        // is provisional in that case, because placeGrid sets it again on the first resize.
        m_grid = new ZorvaFitTileGrid(home::serviceGrid(std::max(1, width()), m_scale).tileWidth, this);
        m_grid->setGeometry(rect());
        // A child created under a parent that is already on screen stays hidden until it is shown,
        // which is the case when the grid is replaced at run time.
        m_grid->show();
        return m_grid;
    }
    // To be called once the new tiles are in. The number of tiles decides the number of rows, so
    // the column must be told to ask for the height again; without updateGeometry it would keep
    // the height of the former grid.
    void tilesChanged()
    {
        updateGeometry();
        placeGrid();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int n = m_grid ? int(m_grid->tiles().size()) : 0;
        // Also keeps a count of zero out of the division below, where the number of tiles caps the
        // number of columns.
        if (n == 0)
            return 0;
        const home::ServiceGrid grid = home::serviceGrid(width, m_scale);
        // Fifteen tiles in four columns make four rows, the last with three tiles. The height is
        // then four tile heights and the three gaps between them.
        const int rows = ceilDiv(n, std::min(grid.columns, n));
        // Uses the same tile width that placeGrid hands to the grid. If the two differed, the box
        // would be too low or too high for its rows and the grid would have to scale.
        const int tileHeight = ServiceCard::heightFor(int(std::lround(grid.tileWidth)), m_scale);
        return rows * tileHeight + (rows - 1) * int(home::kGridSpacing);
    }
    QSize sizeHint() const override
    {
        constexpr int kWidth = 1200;
        return QSize(kWidth, heightForWidth(kWidth));
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeGrid(); }

private:
    void placeGrid()
    {
        if (!m_grid)
            return;
        m_grid->setTileWidth(home::serviceGrid(width(), m_scale).tileWidth);
        m_grid->setGeometry(rect());
    }

    double m_scale;
    // Null until the first replaceGrid. Height and placing both check for that, because the column
    // may be laid out before any category is known.
    ZorvaFitTileGrid* m_grid = nullptr;
};

// Describes what the grid shows as a list of strings, so that refreshCategories can tell a real
// change from a mere signal. The locale comes first, then one entry for each category: category a
// with features x and y gives "a:x,y". Order counts, so moved features or categories make a
// different key.
QStringList keyOf(const std::vector<ResolvedCategory>& categories)
{
    // The locale is there even when no category is, so a key is never empty. An empty m_shownKey
    // can therefore only mean that nothing has been shown yet.
    QStringList key{AppLocalizations::of().localeName()};
    for (const ResolvedCategory& entry : categories) {
        QStringList ids;
        for (const AppFeature& feature : entry.features)
            ids << feature.id;
        key << entry.category->id + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }
    return key;
}

} // namespace

// --- the banner of a degraded start ---

DegradedStartupBanner::DegradedStartupBanner(const QList<StartupFailure>& failures, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_icon(new ZorvaIconView(QStringLiteral("warning_amber"), kIconSize, this)),
      m_title(new ZorvaText(QString(), {}, this)),
      m_body(new ZorvaText(QString(), {}, this))
{
    // Works together with NarrowCentred: this maximum is what childWidth reads to keep the banner
    // from filling the whole column.
    setMaximumWidth(kMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addSpacing(kGap);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addLayout(row);
    column->addSpacing(kGap);
    // Without the key store nothing is sealed: a user who cancelled the keyring's
    // prompt, or whose prompt never came, must learn in plain words what that
    // leaves off this computer and what still works. Its failure gets no
    // technical line: its text names the platform's parts, not the user's.
    QList<StartupFailure> listed;
    for (const StartupFailure& failure : failures) {
        // Sorts the failures in two: those of the key store step become a single note in plain
        // words, the others go into the list of technical lines in the order they came.
        if (failure.step != QLatin1String(DataProtection::kStartupStep)) {
            listed.append(failure);
            continue;
        }
        // The end of the error text tells a prompt that was waited for too long from the other key
        // store failures, and restyle chooses its wording by this flag. Should the step be
        // reported more than once, the last report decides, while the note itself is made only
        // once.
        m_keyStoreWaited = failure.error.endsWith(QLatin1String(DataProtection::kKeyWaitExpired));
        if (!m_keyStoreNote)
            m_keyStoreNote = new ZorvaText(QString(), {}, this);
    }
    // The note stands above the general text. The gap after it is added only if something follows,
    // so a banner with the note alone has no empty space at its foot.
    if (m_keyStoreNote) {
        column->addWidget(m_keyStoreNote);
        if (!listed.isEmpty())
            column->addSpacing(kGap);
    }
    // With nothing but the key store to report there are no technical lines for the general text
    // to introduce, so it is hidden and left out of the layout.
    if (listed.isEmpty()) {
        m_body->hide();
    } else {
        column->addWidget(m_body);
        column->addSpacing(kGap);
    }
    for (int i = 0; i < listed.size(); ++i) {
        if (i > 0)
            column->addSpacing(kLineGap);
        // Step names and error texts are technical English: always left to right.
        auto* line = new ZorvaText(listed[i].step + QStringLiteral(" — ") + listed[i].error, {}, this);
        // Both directions are set, that of the text and that of the widget, and the alignment is
        // fixed as well, so that an Arabic interface does not mirror the line.
        line->setTextDirection(Qt::LeftToRight);
        line->setLayoutDirection(Qt::LeftToRight);
        line->setAlignment(Qt::AlignLeft);
        column->addWidget(line);
        m_lines.append(line);
    }
    // Title, body and note were created empty. They get their words here and not only their
    // colours, so the constructor cannot do without this call.
    restyle();
}

// Sets words, fonts and colours from the current language and theme, and may run any number of
// times. The technical lines get a new style only: their text comes from the failures and is not
// translated.
void DegradedStartupBanner::restyle()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor amber = ZorvaEduTheme::amberOn(palette());
    m_title->setText(l10n.homeDegradedTitle());
    m_body->setText(l10n.homeDegradedBody());
    if (m_keyStoreNote)
        m_keyStoreNote->setText(m_keyStoreWaited ? l10n.homeDegradedKeyStoreWait() : l10n.homeDegradedKeyStore());
    setAccessibleName(l10n.homeDegradedLabel());
    static_cast<ZorvaIconView*>(m_icon)->setColor(amber);
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleSmall);
    title.color = amber;
    m_title->setTextStyle(title);
    m_body->setTextStyle(scheme.text(ZorvaTextRole::BodySmall));
    if (m_keyStoreNote) {
        ZorvaTextStyle note = scheme.text(ZorvaTextRole::BodySmall);
        note.color = scheme.ink;
        m_keyStoreNote->setTextStyle(note);
    }
    ZorvaTextStyle line = scheme.text(ZorvaTextRole::BodySmall);
    line.color = scheme.ink;
    for (ZorvaText* text : std::as_const(m_lines))
        text->setTextStyle(line);
    update();
}

void DegradedStartupBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor amber = ZorvaEduTheme::amberOn(palette());
    painter.setPen(QPen(withOpacity(amber, kBorderOpacity), 1));
    painter.setBrush(withOpacity(amber, kFillOpacity));
    // A pen one pixel wide is drawn centred on its path. Moving the path in by half a pixel puts
    // the border on whole pixels inside the widget; on the edge itself, half of it would be cut
    // off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

// --- the home screen ---

HomeShell::HomeShell(Services services, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_services(std::move(services)),
      m_prayerDay(new PrayerDay(m_services.prayerSettings, m_services.prayerService, m_services.clock, this)),
      m_now(localNow())
{
    // An interface scale below 1 is not followed: 0.8 becomes 1.0, while 1.25 stays. This comes
    // before buildColumn, whose parts receive the scale when they are made.
    m_services.textScale = std::max(1.0, m_services.textScale);

    m_scroll = new QScrollArea(this);
    // Frame, viewport and page are all left without a background, so that the pattern drawn by
    // paintEvent shows through behind the cards.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // There is nothing to scroll sideways to: layoutParts fixes the content's width from the width
    // of the shell.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(int(home::kOuterPadding), int(home::kOuterPadding), int(home::kOuterPadding),
                                   int(home::kOuterPadding));
    // The 600 is only a first value for a shell without a size. layoutParts replaces it with the
    // target for the real height.
    m_fit = new ZorvaFitHeight(home::fitTargetHeight(600, textScale()), page);
    m_fit->setChild(buildColumn());
    pageLayout->addWidget(m_fit, 0, Qt::AlignHCenter | Qt::AlignTop);
    // Takes up the space left below a short column, so that the column stays at the top of the
    // page.
    pageLayout->addStretch(1);
    m_scroll->setWidget(page);

    // Has to come after the column is built, because it ends in layoutParts, which sizes m_fit,
    // m_lockupBox and m_lockup.
    buildCorners();

    // A prayer day that changes between two ticks, after a new city for instance, reaches the
    // cards at once with the time of the last tick.
    connect(m_prayerDay, &Observable::changed, this, &HomeShell::showMomentOnCards);
    connect(&Motion::instance(), &Observable::changed, this, &HomeShell::dependenciesChanged);
    // The list may contain null entries, which are skipped. Any of these sources may announce a
    // change that does not touch the grid; refreshCategories finds that out by itself.
    for (Observable* source : std::as_const(m_services.availabilitySources))
        if (source)
            connect(source, &Observable::changed, this, &HomeShell::refreshCategories);
    // Another active profile means another picture and also another account session, so both
    // buttons are refreshed, the account button finding its session anew.
    if (m_services.profiles)
        connect(m_services.profiles, &Observable::changed, this, [this] {
            refreshProfileButton();
            refreshAccountButton();
        });
    // The signal names the window whose cover changed. Dialogs over other windows say nothing
    // about whether this home can be seen, so they are ignored.
    connect(&ZorvaDialogCover::instance(), &ZorvaDialogCover::changed, this, [this](QWidget* over) {
        if (over == shownInWindow(this))
            dependenciesChanged();
    });
    // The themed pattern and the service cards are made here, before the first paint, instead of
    // waiting for a signal that may not come.
    restyle();
    refreshCategories();
    // The cards show this moment before anything ticks, even in a window that has
    // not been shown yet: its first frame carries today's times, not "choose a city".
    tick();
    // For a shell that is not on screen yet this starts nothing. The ticker then begins with the
    // first showEvent.
    followSight();
}

HomeShell::~HomeShell() = default;

// Builds the column from top to bottom and returns it without a parent, for m_fit to take. Update
// banner, donation card and degraded start banner are optional, and their gaps are added only
// along with them, so an absent part leaves no hole.
QWidget* HomeShell::buildColumn()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_lockupBox = new QWidget(column);
    // The logo is not in a layout of its own. layoutParts gives the box a fixed size and then
    // stretches the logo over it.
    m_lockup = new FloatingLockup(m_lockupBox);
    m_lockupBox->setAccessibleName(AppLocalizations::of().homeLogoLabel());
    layout->addWidget(m_lockupBox, 0, Qt::AlignHCenter);
    layout->addSpacing(kLockupGap);

    if (m_services.updates) {
        // The gap below the banner goes with its card, so that without an offer
        // the band follows the lockup as closely as before.
        auto* box = new QWidget(column);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        m_updateBanner = new AppUpdateBanner(*m_services.updates, box);
        m_updateBanner->setMaximumWidth(kUpdateBannerMaxWidth);
        boxLayout->addWidget(m_updateBanner, 0, Qt::AlignHCenter);
        // The lambda is connected with the box as its context, so it is no longer called once the
        // box is gone. It also runs once directly below, since an offer that already exists sends
        // no signal.
        const auto spaceBelow = [boxLayout, updates = m_services.updates] {
            boxLayout->setContentsMargins(0, 0, 0, updates->offer() ? kLockupGap : 0);
        };
        connect(m_services.updates, &Observable::changed, box, spaceBelow);
        spaceBelow();
        layout->addWidget(box);
    }

    // The order matters twice: it is the order in which TopBand hands out its places, and the
    // order in which the cards receive each tick.
    const std::function<HomeBandCard*()> makers[3] = {m_services.cards.prayer, m_services.cards.calendar,
                                                      m_services.cards.moment};
    for (const auto& make : makers) {
        // A maker that is missing or returns null still yields a card, with an empty widget
        // inside, because TopBand places its cards only when there are three. m_bandContent gets
        // the real contents alone, so showMomentOnCards needs no null check.
        HomeBandCard* content = make ? make() : nullptr;
        QWidget* child = content ? static_cast<QWidget*>(content) : new QWidget;
        if (content)
            m_bandContent.append(content);
        m_bandCards.append(new PatternedCard(child));
    }
    m_band = new TopBand(m_bandCards, textScale(), column);
    layout->addWidget(m_band);
    layout->addSpacing(kTitleGap);

    m_servicesTitle = new ZorvaSectionHeading(AppLocalizations::of().homeOurServices(), ZorvaSectionHeading::Look::home, column);
    layout->addWidget(m_servicesTitle, 0, Qt::AlignLeading);
    layout->addSpacing(kGridGap);

    m_gridBox = new ServiceGridBox(textScale(), column);
    layout->addWidget(m_gridBox);
    if (m_services.donation) {
        layout->addSpacing(kDonationGap);
        layout->addWidget(m_services.donation());
    }

    // The report is read once, while the column is built. A failure recorded later does not bring
    // up a banner in a home that is already open.
    if (!m_services.report.isHealthy()) {
        layout->addSpacing(kBannerGap);
        m_banner = new DegradedStartupBanner(m_services.report.failures());
        layout->addWidget(new NarrowCentred(m_banner, column));
    }
    return column;
}

// Makes a button, files it in m_buttons under its name and leaves it without a parent until the
// corner's layout takes it. The opener is given as a pointer to a member of HomeOpeners, so the
// function itself is looked up at the tap and not when the button is made.
HomeCornerButton* HomeShell::makeButton(const QString& name, const QString& icon, bool outlined,
                                        const QString& label, const QString& tooltip,
                                        const QString& accessibleLabel, FeatureOpener HomeOpeners::*opener)
{
    // A button that shows only an icon, such as search, has no label. Its tooltip then serves as
    // the title of the notice that openWith may show.
    const QString title = label.isEmpty() ? tooltip : label;
    auto* button = new HomeCornerButton(
        HomeCornerButton::Props{icon, outlined ? ZorvaIconStyle::Outlined : ZorvaIconStyle::Rounded, label, tooltip,
                                accessibleLabel, [this, opener, title] { openWith(opener, title); }});
    button->setObjectName(name);
    m_buttons.insert(name, button);
    return button;
}

// Runs the chosen opener with the shell as its context. If that opener was never set, the user
// gets a notice with the button's title, so a tap is never without an answer. The name given to
// fireAndForget goes with the task, which nobody here waits for.
void HomeShell::openWith(FeatureOpener HomeOpeners::*opener, const QString& title)
{
    const FeatureOpener& open = m_services.openers.*opener;
    fireAndForget(open ? open(this) : showFeatureUnavailable(this, title), QStringLiteral("home button"));
}

// Makes both corners from nothing, at the start and again on a change of language, since labels
// and tooltips are fixed when a button is made. refreshProfileButton and refreshAccountButton then
// fill in what depends on the active profile.
void HomeShell::buildCorners()
{
    delete m_startCorner;
    delete m_endCorner;
    // The buttons have just been deleted along with their corners. If the map kept them,
    // refreshAccountButton would take the old account button out of it and delete it a second
    // time.
    m_buttons.clear();
    m_announcements = nullptr;
    m_accountSlot = nullptr;
    const AppLocalizations& l10n = AppLocalizations::of();

    m_endCorner = new QWidget(this);
    auto* end = new QHBoxLayout(m_endCorner);
    end->setContentsMargins(0, 0, 0, 0);
    // Between shown buttons only: a button that takes no space leaves no gap.
    end->setSpacing(kCornerGap);
    end->addWidget(makeButton(QStringLiteral("schools"), QStringLiteral("school"), false, l10n.homeSchools(), {},
                              l10n.homeSchoolsLabel(), &HomeOpeners::schools));
    end->addWidget(makeButton(QStringLiteral("notificationCenter"), QStringLiteral("notifications"), true,
                              l10n.homeNotificationCenter(), {}, {}, &HomeOpeners::notificationCenter));
    if (m_services.announcements) {
        m_announcements = new AnnouncementsButton(*m_services.announcements, m_endCorner);
        end->addWidget(m_announcements);
    }
    end->addWidget(makeButton(QStringLiteral("search"), QStringLiteral("search"), false, {}, l10n.homeSearch(),
                              l10n.homeSearchLabel(), &HomeOpeners::search));
    // Only an empty slot is made here. Its button comes and goes with the session, and the slot
    // keeps its place at the end of the corner meanwhile.
    if (m_services.accounts) {
        m_accountSlot = new QWidget(m_endCorner);
        auto* slot = new QHBoxLayout(m_accountSlot);
        slot->setContentsMargins(0, 0, 0, 0);
        end->addWidget(m_accountSlot);
    }

    m_startCorner = new QWidget(this);
    auto* start = new QHBoxLayout(m_startCorner);
    start->setContentsMargins(0, 0, 0, 0);
    start->setSpacing(kCornerGap);
    // The title is looked up when the button is tapped. This button does not come from makeButton,
    // so its object name and its entry in m_buttons are set by hand.
    auto* profile = HomeCornerButton::avatar([this] { openWith(&HomeOpeners::profiles, AppLocalizations::of().homeProfilesLabel()); });
    profile->setObjectName(QStringLiteral("profile"));
    profile->setAccessibleName(l10n.homeProfilesLabel());
    m_buttons.insert(QStringLiteral("profile"), profile);
    start->addWidget(profile);
    start->addWidget(makeButton(QStringLiteral("settings"), QStringLiteral("settings"), true, {}, l10n.homeSettings(),
                                l10n.homeSettingsLabel(), &HomeOpeners::settings));
    start->addWidget(makeButton(QStringLiteral("contentStatus"), QStringLiteral("inventory_2"), true, {},
                                l10n.homeInstalledContent(), l10n.homeInstalledContentLabel(),
                                &HomeOpeners::contentStatus));
    start->addWidget(makeButton(QStringLiteral("downloads"), QStringLiteral("cloud_download"), true, {},
                                l10n.homeDownloads(), l10n.homeDownloadsLabel(), &HomeOpeners::downloads));
    // Both need the corners and the map to be complete: the first looks for the profile button by
    // name, the second puts a button into the slot.
    refreshProfileButton();
    refreshAccountButton();
    // New children of a shell that is already visible stay hidden until shown, which would leave
    // the corners empty after a change of language.
    m_startCorner->show();
    m_endCorner->show();
    layoutParts();
}

// Gives null for a name that has no button at the moment, such as "account" while no session is
// loaded.
HomeCornerButton* HomeShell::cornerButton(const QString& name) const
{
    return m_buttons.value(name);
}

// Shows the active profile's picture and name, or hides the button if no profile is active or the
// home was given no profiles at all.
void HomeShell::refreshProfileButton()
{
    HomeCornerButton* button = m_buttons.value(QStringLiteral("profile"));
    if (!button)
        return;
    const std::optional<ProfileModel> active =
        m_services.profiles ? m_services.profiles->activeProfile() : std::nullopt;
    // Without an active profile the button takes no space.
    button->setVisible(active.has_value());
    if (active) {
        const AppLocalizations& l10n = AppLocalizations::of();
        button->setToolTip(l10n.homeProfilePrefix() + ProfileDisplayName::displayName(*active, l10n));
        button->setAvatar(AppPictures::picture(active->avatarAsset()));
    }
    // Showing or hiding the button changes the width of the corner, and the layout of the shell is
    // done by hand, so the corner has to be measured and placed again.
    if (m_startCorner) {
        m_startCorner->adjustSize();
        layoutParts();
    }
}

// Brings the account button in line with the active profile. With no session, or one still
// loading, the slot is hidden; a loaded session without an account gives "sign in", one with an
// account gives "sign out". The button is made anew on each call, so icon, label and action always
// belong together.
void HomeShell::refreshAccountButton()
{
    if (!m_accountSlot)
        return;
    const std::optional<ProfileModel> active =
        m_services.profiles ? m_services.profiles->activeProfile() : std::nullopt;
    ZorvaAccountSession* session = nullptr;
    if (active && m_services.accounts) {
        try {
            session = &m_services.accounts->of(active->id);
        } catch (const std::exception&) {
            // The profiles have not loaded yet: no account to show.
        }
    }
    // Only one session is watched at a time. The old connection is cut, so that the account of a
    // profile left behind no longer causes a refresh, and an unchanged session is not connected
    // again, which would run this method twice for each later change.
    if (session != m_accountSession) {
        disconnect(m_accountWatch);
        m_accountSession = session;
        if (session)
            m_accountWatch = connect(session, &Observable::changed, this, &HomeShell::refreshAccountButton);
    }
    // Taken out of the map and deleted in one step, so that cornerButton cannot return a button
    // that no longer exists.
    if (HomeCornerButton* old = m_buttons.take(QStringLiteral("account")))
        delete old;
    // Nothing while the session reads its file, so a signed-in profile never shows "Sign in" first.
    m_accountSlot->setVisible(session && session->loaded());
    if (session && session->loaded()) {
        const AppLocalizations& l10n = AppLocalizations::of();
        const std::optional<ZorvaAccount> account = session->account();
        HomeCornerButton::Props props;
        props.iconStyle = ZorvaIconStyle::Rounded;
        if (account) {
            props.icon = QStringLiteral("logout");
            props.label = l10n.zorvaAccountSignOut();
            props.tooltip = l10n.zorvaAccountSignedInAs().replace(u"{label}"_qs, account->label());
            // The session may be gone by the time of the tap, so the action holds a guarded
            // pointer and does nothing if it has become null.
            props.onTap = [this, guarded = QPointer<ZorvaAccountSession>(session)] {
                if (guarded)
                    fireAndForget(confirmZorvaSignOut(this, *guarded), QStringLiteral("home sign out"));
            };
        } else {
            props.icon = QStringLiteral("login");
            props.label = l10n.settingsSignIn();
            // The profile is copied into the action, so the sign-in is for the profile that was
            // active when the button was made.
            props.onTap = [this, profile = *active] {
                fireAndForget(showProfileSignIn(this, profile), QStringLiteral("home sign in"));
            };
        }
        auto* button = new HomeCornerButton(std::move(props), m_accountSlot);
        button->setObjectName(QStringLiteral("account"));
        m_accountSlot->layout()->addWidget(button);
        m_buttons.insert(QStringLiteral("account"), button);
    }
    if (m_endCorner) {
        m_endCorner->adjustSize();
        layoutParts();
    }
}

// The common path for changes in motion, dialogs, visibility and window state. It starts or stops
// the ticker as needed, and ticks at once if the home can be seen.
void HomeShell::dependenciesChanged()
{
    // Back in sight, the cards show the time of now at once, not a second later.
    if (followSight())
        tick();
}

// True only if all four conditions hold. The minimised state is asked for separately, because Qt
// still calls a widget visible while its window is minimised.
bool HomeShell::inSight() const
{
    const QWidget* top = window();
    // Hidden covers a screen opened over the home too: the navigator shows only its top route.
    return Motion::instance().tickersEnabled() && isVisible() && !(top && top->isMinimized())
        && !ZorvaDialogCover::covers(this);
}

// Makes the ticker match inSight and returns the result, so the caller knows whether an immediate
// tick is worth the work. It may be called any number of times in a row.
bool HomeShell::followSight()
{
    if (!inSight()) {
        // What nobody can see does no per-second work: the countdown beneath a
        // dialog would repaint every second, and the dialog's picture of it too;
        // beneath the mushaf it would work out the moment's times to draw nothing.
        m_ticker.stop();
        return false;
    }
    // Many events lead here, often while the ticker is already running; it is then left as it is.
    if (!m_ticker.isActive())
        m_ticker.startPeriodic(m_services.clock, std::chrono::milliseconds(kTickMs), [this] { tick(); });
    return true;
}

// The home learns here which window it stands in, which may be another one than at the last show.
// Qt reports a change of window state to the window itself and not to the widgets in it, so the
// shell has to listen there through an event filter.
void HomeShell::showEvent(QShowEvent* event)
{
    ZorvaThemedWidget::showEvent(event);
    QWidget* top = window();
    if (top != m_watchedWindow) {
        // Only one window is listened to. The old filter goes first, or the former window would
        // keep calling eventFilter.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        // A home that is its own window needs no filter on itself, since changeEvent already sees
        // its state change.
        if (top != this)
            top->installEventFilter(this);
    }
    if (m_lockup)
        m_lockup->setHeldStill(false);
    dependenciesChanged();
}

// Goes straight to followSight, which stops the ticker. dependenciesChanged has only an extra tick
// to add, and that is of no use to a hidden home.
void HomeShell::hideEvent(QHideEvent* event)
{
    ZorvaThemedWidget::hideEvent(event);
    if (m_lockup)
        m_lockup->setHeldStill(true);
    followSight();
}

// Only looks on: the event is passed to the base class in every case, so the watched window still
// handles its own state change.
bool HomeShell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        dependenciesChanged();
    return ZorvaThemedWidget::eventFilter(watched, event);
}

QDateTime HomeShell::localNow() const
{
    // In the zone the prayer times are given in, the system's own: a time kept as
    // local time (Qt::LocalTime) works its offset out again through mktime, reading
    // the zone file, at every comparison with a prayer time, dozens a second; a time
    // in a zone keeps its offset, and the tick compares plain instants.
    const QTimeZone& zone = m_services.prayerService.zone();
    // Without a valid zone there is nothing to convert to, and the clock's time is given as the
    // system's local time.
    if (!zone.isValid())
        return m_services.clock.now().toLocalTime();
    // Built from the plain instant, so the moment is the same and only its reading differs: 11:30
    // UTC reads 14:30 in Asia/Riyadh, three hours ahead.
    return QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs(), zone);
}

// One step of the clock. The time is taken once and used for the expiry check and for the cards
// alike, so both speak of the same moment even around midnight.
void HomeShell::tick()
{
    const QDateTime now = localNow();
    // If the refresh announces a change at once, the cards are first shown the new day with the
    // previous tick's time. The call at the end of the tick puts that right before anything is
    // painted.
    m_prayerDay->refreshIfExpired(now);
    m_now = now;
    showMomentOnCards();
}

// Passes on the day as it is, and that may be an empty optional while no times are known. What to
// show in that case is left to each card.
void HomeShell::showMomentOnCards()
{
    for (HomeBandCard* card : std::as_const(m_bandContent))
        card->showMoment(m_prayerDay->data(), m_now);
}

// Works out the categories and takes one of three ways. From the key "en", "a:x,y", an equal key
// changes nothing; "en", "a:x,y,z" keeps the card and gives it the new features; a further
// category or another language replaces the grid with all its cards.
void HomeShell::refreshCategories()
{
    // Without an availability function the default values of FeatureAvailability decide what is
    // offered.
    const FeatureAvailability availability =
        m_services.availability ? m_services.availability() : FeatureAvailability{};
    std::vector<ResolvedCategory> categories =
        resolveCategories(availableFeatures(availability, AppLocalizations::of(), m_services.openers.features));
    const QStringList key = keyOf(categories);
    if (key == m_shownKey)
        return;
    auto* box = static_cast<ServiceGridBox*>(m_gridBox);
    // The cards can stay only if the language is the same and the same categories come in the same
    // order. Categories are compared by address, so a card and a new entry must refer to the same
    // category object. The test for an empty key comes first, because first() must not be called
    // on an empty list.
    const bool sameCategories = [&] {
        if (m_shownKey.isEmpty() || categories.size() != size_t(m_cards.size()) || key.first() != m_shownKey.first())
            return false;
        for (size_t i = 0; i < categories.size(); ++i)
            if (&m_cards[int(i)]->category() != categories[i].category)
                return false;
        return true;
    }();
    // Stored only after the comparison above, which still needs the key of what is on screen.
    m_shownKey = key;
    if (sameCategories) {
        // The same cards, some with other features: they keep their state.
        for (size_t i = 0; i < categories.size(); ++i)
            m_cards[int(i)]->setFeatures(std::move(categories[i].features));
        return;
    }
    // The old cards go with the old grid, so the list is emptied directly afterwards, before
    // anything can follow one of its pointers.
    m_grid = box->replaceGrid();
    m_cards.clear();
    for (const ResolvedCategory& entry : categories) {
        auto* card = new ServiceCard(entry, textScale());
        QStringList ids;
        for (const AppFeature& feature : entry.features)
            ids.append(feature.id);
        // The invitation dots depend on the active profile, so a home without profiles gets none.
        // The category card is given the ids of all its features, and the decoration below passes
        // the single id of a tool tile.
        if (m_services.profiles) {
            KhairInvitationDot::place(card, ids, m_services.accounts, *m_services.profiles, KhairInvitations::app(), {});
            // The function is kept by the card and may run long after this loop. It therefore
            // copies the pointers it needs and does not refer to any local variable.
            card->setToolTileDecoration(
                [accounts = m_services.accounts, profiles = m_services.profiles](ToolTile& tile) {
                    // Its circle where the contest's dot has its own: in the box's top end corner.
                    const int offset = ToolTile::alertInset() - ToolTile::kAlertDot / 2;
                    // The offset is measured to the edge of the dot, the inset to its middle. With
                    // an inset of 12 and a dot of 10 the offset is 7, and the middle lies at 7 + 5
                    // = 12.
                    const KhairInvitationDot::Place corner{ToolTile::kAlertDot, offset, std::nullopt, offset, nullptr};
                    KhairInvitationDot::place(&tile, {tile.feature().id}, accounts, *profiles,
                                              KhairInvitations::app(), corner);
                });
        }
        m_grid->addTile(card);
        m_cards.append(card);
    }
    // Once for all tiles together, after the last one, since the height of the box follows from
    // their final number.
    box->tilesChanged();
}

// Tints the pattern with the theme's ink colour and keeps the result, so that paintEvent only has
// to repeat a finished picture. The strength differs between light and dark themes.
void HomeShell::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const double opacity = scheme.dark ? kPatternOpacityDark : kPatternOpacityLight;
    m_pattern = tintedPicture(AppPictures::picture(kPatternAsset), withOpacity(scheme.ink, opacity));
    update();
}

void HomeShell::changeEvent(QEvent* event)
{
    ZorvaThemedWidget::changeEvent(event);
    // A home shown as its own window is minimised itself.
    if (event->type() == QEvent::WindowStateChange)
        dependenciesChanged();
    if (event->type() == QEvent::LanguageChange) {
        // Texts made in the interface language are made again.
        m_servicesTitle->setTitle(AppLocalizations::of().homeOurServices());
        m_lockupBox->setAccessibleName(AppLocalizations::of().homeLogoLabel());
        buildCorners();
        // The locale is part of the key, so the cards are made again in the new language even
        // though the categories are the same.
        refreshCategories();
    }
}

void HomeShell::resizeEvent(QResizeEvent* event)
{
    ZorvaThemedWidget::resizeEvent(event);
    layoutParts();
}

// Places everything that has no layout of its own: the scroll area, the width and target height of
// the column, the logo and both corners. It runs at each resize and whenever a corner gains or
// loses a button, and may be repeated freely.
void HomeShell::layoutParts()
{
    // A resize may arrive before the constructor has made the scroll area.
    if (!m_scroll)
        return;
    const double s = textScale();
    // The strip at the top reserved for the corner buttons grows with the text scale: a room of 60
    // becomes 75 at a scale of 1.25. The scroll area begins below it, and its height stops at 0 in
    // a very low window.
    const int top = int(std::lround(home::kCornerRoom * s));
    m_scroll->setGeometry(0, top, width(), std::max(0, height() - top));
    // Rounded down, so that the content is not a pixel wider than the space worked out for it.
    // Band and grid derive their columns and heights from this width.
    const int contentWidth = std::max(0, int(std::floor(home::contentWidth(width()))));
    m_fit->setFixedWidth(contentWidth);
    m_fit->setMaxHeight(home::fitTargetHeight(height(), s));
    const double lockup = home::lockupHeight(height());
    // The height follows the window and the width follows the height, which keeps the logo's
    // proportions: 100 high at an aspect of 2.5 would be 250 wide.
    m_lockupBox->setFixedSize(int(std::lround(lockup * home::kLockupAspect)), int(std::lround(lockup)));
    m_lockup->setGeometry(m_lockupBox->rect());

    for (QWidget* corner : {m_startCorner, m_endCorner}) {
        if (!corner)
            continue;
        // The size hint already takes account of buttons just shown or hidden, while the current
        // size may still be the old one.
        const QSize size = corner->sizeHint();
        // The start corner sits at the start edge, the end corner at the end edge.
        const int x = corner == m_startCorner ? kCornerInset : width() - kCornerInset - size.width();
        // In a shell 1000 wide, with an inset of 16 and a corner 200 wide, the start corner stands
        // at x 16 and the end corner at 784. From right to left the two positions change places.
        corner->setGeometry(QStyle::visualRect(layoutDirection(), rect(), QRect(QPoint(x, kCornerInset), size)));
        // Keeps the buttons above the scroll area and within reach of the mouse, even where a
        // corner is taller than the strip reserved for it.
        corner->raise();
    }
}

void HomeShell::paintEvent(QPaintEvent*)
{
    if (m_pattern.isNull())
        return;
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), QPixmap::fromImage(m_pattern));
}

// --- wiring ---

QHash<QString, FeatureOpener> homeFeatureOpeners()
{
    // Maps feature ids to the functions that open their screens. The keys must be spelled exactly
    // like the ids of the features, since refreshCategories and the search both go by them. An id
    // inserted twice keeps the later function, as QHash::insert replaces the value.
    QHash<QString, FeatureOpener> features;
    features.insert(QStringLiteral("quran"), [](QWidget* context) { return openQuranEntry(context); });
    features.insert(QStringLiteral("personal_duas"),
                    [](QWidget* context) { return openPersonalJournal(context); });
    // Each function gets its own copy of the id; a reference to the loop variable would be invalid
    // by the time of the tap.
    for (const QString& setId : AdhkarSets::homeSetIds())
        features.insert(setId, [setId](QWidget* context) { return openAdhkar(context, setId); });
    features.insert(QStringLiteral("reward_adhkar"), [](QWidget* context) { return openRewardAdhkar(context); });
    features.insert(QStringLiteral("islamic_ruqyah"), [](QWidget* context) { return openRuqyah(context); });
    features.insert(QStringLiteral("hijri_calendar"), [](QWidget* context) { return openHijriCalendar(context); });
    features.insert(QStringLiteral("islamic_occasions"),
                    [](QWidget* context) { return openIslamicOccasions(context); });
    features.insert(QStringLiteral("my_appointments"), [](QWidget* context) { return openAppointments(context); });
    features.insert(QStringLiteral("worship_tracker"), [](QWidget* context) { return openWorshipTracker(context); });
    features.insert(QStringLiteral("challenges"), [](QWidget* context) { return openChallenges(context); });
    features.insert(QStringLiteral("family_contest"), [](QWidget* context) { return openChallenge(context); });
    features.insert(QStringLiteral("mistakes"), [](QWidget* context) { return openMistakeReview(context); });
    features.insert(QStringLiteral("memorization_schedule"),
                    [](QWidget* context) { return openMemorizationSchedule(context); });
    features.insert(QStringLiteral("kids_khatmah"), [](QWidget* context) { return openBraem(context); });
    features.insert(QStringLiteral("memorization_test"), [](QWidget* context) { return openTasmee(context); });
    features.insert(QStringLiteral("prayer_mushaf"), [](QWidget* context) { return openPrayerMushaf(context); });
    features.insert(QStringLiteral("rosary"), [](QWidget* context) { return openRosary(context); });
    features.insert(QStringLiteral("listening"), [](QWidget* context) { return openListeningScreen(context); });
    features.insert(QStringLiteral("my_downloads"), [](QWidget* context) { return openMyDownloads(context); });
    features.insert(QStringLiteral("audio_tafsir"), [](QWidget* context) { return openAudioTafsir(context); });
    features.insert(QStringLiteral("zakat_calculator"),
                    [](QWidget* context) { return openZakatCalculator(context); });
    features.insert(QStringLiteral("quran_mutashabihat"),
                    [](QWidget* context) { return openMutashabihat(context); });
    features.insert(QStringLiteral("quran_quiz"), [](QWidget* context) { return openQuiz(context); });
    features.insert(QStringLiteral("quran_radio"), [](QWidget* context) { return openRadio(context); });
    features.insert(QStringLiteral("quran_live_broadcast"),
                    [](QWidget* context) { return openLiveBroadcast(context); });
    features.insert(QStringLiteral("zorva_lectures"), [](QWidget* context) { return openLectures(context); });
    features.insert(QStringLiteral("manabir_alilm"), [](QWidget* context) { return openManabir(context); });
    features.insert(QStringLiteral("dawah_communities"), [](QWidget* context) { return openDawahCommunities(context); });
    features.insert(QStringLiteral("assorted_readings"), [](QWidget* context) { return openReadings(context); });
    features.insert(QStringLiteral("haramain_lessons"),
                    [](QWidget* context) { return openHaramainLessons(context); });
    features.insert(QStringLiteral("haramain_imams"), [](QWidget* context) { return openHaramainImams(context); });
    // The hub gets the openers of the screens it leads to. They work with the widget the hub
    // passes them, so a screen opens from the hub and not from the home behind it.
    features.insert(QStringLiteral("media"), [](QWidget* context) {
        MediaHubOpeners hub;
        hub.haramainLessons = [](QWidget* from) { return openHaramainLessons(from); };
        hub.lectures = [](QWidget* from) { return openLectures(from); };
        hub.readings = [](QWidget* from) { return openReadings(from); };
        hub.myDownloads = [](QWidget* from) { return openMyDownloads(from); };
        hub.listening = [](QWidget* from, std::optional<int> reciter) { return openListeningScreen(from, reciter); };
        hub.liveBroadcast = [](QWidget* from, LiveChannel channel) { return openLiveBroadcast(from, channel); };
        hub.radio = [](QWidget* from) { return openRadio(from); };
        return openMediaHub(context, std::move(hub));
    });
    features.insert(QStringLiteral("tajweed"), [](QWidget* context) { return openTajweed(context); });
    features.insert(QStringLiteral("ramadan_qada"), [](QWidget* context) { return openRamadanQada(context); });
    features.insert(QStringLiteral("card_maker"), [](QWidget* context) { return openCardMaker(context); });
    features.insert(QStringLiteral("greeting_cards"), [](QWidget* context) { return openGreetingCards(context); });
    features.insert(QStringLiteral("qiyam_muqantirin"), [](QWidget* context) { return openMuqantirin(context); });
    features.insert(QStringLiteral("arabic_language"),
                    [](QWidget* context) { return openArabicLanguage(context); });
    features.insert(QStringLiteral("asbab_nuzul"), [](QWidget* context) { return openAsbab(context); });
    features.insert(QStringLiteral("tadabbur"), [](QWidget* context) { return openTadabbur(context); });
    features.insert(QStringLiteral("khair_race"), [](QWidget* context) { return openKhairRace(context); });
    features.insert(QStringLiteral("zorva_contests"), [](QWidget* context) { return openContests(context); });
    features.insert(QStringLiteral("read_teacher"), [](QWidget* context) { return openReadTeacher(context); });
    features.insert(QStringLiteral("topical_quran_search"),
                    [](QWidget* context) { return openQuranTopics(context); });
    features.insert(QStringLiteral("how_to_pray"), [](QWidget* context) { return openHowToPray(context); });
    features.insert(QStringLiteral("istikhara_prayer"), [](QWidget* context) {
        return openPrayerTextGuide(context, PrayerTextGuideKind::istikhara);
    });
    features.insert(QStringLiteral("prophetic_sunnah"), [](QWidget* context) { return openHadith(context); });
    features.insert(QStringLiteral("hadith_authenticity"), [](QWidget* context) { return openHadithCheck(context); });
    features.insert(QStringLiteral("prophet_akhlaq"),
                    [](QWidget* context) { return openProphetTraits(context, ProphetTraitSet::akhlaq); });
    features.insert(QStringLiteral("prophet_khalq"),
                    [](QWidget* context) { return openProphetTraits(context, ProphetTraitSet::khalq); });
    features.insert(QStringLiteral("mens_fiqh"), [](QWidget* context) { return openFiqhGuide(context, FiqhAudience::men); });
    features.insert(QStringLiteral("womens_fiqh"),
                    [](QWidget* context) { return openFiqhGuide(context, FiqhAudience::women); });
    // Keeps only the id and looks the row up again on opening. The result is dereferenced
    // directly, which relies on encyclopediaRow finding every id that the catalogue lists.
    for (const EncyclopediaRow& row : encyclopediaCatalog())
        features.insert(row.id, [id = row.id](QWidget* context) { return openEncyclopedia(context, *encyclopediaRow(id)); });
    features.insert(QStringLiteral("zorva_library"), [](QWidget* context) { return openZorvaLibrary(context); });
    features.insert(QStringLiteral("prophet_seerah_events"), [](QWidget* context) { return openSeerah(context); });
    features.insert(QStringLiteral("prophetic_medicine"),
                    [](QWidget* context) { return openPropheticMedicine(context); });
    features.insert(QStringLiteral("fatwa"), [](QWidget* context) { return openFatwa(context); });
    // Here the whole entry is copied into the function, so opening needs no second lookup. The
    // collection name serves as the feature id.
    for (const TeachingContentSpec& spec : teachingContentCatalog())
        features.insert(spec.collection, [spec](QWidget* context) { return openTeachingContent(context, spec); });
    return features;
}

// Connects the home with the application's shared services and returns it without a parent, so the
// caller has to give it one or delete it. The accounts pointer may be null, in which case the home
// has no account button.
HomeShell* makeHomeShell(HomeBandCards cards, const StartupContext& startup, ZorvaAccounts* accounts)
{
    // What is installed is learnt from the content watch (a pack installed or removed,
    // machine content laid down or taken away), never by asking again each second.
    std::shared_ptr<ContentWatch> content;
    if (startup.contentRoot)
        content = std::make_shared<ContentWatch>(*startup.contentRoot);
    // These are the sources whose changes make the home work out its categories again. The list
    // holds plain pointers; the content watch stays alive through the functions below, which share
    // its ownership.
    QList<Observable*> sources{&AppSettings::instance(), &TadabburConfig::instance()};
    if (content)
        sources.append(content.get());
    HomeOpeners openers;
    openers.schools = [](QWidget* context) { return openSchoolHub(context); };
    openers.settings = [](QWidget* context) { return openSettings(context); };
    openers.notificationCenter = [](QWidget* context) { return openNotificationCenter(context); };
    openers.profiles = [](QWidget* context) { return showProfilePicker(context); };
    openers.contentStatus = [](QWidget* context) { return openContentStatus(context); };
    openers.downloads = [](QWidget* context) { return openDownloads(context); };
    openers.features = homeFeatureOpeners();
    // Reads the settings each time it is called and stores nothing, so each refresh sees the
    // values of that moment. Without a content root, providesPrefix answers false for every
    // prefix.
    std::function<FeatureAvailability()> availability = [content] {
        FeatureAvailability availability;
        availability.providesPrefix = [content](const QString& prefix) {
            return content && content->providesPrefix(prefix);
        };
        availability.readTeacherOn = AppSettings::instance().readTeacherOn();
        availability.tadabburEnabled = TadabburConfig::instance().enabled();
        return availability;
    };
    // Takes copies of the feature table and of the availability function, because both originals
    // are moved into the shell further down. The table therefore has to be filled before this
    // line.
    openers.search = [features = openers.features, availability](QWidget* context) {
        SearchScreen::Services services;
        // Asked at every search, so the tools follow installed content and the language.
        services.tools = [features, availability] {
            QList<SearchTool> tools;
            // A feature without an opener is left out, so each tool found by the search can also
            // be opened.
            for (const AppFeature& feature : availableFeatures(availability(), AppLocalizations::of(), features)) {
                if (features.contains(feature.id))
                    tools.append({feature.id, feature.title, feature.subtitle});
            }
            return tools;
        };
        // Not a coroutine itself: the task must not point into this lambda's captures.
        services.openTool = [features](QWidget* from, QString id) {
            const FeatureOpener open = features.value(id);
            // An unknown id gives an empty function. The caller still receives a task to wait for,
            // one that ends at once.
            return open ? open(from) : []() -> QCoro::Task<> { co_return; }();
        };
        return openSearch(context, std::move(services));
    };
    // The moves come after the search has taken its copies. Designated initialisers must follow
    // the order in which the members of Services are declared, so a new entry belongs at the
    // matching place.
    auto* home = new HomeShell(HomeShell::Services{
        .prayerSettings = PrayerSettings::instance(),
        .prayerService = PrayerTimesService::instance(),
        .clock = Clock::system(),
        .availability = std::move(availability),
        .availabilitySources = sources,
        .profiles = &ProfileManager::instance(),
        .report = StartupReport::instance(),
        .openers = std::move(openers),
        .cards = std::move(cards),
        .textScale = interfaceTextScale(),
        .updates = &AppUpdates::instance(),
        .announcements = &AnnouncementsSource::app(),
        .accounts = accounts,
        .donation = [] { return static_cast<QWidget*>(new DonationCard(false)); },
    });
    // Race links (zorvaeducation://khair/<code>) reach the race screen while home is up.
    if (AppShell::hasInstance())
        new KhairLinkHost(home, AppShell::instance(), ProfileManager::instance());
    return home;
}

} // namespace zorva
