/*
 * Computes what is due on money, herds and crops, and when the next year ends, from plain numbers
 * and dates without stored state. The money functions build on each other, from net assets and
 * threshold to the amount. Herd counts pass the threshold in due first, then go to a bracket or to
 * everyOf, which searches the ways to split a herd into two step sizes.
 */
#include "features/zakat/zakat_tables.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace zorva {

QString toName(LivestockAnimal animal)
{
    switch (animal) {
    case LivestockAnimal::sheep: return QStringLiteral("sheep");
    case LivestockAnimal::bintMakhad: return QStringLiteral("bintMakhad");
    case LivestockAnimal::bintLabun: return QStringLiteral("bintLabun");
    case LivestockAnimal::hiqqa: return QStringLiteral("hiqqa");
    case LivestockAnimal::jadhaa: return QStringLiteral("jadhaa");
    case LivestockAnimal::tabi: return QStringLiteral("tabi");
    case LivestockAnimal::musinna: return QStringLiteral("musinna");
    }
    return {};
}

QString LivestockPart::debugText() const
{
    return QString::number(count) + QChar(0x00D7) + toName(animal);
}

double ZakatService::netAssets(double assets, double debts)
{
    return std::max(0.0, assets - debts);
}

double ZakatService::nisabValue(double goldPricePerGram)
{
    return goldPricePerGram > 0 ? kGoldNisabGrams * goldPricePerGram : 0;
}

double ZakatService::amountDue(double assets, double debts, double goldPricePerGram)
{
    const double net = netAssets(assets, debts);
    const double nisab = nisabValue(goldPricePerGram);
    // The rate applies to the whole net sum, not to the part above the threshold. A threshold of 0
    // means there was no usable price, so nothing is due.
    return nisab > 0 && net >= nisab ? net * kRate : 0;
}

QDateTime ZakatService::nextHawl(const QDateTime& lastPaid)
{
    // Days are added to the date alone, so a clock change during the year cannot move the result
    // off midnight.
    return QDateTime(lastPaid.date().addDays(kHawlDays), QTime(0, 0));
}

int ZakatLivestock::nisab(LivestockKind kind)
{
    switch (kind) {
    case LivestockKind::camels: return 5;
    case LivestockKind::cattle: return 30;
    case LivestockKind::sheep: return 40;
    }
    return std::numeric_limits<int>::max();
}

LivestockDue ZakatLivestock::due(LivestockKind kind, int count)
{
    if (count < nisab(kind))
        return {};
    switch (kind) {
    case LivestockKind::camels:
        return camels(count);
    case LivestockKind::cattle:
        return everyOf(count, 40, LivestockAnimal::musinna, 30, LivestockAnimal::tabi);
    case LivestockKind::sheep: {
        // One per full hundred holds from 400 on, so 499 gives 4; the brackets below replace it
        // for smaller flocks.
        int sheep = count / 100;
        if (count <= 120)
            sheep = 1;
        else if (count <= 200)
            sheep = 2;
        else if (count <= 399)
            sheep = 3;
        return {{{LivestockAnimal::sheep, sheep}}};
    }
    }
    return {};
}

LivestockDue ZakatLivestock::camels(int count)
{
    const auto one = [](LivestockAnimal animal, int n) { return LivestockDue{{{animal, n}}}; };
    // due has turned away counts under 5, so the division gives 1 to 4.
    if (count <= 24)
        return one(LivestockAnimal::sheep, count / 5);
    if (count <= 35)
        return one(LivestockAnimal::bintMakhad, 1);
    if (count <= 45)
        return one(LivestockAnimal::bintLabun, 1);
    if (count <= 60)
        return one(LivestockAnimal::hiqqa, 1);
    if (count <= 75)
        return one(LivestockAnimal::jadhaa, 1);
    if (count <= 90)
        return one(LivestockAnimal::bintLabun, 2);
    if (count <= 120)
        return one(LivestockAnimal::hiqqa, 2);
    return everyOf(count, 50, LivestockAnimal::hiqqa, 40, LivestockAnimal::bintLabun);
}

// Tries each number of big steps, fills the remainder with small ones and keeps the splits that
// cover the most head. For 200 with steps 50 and 40, five small and four big both cover 200, while
// the mixes reach 170 to 190 and drop out.
LivestockDue ZakatLivestock::everyOf(int count, int bigStep, LivestockAnimal bigAnimal, int smallStep,
                                     LivestockAnimal smallAnimal)
{
    LivestockDue options;
    int best = 0;
    for (int i = 0; bigStep * i <= count; ++i) {
        const int j = (count - bigStep * i) / smallStep;
        const int covered = bigStep * i + smallStep * j;
        if (covered < best)
            continue;
        // A better cover discards the earlier options; an equal one joins them.
        if (covered > best) {
            options.clear();
            best = covered;
        }
        LivestockAlternative option;
        if (i > 0)
            option.push_back({bigAnimal, i});
        if (j > 0)
            option.push_back({smallAnimal, j});
        options.push_back(std::move(option));
    }
    const auto total = [](const LivestockAlternative& option) {
        return std::accumulate(option.begin(), option.end(), 0,
                               [](int sum, const LivestockPart& part) { return sum + part.count; });
    };
    int fewest = std::numeric_limits<int>::max();
    for (const LivestockAlternative& option : options)
        fewest = std::min(fewest, total(option));
    LivestockDue kept;
    for (LivestockAlternative& option : options) {
        // A single-kind option stays even when it needs more animals, but a mix must match the
        // fewest. For 400 camels, 4 hiqqa with 5 bintLabun make 9 animals against 8 hiqqa, so that
        // mix goes.
        if (option.size() == 1 || total(option) == fewest)
            kept.push_back(std::move(option));
    }
    return kept;
}

double ZakatCrops::rate(CropWatering watering)
{
    switch (watering) {
    case CropWatering::free: return 0.1;
    case CropWatering::costly: return 0.05;
    case CropWatering::halfEach: return 0.075;
    }
    return 0;
}

double ZakatCrops::due(CropWatering watering, double kilograms)
{
    // The whole harvest is charged once it reaches the threshold: 612 kg at 0.1 gives 61.2.
    return kilograms < kNisabKilograms ? 0 : kilograms * rate(watering);
}

} // namespace zorva
