/*
 * Builds the row that marks or clears a mistake on one word, and the settings row that turns
 * mistake display on or off. Each button handler fetches the current operations afresh, copies the
 * one it needs and hands it to a shared coroutine that holds the widget busy until the task ends.
 * Entering and leaving the busy state both go through rebuild(), which reads the operations again
 * and resets what is shown. Without operations, rebuild() hides the widget and changes nothing
 * else.
 */
#include "quran/presentation/widgets/word_info/word_mistake_controls.h"

#include "core/l10n/reader_l10n.h"
#include "core/widgets/wrap_row.h"
#include "mushafcore/reader_hosts.h"

#include "mushafcore/reader_texts.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_overlays.h"
#include "quran/presentation/widgets/word_info/sheet_button.h"
#include "quran/presentation/widgets/word_info/word_audio_controls.h"

#include "quran/presentation/widgets/reader_settings/settings_cards.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

// Replaces the alpha instead of scaling it, so the opacity a colour already carries is lost. The
// opacity runs from 0 to 1.
QColor mistakeAlpha(QColor colour, qreal opacity)
{
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

QFont mistakeFont(const QString& lang, int pixels, bool bold = false)
{
    QFont font(qlFontFamily(qlUiFont(lang)));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Runs a delegate operation with the control shown busy. A control closed
// meanwhile is left alone; a failure goes on from the action once the control
// is usable again.
QCoro::Task<> runMistakeAction(QPointer<QWidget> control, std::function<void(bool)> setBusy,
                               std::function<QCoro::Task<>()> operation)
{
    // Goes busy before the operation starts, so a second click cannot begin another one while this
    // is suspended.
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await operation();
    } catch (...) {
        failure = std::current_exception();
    }
    // The setBusy callbacks capture a raw widget pointer, so they must not run once the widget is
    // destroyed. A failure caught above is dropped with it.
    if (!control)
        co_return;
    setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

// Hands out the one shared slot by reference, so assigning through it changes the source for every
// control.
std::function<const WordMistakeOps*()>& wordMistakeOpsHook()
{
    static std::function<const WordMistakeOps*()> hook;
    return hook;
}

// A hook that is set has the last word: if it returns null, the result is null and the host
// delegate is not tried.
const WordMistakeOps* currentWordMistakeOps()
{
    const auto& hook = wordMistakeOpsHook();
    if (hook)
        return hook();
    // The application attaches its service through the reader's host slot.
    if (!WordMistakesHost::delegate)
        return nullptr;
    // Built once, on the first call that finds a delegate. The lambdas look the delegate up again
    // on each call, so a replaced one is picked up, and with a detached one isEnabled gives false
    // and the tasks finish without doing anything.
    static WordMistakeOps viaHost{
        .isEnabled = [] { return WordMistakesHost::delegate && WordMistakesHost::delegate->isEnabled(); },
        .setEnabled = [](bool on) -> QCoro::Task<> {
            if (WordMistakesDelegate* delegate = WordMistakesHost::delegate)
                co_await delegate->setEnabled(on);
        },
        .markMistake = [](WordRef word) -> QCoro::Task<> {
            if (WordMistakesDelegate* delegate = WordMistakesHost::delegate)
                co_await delegate->markMistake(word);
        },
        .clearMistake = [](WordRef word) -> QCoro::Task<> {
            if (WordMistakesDelegate* delegate = WordMistakesHost::delegate)
                co_await delegate->clearMistake(word);
        }};
    return &viaHost;
}

WordMistakeControls::WordMistakeControls(WordRef word, bool isDark, QString languageCode, QuranCtrl* ctrl,
                                         QWidget* parent)
    : QWidget(parent), m_word(word), m_isDark(isDark), m_lang(std::move(languageCode)), m_ctrl(ctrl)
{
    auto* row = new WrapRow(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row);
    // One look serves both buttons: font, radius and height are shared, and only the icon and
    // label change before the second is built. The colours are left to rebuild().
    SheetButton::Look look;
    look.iconSize = 18;
    look.font = mistakeFont(m_lang, 13);
    look.radius = 18;
    look.minHeight = 34;
    look.icon = QStringLiteral("error_outline");
    look.label = ql::wordMistakeMark(m_lang);
    m_mark = new SheetButton(look, row);
    m_mark->setObjectName(QStringLiteral("markMistake"));
    m_chip = new QLabel(row);
    m_chip->setObjectName(QStringLiteral("mistakeCount"));
    m_chip->setAlignment(Qt::AlignCenter);
    m_chip->setFont(mistakeFont(m_lang, 13, true));
    look.icon = QStringLiteral("backspace");
    look.label = ql::wordMistakeClear(m_lang);
    m_clear = new SheetButton(look, row);
    m_clear->setObjectName(QStringLiteral("clearMistake"));
    row->setItems({m_mark, m_chip, m_clear});
    connect(m_mark, &QAbstractButton::clicked, this, [this] {
        // The closure owns copies of the operation and the word, so it does not depend on the ops
        // pointer after this handler returns.
        if (const WordMistakeOps* ops = currentWordMistakeOps(); ops && ops->markMistake)
            run([mark = ops->markMistake, word = m_word] { return mark(word); });
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        if (const WordMistakeOps* ops = currentWordMistakeOps(); ops && ops->clearMistake)
            run([clear = ops->clearMistake, word = m_word] { return clear(word); });
    });
    // Has to come last, since rebuild() dereferences both buttons and the chip.
    rebuild();
}

// Run again after the published count or the colour changes; nothing here subscribes to the
// controller.
void WordMistakeControls::rebuild()
{
    const WordMistakeOps* ops = currentWordMistakeOps();
    setVisible(ops != nullptr);
    if (!ops)
        return;
    const int count = m_ctrl ? m_ctrl->overlays().mistakeCountFor(m_word) : 0;
    // The fallback is written as ARGB: FF is full opacity, then C0 red, 39 green, 2B blue.
    const QColor colour = m_ctrl ? m_ctrl->wordMistakeColor.get() : QColor::fromRgba(0xFFC0392Bu);
    SheetButton::Look mark = m_mark->look();
    mark.foreground = colour;
    mark.outline = mistakeAlpha(colour, 0.45);
    m_mark->setLook(mark);
    m_mark->setEnabled(!m_busy);
    SheetButton::Look clear = m_clear->look();
    const QColor text = AppColors::getTextColor(m_isDark);
    clear.foreground = mistakeAlpha(text, 0.7);
    // The outline ends at 0.45 opacity, not 0.7 × 0.45 = 0.315, because the helper overwrites the
    // alpha.
    clear.outline = mistakeAlpha(clear.foreground, 0.45);
    m_clear->setLook(clear);
    m_clear->setEnabled(!m_busy);
    m_chip->setText(QStringLiteral("×") + WordRepeatSheet::number(count, m_lang));
    // HexArgb puts the alpha first, as in #AARRGGBB, the form Qt style sheets read; a plain name
    // would lose the faint background.
    m_chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 14px; padding: 4px 12px; }")
                              .arg(colour.name(QColor::HexArgb), mistakeAlpha(colour, 0.12).name(QColor::HexArgb)));
    // With a count of 0 only the mark button stays; from 1 up, the chip and the clear button
    // appear as well.
    m_chip->setVisible(count > 0);
    m_clear->setVisible(count > 0);
    // The cast is unchecked, so the mark button's parent must remain a WrapRow. The items are
    // handed over again after their visibility and text have changed.
    if (auto* row = static_cast<WrapRow*>(m_mark->parentWidget())) {
        row->setItems({m_mark, m_chip, m_clear});
        row->updateGeometry();
    }
    updateGeometry();
}

// Ignores the request while another is running. No member is touched after the await, because the
// widget may be gone by then.
QCoro::Task<> WordMistakeControls::run(std::function<QCoro::Task<>()> operation)
{
    if (m_busy)
        co_return;
    co_await runMistakeAction(
        this,
        [this](bool busy) {
            m_busy = busy;
            rebuild();
        },
        std::move(operation));
}

WordMistakesToggleControl::WordMistakesToggleControl(QColor accent, QColor text, QString languageCode, QWidget* parent)
    : QWidget(parent), m_accent(std::move(accent)), m_text(std::move(text)), m_lang(std::move(languageCode))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    SheetButton::Look icon;
    icon.icon = QStringLiteral("error_outline");
    icon.iconSize = 22;
    icon.foreground = m_accent;
    icon.minHeight = 24;
    auto* iconWidget = new SheetButton(icon, this);
    iconWidget->setFixedSize(24, 24);
    // The button serves only as a picture here, so clicks pass through it to the row.
    iconWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new QLabel(ql::wordMistakeShow(m_lang), this);
    title->setFont(mistakeFont(m_lang, 15, true));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(m_text.name(QColor::HexArgb)));
    auto* subtitle = new QLabel(ql::wordMistakeShowHint(m_lang),
                                this);
    subtitle->setWordWrap(true);
    subtitle->setFont(mistakeFont(m_lang, 13));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(mistakeAlpha(m_text, 0.55).name(QColor::HexArgb)));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    m_switch = new SettingsSwitch(m_accent, m_text, this);
    m_switch->setObjectName(QStringLiteral("mistakesSwitch"));
    row->addWidget(iconWidget);
    row->addLayout(texts, 1);
    row->addWidget(m_switch);
    // The switch has already flipped when this runs, and `on` is its new state. Going busy calls
    // rebuild(), which sets it back to what the service reports, so a failed change ends up
    // showing the service's state.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
        const WordMistakeOps* ops = currentWordMistakeOps();
        if (!ops || !ops->setEnabled || m_busy)
            return;
        runMistakeAction(
            this,
            [this](bool busy) {
                m_busy = busy;
                rebuild();
            },
            [set = ops->setEnabled, on] { return set(on); });
    });
    rebuild();
}

void WordMistakesToggleControl::rebuild()
{
    const WordMistakeOps* ops = currentWordMistakeOps();
    setVisible(ops != nullptr);
    if (!ops)
        return;
    // A missing isEnabled counts as off. setChecked() does not emit clicked, so this cannot start
    // another change.
    m_switch->setChecked(ops->isEnabled && ops->isEnabled());
    m_switch->setEnabled(!m_busy);
}

} // namespace mushafcore
