/*
 * Connects the registry of installed content packs to the reader features that use them: tafsirs,
 * word meanings, the thematic mushaf and the mushaf prints. Each binding is a process-wide
 * instance whose attach fills callable slots in mushafcore or the print control, then follows
 * ContentRegistry::changed and passes every change on through contentChanged. detach empties a
 * slot only while it still holds this file's own callable type, so a value put there by others
 * survives. Damaged thematic and print packs are uninstalled in the background through the
 * ContentRoot. The print binding also selects a print that has just become installed.
 */
#include "features/mushaf/content_pack_bindings.h"

#include "base/async.h"
#include "base/log.h"
#include "content/content_registry.h"
#include "content/content_json.h"
#include "content/content_root.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/mushaf_print_control.h"

#include "mushafcore/mushaf_print_layout.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_overlays.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/tafsir_packs.h"
#include "mushafcore/thematic_mushaf.h"
#include "mushafcore/word_info_ctrl.h"

#include <QSet>
#include <QWidget>

#include <variant>

namespace zorva {

namespace {

// Distinct callable types, so detach can tell its own slot value from one that
// something else put there since.
struct TafsirPackControl {
    QWidget* operator()(QWidget* context, const mushafcore::TafsirNameModel& entry) const
    {
        return new PackDownloadButton(TafsirPacksBinding::packIdOf(entry), context);
    }
};

// detach does not look for this type: it clears the offer together with the download control.
struct TafsirOffer {
    bool operator()(const mushafcore::TafsirNameModel& entry) const { return TafsirPacksBinding::isOffered(entry); }
};

// The title an installed tafsir pack carries, bounded: it is drawn in one line of the chooser.
struct TafsirPackTitle {
    // Counted in UTF-16 units, after white space has been collapsed.
    static constexpr qsizetype kMaxLength = 120;
    // Turns null when the registry is destroyed, since this callable can stay in its slot longer
    // than that.
    QPointer<ContentRegistry> registry;
    std::optional<QString> operator()(const mushafcore::TafsirNameModel& entry, const QString& languageCode) const
    {
        if (!registry)
            return std::nullopt;
        const std::optional<InstalledPack> pack = registry->packById(TafsirPacksBinding::packIdOf(entry));
        if (!pack)
            return std::nullopt;
        // The requested language is tried first, then Arabic.
        for (const QString& language : {languageCode, QStringLiteral("ar")})
            if (const std::optional<QString> text = textFor(pack->manifest.name, language)) {
                // simplified() also turns line breaks into single spaces, which keeps the title on
                // one line. A title that is blank, or only repeats the file name or the pack id,
                // counts as missing and the next language is tried.
                const QString title = text->simplified();
                if (!title.isEmpty() && title != entry.fileName && title != pack->manifest.id)
                    return title.left(kMaxLength);
            }
        return std::nullopt;
    }
};

// A type of its own, although it holds no state, because detach recognises its slot value by type.
struct WordMeaningControl {
    QWidget* operator()(QWidget* context) const { return new PackDownloadButton(WordMeaningBinding::kPackId, context); }
};

struct ThematicControl {
    QWidget* operator()(QWidget* parent) const { return new PackDownloadButton(ThematicMushafBinding::kPackId, parent); }
};

// Wraps the callback in a named type: detach could not ask a slot for the type of a bare lambda.
// remove must be set, as calling an empty std::function throws.
struct ThematicDamagedHandler {
    std::function<void()> remove;
    void operator()() const { remove(); }
};

struct PrintDamagedHandler {
    std::function<void(const mushafcore::MushafFontArchive&)> remove;
    void operator()(const mushafcore::MushafFontArchive& archive) const { remove(archive); }
};

// Choosing a pack print takes its surah banner and page frame as the reader's own choice.
struct AdoptPrintFrames {
    void operator()(const mushafcore::MushafFontArchive& archive) const
    {
        // With true the palette follows the banner, unlike in ReleasePrintFrames, which passes
        // false.
        mushafcore::SurahFrameChoice::instance().select(mushafcore::SurahFrameStyles::fromName(archive.surahFrame), true);
        mushafcore::PageFrameChoice::instance().select(mushafcore::PageFrameStyles::fromName(archive.pageFrame));
    }
};

// Leaving it gives up only the frames that are still the print's: one the reader
// chose since stays. The palette does not follow a frame given up.
struct ReleasePrintFrames {
    void operator()(const mushafcore::MushafFontArchive& archive) const
    {
        // A frame counts as the print's while the current style equals the one the archive names.
        // Banner and page frame are judged apart, so the reader can keep one and lose the other.
        mushafcore::SurahFrameChoice& surah = mushafcore::SurahFrameChoice::instance();
        if (surah.style() == mushafcore::SurahFrameStyles::fromName(archive.surahFrame))
            surah.select(mushafcore::SurahFrameStyle::standard, false);
        mushafcore::PageFrameChoice& page = mushafcore::PageFrameChoice::instance();
        if (page.style() == mushafcore::PageFrameStyles::fromName(archive.pageFrame))
            page.select(mushafcore::PageFrameStyle::none);
    }
};

struct PrintDownloadControl {
    QWidget* operator()(const mushafcore::MushafFontArchive& archive) const
    {
        // Made without a parent, unlike the other controls, so whoever calls this has to place the
        // button.
        return new PackDownloadButton(MushafPrintBinding::packIdOf(archive));
    }
};

// Works on a binding that was never attached too: disconnecting an empty connection does nothing.
// Both handles are reset, so a second call has no effect.
void stopListening(QPointer<ContentRegistry>& registry, QMetaObject::Connection& listener)
{
    QObject::disconnect(listener);
    listener = {};
    registry = nullptr;
}

} // namespace

TafsirPacksBinding& TafsirPacksBinding::instance()
{
    static TafsirPacksBinding binding;
    return binding;
}

QString TafsirPacksBinding::packIdOf(const mushafcore::TafsirNameModel& entry)
{
    // "arabic-tafsir-01" becomes "tafsir.arabic-tafsir-01". The download button and the title
    // lookup both use this id, so they speak of the same pack.
    return QStringLiteral("tafsir.") + entry.fileName;
}

bool TafsirPacksBinding::isOffered(const mushafcore::TafsirNameModel& entry)
{
    // The whole catalogue less the texts the application carries itself (the English
    // translation and the built-in Arabic tafsir) and the Indonesian translated tafsir.
    static const QSet<QString> offered = [] {
        // Built on the first call and kept, so later calls cost one hash lookup.
        QSet<QString> names;
        for (const char* name : {
                 // Arabic tafsirs
                 "arabic-tafsir-01", "arabic-tafsir-02", "arabic-tafsir-03", "sarmad", "arabic-tafsir-06",
                 "arabic-tafsir-07", "arabic-tafsir-08", "arabic-tafsir-09", "arabic-tafsir-10", "arabic-tafsir-11",
                 "arabic-tafsir-12", "arabic-tafsir-13", "arabic-tafsir-14", "arabic-tafsir-15", "arabic-tafsir-16",
                 "arabic-tafsir-17", "arabic-tafsir-18", "arabic-tafsir-19", "arabic-tafsir-20", "arabic-tafsir-21",
                 "arabic-tafsir-22", "arabic-tafsir-23", "arabic-tafsir-24", "arabic-tafsir-25",
                 // Translations of the meanings
                 "es", "be", "so", "in", "ku", "fr", "am", "fa", "ms", "hi", "ha", "sw", "fil", "ru", "zh", "ko", "ne", "de",
                 // Translated tafsirs
                 "en-tafsir", "tr-tafsir", "ur-tafsir", "id-tafsir", "ur-tafsir-2", "tr-tafsir-2",
                 // Named translations
                 "tr-centre", "ur-translator", "id-complex"})
            names.insert(QString::fromLatin1(name));
        return names;
    }();
    // An exact, case-sensitive match. A tafsir missing from the list is not offered, whatever the
    // registry holds.
    return offered.contains(entry.fileName);
}

void TafsirPacksBinding::attach(ContentRegistry& registry)
{
    // Makes attach repeatable. Without it a second call would overwrite the old connection's
    // handle, and each change would then be handled twice.
    detach();
    m_registry = &registry;
    // The registry is also the context object, so the connection ends with it.
    m_listener = QObject::connect(&registry, &ContentRegistry::changed, &registry, [this] { onContentChanged(); });
    mushafcore::TafsirPacks& packs = mushafcore::TafsirPacks::instance();
    packs.isOffered = TafsirOffer{};
    packs.downloadControl = TafsirPackControl{};
    packs.installedTitle = TafsirPackTitle{.registry = &registry};
    // Comes after the slots are filled, so the refresh can use them. Packs installed before this
    // moment are picked up here, as no further signal announces them.
    packs.contentChanged();
}

void TafsirPacksBinding::detach()
{
    stopListening(m_registry, m_listener);
    // Both slots are this binding's while its download control is.
    mushafcore::TafsirPacks& packs = mushafcore::TafsirPacks::instance();
    if (packs.downloadControl.target<TafsirPackControl>()) {
        packs.downloadControl = nullptr;
        packs.isOffered = nullptr;
    }
    // Tested on its own, because the title slot may have been replaced while the download control
    // was not, or the other way round.
    if (packs.installedTitle.target<TafsirPackTitle>())
        packs.installedTitle = nullptr;
}

void TafsirPacksBinding::onContentChanged()
{
    mushafcore::TafsirPacks::instance().contentChanged();
}

WordMeaningBinding& WordMeaningBinding::instance()
{
    static WordMeaningBinding binding;
    return binding;
}

void WordMeaningBinding::attach(ContentRegistry& registry)
{
    // Drops an earlier registry's listener before the new one is connected.
    detach();
    m_registry = &registry;
    m_listener = QObject::connect(&registry, &ContentRegistry::changed, &registry, [this] { onContentChanged(); });
    mushafcore::WordMeaningPack::instance().downloadControl = WordMeaningControl{};
    mushafcore::WordMeaningPack::instance().contentChanged();
}

void WordMeaningBinding::detach()
{
    stopListening(m_registry, m_listener);
    // A reference, so the assignment below empties the real slot and not a copy.
    auto& slot = mushafcore::WordMeaningPack::instance().downloadControl;
    if (slot.target<WordMeaningControl>())
        slot = nullptr;
}

void WordMeaningBinding::onContentChanged()
{
    mushafcore::WordMeaningPack::instance().contentChanged();
}

ThematicMushafBinding& ThematicMushafBinding::instance()
{
    static ThematicMushafBinding binding;
    return binding;
}

// The literals read as AARRGGBB, so the leading FF makes each colour opaque. The map lives as long
// as the process, and the reference stays valid.
const std::map<QString, QColor>& ThematicMushafBinding::topicColours()
{
    static const std::map<QString, QColor> colours = {
        {QStringLiteral("blue"), QColor::fromRgba(0xFF2F80D1)},   {QStringLiteral("green"), QColor::fromRgba(0xFF2E9E4F)},
        {QStringLiteral("brown"), QColor::fromRgba(0xFF8D5B34)},  {QStringLiteral("yellow"), QColor::fromRgba(0xFFD9A400)},
        {QStringLiteral("purple"), QColor::fromRgba(0xFF8E44AD)}, {QStringLiteral("orange"), QColor::fromRgba(0xFFEA7A12)},
        {QStringLiteral("red"), QColor::fromRgba(0xFFD93A2F)},
    };
    return colours;
}

void ThematicMushafBinding::attach(ContentRoot& root, ContentRegistry& registry)
{
    detach();
    // Kept for removeDamaged, which uninstalls through it.
    m_root = &root;
    m_registry = &registry;
    m_listener = QObject::connect(&registry, &ContentRegistry::changed, &registry, [this] { onContentChanged(); });
    mushafcore::ThematicMushaf& thematic = mushafcore::ThematicMushaf::instance();
    // Set before contentChanged, so whatever that call refreshes already has the colours.
    thematic.topicColours = topicColours();
    thematic.onDamaged = ThematicDamagedHandler{[this] { removeDamaged(); }};
    thematic.downloadControl = ThematicControl{};
    thematic.contentChanged();
}

void ThematicMushafBinding::detach()
{
    // From here on registry changes no longer reach this binding, and with the root cleared a late
    // damage report is ignored.
    stopListening(m_registry, m_listener);
    m_root = nullptr;
    // The colours stay: pages already drawn with them keep meaning the same.
    mushafcore::ThematicMushaf& thematic = mushafcore::ThematicMushaf::instance();
    if (thematic.onDamaged.target<ThematicDamagedHandler>())
        thematic.onDamaged = nullptr;
    if (thematic.downloadControl.target<ThematicControl>())
        thematic.downloadControl = nullptr;
}

void ThematicMushafBinding::onContentChanged()
{
    mushafcore::ThematicMushaf::instance().contentChanged();
}

void ThematicMushafBinding::removeDamaged()
{
    // Reached when a damage report arrives after detach.
    if (!m_root)
        return;
    // The registry's next scan then shows the pack gone, and the feature offers the download again.
    auto remove = [](ContentRoot* root) -> QCoro::Task<> {
        // The root comes in as a parameter because the coroutine keeps its parameters, while
        // captures would die with the lambda when removeDamaged returns. detach does not stop a
        // removal already started, so the root must live until it ends.
        const PackInstallResult result = co_await root->uninstallPack(kPackId);
        // A failure is only logged. The pack is then still installed, and nothing here tries
        // again.
        if (const auto* failed = std::get_if<PackInstallFailed>(&result))
            logLine(QStringLiteral("thematic mushaf: removing the damaged pack failed: ") + failed->message);
    };
    fireAndForget(remove(m_root), QStringLiteral("thematic mushaf"));
}

MushafPrintBinding::MushafPrintBinding()
{
    // The defaults for the two hooks. hasInstance() is asked first, so the question does not reach
    // for a reader that does not exist yet.
    m_hooks.tasmeeOn = [] {
        return mushafcore::QuranCtrl::hasInstance() && mushafcore::QuranCtrl::instance().overlays().tasmeeEnabled();
    };
    m_hooks.select = [](mushafcore::MushafPrint print) {
        // The print is passed as an argument, which copies it into the coroutine. The hook returns
        // at once and the selection finishes later.
        fireAndForget(
            [](mushafcore::MushafPrint chosen) -> QCoro::Task<> { co_await mushafcore::Mushaf1405::instance().select(chosen); }(print),
            QStringLiteral("mushaf print"));
    };
}

MushafPrintBinding& MushafPrintBinding::instance()
{
    static MushafPrintBinding binding;
    return binding;
}

QString MushafPrintBinding::packIdOf(const mushafcore::MushafFontArchive& archive)
{
    return archive.packId();
}

// root may be null: downloads and frames work as usual, but removeDamaged then does nothing.
void MushafPrintBinding::attach(ContentRoot* root, ContentRegistry& registry)
{
    detach();
    m_root = root;
    m_registry = &registry;
    m_listener = QObject::connect(&registry, &ContentRegistry::changed, &registry, [this] { onContentChanged(); });
    // This slot belongs to the print control, not to Mushaf1405, so it is filled and cleared apart
    // from the hooks below.
    MushafPrintControl::downloadControl() = PrintDownloadControl{};
    mushafcore::Mushaf1405::Hooks& hooks = mushafcore::Mushaf1405::instance().hooks();
    hooks.removeDamaged = PrintDamagedHandler{[this](const mushafcore::MushafFontArchive& archive) { removeDamaged(archive); }};
    hooks.adoptFrames = AdoptPrintFrames{};
    hooks.releaseFrames = ReleasePrintFrames{};
    // Packs installed before start are only marked, never chosen.
    mushafcore::Mushaf1405::instance().contentChanged();
}

void MushafPrintBinding::detach()
{
    stopListening(m_registry, m_listener);
    m_root = nullptr;
    auto& slot = MushafPrintControl::downloadControl();
    if (slot.target<PrintDownloadControl>())
        slot = nullptr;
    // Each hook is tested by its own type, so replacing one from outside does not keep the others
    // from being cleared.
    mushafcore::Mushaf1405::Hooks& hooks = mushafcore::Mushaf1405::instance().hooks();
    if (hooks.removeDamaged.target<PrintDamagedHandler>())
        hooks.removeDamaged = nullptr;
    if (hooks.adoptFrames.target<AdoptPrintFrames>())
        hooks.adoptFrames = nullptr;
    if (hooks.releaseFrames.target<ReleasePrintFrames>())
        hooks.releaseFrames = nullptr;
}

void MushafPrintBinding::removeDamaged(const mushafcore::MushafFontArchive& archive)
{
    if (!m_root)
        return;
    // The registry's scan after the removal shows the print gone, and the settings offer its download again.
    auto remove = [](ContentRoot* root, const mushafcore::MushafFontArchive* damaged) -> QCoro::Task<> {
        // The archive is passed by address and read again after the wait, so it must outlive the
        // removal.
        const PackInstallResult result = co_await root->uninstallPack(packIdOf(*damaged));
        if (const auto* failed = std::get_if<PackInstallFailed>(&result)) {
            logLine(QStringLiteral("mushaf print: removing the damaged pack failed: ") + failed->message);
            // damagedRemoved is skipped, because the pack has not been removed.
            co_return;
        }
        mushafcore::Mushaf1405::instance().damagedRemoved(*damaged);
    };
    fireAndForget(remove(m_root, &archive), QStringLiteral("mushaf print"));
}

// Finds prints that became installed by comparing the state before and after the refresh, and
// selects at most one.
void MushafPrintBinding::onContentChanged()
{
    mushafcore::Mushaf1405& prints = mushafcore::Mushaf1405::instance();
    // The order is the priority. If both prints appear in one change, the first is selected and
    // the loop ends.
    const mushafcore::MushafFontArchive* order[] = {&mushafcore::MushafFontArchive::madinah1405(),
                                                    &mushafcore::MushafFontArchive::madinah1421()};
    // Has to be read before contentChanged, which refreshes what installedOf reports. Read
    // afterwards, both sides would be equal and no print would look new.
    bool before[2];
    for (int i = 0; i < 2; ++i)
        before[i] = prints.installedOf(*order[i]);
    prints.contentChanged();
    // While tasmee is on the reader's print is left alone. A print that arrives meanwhile is not
    // selected later either: at the next change it already counts as installed.
    if (m_hooks.tasmeeOn && m_hooks.tasmeeOn())
        return;
    // A print the user has just installed is what they mean to read; the 1405 print first.
    for (int i = 0; i < 2; ++i) {
        // With {true, false} before and {true, true} after, the second print is selected. A print
        // that was removed (true, then false) selects nothing.
        if (!before[i] && prints.installedOf(*order[i])) {
            if (m_hooks.select)
                m_hooks.select(order[i]->print);
            return;
        }
    }
}

} // namespace zorva
