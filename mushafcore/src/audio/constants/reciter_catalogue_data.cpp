// Stand-in catalogue data: the reciters below are fictional (no package carries
// a reciter catalogue), with names, folders and renderings of our own. A build
// for real recitations replaces this file. The word tables render each name
// word by word, as a name is transliterated.

#include "audio/constants/reciter_catalogue_data.h"

#include <array>
#include <optional>
#include <utility>

namespace mushafcore::reciter_data {

namespace {

// One name word in Arabic and its renderings in English, bn, hi, ru, zh, am, ne and ko.
struct NameWord {
    // The lookup key: it has to match the Arabic spelling in the reciter lists character for
    // character. The rows below fill these fields by position and the fields share one type, so
    // changing their order would swap languages without a compile error.
    const char16_t* ar;
    // Latin letters, with the article joined by a hyphen in family names, as in al-Haddad.
    const char16_t* en;
    const char16_t* bn;
    const char16_t* hi;
    const char16_t* ru;
    // Family names go without the article here: الناصري is 纳西里, while the English field has
    // an-Nasiri.
    const char16_t* zh;
    const char16_t* am;
    // Shares a script with hi but not always the spelling: يوسف is युसुफ here and यूसुफ़ in Hindi,
    // so the two fields are not interchangeable.
    const char16_t* ne;
    // renderingOf() also returns this field for a code it does not test for.
    const char16_t* ko;
};

// Some entries hold two words, such as عبد الرحيم, so a full name can't be cut at its first space;
// splitName() matches against this table instead. The array size is deduced, so a new row needs no
// count. A reciter whose given name is missing here gets no row in the rendered tables.
constexpr std::array kGivenNames = {
    NameWord{u"سالم", u"Salim", u"সালিম", u"सालिम", u"Салим", u"萨利姆", u"ሳሊም", u"सालिम", u"살림"},
    NameWord{u"ياسر", u"Yasir", u"ইয়াসির", u"यासिर", u"Ясир", u"亚西尔", u"ያሲር", u"यासिर", u"야시르"},
    NameWord{u"خالد", u"Khalid", u"খালিদ", u"ख़ालिद", u"Халид", u"哈立德", u"ኻሊድ", u"खालिद", u"칼리드"},
    NameWord{u"ماجد", u"Majid", u"মাজিদ", u"माजिद", u"Маджид", u"马吉德", u"ማጂድ", u"माजिद", u"마지드"},
    NameWord{u"عبد الرحيم", u"Abdurrahim", u"আব্দুর রহিম", u"अब्दुर्रहीम", u"Абдуррахим", u"阿卜杜勒拉希姆", u"አብዱራሒም",
             u"अब्दुर्रहीम", u"압두라힘"},
    NameWord{u"عبد الكريم", u"Abdulkarim", u"আব্দুল করিম", u"अब्दुलकरीम", u"Абдулкарим", u"阿卜杜勒卡里姆", u"አብዱልከሪም",
             u"अब्दुलकरिम", u"압둘카림"},
    NameWord{u"يوسف", u"Yusuf", u"ইউসুফ", u"यूसुफ़", u"Юсуф", u"优素福", u"ዩሱፍ", u"युसुफ", u"유수프"},
    NameWord{u"حسن", u"Hasan", u"হাসান", u"हसन", u"Хасан", u"哈桑", u"ሐሰን", u"हसन", u"하산"},
    NameWord{u"إبراهيم", u"Ibrahim", u"ইব্রাহিম", u"इब्राहीम", u"Ибрахим", u"易卜拉欣", u"ኢብራሂም", u"इब्राहिम", u"이브라힘"},
    NameWord{u"منصور", u"Mansur", u"মনসুর", u"मंसूर", u"Мансур", u"曼苏尔", u"መንሱር", u"मन्सुर", u"만수르"},
    NameWord{u"عمر", u"Umar", u"উমর", u"उमर", u"Умар", u"欧麦尔", u"ዑመር", u"उमर", u"우마르"},
    NameWord{u"نبيل", u"Nabil", u"নাবিল", u"नबील", u"Набиль", u"纳比勒", u"ነቢል", u"नबिल", u"나빌"},
    NameWord{u"طارق", u"Tariq", u"তারিক", u"तारिक़", u"Тарик", u"塔里克", u"ጣሪቅ", u"तारिक", u"타리크"},
    NameWord{u"عبد الله", u"Abdullah", u"আব্দুল্লাহ", u"अब्दुल्लाह", u"Абдуллах", u"阿卜杜拉", u"አብዱላህ", u"अब्दुल्लाह",
             u"압둘라"},
};

// Each entry includes the article, since its sound changes with the letter after it: al-Haddad,
// but an-Nasiri, ash-Shami, az-Zain and ar-Rifai. With the whole word stored, the code has no such
// rule to work out.
constexpr std::array kFamilyNames = {
    NameWord{u"الناصري", u"an-Nasiri", u"আন-নাসিরি", u"अन-नासिरी", u"ан-Насири", u"纳西里", u"አን-ናሲሪ", u"अन-नासिरी", u"안나시리"},
    NameWord{u"الحداد", u"al-Haddad", u"আল-হাদ্দাদ", u"अल-हद्दाद", u"аль-Хаддад", u"哈达德", u"አል-ሐዳድ", u"अल-हद्दाद", u"알하다드"},
    NameWord{u"البصري", u"al-Basri", u"আল-বসরি", u"अल-बसरी", u"аль-Басри", u"巴士里", u"አል-በስሪ", u"अल-बसरी", u"알바스리"},
    NameWord{u"الشامي", u"ash-Shami", u"আশ-শামি", u"अश-शामी", u"аш-Шами", u"沙米", u"አሽ-ሻሚ", u"अश-शामी", u"아쉬샤미"},
    NameWord{u"العطار", u"al-Attar", u"আল-আত্তার", u"अल-अत्तार", u"аль-Аттар", u"阿塔尔", u"አል-ዐጣር", u"अल-अत्तार", u"알앗타르"},
    NameWord{u"الخطيب", u"al-Khatib", u"আল-খতিব", u"अल-ख़तीब", u"аль-Хатиб", u"哈提卜", u"አል-ኸጢብ", u"अल-खतिब", u"알카티브"},
    NameWord{u"الكناني", u"al-Kinani", u"আল-কিনানি", u"अल-किनानी", u"аль-Кинани", u"基纳尼", u"አል-ኪናኒ", u"अल-किनानी", u"알키나니"},
    NameWord{u"الأنصاري", u"al-Ansari", u"আল-আনসারি", u"अल-अंसारी", u"аль-Ансари", u"安萨里", u"አል-አንሷሪ", u"अल-अन्सारी", u"알안사리"},
    NameWord{u"الزين", u"az-Zain", u"আজ-জাইন", u"अज़-ज़ैन", u"аз-Зейн", u"扎因", u"አዝ-ዘይን", u"अज-जैन", u"앗자인"},
    NameWord{u"الرفاعي", u"ar-Rifai", u"আর-রিফায়ি", u"अर-रिफ़ाई", u"ар-Рифаи", u"里法伊", u"አር-ሪፋዒ", u"अर-रिफाई", u"아르리파이"},
    NameWord{u"الحلبي", u"al-Halabi", u"আল-হালাবি", u"अल-हलबी", u"аль-Халяби", u"哈拉比", u"አል-ሐለቢ", u"अल-हलबी", u"알할라비"},
    NameWord{u"المدني", u"al-Madani", u"আল-মাদানি", u"अल-मदनी", u"аль-Мадани", u"马达尼", u"አል-መደኒ", u"अल-मदनी", u"알마다니"},
};

QString wordText(const char16_t* value)
{
    // No length is passed, so fromUtf16() reads up to the terminating zero that a string literal
    // has. The result is a copy with its own storage.
    return QString::fromUtf16(value);
}

const char16_t* renderingOf(const NameWord& word, const QString& language)
{
    // The branches must cover what nameTables() and englishNames() pass: en, bn, hi, ru, zh, am,
    // ne and, by falling through, ko.
    if (language == u"en")
        return word.en;
    if (language == u"bn")
        return word.bn;
    if (language == u"hi")
        return word.hi;
    if (language == u"ru")
        return word.ru;
    if (language == u"zh")
        return word.zh;
    if (language == u"am")
        return word.am;
    if (language == u"ne")
        return word.ne;
    // Reached for ko, and for any other code as well, which would then get Korean text. A new
    // language needs a field in NameWord, a branch above and an entry in the list inside
    // nameTables().
    return word.ko;
}

// The given name and the surname of a base name, when both are in the word tables.
std::optional<std::pair<const NameWord*, const NameWord*>> splitName(const QString& baseName)
{
    // Tries each given name as a prefix and then wants the remainder to be a whole family name.
    // For خالد الحلبي the prefix is خالد with its space and the remainder is الحلبي, so both rows
    // are found. If no family name fits, the search goes on with the next given name. The returned
    // pointers refer to the constant tables and stay valid for the whole run.
    for (const NameWord& given : kGivenNames) {
        // The space makes the given name end at a word boundary, so a longer name that merely
        // starts with the same letters does not match.
        const QString prefix = wordText(given.ar) + QLatin1Char(' ');
        if (!baseName.startsWith(prefix))
            continue;
        // The remainder is compared whole, so a name that still has an ending such as "- مجود"
        // finds no family name. The caller has to cut the ending off first.
        const QString rest = baseName.mid(prefix.size());
        for (const NameWord& family : kFamilyNames) {
            if (rest == wordText(family.ar))
                return std::make_pair(&given, &family);
        }
    }
    // The titles of the translated meanings end up here, as they don't start with a given name.
    return std::nullopt;
}

// Every person's name in the built-in lists, rendered word by word.
QHash<QString, QString> renderedNames(const QString& language)
{
    // Takes every pairing of the word tables first: 14 given names with 12 family names make 168
    // rows.
    QHash<QString, QString> table;
    // Chinese writes the parts of a foreign name apart with a middle dot.
    const QString separator = language == u"zh" ? QStringLiteral("·") : QStringLiteral(" ");
    for (const NameWord& given : kGivenNames) {
        for (const NameWord& family : kFamilyNames) {
            // The key has the same form as a name in the lists, the two parts with one space
            // between. سالم الناصري becomes Салим ан-Насири for ru and 萨利姆·纳西里 for zh.
            table.insert(wordText(given.ar) + QLatin1Char(' ') + wordText(family.ar),
                         wordText(renderingOf(given, language)) + separator + wordText(renderingOf(family, language)));
        }
    }
    // Only the names of the lists are rows; the loop above makes every pairing.
    QHash<QString, QString> used;
    // Pointers let the loop walk both catalogue lists without copying them. A person found in both
    // lists, or with several recordings in one, ends up as a single row, since the key is the bare
    // name.
    for (const QList<ReaderInfo>* list : {&builtInAyahReaders(), &builtInSurahReaders()}) {
        for (const ReaderInfo& reader : *list) {
            // The catalogue entry is constant; the steps below correct and cut this copy.
            QString name = reader.name;
            // Done before the lookup, as the word table knows the surname in its correct spelling.
            // The row is therefore keyed by the corrected name and not by the one in the list.
            name.replace(kMisspeltSurname, kCorrectSurname);
            // One ending at most is cut off. خالد الحلبي - مجود loses "- مجود" and then, through
            // trimmed(), the space before the hyphen, which the suffix rows don't contain.
            for (const Suffix& suffix : suffixes()) {
                if (name.endsWith(suffix.arabic)) {
                    name = name.left(name.size() - suffix.arabic.size()).trimmed();
                    // The name is already shortened here; going on would test the other endings
                    // against the bare name.
                    break;
                }
            }
            // Drops what isn't a person made of known words, such as معاني القرآن بالإنجليزية,
            // which meaningsTitles() covers. A word missing from the tables therefore shows up as
            // a missing row and not as an error.
            if (splitName(name) && table.contains(name))
                used.insert(name, table.value(name));
        }
    }
    return used;
}

} // namespace

// Order carries meaning here: each index equals the entry's position, and listedAyahReaders()
// hands out positions in the active list, which begins with these rows. Positions 4 and 9 share
// one folder, so the listing keeps the first. Taking out the second would shift every later
// position, including those of the extras that follow.
const QList<ReaderInfo>& builtInAyahReaders()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // can be held. The fields are index, name, folder and the translation's language, which is
    // unset for a plain recitation. Folders here end with a bit rate.
    static const QList<ReaderInfo> readers = {
    {0, QStringLiteral("سالم الناصري"), QStringLiteral("salim_nasiri_128kbps"), std::nullopt},
    {1, QStringLiteral("ياسر الخطيب"), QStringLiteral("yasir_khatib_64kbps"), std::nullopt},
    {2, QStringLiteral("خالد الحلبي"), QStringLiteral("khalid_halabi_128kbps"), std::nullopt},
    {3, QStringLiteral("ماجد الشامي"), QStringLiteral("majid_shami_192kbps"), std::nullopt},
    {4, QStringLiteral("عبد الرحيم الزين"), QStringLiteral("abdurrahim_zain_128kbps"), std::nullopt},
    {5, QStringLiteral("عبد الكريم الحداد"), QStringLiteral("abdulkarim_haddad_64kbps"), std::nullopt},
    {6, QStringLiteral("يوسف الكناني"), QStringLiteral("yusuf-kinani-128kbps"), std::nullopt},
    {7, QStringLiteral("حسن المدني"), QStringLiteral("hasan_madani_128kbps"), std::nullopt},
    {8, QStringLiteral("إبراهيم العطار"), QStringLiteral("ibrahim_attar_64kbps"), std::nullopt},
    {9, QStringLiteral("عبد الرحيم الزين"), QStringLiteral("abdurrahim_zain_128kbps"), std::nullopt},
    {10, QStringLiteral("منصور الرفاعي"), QStringLiteral("mansur_rifai_128kbps"), std::nullopt},
    {11, QStringLiteral("عمر البصري"), QStringLiteral("umar_basri_192kbps"), std::nullopt},
    {12, QStringLiteral("خالد الحلبي - مجود"), QStringLiteral("khalid_halabi_mujawwad_128kbps"), std::nullopt},
    {13, QStringLiteral("نبيل الأنصاري"), QStringLiteral("nabil_ansari_64kbps"), std::nullopt},
    {14, QStringLiteral("طارق الناصرري"), QStringLiteral("tariq_nasiri_128kbps"), std::nullopt},
    {15, QStringLiteral("عبد الله الخطيب"), QStringLiteral("abdullah_khatib_128kbps"), std::nullopt},
    {16, QStringLiteral("سالم المدني"), QStringLiteral("salim_madani_64kbps"), std::nullopt},
    {17, QStringLiteral("ياسر العطار"), QStringLiteral("yasir_attar_128kbps"), std::nullopt},
    {18, QStringLiteral("خالد الرفاعي"), QStringLiteral("khalid_rifai_128kbps"), std::nullopt},
    {19, QStringLiteral("ماجد البصري"), QStringLiteral("majid_basri_64kbps"), std::nullopt},
    {20, QStringLiteral("معاني القرآن بالإنجليزية - بصوت الراوي"), QStringLiteral("meanings_english_narrator_64kbps"), QStringLiteral("en")},
    {21, QStringLiteral("معاني القرآن بالإنجليزية - بصوت الراوي مع القارئ"), QStringLiteral("meanings_english_with_reciter_64kbps"), QStringLiteral("en")},
    };
    return readers;
}

// Holds one entry per recording and not per person: the same reciter can come back with an ending
// for another style or transmission, each time with a folder of its own. The folders have no bit
// rate, unlike those of the ayah list, so a folder name from one list is not found in the other.
const QList<ReaderInfo>& builtInSurahReaders()
{
    // An ending after the name has to be spelled exactly as in suffixes(), or renderedNames()
    // can't get back to the person from that entry. The translations at 46 and 64 need no special
    // place, as listedSurahReaders() moves them to the end.
    static const QList<ReaderInfo> readers = {
    {0, QStringLiteral("سالم الناصري"), QStringLiteral("salim_nasiri"), std::nullopt},
    {1, QStringLiteral("سالم الناصري - مجود"), QStringLiteral("salim_nasiri_mujawwad"), std::nullopt},
    {2, QStringLiteral("ياسر الخطيب"), QStringLiteral("yasir_khatib"), std::nullopt},
    {3, QStringLiteral("ياسر الخطيب - رواية ورش عن نافع"), QStringLiteral("yasir_khatib_warsh"), std::nullopt},
    {4, QStringLiteral("خالد الحلبي"), QStringLiteral("khalid_halabi"), std::nullopt},
    {5, QStringLiteral("خالد الحلبي - مجود"), QStringLiteral("khalid_halabi_mujawwad"), std::nullopt},
    {6, QStringLiteral("ماجد الشامي"), QStringLiteral("majid_shami"), std::nullopt},
    {7, QStringLiteral("ماجد الشامي - رواية قالون عن نافع"), QStringLiteral("majid_shami_qalun"), std::nullopt},
    {8, QStringLiteral("عبد الرحيم الزين"), QStringLiteral("abdurrahim_zain"), std::nullopt},
    {9, QStringLiteral("عبد الرحيم الزين - رواية البزي عن ابن كثير"), QStringLiteral("abdurrahim_zain_bazzi"), std::nullopt},
    {10, QStringLiteral("عبد الكريم الحداد"), QStringLiteral("abdulkarim_haddad"), std::nullopt},
    {11, QStringLiteral("عبد الكريم الحداد - مجود"), QStringLiteral("abdulkarim_haddad_mujawwad"), std::nullopt},
    {12, QStringLiteral("يوسف الكناني"), QStringLiteral("yusuf_kinani"), std::nullopt},
    {13, QStringLiteral("يوسف الكناني - رواية قنبل عن ابن كثير"), QStringLiteral("yusuf_kinani_qunbul"), std::nullopt},
    {14, QStringLiteral("حسن المدني"), QStringLiteral("hasan_madani"), std::nullopt},
    {15, QStringLiteral("حسن المدني - مجود"), QStringLiteral("hasan_madani_mujawwad"), std::nullopt},
    {16, QStringLiteral("إبراهيم العطار"), QStringLiteral("ibrahim_attar"), std::nullopt},
    {17, QStringLiteral("إبراهيم العطار - رواية الدوري عن أبي عمرو"), QStringLiteral("ibrahim_attar_duri"), std::nullopt},
    {18, QStringLiteral("منصور الرفاعي"), QStringLiteral("mansur_rifai"), std::nullopt},
    {19, QStringLiteral("منصور الرفاعي - رواية السوسي عن أبي عمرو"), QStringLiteral("mansur_rifai_susi"), std::nullopt},
    {20, QStringLiteral("عمر البصري"), QStringLiteral("umar_basri"), std::nullopt},
    {21, QStringLiteral("عمر البصري - مجود"), QStringLiteral("umar_basri_mujawwad"), std::nullopt},
    {22, QStringLiteral("نبيل الأنصاري"), QStringLiteral("nabil_ansari"), std::nullopt},
    {23, QStringLiteral("نبيل الأنصاري - رواية هشام عن ابن عامر"), QStringLiteral("nabil_ansari_hisham"), std::nullopt},
    {24, QStringLiteral("طارق الناصرري"), QStringLiteral("tariq_nasiri"), std::nullopt},
    {25, QStringLiteral("عبد الله الخطيب"), QStringLiteral("abdullah_khatib"), std::nullopt},
    {26, QStringLiteral("عبد الله الخطيب - مجود"), QStringLiteral("abdullah_khatib_mujawwad"), std::nullopt},
    {27, QStringLiteral("سالم المدني"), QStringLiteral("salim_madani"), std::nullopt},
    {28, QStringLiteral("سالم المدني - رواية ابن ذكوان عن ابن عامر"), QStringLiteral("salim_madani_dhakwan"), std::nullopt},
    {29, QStringLiteral("ياسر العطار"), QStringLiteral("yasir_attar"), std::nullopt},
    {30, QStringLiteral("ياسر العطار - رواية شعبة عن عاصم"), QStringLiteral("yasir_attar_shubah"), std::nullopt},
    {31, QStringLiteral("خالد الرفاعي"), QStringLiteral("khalid_rifai"), std::nullopt},
    {32, QStringLiteral("خالد الرفاعي - رواية خلف عن حمزة"), QStringLiteral("khalid_rifai_khalaf"), std::nullopt},
    {33, QStringLiteral("ماجد البصري"), QStringLiteral("majid_basri"), std::nullopt},
    {34, QStringLiteral("ماجد البصري - رواية خلاد عن حمزة"), QStringLiteral("majid_basri_khallad"), std::nullopt},
    {35, QStringLiteral("عبد الرحيم الأنصاري"), QStringLiteral("abdurrahim_ansari"), std::nullopt},
    {36, QStringLiteral("عبد الرحيم الأنصاري - رواية الدوري عن الكسائي"), QStringLiteral("abdurrahim_ansari_duri_kisai"), std::nullopt},
    {37, QStringLiteral("عبد الكريم الناصري"), QStringLiteral("abdulkarim_nasiri"), std::nullopt},
    {38, QStringLiteral("يوسف الخطيب"), QStringLiteral("yusuf_khatib"), std::nullopt},
    {39, QStringLiteral("يوسف الخطيب - تلاوة وتفسير مختصر"), QStringLiteral("yusuf_khatib_tafsir"), std::nullopt},
    {40, QStringLiteral("حسن الحلبي"), QStringLiteral("hasan_halabi"), std::nullopt},
    {41, QStringLiteral("إبراهيم الشامي"), QStringLiteral("ibrahim_shami"), std::nullopt},
    {42, QStringLiteral("منصور الزين"), QStringLiteral("mansur_zain"), std::nullopt},
    {43, QStringLiteral("عمر الحداد"), QStringLiteral("umar_haddad"), std::nullopt},
    {44, QStringLiteral("نبيل الكناني"), QStringLiteral("nabil_kinani"), std::nullopt},
    {45, QStringLiteral("طارق المدني"), QStringLiteral("tariq_madani"), std::nullopt},
    {46, QStringLiteral("معاني القرآن بالإنجليزية - بصوت الراوي مع القارئ"), QStringLiteral("meanings_en_paired"), QStringLiteral("en")},
    {47, QStringLiteral("عبد الله العطار"), QStringLiteral("abdullah_attar"), std::nullopt},
    {48, QStringLiteral("سالم الحلبي"), QStringLiteral("salim_halabi"), std::nullopt},
    {49, QStringLiteral("ياسر الشامي"), QStringLiteral("yasir_shami"), std::nullopt},
    {50, QStringLiteral("خالد الزين"), QStringLiteral("khalid_zain"), std::nullopt},
    {51, QStringLiteral("ماجد الحداد"), QStringLiteral("majid_haddad"), std::nullopt},
    {52, QStringLiteral("عبد الرحيم الكناني"), QStringLiteral("abdurrahim_kinani"), std::nullopt},
    {53, QStringLiteral("عبد الكريم المدني"), QStringLiteral("abdulkarim_madani"), std::nullopt},
    {54, QStringLiteral("يوسف العطار"), QStringLiteral("yusuf_attar"), std::nullopt},
    {55, QStringLiteral("حسن الرفاعي"), QStringLiteral("hasan_rifai"), std::nullopt},
    {56, QStringLiteral("إبراهيم البصري"), QStringLiteral("ibrahim_basri"), std::nullopt},
    {57, QStringLiteral("منصور الأنصاري"), QStringLiteral("mansur_ansari"), std::nullopt},
    {58, QStringLiteral("عمر الناصري"), QStringLiteral("umar_nasiri"), std::nullopt},
    {59, QStringLiteral("نبيل الخطيب"), QStringLiteral("nabil_khatib"), std::nullopt},
    {60, QStringLiteral("طارق الحلبي"), QStringLiteral("tariq_halabi"), std::nullopt},
    {61, QStringLiteral("عبد الله الشامي"), QStringLiteral("abdullah_shami"), std::nullopt},
    {62, QStringLiteral("سالم الرفاعي"), QStringLiteral("salim_rifai"), std::nullopt},
    {63, QStringLiteral("ياسر البصري"), QStringLiteral("yasir_basri"), std::nullopt},
    {64, QStringLiteral("معاني القرآن بالإنجليزية - بصوت الراوي"), QStringLiteral("meanings_en"), QStringLiteral("en")},
    };
    return readers;
}

// Lists the endings that can follow a name, each with its Arabic text, an English label and labels
// by language code. The Arabic starts at the hyphen, so cutting it off leaves a space to trim.
// Their order doesn't matter to renderedNames(), because no ending is the tail of another: a name
// ending in "- بصوت الراوي مع القارئ" does not end in "- بصوت الراوي".
const QList<Suffix>& suffixes()
{
    // Turns pairs of code and label into a hash, so the rows below can be written as plain
    // literals. A code given twice would keep its last label, since insert() replaces.
    const auto labels = [](std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows) {
        QHash<QString, QString> table;
        for (const auto& [language, label] : rows)
            table.insert(wordText(language), wordText(label));
        return table;
    };
    // The endings that name a transmission have an empty label table, so this list offers just the
    // English text for them. The other four give seven languages each: bn, hi, ru, zh, am, ne and
    // ko.
    static const QList<Suffix> table = {
        {QStringLiteral("- مجود"), QStringLiteral("Mujawwad"),
         labels({{u"bn", u"মুজাওয়াদ"}, {u"hi", u"मुजव्वद"}, {u"ru", u"Муджаввад"}, {u"zh", u"吟诵调"},
                 {u"am", u"ሙጀወድ"}, {u"ne", u"मुजव्वद"}, {u"ko", u"무잣와드"}})},
        {QStringLiteral("- رواية ورش عن نافع"), QStringLiteral("Warsh from Nafi'"), {}},
        {QStringLiteral("- رواية قالون عن نافع"), QStringLiteral("Qalun from Nafi'"), {}},
        {QStringLiteral("- رواية البزي عن ابن كثير"), QStringLiteral("Al-Bazzi from Ibn Kathir"), {}},
        {QStringLiteral("- رواية قنبل عن ابن كثير"), QStringLiteral("Qunbul from Ibn Kathir"), {}},
        {QStringLiteral("- رواية الدوري عن أبي عمرو"), QStringLiteral("Al-Duri from Abu Amr"), {}},
        {QStringLiteral("- رواية السوسي عن أبي عمرو"), QStringLiteral("Al-Susi from Abu Amr"), {}},
        {QStringLiteral("- رواية هشام عن ابن عامر"), QStringLiteral("Hisham from Ibn Amir"), {}},
        {QStringLiteral("- رواية ابن ذكوان عن ابن عامر"), QStringLiteral("Ibn Dhakwan from Ibn Amir"), {}},
        {QStringLiteral("- رواية شعبة عن عاصم"), QStringLiteral("Shu'bah from Asim"), {}},
        {QStringLiteral("- رواية خلف عن حمزة"), QStringLiteral("Khalaf from Hamzah"), {}},
        {QStringLiteral("- رواية خلاد عن حمزة"), QStringLiteral("Khallad from Hamzah"), {}},
        {QStringLiteral("- رواية الدوري عن الكسائي"), QStringLiteral("Al-Duri from Al-Kisa'i"), {}},
        {QStringLiteral("- تلاوة وتفسير مختصر"), QStringLiteral("Recitation & concise tafsir"),
         labels({{u"bn", u"তিলাওয়াত ও সংক্ষিপ্ত তাফসির"}, {u"hi", u"तिलावत और संक्षिप्त तफ़सीर"},
                 {u"ru", u"Чтение и краткий тафсир"}, {u"zh", u"诵读与简明经注"}, {u"am", u"ቅራት እና አጭር ተፍሲር"},
                 {u"ne", u"तिलावत र संक्षिप्त तफसीर"}, {u"ko", u"낭송과 간략한 주석"}})},
        {QStringLiteral("- بصوت الراوي"), QStringLiteral("Read by the narrator"),
         labels({{u"bn", u"বর্ণনাকারীর কণ্ঠে"}, {u"hi", u"वाचक की आवाज़ में"}, {u"ru", u"Голос чтеца"},
                 {u"zh", u"朗读者"}, {u"am", u"በተራኪው ድምፅ"}, {u"ne", u"वाचकको आवाजमा"}, {u"ko", u"낭독자"}})},
        {QStringLiteral("- بصوت الراوي مع القارئ"), QStringLiteral("Narrator with the reciter"),
         labels({{u"bn", u"বর্ণনাকারী ও ক্বারী"}, {u"hi", u"वाचक और क़ारी"}, {u"ru", u"Чтец и декламатор"},
                 {u"zh", u"朗读者与诵读者"}, {u"am", u"ተራኪው ከቃሪው ጋር"}, {u"ne", u"वाचक र कारी"},
                 {u"ko", u"낭독자와 낭송자"}})},
    };
    return table;
}

// Keyed first by the Arabic title and then by language code. The title is what is left of a
// translation's entry once its ending is cut: معاني القرآن بالإنجليزية - بصوت الراوي gives معاني
// القرآن بالإنجليزية. The rows are written out in full, as the word tables hold names and can't
// build a title.
const QHash<QString, QHash<QString, QString>>& meaningsTitles()
{
    // The key must stay in step with entries 20 and 21 of the ayah list and 46 and 64 of the surah
    // list. The titles cover more languages than nameTables(), among them id and tr.
    static const QHash<QString, QHash<QString, QString>> table = {
        {QStringLiteral("معاني القرآن بالإنجليزية"),
         {
             {QStringLiteral("en"), QStringLiteral("The Meanings of the Quran in English")},
             {QStringLiteral("id"), QStringLiteral("Makna Al-Qur'an dalam Bahasa Inggris")},
             {QStringLiteral("ms"), QStringLiteral("Makna Al-Quran dalam Bahasa Inggeris")},
             {QStringLiteral("tr"), QStringLiteral("Kur'an'ın İngilizce Meali")},
             {QStringLiteral("de"), QStringLiteral("Die Bedeutungen des Korans auf Englisch")},
             {QStringLiteral("es"), QStringLiteral("Los significados del Corán en inglés")},
             {QStringLiteral("fr"), QStringLiteral("Les sens du Coran en anglais")},
             {QStringLiteral("fil"), QStringLiteral("Ang mga Kahulugan ng Quran sa Ingles")},
             {QStringLiteral("ha"), QStringLiteral("Ma'anonin Alkur'ani da Turanci")},
             {QStringLiteral("sw"), QStringLiteral("Maana ya Qur'ani kwa Kiingereza")},
             {QStringLiteral("so"), QStringLiteral("Macnaha Quraanka oo Ingiriis ah")},
             {QStringLiteral("bn"), QStringLiteral("ইংরেজিতে কুরআনের অর্থ")},
             {QStringLiteral("hi"), QStringLiteral("अंग्रेज़ी में क़ुरआन के अर्थ")},
             {QStringLiteral("ru"), QStringLiteral("Смыслы Корана на английском")},
             {QStringLiteral("zh"), QStringLiteral("古兰经英文释义")},
             {QStringLiteral("am"), QStringLiteral("የቁርኣን ትርጉም በእንግሊዝኛ")},
             {QStringLiteral("ne"), QStringLiteral("अंग्रेजीमा कुरानको अर्थ")},
             {QStringLiteral("ko"), QStringLiteral("영어로 된 꾸란의 의미")},
         }},
    };
    return table;
}

// Maps a language code to a table from the Arabic name to its rendering: ru and then سالم الناصري
// gives Салим ан-Насири. English is not among the codes; englishNames() has it. The keys are bare
// names with the surname corrected, so a name from the lists must lose its ending and be corrected
// before the lookup.
const QHash<QString, QHash<QString, QString>>& nameTables()
{
    // The lambda runs once, on the first call, and later calls return the finished tables. It uses
    // both built-in lists and suffixes(), so none of those may call back into nameTables(), or its
    // initialisation would be entered again before it is complete.
    static const QHash<QString, QHash<QString, QString>> tables = [] {
        QHash<QString, QHash<QString, QString>> made;
        // Each code here needs its branch in renderingOf(), where ko is the one that falls
        // through.
        for (const char* language : {"bn", "hi", "ru", "zh", "am", "ne", "ko"})
            made.insert(QString::fromLatin1(language), renderedNames(QString::fromLatin1(language)));
        return made;
    }();
    return tables;
}

// Has the same form as one inner table of nameTables(), but also answers to the uncorrected
// spelling that the lists contain. Names with an ending are not keys here either, so the ending
// has to be cut first.
const QHash<QString, QString>& englishNames()
{
    // The rows from renderedNames() have to exist before the extra one is added, because its text
    // is copied from them.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> made = renderedNames(QStringLiteral("en"));
        // The misspelt form of the one surname is a row too.
        const QString person = QStringLiteral("طارق ");
        // value() returns an empty string for an unknown key, so this row depends on طارق being in
        // the lists with that surname. He is at 14 in the ayah list and 24 in the surah list, and
        // renderedNames() has entered him under the correct spelling. The space at the end of
        // person joins the two words.
        made.insert(person + kMisspeltSurname, made.value(person + kCorrectSurname));
        return made;
    }();
    return table;
}

// Keyed by the name as the lists show it and not by folder, so an ayah entry and a surah entry of
// the same name share one id. Each id is spelled like that recording's folder in the surah list,
// without the bit rate that the ayah folders carry.
const QHash<QString, QString>& artworkIds()
{
    // Some reciters have no row: خالد الرفاعي and ماجد البصري are in both lists but not here, so a
    // lookup has to cope with a missing id. A name with an ending needs its own row to be found
    // directly, as خالد الحلبي - مجود has; سالم الناصري - مجود has none.
    static const QHash<QString, QString> table = {
        {QStringLiteral("سالم الناصري"), QStringLiteral("salim_nasiri")},
        {QStringLiteral("ياسر الخطيب"), QStringLiteral("yasir_khatib")},
        {QStringLiteral("خالد الحلبي"), QStringLiteral("khalid_halabi")},
        // The mujawwad recordings have a picture of their own.
        {QStringLiteral("خالد الحلبي - مجود"), QStringLiteral("khalid_halabi_mujawwad")},
        {QStringLiteral("ماجد الشامي"), QStringLiteral("majid_shami")},
        {QStringLiteral("عبد الرحيم الزين"), QStringLiteral("abdurrahim_zain")},
        {QStringLiteral("عبد الكريم الحداد"), QStringLiteral("abdulkarim_haddad")},
        {QStringLiteral("يوسف الكناني"), QStringLiteral("yusuf_kinani")},
        {QStringLiteral("حسن المدني"), QStringLiteral("hasan_madani")},
        {QStringLiteral("إبراهيم العطار"), QStringLiteral("ibrahim_attar")},
        {QStringLiteral("منصور الرفاعي"), QStringLiteral("mansur_rifai")},
        {QStringLiteral("عمر البصري"), QStringLiteral("umar_basri")},
        {QStringLiteral("نبيل الأنصاري"), QStringLiteral("nabil_ansari")},
        {QStringLiteral("عبد الله الخطيب"), QStringLiteral("abdullah_khatib")},
        {QStringLiteral("سالم المدني"), QStringLiteral("salim_madani")},
        {QStringLiteral("ياسر العطار"), QStringLiteral("yasir_attar")},
    };
    return table;
}

} // namespace mushafcore::reciter_data
