#pragma once
// The zakat calculator: Money (with the hawl card), Livestock and Crops &
// fruit. Every edit recomputes its section's result at once; only the date of
// the last payment is stored, through the hawl store.

#include "features/zakat/zakat_hawl_store.h"
#include "features/zakat/zakat_sources.h"
#include "features/zakat/zakat_tables.h"
#include "widgets/zorva_live_region.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;
class QStackedWidget;

namespace zorva {

class Clock;
class ContentRoot;
class ProfileToolData;
class ZorvaSegmented;
class ZorvaText;

// A figure for display: thousands grouped, at most two decimals, no trailing
// zeros; in Arabic with the Arabic separators and digits.
QString zakatFigure(double value, bool arabic);
// What an alternative of a livestock due reads, in the interface language.
QString zakatAlternativeText(const LivestockAlternative& alternative);

// A one-line numeric field with its label, hint and error text. Characters
// other than the digits (and the decimal marks in a decimal field) are refused
// as they are typed.
class ZakatNumberField : public QWidget {
    Q_OBJECT
public:
    ZakatNumberField(const QString& label, const QString& hint, const QString& icon, bool wholeNumber,
                     QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }
    void setInvalid(bool invalid);
    bool isInvalid() const { return m_invalid; }

private:
    QLineEdit* m_edit;
    ZorvaText* m_error;
    bool m_invalid = false;
};

class ZakatCalculatorScreen : public QWidget {
    Q_OBJECT
public:
    enum class Section { money, livestock, crops };
    enum class HawlLoad { loading, ready, failed };

    // `root`: where the references of the livestock and crops sections come from.
    ZakatCalculatorScreen(ProfileToolData& profiles, Clock& clock, const ContentRoot* root = nullptr,
                          QWidget* parent = nullptr);

    Section section() const { return m_section; }
    void showSection(Section section);
    ZorvaSegmented* sections() const { return m_segments; }
    HawlLoad hawlLoad() const { return m_hawlLoad; }
    const std::optional<QDate>& lastPaid() const { return m_lastPaid; }

    QCoro::Task<> loadHawl();
    QCoro::Task<> loadSources();
    // What the references file held, once it was read; none when it is not installed.
    const std::optional<ZakatSources>& sources() const { return m_sources; }
    bool sourcesRead() const { return m_sourcesRead; }
    QCoro::Task<> savePaidDate(QDateTime date);
    QCoro::Task<> choosePaidDate();
    // What each result card last read out, and how often it did.
    const ZorvaLiveRegion& moneyRegion() const { return m_moneyLive; }
    const ZorvaLiveRegion& livestockRegion() const { return m_livestockLive; }
    const ZorvaLiveRegion& cropsRegion() const { return m_cropsLive; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* buildMoney();
    QWidget* buildLivestock();
    QWidget* buildCrops();
    void refreshMoney();
    void refreshLivestock();
    void refreshCrops();
    void refreshHawl();
    void refreshSources();

    ZakatHawlStore m_store;
    Clock& m_clock;
    const ContentRoot* m_root;
    std::optional<ZakatSources> m_sources;
    bool m_sourcesRead = false;
    Section m_section = Section::money;
    HawlLoad m_hawlLoad = HawlLoad::loading;
    std::optional<QDate> m_lastPaid;

    // What was typed and chosen survives a rebuild for a language or palette change.
    QString m_assets, m_debts, m_price, m_head, m_harvest;
    LivestockKind m_kind = LivestockKind::camels;
    bool m_grazing = true;
    bool m_trade = false;
    CropWatering m_watering = CropWatering::free;

    QWidget* m_holder = nullptr;
    ZorvaSegmented* m_segments = nullptr;
    QStackedWidget* m_stack = nullptr;
    ZakatNumberField* m_assetsField = nullptr;
    ZakatNumberField* m_debtsField = nullptr;
    ZakatNumberField* m_priceField = nullptr;
    ZakatNumberField* m_headField = nullptr;
    ZakatNumberField* m_harvestField = nullptr;
    QWidget* m_moneyResult = nullptr;
    // Each result card reads its outcome out as it changes: the due line or the
    // note that stands in for it.
    ZorvaLiveRegion m_moneyLive;
    ZorvaLiveRegion m_livestockLive;
    ZorvaLiveRegion m_cropsLive;
    QWidget* m_livestockResult = nullptr;
    QWidget* m_cropsResult = nullptr;
    QWidget* m_hawlCard = nullptr;
    QWidget* m_livestockSources = nullptr;
    QWidget* m_cropsSources = nullptr;
};

QCoro::Task<> openZakatCalculator(QWidget* context);

} // namespace zorva
