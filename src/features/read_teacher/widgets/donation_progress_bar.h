#pragma once
// How far a donation campaign has come: a rounded bar in whole percent steps with
// the percent beside it, and under it the amount raised and the amount still to
// go. Assistive technology reads the whole as one sentence.

#include "content/feeds/donation_campaign.h"
#include "widgets/zorva_themed_widget.h"

namespace zorva {

class ZorvaText;

// What is still missing of the target, never below 0.
qint64 donationRemaining(const DonationProgress& progress);

class DonationProgressBar : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 8;
    static constexpr double kBarRadius = 8;
    static constexpr double kTrackOpacity = 0.18;

    explicit DonationProgressBar(DonationProgress progress, QWidget* parent = nullptr);

    const DonationProgress& progress() const { return m_progress; }
    // The bar's fill, 0 to 1, in steps of one percent.
    double fill() const { return m_progress.percent() / 100.0; }
    QString percentText() const;
    QString amountsText() const;
    QString spokenText() const;

protected:
    void restyle() override;

private:
    DonationProgress m_progress;
    QWidget* m_bar;
    ZorvaText* m_percent;
    ZorvaText* m_amounts;
};

} // namespace zorva
