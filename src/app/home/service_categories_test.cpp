/*
 * Checks the category table against the feature registry and the English titles, then the pairing
 * of the two under different sets of installed content. The helpers build a feature list from
 * content prefixes and two switches, and reduce resolved categories to plain id lists, so that a
 * failed comparison prints the ids that differ.
 */
#include "app/home/service_categories.h"

#include "app/home/feature_registry.h"
#include "l10n/app_localizations.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zorva {
namespace {

QStringList categoryIds(const std::vector<ResolvedCategory>& resolved)
{
    QStringList out;
    for (const ResolvedCategory& r : resolved)
        out << r.category->id;
    return out;
}

QStringList featureIds(const ResolvedCategory& r)
{
    QStringList out;
    for (const AppFeature& f : r.features)
        out << f.id;
    return out;
}

// The reference points into `resolved`, so that vector must outlive its use.
const ResolvedCategory& find(const std::vector<ResolvedCategory>& resolved, const QString& id)
{
    for (const ResolvedCategory& r : resolved) {
        if (r.category->id == id)
            return r;
    }
    // Throwing makes a missing category fail the test by its id, where a default entry would carry
    // a null category.
    throw std::out_of_range(id.toStdString());
}

std::vector<AppFeature> listed(const QStringList& prefixes, bool readTeacherOn = true)
{
    // The prefixes are captured by value, so the predicate does not depend on the argument's
    // lifetime.
    return availableFeatures({.providesPrefix = [prefixes](const QString& p) { return prefixes.contains(p); },
                              .tadabburEnabled = true,
                              .readTeacherOn = readTeacherOn},
                             AppLocalizationsEn());
}

TEST(ServiceCategories, FifteenInHomeOrderEveryIdKnownAndListedOnce)
{
    const auto& all = serviceCategories();
    ASSERT_EQ(all.size(), 15u);
    QStringList ids;
    QSet<QString> features;
    int total = 0;
    for (const ServiceCategory& c : all) {
        ids << c.id;
        EXPECT_EQ(c.image(), u"assets/images/categories/"_qs + c.id + u".jpg"_qs);
        // An id without a title gives an empty string, as the last test shows, so this catches a
        // category added without its text.
        EXPECT_FALSE(AppLocalizationsEn().dailyAppCategory(c.id).isEmpty()) << c.id.toStdString();
        for (const QString& f : c.featureIds) {
            // resolveCategories skips unknown ids silently, so a misspelt one would just vanish
            // from the home screen; this check makes it show.
            EXPECT_TRUE(featureCondition(f).has_value()) << f.toStdString();
            features.insert(f);
            ++total;
        }
    }
    EXPECT_EQ(ids, (QStringList{u"quran"_qs, u"media"_qs, u"doderudaz"_qs, u"library"_qs, u"prophet"_qs,
                                u"sunnah"_qs, u"haramain"_qs, u"adhkar"_qs, u"prayer"_qs, u"hajj"_qs,
                                u"knowledge"_qs, u"stories"_qs, u"dawah_communities"_qs, u"occasions"_qs,
                                u"challenges"_qs}));
    // The set drops repeats while the total counts them, so the two are equal only if no id occurs
    // twice, within one category or across two.
    EXPECT_EQ(features.size(), total) << "no feature is in two categories";
    // Every registry feature but five is in a category.
    EXPECT_EQ(total, 82 - 5);
    for (const char* outside : {"qiyam_muqantirin", "zorva_lectures", "assorted_readings", "my_downloads",
                                "hijri_calendar"})
        EXPECT_FALSE(features.contains(QString::fromLatin1(outside)));
}

TEST(ServiceCategories, AllContentResolvesEveryCategoryInOrder)
{
    const auto resolved = resolveCategories(listed({u"quran"_qs, u"library"_qs, u"hadith"_qs}));
    ASSERT_EQ(resolved.size(), 15u);
    for (size_t i = 0; i < resolved.size(); ++i) {
        // Compares addresses: the entry must refer to the table's element itself, not to an equal
        // copy.
        EXPECT_EQ(resolved[i].category, &serviceCategories()[i]);
        EXPECT_EQ(featureIds(resolved[i]), serviceCategories()[i].featureIds);
    }
    // The category's order, not the registry's.
    EXPECT_EQ(featureIds(find(resolved, u"quran"_qs)).at(1), u"prayer_mushaf");
    EXPECT_EQ(featureIds(find(resolved, u"stories"_qs)).first(), u"angels_encyclopedia");
}

TEST(ServiceCategories, MissingFeaturesDropOutAndEmptyCategoriesDisappear)
{
    // With no features every category comes out empty, so none is returned.
    EXPECT_TRUE(resolveCategories({}).empty());

    const auto packaged = resolveCategories(listed({u"quran"_qs, u"library"_qs}, false));
    // Eight ids in the table, less read_teacher, which is switched off here.
    EXPECT_EQ(find(packaged, u"doderudaz"_qs).features.size(), 7u);
    EXPECT_FALSE(featureIds(find(packaged, u"doderudaz"_qs)).contains(u"read_teacher"_qs));
    // One of the six sunnah features is missing without the hadith prefix; the category stays with
    // the other five.
    EXPECT_EQ(find(packaged, u"sunnah"_qs).features.size(), 5u);
    for (const char* single : {"media", "library", "dawah_communities", "challenges"})
        EXPECT_EQ(find(packaged, QString::fromLatin1(single)).features.size(), 1u) << single;

    // Nothing but the always-listed features: the library-only categories vanish.
    const auto bare = resolveCategories(listed({}));
    // Five of the fifteen drop out: library, prophet, hajj, stories and dawah_communities. The
    // rest keep their home order.
    EXPECT_EQ(categoryIds(bare), (QStringList{u"quran"_qs, u"media"_qs, u"doderudaz"_qs, u"sunnah"_qs,
                                              u"haramain"_qs, u"adhkar"_qs, u"prayer"_qs, u"knowledge"_qs, u"occasions"_qs,
                                              u"challenges"_qs}));
    // Three of the eleven quran features remain, still in the table's order.
    EXPECT_EQ(featureIds(find(bare, u"quran"_qs)),
              (QStringList{u"quran_radio"_qs, u"quran_live_broadcast"_qs, u"listening"_qs}));
}

TEST(ServiceCategories, UnknownCategoryHasAnEmptyTitle)
{
    EXPECT_TRUE(AppLocalizationsEn().dailyAppCategory(u"no_such_category").isEmpty());
    EXPECT_EQ(AppLocalizationsEn().dailyAppCategory(u"stories"), u"Zorva Encyclopedias");
}

} // namespace
} // namespace zorva
