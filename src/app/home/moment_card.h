#pragma once
// The moment card of the home screen's top band: its upper half suggests the act
// of worship that suits the moment of the day, its lower half always offers to
// continue reading the Quran. Each tick only changes the texts it shows.

#include "app/home/home_band_card.h"
#include "features/prayer_times/daily_moment.h"
#include "widgets/zorva_ink_well.h"

#include <QString>

#include <functional>
#include <optional>

namespace zorva {

class AppLocalizations;

// What tapping a half opens.
struct MomentAction {
    enum class Kind { adhkarSet, nightPrayerPlan, dhikrCounter, mushaf };
    Kind kind = Kind::dhikrCounter;
    QString adhkarSet;        // the set id, for adhkarSet
    std::optional<int> page;  // for mushaf; none resumes at the stored last page
    bool operator==(const MomentAction&) const = default;
};

// The colours a half is drawn in: the moment's emerald on the brand fill, or the
// Quran's gold.
enum class MomentTone { moment, quran };

struct MomentHalfContent {
    QString icon;  // picture under "assets/icons/features/"
    QString caption;
    QString title;
    MomentTone tone = MomentTone::moment;
    MomentAction action;
    bool operator==(const MomentHalfContent&) const = default;
};

// The upper half for a moment of the day; duha shows the general moment.
// `kahfPage` is where Surat Al-Kahf starts, when the Quran text is loaded.
MomentHalfContent momentHalfFor(MomentKind kind, const AppLocalizations& l10n, std::optional<int> kahfPage);
// The lower half, the same at every moment.
MomentHalfContent continueReadingHalf(const AppLocalizations& l10n);

// One half: a tappable area showing the icon tile, the caption and the title,
// scaled down as a whole when the card is small.
class MomentHalf : public ZorvaInkWell {
    Q_OBJECT
public:
    static constexpr double kTileFraction = 0.4;
    static constexpr double kTileMin = 56;
    static constexpr double kTileMax = 104;
    static constexpr double kTileRadius = 0.3;
    static constexpr double kIconFraction = 0.58;
    static constexpr double kDeepMix = 0.22;
    static constexpr int kCaptionGap = 12;
    static constexpr int kTitleGap = 4;
    static constexpr double kTitleLineHeight = 1.2;

    explicit MomentHalf(QWidget* parent = nullptr);

    const MomentHalfContent& content() const { return m_content; }
    void setContent(const MomentHalfContent& content);
    // The side of the icon tile at a height.
    static double tileSide(double height);
    // The tile at that height, made smaller (down to kTileFloor) where the caption
    // and title under it would otherwise be shrunk with it: the texts stay legible.
    static double fittedTileSide(double height, double textHeight);
    static constexpr double kTileFloor = 28;
    // How much the column is shrunk to fit the half as it is now; 1 when it fits.
    double textScale() const;
    // Where the caption and the title are drawn, each on its plate of the card's ground.
    QList<QRectF> textPlates() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Column;
    Column column() const;

    MomentHalfContent m_content;
};

class MomentCard : public HomeBandCard {
    Q_OBJECT
public:
    static constexpr int kDividerInset = 16;

    // Opens the mushaf at a 1-based page, or at the stored last page without one.
    using MushafOpener = std::function<void(QWidget* context, std::optional<int> page)>;

    explicit MomentCard(QWidget* parent = nullptr);
    // Without an opener the mushaf is not offered; `kahfPage` answers where
    // Surat Al-Kahf starts in the active print, or nothing.
    void setMushaf(MushafOpener opener, std::function<std::optional<int>()> kahfPage);
    // Opens the deck of an adhkar set; without one the sets are not available.
    using AdhkarOpener = std::function<void(QWidget* context, const QString& setId)>;
    void setAdhkar(AdhkarOpener opener) { m_openAdhkar = std::move(opener); }
    // Opens the dhikr counter; without one it is not available.
    using CounterOpener = std::function<void(QWidget* context)>;
    void setCounter(CounterOpener opener) { m_openCounter = std::move(opener); }
    // Opens the night reading plan; without one the witr moment says it is not available.
    using NightPlanOpener = std::function<void(QWidget* context)>;
    void setNightPlan(NightPlanOpener opener) { m_openNightPlan = std::move(opener); }

    void showMoment(const std::optional<PrayerData>& day, const QDateTime& now) override;

    MomentHalf* momentHalf() const { return m_moment; }
    MomentHalf* readingHalf() const { return m_reading; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    // Where Surat Al-Kahf starts in the active print; nothing while the Quran
    // text is not loaded, so the mushaf resumes where it was.
    std::optional<int> kahfPage() const;
    void open(const MomentAction& action, const QString& title);

    MomentHalf* m_moment;
    MomentHalf* m_reading;
    std::optional<PrayerTimesMap> m_times;
    QDateTime m_now;
    MushafOpener m_openMushaf;
    AdhkarOpener m_openAdhkar;
    CounterOpener m_openCounter;
    NightPlanOpener m_openNightPlan;
    std::function<std::optional<int>()> m_kahfPage;
};

} // namespace zorva
