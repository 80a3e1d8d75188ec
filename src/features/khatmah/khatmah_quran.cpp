/*
 * Answers lookups over the Quran text held by the mushafcore singleton and hands the results out
 * as plain values, so callers keep no pointer into the model. Lookups pass through ctrl(), which
 * gives null until the model is loaded; a null, a number out of range or a thrown std::exception
 * then becomes an empty result. Nothing is cached here, so a call that came back empty early on
 * can succeed once the text is there.
 */
#include "features/khatmah/khatmah_quran.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"

#include <stdexcept>

namespace zorva::khatmah_quran {

namespace {

mushafcore::QuranCtrl* ctrl()
{
    // Asked before instance(), so a lookup made before the reader exists answers null.
    if (!mushafcore::QuranCtrl::hasInstance())
        return nullptr;
    mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    return quran.isModelLoaded() ? &quran : nullptr;
}

const mushafcore::SurahModel* surahModel(int surah)
{
    mushafcore::QuranCtrl* quran = ctrl();
    if (!quran || surah < 1 || surah > int(quran->surahs().size()))
        return nullptr;
    const mushafcore::SurahModel& model = quran->surahs()[size_t(surah - 1)];
    // Surahs are found by position, surah 18 at index 17; the number is compared as well, so a
    // list in another order gives null and not the wrong surah.
    return model.number == surah ? &model : nullptr;
}

Ayah ayahOf(const mushafcore::AyahModel& model)
{
    return Ayah{model.number, model.surahNumber, model.numberInSurah, model.ayaTextEmlaey};
}

} // namespace

bool pagesLoaded()
{
    mushafcore::QuranCtrl* quran = ctrl();
    return quran && quran->model() && quran->model()->pages().size() >= 604;
}

int surahCount()
{
    mushafcore::QuranCtrl* quran = ctrl();
    return quran ? int(quran->surahs().size()) : 0;
}

QString surahArabicName(int surah)
{
    const mushafcore::SurahModel* model = surahModel(surah);
    return model ? model->name : QString();
}

QString surahEnglishName(int surah)
{
    const mushafcore::SurahModel* model = surahModel(surah);
    return model ? model->englishName : QString();
}

std::vector<Ayah> pageAyahs(int page)
{
    std::vector<Ayah> ayahs;
    mushafcore::QuranCtrl* quran = ctrl();
    if (!quran || !quran->model())
        return ayahs;
    const auto& pages = quran->model()->pages();
    if (page < 1 || page > int(pages.size()))
        return ayahs;
    for (const mushafcore::AyahModel& model : pages[size_t(page - 1)])
        ayahs.push_back(ayahOf(model));
    return ayahs;
}

std::optional<Ayah> ayahByUq(int uq)
{
    mushafcore::QuranCtrl* quran = ctrl();
    if (!quran || uq < 1)
        return std::nullopt;
    const mushafcore::AyahModel model = static_cast<const mushafcore::QuranCtrl*>(quran)->getAyahByUq(uq);
    // A model numbered 0 counts as no match.
    if (model.number == 0)
        return std::nullopt;
    return ayahOf(model);
}

std::optional<int> uqOf(int surah, int ayah)
{
    mushafcore::QuranCtrl* quran = ctrl();
    if (!quran || !quran->model())
        return std::nullopt;
    // An unknown surah and ayah pair that makes the model throw comes back as an empty optional.
    try {
        return quran->model()->getAyahUnqNumberBySurahAndAyahNumber(surah, ayah);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<int> surahOfUq(int uq)
{
    mushafcore::QuranCtrl* quran = ctrl();
    if (!quran || !quran->model() || uq < 1)
        return std::nullopt;
    try {
        return quran->model()->getSurahDataByAyahUQ(uq).number;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace zorva::khatmah_quran
