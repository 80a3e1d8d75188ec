/*
 * Builds the contents of two dialogs over one shared PrayerSettings object: the settings window
 * and the list that picks a calculation method. Both constructors create the widgets, connect to
 * the settings' change notice and then call refresh(), which fills in whatever depends on the
 * stored values. A click goes the other way: it starts a setter task through runUserAction(), and
 * the display follows when the notice arrives. The window keeps fixed texts and palette colours
 * apart from this, in restyle(). The show functions wrap each widget in a builder for
 * showZorvaDialog() and hold the settings by reference, so that object must outlive the open
 * dialog.
 */
#include "features/prayer_times/prayer_settings_window.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_setting_row.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "features/prayer_times/city_picker.h"
#include "features/prayer_times/prayer_calc_method_labels.h"
#include "features/prayer_times/prayer_calculation.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_source_section.h"
#include "utils/clock.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/user_action.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kSettingsBold = 700;
constexpr int kSectionGap = 18;
constexpr int kWindowPadding = 24;
// The space Row keeps free at its end and the circle it paints there both use this size; if they
// differed, the texts could run under the mark.
constexpr int kCheckSize = 22;
constexpr int kSignSize = 24;

// Shared by the window's detail line and row 0 of the picker, so both name the automatic choice in
// the same words. It is looked up on each call and so follows the current language.
QString automaticText()
{
    return AppLocalizations::of().prayerSettingsAutomaticMethod();
}

// A row of an icon and a column of texts beside it.
QHBoxLayout* iconRow(const QString& icon, QWidget* texts)
{
    // The row and its icon have no parent yet: the caller must add the row to a layout, which then
    // takes them over. Top alignment keeps the icon beside the first line when the texts grow, and
    // the stretch of 1 gives the texts all remaining width.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* view = new ZorvaIconView(icon, 24);
    view->setColorRole(QPalette::Highlight);
    row->addWidget(view, 0, Qt::AlignTop);
    row->addWidget(texts, 1);
    return row;
}

QPushButton* outlinedButton()
{
    // The button starts without a text. The city button gets its own from refresh(), since it
    // depends on whether a place is stored; the method button gets a fixed one from restyle().
    auto* button = new QPushButton;
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("zorvaVariant", QStringLiteral("outlined"));
    return button;
}

QToolButton* closeButtonFor(QWidget* owner)
{
    auto* close = new QToolButton;
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIconSize(QSize(22, 22));
    close->setIcon(ZorvaIcons::icon(QStringLiteral("close"), ZorvaScheme(owner->palette()).ink, 22));
    close->setToolTip(AppLocalizations::of().commonClose());
    close->setAccessibleName(close->toolTip());
    // The dialog is looked up at the click and not here, because the builders create the owner
    // without a parent, before it sits in a dialog. With no dialog found, the click does nothing.
    // Passing the owner as context ends the connection when it is destroyed.
    QObject::connect(close, &QToolButton::clicked, owner, [owner] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(owner))
            dialog->dismiss();
    });
    return close;
}

} // namespace

// ---------------------------------------------------------------------------

PrayerSettingsWindow::PrayerSettingsWindow(PrayerSettings& settings, CityPickerOpener cityPicker,
                                           TimesSourceSectionFactory timesSource, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_cityPicker(std::move(cityPicker))
{
    setObjectName(QStringLiteral("prayerSettingsWindow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    // Only the vertical padding is set here (24 - 4 = 20). The title row, the body and the done
    // row each bring their own side padding, so the scroll area can span the whole width of the
    // window.
    outer->setContentsMargins(0, kWindowPadding - 4, 0, kWindowPadding - 4);
    outer->setSpacing(12);

    m_title = new ZorvaText;
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(kWindowPadding, 0, kWindowPadding, 0);
    titleRow->addWidget(m_title);
    outer->addLayout(titleRow);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kWindowPadding, 0, kWindowPadding, 0);
    column->setSpacing(8);
    // Adds an empty heading and records it in m_headings. Its position there decides which text
    // restyle() gives it, so the calls below must stay in the order of that list. The 10 pixels
    // added first (18 - 8) join the column's spacing of 8 to make kSectionGap.
    const auto heading = [this, column] {
        auto* text = new ZorvaText;
        m_headings.append(text);
        column->addSpacing(kSectionGap - 8);
        column->addWidget(text);
        return text;
    };

    // City
    heading();
    auto* placeTexts = new QWidget;
    auto* placeColumn = new QVBoxLayout(placeTexts);
    placeColumn->setContentsMargins(0, 0, 0, 0);
    m_place = new ZorvaText;
    m_place->setObjectName(QStringLiteral("prayerSettingsPlace"));
    placeColumn->addWidget(m_place);
    m_city = outlinedButton();
    m_city->setObjectName(QStringLiteral("prayerSettingsCity"));
    connect(m_city, &QPushButton::clicked, this,
            [this] { runUserAction(this, changeCity(), QStringLiteral("prayer settings city")); });
    placeColumn->addWidget(m_city, 0, Qt::AlignLeading);
    column->addLayout(iconRow(QStringLiteral("location_on"), placeTexts));

    // Calculation method
    heading();
    auto* methodTexts = new QWidget;
    auto* methodColumn = new QVBoxLayout(methodTexts);
    methodColumn->setContentsMargins(0, 0, 0, 0);
    m_method = new ZorvaText;
    m_method->setObjectName(QStringLiteral("prayerSettingsMethod"));
    methodColumn->addWidget(m_method);
    m_methodDetail = new ZorvaText;
    m_methodDetail->setObjectName(QStringLiteral("prayerSettingsMethodDetail"));
    methodColumn->addWidget(m_methodDetail);
    m_changeMethod = outlinedButton();
    m_changeMethod->setObjectName(QStringLiteral("prayerSettingsChangeMethod"));
    connect(m_changeMethod, &QPushButton::clicked, this, [this] {
        // Nothing is awaited here, as the picker returns no choice: it writes to the same settings
        // object, and this window hears of a new method through the change notice.
        fireAndForget(showCalcMethodPicker(this, m_settings), QStringLiteral("calculation method picker"));
    });
    methodColumn->addWidget(m_changeMethod, 0, Qt::AlignLeading);
    column->addLayout(iconRow(QStringLiteral("calculate"), methodTexts));

    // An empty function, the default argument, leaves the section out. The section must not go
    // through heading(), or the Asr and Hijri headings would move one place in m_headings and take
    // the wrong texts.
    if (timesSource) {
        column->addSpacing(kSectionGap - 8);
        column->addWidget(timesSource(m_settings));
    }

    // Asr time
    heading();
    // The group is exclusive by default, so checking one rule unchecks the other; refresh() relies
    // on this.
    auto* group = new QButtonGroup(this);
    m_shafi = new QRadioButton;
    m_shafi->setObjectName(QStringLiteral("prayerSettingsShafi"));
    m_hanafi = new QRadioButton;
    m_hanafi->setObjectName(QStringLiteral("prayerSettingsHanafi"));
    group->addButton(m_shafi);
    group->addButton(m_hanafi);
    m_shafiNote = new ZorvaText;
    m_hanafiNote = new ZorvaText;
    for (auto [button, note] : {std::pair{m_shafi, m_shafiNote}, std::pair{m_hanafi, m_hanafiNote}}) {
        button->setCursor(Qt::PointingHandCursor);
        column->addWidget(button);
        auto* indented = new QHBoxLayout;
        indented->setContentsMargins(28, 0, 0, 0);
        indented->addWidget(note);
        column->addLayout(indented);
    }
    // Uses clicked and not toggled: setChecked() in refresh() emits toggled but not clicked, so
    // redrawing a stored rule does not store it again.
    connect(m_shafi, &QRadioButton::clicked, this, [this] {
        runUserAction(this, m_settings.setMadhab(prayercalc::AsrMadhab::shafi), QStringLiteral("prayer settings madhab"));
    });
    connect(m_hanafi, &QRadioButton::clicked, this, [this] {
        runUserAction(this, m_settings.setMadhab(prayercalc::AsrMadhab::hanafi), QStringLiteral("prayer settings madhab"));
    });

    // Hijri date correction
    heading();
    m_hijriNote = new ZorvaText;
    column->addWidget(m_hijriNote);
    auto* offsetRow = new QHBoxLayout;
    m_minus = new QPushButton;
    m_minus->setObjectName(QStringLiteral("prayerSettingsMinus"));
    // The button shows only an icon, so a screen reader would have no text to read without this
    // name.
    m_minus->setAccessibleName(QStringLiteral("−"));
    m_plus = new QPushButton;
    m_plus->setObjectName(QStringLiteral("prayerSettingsPlus"));
    m_plus->setAccessibleName(QStringLiteral("+"));
    m_offset = new ZorvaText;
    m_offset->setObjectName(QStringLiteral("prayerSettingsOffset"));
    m_offset->setAlignment(Qt::AlignHCenter);
    for (QPushButton* button : {m_minus, m_plus}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(44, 40);
        // The signs are icons: as text they drew at the button font's few pixels.
        button->setIconSize(QSize(kSignSize, kSignSize));
    }
    offsetRow->addWidget(m_minus);
    offsetRow->addWidget(m_offset, 1, Qt::AlignVCenter);
    offsetRow->addWidget(m_plus);
    column->addLayout(offsetRow);
    connect(m_minus, &QPushButton::clicked, this, [this] {
        // The offset is read at the moment of the click, so each step starts from the stored value
        // and not from the label. There is no range check here; refresh() disables the button once
        // the offset reaches the end of its range.
        runUserAction(this, m_settings.setHijriOffset(m_settings.hijriOffset() - 1), QStringLiteral("prayer settings hijri"));
    });
    connect(m_plus, &QPushButton::clicked, this, [this] {
        runUserAction(this, m_settings.setHijriOffset(m_settings.hijriOffset() + 1), QStringLiteral("prayer settings hijri"));
    });
    // Takes up spare height, so the sections stay together at the top when the window is taller
    // than they need.
    column->addStretch();
    outer->addWidget(new ZorvaScrollArea(body), 1);

    m_done = new QPushButton;
    m_done->setObjectName(QStringLiteral("prayerSettingsDone"));
    m_done->setCursor(Qt::PointingHandCursor);
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, [this] {
        // The value passed to done() is not read by showPrayerSettings(), which only waits for the
        // dialog to end.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(QVariant(true));
    });
    auto* doneRow = new QHBoxLayout;
    doneRow->setContentsMargins(kWindowPadding, 0, kWindowPadding, 0);
    doneRow->addStretch();
    doneRow->addWidget(m_done);
    outer->addLayout(doneRow);

    connect(&m_settings, &Observable::changed, this, [this] { refresh(); });
    // Both calls come after every widget exists, since they use the pointers without a null test.
    // Each fills texts the other leaves alone, so the window is complete only after both.
    restyle();
    refresh();
}

// Takes the language as an argument, so the result does not depend on the current one. The sign is
// told by the choice of sentence and not by the number: for -2, abs gives 2, which is filled into
// the "behind" text, while 2 goes into the "ahead" text. Zero returns early with a text that has
// no count.
QString PrayerSettingsWindow::offsetLabel(int offset, bool english, bool arabicDigitsWanted)
{
    if (offset == 0)
        return AppLocalizations::forLanguage(english).prayerSettingsUnchanged();
    const QString n = arabicDigits(std::abs(offset), arabicDigitsWanted);
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    return fillIn(offset < 0 ? l10n.prayerSettingsDaysBehind() : l10n.prayerSettingsDaysAhead(), {{u"count", n}});
}

// Redraws everything that depends on the stored settings. It runs once at the end of the
// constructor and again on each change notice, and reads all values anew, so it need not know
// which setting changed.
void PrayerSettingsWindow::refresh()
{
    const bool english = AppLocalizations::of().isEnglish();
    // Any language other than English is shown with the Arabic place name, and below also with
    // Arabic digits.
    const QString language = english ? QStringLiteral("en") : QStringLiteral("ar");
    const std::optional<PrayerPlace>& place = m_settings.place();
    m_place->setText(place ? place->displayName(language)
                           : AppLocalizations::of().prayerMonthNoPlace());
    m_city->setText(place ? AppLocalizations::of().prayerSettingsChangeCity() : AppLocalizations::of().prayerMonthChooseCity());

    const PrayerCalculation calculation(m_settings);
    // This is the method in effect and has a value even when none is stored. The optional
    // m_settings.method() below tells the two cases apart: set means chosen by the user, empty
    // means automatic.
    const prayercalc::PrayerCalcMethod method = calculation.method();
    m_method->setText(PrayerCalcMethodLabels::label(method, english));
    const QString basis = m_settings.method() ? AppLocalizations::of().prayerSettingsChosenHere() : automaticText();
    // A whole sentence ends with its own stop; the Arabic comma would follow it.
    const QString joiner = !english && basis.endsWith(u'.') ? u" "_qs : detailJoiner(!english);
    m_methodDetail->setText(basis + joiner + PrayerCalcMethodLabels::paramsLabel(method, english, !english));

    // In an exclusive group Qt ignores setChecked(false) on the button that is checked. When the
    // rule changes from shafi to hanafi, the first line therefore has no effect, and the second
    // checks hanafi, which unchecks shafi.
    m_shafi->setChecked(m_settings.madhab() == prayercalc::AsrMadhab::shafi);
    m_hanafi->setChecked(m_settings.madhab() == prayercalc::AsrMadhab::hanafi);

    const int offset = m_settings.hijriOffset();
    m_offset->setText(offsetLabel(offset, english, !english));
    // Keeps the buttons within -2 to 2: at 2 only minus works, at -2 only plus, and between them
    // both do. A stored 3 would still leave minus enabled, so the user could step back.
    m_minus->setEnabled(offset > -2);
    m_plus->setEnabled(offset < 2);
}

// Sets the fixed texts and everything coloured from the palette. Styles and icons receive finished
// colours, so this must run again after a palette change; no setting is read here, so refresh()
// need not follow.
void PrayerSettingsWindow::restyle()
{
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    m_title->setText(AppLocalizations::of().prayerSettingsTitle());
    m_title->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleLarge, scheme.ink, kSettingsBold));
    // Matched by index to the heading() calls in the constructor. A new section needs its entry at
    // the same position, or the later headings shift; value() gives an empty text for an index
    // past the end.
    const QStringList headings = {AppLocalizations::of().prayerSettingsCity(), AppLocalizations::of().prayerSettingsCalculationMethod(),
                                  AppLocalizations::of().prayerSettingsAsrTime(), AppLocalizations::of().prayerSettingsHijriDateCorrection()};
    for (int i = 0; i < m_headings.size(); ++i) {
        m_headings[i]->setText(headings.value(i));
        m_headings[i]->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.primary, kSettingsBold));
    }
    m_place->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::BodyLarge, scheme.ink));
    m_method->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::BodyLarge, scheme.ink));
    m_methodDetail->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint));
    m_changeMethod->setText(AppLocalizations::of().prayerSettingsChangeMethod());
    m_shafi->setText(AppLocalizations::of().prayerSettingsMajority());
    m_hanafi->setText(AppLocalizations::of().prayerSettingsHanafi());
    m_shafiNote->setText(AppLocalizations::of().prayerSettingsMajorityHint());
    m_hanafiNote->setText(AppLocalizations::of().prayerSettingsHanafiHint());
    for (ZorvaText* note : {m_shafiNote, m_hanafiNote, m_hijriNote})
        note->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint));
    m_hijriNote->setText(AppLocalizations::of().prayerSettingsHijriHint());
    m_offset->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleMedium, scheme.ink));
    m_minus->setIcon(ZorvaIcons::icon(QStringLiteral("remove"), scheme.onPrimary, kSignSize));
    m_plus->setIcon(ZorvaIcons::icon(QStringLiteral("add"), scheme.onPrimary, kSignSize));
    m_done->setText(AppLocalizations::of().prayerSettingsDone());
}

void PrayerSettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A palette change can arrive while the constructor is still running. m_done is the last
    // widget created, so once it is set, all the others restyle() touches exist too.
    if (event->type() == QEvent::PaletteChange && m_done)
        restyle();
}

QCoro::Task<> PrayerSettingsWindow::changeCity()
{
    if (!m_cityPicker)
        co_return;
    // Taken before the wait, because the window may be closed and destroyed while the picker is
    // open. After the co_await only locals are used and no member is read.
    PrayerSettings& settings = m_settings;
    const std::optional<PrayerPlace> chosen = co_await m_cityPicker(this);
    if (chosen)
        co_await settings.setPlace(*chosen);
}

// The text getters here return what the widgets show, as last drawn by refresh(), and not the
// stored settings.
QString PrayerSettingsWindow::placeText() const { return m_place->text(); }
QAbstractButton* PrayerSettingsWindow::cityButton() const { return m_city; }
QString PrayerSettingsWindow::methodText() const { return m_method->text(); }
QString PrayerSettingsWindow::methodDetail() const { return m_methodDetail->text(); }
QAbstractButton* PrayerSettingsWindow::methodButton() const { return m_changeMethod; }
QAbstractButton* PrayerSettingsWindow::minusButton() const { return m_minus; }
QAbstractButton* PrayerSettingsWindow::plusButton() const { return m_plus; }
QString PrayerSettingsWindow::offsetText() const { return m_offset->text(); }
QAbstractButton* PrayerSettingsWindow::doneButton() const { return m_done; }

// ---------------------------------------------------------------------------

// One choice of the method picker: a title, a detail line and the check circle.
class CalcMethodPicker::Row : public QAbstractButton {
public:
    explicit Row(QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // A click must not change the mark by itself. The row only reports the click; the mark
        // moves when the picker's refresh() calls set() with the stored method.
        setCheckable(false);
        m_title = new ZorvaText;
        m_detail = new ZorvaText;
        auto* row = new ZorvaSettingRow({nullptr, m_title, m_detail, nullptr}, {QMargins(12, 8, 12, 8), 12});
        // Room at the end for the check mark the row paints.
        row->addSpacing(kCheckSize);
        setLayout(row);
    }

    // Fills the row for the current settings and palette. The check circle is only painted, so the
    // accessible description is what tells a screen reader about the selection, and update() is
    // needed because a change of m_selected alone causes no repaint.
    void set(const QString& title, const QString& detail, bool selected)
    {
        const ZorvaScheme scheme(palette());
        m_title->setText(title);
        m_title->setTextStyle(prayerUiStyle(palette(), ZorvaTextRole::TitleSmall, scheme.ink, kSettingsBold));
        m_detail->setText(detail);
        m_detail->setTextStyle(prayerUiStyle(palette(), ZorvaTextRole::BodySmall, scheme.hint));
        m_selected = selected;
        setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
        update();
    }
    QString title() const { return m_title->text(); }
    QString detail() const { return m_detail->text(); }
    bool selected() const { return m_selected; }

    // These size methods use layout() without a null test and so depend on setLayout() in the
    // constructor. The height is asked for the given width, so a row can grow when its texts need
    // more room.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme(palette());
        // The selected fill wins over the hover fill when both apply. Child widgets are drawn
        // after their parent, so the texts appear on top of it.
        if (m_selected || underMouse()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), ZorvaThemeData::kListRowRadius, ZorvaThemeData::kListRowRadius);
            painter.fillPath(shape, m_selected ? scheme.focusOverlay : scheme.hoverOverlay);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The painter does not mirror coordinates, so the end side is worked out by hand. In a row
        // 300 wide and 50 high, the circle starts at x = 300 - 12 - 22 = 266, or at 12 from right
        // to left, and at y = (50 - 22) / 2 = 14. The 12 matches the side margin of the row's
        // layout.
        const QRectF check(rtl ? 12 : width() - 12 - kCheckSize, (height() - kCheckSize) / 2.0, kCheckSize, kCheckSize);
        ZorvaIcons::paint(painter, check, m_selected ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                          m_selected ? scheme.primary : scheme.hint);
    }
    // The hover fill is read from underMouse() while painting, so entering and leaving must each
    // ask for a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    ZorvaText* m_title;
    ZorvaText* m_detail;
    bool m_selected = false;
};

// Creates the rows once, without texts; refresh() refills the same rows later. A choice does not
// close the dialog: the mark moves and the list stays open until it is dismissed.
CalcMethodPicker::CalcMethodPicker(PrayerSettings& settings, QWidget* parent) : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("calcMethodPicker"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kWindowPadding - 8, kWindowPadding - 4, kWindowPadding - 8, kWindowPadding - 4);
    auto* header = new QHBoxLayout;
    auto* title = new ZorvaText(AppLocalizations::of().prayerSettingsCalculationMethod(),
                                prayerUiStyle(palette(), ZorvaTextRole::TitleLarge, ZorvaScheme(palette()).ink, kSettingsBold));
    header->addWidget(title, 1, Qt::AlignVCenter);
    auto* close = closeButtonFor(this);
    close->setObjectName(QStringLiteral("calcMethodPickerClose"));
    m_close = close;
    header->addWidget(close);
    outer->addLayout(header);

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const auto addRow = [this, column](std::optional<prayercalc::PrayerCalcMethod> method) {
        auto* row = new Row;
        // The method is captured by value, since the handler runs long after addRow() has
        // returned. An empty optional stands for the automatic choice.
        connect(row, &QAbstractButton::clicked, this, [this, method] {
            // Clicking the row already chosen stores nothing. Two empty optionals compare equal,
            // so this also holds for the automatic row.
            if (m_settings.method() == method)
                return;
            runUserAction(this, m_settings.setMethod(method), QStringLiteral("calculation method"));
        });
        // Both lists hold the same rows in the same order and must grow together. The second
        // exists for the inline row() in the header, where Row is only declared and cannot be
        // converted to QAbstractButton.
        m_rowWidgets.append(row);
        m_rows.append(row);
        column->addWidget(row);
    };
    addRow(std::nullopt);
    // The divider goes into the column but not into the row lists, so the first method is row 1
    // and not row 2.
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    for (const prayercalc::PrayerCalcMethod method : prayercalc::allPrayerCalcMethods())
        addRow(method);
    column->addStretch();
    outer->addWidget(new ZorvaScrollArea(list), 1);

    connect(&m_settings, &Observable::changed, this, [this] { refresh(); });
    refresh();
}

// Needs all rows to exist, as it indexes them without a check; the constructor therefore calls it
// after the last addRow().
void CalcMethodPicker::refresh()
{
    const bool english = AppLocalizations::of().isEnglish();
    const PrayerCalculation calculation(m_settings);
    const std::optional<prayercalc::PrayerCalcMethod> stored = m_settings.method();
    // Shows suggestedMethod() and not method(), so the row describes the automatic choice even
    // while another method is stored.
    m_rowWidgets[0]->set(automaticText(),
                         fillIn(AppLocalizations::of().prayerSettingsNow(),
                                {{u"method", PrayerCalcMethodLabels::label(calculation.suggestedMethod(), english)}}),
                         !stored.has_value());
    const auto& methods = prayercalc::allPrayerCalcMethods();
    for (std::size_t i = 0; i < methods.size(); ++i) {
        // Row 0 is the automatic choice, so methods[0] belongs to row 1. An empty optional equals
        // no method, so with nothing stored only row 0 is marked.
        m_rowWidgets[qsizetype(i) + 1]->set(PrayerCalcMethodLabels::label(methods[i], english),
                                            PrayerCalcMethodLabels::paramsLabel(methods[i], english, !english),
                                            stored == methods[i]);
    }
}

QString CalcMethodPicker::rowTitle(int index) const
{
    // The range is tested first because operator[] requires a valid index. A negative index, or
    // one equal to the row count, gives an empty text.
    return index >= 0 && index < m_rowWidgets.size() ? m_rowWidgets[index]->title() : QString();
}

QString CalcMethodPicker::rowDetail(int index) const
{
    return index >= 0 && index < m_rowWidgets.size() ? m_rowWidgets[index]->detail() : QString();
}

bool CalcMethodPicker::isRowSelected(int index) const
{
    return index >= 0 && index < m_rowWidgets.size() && m_rowWidgets[index]->selected();
}

// ---------------------------------------------------------------------------

QCoro::Task<> showPrayerSettings(QWidget* context, PrayerSettings& settings, CityPickerOpener cityPicker,
                                 TimesSourceSectionFactory timesSource)
{
    // The settings are captured by reference while the two functions are copied into the builder.
    // The window is created without a parent, only when the builder is called.
    ZorvaDialog::Builder builder = [&settings, cityPicker, timesSource](ZorvaDialog&) -> QWidget* {
        return new PrayerSettingsWindow(settings, cityPicker, timesSource);
    };
    co_await showZorvaDialog(context, std::move(builder));
}

QCoro::Task<> showPrayerSettings(QWidget* context)
{
    // This overload is no coroutine: it prepares the arguments and returns the other overload's
    // task. The two functions are moved into that coroutine's by-value parameters, so they stay
    // alive after this function returns.
    CityPickerOpener picker = [](QWidget* c) { return showCityPicker(c); };
    // The section receives the settings from the window that builds it, so both work on the same
    // object.
    TimesSourceSectionFactory timesSource = [](PrayerSettings& settings) -> QWidget* {
        return new PrayerTimesSourceSection(
            settings, [](QWidget* c, bool save) { return chooseTimetableFile(c, save); }, Clock::system());
    };
    return showPrayerSettings(context, PrayerSettings::instance(), std::move(picker), std::move(timesSource));
}

QCoro::Task<> showCalcMethodPicker(QWidget* context, PrayerSettings& settings)
{
    // The picker writes to the caller's settings object, so the caller needs no result beyond the
    // end of the task.
    ZorvaDialog::Builder builder = [&settings](ZorvaDialog&) -> QWidget* { return new CalcMethodPicker(settings); };
    co_await showZorvaDialog(context, std::move(builder));
}

} // namespace zorva
