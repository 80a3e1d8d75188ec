/*
 * Supplies the building blocks the challenge screens share, from styled texts, notes and chips to
 * a countdown bar, a score row and a page split between a board and the main view. The free
 * functions return new widgets without a parent, which belong to the caller until a layout takes
 * them. The countdown bar and the score row hold just the values their owner sets and work out
 * their colours while painting. ChallengeBoardSplit follows its own width: resizeEvent decides
 * between side by side and stacked, and arrange() applies the choice.
 */
#include "features/challenge/challenge_widgets.h"

#include "features/content_status/content_missing.h"
#include "l10n/app_localizations.h"

#include "base_ui/zorva_scroll_area.h"
#include "features/contests/widgets/contest_components.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>

namespace zorva {

// Starts from the style of `role` in the new label's own palette and replaces just what was given,
// so a missing weight or colour keeps the role's value.
ZorvaText* challengeText(const QString& text, ZorvaTextRole role, std::optional<int> weight,
                         std::optional<QColor> color)
{
    auto* label = new ZorvaText(text);
    ZorvaTextStyle style = ZorvaScheme(label->palette()).text(role);
    if (weight)
        style.weight = *weight;
    if (color)
        style.color = *color;
    label->setTextStyle(style);
    return label;
}

QWidget* challengeBanksMissingView(ContentRegistry& registry, std::function<void()> installed)
{
    const AppLocalizations& t = AppLocalizations::of();
    // The content screen's view names what the user opened; a game names the banks.
    auto* view = new ContentNotInstalledView(t.challengeBanksMissing(), registry, std::move(installed));
    view->messageText()->setText(t.challengeBanksMissing());
    // The download is mentioned only if the view made a button for it; otherwise the hint speaks
    // of a file alone.
    view->hintText()->setText(view->downloadButton() ? t.challengeBanksFromFileOrDownload() : t.challengeBanksFromFile());
    return view;
}

QWidget* challengeSectionTitle(const QString& text)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 8);
    ZorvaText* title = challengeText(text, ZorvaTextRole::TitleMedium, 800);
    title->setObjectName(QStringLiteral("challengeSection"));
    column->addWidget(title);
    return box;
}

QWidget* challengeNote(const QString& text)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    const ZorvaScheme scheme(box->palette());
    ZorvaText* note = challengeText(text, ZorvaTextRole::BodySmall, std::nullopt, withOpacity(scheme.ink, 0.72));
    note->setObjectName(QStringLiteral("challengeNote"));
    column->addWidget(note);
    return box;
}

// The width bounds sit inside the scroll area, so the column stays narrow while the whole page
// width scrolls.
QWidget* challengeReadingPage(QWidget* column)
{
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
}

// `selected` and `enabled` are read once, while building: a click reports its index but moves no
// selection here, so that is left to the owner. An index outside the list marks no chip, and an
// empty `enabled` leaves all of them pressable. `onSelect` is called unchecked and must not be
// empty.
QWidget* challengeChoiceChips(const QStringList& labels, int selected, std::function<void(int)> onSelect,
                              std::function<bool(int)> enabled, const QString& name)
{
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* flow = new ZorvaFlow(8, false, box);
    for (int i = 0; i < labels.size(); ++i) {
        auto* chip = new ZorvaChoiceChip(labels[i], i == selected);
        chip->setObjectName(name + QStringLiteral("Chip"));
        chip->setEnabled(!enabled || enabled(i));
        // Each connection holds its own copy of the callback and index, and ends with `box`.
        QObject::connect(chip, &QAbstractButton::clicked, box, [onSelect, i] { onSelect(i); });
        flow->addWidget(chip);
    }
    return box;
}

ChallengeCountdownBar::ChallengeCountdownBar(int height, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("challengeCountdown"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChallengeCountdownBar::setShare(double share)
{
    // Out-of-range input is pulled to the nearest end: 1.3 fills the bar and -0.2 empties it.
    m_share = std::clamp(share, 0.0, 1.0);
    update();
}

void ChallengeCountdownBar::setColor(const QColor& color)
{
    // An unset colour equals no QColor, so the first call always gets past this check.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void ChallengeCountdownBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor color = m_color.value_or(ZorvaScheme::of(*this).primary);
    // Half the height as radius makes both ends full half circles.
    const double radius = height() / 2.0;
    painter.setBrush(withOpacity(color, 0.15));
    painter.drawRoundedRect(rect(), radius, radius);
    if (m_share <= 0)
        return;
    QRectF filled(rect());
    filled.setWidth(filled.width() * m_share);
    // The bar fills from the reading side. QRect::right() is one less than the true edge, hence
    // the + 1: at width 200 and share 0.25 the fill is 50 wide and runs from 150 to 200.
    if (layoutDirection() == Qt::RightToLeft)
        filled.moveRight(rect().right() + 1);
    painter.setBrush(color);
    painter.drawRoundedRect(filled, radius, radius);
}

ChallengeScoreRow::ChallengeScoreRow(int rank, const QString& name, const QString& score, bool turn, QWidget* parent)
    : QWidget(parent), m_turn(turn), m_name(name), m_badge(new ContestRankBadge(rank)),
      m_shownName(challengeText(name, ZorvaTextRole::LabelLarge, turn ? 800 : 600)),
      m_shownScore(challengeText(score, ZorvaTextRole::TitleSmall, 800, ZorvaEduTheme::goldOn(palette())))
{
    setObjectName(QStringLiteral("challengeScoreRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(0);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    m_shownName->setObjectName(QStringLiteral("challengeScoreName"));
    m_shownName->setMaxLines(1);
    m_shownName->setOverflow(ZorvaTextOverflow::Ellipsis);
    // Ignoring the width hint keeps a long name from widening the row. The label gets what badge
    // and score leave over, and the ellipsis cuts the rest.
    m_shownName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_shownName, 1, Qt::AlignVCenter);
    row->addSpacing(4);
    m_shownScore->setObjectName(QStringLiteral("challengeScoreValue"));
    // Keeps a score such as "3/10" or "-5" in its written order in a right-to-left row.
    m_shownScore->setTextDirection(Qt::LeftToRight);
    row->addWidget(m_shownScore, 0, Qt::AlignVCenter);
    // Screen readers read the row as one label, which the owner sets.
    for (QWidget* part : {static_cast<QWidget*>(m_shownName), static_cast<QWidget*>(m_shownScore)})
        part->setAccessibleName(QString());
}

// Updates a row in place and touches a text only when it differs. The turn highlight is not part
// of an entry: it is set at construction.
void ChallengeScoreRow::setEntry(int rank, const QString& name, const QString& score)
{
    m_badge->setRank(rank);
    if (name != m_name) {
        m_name = name;
        m_shownName->setText(name);
    }
    if (score != m_shownScore->text())
        m_shownScore->setText(score);
}

void ChallengeScoreRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // The inset is half of the 1.5 px outline, so the stroke stays inside the widget. Rows without
    // an outline use the same box and therefore line up with the highlighted one.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    if (m_turn) {
        painter.fillPath(path, withOpacity(QColor::fromRgba(0xFFC9A24B), 0.14));
        painter.setPen(QPen(ZorvaEduTheme::goldOn(palette()), 1.5));
        painter.drawPath(path);
    } else {
        painter.fillPath(path, withOpacity(scheme.ink, 0.04));
    }
}

// Both rules stay in the layout for good, and arrange() shows the one that fits the mode. Calling
// it here gives a valid arrangement before the first resize.
ChallengeBoardSplit::ChallengeBoardSplit(int boardWidth, QWidget* parent)
    : QWidget(parent), m_boardWidth(boardWidth), m_boardHolder(new QWidget), m_mainHolder(new QWidget),
      m_vertical(ZorvaRule::vertical(1, 0)), m_horizontal(ZorvaRule::horizontal(1))
{
    m_vertical->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    for (QWidget* holder : {m_boardHolder, m_mainHolder}) {
        auto* inner = new QVBoxLayout(holder);
        inner->setContentsMargins(0, 0, 0, 0);
    }
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_boardHolder);
    m_layout->addWidget(m_vertical);
    m_layout->addWidget(m_horizontal);
    m_layout->addWidget(m_mainHolder, 1);
    arrange();
}

// Takes ownership of `board` through the layout; null just clears the place. The old widget is
// hidden at once but deleted later, so it may be replaced from within one of its own signals. The
// widget already shown must not be passed again, as it would be scheduled for deletion.
void ChallengeBoardSplit::setBoard(QWidget* board)
{
    if (m_board) {
        m_board->hide();
        m_board->deleteLater();
    }
    m_board = board;
    if (board)
        m_boardHolder->layout()->addWidget(board);
}

// Follows the same rules of ownership and replacement as setBoard().
void ChallengeBoardSplit::setMain(QWidget* main)
{
    if (m_main) {
        m_main->hide();
        m_main->deleteLater();
    }
    m_main = main;
    if (main)
        m_mainHolder->layout()->addWidget(main);
}

void ChallengeBoardSplit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= kWideFrom;
    // The full rearrangement runs only when the width crosses kWideFrom. While stacked, a resize
    // just renews the board's height cap of 30 percent: 180 at a height of 600.
    if (wide != m_wide) {
        m_wide = wide;
        arrange();
    } else if (!m_wide) {
        m_boardHolder->setMaximumHeight(int(height() * 0.3));
    }
}

void ChallengeBoardSplit::arrange()
{
    // LeftToRight means reading order here: QBoxLayout mirrors it in a right-to-left widget, which
    // puts the board on the right.
    m_layout->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_vertical->setVisible(m_wide);
    m_horizontal->setVisible(!m_wide);
    if (m_wide) {
        m_boardHolder->setFixedWidth(m_boardWidth);
        m_boardHolder->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // setFixedWidth() in the wide mode set both minimum and maximum, so both have to be
        // released for the board to span the stacked page.
        m_boardHolder->setMinimumWidth(0);
        m_boardHolder->setMaximumWidth(QWIDGETSIZE_MAX);
        m_boardHolder->setMaximumHeight(std::max(0, int(height() * 0.3)));
    }
}

} // namespace zorva
