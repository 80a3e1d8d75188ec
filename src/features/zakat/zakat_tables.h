#pragma once
// The zakat rules themselves: rates, nisab thresholds, the livestock tables with
// the animals due, crop rates by watering, and the next zakat year. Pure
// functions over numbers and dates; the calculator screen words the results.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace zorva {

enum class LivestockKind { camels, cattle, sheep };
enum class LivestockAnimal { sheep, bintMakhad, bintLabun, hiqqa, jadhaa, tabi, musinna };
inline constexpr LivestockKind kLivestockKinds[] = {LivestockKind::camels, LivestockKind::cattle,
                                                    LivestockKind::sheep};
inline constexpr LivestockAnimal kLivestockAnimals[] = {
    LivestockAnimal::sheep, LivestockAnimal::bintMakhad, LivestockAnimal::bintLabun, LivestockAnimal::hiqqa,
    LivestockAnimal::jadhaa, LivestockAnimal::tabi, LivestockAnimal::musinna};
QString toName(LivestockAnimal animal);

struct LivestockPart {
    LivestockAnimal animal;
    int count;
    bool operator==(const LivestockPart&) const = default;
    // "3×bintLabun"
    QString debugText() const;
};

// What the owner gives: one or two parts.
using LivestockAlternative = std::vector<LivestockPart>;
// Any one of the alternatives; empty when nothing is due.
using LivestockDue = std::vector<LivestockAlternative>;

enum class CropWatering { free, costly, halfEach };
inline constexpr CropWatering kCropWaterings[] = {CropWatering::free, CropWatering::costly, CropWatering::halfEach};

class ZakatService {
public:
    static constexpr double kRate = 0.025;
    // Grams of gold; 92, not the 85 some calculators use.
    static constexpr double kGoldNisabGrams = 92;
    // One lunar year, without consulting the Hijri calendar.
    static constexpr int kHawlDays = 354;

    static double netAssets(double assets, double debts);
    // 92 × the price when the price is positive, else 0.
    static double nisabValue(double goldPricePerGram);
    static double amountDue(double assets, double debts, double goldPricePerGram);
    // Local midnight 354 days after the day of the payment.
    static QDateTime nextHawl(const QDateTime& lastPaid);
};

class ZakatLivestock {
public:
    static int nisab(LivestockKind kind);
    static LivestockDue due(LivestockKind kind, int count);

private:
    static LivestockDue camels(int count);
    static LivestockDue everyOf(int count, int bigStep, LivestockAnimal bigAnimal, int smallStep,
                                LivestockAnimal smallAnimal);
};

class ZakatCrops {
public:
    // Five awsuq of good, heavy wheat.
    static constexpr double kNisabKilograms = 612;
    static double rate(CropWatering watering);
    static double due(CropWatering watering, double kilograms);
};

} // namespace zorva
