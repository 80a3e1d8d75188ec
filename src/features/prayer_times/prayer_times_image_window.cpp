/*
 * Builds the framed card of one day's prayer times, shows it in a dialog and saves it as a PNG.
 * The card makes up its texts once, in its constructor, from the place, the computed times and
 * both settings objects, and keeps a plain copy of its main lines. The window puts the card in a
 * scroll area above the Close and Save buttons. The Save button and the keyboard shortcut both
 * lead to one save coroutine, whose busy flag lets a single save run at a time.
 */
#include "features/prayer_times/prayer_times_image_window.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_countdown.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "platform/umm_al_qura_calendar.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kImageCardRadius = 20;
constexpr int kImageCardMargin = 24;
constexpr double kImageBorderWidth = 1.5;
constexpr double kImageBorderOpacity = 0.6;
constexpr int kImageHeavy = 800;

} // namespace

// The framed card: heading, place, both dates, the six times and the app's name.
class PrayerTimesImageWindow::Card : public QWidget {
public:
    // The settings are only read here and not kept, so a later change to them does not reach a
    // card already built.
    Card(const PrayerPlace& place, const PrayerData& data, const QDate& date, const PrayerSettings& settings,
         const PrayerAlertSettings& alertSettings)
    {
        const bool english = AppLocalizations::of().isEnglish();
        const QString language = english ? QStringLiteral("en") : QStringLiteral("ar");
        // The locale supplies the names of weekdays and months. Numbers go through arabicDigits
        // instead, so the digits are chosen separately.
        const QLocale locale(english ? QLocale::English : QLocale::Arabic);
        const AppLocalizations& l10n = AppLocalizations::of();
        const QPalette pal = palette();
        const ZorvaScheme scheme(pal);

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(kImageCardMargin, kImageCardMargin, kImageCardMargin, kImageCardMargin);
        column->setSpacing(6);
        // Adds a text to the layout and to m_lines in one step, which keeps the recorded lines in
        // the same order as those on show.
        const auto centred = [&](const QString& text, const ZorvaTextStyle& style) {
            auto* label = new ZorvaText(text, style);
            label->setAlignment(Qt::AlignHCenter);
            column->addWidget(label);
            m_lines.append(text);
        };
        centred(AppLocalizations::of().prayerImageHeading(),
                prayerUiStyle(pal, ZorvaTextRole::HeadlineSmall, scheme.primary, kImageHeavy));
        centred(place.displayName(language), prayerUiStyle(pal, ZorvaTextRole::TitleMedium, scheme.ink));
        const bool arabic = !english;
        // The parts are passed by name, so the text of each language can put them in its own
        // order.
        centred(fillIn(l10n.prayerImageDateLine(), {{u"weekday", locale.dayName(date.dayOfWeek(), QLocale::LongFormat)},
                                                    {u"day", arabicDigits(date.day(), arabic)},
                                                    {u"month", locale.standaloneMonthName(date.month(), QLocale::LongFormat)},
                                                    {u"year", arabicDigits(date.year(), arabic)}}),
                prayerUiStyle(pal, ZorvaTextRole::BodyMedium, scheme.ink));
        // Stays empty when the date has no Hijri counterpart. The line is added all the same, so
        // the prayers still begin at index 4 of the lines.
        QString hijri;
        // The conversion goes through the settings, so the user's Hijri offset counts: with -1,
        // the 18th shows the Hijri date of the 17th.
        if (const std::optional<HijriDate> h = AppHijri(settings).fromDate(date)) {
            hijri = arabicDigits(h->day, arabic) + u' ' + UmmAlQuraCalendar::monthName(h->month, language) + u' '
                    + arabicDigits(h->year, arabic);
        }
        centred(hijri, prayerUiStyle(pal, ZorvaTextRole::BodyMedium, ZorvaEduTheme::goldOn(pal)));
        column->addSpacing(10);

        const ZorvaTextStyle nameStyle = prayerUiStyle(pal, ZorvaTextRole::TitleMedium, scheme.ink);
        const ZorvaTextStyle timeStyle = prayerUiStyle(pal, ZorvaTextRole::TitleMedium, scheme.primary, kImageHeavy);
        for (const PrayerEvent event : kPrayerCycle) {
            // On a Friday the noon prayer goes by the name of Jumu'ah. Only the name changes; the
            // time is still looked up as dhuhr.
            const QString key = event == PrayerEvent::dhuhr && date.dayOfWeek() == Qt::Friday ? QStringLiteral("jumua")
                                                                                              : toName(event);
            const QString name = l10n.prayerName(key);
            // The time shown depends on the alert settings' countdown configurations as well as on
            // the computed times.
            const QString time = formatClock(displayedAdhan(event, data.times, alertSettings.countdownConfigs()), language);
            auto* row = new QHBoxLayout;
            // The stretch gives the name all the spare width and so pushes the time to the
            // opposite edge, in either layout direction.
            row->addWidget(new ZorvaText(name, nameStyle), 1);
            row->addWidget(new ZorvaText(time, timeStyle));
            column->addLayout(row);
            // The tab separates name from time, so a reader of the lines can split them again.
            m_lines.append(name + u'\t' + time);
        }
        column->addSpacing(10);
        // The footer is not recorded in m_lines, which therefore ends with the last prayer.
        auto* footer = new ZorvaText(AppLocalizations::of().prayerImageFooter(), prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint));
        footer->setAlignment(Qt::AlignHCenter);
        column->addWidget(footer);
    }

    const QStringList& lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme(palette());
        QPainterPath shape;
        // A pen paints half its width on each side of the path. Moving the path in by 0.75 for a
        // width of 1.5 keeps the outer half from being cut off at the widget's edge.
        const double inset = kImageBorderWidth / 2;
        shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kImageCardRadius, kImageCardRadius);
        painter.fillPath(shape, scheme.surface);
        painter.setPen(QPen(withOpacity(ZorvaEduTheme::goldOn(palette()), kImageBorderOpacity), kImageBorderWidth));
        painter.drawPath(shape);
    }

private:
    QStringList m_lines;
};

PrayerTimesImageWindow::PrayerTimesImageWindow(PrayerPlace place, PrayerData data, QDate date,
                                               const PrayerSettings& settings, const PrayerAlertSettings& alertSettings,
                                               CardSaveLocationPicker saveChooser, QWidget* parent)
    : QWidget(parent), m_saveChooser(std::move(saveChooser)), m_date(date)
{
    setObjectName(QStringLiteral("prayerTimesImageWindow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const ZorvaScheme scheme(palette());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    outer->setSpacing(14);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new ZorvaText(AppLocalizations::of().prayerImageTitle(),
                                    prayerUiStyle(palette(), ZorvaTextRole::TitleLarge, scheme.ink, 700)));
    // The card becomes a child of the body through the layout, so Qt deletes it with the window
    // and m_card needs no delete.
    m_card = new Card(place, data, date, settings, alertSettings);
    column->addWidget(m_card);
    column->addStretch();
    // The scroll area takes the spare height, so a low window scrolls the card while the buttons
    // stay in view.
    outer->addWidget(new ZorvaScrollArea(body), 1);

    // At the end edge, the save button going under Close when both do not fit.
    auto* buttons = new ZorvaFlow(8);
    buttons->setEndAligned(true);
    m_close = new QPushButton(AppLocalizations::of().commonClose());
    m_close->setObjectName(QStringLiteral("prayerImageClose"));
    m_close->setProperty("zorvaVariant", QStringLiteral("text"));
    connect(m_close, &QPushButton::clicked, this, [this] {
        // There is no dialog when the window is shown on its own, as in its tests; the click then
        // does nothing.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    m_save = new QPushButton(AppLocalizations::of().prayerMonthSaveImage());
    m_save->setObjectName(QStringLiteral("prayerImageSave"));
    m_save->setIcon(ZorvaIcons::icon(QStringLiteral("save_alt"), scheme.onPrimary, 20));
    m_save->setToolTip(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));
    // A slot cannot await a coroutine, so the save is started and left to run under a name.
    connect(m_save, &QPushButton::clicked, this, [this] { fireAndForget(save(), QStringLiteral("prayer image save")); });
    for (QPushButton* button : {m_close, m_save})
        button->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_close);
    buttons->addWidget(m_save);
    outer->addLayout(buttons);
}

// Card is a private class, so callers get it as a plain QWidget.
QWidget* PrayerTimesImageWindow::card() const
{
    return m_card;
}

QStringList PrayerTimesImageWindow::cardLines() const
{
    return m_card->lines();
}

void PrayerTimesImageWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that a focused child does not use travel up to here, so the shortcut also works while a
    // button has the focus.
    if (event->matches(QKeySequence::Save)) {
        fireAndForget(save(), QStringLiteral("prayer image save"));
        return;
    }
    // Other keys go to the base class, which passes them on towards the parent, so the dialog can
    // still react to them.
    QWidget::keyPressEvent(event);
}

QCoro::Task<> PrayerTimesImageWindow::save()
{
    // A second request during a save ends at once, and so does any request when no chooser was
    // given. The flag is needed beside the disabled button because the shortcut does not go
    // through the button.
    if (m_saving || !m_saveChooser)
        co_return;
    m_saving = true;
    m_save->setEnabled(false);
    // The window may be closed and deleted while the save dialog is open. The guarded pointer then
    // turns null, and the members must not be touched after the wait.
    QPointer<PrayerTimesImageWindow> self(this);
    // The monthly table offers its own name, so saving one never offers to overwrite the other.
    co_await saveCardImage(this, QPointer<QWidget>(m_card),
                           QStringLiteral("zorva-prayer-times-") + m_date.toString(Qt::ISODate) + QStringLiteral(".png"),
                           m_saveChooser);
    if (self) {
        m_saving = false;
        m_save->setEnabled(true);
    }
}

// Data, place and date are taken by value because the coroutine outlives the call that started it;
// references could dangle by the time they are used.
QCoro::Task<> showPrayerTimesImage(QWidget* context, PrayerData data, PrayerPlace place, QDate date)
{
    ZorvaDialogOptions options;
    options.maxWidth = PrayerTimesImageWindow::kMaxWidth;
    ZorvaDialog::Builder builder = [data, place, date](ZorvaDialog& dialog) -> QWidget* {
        auto* window = new PrayerTimesImageWindow(
            place, data, date, PrayerSettings::instance(), PrayerAlertSettings::instance(),
            pickCardSaveLocation);
        // Focus starts on Save, so the image can be saved from the keyboard straight away.
        dialog.setInitialFocus(window->saveButton());
        return window;
    };
    co_await showZorvaDialog(context, std::move(builder), options);
}

} // namespace zorva
