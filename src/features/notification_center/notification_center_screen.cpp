/*
 * Builds the notification settings page from the stored settings and writes the user's changes
 * back to them. A control ends in a setter of the settings, whose changed signal requests a
 * rebuild; rebuild() then deletes the old body and makes a new one for the pane held in m_pane.
 * The value dialogs are coroutines that give an empty optional when nothing was chosen, and the
 * handlers that wait for them hold the screen in a QPointer, since it may be gone by then. They
 * read the stored config again after the wait, so that edits made meanwhile are kept.
 */
#include "features/notification_center/notification_center_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_setting_row.h"
#include "features/notification_center/mac_notifications_card.h"
#include "features/notification_center/notification_settings.h"
#include "features/notification_center/reminder_spacing.h"
#include "features/notification_center/reminder_text.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alerts_panel.h"
#include "features/prayer_times/city_picker.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "platform/app_shell.h"
#include "platform/mac_notification_access.h"
#include "utils/clock.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "theme/zorva_text_style.h"
#include "utils/arabic_digits.h"
#include "widgets/motion.h"
#include "widgets/notice_host.h"
#include "widgets/user_action.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_navigator.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVariantAnimation>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kSideWidth = 300;
constexpr int kSurahCircleRadius = 16;
constexpr int kSideFadeMs = 200;
constexpr int kPaneMaxWidth = 760;
constexpr int kCardRadius16 = 16;
// Two degrees of fading: a side item at 0.55 can still be clicked, while whatever lock() fades to
// 0.4 also stops taking the mouse.
constexpr double kDimmedOpacity = 0.55;
constexpr double kLockedOpacity = 0.4;
constexpr int kEditorIndent = 40;
constexpr int kChipGap = 8;
// The surah of the line that toggle() adds when the kind is switched on with an empty list.
constexpr int kDefaultSurah = 67;
// Times are minutes since midnight: 1290 is 21 * 60 + 30, so 21:30, and 630 below is 10:30. They
// start the time dialog for a new line and stand in when that dialog is dismissed.
constexpr int kDefaultSurahMinutes = 1290;
constexpr int kDefaultDeedMinutes = 630;

bool interfaceArabic()
{
    return AppLocalizations::of().localeName() == QLatin1String("ar");
}

QString digitsFor(const QString& text, bool arabic)
{
    return arabic ? shapeArabicDigits(text) : text;
}

// A heading's font: the label's own, bold and larger by `factor`.
QFont headingFont(const QFont& font, double factor)
{
    QFont heading = scaledFont(font, factor);
    heading.setBold(true);
    return heading;
}

QColor primaryColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::Highlight);
}

// The look of a settings card: the base colour under a mid outline, or tinted
// and outlined in the accent while it stands out (the master card while on).
ZorvaCard::Look settingCardLook(bool tinted)
{
    // Both looks give their colours as functions of a palette, and the tinted fill is the
    // outline's accent at 12 % opacity.
    if (tinted)
        return {kCardRadius16,
                [](const QPalette& p) {
                    QColor fill = p.color(QPalette::Highlight);
                    fill.setAlphaF(0.12f);
                    return fill;
                },
                [](const QPalette& p) { return p.color(QPalette::Highlight); }};
    return {kCardRadius16, [](const QPalette& p) { return p.color(QPalette::Base); },
            [](const QPalette& p) { return p.color(QPalette::Mid); }};
}

// A card that runs its action on a click anywhere outside its own controls.
class SettingCard : public ZorvaCard {
public:
    // An empty subtitle makes no label and hands the row a null in its place. The trailing control
    // may be null as well, and the action empty, as the sound card has them.
    SettingCard(const QString& icon, const QString& title, const QString& subtitle, QWidget* trailing,
                std::function<void()> action, QWidget* parent = nullptr)
        : ZorvaCard(settingCardLook(false), parent)
    {
        setObjectName(QStringLiteral("settingCard"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(16, 12, 12, 12);
        m_column->setSpacing(8);
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(ZorvaIcons::pixmap(icon, primaryColor(this), 24));
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("cardTitle"));
        titleLabel->setWordWrap(true);
        QFont bold = titleLabel->font();
        bold.setBold(true);
        titleLabel->setFont(bold);
        QLabel* sub = nullptr;
        if (!subtitle.isEmpty()) {
            sub = new QLabel(subtitle, this);
            sub->setObjectName(QStringLiteral("cardSubtitle"));
            sub->setWordWrap(true);
            QPalette pal = sub->palette();
            pal.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
            sub->setPalette(pal);
        }
        m_column->addLayout(new ZorvaSettingRow({iconLabel, titleLabel, sub, trailing}, {{}, 16, 2, Qt::AlignTop}));
        setAction(std::move(action));
    }
    // The editor under the row, indented past the icon.
    QHBoxLayout* below()
    {
        // Each call adds one more indented line under the last, so a caller with several controls,
        // such as the sound card, calls it once for each. The line already belongs to the card's
        // column when it is returned.
        auto* line = new QHBoxLayout;
        line->setContentsMargins(kEditorIndent, 0, 0, 0);
        m_column->addLayout(line);
        return line;
    }
    QVBoxLayout* column() { return m_column; }
    void setTinted(bool tinted) { setLook(settingCardLook(tinted)); }

private:
    QVBoxLayout* m_column;
};

// One entry of the side list: icon, label and an optional count at the end.
// Its selected fill fades in or out when the selection has just moved.
class SideItem : public QAbstractButton {
public:
    SideItem(const QString& icon, const QString& label, const QString& count, bool selected, bool wasSelected,
             QWidget* parent = nullptr)
        : QAbstractButton(parent), m_fill(selected ? 1 : 0)
    {
        // A rebuild makes new items, so the fade has to start from what the previous item showed:
        // one just selected runs from 0 to 1, one just left from 1 to 0. An unchanged item, or any
        // item under reduced motion, keeps the final fill set by the initialiser.
        if (selected != wasSelected && !Motion::instance().reduceMotion()) {
            auto* fade = new QVariantAnimation(this);
            fade->setObjectName(QStringLiteral("sideFade"));
            fade->setDuration(kSideFadeMs);
            fade->setStartValue(wasSelected ? 1.0 : 0.0);
            fade->setEndValue(selected ? 1.0 : 0.0);
            // The initialiser holds the end value. Going back to the start value keeps the end
            // state from flashing up before the animation's first step.
            m_fill = wasSelected ? 1 : 0;
            connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
                m_fill = value.toDouble();
                update();
            });
            fade->start();
        }
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
        // This text is not painted, since paintEvent() draws only the fill. It serves as the
        // accessible name, while the labels below show the icon, the name and the count.
        setText(count.isEmpty() ? label : label + QStringLiteral("    ") + count);
        setAccessibleName(text());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        const QColor ink = palette().color(QPalette::WindowText);
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(ZorvaIcons::pixmap(icon, selected ? ink : primaryColor(this), 22));
        row->addWidget(iconLabel);
        auto* name = new QLabel(label, this);
        QFont font = name->font();
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        name->setFont(font);
        row->addWidget(name, 1);
        if (!count.isEmpty()) {
            auto* countLabel = new QLabel(count, this);
            countLabel->setObjectName(QStringLiteral("sideCount"));
            row->addWidget(countLabel);
        }
        // The labels lie over the button. Letting the mouse through them sends a press on the icon
        // or the text straight to the button.
        for (QLabel* child : findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The size comes from the row of labels, which QAbstractButton knows nothing of.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_fill <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = primaryColor(this);
        // Full selection is 18 % of the accent; halfway through a fade m_fill is 0.5 and the fill
        // has 9 %.
        fill.setAlphaF(0.18 * m_fill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    // How much of the selected fill shows: 1 selected, 0 not, between while fading.
    double m_fill;
};

// Fades a widget and cuts it and its children off from the mouse. There is no way back from here:
// passing false does nothing, and a widget is unlocked by the rebuild that replaces it with a new
// one.
void lock(QWidget* widget, bool locked)
{
    if (!locked)
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(kLockedOpacity);
    widget->setGraphicsEffect(effect);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QWidget* paneHeader(const QString& icon, const QString& title, const QString& note, QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 16);
    auto* row = new QHBoxLayout;
    auto* iconLabel = new QLabel(header);
    iconLabel->setPixmap(ZorvaIcons::pixmap(icon, primaryColor(header), 28));
    row->addWidget(iconLabel);
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("paneTitle"));
    titleLabel->setFont(headingFont(titleLabel->font(), 1.4));
    row->addWidget(titleLabel, 1);
    column->addLayout(row);
    // An empty note adds no label, which lets a section pass its note only while notifications are
    // off.
    if (!note.isEmpty()) {
        auto* noteLabel = new QLabel(note, header);
        noteLabel->setObjectName(QStringLiteral("paneNote"));
        noteLabel->setWordWrap(true);
        QPalette pal = noteLabel->palette();
        pal.setColor(QPalette::WindowText, header->palette().color(QPalette::PlaceholderText));
        noteLabel->setPalette(pal);
        column->addWidget(noteLabel);
    }
    return header;
}

// A chip that shows a value and changes it: one button to assistive technology.
QAbstractButton* valueChip(const QString& icon, const QString& text, QWidget* parent)
{
    auto* chip = new ZorvaActionChip(icon, text, parent);
    chip->setObjectName(QStringLiteral("valueChip"));
    // The spoken name is made from the text once. Code that changes the chip's text later has to
    // set this name again, as surahLine() does.
    chip->setAccessibleName(fillIn(AppLocalizations::of().ncChange(), {{u"what", text}}));
    return chip;
}

QWidget* dialogTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(headingFont(label->font(), 1.3));
    return label;
}

// --- dialogs ---

QCoro::Task<std::optional<int>> pickTime(QWidget* context, int minutes)
{
    co_return co_await pickReminderTime(context, minutes, AppLocalizations::of().ncReminderTime());
}

// A list of choices; the current one carries a check mark.
QCoro::Task<std::optional<int>> pickChoice(QWidget* context, QString title, int current, QList<int> choices,
                                           std::function<QString(int)> label,
                                           std::function<QString(int)> sublabel = {})
{
    // Everything is captured by value, so the builder and the click handlers it leaves in the
    // dialog hold their own copies of the choices and label functions.
    ZorvaDialog::Builder builder = [=](ZorvaDialog& dialog) -> QWidget* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->addWidget(dialogTitle(title, body));
        // The handlers keep a guarded pointer, so a click that comes when the dialog is already
        // gone does nothing.
        QPointer<ZorvaDialog> d(&dialog);
        for (const int choice : choices) {
            QString text = label(choice);
            // The optional second line is part of the button's text; countChip() uses it to show
            // the times a count would give.
            if (sublabel)
                text += QStringLiteral("\n") + sublabel(choice);
            auto* entry = new QPushButton(text, body);
            entry->setObjectName(QStringLiteral("choice%1").arg(choice));
            entry->setFlat(true);
            entry->setStyleSheet(QStringLiteral("text-align: start; padding: 6px;"));
            // A current value that matches none of the choices leaves the whole list unmarked.
            if (choice == current)
                entry->setIcon(ZorvaIcons::icon(QStringLiteral("check"), primaryColor(body), 18));
            QObject::connect(entry, &QPushButton::clicked, body, [d, choice] {
                if (d)
                    d->done(choice);
            });
            column->addWidget(entry);
        }
        return body;
    };
    const auto answer = co_await showZorvaDialog(context, std::move(builder));
    // No answer becomes an empty optional, which callers take as "change nothing". Otherwise the
    // answer carries the int that was passed to done().
    co_return answer ? std::optional(answer->toInt()) : std::nullopt;
}

// A surah's number in a small filled circle, as the surah picker lists it.
QIcon surahNumberCircle(const QString& number, const QColor& fill, QFont font)
{
    // The circle is 32 units wide but drawn into a 64 by 64 pixmap with a pixel ratio of 2, so the
    // drawing code works in 32 units and the picture stays sharp on dense screens.
    const int side = 2 * kSurahCircleRadius;
    QPixmap picture(side * 2, side * 2);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = fill;
    tint.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(QRectF(0, 0, side, side));
    // Three digits need smaller type to fit the circle: "67" is drawn at 13 px, "114" at 11 px.
    font.setPixelSize(number.size() > 2 ? 11 : 13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(fill);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, number);
    // Painting has to be finished before the pixmap is copied into the icon.
    painter.end();
    return QIcon(picture);
}

QCoro::Task<std::optional<int>> pickSurah(QWidget* context, std::optional<int> current,
                                          const std::vector<mushafcore::SurahModel>* surahs)
{
    // The language is fixed when the dialog opens. The surah list is a borrowed pointer that is
    // read at every keystroke, so it has to stay valid while the dialog is open.
    const bool arabic = interfaceArabic();
    ZorvaDialog::Builder builder = [=](ZorvaDialog& dialog) -> QWidget* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->addWidget(dialogTitle(AppLocalizations::of().ncChooseSurah(), body));
        auto* search = new QLineEdit(body);
        search->setObjectName(QStringLiteral("surahSearch"));
        search->setPlaceholderText(AppLocalizations::of().ncSearch());
        search->addAction(ZorvaIcons::icon(QStringLiteral("search"), search->palette().color(QPalette::PlaceholderText), 20),
                          QLineEdit::LeadingPosition);
        column->addWidget(search);
        auto* list = new QListWidget(body);
        list->setObjectName(QStringLiteral("surahList"));
        list->setMinimumHeight(320);
        list->setIconSize(QSize(2 * kSurahCircleRadius, 2 * kSurahCircleRadius));
        column->addWidget(list);
        // Fills the list from scratch, once with an empty query to show all 114 surahs and then
        // after each change of the search text. Each row carries its surah number as data, because
        // row positions shift as the list is filtered.
        auto fill = [=](const QString& text) {
            list->clear();
            const QString query = text.trimmed().toLower();
            for (int i = 1; i <= 114; ++i) {
                const QString name = reminderSurahName(i, arabic, surahs);
                // The number must match in full, in Western or Arabic-Indic digits, while a name
                // matches on any part of it. So "12" finds surah 12 but not 112, unless the name
                // itself contains the query.
                const bool shown = query.isEmpty() || query == QString::number(i) ||
                                   query == shapeArabicDigits(QString::number(i)) || name.toLower().contains(query);
                if (!shown)
                    continue;
                auto* item = new QListWidgetItem(name, list);
                item->setData(Qt::UserRole, i);
                item->setIcon(surahNumberCircle(arabicDigits(i, arabic), primaryColor(list), list->font()));
                // The number is drawn in the circle; screen readers are told it with the name.
                item->setData(Qt::AccessibleTextRole, arabicDigits(i, arabic) + QStringLiteral(" ") + name);
                // current is optional; when it is empty it equals no number and no row is marked.
                if (current == i) {
                    item->setData(Qt::CheckStateRole, Qt::Checked);
                    item->setSelected(true);
                }
            }
        };
        fill({});
        QPointer<ZorvaDialog> d(&dialog);
        QObject::connect(search, &QLineEdit::textChanged, list, fill);
        QObject::connect(list, &QListWidget::itemClicked, body, [d](QListWidgetItem* item) {
            if (d)
                d->done(item->data(Qt::UserRole).toInt());
        });
        dialog.setInitialFocus(search);
        return body;
    };
    const auto answer = co_await showZorvaDialog(context, std::move(builder));
    co_return answer ? std::optional(answer->toInt()) : std::nullopt;
}

QCoro::Task<std::optional<int>> pickDeedCount(QWidget* context, int count)
{
    ZorvaDialog::Builder builder = [count](ZorvaDialog& dialog) -> QWidget* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->addWidget(dialogTitle(AppLocalizations::of().ncHowManyTimes(), body));
        auto* field = new QLineEdit(QString::number(count), body);
        field->setObjectName(QStringLiteral("deedCount"));
        field->setMaxLength(5);
        // The pattern lets the field be empty or hold 0 while the user types; the range is checked
        // by value() below. With at most five digits the number cannot overflow an int.
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), field));
        column->addWidget(field);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* cancel = new QPushButton(AppLocalizations::of().ncCancel(), body);
        auto* save = new QPushButton(AppLocalizations::of().ncSave(), body);
        save->setObjectName(QStringLiteral("deedCountSave"));
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        column->addLayout(buttons);
        // The one test of the input, used by both the Save button's state and the accept step.
        // Empty text fails to parse, and 0 or a number above kMaxDeedCount is out of range; each
        // gives an empty optional.
        auto value = [field]() -> std::optional<int> {
            bool ok = false;
            const int n = field->text().trimmed().toInt(&ok);
            return ok && n >= 1 && n <= kMaxDeedCount ? std::optional(n) : std::nullopt;
        };
        auto refresh = [save, value] { save->setEnabled(value().has_value()); };
        // Run once by hand, as textChanged comes only after an edit and the count passed in has to
        // be judged too.
        refresh();
        QPointer<ZorvaDialog> d(&dialog);
        QObject::connect(field, &QLineEdit::textChanged, body, refresh);
        // Tests the value again, because Return in the field arrives here without going through
        // the Save button and its disabled state.
        auto accept = [d, value] {
            if (d && value())
                d->done(*value());
        };
        QObject::connect(save, &QPushButton::clicked, body, accept);
        QObject::connect(field, &QLineEdit::returnPressed, body, accept);
        QObject::connect(cancel, &QPushButton::clicked, body, [d] {
            if (d)
                d->dismiss();
        });
        dialog.setInitialFocus(field);
        return body;
    };
    const auto answer = co_await showZorvaDialog(context, std::move(builder));
    co_return answer ? std::optional(answer->toInt()) : std::nullopt;
}

QString reminderSectionName(ReminderSection section)
{
    // Indexed by the enum's value, so the array needs one entry for each section in the enum's
    // order. The names are keys for the side items and their object names, not text for the user,
    // and so are not translated.
    static const char* const names[] = {"adhkar", "quran", "nawafil", "fasting", "occasions"};
    return QString::fromLatin1(names[int(section)]);
}

// The prayer alerts panel as the prayer alerts screen shows it.
std::function<QWidget*()> notificationCenterPrayerPanel()
{
    return [] {
        // The services are looked up when the factory runs, which is each time the prayer pane is
        // built. The capture below refers to the shared service itself and not to this local name,
        // so it remains valid after the lambda has returned.
        PrayerTimesService& service = PrayerTimesService::instance();
        return new PrayerAlertsPanel(PrayerAlertsPanel::Services{
            .alertSettings = PrayerAlertSettings::instance(),
            .prayerSettings = PrayerSettings::instance(),
            .clock = Clock::system(),
            .loadDay = [&service](const PrayerPlace& place, const QDateTime& now) { return service.load(place, now); },
            .pick = pickPrayerSoundFile,
            .askNotifications = [] { return MacNotificationAccess::instance().askIfUndetermined(); },
            .chooseCity = [](QWidget* c) { return showCityPicker(c); },
            .openPrayer = {}});
    };
}

QString deedCountWords(const AppLocalizations& l, int n, bool arabic)
{
    return digitsFor(l.ncDeedCountWords(n), arabic);
}

} // namespace

QCoro::Task<std::optional<int>> pickReminderTime(QWidget* context, int minutes, QString title)
{
    ZorvaDialog::Builder builder = [minutes, title](ZorvaDialog& dialog) -> QWidget* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->addWidget(dialogTitle(title, body));
        // The editor is made by the shared helper, so the same wrapping of minutes and the same
        // digits apply as wherever else it is used.
        auto* edit = makeReminderTimeEdit(minutes, !AppLocalizations::of().isEnglish(), body);
        edit->setObjectName(QStringLiteral("reminderTimeEdit"));
        column->addWidget(edit);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* cancel = new QPushButton(AppLocalizations::of().ncCancel(), body);
        auto* save = new QPushButton(AppLocalizations::of().ncSave(), body);
        save->setObjectName(QStringLiteral("reminderTimeSave"));
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        column->addLayout(buttons);
        QPointer<ZorvaDialog> d(&dialog);
        QObject::connect(cancel, &QPushButton::clicked, body, [d] {
            if (d)
                d->dismiss();
        });
        QObject::connect(save, &QPushButton::clicked, body, [d, edit] {
            // Turns the clock back into minutes since midnight: 21:30 gives 21 * 60 + 30 = 1290.
            // The result lies between 0 and 1439.
            if (d)
                d->done(edit->time().hour() * 60 + edit->time().minute());
        });
        dialog.setInitialFocus(edit);
        return body;
    };
    const auto answer = co_await showZorvaDialog(context, std::move(builder));
    co_return answer ? std::optional(answer->toInt()) : std::nullopt;
}

// --- texts ---

QString reminderTimeLabel(int minutes, bool arabic)
{
    // Splits minutes since midnight: 1290 gives hour 21 and minute 30. A value of a day or more
    // wraps round, so 1500 gives hour 25, shown as hour 1.
    const int hour = minutes / 60;
    const int minute = ((minutes % 60) + 60) % 60;
    const QLocale locale(arabic ? QLocale::Arabic : QLocale::English);
    QString text = locale.toString(QTime(hour % 24, minute), QLocale::ShortFormat);
    // Qt's Arabic format may already use Arabic-Indic digits; shaping keeps it uniform.
    return arabic ? shapeArabicDigits(text) : westernDigits(text);
}

QTimeEdit* makeReminderTimeEdit(int minutes, bool arabic, QWidget* parent)
{
    auto* edit = new QTimeEdit(parent);
    // Qt lays the sections out by the editor's direction when the format is set,
    // and a clock reads hours first in Arabic too.
    edit->setLayoutDirection(Qt::LeftToRight);
    // The locale gives the Arabic-Indic digits and ص/م of the reminder's own label.
    edit->setLocale(QLocale(arabic ? QLocale::Arabic : QLocale::English));
    // AP makes this a twelve-hour clock in both languages, but time() still answers in 24 hours:
    // 1290 minutes is edited as 9:30 in the evening and read back as hour 21.
    edit->setDisplayFormat(QStringLiteral("h:mm AP"));
    edit->setTime(QTime((minutes / 60) % 24, ((minutes % 60) + 60) % 60));
    return edit;
}

QString reminderSectionTitle(const AppLocalizations& l, ReminderSection section)
{
    // Without a default branch a compiler can warn when a section is added and has no title here.
    // A value outside the enum falls through to an empty string.
    switch (section) {
    case ReminderSection::adhkar: return l.ncSectionAdhkar();
    case ReminderSection::quran: return l.ncSectionQuran();
    case ReminderSection::nawafil: return l.ncSectionNawafil();
    case ReminderSection::fasting: return l.ncSectionFasting();
    case ReminderSection::occasions: return l.ncSectionOccasions();
    }
    return {};
}

QString reminderSectionIcon(ReminderSection section)
{
    switch (section) {
    // These are names that ZorvaIcons looks up, so they stay the same in each language.
    case ReminderSection::adhkar: return QStringLiteral("spa");
    case ReminderSection::quran: return QStringLiteral("menu_book");
    case ReminderSection::nawafil: return QStringLiteral("bedtime");
    case ReminderSection::fasting: return QStringLiteral("restaurant");
    case ReminderSection::occasions: return QStringLiteral("celebration");
    }
    return {};
}

ReminderRowText reminderRowText(const AppLocalizations& l, ReminderKind kind, bool arabic)
{
    using K = ReminderKind;
    // Gives the title and the summary for a kind; buildRow() uses the title as the switch's spoken
    // name too, and leaves the summary out while the row shows an editor.
    switch (kind) {
    case K::morningAdhkar: return {l.ncRowMorningAdhkar(), l.ncSumMorningAdhkar()};
    case K::eveningAdhkar: return {l.ncRowEveningAdhkar(), l.ncSumEveningAdhkar()};
    case K::unfinishedAdhkar: return {l.ncRowUnfinishedAdhkar(), l.ncSumUnfinishedAdhkar()};
    case K::hawqala: return {l.ncRowHawqala(), l.ncSumHawqala()};
    case K::salawat: return {l.ncRowSalawat(), l.ncSumSalawat()};
    case K::fridayHour: return {l.ncRowFridayHour(), l.ncSumFridayHour()};
    case K::contest: return {l.ncRowContest(), l.ncSumContest()};
    case K::goodDeed: return {l.ncRowGoodDeed(), l.ncSumGoodDeed()};
    case K::randomDhikr: return {l.ncRowRandomDhikr(), l.ncSumRandomDhikr()};
    case K::dhikrNudge: return {l.ncRowDhikrNudge(), l.ncSumDhikrNudge()};
    case K::wird: return {l.ncRowWird(), l.ncSumWird()};
    case K::surah:
        // The limit named in the sentence is the constant that reminderLines() uses to stop
        // offering another line, so the text and the behaviour change together. The same holds for
        // deeds below.
        return {l.ncRowSurah(), fillIn(l.ncSumSurah(), {{u"count", arabicDigits(kMaxReminderLines, arabic)}})};
    case K::deed:
        return {l.ncRowDeed(), fillIn(l.ncSumDeed(), {{u"count", arabicDigits(kMaxReminderLines, arabic)}})};
    case K::khatmah: return {l.ncRowKhatmah(), l.ncSumKhatmah()};
    case K::dailyPortion: return {l.ncRowDailyPortion(), l.ncSumDailyPortion()};
    case K::memorization: return {l.ncRowMemorization(), l.ncSumMemorization()};
    case K::verse: return {l.ncRowVerse(), l.ncSumVerse()};
    case K::fawaid: return {l.ncRowFawaid(), l.ncSumFawaid()};
    case K::witr: return {l.ncRowWitr(), l.ncSumWitr()};
    case K::duha: return {l.ncRowDuha(), l.ncSumDuha()};
    case K::zawal:
        return {l.ncRowZawal(),
                l.ncSumZawal(5)};
    case K::fastMonday: return {l.ncRowFastMonday(), l.ncSumFastMonday()};
    case K::fastThursday: return {l.ncRowFastThursday(), l.ncSumFastThursday()};
    case K::whiteDays: return {l.ncRowWhiteDays(), l.ncSumWhiteDays()};
    case K::ashura: return {l.ncRowAshura(), l.ncSumAshura()};
    case K::arafah: return {l.ncRowArafah(), l.ncSumArafah()};
    case K::shawwal: return {l.ncRowShawwal(), l.ncSumShawwal()};
    case K::dhulHijjah: return {l.ncRowDhulHijjah(), l.ncSumDhulHijjah()};
    case K::occasions: return {l.ncRowOccasions(), l.ncSumOccasions()};
    }
    return {};
}

// Works out the times a kind would have with a count that is not saved yet, for the preview in the
// count dialog. The other counted kinds enter the sum as they are stored, because
// countedReminderTimes() takes all three together.
QList<int> countedTimesFor(const NotificationSettings& settings, ReminderKind kind, int count)
{
    using K = ReminderKind;
    // The trial count replaces the stored one for the kind asked about, and a kind that is off
    // gives nothing. For salawat with a trial count of 3, hawqala off and dhikrNudge on with 2,
    // the call below receives nothing, 2 and 3 as its counts.
    auto countOf = [&](K k) -> std::optional<int> {
        if (k == kind)
            return count;
        const ReminderConfig c = settings.config(k);
        return c.on ? std::optional(c.count) : std::nullopt;
    };
    const CountedReminderTimes times = countedReminderTimes(countOf(K::hawqala), settings.config(K::hawqala).minutes,
                                                            countOf(K::dhikrNudge), countOf(K::salawat));
    // Picks the asked kind's share of the result. Whatever is neither salawat nor hawqala gets the
    // nudges, so the answer has meaning only for the three counted kinds.
    if (kind == K::salawat)
        return times.salawat;
    if (kind == K::hawqala)
        return times.hawqala;
    return times.nudges;
}

// --- the page ---

NotificationCenterScreen::NotificationCenterScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_rebuild(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("notificationCenterScreen"));
    setAutoFillBackground(true);
    // Many notices in one turn of the event loop make one rebuild.
    connect(&m_services.settings, &Observable::changed, this, [this] { m_rebuild.request(); });
    // Made once: it reads the permission when made, not at every rebuild.
    if (m_services.notifications)
        m_notificationsCard = new MacNotificationsCard(*m_services.notifications, this);
    // The first build is made directly, with no change to wait for. It comes after the warning
    // card is created, because rebuild() is what gives that card its place.
    rebuild();
}

// Asks the source at each call, so names that load later appear at the next rebuild. Null means
// that no source was given or that the source itself returned null.
const std::vector<mushafcore::SurahModel>* NotificationCenterScreen::surahs() const
{
    return m_services.surahs ? m_services.surahs() : nullptr;
}

void NotificationCenterScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Words are put into the widgets when they are made, so a new language needs a new body.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

// Looks up an item of the present build by "general", "prayer" or a name from
// reminderSectionName(). The pointer is good only until the next rebuild, which deletes the items.
QWidget* NotificationCenterScreen::sideItem(const QString& name) const
{
    const auto it = m_sideItems.find(name);
    return it == m_sideItems.end() ? nullptr : it->second;
}

// Rebuilds at once and so deletes the side items. A handler running inside one of those items has
// to queue this call rather than make it directly.
void NotificationCenterScreen::showPane(Pane pane)
{
    m_pane = pane;
    rebuild();
}

void NotificationCenterScreen::rebuild()
{
    const AppLocalizations& l = AppLocalizations::of();
    // The warning card outlives the body it sits in.
    if (m_notificationsCard)
        m_notificationsCard->setParent(this);
    // What the last build selected; a click has already checked the item it hit.
    m_selectedSide = m_shownSide;
    // Deletes the widgets of the last build with it, which is why the warning card was moved out
    // first. The map is cleared next, or it would keep pointers to deleted items.
    delete m_body;
    m_sideItems.clear();
    // The outer layout is made once and kept, since a widget takes only one layout; each build
    // just puts a new body into it.
    if (!layout()) {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
    }
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 16, 8);
    auto* back = new QToolButton(m_body);
    back->setObjectName(QStringLiteral("notificationCenterBack"));
    back->setAutoRaise(true);
    back->setToolTip(l.ncBack());
    // Back points towards the start of the line, so the arrow is turned round in a right-to-left
    // layout.
    back->setIcon(ZorvaIcons::icon(layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward")
                                                                        : QStringLiteral("arrow_back"),
                                   palette().color(QPalette::WindowText), 24));
    connect(back, &QToolButton::clicked, this, [this] {
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->pop();
    });
    bar->addWidget(back);
    auto* title = new QLabel(l.notifCenterTitle(), m_body);
    title->setObjectName(QStringLiteral("notificationCenterTitle"));
    title->setFont(headingFont(title->font(), 1.4));
    bar->addWidget(title, 1);
    column->addLayout(bar);
    if (m_notificationsCard) {
        // Asks for the flag and not for the card's visibility, because the change of parent above
        // has hidden the card. It has to be shown again by hand once it is in the new column.
        const bool warning = m_notificationsCard->isWarning();
        column->addWidget(m_notificationsCard);
        m_notificationsCard->setVisible(warning);
    }

    auto* split = new QHBoxLayout;
    split->setSpacing(0);
    auto* sideScroll = new QScrollArea(m_body);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setWidgetResizable(true);
    sideScroll->setFixedWidth(kSideWidth);
    auto* side = new QWidget;
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(16, 16, 16, 16);
    buildSide(sideColumn);
    sideColumn->addStretch();
    sideScroll->setWidget(side);
    split->addWidget(sideScroll);
    auto* divider = new QFrame(m_body);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    split->addWidget(divider);

    // Set anew by whichever branch runs, as the old pane went with the old body.
    m_paneArea = nullptr;
    if (std::holds_alternative<PrayerPane>(m_pane)) {
        // Without a factory an empty widget holds the place. The prayer panel goes straight into
        // the split, without the scroll area that the other panes get.
        m_paneArea = m_services.makePrayerPanel ? m_services.makePrayerPanel() : new QWidget;
        m_paneArea->setObjectName(QStringLiteral("prayerPane"));
        split->addWidget(m_paneArea, 1);
    } else {
        auto* scroll = new QScrollArea(m_body);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* holder = new QWidget;
        auto* outer = new QVBoxLayout(holder);
        outer->setContentsMargins(24, 24, 24, 24);
        auto* centre = new QHBoxLayout;
        // The prayer pane is ruled out by the branch and the general pane by this test, so
        // std::get is reached only with a section.
        QWidget* content = std::holds_alternative<GeneralPane>(m_pane)
                               ? buildGeneral()
                               : buildSection(std::get<ReminderSection>(m_pane));
        // Only the content is capped at 760; in a wider window the stretches on both sides take
        // the rest and keep it in the middle.
        content->setMaximumWidth(kPaneMaxWidth);
        centre->addStretch(0);
        centre->addWidget(content, 1);
        centre->addStretch(0);
        outer->addLayout(centre);
        outer->addStretch(1);
        scroll->setWidget(holder);
        m_paneArea = scroll;
        split->addWidget(scroll, 1);
    }
    column->addLayout(split, 1);
    layout()->addWidget(m_body);
}

void NotificationCenterScreen::buildSide(QVBoxLayout* side)
{
    const AppLocalizations& l = AppLocalizations::of();
    const bool arabic = interfaceArabic();
    NotificationSettings& settings = m_services.settings;
    const bool enabled = settings.enabled();

    // Counts the kinds that are on across all sections. A kind keeps its own state while the
    // master switch is off, so this is the stored choice and not what is active.
    int on = 0;
    for (const ReminderKind kind : allReminderKinds())
        on += settings.config(kind).on ? 1 : 0;
    auto* masterSwitch = new ZorvaSwitch(enabled);
    masterSwitch->setObjectName(QStringLiteral("masterSwitch"));
    masterSwitch->setAccessibleName(l.ncEnable());
    // clicked comes from the user and not from setting the state in code, so building the switch
    // writes nothing back to the settings.
    connect(masterSwitch, &QAbstractButton::clicked, this, [this](bool checked) { setEnabled(checked); });
    m_masterSwitch = masterSwitch;
    // The switch and the card around it lead to the same setter: the switch passes its new state,
    // while a click elsewhere on the card inverts the state stored at that moment.
    auto* master = new SettingCard(enabled ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off"),
                                   l.ncEnable(),
                                   enabled ? digitsFor(l.notifEnabledCount(on), arabic) : l.ncOffSubtitle(),
                                   masterSwitch, [this] { setEnabled(!m_services.settings.enabled()); });
    master->setObjectName(QStringLiteral("masterCard"));
    master->setTinted(enabled);
    side->addWidget(master);
    side->addSpacing(16);

    auto addItem = [&](const QString& name, const QString& icon, const QString& label, const QString& count,
                       bool selected, bool dimmed, Pane pane) {
        // A first build fades nothing in; after it, the items the selection left and reached fade.
        const bool wasSelected = m_selectedSide.isEmpty() ? selected : m_selectedSide == name;
        auto* item = new SideItem(icon, label, count, selected, wasSelected);
        // Remembered for the next build, which copies it into m_selectedSide before making items.
        // Going from "general" to "quran", the next build fades the first out and the second in
        // and leaves the rest still; after a mere change of settings the names agree and nothing
        // fades.
        if (selected)
            m_shownSide = name;
        item->setObjectName(QStringLiteral("side_") + name);
        if (dimmed) {
            // Only the look changes: a dimmed section can still be opened, and its pane then
            // explains that notifications are off.
            auto* effect = new QGraphicsOpacityEffect(item);
            effect->setOpacity(kDimmedOpacity);
            item->setGraphicsEffect(effect);
        }
        // Queued, because showPane() deletes the very item whose signal is being delivered. Run
        // directly, it would destroy the sender in the middle of its own click.
        connect(item, &QAbstractButton::clicked, this, [this, pane] {
            QMetaObject::invokeMethod(this, [this, pane] { showPane(pane); }, Qt::QueuedConnection);
        });
        m_sideItems[name] = item;
        side->addWidget(item);
    };
    addItem(QStringLiteral("general"), QStringLiteral("tune"), l.ncGeneral(), {},
            std::holds_alternative<GeneralPane>(m_pane), false, GeneralPane{});
    addItem(QStringLiteral("prayer"), QStringLiteral("mosque"), l.ncPrayer(), {},
            std::holds_alternative<PrayerPane>(m_pane), false, PrayerPane{});
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    side->addSpacing(8);
    side->addWidget(rule);
    side->addSpacing(8);
    for (const ReminderSection section : kReminderSections) {
        const QList<ReminderKind> kinds = kindsInSection(section);
        int sectionOn = 0;
        for (const ReminderKind kind : kinds)
            sectionOn += settings.config(kind).on ? 1 : 0;
        // With two of five kinds on this reads "2", the word from ncOf(), "5". No space is added
        // here, so any that is wanted has to be part of that word.
        const QString count = arabicDigits(sectionOn, arabic) + l.ncOf() + arabicDigits(int(kinds.size()), arabic);
        const bool selected = std::holds_alternative<ReminderSection>(m_pane) && std::get<ReminderSection>(m_pane) == section;
        addItem(reminderSectionName(section), reminderSectionIcon(section), reminderSectionTitle(l, section), count, selected, !enabled, section);
    }
}

QWidget* NotificationCenterScreen::buildGeneral()
{
    const AppLocalizations& l = AppLocalizations::of();
    NotificationSettings& settings = m_services.settings;
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("generalPane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(paneHeader(QStringLiteral("tune"), l.ncGeneral(), l.ncInAppNote(), pane));

    auto* startup = new ZorvaSwitch(settings.startupEnabled());
    startup->setObjectName(QStringLiteral("startupSwitch"));
    connect(startup, &QAbstractButton::clicked, this,
            [this](bool checked) { fireAndForget(setStartup(checked), QStringLiteral("notification center")); });
    // The machine-wide wording needs both conditions; with startup off the plain subtitle is used
    // whatever the second one says.
    column->addWidget(new SettingCard(
        QStringLiteral("power_settings_new"), l.ncStartupTitle(),
        settings.startupEnabled() && settings.startupMachineWide() ? l.ncStartupMachineWide() : l.ncStartupSubtitle(),
        startup, [this] {
            fireAndForget(setStartup(!m_services.settings.startupEnabled()), QStringLiteral("notification center"));
        }));

    // The setting is optional, and one that was never chosen counts as on.
    const bool keep = settings.keepRunning().value_or(true);
    auto* keepSwitch = new ZorvaSwitch(keep);
    keepSwitch->setObjectName(QStringLiteral("keepRunningSwitch"));
    // Shared by the switch and the card. The permission is asked for only when the setting is
    // turned on, and before it is saved.
    auto setKeep = [this](bool value) {
        if (value && m_services.askNotifications)
            m_services.askNotifications();
        runUserAction(this, m_services.settings.setKeepRunning(value), QStringLiteral("notification center"));
    };
    connect(keepSwitch, &QAbstractButton::clicked, this, setKeep);
    // The click inverts the value seen at build time. That stays right because a saved change
    // rebuilds the page, and the new card captures the new value.
    auto* keepCard = new SettingCard(QStringLiteral("pause_circle"), l.ncKeepRunningTitle(), l.ncKeepRunningHint(),
                                     keepSwitch, [setKeep, keep] { setKeep(!keep); });
    keepCard->setObjectName(QStringLiteral("keepRunningCard"));
    column->addWidget(keepCard);

    const bool silent = !settings.sound();
    // The card has no trailing control and no action of its own; only the two options inside it
    // change the setting.
    auto* sound = new SettingCard(silent ? QStringLiteral("volume_off") : QStringLiteral("volume_up"), l.ncSoundTitle(),
                                  {}, nullptr, {});
    sound->setObjectName(QStringLiteral("soundCard"));
    // Both options have the card as parent, and radio buttons with the same parent exclude each
    // other, so no button group is needed.
    auto* withSound = new QRadioButton(l.ncWithSound(), sound);
    withSound->setObjectName(QStringLiteral("withSound"));
    auto* quiet = new QRadioButton(l.ncSilent(), sound);
    quiet->setObjectName(QStringLiteral("silent"));
    // The subtitle sits under its option's text, past the radio's circle.
    auto* quietSubtitle = new QLabel(l.ncSilentSubtitle(), sound);
    quietSubtitle->setObjectName(QStringLiteral("silentSubtitle"));
    quietSubtitle->setWordWrap(true);
    quietSubtitle->setForegroundRole(QPalette::PlaceholderText);
    // Both widths come from the style in use, so the subtitle lines up with the option's text in
    // any style: an indicator of 16 and a gap of 6 would give an indent of 22.
    const int indent = quiet->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, quiet)
                       + quiet->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, quiet);
    quietSubtitle->setContentsMargins(indent, 0, 0, 0);
    (silent ? quiet : withSound)->setChecked(true);
    // Listens to clicked and not to toggled, since the initial setChecked() above and the option
    // that loses its mark would otherwise count as choices and be saved.
    connect(withSound, &QRadioButton::clicked, this,
            [this] { runUserAction(this, m_services.settings.setSound(true), QStringLiteral("notification center")); });
    connect(quiet, &QRadioButton::clicked, this,
            [this] { runUserAction(this, m_services.settings.setSound(false), QStringLiteral("notification center")); });
    sound->below()->addWidget(withSound);
    sound->below()->addWidget(quiet);
    sound->below()->addWidget(quietSubtitle);
    auto* note = new QLabel(l.ncSoundNote(), sound);
    note->setWordWrap(true);
    sound->below()->addWidget(note);
    // Only the sound card depends on the master switch; startup and keep-running above remain
    // usable while notifications are off.
    lock(sound, !settings.enabled());
    column->addWidget(sound);
    column->addStretch();
    return pane;
}

QWidget* NotificationCenterScreen::buildSection(ReminderSection section)
{
    const AppLocalizations& l = AppLocalizations::of();
    const bool enabled = m_services.settings.enabled();
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("sectionPane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(paneHeader(reminderSectionIcon(section), reminderSectionTitle(l, section),
                                 enabled ? QString() : l.ncMasterOffNote(), pane));
    auto* rows = new QWidget(pane);
    rows->setObjectName(QStringLiteral("sectionRows"));
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(8);
    for (const ReminderKind kind : kindsInSection(section))
        rowColumn->addWidget(buildRow(kind));
    // Locks the rows and not the pane, so the header with the note about the master switch stays
    // at full strength.
    lock(rows, !enabled);
    column->addWidget(rows);
    column->addStretch();
    return pane;
}

QWidget* NotificationCenterScreen::buildRow(ReminderKind kind)
{
    const AppLocalizations& l = AppLocalizations::of();
    const bool arabic = interfaceArabic();
    const ReminderConfig config = m_services.settings.config(kind);
    const ReminderRowText text = reminderRowText(l, kind, arabic);
    // A row shows either its summary or its editor. The editor needs a kind that is on and has
    // something to edit, and the summary is dropped to make room for it.
    const bool editorShown = config.on && editorOf(kind) != ReminderEditor::none;
    auto* toggle = new ZorvaSwitch(config.on);
    toggle->setObjectName(QStringLiteral("switch_") + toName(kind));
    toggle->setAccessibleName(text.title);
    // The switch passes the state it has just taken, while the card's own action below reads the
    // stored state at the time of the click and inverts it.
    connect(toggle, &QAbstractButton::clicked, this, [this, kind](bool checked) { this->toggle(kind, checked); });
    auto* card = new SettingCard(iconOf(kind), text.title, editorShown ? QString() : digitsFor(text.summary, arabic),
                                 toggle, [this, kind] { this->toggle(kind, !m_services.settings.config(kind).on); });
    card->setObjectName(QStringLiteral("row_") + toName(kind));
    if (editorShown)
        addEditor(card->below(), kind, config);
    return card;
}

void NotificationCenterScreen::addEditor(QBoxLayout* below, ReminderKind kind, const ReminderConfig& config)
{
    QPointer<NotificationCenterScreen> self(this);
    // A changed time is saved into the kind as it is stored then.
    const auto saveMinutes = [self, kind](int m) {
        if (self)
            self->save(kind, self->m_services.settings.config(kind).withMinutes(m));
    };
    const ReminderEditor editor = editorOf(kind);
    if (editor == ReminderEditor::none)
        return;
    // These two kinds hold a list, each entry with its own time, so they get a column of lines;
    // the remaining editors are chips that change a single value of the config.
    if (editor == ReminderEditor::surahs || editor == ReminderEditor::deeds) {
        below->addLayout(reminderLines(kind, config), 1);
        return;
    }
    // The chips wrap onto more lines in a narrow window, 8 apart both ways.
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("reminderChips"));
    auto* row = new ZorvaFlow(kChipGap, false, chips);
    switch (editor) {
    // These have already returned above and are named only so that the switch covers them.
    case ReminderEditor::none:
    case ReminderEditor::surahs:
    case ReminderEditor::deeds:
        break;
    case ReminderEditor::time:
        row->addWidget(timeChip(config.minutes, saveMinutes));
        break;
    case ReminderEditor::count:
        row->addWidget(countChip(kind, config));
        break;
    case ReminderEditor::countAndTime:
        row->addWidget(countChip(kind, config));
        // A time can be chosen only for a single reminder. From a count of 2 up, the count chip
        // stands alone.
        if (config.count == 1)
            row->addWidget(timeChip(config.minutes, saveMinutes));
        break;
    case ReminderEditor::offset:
        row->addWidget(offsetChip(kind, config));
        break;
    }
    below->addWidget(chips, 1);
}

QAbstractButton* NotificationCenterScreen::timeChip(int minutes, std::function<void(int)> apply)
{
    QPointer<NotificationCenterScreen> self(this);
    auto* chip = valueChip(QStringLiteral("schedule"), reminderTimeLabel(minutes, interfaceArabic()), this);
    chip->setObjectName(QStringLiteral("timeChip"));
    // The chip holds the time it was built with, and apply decides where a new one is stored: in
    // the config itself for a plain kind, or in one line of a list.
    connect(chip, &QAbstractButton::clicked, this, [self, minutes, apply] {
        // The coroutine lambda captures nothing and takes all it needs as parameters. Parameters
        // are copied into the coroutine's frame, whereas captures would live in the temporary
        // lambda and be gone once the coroutine resumes after its first wait. The other chip
        // handlers follow the same pattern.
        fireAndForget([](QPointer<NotificationCenterScreen> s, int m, std::function<void(int)> f) -> QCoro::Task<> {
            const auto answer = co_await pickTime(s, m);
            // Two separate cases end here without a change: the dialog was dismissed, or the page
            // was closed while it was open.
            if (answer && s)
                f(*answer);
        }(self, minutes, apply), QStringLiteral("notification center"));
    });
    return chip;
}

QAbstractButton* NotificationCenterScreen::countChip(ReminderKind kind, const ReminderConfig& config)
{
    const bool arabic = interfaceArabic();
    QPointer<NotificationCenterScreen> self(this);
    auto* chip = valueChip(QStringLiteral("notifications"),
                           fillIn(AppLocalizations::of().ncCountChoice(), {{u"count", arabicDigits(config.count, arabic)}}),
                           this);
    chip->setObjectName(QStringLiteral("countChip"));
    connect(chip, &QAbstractButton::clicked, this, [self, kind, count = config.count, arabic] {
        fireAndForget([](QPointer<NotificationCenterScreen> s, ReminderKind k, int current, bool ar) -> QCoro::Task<> {
            QList<int> choices;
            for (int n = 1; n <= 10; ++n)
                choices << n;
            // Taken before the first wait, while the page is known to exist. The label function
            // below uses this pointer and so does not depend on the page while the dialog is open.
            const NotificationSettings* settings = &s->m_services.settings;
            const auto answer = co_await pickChoice(
                s, AppLocalizations::of().ncCountTitle(), current, choices,
                [ar](int n) { return fillIn(AppLocalizations::of().ncCountChoice(), {{u"count", arabicDigits(n, ar)}}); },
                [settings, k, ar](int n) {
                    // Shows under each count the times it would bring, worked out by
                    // countedTimesFor() with that count in place of the stored one.
                    QStringList times;
                    for (const int m : countedTimesFor(*settings, k, n))
                        times << reminderTimeLabel(m, ar);
                    return joinDetails(times, ar);
                });
            // Changes only the count, in the config as it is stored now and not as it was when the
            // chip was made.
            if (answer && s)
                s->save(k, s->m_services.settings.config(k).withCount(*answer));
        }(self, kind, count, arabic), QStringLiteral("notification center"));
    });
    return chip;
}

QAbstractButton* NotificationCenterScreen::offsetChip(ReminderKind kind, const ReminderConfig& config)
{
    const bool arabic = interfaceArabic();
    QPointer<NotificationCenterScreen> self(this);
    // The number is filled in with Western digits and the finished sentence is then shaped as a
    // whole, so digits in the wording itself change along with it.
    auto* chip = valueChip(
        QStringLiteral("timer"),
        digitsFor(fillIn(AppLocalizations::of().ncOffsetChoice(), {{u"count", QString::number(config.offset)}}), arabic),
        this);
    chip->setObjectName(QStringLiteral("offsetChip"));
    connect(chip, &QAbstractButton::clicked, this, [self, kind, current = config.offset, arabic] {
        fireAndForget([](QPointer<NotificationCenterScreen> s, ReminderKind k, int c, bool ar) -> QCoro::Task<> {
            // Offsets come from a fixed set. A stored offset outside it is still shown on the
            // chip, but no entry in the list is marked for it.
            const QList<int> choices(kReminderOffsets.begin(), kReminderOffsets.end());
            const auto answer = co_await pickChoice(s, AppLocalizations::of().ncOffsetTitle(), c, choices, [ar](int n) {
                return digitsFor(fillIn(AppLocalizations::of().ncOffsetChoice(), {{u"count", QString::number(n)}}), ar);
            });
            if (answer && s)
                s->save(k, s->m_services.settings.config(k).withOffset(*answer));
        }(self, kind, current, arabic), QStringLiteral("notification center"));
    });
    return chip;
}

// Every change replaces the whole list; none left switches the kind off.
void NotificationCenterScreen::saveSurahLines(ReminderKind kind, QList<SurahLine> list)
{
    // A list kind is not left on with nothing to remind of: saving an empty list clears it and
    // switches it off in one write. toggle() puts in a default line when the kind is switched on
    // again.
    const ReminderConfig c = m_services.settings.config(kind);
    save(kind, list.isEmpty() ? c.withSurahs({}).withOn(false) : c.withSurahs(list));
}

void NotificationCenterScreen::saveDeedLines(ReminderKind kind, QList<DeedLine> list)
{
    // The same rule as for surahs: the deed list and the on state are saved together, so removing
    // the last deed turns the kind off.
    const ReminderConfig c = m_services.settings.config(kind);
    save(kind, list.isEmpty() ? c.withDeeds({}).withOn(false) : c.withDeeds(list));
}

QBoxLayout* NotificationCenterScreen::reminderLines(ReminderKind kind, const ReminderConfig& config)
{
    const AppLocalizations& l = AppLocalizations::of();
    const bool surahs = editorOf(kind) == ReminderEditor::surahs;
    QPointer<NotificationCenterScreen> self(this);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    // One function serves both list kinds, and the flag decides which of the config's two lists is
    // counted and drawn.
    const int count = surahs ? int(config.surahs.size()) : int(config.deeds.size());
    for (int i = 0; i < count; ++i) {
        QBoxLayout* line = surahs ? surahLine(kind, i, config.surahs[i]) : deedLine(kind, i, config.deeds[i]);
        // The screen is only a first parent. When the line joins the card's layout, Qt moves the
        // button into the card, and it is then deleted with the body at the next rebuild.
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("removeLine"));
        remove->setAutoRaise(true);
        remove->setIcon(ZorvaIcons::icon(QStringLiteral("remove_circle"), palette().color(QPalette::WindowText), 20));
        remove->setToolTip(surahs ? l.ncRemoveSurah() : l.ncRemoveDeed());
        connect(remove, &QToolButton::clicked, this, [self, i, kind, surahs] {
            if (!self)
                return;
            // The index dates from the build but the list is read at the click, so the index is
            // tested against the list's present length. If the list has become shorter than that,
            // it is saved as it stands.
            const ReminderConfig c = self->m_services.settings.config(kind);
            if (surahs) {
                QList<SurahLine> list = c.surahs;
                if (i < list.size())
                    list.removeAt(i);
                self->saveSurahLines(kind, list);
            } else {
                QList<DeedLine> list = c.deeds;
                if (i < list.size())
                    list.removeAt(i);
                self->saveDeedLines(kind, list);
            }
        });
        line->addWidget(remove);
        line->addStretch();
        lines->addLayout(line);
    }
    // At the limit the button is left out, and it returns with the rebuild that follows the
    // removal of a line.
    if (count < kMaxReminderLines)
        lines->addWidget(addLineButton(kind, surahs), 0, Qt::AlignLeading);
    return lines;
}

QBoxLayout* NotificationCenterScreen::surahLine(ReminderKind kind, int i, const SurahLine& sl)
{
    const bool arabic = interfaceArabic();
    QPointer<NotificationCenterScreen> self(this);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* surahChip = valueChip(QStringLiteral("menu_book"), reminderSurahName(sl.surah, arabic, surahs()), this);
    // With no name to show, the chip falls back on the surah's number. Its spoken name was made
    // from the empty text and has to be made again.
    if (surahChip->text().isEmpty())
    {
        surahChip->setText(arabicDigits(sl.surah, arabic));
        surahChip->setAccessibleName(fillIn(AppLocalizations::of().ncChange(), {{u"what", surahChip->text()}}));
    }
    surahChip->setObjectName(QStringLiteral("surahChip"));
    // The line is copied into the handler, because the reference passed in belongs to a config
    // that does not outlast the build.
    connect(surahChip, &QAbstractButton::clicked, this, [self, i, sl, kind] {
        fireAndForget([](QPointer<NotificationCenterScreen> s, int index, SurahLine old, ReminderKind k) -> QCoro::Task<> {
            const auto answer = co_await pickSurah(s, old.surah, s ? s->surahs() : nullptr);
            if (!answer || !s)
                co_return;
            // Only this entry changes, and it keeps its time: surah 67 at 1290 with 18 chosen
            // becomes surah 18 at 1290. The index is tested because the list may have become
            // shorter during the dialog.
            QList<SurahLine> list = s->m_services.settings.config(k).surahs;
            if (index < list.size())
                list[index] = SurahLine{*answer, old.minutes};
            s->saveSurahLines(k, list);
        }(self, i, sl, kind), QStringLiteral("notification center"));
    });
    line->addWidget(surahChip);
    // The time is written into this line of the current list, which leaves its surah and the other
    // lines alone.
    line->addWidget(timeChip(sl.minutes, [self, i, kind](int m) {
        if (!self)
            return;
        QList<SurahLine> list = self->m_services.settings.config(kind).surahs;
        if (i < list.size())
            list[i].minutes = m;
        self->saveSurahLines(kind, list);
    }));
    return line;
}

QBoxLayout* NotificationCenterScreen::deedLine(ReminderKind kind, int i, const DeedLine& dl)
{
    const AppLocalizations& l = AppLocalizations::of();
    const bool arabic = interfaceArabic();
    QPointer<NotificationCenterScreen> self(this);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* deedChip = valueChip(QStringLiteral("volunteer_activism"), reminderDeedLabel(l, dl.deed, arabic, surahs()), this);
    deedChip->setObjectName(QStringLiteral("deedChip"));
    connect(deedChip, &QAbstractButton::clicked, this, [self, i, dl, kind, arabic] {
        fireAndForget([](QPointer<NotificationCenterScreen> s, int index, DeedLine old, ReminderKind k, bool ar) -> QCoro::Task<> {
            QList<int> choices;
            // The dialog works with ints, so each deed goes in as its enum value and is cast back
            // when its label is made and when the answer is stored.
            for (const ReminderDeed d : allReminderDeeds())
                choices << int(d);
            const auto* surahList = s ? s->surahs() : nullptr;
            const auto answer = co_await pickChoice(s, AppLocalizations::of().ncChooseDeed(), int(old.deed), choices, [ar, surahList](int d) {
                return reminderDeedLabel(AppLocalizations::of(), ReminderDeed(d), ar, surahList);
            });
            // Choosing the same deed again stops here. Going on would put its repeat count back to
            // the default and lose the one the user had set.
            if (!answer || !s || ReminderDeed(*answer) == old.deed)
                co_return;
            QList<DeedLine> list = s->m_services.settings.config(k).deeds;
            // A new deed starts with its own default count, as the old count belonged to the old
            // deed; the time of the line is kept.
            if (index < list.size())
                list[index] = DeedLine{ReminderDeed(*answer), defaultCountOf(ReminderDeed(*answer)), old.minutes};
            s->saveDeedLines(k, list);
        }(self, i, dl, kind, arabic), QStringLiteral("notification center"));
    });
    line->addWidget(deedChip);
    auto* repeatChip = valueChip(QStringLiteral("repeat"), deedCountWords(l, dl.count, arabic), this);
    repeatChip->setObjectName(QStringLiteral("deedCountChip"));
    connect(repeatChip, &QAbstractButton::clicked, this, [self, i, dl, kind] {
        fireAndForget([](QPointer<NotificationCenterScreen> s, int index, DeedLine old, ReminderKind k) -> QCoro::Task<> {
            const auto answer = co_await pickDeedCount(s, old.count);
            if (!answer || !s)
                co_return;
            QList<DeedLine> list = s->m_services.settings.config(k).deeds;
            // Only the count is replaced, so a deed or a time changed in the meantime survives.
            // pickDeedCount() has already kept the number between 1 and kMaxDeedCount.
            if (index < list.size())
                list[index].count = *answer;
            s->saveDeedLines(k, list);
        }(self, i, dl, kind), QStringLiteral("notification center"));
    });
    line->addWidget(repeatChip);
    line->addWidget(timeChip(dl.minutes, [self, i, kind](int m) {
        if (!self)
            return;
        QList<DeedLine> list = self->m_services.settings.config(kind).deeds;
        if (i < list.size())
            list[i].minutes = m;
        self->saveDeedLines(kind, list);
    }));
    return line;
}

QPushButton* NotificationCenterScreen::addLineButton(ReminderKind kind, bool surahs)
{
    const AppLocalizations& l = AppLocalizations::of();
    const bool arabic = interfaceArabic();
    QPointer<NotificationCenterScreen> self(this);
    auto* add = new QPushButton(ZorvaIcons::icon(QStringLiteral("add"), primaryColor(this), 18),
                                surahs ? l.ncAnotherSurah() : l.ncAnotherDeed(), this);
    add->setObjectName(QStringLiteral("addLine"));
    add->setFlat(true);
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                      " padding: 5px 4px; font-weight: 600; }")
                           .arg(primaryColor(this).name()));
    // Adding a line asks two questions, first what and then when. Nothing is saved between them,
    // so closing the page during either one leaves the settings as they were.
    connect(add, &QPushButton::clicked, this, [self, kind, surahs, arabic] {
        fireAndForget([](QPointer<NotificationCenterScreen> s, ReminderKind k, bool isSurah, bool ar) -> QCoro::Task<> {
            if (isSurah) {
                const auto surah = co_await pickSurah(s, std::nullopt, s ? s->surahs() : nullptr);
                if (!surah || !s)
                    co_return;
                // The two dialogs treat dismissal differently: leaving the first adds nothing,
                // while leaving this one still adds the surah, at 21:30.
                const auto minutes = co_await pickTime(s, kDefaultSurahMinutes);
                if (!s)
                    co_return;
                // Read after both dialogs, so the new line is appended to the list as it now is.
                QList<SurahLine> list = s->m_services.settings.config(k).surahs;
                list.append(SurahLine{*surah, minutes.value_or(kDefaultSurahMinutes)});
                s->saveSurahLines(k, list);
            } else {
                QList<int> choices;
                for (const ReminderDeed d : allReminderDeeds())
                    choices << int(d);
                const auto* surahList = s ? s->surahs() : nullptr;
                // There is no current deed for a new line, and -1 is passed in its place so that
                // none is marked.
                const auto deed = co_await pickChoice(s, AppLocalizations::of().ncChooseDeed(), -1, choices, [ar, surahList](int d) {
                    return reminderDeedLabel(AppLocalizations::of(), ReminderDeed(d), ar, surahList);
                });
                if (!deed || !s)
                    co_return;
                const auto minutes = co_await pickTime(s, kDefaultDeedMinutes);
                if (!s)
                    co_return;
                QList<DeedLine> list = s->m_services.settings.config(k).deeds;
                // Deeds follow the same course as surahs, with two differences: the default count
                // of the chosen deed is filled in, and the fallback time is 10:30.
                list.append(DeedLine{ReminderDeed(*deed), defaultCountOf(ReminderDeed(*deed)),
                                     minutes.value_or(kDefaultDeedMinutes)});
                s->saveDeedLines(k, list);
            }
        }(self, kind, surahs, arabic), QStringLiteral("notification center"));
    });
    return add;
}

// Switches a kind on or off while keeping the rest of its config, so counts, times and lists come
// back as they were when it is switched on again.
void NotificationCenterScreen::toggle(ReminderKind kind, bool on)
{
    ReminderConfig config = m_services.settings.config(kind).withOn(on);
    // A list kind that is switched on with no lines gets one, here surah 67 at 21:30, so that it
    // has something to remind of. A list that already has lines is left alone.
    if (on && editorOf(kind) == ReminderEditor::surahs && config.surahs.isEmpty())
        config.surahs = {SurahLine{kDefaultSurah, kDefaultSurahMinutes}};
    if (on && editorOf(kind) == ReminderEditor::deeds && config.deeds.isEmpty())
        config.deeds = {DeedLine{ReminderDeed::ikhlas, defaultCountOf(ReminderDeed::ikhlas), kDefaultDeedMinutes}};
    // This kind has state of its own outside the settings, which is cleared when the kind goes off
    // and before the change is saved.
    if (!on && kind == ReminderKind::unfinishedAdhkar)
        m_services.nudge.reset();
    save(kind, std::move(config));
}

void NotificationCenterScreen::save(ReminderKind kind, ReminderConfig config)
{
    // Writes to the settings and does not touch the row. The page follows through the rebuild that
    // the settings' changed signal requests.
    runUserAction(this, m_services.settings.setConfig(kind, std::move(config)), QStringLiteral("notification center"));
}

void NotificationCenterScreen::setEnabled(bool on)
{
    // The permission is asked for only on the way to on, and before saving. The callback is
    // optional, and without it the setting is saved all the same.
    if (on && m_services.askNotifications)
        m_services.askNotifications();
    runUserAction(this, m_services.settings.setEnabled(on), QStringLiteral("notification center"));
}

QCoro::Task<> NotificationCenterScreen::setStartup(bool on)
{
    // The page may be closed while the startup setting is being written. Success needs nothing
    // more here, and a failure with the page gone has nowhere to be shown.
    QPointer<NotificationCenterScreen> self(this);
    const bool done = co_await m_services.settings.setStartsWithWindows(on);
    if (done || !self)
        co_return;
    // Skipped when no notice host is found for the page. The notice now showing is taken down
    // first, so that the failure takes its place.
    if (NoticeHost* host = NoticeHost::of(self)) {
        host->hideCurrentNotice();
        host->showNotice(AppLocalizations::of().ncStartupFailed());
    }
}

QCoro::Task<> openNotificationCenter(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Without a navigator round the context there is nowhere to put the page, and the call ends
    // without making one.
    if (!navigator)
        co_return;
    // The permission is the host's to tell: with no shell installed (a screen built on
    // its own) the page has no permission card rather than an access bound to none.
    MacNotificationAccess* access = AppShell::hasInstance() ? &MacNotificationAccess::instance() : nullptr;
    // The fields stand in the order in which Services declares them, as designated initialisers
    // require. The surah source is passed as a function and not as a list, so the page can ask
    // again at each rebuild; a null access leaves the warning card out.
    auto* screen = new NotificationCenterScreen(NotificationCenterScreen::Services{
        .settings = NotificationSettings::instance(),
        .nudge = UnfinishedAdhkar::instance(),
        .makePrayerPanel = notificationCenterPrayerPanel(),
        .askNotifications =
            [] { fireAndForget(MacNotificationAccess::instance().askIfUndetermined(), QStringLiteral("notifications")); },
        .surahs = &loadedReaderSurahs,
        .notifications = access});
    QCoro::Task<> shown = navigator->pushAndWait(screen, QStringLiteral("notification_center"));
    // Waiting here makes this coroutine last as long as the task from pushAndWait(), so a caller
    // can in turn wait for that.
    co_await std::move(shown);
}

} // namespace zorva
