#pragma once
// Prophetic medicine: short reference cards in six fixed sections, read once from
// "library/prophetic_medicine.json" (Arabic only), and the cards the active
// profile saved, kept in its tool data under "propheticMedicine".

#include "utils/json.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zorva {

class ContentRoot;
class ProfileToolData;

enum class PropheticMedicineSection { intro, history, hearts, hadith, physicians, etiquette };

// In the order of the contents page.
const QList<PropheticMedicineSection>& propheticMedicineSections();
QString toName(PropheticMedicineSection section);
// Exactly the section's id, letter case included.
std::optional<PropheticMedicineSection> propheticMedicineSectionFromId(const QString& value);

class PropheticMedicineEntry {
public:
    PropheticMedicineEntry(QString id, PropheticMedicineSection section, QString name, QString sub, QString body);

    // None when the object breaks a rule of the card format.
    static std::optional<PropheticMedicineEntry> fromJson(const Json& object);

    const QString& id() const { return m_id; }
    PropheticMedicineSection section() const { return m_section; }
    const QString& name() const { return m_name; }
    const QString& sub() const { return m_sub; }
    const QString& body() const { return m_body; }
    // The name, two line breaks, the body: what a card's copy puts on the clipboard.
    QString plainText() const;
    // The normalised name, subtitle and body, worked out on first use.
    const QString& searchKey() const;

private:
    QString m_id;
    PropheticMedicineSection m_section;
    QString m_name;
    QString m_sub;
    QString m_body;
    mutable std::optional<QString> m_searchKey;
};

using PropheticMedicineEntries = std::shared_ptr<const QList<PropheticMedicineEntry>>;

class PropheticMedicine {
public:
    static constexpr const char* kContentId = "library/prophetic_medicine.json";

    // The cards; an empty list when the file is missing or unusable. A non-empty
    // list is kept for the rest of the run and returned again without reading.
    static QCoro::Task<PropheticMedicineEntries> load(const ContentRoot& root);
    // Throws JsonDecodeError for bytes that are not JSON; a wrong shape gives none.
    static QList<PropheticMedicineEntry> parse(const QByteArray& text);
    static QList<const PropheticMedicineEntry*> of(const QList<PropheticMedicineEntry>& entries,
                                                   PropheticMedicineSection section);
    // Forgets the kept list (tests).
    static void forget();
};

// The active profile's saved cards, newest first. Made by each screen that needs
// it; it follows profile switches and account data applied to the profiles.
class PropheticMedicineSaved : public Observable {
    Q_OBJECT
public:
    static constexpr const char* kSection = "propheticMedicine";

    explicit PropheticMedicineSaved(ProfileToolData& profiles, QObject* parent = nullptr);
    ~PropheticMedicineSaved() override;

    bool loaded() const { return m_loaded; }
    const QStringList& savedIds() const { return m_saved; }
    bool contains(const QString& id) const { return m_saved.contains(id); }
    QList<const PropheticMedicineEntry*> savedOf(const QList<PropheticMedicineEntry>& entries) const;
    // Saves an unsaved card (first) or unsaves a saved one; the list changes at once
    // and comes back when the write fails, which reaches the caller.
    QCoro::Task<> toggle(QString id);

    // The "saved" list of a stored section: non-empty strings, each once.
    static QStringList decode(const Json& section);

private:
    void onProfiles();
    QCoro::Task<> reload();

    ProfileToolData& m_profiles;
    std::optional<QString> m_profileId;
    int m_generation = 0;
    int m_reads = 0;
    QStringList m_saved;
    bool m_loaded = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zorva
