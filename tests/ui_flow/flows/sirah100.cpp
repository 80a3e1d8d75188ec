// The sirah, prophetic medicine and the fatwa directory as a user meets them, over
// a pack of placeholder content placed in the content folder: the sirah is browsed
// era by era and searched, a medicine card is saved and unsaved, and a fatwa
// question goes to a site's search page (a recording opener stands for the
// browser). In Arabic, then in English.

#include "flows/flow_support.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/fatwa/fatwa_screen.h"
#include "features/prophetic_medicine/prophetic_medicine_screen.h"
#include "features/seerah/seerah_screen.h"
#include "support/placed_pack.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace sirah100_flow {

using namespace zorva;

namespace {

// The flow leans on several details here. Madinah is the third era with one year, d1; "gamma"
// occurs only in year m2 of another era; and the battles table has one row. Changing any of them
// means changing the checks in sirahIn().
const char* kFlowEvents = R"({"lineage": "Placeholder lineage", "birth": "Placeholder birth 570",
  "death": "Placeholder passing", "compiler": "Placeholder compiler",
  "eras": [
    {"id": "before", "years": [{"id": "b1", "label": "Year 40", "events": [{"t": "Placeholder event alpha", "n": "Placeholder note"}]}]},
    {"id": "makkah", "years": [{"id": "m1", "label": "Year 41", "events": [{"t": "Placeholder event beta"}]},
                               {"id": "m2", "label": "Year 42", "events": [{"t": "Placeholder event gamma"}]}]},
    {"id": "madinah", "years": [{"id": "d1", "label": "Year 53", "events": [{"t": "Placeholder event delta"}]}]}],
  "tables": [{"id": "battles", "rows": [{"name": "Placeholder expedition", "cells": ["2"]}]}]})";

// Row 0 refers to the single row of the battles table in the events above, so clicking that row
// has a text to open.
const char* kFlowBattles = R"({"source": {"book": "Placeholder book", "author": "Placeholder author"},
  "battles": [{"row": 0, "heading": "Placeholder heading", "paragraphs": [{"t": "Placeholder quote", "p": "12", "pe": "13"}]}]})";

// Both cards share one section, so opening it lists them together. m1 comes first, and it is the
// id medicineIn() looks for among the saved cards.
const char* kFlowMedicine = R"({"entries": [
  {"id": "m1", "section": "intro", "name": "Placeholder card one", "sub": "Placeholder subtitle", "body": "Placeholder body one"},
  {"id": "m2", "section": "intro", "name": "Placeholder card two", "body": "Placeholder body two"}]})";

// The id lajna becomes part of the search button's name, fatwaSearch_lajna, and {q} marks where
// the question goes in the address.
const char* kFlowFatwa = R"({"askUrl": "https://ifta.example.org/", "sources": [
  {"id": "lajna", "name": "Placeholder committee", "url": "https://committee.example.org/",
   "search": "https://committee.example.org/search?q={q}"}]})";

// Shared by the opener set in sirah100(), which adds to it, and by fatwaIn(), which clears and
// reads it.
QStringList& browsed()
{
    static QStringList addresses;
    return addresses;
}

// The files are written first and the registry scanned after, because the scan is what makes the
// pack known to the content root. Every screen in this flow reads from it, so the caller goes no
// further on false.
bool placeContent()
{
    ContentRoot* root = flow::contentRoot();
    flow::check(root != nullptr, u"the content root is there"_qs);
    if (!root)
        return false;
    const bool placed = test::placeInstalledPack(
        *root, u"library.placeholder"_qs, {u"library"_qs},
        {{u"library/seerah_events.json"_qs, QByteArray(kFlowEvents)},
         {u"library/seerah_battles.json"_qs, QByteArray(kFlowBattles)},
         {u"library/prophetic_medicine.json"_qs, QByteArray(kFlowMedicine)},
         {u"library/fatwa_sources.json"_qs, QByteArray(kFlowFatwa)}});
    flow::check(placed, u"the library pack is in place"_qs);
    // The scan runs on its own and its result is not awaited here. providesPrefix() turning true
    // is the sign that it has found the pack.
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    flow::check(flow::waitFor([root] { return root->providesPrefix(u"library"_qs); }),
                u"the registry finds the library pack"_qs);
    flow::settle();
    return placed;
}

// Pops until one route is left, which is home. This suits each part whatever its depth: the sirah
// part ends with more pages open than the fatwa part. The short pause lets each pop finish before
// the next.
void popToHome()
{
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        while (navigator->routeNames().size() > 1) {
            navigator->pop();
            flow::settle(150);
        }
}

void sirahIn(const QString& lang)
{
    auto* screen = flow::openFromHome<SeerahScreen>(u"prophet_seerah_events"_qs);
    flow::check(screen != nullptr, u"the sirah opens from home"_qs);
    if (!screen)
        return;
    flow::check(flow::waitFor([&] { return screen->timeline() != nullptr; }), u"the timeline loads"_qs);
    flow::settle();
    flow::picture(u"sirah-first-era-"_qs + lang);
    // Eras are numbered from 0 in the order of the content: before is 0, makkah 1, madinah 2.
    flow::click(flow::shownButton(screen, u"seerahEra_2"_qs), u"the Madinan period"_qs);
    flow::check(flow::waitFor([&] { return screen->selectedEra() == 2; }), u"the last era is chosen"_qs);
    flow::settle();
    // The size is tested first, so [0] is not read from an empty list.
    flow::check(screen->shownYears().size() == 1 && screen->shownYears()[0].id == u"d1", u"its year is shown"_qs);
    flow::picture(u"sirah-last-era-"_qs + lang);
    QLineEdit* field = screen->searchField();
    field->setFocus();
    // Real key presses go to the field one by one, so the search runs as it does for someone
    // typing. The result m2 belongs to makkah while madinah is still the chosen era, which shows
    // the search covers all of them.
    QTest::keyClicks(field, u"gamma"_qs);
    flow::check(flow::waitFor([&] { return screen->shownYears().size() == 1 && screen->shownYears()[0].id == u"m2"; }),
                u"the search finds the event of another era"_qs);
    flow::settle();
    flow::picture(u"sirah-search-"_qs + lang);
    // The era chosen before the search must have been kept, so d1 comes back. value(0) gives a
    // default year while the list is empty, where [0] would read out of range during the polling.
    QTest::keyClick(field, Qt::Key_Escape);
    flow::check(flow::waitFor([&] { return field->text().isEmpty() && screen->shownYears().value(0).id == u"d1"; }),
                u"Escape clears the search and shows the era chosen before"_qs);
    flow::click(flow::shownButton(screen, u"seerahTablesAction"_qs), u"Sirah tables"_qs);
    flow::settle();
    // The tables open as a page of their own, so the row is looked up in the navigator's top page
    // and not in the sirah screen.
    flow::click(flow::shownButton(flow::homeNavigator()->top(), u"seerahBattleRow"_qs), u"the expedition"_qs);
    flow::settle(600);
    flow::picture(u"sirah-battle-"_qs + lang);
    popToHome();
}

// The contents screen stays open under the section's page. The card is pressed on the section, but
// the saved set is read from the contents screen, so both must agree on it.
void medicineIn(const QString& lang)
{
    auto* screen = flow::openFromHome<PropheticMedicineScreen>(u"prophetic_medicine"_qs);
    flow::check(screen != nullptr, u"prophetic medicine opens from home"_qs);
    if (!screen)
        return;
    // entries() tests false until the content is loaded, so it is checked before it is looked
    // into.
    flow::check(flow::waitFor([&] { return screen->entries() && !screen->entries()->isEmpty(); }), u"the cards load"_qs);
    flow::settle();
    flow::picture(u"medicine-contents-"_qs + lang);
    flow::click(flow::shownButton(screen, u"medicineSectionTile"_qs), u"the first section"_qs);
    auto* part = flow::awaitWidget<PropheticMedicinePartScreen>();
    flow::check(part != nullptr, u"the section opens"_qs);
    if (!part)
        return;
    flow::settle();
    PropheticMedicineEntryCard* card = part->shownCards().value(0);
    flow::click(card->findChild<ZorvaInkWell*>(u"medicineCardToggle"_qs), u"the first card"_qs);
    // The save button can be used only once the card is open, so the flow waits for it to be both
    // visible and enabled before clicking.
    flow::check(flow::waitFor([&] { return card->saveButton()->isVisible() && card->saveButton()->isEnabled(); }),
                u"the card opens with its save button"_qs);
    flow::click(card->saveButton(), u"Save card"_qs);
    flow::check(flow::waitFor([&] { return screen->saved().contains(u"m1"_qs); }), u"the card is saved"_qs);
    flow::settle();
    flow::picture(u"medicine-saved-"_qs + lang);
    // Besides testing the removal, this puts the card back as it was found. The English pass can
    // then save m1 again with the same first click instead of removing it.
    flow::click(card->saveButton(), u"Remove from saved"_qs);
    flow::check(flow::waitFor([&] { return !screen->saved().contains(u"m1"_qs); }), u"the card is unsaved"_qs);
    flow::settle();
    flow::picture(u"medicine-unsaved-"_qs + lang);
    popToHome();
}

void fatwaIn(const QString& lang)
{
    auto* screen = flow::openFromHome<FatwaScreen>(u"fatwa"_qs);
    flow::check(screen != nullptr, u"the fatwa directory opens from home"_qs);
    if (!screen)
        return;
    flow::check(flow::waitFor([&] { return screen->directory().has_value(); }), u"the websites load"_qs);
    flow::settle();
    screen->queryField()->setFocus();
    QTest::keyClicks(screen->queryField(), u"placeholder question"_qs);
    // Without this, the address recorded in the Arabic pass would satisfy the wait below in the
    // English one, even if the click did nothing.
    browsed().clear();
    flow::click(flow::shownButton(screen, u"fatwaSearch_lajna"_qs), u"Search Placeholder committee"_qs);
    // The wait for an entry comes first because last() must not be called on an empty list.
    // "placeholder question" has to arrive as placeholder+question, with the space encoded for a
    // query.
    flow::check(flow::waitFor([] { return !browsed().isEmpty(); }) &&
                    browsed().last() == u"https://committee.example.org/search?q=placeholder+question",
                u"the question opens the site's search page"_qs);
    flow::settle();
    flow::picture(u"fatwa-"_qs + lang);
    popToHome();
}

void sirah100()
{
    flow::waitForHome();
    // Replaced before any screen opens, so no address from this flow reaches a real browser. The
    // lambda captures nothing, so the coroutine depends on no closure, and true reports the
    // address as opened.
    BrowserLink::opener() = [](const QString& address) -> QCoro::Task<bool> {
        browsed() << address;
        co_return true;
    };
    if (!placeContent())
        return;
    // Content is placed once for both languages, but each part opens its screens anew after the
    // switch.
    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        sirahIn(lang);
        medicineIn(lang);
        fatwaIn(lang);
    }
    // Goes back to the language the loop started with before the app is closed.
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("sirah100", sirah100);

} // namespace sirah100_flow
