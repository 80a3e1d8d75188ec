/*
 * Draws a tappable card whose line and alert dot follow a ContestLive that the banner only refers
 * to, so that object must outlive it. The constructor builds the parts once; each changed signal
 * then runs follow, which restyles the line, renews the accessible name and places the dot. The
 * dot is in no layout: placeDot works out its position from the trophy's geometry, also after a
 * resize. A tap starts openContests without waiting for it.
 */
#include "features/contests/contest_banner.h"

#include "base/async.h"
#include "features/contests/contest_live.h"
#include "features/contests/contests_screen.h"
#include "features/contests/widgets/contest_alert_dot.h"
#include "features/contests/widgets/contest_components.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace zorva {

ContestBanner::ContestBanner(QWidget* parent) : ContestBanner(ContestLive::instance(), parent) {}

ContestBanner::ContestBanner(ContestLive& live, QWidget* parent)
    : ZorvaInkWell(20, parent), m_live(live)
{
    setObjectName(QStringLiteral("contestBanner"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(14);
    auto* trophy = new ZorvaIconView(QStringLiteral("emoji_events"), 36);
    trophy->setColor(QColor::fromRgba(kGold));
    // The icons and texts let the mouse through, so that a press on them reaches the banner
    // itself.
    trophy->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_trophy = trophy;
    row->addWidget(trophy, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleMedium);
    title.weight = 800;
    title.color = Qt::white;
    auto* heading = new ZorvaText(t.contestTitle(), title);
    heading->setMaxLines(1);
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(heading);
    m_line = new ZorvaText;
    m_line->setObjectName(QStringLiteral("contestBannerLine"));
    m_line->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_line);
    row->addLayout(texts, 1);
    auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 24);
    chevron->setColor(Qt::white);
    chevron->setMirroredInRightToLeft(true);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // Given the same feature id that showsOpen asks about, so that line and dot answer to one
    // question.
    m_dot = new ContestAlertSpot(22, m_live, [] { return QStringList{QStringLiteral("zorva_contests")}; }, this);
    connect(&m_live, &Observable::changed, this, &ContestBanner::follow);
    connect(this, &QAbstractButton::clicked, this,
            [this] { fireAndForget(openContests(this), QStringLiteral("[contest] banner")); });
    // The signal tells only of later changes; without this first call the line would stay empty
    // until one came.
    follow();
}

bool ContestBanner::showsOpen() const
{
    return m_live.alertsOn(QStringLiteral("zorva_contests"));
}

QString ContestBanner::line() const
{
    return m_line->text();
}

void ContestBanner::follow()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyMedium);
    if (showsOpen()) {
        style.weight = 800;
        // Gold, lightened as far as it must be to read on the brand fill where the
        // line's words lie, a fifth of the way from the fill's light end to its deep one.
        const QColor under = ZorvaEduTheme::mix(ZorvaEduTheme::brandFillOn(palette()),
                                                ZorvaEduTheme::brandFillDeepOn(palette()), kLineUnder);
        style.color = ZorvaEduTheme::readableOn(QColor::fromRgba(kGold), under);
        m_line->setTextStyle(style);
        m_line->setText(t.contestOpenNow());
    } else {
        style.color = withOpacity(Qt::white, 0.85);
        m_line->setTextStyle(style);
        m_line->setText(t.contestBannerPitch());
    }
    // Built after the line has its new text, since it reads that text back from the label.
    setAccessibleName(t.contestTitle() + QLatin1Char('\n') + m_line->text());
    placeDot();
}

// For a trophy 36 px wide at x 18 and a circle 22 px across, the centre goes to 18 + 36 + 10 - 11
// = 53 and the circle ends at 64, which is 10 past the trophy's end at 54. Right to left, with the
// trophy at x 366, the centre is 366 - 10 + 11 = 367 and the circle starts at 356.
void ContestBanner::placeDot()
{
    // Over the trophy's top end corner: 8 px above it and 10 px beyond its end.
    const QRect icon = m_trophy->geometry();
    const QPointF centreOffset = m_dot->centre();
    const double r = m_dot->diameter() / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // QRect::right() is the last pixel inside: the end edge lies one past it.
    const double endX = rtl ? icon.left() - 10 + r : icon.left() + icon.width() + 10 - r;
    const double topY = icon.top() - 8 + r;
    // The circle's centre lies somewhere inside the dot's widget, so its offset is taken off to
    // get the widget's corner.
    m_dot->move(int(endX - centreOffset.x()), int(topY - centreOffset.y()));
    m_dot->raise();
}

void ContestBanner::resizeEvent(QResizeEvent* event)
{
    ZorvaInkWell::resizeEvent(event);
    // The trophy is centred in the height and, right to left, hangs on the right edge, so a new
    // size moves it and the dot must go along.
    placeDot();
}

void ContestBanner::paintEvent(QPaintEvent* event)
{
    // The card goes first, since the base class paints over it.
    contestPaintBrandCard(*this);
    ZorvaInkWell::paintEvent(event);
}

} // namespace zorva
