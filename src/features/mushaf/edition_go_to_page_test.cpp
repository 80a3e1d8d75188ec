/*
 * Runs a table of typed texts through editionGoToPage: numbers out of range land on the nearest
 * page, Arabic and Persian digits and surrounding spaces are accepted, and text that is not wholly
 * an integer gives nothing.
 */
#include "features/mushaf/edition_go_to_page.h"

#include <QString>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(EditionGoToPageTest, TypedTextGivesAClampedPageOrNothing)
{
    struct Case {
        const char16_t* typed;
        int pageCount;
        std::optional<int> page;
    };
    const Case cases[] = {
        {u"705", 604, 604},      {u"0", 604, 1},          {u"١٢", 604, 12},     {u"۱۲", 604, 12},
        {u"  42 ", 604, 42},     {u"604", 604, 604},      {u"611", 610, 610},   {u"2", 522, 2},
        {u"-7", 604, 1},         {u"99999999999", 604, 604},
        {u"abc", 604, std::nullopt}, {u"", 604, std::nullopt}, {u"12a", 604, std::nullopt},
        {u"1.5", 604, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        // Names the typed text in a failure, since the cases share one assertion.
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(editionGoToPage(typed, c.pageCount), c.page);
    }
}

} // namespace
} // namespace zorva
