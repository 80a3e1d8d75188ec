// The media browser's tree over three placeholder surahs and placeholder
// reciters: ids, children, what an id starts, and which name leads in which language.

#include "mushafcore/media_browser.h"

#include "mushafcore/car_strings.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/testing/reciter_state.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

// Given to every browser here as the cached art, so an item that carries it shows that the
// fallback was used.
const QUrl kPlayerArt = QUrl::fromLocalFile(QStringLiteral("/tmp/player_art.png"));

// Just three surahs, so numbers such as 200 can be asked for without being in the list.
std::vector<SurahModel> placeholderSurahs()
{
    std::vector<SurahModel> surahs;
    for (int n = 1; n <= 3; ++n) {
        SurahModel surah;
        surah.number = n;
        surah.name = QStringLiteral("سورة %1").arg(n);
        surah.englishName = QStringLiteral("Surah %1").arg(n);
        surahs.push_back(surah);
    }
    return surahs;
}

// Each index equals the reciter's position, as the browser needs: folder ids are written from the
// index and read back as a position.
QList<ReaderInfo> placeholderReciters(int count)
{
    QList<ReaderInfo> reciters;
    for (int i = 0; i < count; ++i)
        reciters.append(ReaderInfo{i, QStringLiteral("قارئ %1").arg(i), QStringLiteral("reciter_%1").arg(i), {}});
    return reciters;
}

class MediaBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Covers the largest list used here, three reciters, so every name has an English form to
        // be told apart from the Arabic one.
        for (int i = 0; i < 3; ++i)
            ReciterNames::overrides().insert(QStringLiteral("قارئ %1").arg(i),
                                             {QStringLiteral("قارئ %1").arg(i), QStringLiteral("Reciter %1").arg(i)});
    }
    // By default there is a surah to resume; tests of its absence pass an empty
    // MediaBrowserResume.
    MediaBrowser browser(int reciters, const QString& language = QStringLiteral("en"),
                         MediaBrowserResume resume = {true, 2, QStringLiteral("Surah 2")})
    {
        // Built from m_surahs on each call, so a test may edit the list and then ask for a new
        // browser.
        return MediaBrowser(m_surahs, placeholderReciters(reciters), language, kPlayerArt, resume);
    }
    static QStringList ids(const QList<MediaItem>& items)
    {
        QStringList out;
        for (const MediaItem& item : items)
            out << item.id;
        return out;
    }

    // Members are built before SetUp runs, so the guard is already there when the overrides are
    // filled in.
    test::ReciterStateGuard m_guard;
    std::vector<SurahModel> m_surahs = placeholderSurahs();
};

TEST_F(MediaBrowserTest, ChildrenOfEachFolder)
{
    struct Case {
        const char* parent;
        int reciters;
        bool resume;
        QStringList children;
    };
    // The first rows show the missing folder level for one reciter and the missing resume entry.
    // "reciter/x" lists reciter 0's surahs, since text that is no number reads as 0. Leaves,
    // "resume" and unknown ids come back empty.
    const Case cases[] = {
        {"root", 1, true, {"resume", "ayahroot", "surah/0/1", "surah/0/2", "surah/0/3"}},
        {"root", 1, false, {"ayahroot", "surah/0/1", "surah/0/2", "surah/0/3"}},
        {"root", 3, true, {"resume", "ayahroot", "reciter/0", "reciter/1", "reciter/2"}},
        {"ayahroot", 1, true, {"ayahsurah/0/1", "ayahsurah/0/2", "ayahsurah/0/3"}},
        {"ayahroot", 2, true, {"ayahreciter/0", "ayahreciter/1"}},
        {"reciter/1", 3, true, {"surah/1/1", "surah/1/2", "surah/1/3"}},
        {"ayahreciter/2", 3, true, {"ayahsurah/2/1", "ayahsurah/2/2", "ayahsurah/2/3"}},
        {"reciter/x", 3, true, {"surah/0/1", "surah/0/2", "surah/0/3"}},
        {"surah/0/1", 3, true, {}},
        {"resume", 3, true, {}},
        {"elsewhere", 3, true, {}},
    };
    for (const Case& c : cases) {
        const MediaBrowserResume resume = c.resume ? MediaBrowserResume{true, 2, QStringLiteral("Surah 2")}
                                                   : MediaBrowserResume{};
        // Whole lists are compared, so the order of the entries is checked along with their ids.
        EXPECT_EQ(ids(browser(c.reciters, QStringLiteral("en"), resume).children(QString::fromLatin1(c.parent))),
                  c.children)
            << c.parent << " with " << c.reciters << " reciters";
    }
}

TEST_F(MediaBrowserTest, FoldersAndLeavesCarryTheirLabels)
{
    const QList<MediaItem> root = browser(2).children(QStringLiteral("root"));
    // Resume, the ayah folder and two reciters, which puts reciter 1 at position 3.
    ASSERT_EQ(root.size(), 4);
    // The values are id, title, album, artist, an empty one, art, playable and another empty one.
    // The resume entry carries the surah's name as its album.
    EXPECT_EQ(root[0], (MediaItem{QStringLiteral("resume"), QStringLiteral("Continue listening"),
                                  QStringLiteral("Surah 2"), {}, {}, kPlayerArt, true, {}}));
    // Folders are not playable and have neither album nor artist.
    EXPECT_EQ(root[1], (MediaItem{QStringLiteral("ayahroot"), QStringLiteral("Listen ayah by ayah"), {}, {}, {},
                                  kPlayerArt, false, {}}));
    EXPECT_EQ(root[3], (MediaItem{QStringLiteral("reciter/1"), QStringLiteral("Reciter 1"), {}, {}, {}, kPlayerArt,
                                  false, {}}));
    // Reciters without a picture of their own show the player's artwork.
    EXPECT_EQ(browser(2).item(QStringLiteral("ayahsurah/1/3")),
              (MediaItem{QStringLiteral("ayahsurah/1/3"), QStringLiteral("Surah 3"), QStringLiteral("سورة 3"),
                         QStringLiteral("Reciter 1"), {}, kPlayerArt, true, {}}));
}

TEST_F(MediaBrowserTest, ItemsOfIds)
{
    struct Case {
        // The id asked for, which may differ from the item's own: "surah/x/3" comes back as
        // "surah/0/3" because the id is rebuilt from the numbers read.
        const char* id;
        const char* itemId; // none: no item
        const char* title;
        const char* artist;
    };
    const Case cases[] = {
        {"surah/1/2", "surah/1/2", "Surah 2", "Reciter 1"},
        // Surah 200 is not in the list: the first surah stands in.
        {"surah/2/200", "surah/2/200", "Surah 1", "Reciter 2"},
        // What is not a number reads as reciter 0 and surah 1.
        {"surah/x/3", "surah/0/3", "Surah 3", "Reciter 0"},
        {"surah/1/y", "surah/1/1", "Surah 1", "Reciter 1"},
        // No reciter at 9: no artist.
        {"surah/9/2", "surah/9/2", "Surah 2", ""},
        {"ayahsurah/0/1", "ayahsurah/0/1", "Surah 1", "Reciter 0"},
        {"resume", "resume", "Continue listening", ""},
        {"surah/1/2/3", nullptr, "", ""},
        {"surah/1", nullptr, "", ""},
        {"reciter/1", nullptr, "", ""},
        {"ayahroot", nullptr, "", ""},
        {"", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<MediaItem> item = browser(3).item(QString::fromLatin1(c.id));
        // An assertion that ends the test on a mismatch; past it, a missing item is an expected
        // one and the row is done.
        ASSERT_EQ(item.has_value(), c.itemId != nullptr) << c.id;
        if (!item)
            continue;
        EXPECT_EQ(item->id, QString::fromLatin1(c.itemId));
        EXPECT_EQ(item->title, QString::fromLatin1(c.title)) << c.id;
        EXPECT_EQ(item->artist, QString::fromLatin1(c.artist)) << c.id;
        EXPECT_TRUE(item->playable) << c.id;
    }
    // The id is well formed, so only the empty resume data can be the cause of the missing item.
    EXPECT_FALSE(browser(3, QStringLiteral("en"), MediaBrowserResume{}).item(QStringLiteral("resume")))
        << "no last surah, no resume entry";
}

TEST_F(MediaBrowserTest, WhatAnIdStarts)
{
    struct Case {
        const char* id;
        std::optional<MediaBrowserPlay> play;
    };
    // The surah is held within 1 to 114, so 200 becomes 114 while 0 and -4 become 1. The reciter
    // is not checked: "x" becomes 0 and 3 stays 3. Ids are case-sensitive, so "Resume" starts
    // nothing, and neither do folders.
    const Case cases[] = {
        {"resume", PlayResume{}},
        {"surah/2/200", PlaySurah{2, 114}},
        {"surah/x/5", PlaySurah{0, 5}},
        {"surah/1/0", PlaySurah{1, 1}},
        {"ayahsurah/3/7", PlayAyahSurah{3, 7}},
        {"ayahsurah/1/-4", PlayAyahSurah{1, 1}},
        {"surah/1/2/3", std::nullopt},
        {"ayahsurah/1", std::nullopt},
        {"reciter/1", std::nullopt},
        {"root", std::nullopt},
        {"Resume", std::nullopt},
    };
    // playRequest is static: what an id starts does not depend on the surahs or reciters listed.
    for (const Case& c : cases)
        EXPECT_EQ(MediaBrowser::playRequest(QString::fromLatin1(c.id)), c.play) << c.id;
}

TEST_F(MediaBrowserTest, WhichSurahNameLeads)
{
    struct Case {
        const char* language;
        const char* english;
        const char* title;
        const char* album;
    };
    // In each row the two names take opposite places. Where the English name is empty, the Arabic
    // one is the title and the album stays empty.
    const Case cases[] = {
        {"en", "Surah 2", "Surah 2", "سورة 2"},
        {"fr", "Surah 2", "Surah 2", "سورة 2"},
        {"ar", "Surah 2", "سورة 2", "Surah 2"},
        {"ur", "Surah 2", "سورة 2", "Surah 2"},
        {"fa", "Surah 2", "سورة 2", "Surah 2"},
        // Before the reader was shown there is no language: Arabic leads.
        {"", "Surah 2", "سورة 2", "Surah 2"},
        // Without an English name the Arabic one leads in every language.
        {"en", "", "سورة 2", ""},
    };
    for (const Case& c : cases) {
        const QString language = QString::fromLatin1(c.language);
        // The names hold Arabic script and must be read as UTF-8; the language codes are plain
        // ASCII, where Latin-1 gives the same result.
        const QString english = QString::fromUtf8(c.english);
        EXPECT_EQ(CarStrings::surahPrimary(language, QStringLiteral("سورة 2"), english), QString::fromUtf8(c.title))
            << c.language;
        EXPECT_EQ(CarStrings::surahSecondary(language, QStringLiteral("سورة 2"), english), QString::fromUtf8(c.album))
            << c.language;
    }
    // Position 1 holds surah 2. This repeats the rule through the browser, to show that its items
    // follow CarStrings.
    m_surahs[1].englishName.clear();
    EXPECT_EQ(browser(1, QStringLiteral("en")).item(QStringLiteral("surah/0/2"))->title, QStringLiteral("سورة 2"));
    // Put back so that the Arabic title below is chosen by the language and not for want of an
    // English name.
    m_surahs[1].englishName = QStringLiteral("Surah 2");
    EXPECT_EQ(browser(1, QStringLiteral("ar")).item(QStringLiteral("surah/0/2"))->title, QStringLiteral("سورة 2"));
    // The reciter's name follows the language too, although an English form is registered in
    // SetUp.
    EXPECT_EQ(browser(1, QStringLiteral("ar")).item(QStringLiteral("surah/0/2"))->artist, QStringLiteral("قارئ 0"));
}

// The entries' own texts in every language the reader has; any other code gives Arabic.
TEST_F(MediaBrowserTest, ResumeAndAyahByAyahTexts)
{
    struct Case {
        const char* language;
        const char* resume;
        const char* ayahByAyah;
    };
    // Each label is written out in full, so a changed translation has to be changed here as well.
    // The last two rows, a code without texts of its own and no code, repeat the Arabic row.
    const Case cases[] = {
        {"ar", "متابعة الاستماع", "الاستماع آية بآية"},
        {"en", "Continue listening", "Listen ayah by ayah"},
        {"so", "Sii wad dhageysiga", "Dhageyso aayad aayad"},
        {"fr", "Continuer l'écoute", "Écouter verset par verset"},
        {"ko", "계속 듣기", "구절별 듣기"},
        {"ne", "सुन्न जारी राख्नुहोस्", "आयत-आयत सुन्नुहोस्"},
        {"am", "ማዳመጥ ቀጥል", "አንቀጽ በአንቀጽ አዳምጥ"},
        {"fil", "Ipagpatuloy ang pakikinig", "Makinig ayah kada ayah"},
        {"zh", "继续收听", "逐节收听"},
        {"es", "Continuar escuchando", "Escuchar aleya por aleya"},
        {"de", "Weiterhören", "Vers für Vers anhören"},
        {"ru", "Продолжить прослушивание", "Слушать аят за аятом"},
        {"sw", "Endelea kusikiliza", "Sikiliza Aya kwa Aya"},
        {"ms", "Teruskan mendengar", "Dengar ayat demi ayat"},
        {"ha", "Ci gaba da saurara", "Saurara aya-aya"},
        {"fa", "ادامهی شنیدن", "شنیدن آیه به آیه"},
        {"hi", "सुनना जारी रखें", "आयत दर आयत सुनें"},
        {"tr", "Dinlemeye devam", "Ayet ayet dinle"},
        {"bn", "শোনা চালিয়ে যান", "আয়াত ধরে ধরে শুনুন"},
        {"ur", "سننا جاری رکھیں", "آیت بہ آیت سنیں"},
        {"id", "Lanjutkan mendengarkan", "Dengarkan ayat per ayat"},
        {"it", "متابعة الاستماع", "الاستماع آية بآية"},
        {"", "متابعة الاستماع", "الاستماع آية بآية"},
    };
    // Both labels are checked for each language, and the code is printed on failure because the
    // texts alone may not tell which row it was.
    for (const Case& c : cases) {
        EXPECT_EQ(CarStrings::resume(QString::fromLatin1(c.language)), QString::fromUtf8(c.resume)) << c.language;
        EXPECT_EQ(CarStrings::ayahByAyah(QString::fromLatin1(c.language)), QString::fromUtf8(c.ayahByAyah))
            << c.language;
    }
}

} // namespace
} // namespace mushafcore
