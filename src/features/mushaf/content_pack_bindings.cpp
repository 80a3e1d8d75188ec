#include "features/mushaf/content_pack_bindings.h"

#include "base/async.h"
#include "base/log.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/mushaf_print_control.h"

#include "mushafcore/mushaf_print_layout.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_overlays.h"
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

struct TafsirOffer {
    bool operator()(const mushafcore::TafsirNameModel& entry) const { return TafsirPacksBinding::isOffered(entry); }
};

struct WordMeaningControl {
    QWidget* operator()(QWidget* context) const { return new PackDownloadButton(WordMeaningBinding::kPackId, context); }
};

struct ThematicDamagedHandler {
    std::function<void()> remove;
    void operator()() const { remove(); }
};

struct PrintDownloadControl {
    QWidget* operator()(const mushafcore::MushafFontArchive& archive) const
    {
        return new PackDownloadButton(MushafPrintBinding::packIdOf(archive));
    }
};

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
    return QStringLiteral("tafsir.") + entry.fileName;
}

bool TafsirPacksBinding::isOffered(const mushafcore::TafsirNameModel& entry)
{
    // The translations of the meanings other than the English one, which ships with the application.
    static const QSet<QString> offered = {
        QStringLiteral("es"), QStringLiteral("be"), QStringLiteral("so"), QStringLiteral("in"), QStringLiteral("ku"),
        QStringLiteral("fr"), QStringLiteral("am"), QStringLiteral("fa"), QStringLiteral("ms"), QStringLiteral("hi"),
        QStringLiteral("ha"), QStringLiteral("sw"), QStringLiteral("fil"), QStringLiteral("ru"), QStringLiteral("zh"),
        QStringLiteral("ko"), QStringLiteral("ne"), QStringLiteral("de"),
    };
    return offered.contains(entry.fileName);
}

void TafsirPacksBinding::attach(ContentRegistry& registry)
{
    detach();
    m_registry = &registry;
    m_listener = QObject::connect(&registry, &ContentRegistry::changed, &registry, [this] { onContentChanged(); });
    mushafcore::TafsirPacks& packs = mushafcore::TafsirPacks::instance();
    packs.isOffered = TafsirOffer{};
    packs.downloadControl = TafsirPackControl{};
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
    detach();
    m_registry = &registry;
    m_listener = QObject::connect(&registry, &ContentRegistry::changed, &registry, [this] { onContentChanged(); });
    mushafcore::WordMeaningPack::instance().downloadControl = WordMeaningControl{};
    mushafcore::WordMeaningPack::instance().contentChanged();
}

void WordMeaningBinding::detach()
{
    stopListening(m_registry, m_listener);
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
    m_root = &root;
    m_registry = &registry;
    m_listener = QObject::connect(&registry, &ContentRegistry::changed, &registry, [this] { onContentChanged(); });
    mushafcore::ThematicMushaf& thematic = mushafcore::ThematicMushaf::instance();
    thematic.topicColours = topicColours();
    thematic.onDamaged = ThematicDamagedHandler{[this] { removeDamaged(); }};
    thematic.contentChanged();
}

void ThematicMushafBinding::detach()
{
    stopListening(m_registry, m_listener);
    m_root = nullptr;
    // The colours stay: pages already drawn with them keep meaning the same.
    auto& slot = mushafcore::ThematicMushaf::instance().onDamaged;
    if (slot.target<ThematicDamagedHandler>())
        slot = nullptr;
}

void ThematicMushafBinding::onContentChanged()
{
    mushafcore::ThematicMushaf::instance().contentChanged();
}

void ThematicMushafBinding::removeDamaged()
{
    if (!m_root)
        return;
    // The registry's next scan then shows the pack gone, and the feature offers the download again.
    auto remove = [](ContentRoot* root) -> QCoro::Task<> {
        const PackInstallResult result = co_await root->uninstallPack(kPackId);
        if (const auto* failed = std::get_if<PackInstallFailed>(&result))
            logLine(QStringLiteral("thematic mushaf: removing the damaged pack failed: ") + failed->message);
    };
    fireAndForget(remove(m_root), QStringLiteral("thematic mushaf"));
}

MushafPrintBinding::MushafPrintBinding()
{
    m_hooks.tasmeeOn = [] {
        return mushafcore::QuranCtrl::hasInstance() && mushafcore::QuranCtrl::instance().overlays().tasmeeEnabled();
    };
    m_hooks.select = [](mushafcore::MushafPrint print) {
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

void MushafPrintBinding::attach(ContentRegistry& registry)
{
    detach();
    m_registry = &registry;
    m_listener = QObject::connect(&registry, &ContentRegistry::changed, &registry, [this] { onContentChanged(); });
    MushafPrintControl::downloadControl() = PrintDownloadControl{};
    // Packs installed before start are only marked, never chosen.
    mushafcore::Mushaf1405::instance().contentChanged();
}

void MushafPrintBinding::detach()
{
    stopListening(m_registry, m_listener);
    auto& slot = MushafPrintControl::downloadControl();
    if (slot.target<PrintDownloadControl>())
        slot = nullptr;
}

void MushafPrintBinding::onContentChanged()
{
    mushafcore::Mushaf1405& prints = mushafcore::Mushaf1405::instance();
    const mushafcore::MushafFontArchive* order[] = {&mushafcore::MushafFontArchive::madinah1405(),
                                                    &mushafcore::MushafFontArchive::madinah1421()};
    bool before[2];
    for (int i = 0; i < 2; ++i)
        before[i] = prints.installedOf(*order[i]);
    prints.contentChanged();
    if (m_hooks.tasmeeOn && m_hooks.tasmeeOn())
        return;
    // A print the user has just installed is what they mean to read; the 1405 print first.
    for (int i = 0; i < 2; ++i) {
        if (!before[i] && prints.installedOf(*order[i])) {
            if (m_hooks.select)
                m_hooks.select(order[i]->print);
            return;
        }
    }
}

} // namespace zorva
