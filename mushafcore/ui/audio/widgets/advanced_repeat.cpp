/*
 * Lets the user choose a run of ayahs and a number of rounds, and hands the choice to AudioCtrl.
 * The button opens a sheet for the surahs on the current page. The sheet keeps the range and the
 * count in its own members; the number fields and the slider show those values and report edits
 * through callbacks, after which a range edit refreshes the other views. Saving commits whatever
 * is still typed, clamps it and dismisses the dialog before the repeat starts. The button reads
 * the controller's state each time it paints.
 */
#include "audio/widgets/advanced_repeat.h"

#include "base/async.h"
#include "base_ui/two_handle_slider.h"
#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/desktop_tappable.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/recitation_reader.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace mushafcore {

// --- the number field

RepeatNumberField::RepeatNumberField(QString label, int value, int minimum, int maximum, QColor accent, QColor text,
                                     QString languageCode, std::function<void(int)> onChanged,
                                     std::function<void()> onSubmit, QWidget* parent)
    : QWidget(parent), m_value(value), m_min(minimum), m_max(maximum), m_onChanged(std::move(onChanged)),
      m_onSubmit(std::move(onSubmit))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(readerTextLabel(label, readerUiFont(languageCode, 12.5, QFont::Bold), withOpacity(text, 0.8), this));
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("numberBox"));
    box->setStyleSheet(QStringLiteral("#numberBox{border:1px solid %1;border-radius:12px;background:%2;}")
                           .arg(withOpacity(accent, 0.35).name(QColor::HexArgb), withOpacity(accent, 0.06).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 2, 4, 2);
    auto* minus = new AudioIconButton(QStringLiteral("remove"), accent, 18, label + QStringLiteral(" −"), box);
    minus->setObjectName(QStringLiteral("numberMinus"));
    minus->setFixedSize(30, 30);
    auto* plus = new AudioIconButton(QStringLiteral("add"), accent, 18, label + QStringLiteral(" +"), box);
    plus->setObjectName(QStringLiteral("numberPlus"));
    plus->setFixedSize(30, 30);
    m_edit = new QLineEdit(box);
    m_edit->setAccessibleName(label);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setFrame(false);
    m_edit->setFont(readerUiFont(QStringLiteral("en"), 16, QFont::Bold));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;color:%1;}").arg(text.name()));
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // The line edit receives the keys, wheel and focus changes itself, so this widget has to watch
    // them from outside.
    m_edit->installEventFilter(this);
    applyBounds();
    setText(m_value);
    // textEdited is sent for the user's typing but not for setText(), so texts written by step()
    // and commit() do not come back through onTyped().
    connect(m_edit, &QLineEdit::textEdited, this, &RepeatNumberField::onTyped);
    // Commits first, so that the submit callback works with a clamped value.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        commit();
        if (m_onSubmit)
            m_onSubmit();
    });
    connect(minus, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(plus, &QAbstractButton::clicked, this, [this] { step(+1); });
    row->addWidget(minus);
    row->addWidget(m_edit, 1);
    row->addWidget(plus);
    column->addWidget(box);
}

void RepeatNumberField::applyBounds()
{
    // A maximum of 20 allows two digits, and a maximum below 1 still allows one. Only the length
    // is limited here: 99 can be typed against a maximum of 20 and stays until commit() clamps it.
    // The pattern also accepts an empty text, so the field can be cleared before typing.
    const int digits = int(QString::number(std::max(m_max, 1)).size());
    m_edit->setMaxLength(digits);
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), m_edit));
}

void RepeatNumberField::setText(int value)
{
    m_edit->setText(QString::number(value));
    m_edit->setCursorPosition(int(m_edit->text().size()));
}

// The owner's way in: it changes the value, the bounds and perhaps the text, but never calls
// m_onChanged. That lets the owner call it from inside the change callback without starting a
// loop.
void RepeatNumberField::setValueAndBounds(int value, int minimum, int maximum)
{
    const bool boundsChanged = minimum != m_min || maximum != m_max;
    m_min = minimum;
    m_max = maximum;
    if (boundsChanged)
        applyBounds();
    const bool valueChanged = value != m_value;
    m_value = value;
    bool ok = false;
    const int shown = m_edit->text().toInt(&ok);
    // The text already means this value, so it is left alone along with the cursor. A typed "05"
    // stays as it is when the value is 5.
    if (ok && shown == value)
        return;
    // The user is in the middle of typing. With a value of 15 and a minimum of 10, a typed "1" is
    // not yet a new value, and a refresh caused by another field must not overwrite it.
    if (!valueChanged && m_edit->hasFocus())
        return;
    setText(value);
}

void RepeatNumberField::step(int delta)
{
    bool ok = false;
    const int typed = m_edit->text().toInt(&ok);
    // Counts from what is on screen, even if it was never accepted: with a maximum of 20 and "99"
    // typed, a step down gives 98, clamped to 20. An empty text counts from the last accepted
    // value.
    const int next = clamped((ok ? typed : m_value) + delta);
    setText(next);
    if (next != m_value) {
        // The text and the value are both set before the callback, because the owner may answer
        // with setValueAndBounds(), which compares against them.
        m_value = next;
        if (m_onChanged)
            m_onChanged(next);
    }
}

void RepeatNumberField::onTyped(const QString& text)
{
    bool ok = false;
    const int typed = text.toInt(&ok);
    // Reports only values within the bounds and leaves other text untouched until commit(). With a
    // minimum of 10, typing "15" passes over "1" in silence and then reports 15.
    if (ok && typed >= m_min && typed <= m_max && typed != m_value) {
        m_value = typed;
        if (m_onChanged)
            m_onChanged(typed);
    }
}

// Settles the text when typing ends: on Return, on loss of focus and when the sheet saves. With a
// maximum of 20, "99" becomes 20, and an empty field returns to the last accepted value. The
// callback runs only if the value really changed.
void RepeatNumberField::commit()
{
    bool ok = false;
    const int typed = m_edit->text().toInt(&ok);
    const int next = clamped(ok ? typed : m_value);
    setText(next);
    if (next != m_value) {
        m_value = next;
        if (m_onChanged)
            m_onChanged(next);
    }
}

bool RepeatNumberField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
        // The event is still passed on afterwards, so the line edit can finish its own focus
        // handling.
        commit();
        break;
    case QEvent::FocusIn:
        // Delayed until the event loop runs again, because the mouse press that gave the focus is
        // handled after this event and would clear the selection by placing the cursor.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, m_edit, &QLineEdit::selectAll);
        break;
    case QEvent::Wheel:
        // Without focus the wheel is left alone, so scrolling across the sheet does not change a
        // number by accident.
        if (m_edit->hasFocus()) {
            step(static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? +1 : -1);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? +1 : -1);
            // The key is used up here and does not reach the line edit.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- the sheet

namespace {

// Lists the surahs of a page in reading order. Pages count from 1 while the vector counts from 0,
// and a page outside it gives an empty list. The pointers lead into the reader's own surah list
// and are valid only while that list stays unchanged.
std::vector<const SurahModel*> surahsOnPage(AudioCtrl& ctrl, int page)
{
    std::vector<const SurahModel*> found;
    const auto& pages = ctrl.reader().pages();
    if (page < 1 || page > int(pages.size()))
        return found;
    for (const AyahModel& ayah : pages[page - 1]) {
        // Comparing with the last entry is enough because the ayahs of a surah stand together on
        // the page.
        if (!found.empty() && found.back()->number == ayah.surahNumber)
            continue;
        for (const SurahModel& surah : ctrl.reader().surahs())
            if (surah.number == ayah.surahNumber) {
                found.push_back(&surah);
                break;
            }
    }
    return found;
}

// The form inside the dialog. Its range obeys 1 <= m_from <= m_to <= ayahCount(), and m_count
// stays between 2 and 99. Code that sets these members from outside the fields calls clampRange()
// to restore that. m_surah must be one of the page's surahs and not null.
class AdvancedRepeatSheet : public QWidget {
public:
    AdvancedRepeatSheet(const AyahAudioStyle& style, bool dark, QString language,
                        std::vector<const SurahModel*> surahs, const SurahModel* first, zorva::ZorvaDialog* dialog)
        : m_style(style), m_dark(dark), m_language(std::move(language)), m_surahs(std::move(surahs)), m_surah(first),
          m_dialog(dialog)
    {
        setObjectName(QStringLiteral("advancedRepeatSheet"));
        setLayoutDirection(qlIsRtl(m_language) ? Qt::RightToLeft : Qt::LeftToRight);
        setMinimumWidth(400);
        AudioCtrl* ctrl = AudioCtrl::instance();
        const SurahState& s = ctrl->state();
        // A running repeat is shown for editing only if it belongs to this surah. Otherwise the
        // range starts as a single ayah: the current one if this surah is being recited, else the
        // first.
        if (s.isRangeRepeatActive() && s.rangeSurah.get() == m_surah->number) {
            m_from = s.rangeStartAyah.get();
            m_to = s.rangeEndAyah.get();
            m_infinite = s.rangeRounds.get() == -1;
            // An endless repeat has no count, so the field gets 3, ready for when the user turns
            // infinity off.
            m_count = s.rangeRounds.get() > 0 ? s.rangeRounds.get() : 3;
        } else {
            const int current = ctrl->currentSurahNumber() == m_surah->number ? ctrl->currentAyah().numberInSurah : 1;
            m_from = m_to = std::max(1, current);
        }
        // Must come before build(), which hands these values to the fields and the slider as
        // starting values and bounds.
        clampRange();
        build();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 18, 18);
        painter.fillPath(path, m_style.sheetBackground);
    }

private:
    // At least 1 even for a surah without ayahs, since std::clamp needs a lower bound that is not
    // above the upper one.
    int ayahCount() const { return std::max(1, int(m_surah->ayahs.size())); }
    void clampRange()
    {
        // The start is clamped first because it is the lower bound for the end. In a surah of 20
        // ayahs, 25 to 3 becomes 20 to 20.
        m_from = std::clamp(m_from, 1, ayahCount());
        m_to = std::clamp(m_to, m_from, ayahCount());
        m_count = std::clamp(m_count, 2, 99);
    }

    void build()
    {
        const QColor accent = m_style.accentColor;
        const QColor text = m_style.textColor;
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(18, 16, 18, 18);
        column->setSpacing(12);
        auto* title = new QHBoxLayout();
        title->setSpacing(8);
        auto* sign = new QLabel(this);
        sign->setObjectName(QStringLiteral("advancedRepeatSign"));
        QPixmap icon(44, 44);
        icon.fill(Qt::transparent);
        // 44 pixels at ratio 2 make a sign of 22 by 22 units, which is the rectangle painted
        // below. The ratio has to be set before the painter opens, or the drawing would fill only
        // a quarter of the pixmap.
        icon.setDevicePixelRatio(2);
        {
            // This block closes the painter before the pixmap is given to the label.
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            ReaderIcons::paintTinted(p, QRectF(0, 0, 22, 22),
                                     ReaderIcons::svg(QString(), QStringLiteral("format_list_numbered_rtl")), accent);
        }
        sign->setPixmap(icon);
        title->addWidget(sign);
        title->addWidget(readerTextLabel(ql::audioAdvancedRepeat(m_language),
                                         readerUiFont(m_language, 16, QFont::ExtraBold), text, this),
                         1);
        column->addLayout(title);
        if (m_surahs.size() < 2) {
            QFont quran(qlFontFamily(QStringLiteral("hafs")));
            quran.setPixelSize(20);
            auto* name = readerTextLabel(m_surah->name, quran, text, this);
            name->setObjectName(QStringLiteral("surahName"));
            column->addWidget(name);
        } else {
            auto* selector = new QComboBox(this);
            selector->setObjectName(QStringLiteral("surahSelector"));
            for (const SurahModel* surah : m_surahs)
                selector->addItem(surah->name, surah->number);
            selector->setCurrentIndex(selector->findData(m_surah->number));
            // activated is sent for the user's choice only, so setting the index above does not
            // reset the range.
            connect(selector, &QComboBox::activated, this, [this, selector](int index) {
                const int number = selector->itemData(index).toInt();
                for (const SurahModel* surah : m_surahs)
                    if (surah->number == number)
                        m_surah = surah;
                // The old numbers may not exist in the new surah. m_surah is already changed at
                // this point, and it has to be, because the clamping, the field bounds and the new
                // slider all take their limits from it.
                m_from = m_to = 1;
                clampRange();
                refreshFields();
                placeSlider();
            });
            column->addWidget(selector);
        }
        auto* range = new QHBoxLayout();
        range->setSpacing(12);
        m_fromField = new RepeatNumberField(ql::audioFromAyah(m_language), m_from, 1, ayahCount(), accent, text,
                                            m_language, [this](int v) {
                                                // Moving the start past the end takes the end along:
                                                // with 3 to 5, entering 8 gives 8 to 8. Lowering the
                                                // start leaves the end where it was.
                                                m_from = v;
                                                if (m_to < v)
                                                    m_to = v;
                                                refreshFields();
                                            },
                                            [this] { save(); }, this);
        m_fromField->setObjectName(QStringLiteral("fromField"));
        // The lowest end is the current start, and refreshFields() keeps that bound up to date.
        // With a start of 10, a typed 3 is not reported and becomes 10 on commit.
        m_toField = new RepeatNumberField(ql::audioToAyah(m_language), m_to, m_from, ayahCount(), accent, text,
                                          m_language, [this](int v) {
                                              m_to = v;
                                              refreshFields();
                                          },
                                          [this] { save(); }, this);
        m_toField->setObjectName(QStringLiteral("toField"));
        range->addWidget(m_fromField, 1);
        range->addWidget(m_toField, 1);
        column->addLayout(range);
        m_sliderRow = new QVBoxLayout();
        m_sliderRow->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_sliderRow);
        // Comes after both fields, since the slider's callback refreshes them.
        placeSlider();

        auto* countRow = new QHBoxLayout();
        // The same limits as in clampRange(); change them together.
        m_countField = new RepeatNumberField(ql::audioRepeatCount(m_language), m_count, 2, 99, accent, text, m_language,
                                             [this](int v) { m_count = v; }, [this] { save(); }, this);
        m_countField->setObjectName(QStringLiteral("countField"));
        countRow->addWidget(m_countField, 1);
        m_infinity = new QPushButton(QStringLiteral("∞"), this);
        m_infinity->setObjectName(QStringLiteral("infinityChip"));
        m_infinity->setCheckable(true);
        m_infinity->setFixedSize(48, 40);
        m_infinity->setCursor(Qt::PointingHandCursor);
        connect(m_infinity, &QPushButton::toggled, this, [this](bool on) {
            m_infinite = on;
            paintInfinity();
        });
        m_infinity->setChecked(m_infinite);
        // setChecked() sends toggled only when the state changes, so without this call a chip that
        // starts unchecked would have no style.
        paintInfinity();
        countRow->addWidget(m_infinity, 0, Qt::AlignBottom);
        column->addLayout(countRow);

        // "&" stands as itself, not as a shortcut mark.
        auto* save = new QPushButton(QString(ql::audioSaveAndPlay(m_language)).replace(u'&', QStringLiteral("&&")), this);
        save->setObjectName(QStringLiteral("saveAndPlay"));
        save->setMinimumHeight(44);
        save->setCursor(Qt::PointingHandCursor);
        save->setFont(readerUiFont(m_language, 14, QFont::ExtraBold));
        save->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:12px;background:%1;color:white;%2}")
                                .arg(accent.name(), readerFontCss(save->font())));
        // Written with this-> because the local button named save hides the method.
        connect(save, &QPushButton::clicked, this, [this] { this->save(); });
        column->addWidget(save);
        AudioCtrl* ctrl = AudioCtrl::instance();
        // Decided once, when the sheet is built; the button does not appear or vanish while the
        // sheet is open.
        if (ctrl && ctrl->state().isRangeRepeatActive()) {
            auto* clear = new QPushButton(ql::audioStopRepeat(m_language), this);
            clear->setObjectName(QStringLiteral("stopRepeat"));
            clear->setMinimumHeight(44);
            clear->setCursor(Qt::PointingHandCursor);
            clear->setFont(readerUiFont(m_language, 14, QFont::Bold));
            clear->setStyleSheet(
                QStringLiteral("QPushButton{border:1.5px solid %1;border-radius:12px;background:transparent;color:%1;%2}")
                    .arg(accent.name(), readerFontCss(clear->font())));
            connect(clear, &QPushButton::clicked, this, [this] { onClear(); });
            column->addWidget(clear);
        }
        // Waits for the event loop, as the sheet is not on screen yet. The edit is also the
        // timer's context, so nothing happens if it is destroyed first.
        QTimer::singleShot(0, m_fromField->edit(), [edit = m_fromField->edit()] { edit->setFocus(); });
    }

    void paintInfinity()
    {
        const QColor accent = m_style.accentColor;
        // No padding: the application's button padding leaves a 48 px chip no room for its sign.
        m_infinity->setStyleSheet(
            QStringLiteral("QPushButton{border:none;border-radius:12px;padding:0;font-size:18px;font-weight:bold;background:%1;color:%2;}")
                .arg(m_infinite ? accent.name() : withOpacity(accent, 0.10).name(QColor::HexArgb),
                     m_infinite ? QStringLiteral("#ffffff") : m_style.textColor.name()));
        m_countField->edit()->setReadOnly(m_infinite);
        // The count has no meaning while infinity is on. m_count keeps its value, so turning
        // infinity off brings the earlier number back.
        m_countField->setEnabled(!m_infinite);
        auto* dim = new QGraphicsOpacityEffect(m_countField);
        dim->setOpacity(m_infinite ? 0.4 : 1.0);
        // The widget takes ownership of the effect and deletes the one it had, so a new effect on
        // each toggle does not pile up.
        m_countField->setGraphicsEffect(dim);
    }

    // Copies the members into the views, never the other way round. Callers set m_from and m_to
    // first.
    void refreshFields()
    {
        // The upper bound is the surah's end and not m_to, so that the start can push the end
        // forward.
        m_fromField->setValueAndBounds(m_from, 1, ayahCount());
        m_toField->setValueAndBounds(m_to, m_from, ayahCount());
        if (m_slider) {
            // Without this the slider could report the new values back and enter this method
            // again.
            const QSignalBlocker quiet(m_slider);
            m_slider->setValues(m_from, m_to);
        }
    }

    // The two-handle slider over the surah's ayahs, made again for another surah;
    // none for a surah of one ayah.
    void placeSlider()
    {
        delete m_slider;
        // Cleared before the early return, because refreshFields() tests this pointer and would
        // otherwise use a deleted slider.
        m_slider = nullptr;
        if (ayahCount() < 2)
            return;
        m_slider = new zorva::TwoHandleSlider(1, ayahCount(), m_from, m_to, this);
        m_slider->setObjectName(QStringLiteral("ayahRangeSlider"));
        m_slider->setLook({m_style.accentColor, QColor(Qt::white), withOpacity(m_style.accentColor, 0.4),
                           readerUiFont(m_language, 12, QFont::Bold)});
        connect(m_slider, &zorva::TwoHandleSlider::valuesChanged, this, [this](int low, int high) {
            m_from = low;
            m_to = high;
            clampRange();
            refreshFields();
        });
        m_sliderRow->addWidget(m_slider);
    }

    void save()
    {
        // The fields may hold text that was never reported, such as an empty or out-of-range
        // number. Each commit passes its value on through the field's callback. The start goes
        // first, since it can raise both the end and the lower bound of the end field.
        m_fromField->commit();
        m_toField->commit();
        m_countField->commit();
        clampRange();
        // Copied to locals so that nothing after the dismissal reads the sheet's members, which
        // may go away with the dialog.
        const int surah = m_surah->number;
        const int from = m_from;
        const int to = m_to;
        // -1 means endless, the same value the constructor and the badge look for in rangeRounds.
        const int count = m_infinite ? -1 : m_count;
        if (m_dialog)
            m_dialog->dismiss();
        if (AudioCtrl* ctrl = AudioCtrl::instance())
            zorva::fireAndForget(ctrl->startAdvancedRangeRepeat(surah, from, to, count),
                                 QStringLiteral("AudioPill: range repeat"));
    }

    void onClear()
    {
        // The fields are not committed here, so edits in the sheet are dropped.
        if (m_dialog)
            m_dialog->dismiss();
        if (AudioCtrl* ctrl = AudioCtrl::instance())
            zorva::fireAndForget(ctrl->clearAdvancedRangeRepeat(), QStringLiteral("AudioPill: range repeat"));
    }

    AyahAudioStyle m_style;
    bool m_dark;
    QString m_language;
    std::vector<const SurahModel*> m_surahs;
    const SurahModel* m_surah;
    // Becomes null by itself if the dialog is destroyed first, which is why it is tested before
    // each use.
    QPointer<zorva::ZorvaDialog> m_dialog;
    int m_from = 1;
    int m_to = 1;
    int m_count = 3;
    bool m_infinite = false;
    RepeatNumberField* m_fromField = nullptr;
    RepeatNumberField* m_toField = nullptr;
    RepeatNumberField* m_countField = nullptr;
    QPushButton* m_infinity = nullptr;
    QVBoxLayout* m_sliderRow = nullptr;
    zorva::TwoHandleSlider* m_slider = nullptr;
};

} // namespace

// Returns null, and opens nothing, without a context widget, without a controller, or when the
// current page holds no surah. The sheet's constructor relies on these checks and uses the
// controller directly.
zorva::ZorvaDialog* showAdvancedRepeatSheet(QWidget* context, const AyahAudioStyle& style, const QString& languageCode,
                                           bool isDark)
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!context || !ctrl)
        return nullptr;
    std::vector<const SurahModel*> surahs = surahsOnPage(*ctrl, ctrl->reader().currentPage().get());
    if (surahs.empty())
        return nullptr;
    // Starts with the last surah on the page and prefers the one being recited if it is there. On
    // a page with surahs 112 to 114, reciting 113 selects 113, while reciting surah 2 selects 114.
    const SurahModel* first = surahs.back();
    for (const SurahModel* surah : surahs)
        if (surah->number == ctrl->currentSurahNumber())
            first = surah;
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog* holder) -> QWidget* {
            return new AdvancedRepeatSheet(style, isDark, languageCode, surahs, first, holder);
        },
        context, ReaderDialogOptions{QColor::fromRgba(0x00000000u), std::nullopt, std::nullopt,
                                     ql::audioAdvancedRepeat(languageCode)});
    if (dialog)
        dialog->setObjectName(QStringLiteral("advancedRepeatDialog"));
    return dialog;
}

// --- the range control

AyahAdvancedRepeatWidget::AyahAdvancedRepeatWidget(const AyahAudioStyle& style, QString languageCode, bool isDark,
                                                   QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_language(std::move(languageCode)), m_dark(isDark),
      m_svg(ReaderIcons::svg(QString(), QStringLiteral("format_list_numbered_rtl")))
{
    setObjectName(QStringLiteral("rangeRepeatControl"));
    setText(ql::audioRange(m_language));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Without a controller the button is still made, but it stays off and shows no badge.
    if (AudioCtrl* ctrl = AudioCtrl::instance()) {
        SurahState& s = ctrl->state();
        // The look is worked out at paint time, so a repaint is all that a change needs. These
        // values cover the on state and the badge; a new value that affects either must be added
        // here.
        for (ReaderValueBase* value : std::initializer_list<ReaderValueBase*>{
                 &s.rangeRounds, &s.rangeRoundsLeft, &s.rangeStartAyah, &s.rangeEndAyah})
            connect(value, &ReaderValueBase::changed, this, qOverload<>(&QWidget::update));
    }
    connect(this, &QAbstractButton::clicked, this, &AyahAdvancedRepeatWidget::openSheet);
}

bool AyahAdvancedRepeatWidget::isOn() const
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    return ctrl && ctrl->state().isRangeRepeatActive();
}

QString AyahAdvancedRepeatWidget::badge() const
{
    // This also guards the line below, since isOn() is false when there is no controller.
    if (!isOn())
        return {};
    const SurahState& s = AudioCtrl::instance()->state();
    // Shows the rounds still to come and not the total: a repeat of 5 rounds with 2 left shows
    // "2". Endless repeats are told by the total, which is -1.
    return s.rangeRounds.get() == -1 ? QStringLiteral("∞") : QString::number(s.rangeRoundsLeft.get());
}

void AyahAdvancedRepeatWidget::openSheet() { showAdvancedRepeatSheet(this, m_style, m_language, m_dark); }

void AyahAdvancedRepeatWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor accent = m_style.accentColor;
    // An inactive control keeps the same icon at 40% of the accent's opacity.
    paintRepeatFace(painter, *this, m_svg, 24, isOn() ? accent : withOpacity(accent, 0.4), m_language, badge(), accent);
}

} // namespace mushafcore
