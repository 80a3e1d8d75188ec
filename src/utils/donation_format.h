#pragma once
// Amounts and progress of the donation campaign. Both read the same in either
// interface language: ASCII digits, grouped by commas.

#include <QString>

namespace zorva {

// Whole riyals with a comma between groups of three digits: 1,234,567.
QString formatDonationAmount(qint64 amount);

// A whole percentage with a trailing "%": 45%.
QString formatDonationPercent(qint64 percent);

} // namespace zorva
