// Every tile the home screen offers, as a new user meets it on the content the set-up
// installs and nothing more: each opens a screen with something on it, or a state that
// says honestly what is missing (not installed, with the way to bring it; not in this
// version, for a feature this version has no screen for). A "could not be loaded" for
// content that is simply not there, an empty window, a raw id, a Latin word on an
// Arabic screen or an Arabic one on an English screen is a fault. Every tile in Arabic,
// then in English, with a picture of each and of each category window.

#include "flows/flow_support.h"

#include "app/home/category_window.h"
#include "app/home/home_shell.h"
#include "app/home/service_card.h"
#include "app/home/service_categories.h"
#include "base/async.h"
#include "features/content_status/content_missing.h"
#include "l10n/app_localizations.h"
#include "services/app_settings.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>

namespace tiles83_flow {

using namespace zorva;

namespace {

void tiles83Fault(const QString& id, const QString& kind, const QString& what)
{
    flow::check(false, id + u" ("_qs + flow::lang() + u"): "_qs + kind + u": "_qs + what);
}

// Whether the screen still shows its waiting ring.
bool tiles83Waiting(QWidget* root)
{
    for (ZorvaProgressRing* ring : root->findChildren<ZorvaProgressRing*>())
        if (ring->isVisibleTo(root))
            return true;
    return false;
}

// The texts a user sees under `root`: labels, buttons, fields' hints.
QStringList tiles83Texts(QWidget* root)
{
    QStringList texts;
    const auto add = [&](QWidget* widget, const QString& text) {
        if (widget->isVisibleTo(root) && !text.trimmed().isEmpty())
            texts << text.trimmed();
    };
    for (ZorvaText* text : root->findChildren<ZorvaText*>())
        add(text, text->text());
    for (QLabel* label : root->findChildren<QLabel*>())
        add(label, label->text());
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        add(button, button->text());
    for (QLineEdit* field : root->findChildren<QLineEdit*>())
        add(field, field->placeholderText());
    return texts;
}

// What a tile brought: the page it pushed or the dialog it opened.
QWidget* tiles83Opened()
{
    if (ZorvaDialog* dialog = flow::topDialog())
        if (!qobject_cast<CategoryWindow*>(dialog->content()))
            return dialog;
    ZorvaNavigator* navigator = flow::homeNavigator();
    if (navigator && navigator->depth() > 1)
        return navigator->top();
    return nullptr;
}

// Back to the bare home screen, as the user gets there: Escape closes a dialog, the
// title bar's back arrow takes a page off.
bool tiles83BackHome()
{
    for (int i = 0; i < 6 && flow::topDialog(); ++i) {
        flow::closeTopDialog();
        flow::waitFor([] { return flow::topDialog() == nullptr; }, 3000);
    }
    if (ZorvaNavigator* navigator = flow::homeNavigator(); navigator && navigator->depth() > 1)
        navigator->popToHome();
    return flow::waitFor([] {
        ZorvaNavigator* navigator = flow::homeNavigator();
        return !flow::topDialog() && navigator && navigator->depth() == 1;
    }, 10000);
}

// The card holding the feature `id` and the feature's place in it, as the home shows them now.
std::pair<ServiceCard*, int> tiles83Find(const QString& id)
{
    for (ServiceCard* card : flow::home()->serviceCards())
        for (int i = 0; i < int(card->features().size()); ++i)
            if (card->features()[size_t(i)].id == id)
                return {card, i};
    return {nullptr, -1};
}

// Looks at what one tile opened.
void tiles83Judge(const QString& id, QWidget* opened, bool hasScreen)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = flow::lang() == u"ar";
    QStringList texts;
    // A screen fills in once its content is read, which a sanitized build on a loaded
    // machine takes seconds to do; its waiting ring shows until then. What it says
    // then is what is judged.
    flow::waitFor([&] { return !tiles83Waiting(opened) && (texts = tiles83Texts(opened)).size() >= 2; });
    flow::settle(500);
    texts = tiles83Texts(opened);
    flow::say(u"tile "_qs + id + u" ("_qs + flow::lang() + u"): "_qs + texts.mid(0, 12).join(u" | "_qs));
    // A page's bar or a notice's heading alone is an empty window.
    if (texts.size() < 2)
        return tiles83Fault(id, u"empty"_qs, u"the window shows no more than its title"_qs);

    const bool notInVersion = texts.contains(l10n.featNotInThisVersion());
    if (notInVersion && hasScreen)
        tiles83Fault(id, u"unavailable"_qs, u"says it is not in this version though it has a screen"_qs);
    if (notInVersion)
        flow::say(u"tile "_qs + id + u": not in this version"_qs);
    bool notInstalled = false;
    for (ContentNotInstalledView* view : opened->findChildren<ContentNotInstalledView*>())
        notInstalled = notInstalled || view->isVisibleTo(opened);
    if (notInstalled)
        flow::say(u"tile "_qs + id + u": not installed, with what brings it"_qs);

    static const QRegularExpression failedEn(u"could not be (loaded|read)"_qs, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rawId(u"^[a-z]+(_[a-z]+)+$"_qs);
    static const QRegularExpression latinWord(u"[A-Za-z]{2,}"_qs);
    static const QRegularExpression arabicLetter(u"[\\x{0621}-\\x{064A}]"_qs);
    for (const QString& text : texts) {
        if (text.contains(failedEn) || text.startsWith(u"تعذّر"_qs) || text.startsWith(u"تعذر"_qs))
            tiles83Fault(id, u"failed"_qs, u"\""_qs + text + u"\" on a fresh folder, where nothing is broken"_qs);
        if (rawId.match(text).hasMatch())
            tiles83Fault(id, u"raw id"_qs, u"shows \""_qs + text + u'"');
        if (arabic && latinWord.match(text).hasMatch())
            tiles83Fault(id, u"latin"_qs, u"a Latin word on the Arabic screen: \""_qs + text + u'"');
        // The Quran quoted between its ornate brackets is the mushaf's own text in every language.
        static const QRegularExpression quranQuote(u"\\x{FD3F}[^\\x{FD3E}]*\\x{FD3E}"_qs);
        if (!arabic && QString(text).remove(quranQuote).contains(arabicLetter))
            tiles83Fault(id, u"arabic"_qs, u"an Arabic word on the English screen: \""_qs + text + u'"');
    }
}

void tiles83OneLanguage(const QSet<QString>& withScreens)
{
    QStringList ids;
    for (ServiceCard* card : flow::home()->serviceCards())
        for (const AppFeature& feature : card->features())
            ids << feature.id;
    flow::check(ids.size() > 20, u"the home offers its tiles ("_qs + QString::number(ids.size()) + u')');
    flow::say(u"tiles ("_qs + flow::lang() + u"): "_qs + ids.join(u", "_qs));
    QSet<const ServiceCard*> pictured;
    for (const QString& id : ids) {
        auto [card, index] = tiles83Find(id);
        flow::check(card != nullptr, u"the home still holds "_qs + id);
        if (!card)
            continue;
        QTest::mouseClick(card->tapArea(), Qt::LeftButton);
        if (card->features().size() > 1) {
            CategoryWindow* category = nullptr;
            flow::waitFor([&] { return (category = flow::shown<CategoryWindow>()) != nullptr; }, 10000);
            flow::check(category != nullptr, u"the category window of "_qs + id + u" opens"_qs);
            if (!category)
                continue;
            // Each category window once, for its tiles' titles.
            if (!pictured.contains(card)) {
                pictured.insert(card);
                flow::settle(250);
                flow::picture(flow::lang() + u"-category-"_qs + card->category().id);
            }
            QTest::mouseClick(category->tiles().at(index)->tapArea(), Qt::LeftButton);
        }
        QWidget* opened = nullptr;
        flow::waitFor([&] { return (opened = tiles83Opened()) != nullptr; }, 15000);
        if (!opened) {
            tiles83Fault(id, u"dead"_qs, u"the tile opens nothing"_qs);
            tiles83BackHome();
            continue;
        }
        tiles83Judge(id, opened, withScreens.contains(id));
        flow::picture(flow::lang() + u'-' + id);
        flow::check(tiles83BackHome(), u"back on the home screen from "_qs + id);
    }
}

void tiles83()
{
    flow::waitForHome();
    const QHash<QString, FeatureOpener> openers = homeFeatureOpeners();
    const QSet<QString> withScreens(openers.keyBegin(), openers.keyEnd());

    flow::check(flow::lang() == u"ar", u"the interface starts in Arabic"_qs);
    tiles83OneLanguage(withScreens);

    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    flow::check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    tiles83OneLanguage(withScreens);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tiles83", tiles83);

} // namespace tiles83_flow
