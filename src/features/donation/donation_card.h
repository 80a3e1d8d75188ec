#pragma once
// The invitation to donate to the current campaign: a wide banner card (home,
// below the services) and a compact row, and the page that opens in the browser.
// With no published campaign it shows its own texts and the shipped address.

#include "content/feeds/donation_campaign.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

namespace zorva {

class Clock;
class ZorvaButton;
class ZorvaText;

namespace donation_ui {
inline constexpr int kPictureWidth = 192;
inline constexpr int kPictureHeight = 96;
inline constexpr int kProgressColumn = 280;
inline constexpr int kRadius = 16;
inline constexpr int kBarHeight = 8;
inline const QColor kAccent{0xA4, 0x68, 0x2A};
} // namespace donation_ui

namespace donation_page {
// The campaign's donation page, else the one shipped with the app.
QString addressOf(const DonationCampaign& campaign);
QCoro::Task<> open(QWidget* context, DonationCampaign campaign);
} // namespace donation_page

class DonationCard : public QWidget {
    Q_OBJECT
public:
    DonationCard(bool compact, DonationCampaignStore& store, Clock& clock, QWidget* parent = nullptr);
    // Over the application's store and clock.
    explicit DonationCard(bool compact, QWidget* parent = nullptr);

    static QString headlineFor(bool english, const DonationCampaign& campaign);

    bool isCompact() const { return m_compact; }
    bool isComplete() const { return m_complete; }
    ZorvaButton* donateButton() const { return m_donate; }
    // The visible texts, in order.
    QStringList texts() const;
    // Shown on the page in front of its navigator, in a window whose animations run.
    bool isInFront() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void buildBanner();
    void buildCompact();
    void openPage();
    // The banner checks for a newer campaign each time it comes to the front.
    void followFront();

    bool m_compact;
    DonationCampaignStore& m_store;
    Clock& m_clock;
    QWidget* m_body = nullptr;
    bool m_restoring = false;
    bool m_wasInFront = false;
    bool m_complete = false;
    ZorvaButton* m_donate = nullptr;
};

// The compact row as a screen puts it at its foot: within the reading width, over
// the application's store.
QWidget* donationFooter(QWidget* parent = nullptr);

} // namespace zorva
