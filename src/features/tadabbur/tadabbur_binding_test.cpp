// The reader's ayah-menu texts of the tadabbur row, in both interface languages.
#include "features/tadabbur/tadabbur_binding.h"

#include "mushafcore/reader_hosts.h"
#include "support/interface_language.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(TadabburBindingTest, TheRowsTextsFollowTheInterfaceLanguageAndItsDigits)
{
    // labels() reads the language at the moment of the call, so the language is set before each
    // set of texts is made.
    test::useInterfaceLanguage(u"ar"_qs);
    mushafcore::AyahCountLabels arabic = TadabburBinding::labels();
    // Covers the pattern and the digits together: the same 12 must come out in Arabic digits here
    // and in Latin ones below.
    EXPECT_EQ(arabic.countLabel(12), u"وقفات تدبرية (١٢)"_qs);
    EXPECT_EQ(arabic.noneLabel, u"لا توجد وقفة تدبرية"_qs);
    EXPECT_EQ(arabic.loadingLabel, u"وقفات تدبرية…"_qs);
    EXPECT_EQ(arabic.title, u"وقفات تدبرية"_qs);
    test::useInterfaceLanguage(u"en"_qs);
    mushafcore::AyahCountLabels english = TadabburBinding::labels();
    EXPECT_EQ(english.countLabel(12), u"Tadabbur reflections (12)"_qs);
    EXPECT_EQ(english.noneLabel, u"No reflections on this ayah"_qs);
    EXPECT_EQ(english.title, u"Tadabbur reflections"_qs);
    // Leaves Arabic in force, since the interface language outlasts this test.
    test::useInterfaceLanguage(u"ar"_qs);
}

} // namespace
} // namespace zorva
