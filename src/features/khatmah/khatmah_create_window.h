#pragma once
// The window that sets up a new khatmah: its name, one of the four plans, the
// portion unit or the chosen surahs, the days and the start page, with a live
// preview of the plan. "Start Khatmah" hands the settings to the store; the
// window closes with the created khatmah.

#include "features/khatmah/khatmah.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <set>
#include <vector>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace zorva {

class KhatmahStore;
class ZorvaButton;
class ZorvaText;

QCoro::Task<std::optional<Khatmah>> showCreateKhatmahWindow(QWidget* context, KhatmahStore& store);
// The surah selector over a set of chosen surahs: the new set, or none when closed.
QCoro::Task<std::optional<std::vector<int>>> showSurahSelector(QWidget* context, std::vector<int> chosen);

// Day presets of a plan and unit.
std::vector<int> khatmahDayPresets(KhatmahPlan plan, KhatmahUnit unit);
// Whether surah n matches a query typed in the selector.
bool khatmahSurahMatches(int n, const QString& query, bool arabic);

class CreateKhatmahWindow : public QWidget {
    Q_OBJECT
public:
    explicit CreateKhatmahWindow(KhatmahStore& store, QWidget* parent = nullptr);

    KhatmahPlan plan() const { return m_plan; }
    KhatmahUnit unit() const { return m_unit; }
    int startPage() const { return m_startPage; }
    const std::vector<int>& chosenSurahs() const { return m_surahs; }
    int dayCount() const;
    int plannedDays() const;
    int plannedWirds() const;
    bool canCreate() const;
    // The preview lines shown under the start section.
    QStringList previewLines() const;
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* daysField() const { return m_days; }
    QLineEdit* pageField() const { return m_page; }
    ZorvaButton* createButton() const { return m_create; }

    void pickPlan(KhatmahPlan plan);
    void pickUnit(KhatmahUnit unit);
    void typePage(const QString& text);
    void setStartPage(int page);
    void setChosenSurahs(std::vector<int> surahs);
    int startSurahOf(int page) const;
    QCoro::Task<> pickSurahs();
    QCoro::Task<> create();

private:
    void rebuild();
    QString unitsPerDay() const;

    QPointer<KhatmahStore> m_store;
    KhatmahPlan m_plan = KhatmahPlan::even;
    KhatmahUnit m_unit = KhatmahUnit::juz;
    int m_startPage = 1;
    std::vector<int> m_surahs; // in the order chosen
    bool m_saving = false;
    QLineEdit* m_name;
    QLineEdit* m_days;
    QLineEdit* m_page;
    QComboBox* m_juz = nullptr;
    QComboBox* m_startSurah = nullptr;
    ZorvaButton* m_create;
    QVBoxLayout* m_plans;
    QWidget* m_unitSection;
    QVBoxLayout* m_unitRow;
    QWidget* m_surahSection;
    QVBoxLayout* m_surahBody;
    QWidget* m_durationSection;
    QVBoxLayout* m_presetRow;
    QWidget* m_startSection;
    QVBoxLayout* m_startChooser;
    QVBoxLayout* m_preview;
    QWidget* m_sahabaSection;
    QVBoxLayout* m_portions;
};

} // namespace zorva
