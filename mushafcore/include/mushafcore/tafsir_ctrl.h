#pragma once
// The reader's one tafsir and translation controller: the catalogue with the
// custom tafsirs kept from earlier, which entry is selected and which are on this
// computer, the loaded text of the selected entry, and the tafsir text size. Its
// choices live in the reader's box; choices stored by older catalogues are
// carried forward before anything reads them.

#include "mushafcore/tafsir_font_size.h"
#include "mushafcore/reader_value.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/tafsir_name_model.h"
#include "mushafcore/translation_model.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace mushafcore {

struct CustomTafsirEntry {
    QString name;
    TafsirNameModel model;
    std::vector<TafsirTableData> items;
    int index = 0;
};

class TafsirCtrl : public TafsirFontSizeTarget {
    Q_OBJECT
public:
    static inline const QString kMenuListTag = QStringLiteral("tafsirs_menu_list");
    static inline const QString kFontSizeTag = QStringLiteral("change_font_size");
    static inline const QString kContentTag = QStringLiteral("actualTafsirContent");

    static constexpr const char* kSelectedKey = "TAFSEER_VAL";
    static constexpr const char* kTranslationKey = "TRANS";
    static constexpr const char* kIsTafsirKey = "IS_TAFSEER";
    static constexpr const char* kCatalogVersionKey = "TAFSIR_CATALOG_VERSION";
    static constexpr const char* kCustomTafsirsKey = "custom_tafsirs_v3";
    static constexpr double kDefaultFontSize = 24;

    TafsirCtrl();
    ~TafsirCtrl() override;

    static TafsirCtrl& instance();
    // Whether instance() has been made; contentChanged never makes it.
    static bool exists();

    QCoro::Task<> onInit();
    // One initialisation for every caller.
    QCoro::Task<> ensureInitialized();
    bool isInitialized() const { return m_initialized; }

    const std::vector<TafsirNameModel>& catalogue() const { return m_catalogue; }
    const std::vector<CustomTafsirEntry>& customTafsirs() const { return m_customs; }
    ReaderValue<int> selectedIndex{4};
    QString translationCode = QStringLiteral("en");
    // Set by the reader screen each time it is built.
    std::optional<QString> uiLanguageCode;
    ReaderValue<std::map<int, bool>> availability;
    ReaderValue<std::vector<TafsirTableData>> tafsirRows;
    ReaderValue<std::vector<TranslationModel>> translations;
    ReaderValue<bool> isLoading{false};

    // The selected entry; an entry past the catalogue's end reads as the built-in tafsir.
    const TafsirNameModel& selectedTafsir() const;
    int translationsStartIndex() const;
    bool isCurrentATranslation() const;
    bool isCurrentAcustomTafsir() const;
    // The selected entry is read as tafsir rows (fetchData), not as a translation file.
    bool showsTafsirRows() const { return !selectedTafsir().isTranslation && !isCurrentATranslation(); }
    bool isAvailable(int index) const;

    QCoro::Task<> handleRadioValueChanged(int index);
    QCoro::Task<> removeCustomTafsir(TafsirNameModel model);
    QCoro::Task<> fetchData();
    QCoro::Task<> fetchTranslate();
    // The translated ayah; `position` (its unique number) is the fallback row.
    std::optional<TranslationModel> getTranslationForAyahModel(const AyahModel& ayah, int position) const;
    QString footnotesLabel() const;
    // The tafsir text size, which the reader's size menu changes.
    double fontSize() const override { return m_fontSize; }
    void setFontSize(double size) override;
    void rebuildFontSizeViews() override { notify({kFontSizeTag}); }

    // Installed content changed: availability again, and the views told.
    void refreshAvailability();
    void notify(const QStringList& tags) { emit updated(tags); }

    // The effective interface language, canonical.
    QString effectiveUiLocale() const;
    int defaultSelectedTafsirIndex() const;
    // The entry shown before the reader chooses one: the interface language's own
    // when it is installed.
    int firstRunIndex() const;
    // The reader's screens set the interface language here; while nothing was chosen
    // the shown entry follows it.
    void setUiLanguageCode(const QString& code);

signals:
    // Views registered under these tags rebuild.
    void updated(const QStringList& tags);

private:
    QCoro::Task<> initTafsir();
    void migrateCatalog();
    void loadPersistedCustoms();
    void loadSelectedDefaultTafseer();
    // The translation's code that goes with the first-run entry.
    QString firstRunTranslationCode() const;
    void persistCustoms();
    QCoro::Task<std::optional<QString>> contentText(QString databaseName) const;

    std::vector<TafsirNameModel> m_catalogue;
    std::vector<CustomTafsirEntry> m_customs;
    double m_fontSize = kDefaultFontSize;
    bool m_initialized = false;
    std::shared_ptr<struct TafsirInitRun> m_init;
};

} // namespace mushafcore
