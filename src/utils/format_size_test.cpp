/*
 * Checks the size formatters against tables of byte counts in English and Arabic. The values
 * cluster around unit changes and rounding ties, and a last test mixes catalogue and digits to
 * show that the two choices are independent.
 */
#include "utils/format_size.h"

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace zorva;

TEST(FormatContentSize, UnitsDigitsAndRounding)
{
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    struct Case {
        qint64 bytes;
        const char* english;
        const char* arabic; // Arabic catalogue with Arabic-Indic digits
    };
    // The unit is chosen before rounding, so one byte under 1 GiB reads 1024 MB and not 1.0 GB.
    // For gigabytes the rounding is done in tenths: 1.25 GiB is 12.5 tenths, which becomes 13 and
    // prints as 1.3.
    const Case cases[] = {
        {5242880, "5 MB", "٥ ميغابايت"},
        {1610612736, "1.5 GB", "١.٥ غيغابايت"},
        {1073741823, "1024 MB", "١٠٢٤ ميغابايت"},
        {1073741824, "1.0 GB", "١.٠ غيغابايت"},
        {524287, "0 MB", "٠ ميغابايت"},
        {524288, "1 MB", "١ ميغابايت"}, // an exact half rounds up
        {0, "0 MB", "٠ ميغابايت"},
        {1127428915, "1.0 GB", "١.٠ غيغابايت"}, // a byte under 1.05 GiB
        {1127428916, "1.1 GB", "١.١ غيغابايت"}, // a byte over it
        {1342177280, "1.3 GB", "١.٣ غيغابايت"}, // exactly 1.25 GiB: the tie rounds up
        {qint64(1) << 40, "1024.0 GB", "١٠٢٤.٠ غيغابايت"},
    };
    for (const Case& c : cases) {
        // The byte count is appended to a failure message, since every row shares the same
        // assertion.
        EXPECT_EQ(formatContentSize(en, false, c.bytes).toStdString(), c.english) << c.bytes;
        EXPECT_EQ(formatContentSize(ar, true, c.bytes).toStdString(), c.arabic) << c.bytes;
    }
}

TEST(FormatFileSize, UnderAMegabyteInKilobytesAndFromItAsContentSizes)
{
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    struct Case {
        qint64 bytes;
        const char* english;
        const char* arabic;
    };
    // 3000 bytes are about 2.93 KiB and round to 3. A single byte would round to 0 and is raised
    // to 1. From 1048576 on, the results match those of formatContentSize.
    const Case cases[] = {
        {3 * 1024, "3 KB", "٣ كيلوبايت"},
        {3000, "3 KB", "٣ كيلوبايت"},
        {1, "1 KB", "١ كيلوبايت"}, // a file that is not empty never reads as nothing
        {0, "0 KB", "٠ كيلوبايت"},
        {1536, "2 KB", "٢ كيلوبايت"}, // an exact half rounds up
        {1048575, "1024 KB", "١٠٢٤ كيلوبايت"},
        {1048576, "1 MB", "١ ميغابايت"},
        {5242880, "5 MB", "٥ ميغابايت"},
        {1610612736, "1.5 GB", "١.٥ غيغابايت"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatFileSize(en, false, c.bytes).toStdString(), c.english) << c.bytes;
        EXPECT_EQ(formatFileSize(ar, true, c.bytes).toStdString(), c.arabic) << c.bytes;
    }
}

TEST(FormatContentSize, UnitAndDigitsAreChosenSeparately)
{
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    // The flag changes only the digits, while the unit word comes from the catalogue.
    EXPECT_EQ(formatContentSize(en, true, 5242880).toStdString(), "٥ MB");
    EXPECT_EQ(formatContentSize(ar, false, 5242880).toStdString(), "5 ميغابايت");
}
