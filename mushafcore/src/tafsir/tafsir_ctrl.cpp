/*
 * Holds the reader's choice of tafsir or translation, loads its text and keeps the choice in the
 * reader box. At the start it migrates the stored selection, inserts the custom entries, works out
 * which entries are available and then selects one; later changes arrive through
 * handleRadioValueChanged or setUiLanguageCode. Both lead to fetchData, which fills tafsirRows, or
 * fetchTranslate, which fills translations. The selection is a position in m_catalogue, so
 * whatever inserts or erases entries there also affects what that position means. Load errors are
 * logged, while badly typed stored settings make the start fail.
 */
#include "mushafcore/tafsir_ctrl.h"

#include "base/async.h"
#include "base/json_number.h"
#include "mushafcore/gzip_json_asset_service.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "quran/reader_directories.h"
#include "tafsir/tafsir_catalogue.h"
#include "mushafcore/tafsir_packs.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QTimer>

#include <stdexcept>

namespace mushafcore {

namespace {

const char* kBuiltInTranslationAsset = "packages/mushafcore/assets/en.json.gz";
const char* kBuiltInTranslationPlainAsset = "packages/mushafcore/assets/en.json";
const char* kBuiltInTafsirFolder = "packages/mushafcore/assets/";

// The packaged tafsir is optional: a build may carry none.
bool builtInTafsirPackaged()
{
    const QString root = PackagedAssets::root();
    return QFile::exists(root + (root.endsWith(u'/') ? QString() : QStringLiteral("/"))
                         + QString::fromLatin1(kBuiltInTafsirFolder) + TafsirCatalogue::builtInDatabaseName());
}

// The area is accepted but not printed. Without noquote the line would come out in quotation marks
// with its special characters escaped.
void log(const char* area, const QString& line)
{
    Q_UNUSED(area);
    qDebug().noquote() << line;
}

// Reads or sets the one controller without creating it, which lets exists() ask the question with
// no side effect.
TafsirCtrl*& registered()
{
    static TafsirCtrl* ctrl = nullptr;
    return ctrl;
}

// A stored value of another kind fails the start, as the box's typed reads would.
std::optional<int> storedInt(const char* key)
{
    const std::optional<nlohmann::ordered_json> value = ReaderBox::current().get(QString::fromLatin1(key));
    // A stored null counts as absent, because migrateCatalog writes null where it would otherwise
    // remove a key.
    if (!value || value->is_null())
        return std::nullopt;
    const std::optional<int> number = zorva::jsonIntegral<int>(*value);
    if (!number)
        throw std::runtime_error(std::string("stored ") + key + " is not an integer");
    return number;
}

// A stored custom entry's number; past an int ends the loading like any bad entry.
int customTafsirInt(const nlohmann::ordered_json& value)
{
    if (const std::optional<int> number = zorva::jsonIntegral<int>(value, zorva::JsonWhole::Truncate))
        return *number;
    throw std::runtime_error("a custom tafsir entry holds a number out of range");
}

std::optional<QString> storedString(const char* key)
{
    const std::optional<nlohmann::ordered_json> value = ReaderBox::current().get(QString::fromLatin1(key));
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        throw std::runtime_error(std::string("stored ") + key + " is not a string");
    return QString::fromStdString(value->get<std::string>());
}

std::optional<double> storedDouble(const char* key)
{
    const std::optional<nlohmann::ordered_json> value = ReaderBox::current().get(QString::fromLatin1(key));
    if (!value || value->is_null())
        return std::nullopt;
    // Any JSON number is accepted, so a size stored as 20 reads the same as 20.0.
    if (!value->is_number())
        throw std::runtime_error(std::string("stored ") + key + " is not a number");
    return value->get<double>();
}

void put(const char* key, nlohmann::ordered_json value) { ReaderBox::current().put(QString::fromLatin1(key), std::move(value)); }

} // namespace

// Remembers how the one start-up run ended, so later callers of ensureInitialized get the same
// failure instead of a second attempt.
struct TafsirInitRun {
    std::exception_ptr failure;
};

TafsirCtrl::TafsirCtrl()
{
    m_catalogue = TafsirCatalogue::defaults();
}

TafsirCtrl::~TafsirCtrl()
{
    // A controller that is not the registered one must leave the pointer and the refresh hook
    // alone, since they belong to another.
    if (registered() == this) {
        registered() = nullptr;
        TafsirPacks::instance().refresh = nullptr;
    }
}

TafsirCtrl& TafsirCtrl::instance()
{
    if (!registered()) {
        // Lives until the process ends, like the reader's other controllers.
        registered() = new TafsirCtrl;
        // The hook looks the controller up on each call instead of holding a pointer to it, and
        // does nothing once it is gone. Availability is refreshed before the notice goes out, so
        // listeners read the new state.
        TafsirPacks::instance().refresh = [] {
            if (TafsirCtrl* ctrl = registered()) {
                ctrl->refreshAvailability();
                ctrl->notify({kMenuListTag, kContentTag});
            }
        };
    }
    return *registered();
}

bool TafsirCtrl::exists() { return registered() != nullptr; }

QCoro::Task<> TafsirCtrl::onInit()
{
    co_await ensureInitialized();
}

QCoro::Task<> TafsirCtrl::ensureInitialized()
{
    // m_init is set before the run begins, so the start is tried once. initTafsir has no
    // suspension point and is finished, or its exception kept, by the time the code goes on to the
    // check below.
    if (!m_init) {
        m_init = std::make_shared<TafsirInitRun>();
        try {
            co_await initTafsir();
        } catch (...) {
            m_init->failure = std::current_exception();
        }
    }
    if (m_init->failure)
        std::rethrow_exception(m_init->failure);
}

// The order matters. The migration reads positions in the fixed list, so it comes before custom
// entries are inserted; availability is keyed by position, so it comes after them; and the
// first-run choice asks for availability, so it comes last. m_initialized is set at the end, and
// until then setUiLanguageCode only records the language.
QCoro::Task<> TafsirCtrl::initTafsir()
{
    if (m_initialized) {
        log("TafsirCtrl", QStringLiteral("TafsirCtrl already initialized, skipping."));
        co_return;
    }
    m_catalogue = TafsirCatalogue::defaults();
    migrateCatalog();
    loadPersistedCustoms();
    refreshAvailability();
    loadSelectedDefaultTafseer();
    m_initialized = true;
    log("TafsirCtrl", QStringLiteral("TafsirCtrl initialized."));
}

// Carries a stored position and translation code through the steps the stored version has not
// seen. A missing version counts as 1. An entry that was withdrawn is swapped for its replacement,
// and one that survived moves up by the number of entries withdrawn before it.
void TafsirCtrl::migrateCatalog()
{
    const int version = storedInt(kCatalogVersionKey).value_or(1);
    if (version >= TafsirCatalogMigration::currentVersion())
        return;
    const std::optional<int> storedSelection = storedInt(kSelectedKey);
    bool hasSelection = storedSelection.has_value();
    int selection = storedSelection.value_or(0);
    std::optional<QString> trans = storedString(kTranslationKey);
    const bool hadTrans = trans.has_value();
    std::optional<WithdrawnTafsir> hit;
    for (const TafsirCatalogStep& step : TafsirCatalogMigration::pending(version)) {
        if (hasSelection) {
            // Only the step that withdraws the selected entry sets hit; hasSelection then turns
            // false, and later steps leave the selection alone because its old position has no
            // meaning in their catalogues.
            if (!hit) {
                for (const WithdrawnTafsir& withdrawn : step.withdrawn) {
                    if (withdrawn.index == selection) {
                        hit = withdrawn;
                        break;
                    }
                }
            }
            // Counted against the position before this step and subtracted once afterwards, since
            // a step's indexes all refer to the same catalogue. For 55 in step 2, both 27 and 54
            // lie below, giving 53; subtracting inside the loop would compare later indexes with a
            // position already moved.
            int below = 0;
            for (const WithdrawnTafsir& withdrawn : step.withdrawn) {
                if (withdrawn.index == selection) {
                    hasSelection = false;
                    break;
                }
                if (withdrawn.index < selection)
                    ++below;
            }
            if (hasSelection)
                selection -= below;
        }
        // The translation code is stored apart from the selection, so it is cleared by name even
        // when the selected entry itself was not withdrawn.
        for (const WithdrawnTafsir& withdrawn : step.withdrawn) {
            if (trans && withdrawn.fileName == *trans)
                trans.reset();
        }
    }
    if (hit) {
        // The replacement is searched for in the current catalogue, where the final position
        // counts. A selection of 54 at version 1 is replaced by "ur-tafsir-2", which stands at 48
        // today.
        int target = TafsirCatalogue::indexOfFileName(m_catalogue, hit->replacementFileName);
        if (target < 0)
            target = TafsirCatalogue::builtInIndex(m_catalogue);
        selection = target;
        hasSelection = true;
        const TafsirNameModel& replacement = m_catalogue[size_t(target)];
        // The stored kind must follow the replacement. "ur-tafsir-2" is in translation format, so
        // this stores false and its file name becomes the stored translation code.
        put(kIsTafsirKey, !replacement.isTranslation);
        if (replacement.isTranslation)
            trans = replacement.fileName;
    }
    // Without a stored selection none is written, so a reader who never chose an entry keeps
    // following the interface language.
    if (hasSelection)
        put(kSelectedKey, selection);
    if (!trans) {
        if (hadTrans)
            // The box has no removal; null reads as absent everywhere "TRANS" is read.
            put(kTranslationKey, nullptr);
    } else {
        put(kTranslationKey, trans->toStdString());
    }
    // Marks the shift as done. Running the steps again on a position already moved would move it a
    // second time.
    put(kCatalogVersionKey, TafsirCatalogMigration::currentVersion());
}

// Puts the saved custom entries back into the catalogue at their saved positions. The box holds
// them as one JSON text, the form persistCustoms writes.
void TafsirCtrl::loadPersistedCustoms()
{
    const std::optional<nlohmann::ordered_json> stored = ReaderBox::current().get(QString::fromLatin1(kCustomTafsirsKey));
    if (!stored)
        return;
    // Whatever cannot be read ends the loading quietly; the entries before it stay.
    try {
        const nlohmann::ordered_json list = nlohmann::ordered_json::parse(stored->get<std::string>());
        if (!list.is_array())
            return;
        for (const nlohmann::ordered_json& element : list) {
            CustomTafsirEntry entry;
            entry.name = QString::fromStdString(element.at("name").get<std::string>());
            entry.model = TafsirNameModel::fromJson(element.at("model"));
            if (const auto items = element.find("items"); items != element.end()) {
                for (const nlohmann::ordered_json& item : *items) {
                    entry.items.push_back({customTafsirInt(item.at("id")), customTafsirInt(item.at("surahNum")),
                                           customTafsirInt(item.at("ayahNum")),
                                           QString::fromStdString(item.at("tafsirText").get<std::string>()),
                                           customTafsirInt(item.at("pageNum"))});
                }
            }
            const auto index = element.find("index");
            // An entry without an index goes to the front.
            entry.index = index == element.end() ? 0 : customTafsirInt(*index);
            // An index equal to the size is allowed and appends; anything beyond would be an
            // invalid insert position, and it ends the loading.
            if (entry.index < 0 || size_t(entry.index) > m_catalogue.size())
                return;
            // Entries go in one after another, so an index counts the custom entries inserted
            // before it. Of two entries saved with index 25, the second takes 25 and pushes the
            // first to 26.
            m_catalogue.insert(m_catalogue.begin() + entry.index, entry.model);
            m_customs.push_back(std::move(entry));
        }
    } catch (const std::exception&) {
    }
}

// Rebuilds the whole map and sets it in one go, so observers see no half-filled state. The first
// English translation counts as available without a lookup because fetchTranslate reads it from
// the packaged assets, and custom entries because their rows are held in memory.
void TafsirCtrl::refreshAvailability()
{
    std::map<int, bool> next;
    const int builtIn = TafsirCatalogue::builtInIndex(m_catalogue);
    const int start = translationsStartIndex();
    for (size_t i = 0; i < m_catalogue.size(); ++i) {
        const int p = int(i);
        next[p] = (p == builtIn && builtInTafsirPackaged()) || p == start || m_catalogue[i].isCustom
                  || QuranContent::source().has(QStringLiteral("tafsir/") + m_catalogue[i].databaseName);
    }
    availability.set(std::move(next));
}

// An explicit interface language wins over the system's. Both are reduced to the bare language, so
// "ar_EG" is compared as "ar".
QString TafsirCtrl::effectiveUiLocale() const
{
    if (uiLanguageCode)
        return TafsirCatalogue::canonicalLanguage(*uiLanguageCode);
    return TafsirCatalogue::canonicalLanguage(QLocale::system().name());
}

// Tries the preferred entry, then the built-in one, then the first available one that is not in
// translation format and stands before the English translation. The result may be an entry that is
// not installed, or -1 if the catalogue has no built-in entry, which selectedTafsir copes with.
int TafsirCtrl::defaultSelectedTafsirIndex() const
{
    const int preferred = TafsirCatalogue::preferredIndex(m_catalogue);
    if (preferred >= 0 && isAvailable(preferred))
        return preferred;
    const int builtIn = TafsirCatalogue::builtInIndex(m_catalogue);
    if (builtIn >= 0 && isAvailable(builtIn))
        return builtIn;
    // Any Arabic tafsir on this computer before one that is not; with none, the
    // packaged one's place, which says it is not installed.
    const int start = translationsStartIndex();
    for (size_t i = 0; i < m_catalogue.size(); ++i)
        if ((start < 0 || int(i) < start) && !m_catalogue[i].isTranslation && isAvailable(int(i)))
            return int(i);
    return builtIn;
}

// Arabic readers start with a tafsir, others with a translation: "tr" leads to "tr-centre", at
// position 51 when no custom entries are inserted. The last line is reached only if even the "en"
// fallback is not in the catalogue.
int TafsirCtrl::firstRunIndex() const
{
    const QString language = effectiveUiLocale();
    if (language == QLatin1String("ar"))
        return defaultSelectedTafsirIndex();
    const QString code = TafsirCatalogue::firstRunTranslationCode(m_catalogue, language);
    // The language's own translation, installed or not: its window says what brings it.
    for (size_t i = 0; i < m_catalogue.size(); ++i)
        if (m_catalogue[i].isTranslation && m_catalogue[i].fileName == code)
            return int(i);
    return defaultSelectedTafsirIndex();
}

// Depends on the current selection, so callers set selectedIndex before asking.
QString TafsirCtrl::firstRunTranslationCode() const
{
    if (isCurrentATranslation())
        return selectedTafsir().fileName;
    return TafsirCatalogue::firstRunTranslationCode(m_catalogue, effectiveUiLocale());
}

void TafsirCtrl::setUiLanguageCode(const QString& code)
{
    // uiLanguageCode starts out optional, and an unset value differs from any code, so the first
    // call with a language counts as a change.
    const bool changed = uiLanguageCode != code;
    uiLanguageCode = code;
    // Until the reader chooses an entry, the start follows the interface language.
    if (!changed || !m_initialized || storedInt(kSelectedKey))
        return;
    const int index = firstRunIndex();
    if (index == selectedIndex.get())
        return;
    // The new position is not stored. Storing it would count as the reader's own choice and stop
    // later language changes from having any effect.
    selectedIndex.set(index);
    translationCode = storedString(kTranslationKey).value_or(firstRunTranslationCode());
    notify({kMenuListTag, kContentTag});
    // This method is not a coroutine and cannot wait for the text, so the loading runs on after it
    // returns.
    zorva::fireAndForget(showsTafsirRows() ? fetchData() : fetchTranslate(), QStringLiteral("tafsir: language"));
}

void TafsirCtrl::loadSelectedDefaultTafseer()
{
    // A stored position is taken as it is, with no range check; selectedTafsir handles one that
    // lies outside the catalogue.
    if (const std::optional<int> stored = storedInt(kSelectedKey))
        selectedIndex.set(*stored);
    else
        selectedIndex.set(firstRunIndex());
    // Comes after the selection is set, because firstRunTranslationCode looks at the selected
    // entry first.
    translationCode = storedString(kTranslationKey).value_or(firstRunTranslationCode());
    if (const std::optional<double> size = storedDouble("FONT_SIZE"))
        setFontSize(*size);
}

// Returns a reference into m_catalogue, which an insert or erase there can invalidate. The loading
// code copies the entry before it awaits anything.
const TafsirNameModel& TafsirCtrl::selectedTafsir() const
{
    const int index = selectedIndex.get();
    if (index >= 0 && size_t(index) < m_catalogue.size())
        return m_catalogue[size_t(index)];
    // A stored selection beyond the catalogue (custom entries that no longer load).
    const int builtIn = TafsirCatalogue::builtInIndex(m_catalogue);
    return m_catalogue[size_t(builtIn >= 0 ? builtIn : 0)];
}

int TafsirCtrl::translationsStartIndex() const { return TafsirCatalogue::translationsStartIndex(m_catalogue); }

// Goes by position, not by the isTranslation flag. With no custom entries inserted,
// "arabic-tafsir-06" at 5 carries the flag but does not count, while "en-tafsir" at 44 does. A
// position past the end counts as no translation.
bool TafsirCtrl::isCurrentATranslation() const
{
    const int start = translationsStartIndex();
    return start >= 0 && selectedIndex.get() >= start && size_t(selectedIndex.get()) < m_catalogue.size();
}

bool TafsirCtrl::isCurrentAcustomTafsir() const { return !isCurrentATranslation() && selectedTafsir().isCustom; }

// A position that is not in the map, -1 included, is simply not available.
bool TafsirCtrl::isAvailable(int index) const
{
    const auto found = availability.get().find(index);
    return found != availability.get().end() && found->second;
}

// Applies and stores the reader's choice. Picking the current entry again does nothing, not even a
// reload.
QCoro::Task<> TafsirCtrl::handleRadioValueChanged(int index)
{
    if (index == selectedIndex.get())
        co_return;
    selectedIndex.set(index);
    log("TafsirUi", QStringLiteral("start changing Tafsir"));
    put(kSelectedKey, index);
    // A copy, because the code below still needs this entry after a wait, when the selection or
    // the catalogue may have changed.
    const TafsirNameModel entry = selectedTafsir();
    if (entry.isTranslation) {
        // Set before the loading starts, since fetchTranslate names this code in its log line for
        // a translation that is not installed.
        translationCode = entry.fileName;
        co_await fetchTranslate();
        put(kTranslationKey, entry.fileName.toStdString());
        put(kIsTafsirKey, false);
        // Rows of the tafsir shown before are dropped once the translation has been dealt with.
        tafsirRows.set({});
    } else {
        put(kIsTafsirKey, true);
        try {
            co_await fetchData();
        } catch (const std::exception& error) {
            log("TafsirUi", QStringLiteral("Error changing tafsir: ") + QString::fromUtf8(error.what()));
        }
    }
    notify({kMenuListTag, kFontSizeTag, kContentTag});
}

// Takes the model by value: a reference to an element of m_catalogue would come to mean another
// entry while the erase below moves elements. A file that cannot be deleted is logged, and the
// entry is removed all the same.
QCoro::Task<> TafsirCtrl::removeCustomTafsir(TafsirNameModel model)
{
    if (!model.isCustom)
        co_return;
    if (model.hasType && !model.databaseName.isEmpty()) {
        try {
            const QString folder = ReaderDirectories::root();
            // The name comes from stored data: only a plain file name inside the reader's folder.
            if (model.databaseName.contains(u'/') || model.databaseName.contains(u'\\') || model.databaseName == QLatin1String("..")
                || model.databaseName == QLatin1String("."))
                throw std::runtime_error("not a plain file name");
            const QString file = folder + u'/' + model.databaseName;
            if (QFile::exists(file) && !QFile::remove(file))
                throw std::runtime_error("cannot delete " + file.toStdString());
        } catch (const std::exception& error) {
            log("TafsirCtrl", QStringLiteral("Custom tafsir file not removed: ") + QString::fromUtf8(error.what()));
        }
    }
    // Matches by database name and name together, and only among custom entries, so a built-in
    // entry with the same names stays. The same test serves both lists, which must lose the same
    // entries.
    const auto same = [&model](const TafsirNameModel& other) {
        return other.isCustom && other.databaseName == model.databaseName && other.name == model.name;
    };
    std::erase_if(m_customs, [&same](const CustomTafsirEntry& entry) { return same(entry.model); });
    std::erase_if(m_catalogue, same);
    persistCustoms();
}

// Stores the custom entries, rows included, as one JSON text that loadPersistedCustoms can parse.
void TafsirCtrl::persistCustoms()
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CustomTafsirEntry& entry : m_customs) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const TafsirTableData& row : entry.items)
            items.push_back({{"id", row.id}, {"surahNum", row.surahNum}, {"ayahNum", row.ayahNum},
                             {"tafsirText", row.tafsirText.toStdString()}, {"pageNum", row.pageNum}});
        list.push_back({{"name", entry.name.toStdString()}, {"model", entry.model.toJson()}, {"items", items},
                        {"index", entry.index}});
    }
    // After the next frame, so a removal answers the click first.
    QTimer::singleShot(0, [text = list.dump()] { put(kCustomTafsirsKey, text); });
}

// No value means the content source has no such file. The name is passed by value so that it lives
// in the coroutine while the read is pending.
QCoro::Task<std::optional<QString>> TafsirCtrl::contentText(QString databaseName) const
{
    const std::optional<QByteArray> bytes = co_await QuranContent::source().read(QStringLiteral("tafsir/") + databaseName);
    if (!bytes)
        co_return std::nullopt;
    co_return TafsirFiles::decodeBytesToText(*bytes);
}

// Fills tafsirRows for the selected entry: from memory for a custom one, from the packaged assets
// for the built-in one, and from the content source for others with a type. Failures derived from
// std::exception end in the log and do not reach the caller.
QCoro::Task<> TafsirCtrl::fetchData()
{
    isLoading.set(true);
    try {
        const TafsirNameModel entry = selectedTafsir();
        if (isCurrentAcustomTafsir()) {
            const auto found = std::find_if(m_customs.begin(), m_customs.end(), [&entry](const CustomTafsirEntry& c) {
                return c.model.databaseName == entry.databaseName && c.model.name == entry.name;
            });
            // If no entry matches, the rows already shown stay as they are.
            if (found == m_customs.end()) {
                log("TafsirCtrl", QStringLiteral("Custom tafsir entry not found."));
            } else {
                tafsirRows.set(found->items);
                log("TafsirCtrl", QStringLiteral("Loaded %1 custom tafsir rows").arg(found->items.size()));
            }
        } else if (entry.hasType) {
            std::optional<QString> text;
            if (entry.databaseName == TafsirCatalogue::builtInDatabaseName()) {
                // A missing packaged file is expected, since a build may carry none. The text then
                // stays empty and the case is handled below like any tafsir that is not installed.
                try {
                    text = co_await GzipJsonAssetService{}.loadText(QStringLiteral("packages/mushafcore/assets/")
                                                                   + entry.databaseName);
                } catch (const AssetLoadError&) {
                }
            } else {
                text = co_await contentText(entry.databaseName);
            }
            if (!text) {
                log("TafsirCtrl", QStringLiteral("Tafsir \"%1\" is not installed.").arg(entry.databaseName));
                tafsirRows.set({});
            } else {
                std::vector<TafsirTableData> rows;
                try {
                    TafsirFiles::parseTafsirRows(*text, rows);
                } catch (...) {
                    // The parser fills rows through a reference, so those read before the error
                    // are still shown. The exception goes on to the outer handler, which logs it.
                    tafsirRows.set(std::move(rows));
                    throw;
                }
                tafsirRows.set(std::move(rows));
            }
        }
    } catch (const std::exception& error) {
        log("TafsirCtrl", QStringLiteral("Error fetching data: ") + QString::fromUtf8(error.what()));
    }
    isLoading.set(false);
}

// Fills translations for the selected entry. The first English entry comes from the packaged
// assets and others from the content source. If loading or parsing throws, the rows loaded before
// stay in place, whereas a translation that is not installed clears them.
QCoro::Task<> TafsirCtrl::fetchTranslate()
{
    isLoading.set(true);
    try {
        std::optional<QString> text;
        if (selectedIndex.get() == translationsStartIndex()) {
            text = co_await GzipJsonAssetService{}.loadText(QString::fromLatin1(kBuiltInTranslationAsset),
                                                            QString::fromLatin1(kBuiltInTranslationPlainAsset));
        } else {
            text = co_await contentText(selectedTafsir().databaseName);
            if (!text) {
                log("TafsirCtrl", QStringLiteral("Translation \"%1\" is not installed.").arg(translationCode));
                translations.set({});
                // This early return skips the end of the method, so the loading state has to be
                // reset here as well.
                isLoading.set(false);
                co_return;
            }
        }
        TafsirFiles::Translations parsed = TafsirFiles::parseTranslations(*text);
        // The format only changes the log text; the rows are used the same way in both cases.
        if (parsed.standard) {
            log("TafsirCtrl", QStringLiteral("Loading standard translation format"));
            log("TafsirCtrl", QStringLiteral("Loaded %1 standard translation entries").arg(parsed.rows.size()));
        } else {
            log("TafsirCtrl", QStringLiteral("Loaded %1 tafsir translation entries").arg(parsed.rows.size()));
        }
        translations.set(std::move(parsed.rows));
    } catch (const std::exception& error) {
        log("TafsirCtrl", QStringLiteral("Error loading translation file: ") + QString::fromUtf8(error.what()));
    }
    isLoading.set(false);
    notify({kMenuListTag});
}

// Looks for the row with the ayah's own surah and number first. If none has them, position is
// taken as a place counted from 1: position 1 gives rows[0], while 0 or a place past the end gives
// nothing.
std::optional<TranslationModel> TafsirCtrl::getTranslationForAyahModel(const AyahModel& ayah, int position) const
{
    const std::vector<TranslationModel>& rows = translations.get();
    for (const TranslationModel& row : rows) {
        if (row.surahNumber() == ayah.surahNumber && row.ayahNumber() == ayah.numberInSurah)
            return row;
    }
    if (position >= 1 && size_t(position) <= rows.size())
        return rows[size_t(position) - 1];
    return std::nullopt;
}

QString TafsirCtrl::footnotesLabel() const { return TafsirFiles::footnotesLabel(translationCode); }

void TafsirCtrl::setFontSize(double size)
{
    // Setting the same size again emits no signal, so a handler that writes the size back does not
    // start a loop.
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    emit fontSizeChanged();
}

} // namespace mushafcore
