/*
 * Builds the imams screen and the lessons screen, each from its own FeedController, and the
 * functions that open them. A FeedStateView calls back into the screen to build the body, which
 * then fills nested layouts from the outside in: fillSchedule() ends in fillRows(), and
 * fillChoice() ends in fillGrid(). A user's choice is stored in the screen first, and only the
 * layouts below that choice are refilled. The chosen mosque, day and subject are therefore screen
 * state rather than widget state, and they carry over when the body is built again.
 */
#include "features/media/haramain_screens.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/clear_layout.h"
#include "content/feeds/feed_thumbnail_image.h"
#include "features/content_status/content_ui.h"
#include "features/media/feed_state_view.h"
#include "features/media/video_card.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace zorva {

namespace {

// Any interface language other than English is treated as Arabic here.
bool haramainArabic()
{
    return !AppLocalizations::of().isEnglish();
}

// A weight of 0 keeps the weight of the role. The style is worked out once from the given palette,
// and the new text has no parent until the caller adds it to a layout.
ZorvaText* haramainText(const QString& text, ZorvaTextRole role, const QPalette& palette, bool hint = false,
                        int weight = 0)
{
    const ZorvaScheme scheme(palette);
    ZorvaTextStyle style = scheme.text(role);
    if (hint)
        style.color = scheme.hint;
    if (weight)
        style.weight = weight;
    return new ZorvaText(text, style);
}

// The intro line and the mosque selector every Haramain screen opens with.
ZorvaSegmented* haramainHeader(QVBoxLayout* column, const QString& intro, HaramainMosque mosque, int gap,
                               const QPalette& palette)
{
    column->addWidget(haramainText(intro, ZorvaTextRole::BodyMedium, palette, true));
    column->addSpacing(gap);
    QStringList labels;
    QStringList icons;
    // The segments follow kHaramainMosques, whose order matches the enum values. That lets
    // int(mosque) select a segment, and lets the handlers turn a segment index back into a mosque
    // through the same array.
    for (HaramainMosque each : kHaramainMosques) {
        labels.append(haramainMosqueLabel(each));
        icons.append(QStringLiteral("mosque"));
    }
    auto* choice = new ZorvaSegmented(labels, int(mosque));
    choice->setObjectName(QStringLiteral("haramainMosque"));
    choice->setCheckMark(false);
    choice->setIcons(icons);
    // The alignment keeps the selector at its preferred width at the leading edge; without it the
    // layout would stretch it across the column.
    column->addWidget(choice, 0, Qt::AlignLeading);
    column->addSpacing(gap);
    return choice;
}

// A labelled drop-down as wide as the column.
QComboBox* haramainDropDown(QVBoxLayout* column, const QString& label, const char* name, const QPalette& palette)
{
    column->addWidget(haramainText(label, ZorvaTextRole::LabelLarge, palette));
    column->addSpacing(4);
    auto* choice = new QComboBox;
    choice->setObjectName(QString::fromLatin1(name));
    // The visible label is a separate widget, so the drop-down needs the text as its own
    // accessible name.
    choice->setAccessibleName(label);
    // The preferred width comes from ten characters and not from the longest entry, so a long day
    // or subject label cannot force the column wider.
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(10);
    column->addWidget(choice);
    return choice;
}

QString haramainLongDate(const QString& dayKey, bool arabic)
{
    // Reads the "YYYY-MM-DD" key back into a date. The language and country are fixed below, so
    // the wording follows the interface language and not the system's locale.
    const QDate date = QDate::fromString(dayKey, Qt::ISODate);
    if (arabic)
        return shapeArabicDigits(QLocale(QLocale::Arabic, QLocale::SaudiArabia).toString(date, QLocale::LongFormat));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QLocale::LongFormat);
}

} // namespace

// Builds the label from the inside out: the long date, then the Hijri date around it if the feed
// gave one, then the today or tomorrow wording around both. The comparison uses the schedule's
// Makkah keys, so the computer's own date plays no part.
QString haramainDayLabel(const HaramainImamDay& day, const HaramainSchedule& schedule, bool arabic)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QString label = haramainLongDate(day.date, arabic);
    if (day.hijri)
        label = fillIn(l10n.imamsWithHijri(), {{u"date", label}, {u"hijri", arabicDigits(*day.hijri, arabic)}});
    if (day.date == schedule.today)
        return fillIn(l10n.imamsToday(), {{u"date", label}});
    if (day.date == schedule.tomorrow)
        return fillIn(l10n.imamsTomorrow(), {{u"date", label}});
    return label;
}

QString haramainMakkahTime(const QDateTime& at, bool arabic)
{
    // Only the time of day of the shifted value is used, so 09:20 UTC is shown as 12:20.
    const QTime time = atMakkah(at).time();
    if (arabic)
        return shapeArabicDigits(QLocale(QLocale::Arabic, QLocale::SaudiArabia).toString(time, QLocale::ShortFormat));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QLocale::ShortFormat);
}

// --- one prayer ---

HaramainPrayerRow::HaramainPrayerRow(QString prayer, QString time, std::optional<QString> imam,
                                     std::optional<QString> muezzin, bool next, QWidget* parent)
    : ZorvaThemedWidget(parent), m_next(next)
{
    setObjectName(QStringLiteral("haramainPrayerRow"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
    row->setSpacing(kColumnGap);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    // These texts start without a style; restyle() at the end of the constructor supplies it.
    m_prayer = new ZorvaText(prayer);
    m_time = new ZorvaText(time);
    left->addWidget(m_prayer);
    left->addWidget(m_time);
    // The extra label exists only on the next prayer's row, so restyle() has to check for it. The
    // accessible name carries the same mark for those who cannot see the gold frame.
    if (next) {
        m_nextLabel = new ZorvaText(l10n.imamsNextPrayer());
        left->addWidget(m_nextLabel);
        setAccessibleName(l10n.imamsNextPrayer());
    }
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    if (imam) {
        m_imamLabel = new ZorvaText(l10n.imamsImam());
        m_imam = new ZorvaText(*imam);
        right->addWidget(m_imamLabel);
        right->addWidget(m_imam);
    }
    if (muezzin) {
        // The gap separates two people, so it is left out when the muezzin stands alone.
        if (imam)
            right->addSpacing(4);
        m_muezzinLabel = new ZorvaText(l10n.imamsMuezzin());
        m_muezzin = new ZorvaText(*muezzin);
        right->addWidget(m_muezzinLabel);
        right->addWidget(m_muezzin);
    }
    right->addStretch(1);
    // Stretch factors 2 and 3 share the width as two fifths for the prayer and time and three
    // fifths for the names.
    row->addLayout(left, 2);
    row->addLayout(right, 3);
    // Must come after the labels are created, since restyle() uses m_prayer and m_time without a
    // check.
    restyle();
}

QString HaramainPrayerRow::prayerText() const { return m_prayer->text(); }
QString HaramainPrayerRow::timeText() const { return m_time->text(); }
// Returns an empty string when the row was built without an imam; muezzinText() does the same,
// while the prayer and time labels always exist.
QString HaramainPrayerRow::imamText() const { return m_imam ? m_imam->text() : QString(); }
QString HaramainPrayerRow::muezzinText() const { return m_muezzin ? m_muezzin->text() : QString(); }

// Sets every style again from the current palette, so it can be run repeatedly. The imam's name
// gets a larger role than the muezzin's. The closing update() is needed because paintEvent() also
// takes its colours from the palette.
void HaramainPrayerRow::restyle()
{
    const ZorvaScheme scheme(palette());
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleMedium);
    title.weight = 700;
    m_prayer->setTextStyle(title);
    m_time->setTextStyle(scheme.text(ZorvaTextRole::BodyMedium));
    ZorvaTextStyle small = scheme.text(ZorvaTextRole::LabelSmall);
    small.color = scheme.hint;
    if (m_nextLabel) {
        ZorvaTextStyle gold = scheme.text(ZorvaTextRole::LabelSmall);
        gold.color = ZorvaEduTheme::goldOn(palette());
        gold.weight = 700;
        m_nextLabel->setTextStyle(gold);
    }
    if (m_imam) {
        m_imamLabel->setTextStyle(small);
        m_imam->setTextStyle(scheme.text(ZorvaTextRole::BodyLarge));
    }
    if (m_muezzin) {
        m_muezzinLabel->setTextStyle(small);
        m_muezzin->setTextStyle(scheme.text(ZorvaTextRole::BodyMedium));
    }
    update();
}

void HaramainPrayerRow::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_next) {
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        painter.setPen(QPen(gold, kNextBorder));
        painter.setBrush(withOpacity(gold, kNextFillOpacity));
        // A pen draws half its width on either side of the path, so the rectangle is drawn in by
        // half the border to keep the outer half from being clipped at the widget's edge.
        const double half = kNextBorder / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kRadius, kRadius);
        return;
    }
    painter.setPen(QPen(scheme.divider, 1));
    painter.setBrush(scheme.surface);
    // The same inset for a one-pixel pen: in a row 100 wide the path runs from 0.5 to 99.5 and the
    // stroke covers 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

// --- imams ---

HaramainImamsScreen::HaramainImamsScreen(FeedClient& client, Clock& clock, QWidget* parent)
    : QWidget(parent),
      m_feed(std::make_unique<FeedController<HaramainImamDay>>(FeedName::haramainImams, client)),
      m_clock(clock)
{
    setObjectName(QStringLiteral("haramainImamsScreen"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, l10n.imamsTitle()));
    m_view = new FeedStateView(*m_feed, l10n.imamsNotAnnounced(),
                               [this](KeptCopyNotice* notice) { return buildSchedule(notice); });
    column->addWidget(m_view, 1);
    // The not-announced block's retry follows the load.
    connect(m_feed.get(), &Observable::changed, this, [this] {
        // The button is created only when fillSchedule() finds no day to show, and the pointer is
        // null otherwise.
        if (m_tryAgain)
            m_tryAgain->setEnabled(!m_feed->loading());
    });
    // Started last, so that a change signalled as soon as loading begins already finds the view
    // and the connection above in place.
    fireAndForget(m_feed->load(), QStringLiteral("[haramain imams] load"));
}

HaramainImamsScreen::~HaramainImamsScreen()
{
    // Runs while the members and child widgets still exist. After this body m_feed is destroyed
    // first, and the QWidget base deletes m_view later.
    m_feed->dispose();
}

// Walks the layout rather than the child widgets, so the rows come back from top to bottom. The
// list is empty before the first fill and while no day is shown.
QList<HaramainPrayerRow*> HaramainImamsScreen::rows() const
{
    QList<HaramainPrayerRow*> shown;
    if (!m_rowsColumn)
        return shown;
    for (int i = 0; i < m_rowsColumn->count(); ++i)
        if (auto* row = qobject_cast<HaramainPrayerRow*>(m_rowsColumn->itemAt(i)->widget()))
            shown.append(row);
    return shown;
}

// Called by the FeedStateView, with a notice or null, to make the whole body. It starts from
// m_mosque and m_day, so a rebuild after a load returns to the user's selection. The returned
// widget has no parent yet; the caller takes it over.
QWidget* HaramainImamsScreen::buildSchedule(KeptCopyNotice* notice)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(0);
    if (notice)
        column->addWidget(notice);
    m_mosqueChoice = haramainHeader(column, l10n.imamsIntro(), m_mosque, kGap, palette());
    connect(m_mosqueChoice, &ZorvaSegmented::chosen, this, &HaramainImamsScreen::chooseMosque);
    // The schedule has a container of its own so that a change of mosque can clear it without
    // touching the selector above or the footer below.
    auto* schedule = new QWidget;
    m_scheduleColumn = new QVBoxLayout(schedule);
    m_scheduleColumn->setContentsMargins(0, 0, 0, 0);
    m_scheduleColumn->setSpacing(0);
    column->addWidget(schedule);
    // m_scheduleColumn must be set by now, because fillSchedule() returns at once without it.
    fillSchedule();
    column->addSpacing(kGap);

    QWidget* footer = mediaFooterNote(l10n.imamsSource(), palette(), QStringLiteral("info"));
    footer->setObjectName(QStringLiteral("haramainImamsFooter"));
    auto* official = new ZorvaButton(ZorvaButton::Kind::Text, l10n.imamsOfficialPage(), QStringLiteral("open_in_new"));
    official->setObjectName(QStringLiteral("haramainOfficialPage"));
    connect(official, &QAbstractButton::clicked, this, &HaramainImamsScreen::openOfficialPage);
    // The cast relies on mediaFooterNote() laying out its note in a QHBoxLayout; the button then
    // joins the same line as the text.
    static_cast<QHBoxLayout*>(footer->layout())->addSpacing(8);
    static_cast<QHBoxLayout*>(footer->layout())->addWidget(official, 0, Qt::AlignVCenter);
    m_officialPage = official;
    column->addWidget(footer);
    column->addStretch(1);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body));
}

// The index must be a valid position in kHaramainMosques. The chosen day is forgotten before the
// refill, so the other mosque opens on its earliest day and not on a date picked for the first
// one.
void HaramainImamsScreen::chooseMosque(int index)
{
    m_mosque = kHaramainMosques[index];
    m_mosqueChoice->setSelected(index);
    m_day.reset();
    fillSchedule();
}

void HaramainImamsScreen::fillSchedule()
{
    if (!m_scheduleColumn)
        return;
    // The pointers below refer to widgets inside this layout, so they are reset along with it. The
    // paths that follow set only the ones they need, and the null ones tell rows() and the
    // handlers what is absent.
    clearLayout(m_scheduleColumn, LayoutWidgets::hideThenDeleteLater);
    m_dayChoice = nullptr;
    m_dayTitle = nullptr;
    m_tryAgain = nullptr;
    m_rowsColumn = nullptr;
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = haramainArabic();
    const HaramainSchedule schedule = haramainSchedule(m_feed->items(), m_mosque, m_day, m_clock.now());
    // Reached when the feed holds no day of this mosque from Makkah's today on, even if the other
    // mosque still has some.
    if (!schedule.shown) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("haramainNotAnnounced"));
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, kMessageInset, 0, kMessageInset);
        blockColumn->setSpacing(0);
        ZorvaText* text = haramainText(l10n.imamsNotAnnounced(), ZorvaTextRole::BodyLarge, palette());
        text->setAlignment(Qt::AlignHCenter);
        blockColumn->addWidget(text);
        blockColumn->addSpacing(kGap);
        m_tryAgain = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.mediaFeedTryAgain());
        m_tryAgain->setObjectName(QStringLiteral("haramainTryAgain"));
        // The handler in the constructor reacts only to later changes, so a button created in the
        // middle of a load needs its state set here.
        m_tryAgain->setEnabled(!m_feed->loading());
        connect(m_tryAgain, &QAbstractButton::clicked, this,
                [this] { fireAndForget(m_feed->load(), QStringLiteral("[haramain imams] retry")); });
        blockColumn->addWidget(m_tryAgain, 0, Qt::AlignHCenter);
        m_scheduleColumn->addWidget(block);
        return;
    }
    // A single day leaves nothing to choose, so it becomes a title; from two days on there is a
    // drop-down.
    if (schedule.days.size() == 1) {
        m_dayTitle = haramainText(haramainDayLabel(schedule.days.front(), schedule, arabic), ZorvaTextRole::TitleMedium,
                                  palette(), false, 700);
        m_dayTitle->setObjectName(QStringLiteral("haramainDayTitle"));
        m_scheduleColumn->addWidget(m_dayTitle);
    } else {
        m_dayChoice = haramainDropDown(m_scheduleColumn, l10n.imamsDay(), "haramainDay", palette());
        // Each entry carries its date key as data. The choice is remembered by date and not by
        // position, so it still points to the same day after earlier days have dropped off the
        // list.
        for (const HaramainImamDay& day : schedule.days)
            m_dayChoice->addItem(haramainDayLabel(day, schedule, arabic), day.date);
        m_dayChoice->setCurrentIndex(*schedule.shown);
        // activated fires only when the user picks an entry, so the setCurrentIndex() call above
        // does not trigger a refill. Only the rows are rebuilt, which leaves the drop-down in
        // place while it is still handling its own signal.
        connect(m_dayChoice, &QComboBox::activated, this, [this](int index) {
            if (!m_dayChoice)
                return;
            m_day = m_dayChoice->itemData(index).toString();
            fillRows();
        });
    }
    m_scheduleColumn->addSpacing(kGap);
    auto* rows = new QWidget;
    m_rowsColumn = new QVBoxLayout(rows);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(2 * kRowGap);
    m_scheduleColumn->addWidget(rows);
    // Comes after m_rowsColumn is set, since fillRows() does nothing without it.
    fillRows();
}

// Works out the schedule again with a fresh time instead of reusing the one from fillSchedule(),
// so picking a day also brings the next-prayer mark up to date. If no day is current any more, the
// rows stay empty.
void HaramainImamsScreen::fillRows()
{
    if (!m_rowsColumn)
        return;
    clearLayout(m_rowsColumn, LayoutWidgets::hideThenDeleteLater);
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = haramainArabic();
    const HaramainSchedule schedule = haramainSchedule(m_feed->items(), m_mosque, m_day, m_clock.now());
    if (!schedule.shown)
        return;
    const HaramainImamDay& day = schedule.days[size_t(*schedule.shown)];
    for (int i = 0; i < int(day.rows.size()); ++i) {
        const HaramainImamRow& row = day.rows[size_t(i)];
        // Passes a missing person on as missing, so that the row leaves out the heading as well as
        // the name.
        const auto name = [arabic](const std::optional<HaramainPerson>& person) -> std::optional<QString> {
            return person ? std::optional<QString>(person->name(arabic)) : std::nullopt;
        };
        // next is optional, and an empty one equals no index, so on any day but today no row is
        // marked.
        m_rowsColumn->addWidget(new HaramainPrayerRow(l10n.haramainPrayer(row.prayer), haramainMakkahTime(row.at, arabic),
                                                      name(row.imam), name(row.muezzin), schedule.next == i));
    }
}

void HaramainImamsScreen::openOfficialPage()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The address is worked out at the click from m_mosque, so the button needs no update when the
    // mosque changes.
    fireAndForget(BrowserLink::open(this, haramainImamsOfficialPage(m_mosque).toString(), l10n.mediaBrowserFailed(),
                                    l10n.liveOpenFailedTitle()),
                  QStringLiteral("[haramain imams] official page"));
}

// --- lessons ---

HaramainLessonsScreen::HaramainLessonsScreen(FeedClient& client, QWidget* parent)
    : QWidget(parent), m_feed(std::make_unique<FeedController<HaramainLesson>>(FeedName::haramainLessons, client)),
      m_thumbnails(dynamic_cast<HttpFeedClient*>(&client))
{
    setObjectName(QStringLiteral("haramainLessonsScreen"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, l10n.lessonsTitle()));
    m_view = new FeedStateView(*m_feed, l10n.lessonsEmpty(), [this](KeptCopyNotice* notice) { return buildList(notice); });
    column->addWidget(m_view, 1);
    fireAndForget(m_feed->load(), QStringLiteral("[haramain lessons] load"));
}

HaramainLessonsScreen::~HaramainLessonsScreen()
{
    // Called explicitly for the same reason as in the imams screen: the view is still alive here
    // and outlives m_feed.
    m_feed->dispose();
}

// Looks two levels down: the layout holds the grid, and the cards are expected to be the grid's
// direct children. Cards nested any deeper would not be found.
QList<VideoCard*> HaramainLessonsScreen::cards() const
{
    QList<VideoCard*> shown;
    if (!m_gridColumn)
        return shown;
    for (int i = 0; i < m_gridColumn->count(); ++i)
        if (QWidget* grid = m_gridColumn->itemAt(i)->widget())
            for (VideoCard* card : grid->findChildren<VideoCard*>(QString(), Qt::FindDirectChildrenOnly))
                shown.append(card);
    return shown;
}

QWidget* HaramainLessonsScreen::buildList(KeptCopyNotice* notice)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // The body has no side margins of its own; the upper part, the grid and the footer each set
    // kInset themselves.
    column->setContentsMargins(0, kInset, 0, kInset);
    column->setSpacing(0);
    auto* upper = new QWidget;
    auto* upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(kInset, 0, kInset, 0);
    upperColumn->setSpacing(0);
    if (notice)
        upperColumn->addWidget(notice);
    m_mosqueChoice = haramainHeader(upperColumn, l10n.lessonsIntro(), m_mosque, kGap, palette());
    connect(m_mosqueChoice, &ZorvaSegmented::chosen, this, [this](int index) {
        m_mosque = kHaramainMosques[index];
        m_mosqueChoice->setSelected(index);
        // A subject picked for one mosque must not filter the other's lessons, so it is cleared
        // before the refill.
        m_subject.reset();
        fillChoice();
    });
    auto* choice = new QWidget;
    m_choiceColumn = new QVBoxLayout(choice);
    m_choiceColumn->setContentsMargins(0, 0, 0, 0);
    m_choiceColumn->setSpacing(0);
    upperColumn->addWidget(choice);
    column->addWidget(upper);

    auto* grid = new QWidget;
    m_gridColumn = new QVBoxLayout(grid);
    m_gridColumn->setContentsMargins(kInset, 0, kInset, 0);
    m_gridColumn->setSpacing(0);
    column->addWidget(grid);
    // Runs only once both columns exist, because it ends in fillGrid(), which returns early if
    // either is missing and would leave the page without cards.
    fillChoice();

    column->addSpacing(kInset);
    QWidget* footer = mediaFooterNote(l10n.lessonsFooter(), palette(), QStringLiteral("info"));
    footer->setObjectName(QStringLiteral("haramainLessonsFooter"));
    footer->layout()->setContentsMargins(kInset, 0, kInset, 0);
    column->addWidget(footer);
    column->addStretch(1);
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Grid, body));
    // The list scrolls even when it is shorter than the screen.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return scroll;
}

// Refreshes m_lessons, the sorted list that fillGrid() filters. A change of mosque or of feed
// items must therefore come through here, while a change of subject needs only fillGrid().
void HaramainLessonsScreen::fillChoice()
{
    if (!m_choiceColumn)
        return;
    clearLayout(m_choiceColumn, LayoutWidgets::hideThenDeleteLater);
    m_subjectChoice = nullptr;
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = haramainArabic();
    m_lessons = haramainLessonsOf(m_feed->items(), m_mosque);
    const std::vector<std::pair<QString, int>> counts = haramainSubjectCounts(m_lessons);
    // A subject gone after a reload no longer narrows the list.
    if (m_subject && std::none_of(counts.begin(), counts.end(), [this](const auto& c) { return c.first == *m_subject; }))
        m_subject.reset();
    // With a single subject, filtering would change nothing, so the drop-down is left out.
    if (counts.size() > 1) {
        m_subjectChoice = haramainDropDown(m_choiceColumn, l10n.lessonsSubject(), "haramainSubject", palette());
        // Entry 0 stands for all subjects and carries no key; the subjects follow from index 1,
        // which is why the handler treats index 0 as no filter.
        m_subjectChoice->addItem(l10n.lessonsAllTalks());
        for (const auto& [key, count] : counts) {
            m_subjectChoice->addItem(fillIn(l10n.lessonsSubjectCount(), {{u"subject", l10n.haramainSubject(key)},
                                                                         {u"count", arabicDigits(count, arabic)}}),
                                     key);
            // The entry just added is the last one, hence count() - 1. With no subject stored this
            // never matches, and entry 0 stays selected.
            if (m_subject == key)
                m_subjectChoice->setCurrentIndex(m_subjectChoice->count() - 1);
        }
        connect(m_subjectChoice, &QComboBox::activated, this, [this](int index) {
            if (!m_subjectChoice)
                return;
            if (index <= 0)
                m_subject.reset();
            else
                m_subject = m_subjectChoice->itemData(index).toString();
            // Refills the cards alone; going through fillChoice() would discard this drop-down
            // during its own signal.
            fillGrid();
        });
        m_choiceColumn->addSpacing(kGap);
    }
    fillGrid();
}

void HaramainLessonsScreen::fillGrid()
{
    if (!m_gridColumn || !m_choiceColumn)
        return;
    clearLayout(m_gridColumn, LayoutWidgets::hideThenDeleteLater);
    // The empty message sits in m_choiceColumn, so clearing the grid does not remove it, and a
    // subject change does not clear that column. The parent block goes too, because it holds the
    // insets around the text.
    if (m_noTalks) {
        m_noTalks->parentWidget()->hide();
        m_noTalks->parentWidget()->deleteLater();
        m_noTalks = nullptr;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = haramainArabic();
    QList<QWidget*> cards;
    for (const HaramainLesson& lesson : m_lessons) {
        // A missing subject is replaced in the same way as in haramainSubjectCounts(), so the
        // number of cards agrees with the count shown in the drop-down.
        if (m_subject && lesson.subject.value_or(QString()) != *m_subject)
            continue;
        const QString kind = haramainLessonKind(lesson);
        const QStringList details = haramainLessonDetails(lesson, arabic);
        VideoCard::Props props;
        props.title = lesson.title;
        if (!details.isEmpty())
            props.subtitle = joinDetails(details, arabic);
        if (!kind.isEmpty())
            props.badges = {VideoBadge{kind, video_card::kDarkBadge}};
        // Gathers the card's texts into one spoken line: kind K, title T and details A and B read
        // "K, T, A, B", with the Arabic comma in Arabic. The kind is skipped when empty, which
        // avoids a leading separator.
        QStringList label;
        if (!kind.isEmpty())
            label.append(kind);
        label.append(lesson.title);
        label.append(details);
        props.semanticLabel = label.join(arabic ? QStringLiteral("، ") : QStringLiteral(", "));
        props.tooltip = l10n.lecturesOpensOnYoutube();
        // The lesson is captured by value because fillChoice() replaces m_lessons, and a reference
        // into it would not outlast that.
        props.onOpen = [this, lesson] { open(lesson); };
        auto* card = new VideoCard(std::move(props));
        card->setObjectName(QStringLiteral("haramainLessonCard"));
        // m_thumbnails is null when the client is not an HttpFeedClient; cards then go without a
        // picture, as they do when the lesson's thumb flag is off.
        if (lesson.thumb && m_thumbnails)
            card->showThumbnailFrom(FeedThumbnailImage(lesson.youtubeId, *m_thumbnails));
        cards.append(card);
    }
    // A stored subject always matches at least one lesson, since fillChoice() drops one that no
    // longer occurs. An empty list therefore means that this mosque has no lessons.
    if (cards.isEmpty()) {
        auto* block = new QWidget;
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, kMessageInset, 0, kMessageInset);
        m_noTalks = haramainText(l10n.lessonsEmpty(), ZorvaTextRole::BodyLarge, palette());
        m_noTalks->setObjectName(QStringLiteral("haramainNoTalks"));
        m_noTalks->setAlignment(Qt::AlignHCenter);
        blockColumn->addWidget(m_noTalks);
        m_choiceColumn->addWidget(block);
        return;
    }
    m_gridColumn->addWidget(new VideoGrid(cards));
}

void HaramainLessonsScreen::open(const HaramainLesson& lesson)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    fireAndForget(BrowserLink::open(this, feed::youtubeVideo(lesson.youtubeId).toString(), l10n.mediaBrowserFailed(),
                                    l10n.lecturesOpenFailedTitle()),
                  QStringLiteral("[haramain lessons] open"));
}

// Without a navigator nothing is opened, and the check comes before the screen is created so that
// no widget is left without an owner. context is not used after the co_await, so this function
// does not need it while the screen is open.
QCoro::Task<> openHaramainImams(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new HaramainImamsScreen(FeedClient::instance(), Clock::system());
    co_await navigator->pushAndWait(screen, QStringLiteral("haramain-imams"));
}

QCoro::Task<> openHaramainLessons(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Takes no clock, unlike the imams screen: the order and filtering of lessons do not depend on
    // the current time.
    auto* screen = new HaramainLessonsScreen(FeedClient::instance());
    co_await navigator->pushAndWait(screen, QStringLiteral("haramain-lessons"));
}

} // namespace zorva
