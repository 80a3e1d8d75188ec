// The occasions of revelation and the topical search as a user meets them, from
// their home entries, over packs of placeholder content that an earlier download
// left in this user's pack folder: the surah list, a surah's narrations, the topics,
// a search that falls back to the ayat, and a topic's verses; in Arabic, then in English.

#include "flows/flow_support.h"
#include "support/placed_pack.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/asbab/asbab_screen.h"
#include "features/quran_topics/quran_topics_screen.h"
#include "services/app_settings.h"
#include "support/gzip_bytes.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_navigator.h"

#include <QLineEdit>
#include <QTest>

namespace occasions57_flow {

using namespace zorva;

namespace {

// Ayah 6 comes twice and ahead of ayah 2, so the records are neither unique per ayah nor sorted.
// Two texts carry inline markup and the last is plain.
const char* kOccasionsBook = R"([
    {"sura": 2, "aya": 6, "text": "<strong>First</strong> placeholder report<br><span class=\"grade\">Sound chain</span>"},
    {"sura": 2, "aya": 2, "text": "Placeholder with <span class=\"book-ayah\">a quoted phrase</span> inside"},
    {"sura": 2, "aya": 6, "text": "Second placeholder report"}
])";

// Item f1 has a note and f2 has none. The second topic points at 2:300, past the surah's last
// ayah, 286, so it names no real verse; this flow lists that topic but never opens it.
const char* kTopicsSeed = R"({"sections": [
    {"id": "first", "order": 1, "titleAr": "موضوع تجريبي أول", "titleEn": "First placeholder topic", "items": [
        {"id": "f1", "surah": 1, "ayah": 2, "note": "ملاحظة تجريبية"},
        {"id": "f2", "surah": 2, "ayah": 255}]},
    {"id": "second", "order": 2, "titleAr": "موضوع تجريبي ثان", "titleEn": "Second placeholder topic", "items": [
        {"id": "s1", "surah": 2, "ayah": 300}]}
]})";
// Notes are keyed by item id, not by topic: "f1" matches the item inside topic "first". Items f2
// and s1 have no entry here.
const char* kTopicsEnglish = R"({"items": {"f1": {"note": "A placeholder note"}}})";

// Polls until the navigator's top screen is a T. Each poll overwrites the result, so a wait that
// runs out leaves null, not an earlier screen of another type; callers test for null before use.
template <typename T>
T* topOf()
{
    T* top = nullptr;
    flow::waitFor([&] { return (top = flow::homeNavigator() ? qobject_cast<T*>(flow::homeNavigator()->top()) : nullptr); });
    return top;
}

void back()
{
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
}

// `lang` only goes into the picture names. The caller must have switched the interface to that
// language beforehand.
void occasions(const QString& lang)
{
    auto* screen = flow::openFromHome<AsbabScreen>(u"asbab_nuzul"_qs);
    flow::check(screen != nullptr, u"the occasions of revelation open from home"_qs);
    if (!screen)
        return;
    // The list gets up to 60 s to load; the click on surah 2 needs its button to exist.
    flow::check(flow::waitFor([&] { return screen->body() == AsbabScreen::Body::loaded; }, 60000),
                u"the surahs are listed"_qs);
    flow::settle();
    flow::picture(u"asbab-list-"_qs + lang);
    flow::click(flow::shownButton(screen, u"asbabSurah_2"_qs), u"al-Baqarah"_qs);
    auto* surah = topOf<AsbabSurahScreen>();
    flow::check(surah != nullptr, u"al-Baqarah's narrations open"_qs);
    if (surah) {
        // The name ends in the ayah number, so this proves that ayah 6 has a widget, not that both
        // of its reports are shown.
        flow::check(surah->findChild<QWidget*>(u"asbabNarration_6"_qs) != nullptr, u"the narrations of 2:6 are there"_qs);
        flow::settle();
        flow::picture(u"asbab-surah-"_qs + lang);
        back();
    }
    // Leaves the surah list. With the narrations open, two pops are made, one for each screen; if
    // they never opened, only this one runs, so home is not popped.
    back();
}

void topics(const QString& lang)
{
    auto* screen = flow::openFromHome<QuranTopicsScreen>(u"topical_quran_search"_qs);
    flow::check(screen != nullptr, u"the topical search opens from home"_qs);
    if (!screen)
        return;
    flow::check(flow::waitFor([&] { return screen->body() == QuranTopicsScreen::Body::topics; }, 60000),
                u"the topics are listed"_qs);
    flow::settle();
    flow::picture(u"topics-"_qs + lang);
    // Typed as an input method hands it over: QTest's keys are ASCII only.
    screen->field()->setFocus();
    // The phrase is in neither topic's title, which is what moves the body from topics to verses.
    // It is part of 1:2.
    screen->field()->insert(u"رب العالمين"_qs);
    flow::check(flow::waitFor([&] { return screen->body() == QuranTopicsScreen::Body::verses; }),
                u"a phrase that names no topic finds the ayat"_qs);
    flow::settle();
    flow::picture(u"topics-verses-"_qs + lang);
    // The topics must be back before the next step, which looks up a topic's tile and clicks it.
    QTest::keyClick(screen, Qt::Key_Escape);
    flow::check(flow::waitFor([&] { return screen->body() == QuranTopicsScreen::Body::topics; }),
                u"Escape clears the search"_qs);
    flow::settle();
    auto* tile = screen->findChild<ZorvaActionTile*>(u"quranTopic_first"_qs);
    // A tile that was not found is passed on as null, not dereferenced here.
    flow::click(tile ? tile->tapArea() : nullptr, u"the first topic"_qs);
    auto* topic = topOf<QuranTopicScreen>();
    flow::check(topic != nullptr, u"the topic's verses open"_qs);
    if (topic) {
        flow::settle();
        flow::picture(u"topic-"_qs + lang);
        back();
    }
    back();
}

// The order matters: packs are placed, then scanned, then seen by the registry, and only then are
// the screens opened.
void occasions57()
{
    using flow::check;
    flow::waitForHome();
    ContentRoot* root = flow::contentRoot();
    if (!root)
        return flow::quitFromTheMenu();
    // The book is compressed to match its .gz name; the topics files below are placed as plain
    // JSON.
    check(zorva::test::placeInstalledPack(*root, u"quran.asbab"_qs, {u"quran"_qs},
                                   {{u"quran/asbab.json.gz"_qs, test::gzipBytes(kOccasionsBook)}}),
          u"the occasions pack is in place"_qs);
    check(zorva::test::placeInstalledPack(*root, u"library.topics"_qs, {u"library"_qs},
                                   {{u"library/quran_topics_seed.json"_qs, QByteArray(kTopicsSeed)},
                                    {u"library/content/quran_topics.en.json"_qs, QByteArray(kTopicsEnglish)}}),
          u"the topics pack is in place"_qs);
    // The scan is started without being awaited, so its end is seen only through the polling
    // below.
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    // An id may resolve to something other than a file; only FileContent counts as found here.
    const auto fromPack = [root](const QString& id) {
        const std::optional<ContentRef> found = root->locate(id);
        return found && std::holds_alternative<FileContent>(*found);
    };
    check(flow::waitFor([&] { return fromPack(u"library/quran_topics_seed.json"_qs) && fromPack(u"quran/asbab.json.gz"_qs); }),
          u"the registry finds both packs"_qs);
    flow::settle();

    occasions(u"ar"_qs);
    topics(u"ar"_qs);

    // The change is not awaited either. The second round starts once the language code reads "en"
    // and the interface has had a longer settle, so that its pictures show English.
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    occasions(u"en"_qs);
    topics(u"en"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("occasions57", occasions57);

} // namespace occasions57_flow
