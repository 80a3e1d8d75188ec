/*
 * Turns school events into localized texts, then lays those out as event cards, a short section
 * and two dialogs. The text helpers take a language code and choose the catalogue from it, while
 * the widgets use the current interface language. A card works out its event's status once, when
 * it is built, and its label, colours, fading and border follow from that. The section reads the
 * controller's calendar only in its constructor, and its button opens the full list on copies of
 * the data. Nothing here refreshes an existing widget, so a new moment or a newly loaded calendar
 * needs new widgets.
 */
#include "features/calendar/school_calendar_layer.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_setting_row.h"
#include "features/calendar/calendar_sections.h"
#include "features/calendar/calendar_style.h"
#include "features/calendar/hijri_conversion.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace zorva {

namespace {

constexpr double kSchoolPastOpacity = 0.6;
constexpr int kSchoolCardRadius = 14;

// Only the exact code "ar" counts as Arabic. A code such as "ar-SA" is treated like any other
// language and gets the English texts.
bool schoolArabic(const QString& languageCode)
{
    return languageCode == QLatin1String("ar");
}

// The flag handed to the catalogue is true for every code but "ar", so an unknown language falls
// back to English rather than failing.
const AppLocalizations& schoolCatalogue(const QString& languageCode)
{
    return AppLocalizations::forLanguage(!schoolArabic(languageCode));
}

QString schoolKindIcon(SchoolEventKind kind)
{
    switch (kind) {
    case SchoolEventKind::start: return QStringLiteral("school");
    case SchoolEventKind::holiday: return QStringLiteral("beach_access");
    case SchoolEventKind::end: return QStringLiteral("flag");
    // Leaves the switch for the shared return below. Without a default label, compilers that check
    // enum switches can point here when a new kind is added.
    case SchoolEventKind::other: break;
    }
    return QStringLiteral("event");
}

// Digits stay Western here. The range function shapes them once, after both ends are joined, so
// this text should not be shown in Arabic on its own.
QString schoolHijriDay(const HijriDate& date, bool withYear, const QString& languageCode)
{
    QString text = QString::number(date.day) + QLatin1Char(' ') + HijriConversion::monthName(date.month, languageCode);
    if (withYear)
        text += QLatin1Char(' ') + QString::number(date.year);
    return text;
}

ZorvaIconView* schoolIcon(const QString& name, const QColor& color, int size, QWidget* parent)
{
    auto* view = new ZorvaIconView(name, size, parent);
    view->setColor(color);
    return view;
}

// The short amber bar before a school title.
class SchoolAmberBar : public QWidget {
public:
    explicit SchoolAmberBar(QWidget* parent) : QWidget(parent) { setFixedSize(4, 20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 2, 2);
        p.fillPath(path, ZorvaEduTheme::amberOn(palette()));
    }
};

} // namespace

// The count goes in twice: as a number, so the message can choose the word form, and as text with
// the digits to display. In Arabic, 1 and 2 give words without a digit, while 11 gives "١١" with
// its own noun form.
QString schoolDays(SchoolCountMessage message, int count, const QString& languageCode)
{
    return (schoolCatalogue(languageCode).*message)(count, arabicDigits(count, schoolArabic(languageCode)));
}

// The status has to come from this same event, since the label combines the two. The day count
// runs to the start for an upcoming event and to the end for an ongoing one: an event from 8 to 12
// March, seen on 9 March, has 3 days left and reads "ends in 3 days".
QString schoolStatusLabel(const SchoolEvent& event, const SchoolEventStatus& status, const QString& languageCode)
{
    const AppLocalizations& l = schoolCatalogue(languageCode);
    switch (status.phase) {
    case SchoolEventPhase::upcoming: return schoolDays(&AppLocalizations::schoolCalStartsIn, status.days, languageCode);
    case SchoolEventPhase::ongoing:
        // Must come before the test for zero days. A one-day event seen on its day also has zero
        // days left and would otherwise be announced as being on its last day.
        if (event.isSingleDay())
            return l.calToday();
        if (status.days == 0)
            return l.calSchoolLastDay();
        return schoolDays(&AppLocalizations::schoolCalEndsIn, status.days, languageCode);
    case SchoolEventPhase::past: break;
    }
    return l.calSchoolOver();
}

// The end date carries the year in every case, and the start date repeats it only when the years
// differ: "1 January – 10 January 2026", but "28 December 2025 – 3 January 2026". A one-day event
// is written as its end date alone.
QString schoolGregorianRange(const SchoolEvent& event, const QString& languageCode)
{
    const QLocale locale(schoolArabic(languageCode) ? QLocale::Arabic : QLocale::English);
    // Qt writes the full year as "yyyy" where other formatters write "y".
    const QString dayMonthYear = QStringLiteral("d MMMM yyyy");
    QString text = locale.toString(event.end, dayMonthYear);
    if (!event.isSingleDay()) {
        const bool sameYear = event.start.year() == event.end.year();
        text = locale.toString(event.start, sameYear ? QStringLiteral("d MMMM") : dayMonthYear) + QStringLiteral(" – ") + text;
    }
    // The digits a locale writes depend on its data, so both languages force their own set here
    // instead of relying on QLocale.
    text = schoolArabic(languageCode) ? shapeArabicDigits(text) : westernDigits(text);
    return text + QLatin1Char(' ') + schoolCatalogue(languageCode).calSchoolCe();
}

QString schoolHijriRange(const SchoolEvent& event, const QString& languageCode, const AppHijri& hijri)
{
    const std::optional<HijriDate> start = hijri.fromDate(event.start);
    const std::optional<HijriDate> end = hijri.fromDate(event.end);
    // If either end cannot be converted the whole text is empty, era suffix included, so half a
    // range is never returned.
    if (!start || !end)
        return QString();
    QString text = event.isSingleDay() ? schoolHijriDay(*end, true, languageCode)
                                        : schoolHijriDay(*start, start->year != end->year, languageCode) + QStringLiteral(" – ")
                                              + schoolHijriDay(*end, true, languageCode);
    // English needs no step here, because QString::number writes Western digits whatever the
    // locale.
    if (schoolArabic(languageCode))
        text = shapeArabicDigits(text);
    return text + QLatin1Char(' ') + schoolCatalogue(languageCode).calSchoolAh();
}

QString schoolEventTitle(const SchoolEvent& event, const QString& languageCode)
{
    QString title = event.name(languageCode);
    // The suffix is added to a local copy, so the event's own name stays plain. The card relies on
    // that: it shows the plain name and puts the estimate in a separate tag.
    if (event.estimated)
        title += QStringLiteral(" (") + schoolCatalogue(languageCode).calSchoolEstimated() + QLatin1Char(')');
    return title;
}

SchoolEstimatedTag::SchoolEstimatedTag(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("schoolEstimatedTag"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    auto* label = calendar_ui::text(AppLocalizations::of().calSchoolEstimated(), ZorvaTextRole::LabelSmall,
                                    ZorvaEduTheme::amberOn(palette()), this);
    row->addWidget(label);
    // Keeps the outline tight around its label. With a growing policy a layout could stretch the
    // tag across the card.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void SchoolEstimatedTag::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke
    // inside the widget instead of having its outer half clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.strokePath(path, QPen(ZorvaEduTheme::amberOn(palette()), 1));
}

SchoolEstimatedNote::SchoolEstimatedNote(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("schoolEstimatedNote"));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    // Aligned to the top so that the icon stays beside the first line if the note takes several.
    row->addWidget(schoolIcon(QStringLiteral("nightlight"), ZorvaEduTheme::amberOn(palette()), 16, this), 0, Qt::AlignTop);
    auto* text = calendar_ui::text(AppLocalizations::of().calSchoolEstimatedNote(), ZorvaTextRole::BodySmall, scheme.hint, this);
    row->addWidget(text, 1);
}

// Copies the event and fixes its status for the given moment. The moment itself is not kept, so a
// card left open past midnight goes on showing the old status until it is built again.
SchoolEventCard::SchoolEventCard(const SchoolEvent& event, const QDateTime& moment, const AppHijri& hijri, QWidget* parent)
    : QWidget(parent), m_event(event), m_status(event.statusOn(moment))
{
    setObjectName(QStringLiteral("schoolEventCard"));
    const QString lang = calendar_ui::language();
    const AppLocalizations& l = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor amber = ZorvaEduTheme::amberOn(palette());
    const bool past = m_status.phase == SchoolEventPhase::past;
    m_statusText = schoolStatusLabel(event, m_status, lang);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* box = new calendar_ui::Panel(
        [](const ZorvaScheme& s) {
            QColor tint = ZorvaEduTheme::amberOn(s.context);
            tint.setAlphaF(0.14);
            return std::pair{tint, QColor()};
        },
        0, this);
    box->setFixedSize(44, 44);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(schoolIcon(schoolKindIcon(event.kind), amber, 24, box), 0, Qt::AlignCenter);
    row->addWidget(box, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(calendar_ui::text(event.name(lang), ZorvaTextRole::TitleMedium, scheme.ink, this));
    if (event.estimated)
        texts->addWidget(new SchoolEstimatedTag(this), 0, Qt::AlignLeading);
    QString gregorian = schoolGregorianRange(event, lang);
    // Stays empty for a one-day event, which is also how the accessible name below knows to leave
    // the length out.
    QString length;
    if (!event.isSingleDay()) {
        // Both end days count, so 30 March to 2 April is a length of 4 days.
        length = schoolDays(&AppLocalizations::schoolCalLength, event.lengthInDays(), lang);
        gregorian += detailJoiner(lang == u"ar") + length;
    }
    const QString hijriText = schoolHijriRange(event, lang, hijri);
    texts->addWidget(calendar_ui::text(gregorian, ZorvaTextRole::BodySmall, scheme.hint, this));
    texts->addWidget(calendar_ui::text(hijriText, ZorvaTextRole::BodySmall, scheme.hint, this));
    ZorvaTextStyle statusStyle = scheme.text(ZorvaTextRole::LabelLarge);
    statusStyle.weight = QFont::Bold;
    statusStyle.color = past ? scheme.hint : amber;
    auto* status = new ZorvaText(m_statusText, statusStyle, this);
    status->setObjectName(QStringLiteral("schoolEventStatus"));
    texts->addWidget(status);
    row->addLayout(texts, 1);

    // Gathers the card's texts into one accessible name, in reading order. The Gregorian range is
    // asked for again because the variable above may already have the length joined to it, and
    // here the length is a part of its own.
    QStringList parts{event.name(lang)};
    if (event.estimated)
        parts << l.calSchoolEstimated();
    parts << schoolGregorianRange(event, lang) << hijriText;
    if (!length.isEmpty())
        parts << length;
    parts << m_statusText;
    setAccessibleName(parts.join(l.commonListSeparator()));
    // Lets the keyboard reach each card, while a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    // The effect fades the card as a whole, with its painted background and child widgets. A
    // widget holds one graphics effect at a time and owns it, so setting another one later would
    // delete this one.
    if (past) {
        auto* faded = new QGraphicsOpacityEffect(this);
        faded->setOpacity(kSchoolPastOpacity);
        setGraphicsEffect(faded);
    }
}

void SchoolEventCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSchoolCardRadius, kSchoolCardRadius);
    p.fillPath(path, scheme.surface);
    // Comes from the status stored at construction, whereas the colours are looked up at each
    // paint and so follow a palette change.
    const bool ongoing = m_status.phase == SchoolEventPhase::ongoing;
    p.strokePath(path, QPen(ongoing ? ZorvaEduTheme::amberOn(palette()) : scheme.divider, ongoing ? 1.5 : 1));
}

// Ends in one of three states: a progress ring, a line saying nothing is ahead, or cards. The
// controller is read here and not observed, so the owner has to build a new section once a load
// changes the calendar.
SchoolCalendarSection::SchoolCalendarSection(const SchoolCalendarController& controller, const QDateTime& now,
                                             const AppHijri& hijri, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("schoolCalendarSection"));
    const AppLocalizations& l = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new SchoolAmberBar(this));
    head->addWidget(calendar_ui::text(l.calSchoolTitle(), ZorvaTextRole::TitleMedium, scheme.ink, this), 1);
    column->addLayout(head);

    const std::optional<SchoolCalendar>& calendar = controller.calendar();
    // No calendar at all means nothing has been loaded yet. That differs from an empty calendar,
    // which goes on to the text for no coming dates.
    if (!calendar) {
        auto* ring = new ZorvaProgressRing(20, this);
        ring->setObjectName(QStringLiteral("schoolCalendarLoading"));
        ring->setAccessibleName(l.calSchoolLoading());
        column->addWidget(ring, 0, Qt::AlignCenter);
        return;
    }
    // Depends on the calendar having events, not on any being ahead, so a finished school year can
    // still be opened in full.
    if (!calendar->isEmpty()) {
        auto* all = new ZorvaButton(ZorvaButton::Kind::Text, l.apptShowAll(), QString(), this);
        all->setObjectName(QStringLiteral("schoolCalendarShowAll"));
        // Copied because the reference points into the controller, which may hold a different
        // calendar by the time the button is clicked.
        const SchoolCalendar whole = *calendar;
        connect(all, &QPushButton::clicked, this, [this, whole, hijri, now] {
            fireAndForget(showSchoolCalendarAll(this, whole, hijri, now), QStringLiteral("school calendar"));
        });
        head->addWidget(all);
    }
    // Takes the first kShown events, or all of them when there are fewer. Events already under way
    // count too, as they are not over.
    const QList<SchoolEvent> ahead = calendar->upcoming(now).mid(0, kShown);
    if (ahead.isEmpty()) {
        auto* none = calendar_ui::text(l.calSchoolNoneAhead(), ZorvaTextRole::BodyMedium, scheme.hint, this);
        none->setObjectName(QStringLiteral("schoolCalendarNone"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        return;
    }
    // Tracks only the cards shown here. If just the fourth coming event is estimated, the section
    // has no note, though the full dialog does.
    bool estimated = false;
    for (const SchoolEvent& event : ahead) {
        column->addWidget(new SchoolEventCard(event, now, hijri, this));
        estimated = estimated || event.estimated;
    }
    if (estimated)
        column->addWidget(new SchoolEstimatedNote(this));
}

// Searches the widget tree instead of keeping a list, so the result is empty while the ring or the
// line for no dates is shown.
QList<SchoolEventCard*> SchoolCalendarSection::cards() const
{
    return findChildren<SchoolEventCard*>();
}

// The calendar, the conversion and the moment are taken by value because this is a coroutine:
// references could dangle once it suspends and the caller has moved on.
QCoro::Task<> showSchoolCalendarAll(QWidget* context, SchoolCalendar calendar, AppHijri hijri, QDateTime now)
{
    ZorvaDialog::Builder builder = [calendar, hijri, now](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& l = AppLocalizations::of();
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("schoolCalendarAll"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        bool estimated = false;
        // Goes through all events rather than the upcoming ones, so past events appear here as
        // faded cards.
        for (const SchoolEvent& event : calendar.events()) {
            column->addWidget(new SchoolEventCard(event, now, hijri, body));
            estimated = estimated || event.estimated;
        }
        if (estimated)
            column->addWidget(new SchoolEstimatedNote(body));
        return calendarDialogBody(dialog, QStringLiteral("school"), ZorvaEduTheme::amberOn(dialog.palette()), l.calSchoolTitle(),
                                  l.calSchoolMinistry(), body);
    };
    ZorvaDialogOptions options;
    options.maxWidth = 640;
    co_await showZorvaDialog(context, std::move(builder), options);
}

QCoro::Task<> showCalendarLayers(QWidget* context, std::function<void(bool)> changed, bool current)
{
    ZorvaDialog::Builder builder = [changed, current](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& l = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(dialog);
        auto* body = new QWidget;
        // The current value only sets the starting position. The signal is connected further down,
        // after that, so opening the dialog does not report a change.
        auto* toggle = new ZorvaSwitch(current, body);
        toggle->setObjectName(QStringLiteral("calendarSchoolLayerSwitch"));
        toggle->setAccessibleName(l.calSchoolTitle());
        auto* title = calendar_ui::text(l.calSchoolTitle(), ZorvaTextRole::TitleSmall, scheme.ink, body);
        auto* subtitle = calendar_ui::text(l.calSchoolLayerSubtitle(), ZorvaTextRole::BodySmall, scheme.hint, body);
        auto* row = new ZorvaSettingRow({schoolIcon(QStringLiteral("school"), ZorvaEduTheme::amberOn(dialog.palette()), 24, body),
                                         title, subtitle, toggle},
                                        {});
        body->setLayout(row);
        QObject::connect(toggle, &QAbstractButton::toggled, body, [changed](bool on) {
            // An empty std::function throws when called, so a caller that passes no callback still
            // gets a working switch.
            if (changed)
                changed(on);
        });
        return calendarDialogBody(dialog, QStringLiteral("layers"), scheme.primary, l.calLayers(), QString(), body);
    };
    co_await showZorvaDialog(context, std::move(builder));
}

} // namespace zorva
