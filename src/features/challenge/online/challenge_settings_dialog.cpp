/*
 * Builds the form for a room's settings, shows it in a dialog and hands the chosen values back
 * through a coroutine. The chips and the switch write straight into the widget's own members, and
 * button clicks copy those members into a shared value that showChallengeSettings reads once the
 * dialog has closed. Closing with true delivers that value; closing in another way delivers
 * nothing. The optional open flag picks the mode: with a value the form creates a room and shows
 * the switch, without one it saves an existing room.
 */
#include "features/challenge/online/challenge_settings_dialog.h"

#include "base_ui/zorva_dialog.h"
#include "features/challenge/local/challenge_bank.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>

#include <algorithm>
#include <memory>

namespace zorva {

namespace {

// A wrap of chips, one a value, the current one selected; a press selects its own.
template <typename T>
QWidget* settingsChips(const QList<std::pair<T, QString>>& values, T current, std::function<void(T)> choose,
                       const QString& name)
{
    auto* holder = new QWidget;
    holder->setObjectName(name);
    auto* flow = new ZorvaFlow(8, false, holder);
    // Shared by the handlers because the list is still being filled when the first of them is
    // made: a press on the first chip must also reach the chips added after it.
    auto chips = std::make_shared<QList<std::pair<T, ZorvaChoiceChip*>>>();
    for (const auto& [value, label] : values) {
        auto* chip = new ZorvaChoiceChip(label, value == current);
        flow->addWidget(chip);
        chips->append({value, chip});
        // A copy of the value, since the binding refers into the caller's list, which is gone by
        // the time a chip is pressed.
        const T chosen = value;
        QObject::connect(chip, &QAbstractButton::clicked, holder, [chips, chosen, choose] {
            // Sets every chip from the chosen value instead of relying on the button's own toggle,
            // so pressing the selected chip again leaves it selected.
            for (const auto& [other, button] : *chips)
                button->setChecked(other == chosen);
            choose(chosen);
        });
    }
    return holder;
}

} // namespace

ChallengeSettingsDialog::ChallengeSettingsDialog(const ChallengeSettings& settings, std::optional<bool> open,
                                                 QWidget* parent)
    : QWidget(parent), m_settings(settings), m_open(open.value_or(false))
{
    setObjectName(QStringLiteral("challengeSettings"));
    // A count that is not in kCounts would leave the row with no chip selected, so it falls back:
    // 12 becomes 10, while 15 stays.
    if (std::find(std::begin(kCounts), std::end(kCounts), m_settings.count) == std::end(kCounts))
        m_settings.count = 10;
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    // The layout direction, not the language of the texts, decides which digits the counts are
    // written in.
    const bool arabic = layoutDirection() == Qt::RightToLeft;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(content_ui::text(t.roomSettingsTitle(), ZorvaTextRole::TitleLarge));
    layout->addWidget(content_ui::text(t.roomCountTitle(), ZorvaTextRole::LabelLarge));
    QList<std::pair<int, QString>> counts;
    for (int count : kCounts)
        counts.append({count, arabicDigits(count, arabic)});
    layout->addWidget(settingsChips<int>(counts, m_settings.count, [this](int count) { m_settings.count = count; },
                                         QStringLiteral("settingsCount")));
    layout->addWidget(content_ui::text(t.roomCategoryTitle(), ZorvaTextRole::LabelLarge));
    QList<std::pair<ChallengeCategory, QString>> categories;
    for (ChallengeCategory category : challengeCategories())
        categories.append({category, challengeCategoryLabel(t, category)});
    layout->addWidget(settingsChips<ChallengeCategory>(
        categories, m_settings.category, [this](ChallengeCategory category) { m_settings.category = category; },
        QStringLiteral("settingsCategory")));
    layout->addWidget(content_ui::text(t.roomLevelTitle(), ZorvaTextRole::LabelLarge));
    QList<std::pair<ChallengeLevel, QString>> levels;
    for (ChallengeLevel level : challengeLevels())
        levels.append({level, challengeLevelLabel(t, level)});
    layout->addWidget(settingsChips<ChallengeLevel>(levels, m_settings.level,
                                                    [this](ChallengeLevel level) { m_settings.level = level; },
                                                    QStringLiteral("settingsLevel")));
    // Tests whether the optional holds a value, not the value itself: an open of false still shows
    // the switch, turned off, and only std::nullopt leaves it out.
    if (open) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->addWidget(content_ui::text(t.roomOpenToAll(), ZorvaTextRole::BodyLarge));
        texts->addWidget(content_ui::text(t.roomOpenNote(), ZorvaTextRole::BodySmall, scheme.hint));
        row->addLayout(texts, 1);
        auto* toggle = new ZorvaSwitch(m_open);
        toggle->setObjectName(QStringLiteral("settingsOpen"));
        toggle->setAccessibleName(t.roomOpenToAll());
        // Qt emits toggled before clicked, so m_open is already new when the click handler in
        // showChallengeSettings copies it.
        connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { m_open = on; });
        row->addWidget(toggle);
        layout->addLayout(row);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.rovezCancel());
    cancel->setObjectName(QStringLiteral("settingsCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        // The dialog is looked up at the click, because this widget is built before the dialog
        // takes it in.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    buttons->addWidget(cancel);
    auto* confirm = new ZorvaButton(ZorvaButton::Kind::Filled, open ? t.roomCreate() : t.roomSave());
    confirm->setObjectName(QStringLiteral("settingsConfirm"));
    connect(confirm, &QPushButton::clicked, this, [this] {
        // This true is what tells a confirmed dialog from a cancelled one in
        // showChallengeSettings.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(QVariant(true));
    });
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
}

QCoro::Task<std::optional<std::pair<ChallengeSettings, bool>>> showChallengeSettings(QWidget* context,
                                                                                    ChallengeSettings settings,
                                                                                    std::optional<bool> open)
{
    // Held jointly by this coroutine and the form's handlers, so the last choice can still be read
    // after the form is destroyed.
    auto chosen = std::make_shared<std::optional<std::pair<ChallengeSettings, bool>>>();
    ZorvaDialogOptions options;
    options.maxWidth = 520;
    ZorvaDialog::Builder builder = [settings, open, chosen](ZorvaDialog&) -> QWidget* {
        // A first copy is taken at once, so confirming without touching a chip still gives
        // settings, with the count already corrected. The later copies are right because Qt runs
        // handlers in the order they were connected: the constructor's handler stores the new
        // value first, then the one added here copies it.
        auto* dialog = new ChallengeSettingsDialog(settings, open);
        *chosen = std::pair{dialog->settings(), dialog->open()};
        // Kept up to date until the dialog closes.
        for (auto* chip : dialog->findChildren<QAbstractButton*>())
            QObject::connect(chip, &QAbstractButton::clicked, dialog,
                             [dialog, chosen] { *chosen = std::pair{dialog->settings(), dialog->open()}; });
        return dialog;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, builder, options);
    const std::optional<QVariant> closed = co_await std::move(showing);
    // No value and a value other than true both count as cancelled, whatever was copied into
    // chosen meanwhile.
    if (!closed || !closed->toBool())
        co_return std::nullopt;
    std::optional<std::pair<ChallengeSettings, bool>> result = *chosen;
    co_return result;
}

} // namespace zorva
