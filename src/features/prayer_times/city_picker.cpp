/*
 * Builds the city search dialog's contents and hands the chosen city back to the caller as a
 * PrayerPlace. showCityPicker opens a ZorvaDialog around a CityPicker and awaits its result;
 * choose() ends the dialog with a place, and a dialog closed without one gives nullopt. The
 * constructor shows a loading message, then startLoading() awaits the shared CityCatalog. From
 * there refresh() decides after each text change whether the message page or the result list is
 * visible. m_shown records that decision, and Enter and the text accessors rely on it. The
 * catalogue is a singleton, so the picker releases it once, on close or at the latest on
 * destruction.
 */
#include "features/prayer_times/city_picker.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "content/content_root.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "widgets/handed_down.h"
#include "widgets/motion.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractListModel>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kPickerBold = 700;
constexpr int kSpinnerSize = 36;
constexpr int kSpinnerStepMs = 40;

// The indeterminate progress ring of a loading message.
class PickerSpinner : public QWidget {
public:
    explicit PickerSpinner(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(kSpinnerSize, kSpinnerSize);
        m_timer.setInterval(kSpinnerStepMs);
        // Each tick turns the arc by 18 degrees, so a full turn takes 360 / 18 = 20 ticks, or 20 *
        // 40 = 800 ms. The modulo keeps the angle below 360 however long the load takes.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 18) % 360;
            update();
        });
    }

protected:
    // The motion settings are read at each show. When they forbid animation the timer stays off
    // and paintEvent draws a still arc, so the loading state remains visible.
    void showEvent(QShowEvent*) override
    {
        if (!Motion::instance().reduceMotion() && Motion::instance().tickersEnabled())
            m_timer.start();
    }
    // A hidden spinner must not keep waking the event loop; the next show starts the timer again
    // from the angle reached.
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(ZorvaScheme(palette()).primary, 4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // drawArc counts in sixteenths of a degree, with positive angles running
        // counter-clockwise. The negated start therefore makes the ring turn clockwise: an angle
        // of 90 starts at -1440. The span of 270 * 16 leaves a quarter of the ring open. The inset
        // of 3 leaves room for the half of the 4 pixel pen, 2 pixels, that falls outside the arc's
        // path.
        painter.drawArc(QRectF(rect()).adjusted(3, 3, -3, -3), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace

// The cities of the last search.
class CityPicker::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces the whole list in one model reset, so the view drops its old indexes, current row
    // and selection instead of applying them to different cities.
    void setCities(QList<City> cities)
    {
        beginResetModel();
        m_cities = std::move(cities);
        endResetModel();
    }
    const QList<City>& cities() const { return m_cities; }

    // The list is flat: only the invalid root index has children, as Qt expects of a list model.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_cities.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_cities.size())
            return {};
        const City& city = m_cities[index.row()];
        // The localized name is preferred and the catalogue's plain name stands in when there is
        // none. Screen readers get the same text as the one painted.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return city.localizedName.value_or(city.name);
        // UserRole carries the second line of a row, which both the delegate and rows() read; the
        // tooltip repeats it. It is the region, the separator and the country, or the country
        // alone when the region is empty, so no separator is left dangling.
        if (role == Qt::ToolTipRole || role == Qt::UserRole) {
            const QString country = CityCatalog::instance().countryName(city.countryCode);
            if (city.region.isEmpty())
                return country;
            return city.region + AppLocalizations::of().prayerCityRegionCountrySeparator() + country;
        }
        return {};
    }

private:
    QList<City> m_cities;
};

// A row: the city icon, the city's name and its country below it.
class CityPicker::Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is the same for every row, which the list's setUniformItemSizes(true) depends on.
    // If it ever varies by city, that setting has to go too.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, kRowHeight}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ZorvaScheme scheme(option.palette);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Two pixels off the top and bottom leave a gap of four between the highlights of
        // neighbouring rows.
        const QRect row = option.rect.adjusted(0, 2, 0, -2);
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Selected)) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(row), ZorvaThemeData::kListRowRadius, ZorvaThemeData::kListRowRadius);
            // Hover wins when a row is both under the mouse and selected or focused.
            painter->fillPath(shape, (option.state & QStyle::State_MouseOver) ? scheme.hoverOverlay : scheme.focusOverlay);
        }
        const bool rtl = option.direction == Qt::RightToLeft;
        const int pad = 12;
        // The delegate mirrors by hand: in a right-to-left layout the icon sits at the right edge
        // and the texts end before it.
        const QRect iconBox(rtl ? row.right() - pad - kRowIconSize : row.left() + pad,
                            row.center().y() - kRowIconSize / 2, kRowIconSize, kRowIconSize);
        ZorvaIcons::paint(*painter, iconBox, QStringLiteral("location_city"), scheme.primary);
        // The icon's width plus one pad on either side of it is the space the texts must leave
        // free.
        const int textStart = kRowIconSize + 2 * pad;
        const QRect texts = rtl ? row.adjusted(pad, 8, -textStart, -8) : row.adjusted(textStart, 8, -pad, -8);
        // AlignAbsolute stops Qt from swapping left and right for right-to-left text. The side has
        // already been chosen here, so a second swap would undo it.
        const Qt::Alignment align = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);

        const ZorvaTextStyle title = prayerUiStyle(option.palette, ZorvaTextRole::BodyLarge, scheme.ink);
        const ZorvaTextStyle subtitle = prayerUiStyle(option.palette, ZorvaTextRole::BodyMedium, scheme.hint);
        const int titleHeight = QFontMetrics(title.font()).height();
        painter->setPen(title.color);
        const QRect titleRect(texts.left(), texts.top(), texts.width(), titleHeight);
        paintZorvaTextLine(*painter, titleRect, align, index.data().toString(), title, option.direction);
        painter->setPen(subtitle.color);
        // QRect::bottom() is top + height - 1, hence the + 1. With texts from 10 to 57 and a title
        // height of 20, the title ends at 29, and the subtitle starts at 30 with height 57 - 29 =
        // 28, ending at 57 again.
        const QRect subtitleRect(texts.left(), titleRect.bottom() + 1, texts.width(), texts.bottom() - titleRect.bottom());
        paintZorvaTextLine(*painter, subtitleRect, align, index.data(Qt::UserRole).toString(), subtitle,
                           option.direction);
        painter->restore();
    }
};

CityPicker::CityPicker(const ContentRoot* root, QWidget* parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("cityPicker"));
    // Fixed for the picker's lifetime: the load, the check in refresh() and the returned place all
    // use this one value.
    m_language = AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding - 4, kPadding, kPadding - 4);
    column->setSpacing(12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* header = new QHBoxLayout;
    m_title = new ZorvaText;
    m_title->setObjectName(QStringLiteral("cityPickerTitle"));
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("cityPickerClose"));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setIconSize(QSize(22, 22));
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);

    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("cityPickerSearch"));
    m_field->setMinimumHeight(44);
    // The search action has to be added before the clear action, because restyle() finds it as the
    // first of the field's actions.
    m_field->addAction(new QAction(m_field), QLineEdit::LeadingPosition);
    m_clear = new QAction(m_field);
    m_clear->setObjectName(QStringLiteral("cityPickerClear"));
    m_clear->setVisible(false);
    m_field->addAction(m_clear, QLineEdit::TrailingPosition);
    connect(m_clear, &QAction::triggered, m_field, &QLineEdit::clear);
    // Clearing the field through m_clear also arrives here, so the full list comes back without a
    // separate call.
    connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Enter takes the first city listed.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_shown == Shown::results && m_model->rowCount({}) > 0)
            choose(0);
    });
    column->addWidget(m_field);

    auto* area = new QWidget;
    m_area = new QStackedLayout(area);

    m_messagePage = new QWidget;
    auto* message = new QVBoxLayout(m_messagePage);
    message->setContentsMargins(16, 24, 16, 24);
    message->setSpacing(10);
    message->addStretch();
    m_messageIcon = new ZorvaIconView(QStringLiteral("location_off"), kMessageIconSize);
    message->addWidget(m_messageIcon, 0, Qt::AlignHCenter);
    // The spinner and the icon share one place on the message page; showMessage() shows one and
    // hides the other.
    m_spinner = new PickerSpinner(m_messagePage);
    message->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_messageTitle = new ZorvaText;
    m_messageTitle->setObjectName(QStringLiteral("cityPickerMessageTitle"));
    m_messageTitle->setAlignment(Qt::AlignHCenter);
    message->addWidget(m_messageTitle);
    m_messageBody = new ZorvaText;
    m_messageBody->setObjectName(QStringLiteral("cityPickerMessageBody"));
    m_messageBody->setAlignment(Qt::AlignHCenter);
    message->addWidget(m_messageBody);
    message->addStretch();
    m_area->addWidget(m_messagePage);

    m_resultsPage = new QWidget;
    auto* results = new QVBoxLayout(m_resultsPage);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(6);
    m_caption = new ZorvaText;
    m_caption->setObjectName(QStringLiteral("cityPickerCaption"));
    results->addWidget(m_caption);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("cityPickerList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setCursor(Qt::PointingHandCursor);
    m_model = new Model(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new Delegate(m_list));
    // Clicks and keyboard activation are separate signals of the view, and both lead to choose().
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
    results->addWidget(m_list, 1);
    m_area->addWidget(m_resultsPage);
    column->addWidget(area, 1);

    setMinimumHeight(420);
    restyle();
    refresh();
    // This comes last because the task runs at once up to its first suspension. With a null root
    // it never suspends and calls refresh() straight away, which needs every widget above to
    // exist.
    fireAndForget(startLoading(), QStringLiteral("city catalogue load"));
}

CityPicker::~CityPicker()
{
    // Covers a picker destroyed without its dialog's closed signal; after that signal the call
    // does nothing.
    releaseCatalogue();
}

void CityPicker::releaseCatalogue()
{
    // No city data stays in memory once the picker has closed. Released once, when
    // the dialog closes: the widget itself is deleted later, when another picker
    // may already have loaded the catalogue again.
    if (m_released)
        return;
    m_released = true;
    CityCatalog::instance().release();
}

QCoro::Task<> CityPicker::startLoading()
{
    // The dialog may close and delete the picker while the load is pending. After the co_await no
    // member may be touched until this guard has been checked.
    QPointer<CityPicker> self(this);
    if (m_root) {
        co_await CityCatalog::instance().load(*m_root, m_language);
    }
    if (!self)
        co_return;
    // Means that the attempt has ended, not that it succeeded. refresh() tells the two apart by
    // asking the catalogue itself.
    m_loaded = true;
    refresh();
}

// Picks what to show from the load state and the field's text. The order of the checks matters:
// the catalogue is searched only after loading has ended, and "no match" is reported only once the
// catalogue is known to hold cities.
void CityPicker::refresh()
{
    m_clear->setVisible(!m_field->text().isEmpty());
    CityCatalog& catalog = CityCatalog::instance();
    if (!m_loaded) {
        showMessage(Shown::loading, QString(), AppLocalizations::of().prayerCityLoadingCities(), QString());
        return;
    }
    // An empty query that finds nothing is taken to mean that the catalogue has no cities, so it
    // counts as a failed load rather than as a search without matches.
    if (!catalog.isLoadedFor(m_language) || catalog.search(QString()).isEmpty()) {
        showMessage(Shown::failed, QStringLiteral("error_outline"),
                    AppLocalizations::of().prayerCityListUnreadable(),
                    AppLocalizations::of().prayerCityCloseAndRetry());
        return;
    }
    const QString text = m_field->text();
    QList<City> found = catalog.search(text);
    if (found.isEmpty()) {
        // Drops the previous matches, so the hidden list does not keep cities that no longer fit
        // the text.
        m_model->setCities({});
        showMessage(Shown::noMatch, QStringLiteral("location_off"),
                    AppLocalizations::of().prayerCityNoMatch(),
                    AppLocalizations::of().prayerCityNoMatchHint());
        return;
    }
    // The count must be read before found is moved into the model below. Text made of spaces only
    // counts as no search here and gets the general caption.
    m_caption->setText(text.trimmed().isEmpty()
                           ? AppLocalizations::of().prayerCitySearchOrPick()
                           : AppLocalizations::of().prayerCityResults(int(found.size())));
    m_model->setCities(std::move(found));
    // Laid out now: left to the view, the rows are laid out by a timer, after the
    // field's frame is out, and the list lands in a frame of its own.
    m_list->doItemsLayout();
    // Otherwise a list scrolled down for the last search could open in the middle of the new one.
    m_list->scrollToTop();
    m_shown = Shown::results;
    m_area->setCurrentWidget(m_resultsPage);
}

// An empty icon name stands for the spinner, as the loading state uses it. An empty body hides its
// label so that it takes no space in the centred column.
void CityPicker::showMessage(Shown shown, const QString& icon, const QString& title, const QString& body)
{
    m_shown = shown;
    m_messageIcon->setVisible(!icon.isEmpty());
    if (!icon.isEmpty())
        m_messageIcon->setName(icon);
    m_spinner->setVisible(icon.isEmpty());
    m_messageTitle->setText(title);
    m_messageBody->setText(body);
    m_messageBody->setVisible(!body.isEmpty());
    m_area->setCurrentWidget(m_messagePage);
}

// Runs at construction and again on each palette change. Icons are made for a given colour, so
// they have to be created anew. Caption and message texts are left alone, since refresh() sets
// them.
void CityPicker::restyle()
{
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    m_title->setText(AppLocalizations::of().prayerCityChooseCity());
    m_title->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleLarge, scheme.ink, kPickerBold));
    m_close->setIcon(ZorvaIcons::icon(QStringLiteral("close"), scheme.ink, 22));
    m_close->setToolTip(AppLocalizations::of().commonClose());
    m_close->setAccessibleName(m_close->toolTip());
    m_field->setPlaceholderText(AppLocalizations::of().prayerCitySearchPlaceholder());
    m_field->actions().constFirst()->setIcon(ZorvaIcons::icon(QStringLiteral("search"), scheme.hint, 22));
    m_field->setFont(prayerUiStyle(pal, ZorvaTextRole::BodyLarge, scheme.ink).font());
    m_clear->setIcon(ZorvaIcons::icon(QStringLiteral("close"), scheme.hint, 20));
    m_clear->setToolTip(AppLocalizations::of().prayerCityClear());

    m_messageIcon->setColor(scheme.secondary);
    m_messageTitle->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleMedium, scheme.ink));
    m_messageBody->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::BodyMedium, scheme.ink));
    m_caption->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::LabelLarge, scheme.secondary));
}

void CityPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Palette events can arrive while the constructor is still running. m_caption is the last
    // created of the widgets that restyle() touches, so once it is set the others exist as well.
    if (event->type() == QEvent::PaletteChange && m_caption)
        restyle();
}

QString CityPicker::captionText() const
{
    // The caption keeps its old text while a message is on screen, so the state is checked before
    // it is reported. The two message accessors do the reverse.
    return m_shown == Shown::results ? m_caption->text() : QString();
}

QString CityPicker::messageTitle() const
{
    return m_shown == Shown::results ? QString() : m_messageTitle->text();
}

QString CityPicker::messageBody() const
{
    return m_shown == Shown::results ? QString() : m_messageBody->text();
}

// Returns name and second line of each listed city through the same roles the delegate paints, and
// an empty list while a message is showing.
QList<QPair<QString, QString>> CityPicker::rows() const
{
    QList<QPair<QString, QString>> out;
    if (m_shown != Shown::results)
        return out;
    for (int i = 0; i < m_model->rowCount({}); ++i) {
        const QModelIndex index = m_model->index(i);
        out.append({index.data().toString(), index.data(Qt::UserRole).toString()});
    }
    return out;
}

// The language is stored only together with a localized name: a city that has one in an "ar"
// picker yields that name and "ar", while a city without one leaves both unset.
PrayerPlace CityPicker::placeOf(const City& city, const QString& language)
{
    return PrayerPlace{city.name, city.countryCode, city.latitude, city.longitude, city.localizedName,
                       city.localizedName ? std::optional(language) : std::nullopt};
}

void CityPicker::choose(int index)
{
    // Callers pass row numbers straight from the view or a plain 0, so the range is checked here
    // once for all of them.
    if (index < 0 || index >= m_model->cities().size())
        return;
    const PrayerPlace place = placeOf(m_model->cities()[index], m_language);
    // done() closes the dialog with the place wrapped in a QVariant, which showCityPicker()
    // unwraps.
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(QVariant::fromValue(place));
}

QCoro::Task<std::optional<PrayerPlace>> showCityPicker(QWidget* context, const ContentRoot* root)
{
    ZorvaDialogOptions options;
    options.maxWidth = CityPicker::kMaxWidth;
    // Typed into, and nothing beneath it moves while it is open (the home rests under
    // a dialog, the settings dialog waits for it) once the click that opened it has
    // finished its ripple: its keystrokes need not paint the home and the settings
    // dialog again, nor its rests look at them.
    options.stillBeneath = true;
    options.beneathSettles = true;
    ZorvaDialog::Builder builder = [root](ZorvaDialog& dialog) -> QWidget* {
        auto* picker = new CityPicker(root);
        dialog.setInitialFocus(picker->searchField());
        // With the picker as context object, Qt drops the connection if the picker is deleted
        // first, so the captured pointer is not used after that.
        QObject::connect(&dialog, &ZorvaDialog::closed, picker, [picker] { picker->releaseCatalogue(); });
        return picker;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder), options);
    // Closing the dialog without a choice brings no usable place, and the caller then gets
    // nullopt.
    if (!result || !result->canConvert<PrayerPlace>())
        co_return std::nullopt;
    co_return result->value<PrayerPlace>();
}

QCoro::Task<std::optional<PrayerPlace>> showCityPicker(QWidget* context)
{
    // Not a coroutine itself: the content root is looked up from context at once, and the other
    // overload's task is passed on. Without a root the picker opens all the same and skips the
    // load.
    return showCityPicker(context, handedDown<ContentRoot*>(context).value_or(nullptr));
}

} // namespace zorva
