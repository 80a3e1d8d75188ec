/*
 * Lets the user hear a word, the words of its ayah, or a repeated range of them. The three buttons
 * keep no playing state of their own: they send presses to the controller and redraw from the
 * audio service whenever it reports a change. The repeat button stops a running range or else
 * opens a dialog, where steppers and two chips edit plain integers and a mode flag, and a single
 * refresh brings the widgets in line with them. Pressing play hands the range to the controller
 * with either a count or a number of seconds, then asks the dialog to close. Both widgets hold the
 * controller by reference, so it has to outlive them.
 */
#include "quran/presentation/widgets/word_info/word_audio_controls.h"

#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/reader_dialog.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/word_audio_service.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/presentation/widgets/word_info/sheet_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

// The tint of idle audio buttons and of the repeat dialog's controls. An active audio button takes
// the style's accent colour instead.
const QColor kAudioGold = QColor(AppColors::kGold);

QFont audioFont(const QString& lang, int pixels, bool bold)
{
    QFont font(qlFontFamily(qlUiFont(lang)));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The tooltip and the sheet's heading differ only in Indonesian capitals.
QString tRepeatWordSegment(const QString& l, bool heading)
{
    return heading ? ql::wordAudioRepeatWordSegmentHeading(l) : ql::wordAudioRepeatWordSegment(l);
}

} // namespace

WordAudioButtons::WordAudioButtons(WordRef word, WordInfoCtrl& ctrl, bool isDark, WordInfoBottomSheetStyle style,
                                   QString languageCode, QWidget* parent)
    : QWidget(parent), m_wordRef(word), m_ctrl(ctrl), m_isDark(isDark), m_style(std::move(style)),
      m_lang(std::move(languageCode))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto make = [&] {
        SheetButton::Look look;
        look.vertical = true;
        look.iconSize = 22;
        look.font = audioFont(m_lang, 12, true);
        look.minHeight = 64;
        auto* button = new SheetButton(look, this);
        // With the label's width ignored and equal stretch, the three buttons share the row evenly
        // in any language; a label too long for its share is elided.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(button, 1);
        return button;
    };
    m_word = make();
    m_ayah = make();
    m_repeat = make();
    m_word->setObjectName(QStringLiteral("wordAudioWord"));
    m_ayah->setObjectName(QStringLiteral("wordAudioAyah"));
    m_repeat->setObjectName(QStringLiteral("wordAudioRepeat"));
    connect(m_word, &QAbstractButton::clicked, this, [this] { m_ctrl.playWordAudio(m_wordRef, true); });
    connect(m_ayah, &QAbstractButton::clicked, this, [this] { m_ctrl.playAyahWordsAudio(m_wordRef); });
    // The service is asked at the moment of the press, so the choice between stopping and opening
    // the dialog does not depend on what the button last showed.
    connect(m_repeat, &QAbstractButton::clicked, this, [this] {
        if (m_ctrl.audio().isPlayingRange.get())
            m_ctrl.stopWordAudio();
        else
            openRepeatSheet();
    });
    // Connected once the three buttons exist, because refresh uses them. The call after it gives
    // the buttons their first labels and icons, which they were made without.
    connect(&m_ctrl.audio(), &WordAudioService::stateChanged, this, &WordAudioButtons::refresh);
    refresh();
}

// Works out the buttons' state afresh from the service each time. The word button needs the very
// same word outside ayah mode; the ayah button needs ayah mode and any word of the same ayah. If
// this sheet is for word 3 and the service is playing word 7 of that ayah in ayah mode, only the
// ayah button of these two turns active.
void WordAudioButtons::refresh()
{
    const WordAudioService& service = m_ctrl.audio();
    const std::optional<WordRef> current = service.currentWord.get();
    const bool sameWord = current == m_wordRef;
    const bool sameAyah = current && current->surah == m_wordRef.surah && current->ayah == m_wordRef.ayah;
    const bool ayahMode = service.isPlayingAyah.get();
    const bool wordPlaying = service.isPlaying.get() && !ayahMode && sameWord;
    const bool ayahPlaying = service.isPlaying.get() && ayahMode && sameAyah;
    const bool wordLoading = service.isLoading.get() && !ayahMode && sameWord;
    const bool ayahLoading = service.isLoading.get() && ayahMode && sameAyah;
    // Not tied to this sheet's word: a range playing in another ayah also turns the repeat button
    // into a stop button.
    const bool rangePlaying = service.isPlayingRange.get();
    const auto apply = [&](SheetButton* button, bool active, bool loading, const QString& icon, const QString& label,
                           const QString& tooltip) {
        // Starts from the button's present look, so the font, icon size and column layout set at
        // construction survive the change.
        SheetButton::Look look = button->look();
        const QColor tint = active ? m_style.accentColor : kAudioGold;
        look.foreground = tint;
        look.fill = withOpacity(tint, active ? 0.14 : 0.07);
        look.icon = active ? QStringLiteral("stop") : icon;
        look.label = active ? ql::wordAudioStop(m_lang) : label;
        look.spinner = loading;
        button->setLook(look);
        button->setToolTip(tooltip);
        // A button that is loading cannot be pressed again until the service reports that the load
        // is over.
        button->setEnabled(!loading);
    };
    apply(m_word, wordPlaying, wordLoading, QStringLiteral("volume_up"), ql::wordAudioWord(m_lang), ql::wordAudioPlayWord(m_lang));
    apply(m_ayah, ayahPlaying, ayahLoading, QStringLiteral("playlist_play"), ql::wordAudioAyahWords(m_lang),
          ql::wordAudioPlayAyahWords(m_lang));
    apply(m_repeat, rangePlaying, false, QStringLiteral("repeat"), ql::wordAudioRepeatSegment(m_lang),
          tRepeatWordSegment(m_lang, false));
}

void WordAudioButtons::openRepeatSheet()
{
    openWordRepeatSheet(this, m_wordRef, m_ctrl, m_isDark, m_lang);
}

QString WordRepeatSheet::number(int value, const QString& languageCode)
{
    QString text = QString::number(value);
    if (languageCode != QLatin1String("ar"))
        return text;
    // Shifts each digit by its distance from '0' into the block that starts at U+0660, so "15"
    // becomes U+0661 U+0665. Other characters, such as a minus sign, stay as they are.
    for (QChar& c : text)
        if (c >= u'0' && c <= u'9')
            c = QChar(0x0660 + (c.unicode() - u'0'));
    return text;
}

// The word count is raised to at least 1, because std::clamp needs a lower bound that is not above
// the upper one, and the ranges here start at 1.
WordRepeatSheet::WordRepeatSheet(WordRef word, int wordCount, WordInfoCtrl& ctrl, bool isDark, QString languageCode,
                                 QWidget* parent)
    : QWidget(parent), m_wordRef(word), m_wordCount(std::max(1, wordCount)), m_ctrl(ctrl), m_isDark(isDark),
      m_lang(std::move(languageCode))
{
    // The range opens on the tapped word and the two after it, cut at the ayah's end: word 4 of 10
    // gives 4 to 6, word 9 of 10 gives 9 to 10.
    m_from = std::clamp(word.word, 1, m_wordCount);
    m_to = std::clamp(word.word + 2, 1, m_wordCount);
    setLayoutDirection(qlIsRtl(m_lang) ? Qt::RightToLeft : Qt::LeftToRight);
    const QColor text = AppColors::getTextColor(isDark);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout();
    heading->setSpacing(8);
    SheetButton::Look iconLook;
    iconLook.icon = QStringLiteral("repeat");
    iconLook.iconSize = 24;
    iconLook.foreground = kAudioGold;
    iconLook.minHeight = 28;
    auto* icon = new SheetButton(iconLook, this);
    icon->setFixedSize(28, 28);
    // This SheetButton serves only as a picture beside the title, so it lets the mouse through.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* title = new QLabel(tRepeatWordSegment(m_lang, true), this);
    title->setObjectName(QStringLiteral("repeatTitle"));
    title->setFont(audioFont(m_lang, 18, true));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(text.name(QColor::HexArgb)));
    heading->addWidget(icon);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    // Raising the start past the end takes the end along: from 5 to 5, one press of plus gives 6
    // to 6. The end stepper below stops at the start instead, so the range never turns round.
    m_fromStepper = makeStepper(ql::wordAudioFromWord(m_lang), [this](int delta) {
        m_from = std::clamp(m_from + delta, 1, m_wordCount);
        if (m_from > m_to)
            m_to = m_from;
    });
    m_toStepper = makeStepper(ql::wordAudioToWord(m_lang), [this](int delta) { m_to = std::clamp(m_to + delta, m_from, m_wordCount); });
    column->addWidget(m_fromStepper.row);
    column->addWidget(m_toStepper.row);

    auto* chips = new QHBoxLayout();
    chips->setSpacing(10);
    const auto chip = [&](const QString& label, bool countMode) {
        SheetButton::Look look;
        look.label = label;
        look.font = audioFont(m_lang, 14, true);
        look.minHeight = 42;
        look.radius = 12;
        auto* button = new SheetButton(look, this);
        button->setFixedHeight(42);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The mode comes from which chip was pressed, not from its checked state. A checkable
        // button flips itself on a click, so refresh has to set both chips again; without it a
        // second press on the chosen chip would uncheck it.
        connect(button, &QAbstractButton::clicked, this, [this, countMode] {
            m_countMode = countMode;
            refresh();
        });
        chips->addWidget(button, 1);
        return button;
    };
    m_countChip = chip(ql::wordAudioCount(m_lang), true);
    m_secondsChip = chip(ql::wordAudioSecondsChip(m_lang), false);
    column->addLayout(chips);

    // Whole steps between 2 and 20 repeats; the seconds below move by 5 between 5 and 120, so 15
    // goes to 20 on one press. refresh repeats these limits to disable the buttons, so a change
    // here belongs there too.
    m_timesStepper = makeStepper(ql::wordAudioTimes(m_lang), [this](int delta) { m_repeatCount = std::clamp(m_repeatCount + delta, 2, 20); });
    m_secondsStepper =
        makeStepper(ql::wordAudioSecondsStepper(m_lang), [this](int delta) { m_seconds = std::clamp(m_seconds + delta * 5, 5, 120); });
    column->addWidget(m_timesStepper.row);
    column->addWidget(m_secondsStepper.row);

    SheetButton::Look playLook;
    playLook.icon = QStringLiteral("play_arrow");
    playLook.iconSize = 22;
    playLook.label = ql::wordAudioPlayRepeat(m_lang);
    playLook.font = audioFont(m_lang, 15, true);
    playLook.foreground = Qt::white;
    playLook.fill = kAudioGold;
    playLook.radius = 12;
    playLook.minHeight = 48;
    m_play = new SheetButton(playLook, this);
    m_play->setObjectName(QStringLiteral("playRepeat"));
    m_play->setFixedHeight(48);
    connect(m_play, &QAbstractButton::clicked, this, &WordRepeatSheet::play);
    column->addSpacing(4);
    column->addWidget(m_play);
    // Comes last, since it touches the four steppers and both chips.
    refresh();
}

// Builds one row of label, minus, value and plus. The row belongs to the sheet and its parts to
// the row, so the returned Stepper only points at them and may be copied. The value label stays
// empty until refresh fills it.
WordRepeatSheet::Stepper WordRepeatSheet::makeStepper(const QString& label, const std::function<void(int)>& step)
{
    Stepper stepper;
    stepper.row = new QWidget(this);
    auto* row = new QHBoxLayout(stepper.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* title = new QLabel(label, stepper.row);
    title->setFont(audioFont(m_lang, 15, false));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::getTextColor(m_isDark).name(QColor::HexArgb)));
    const auto button = [&](const QString& icon, int delta) {
        SheetButton::Look look;
        look.icon = icon;
        look.iconSize = 20;
        look.foreground = kAudioGold;
        look.fill = withOpacity(kAudioGold, 0.12);
        look.radius = 18;
        look.minHeight = 36;
        auto* made = new SheetButton(look, stepper.row);
        made->setFixedSize(36, 36);
        // The step function is captured by copy, because the caller's is a temporary that is gone
        // by the time of a press. The whole sheet is refreshed afterwards, since a step in one row
        // can change the value or limits of another.
        connect(made, &QAbstractButton::clicked, this, [this, step, delta] {
            step(delta);
            refresh();
        });
        return made;
    };
    stepper.minus = button(QStringLiteral("remove"), -1);
    stepper.value = new QLabel(stepper.row);
    stepper.value->setFixedWidth(52);
    stepper.value->setAlignment(Qt::AlignCenter);
    QFont valueFont = audioFont(m_lang, 18, true);
    valueFont.setPointSizeF(18);
    stepper.value->setFont(valueFont);
    stepper.value->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::getTextColor(m_isDark).name(QColor::HexArgb)));
    stepper.plus = button(QStringLiteral("add"), 1);
    row->addWidget(title, 1);
    row->addWidget(stepper.minus);
    row->addWidget(stepper.value);
    row->addWidget(stepper.plus);
    return stepper;
}

// A name other than "from", "to" or "times" gives the seconds row; shownValue follows the same
// rule.
SheetButton* WordRepeatSheet::stepButton(const QString& row, bool plus) const
{
    const Stepper* stepper = row == QLatin1String("from")    ? &m_fromStepper
                             : row == QLatin1String("to")    ? &m_toStepper
                             : row == QLatin1String("times") ? &m_timesStepper
                                                             : &m_secondsStepper;
    return plus ? stepper->plus : stepper->minus;
}

QString WordRepeatSheet::shownValue(const QString& row) const
{
    const Stepper* stepper = row == QLatin1String("from")    ? &m_fromStepper
                             : row == QLatin1String("to")    ? &m_toStepper
                             : row == QLatin1String("times") ? &m_timesStepper
                                                             : &m_secondsStepper;
    return stepper->value->text();
}

// Brings the widgets in line with the stored numbers and mode; whatever changes one of those has
// to call it afterwards.
void WordRepeatSheet::refresh()
{
    const auto show = [this](Stepper& stepper, int value, int low, int high) {
        stepper.value->setText(number(value, m_lang));
        stepper.minus->setEnabled(value > low);
        stepper.plus->setEnabled(value < high);
    };
    show(m_fromStepper, m_from, 1, m_wordCount);
    // The end's lower limit is the current start. With the range at 4 to 4 its minus is disabled,
    // while the start's plus still works and pushes the end up.
    show(m_toStepper, m_to, m_from, m_wordCount);
    show(m_timesStepper, m_repeatCount, 2, 20);
    show(m_secondsStepper, m_seconds, 5, 120);
    // Only the stepper of the chosen mode is shown; the hidden one keeps its value for when the
    // mode is switched back.
    m_timesStepper.row->setVisible(m_countMode);
    m_secondsStepper.row->setVisible(!m_countMode);
    const auto chipLook = [this](SheetButton* chip, bool selected) {
        SheetButton::Look look = chip->look();
        look.foreground = selected ? QColor(Qt::white) : AppColors::getTextColor(m_isDark);
        look.fill = selected ? kAudioGold : withOpacity(kAudioGold, 0.08);
        // A selected chip's outline gets zero alpha, which SheetButton takes as no outline to
        // draw.
        look.outline = withOpacity(kAudioGold, selected ? 0.0 : 0.45);
        chip->setLook(look);
        chip->setChecked(selected);
    };
    // Has to come before chipLook, because Qt ignores setChecked on a button that is not
    // checkable.
    m_countChip->setCheckable(true);
    m_secondsChip->setCheckable(true);
    chipLook(m_countChip, m_countMode);
    chipLook(m_secondsChip, !m_countMode);
}

void WordRepeatSheet::play()
{
    if (m_to < m_from)
        m_to = m_from;
    // Exactly one of the two limits is passed and the other is left empty, which tells the
    // controller whether to count repeats or seconds.
    if (m_countMode)
        m_ctrl.playWordRangeLoop(m_wordRef.surah, m_wordRef.ayah, m_from, m_to, m_repeatCount, std::nullopt);
    else
        m_ctrl.playWordRangeLoop(m_wordRef.surah, m_wordRef.ayah, m_from, m_to, std::nullopt, m_seconds);
    // The sheet does not close itself. openWordRepeatSheet ties this signal to the dialog, and
    // playback goes on through the controller, which the sheet does not own.
    emit closeRequested();
}

zorva::ZorvaDialog* openWordRepeatSheet(QWidget* context, const WordRef& word, WordInfoCtrl& ctrl, bool isDark,
                             const QString& languageCode)
{
    // The count is also the upper limit of both range steppers, so no dialog is opened without
    // one.
    const int count = ctrl.audio().getAyahWordCount(word.surah, word.ayah);
    if (count == 0)
        return nullptr;
    ReaderDialogOptions options;
    options.backgroundColor = AppColors::getBackgroundColor(isDark);
    options.maxWidth = 420;
    options.semanticLabel = tRepeatWordSegment(languageCode, true);
    return showReaderDialog(
        [&](zorva::ZorvaDialog* dialog) -> QWidget* {
            auto* sheet = new WordRepeatSheet(word, count, ctrl, isDark, languageCode);
            sheet->setObjectName(QStringLiteral("wordRepeatSheet"));
            sheet->setMinimumWidth(360);
            // The dialog is the context object, so the connection ends with it. It closes with
            // true as its result.
            QObject::connect(sheet, &WordRepeatSheet::closeRequested, dialog, [dialog] { dialog->done(true); });
            return sheet;
        },
        context, options);
}

} // namespace mushafcore
