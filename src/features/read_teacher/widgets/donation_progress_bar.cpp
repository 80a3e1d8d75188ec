/*
 * Draws a donation campaign's progress as a rounded bar with the percent beside it and the amounts
 * below. The widget keeps one progress value, set at construction, and derives the fill, the
 * visible texts and the spoken sentence from it. The constructor lays out empty labels and ends
 * with restyle(), which sets their texts and styles and the accessible name. The track stores only
 * its fill fraction and looks its colours up at each paint.
 */
#include "features/read_teacher/widgets/donation_progress_bar.h"

#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/donation_format.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace zorva {

namespace {

constexpr int kDonationBarGap = 10;
constexpr int kDonationBarRowGap = 6;
constexpr int kDonationBarPercentWeight = 800;

// The rounded track and its fill, from the reading start.
class DonationBarTrack : public QWidget {
public:
    explicit DonationBarTrack(double fill, QWidget* parent = nullptr) : QWidget(parent), m_fill(fill)
    {
        setFixedHeight(DonationProgressBar::kBarHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Half the height limits the radius: for a bar 8 high with a nominal radius of 8, min(8,
        // 4) gives 4, so the ends are half circles.
        const double radius = std::min<double>(DonationProgressBar::kBarRadius, height() / 2.0);
        painter.setBrush(withOpacity(scheme.primary, DonationProgressBar::kTrackOpacity));
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        if (m_fill <= 0)
            return;
        QRectF filled(rect());
        // The fill starts at the left edge; in a right-to-left layout it is then moved to end at
        // the right edge. At a width of 200 and a fill of 0.25 it is 50 wide and spans 150 to 200.
        filled.setWidth(width() * m_fill);
        if (layoutDirection() == Qt::RightToLeft)
            filled.moveRight(width());
        painter.setBrush(scheme.primary);
        painter.drawRoundedRect(filled, radius, radius);
    }

private:
    double m_fill;
};

} // namespace

// Compares before subtracting, so going past the target gives 0 and not a negative amount: 250 of
// 1000 leaves 750, 1200 of 1000 leaves 0.
qint64 donationRemaining(const DonationProgress& progress)
{
    return progress.collected < progress.target ? progress.target - progress.collected : 0;
}

// m_progress is declared before m_bar in the class and so is initialised first. The bar's fill
// relies on that order, and reads the member because the parameter has been moved from by then.
DonationProgressBar::DonationProgressBar(DonationProgress progress, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_progress(std::move(progress)),
      m_bar(new DonationBarTrack(m_progress.percent() / 100.0, this)),
      m_percent(new ZorvaText(QString(), {}, this)),
      m_amounts(new ZorvaText(QString(), {}, this))
{
    setObjectName(QStringLiteral("donationProgressBar"));
    m_bar->setObjectName(QStringLiteral("donationBarTrack"));
    m_percent->setObjectName(QStringLiteral("donationBarPercent"));
    m_amounts->setObjectName(QStringLiteral("donationBarAmounts"));
    // One element for assistive technology: the parts say nothing of their own.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleDescription(QString());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kDonationBarRowGap);
    auto* row = new QHBoxLayout;
    row->setSpacing(kDonationBarGap);
    row->addWidget(m_bar, 1, Qt::AlignVCenter);
    row->addWidget(m_percent, 0, Qt::AlignVCenter);
    column->addLayout(row);
    column->addWidget(m_amounts);
    restyle();
}

QString DonationProgressBar::percentText() const
{
    return formatDonationPercent(m_progress.percent());
}

QString DonationProgressBar::amountsText() const
{
    return fillIn(AppLocalizations::of().donationBarAmounts(),
                  {{u"collected", formatDonationAmount(m_progress.collected)},
                   {u"remaining", formatDonationAmount(donationRemaining(m_progress))}});
}

QString DonationProgressBar::spokenText() const
{
    return fillIn(AppLocalizations::of().donationBarSpoken(),
                  {{u"percent", percentText()}, {u"remaining", formatDonationAmount(donationRemaining(m_progress))}});
}

void DonationProgressBar::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle percentStyle = tintedTextStyle(scheme, ZorvaTextRole::LabelMedium);
    percentStyle.weight = kDonationBarPercentWeight;
    m_percent->setTextStyle(percentStyle);
    m_percent->setText(percentText());
    m_amounts->setTextStyle(scheme.text(ZorvaTextRole::BodySmall));
    m_amounts->setText(amountsText());
    const QString spoken = spokenText();
    setAccessibleName(spoken);
    // The parts are read as part of the whole, not one by one.
    for (QWidget* part : {m_bar, static_cast<QWidget*>(m_percent), static_cast<QWidget*>(m_amounts)})
        part->setAccessibleName(QString());
    // The track keeps no colour of its own, so a repaint is all it needs to pick up a changed
    // scheme.
    m_bar->update();
}

} // namespace zorva
