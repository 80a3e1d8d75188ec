#include "mushafcore/reciter_names.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/testing/reciter_state.h"

#include <gtest/gtest.h>

namespace mushafcore {

namespace {

class ReciterNamesTest : public ::testing::Test {
protected:
    test::ReciterStateGuard m_state;
};

struct DisplayCase {
    const char* name;
    const char* lang;
    const char* expected;
};

} // namespace

TEST_F(ReciterNamesTest, DisplayFollowsTheLanguageRules)
{
    const DisplayCase cases[] = {
        // A suffixed name: the script's own base name and suffix label, else English, else Arabic.
        {"خالد الحلبي - مجود", "ru", "Халид аль-Халяби - Муджаввад"},
        {"خالد الحلبي - مجود", "fr", "Khalid al-Halabi - Mujawwad"},
        {"خالد الحلبي - مجود", "en", "Khalid al-Halabi - Mujawwad"},
        {"خالد الحلبي - مجود", "ur", "خالد الحلبي - مجود"},
        // A suffix without a label in the script falls back to its English label.
        {"ياسر الخطيب - رواية ورش عن نافع", "ru", "Ясир аль-Хатиб - Warsh from Nafi'"},
        {"يوسف الخطيب - تلاوة وتفسير مختصر", "hi", "यूसुफ़ अल-ख़तीब - तिलावत और संक्षिप्त तफ़सीर"},
        // The two words of "عبد ال" are written together in the Arabic form only.
        {"عبد الرحيم الزين", "ar", "عبدالرحيم الزين"},
        {"عبد الرحيم الزين", "fa", "عبدالرحيم الزين"},
        {"عبد الرحيم الزين", "en", "Abdurrahim az-Zain"},
        {"عبد الرحيم الزين", "zh", "阿卜杜勒拉希姆·扎因"},
        // The misspelt surname is corrected before anything else.
        {"طارق الناصرري", "ar", "طارق الناصري"},
        {"طارق الناصرري", "en", "Tariq an-Nasiri"},
        {"طارق الناصرري", "ko", "타리크 안나시리"},
        // Translation entries take their title from the meanings table.
        {"معاني القرآن بالإنجليزية - بصوت الراوي", "en", "The Meanings of the Quran in English - Read by the narrator"},
        {"معاني القرآن بالإنجليزية - بصوت الراوي", "de", "Die Bedeutungen des Korans auf Englisch - Read by the narrator"},
        {"معاني القرآن بالإنجليزية - بصوت الراوي", "ru", "Смыслы Корана на английском - Голос чтеца"},
        {"معاني القرآن بالإنجليزية - بصوت الراوي مع القارئ", "en",
         "The Meanings of the Quran in English - Narrator with the reciter"},
        // A language outside every table has no label for the title: the Arabic form.
        {"معاني القرآن بالإنجليزية - بصوت الراوي", "it", "معاني القرآن بالإنجليزية - بصوت الراوي"},
        // No row anywhere: the Arabic form, even in a language with a table of its own.
        {"قارئ منشور", "en", "قارئ منشور"},
        {"قارئ منشور", "ru", "قارئ منشور"},
        {"عبد الحميد مجهول", "en", "عبدالحميد مجهول"},
        {"عبد الحميد مجهول", "", "عبدالحميد مجهول"},
    };
    for (const DisplayCase& c : cases) {
        const QString lang = QString::fromLatin1(c.lang);
        const QString shown = lang.isEmpty() ? ReciterNames::display(QString::fromUtf8(c.name))
                                             : ReciterNames::display(QString::fromUtf8(c.name), lang);
        EXPECT_EQ(shown, QString::fromUtf8(c.expected)) << c.name << " / " << c.lang;
    }
}

TEST_F(ReciterNamesTest, OverridesWinUnlessTheirTextIsEmpty)
{
    const QString name = QStringLiteral("سالم الناصري");
    ReciterNames::overrides().insert(name, {QStringLiteral("اسم جديد"), QStringLiteral("New Name")});
    const DisplayCase cases[] = {
        {"ar", "", "اسم جديد"}, {"ur", "", "اسم جديد"}, {"en", "", "New Name"}, {"ru", "", "New Name"}};
    for (const DisplayCase& c : cases)
        EXPECT_EQ(ReciterNames::display(name, QString::fromLatin1(c.name)), QString::fromUtf8(c.expected)) << c.name;

    ReciterNames::overrides().insert(name, {QStringLiteral("اسم جديد"), QString()});
    EXPECT_EQ(ReciterNames::display(name, QStringLiteral("en")), QStringLiteral("Salim an-Nasiri"));
    EXPECT_EQ(ReciterNames::display(name, QStringLiteral("ar")), QStringLiteral("اسم جديد"));
    ReciterNames::overrides().insert(name, {QString(), QStringLiteral("New Name")});
    EXPECT_EQ(ReciterNames::display(name, QStringLiteral("ar")), name);
}

TEST_F(ReciterNamesTest, BaseNameDropsTheFirstMatchingSuffix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"خالد الحلبي - مجود", "خالد الحلبي"},
        {"خالد الحلبي   - مجود", "خالد الحلبي"},
        {"خالد الحلبي", "خالد الحلبي"},
        {"- مجود", ""},
        // Only a suffix at the end counts.
        {"خالد - مجود الحلبي", "خالد - مجود الحلبي"},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(ReciterNames::baseName(QString::fromUtf8(name)), QString::fromUtf8(base)) << name;
}

TEST_F(ReciterNamesTest, EveryBuiltInReciterHasANameInEveryScriptOfItsOwn)
{
    const QStringList scripts = {QStringLiteral("en"), QStringLiteral("bn"), QStringLiteral("hi"), QStringLiteral("ru"),
                                 QStringLiteral("zh"), QStringLiteral("am"), QStringLiteral("ne"), QStringLiteral("ko"),
                                 QStringLiteral("tr")};
    for (const QList<ReaderInfo>* list : {&ReadersConstants::builtInAyahReaders(), &ReadersConstants::builtInSurahReaders()}) {
        for (const ReaderInfo& reader : *list) {
            for (const QString& lang : scripts) {
                const QString shown = ReciterNames::display(reader.name, lang);
                // No Arabic letter is left once a row was found.
                bool arabic = false;
                for (const QChar c : shown)
                    arabic = arabic || (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF);
                EXPECT_FALSE(arabic) << reader.name.toStdString() << " in " << lang.toStdString() << ": "
                                     << shown.toStdString();
            }
        }
    }
}

} // namespace mushafcore
