#pragma once
// The prophetic medicine screens: the contents (two banners, a tile per section
// and one for the saved cards), a section's cards with its search, the saved
// cards, and one card shown in its section for the global search. A card opens to
// its text, a save toggle and a copy button.

#include "features/prophetic_medicine/prophetic_medicine.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;
class QToolButton;

namespace zorva {

class ContentRoot;
class ProfileToolData;
class ZorvaBodySlot;
class ZorvaIconView;

QString propheticMedicineSectionTitle(PropheticMedicineSection section);

class PropheticMedicineEntryCard : public QWidget {
    Q_OBJECT
public:
    PropheticMedicineEntryCard(const PropheticMedicineEntry& entry, PropheticMedicineSaved& saved, bool open,
                               QWidget* parent = nullptr);

    const QString& entryId() const { return m_entry.id(); }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QToolButton* saveButton() const { return m_save; }
    QToolButton* copyButton() const { return m_copy; }
    QCoro::Task<> toggleSaved();

signals:
    void openChanged(bool open);

private:
    void showSaved();

    const PropheticMedicineEntry& m_entry;
    PropheticMedicineSaved& m_saved;
    bool m_open = false;
    QWidget* m_details = nullptr;
    ZorvaIconView* m_chevron = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_copy = nullptr;
};

class PropheticMedicinePartScreen : public QWidget {
    Q_OBJECT
public:
    // `entries` keeps the cards alive; `owned`, when given, is the screen's own saved object.
    PropheticMedicinePartScreen(QString title, PropheticMedicineEntries entries,
                                QList<const PropheticMedicineEntry*> cards, PropheticMedicineSaved& saved,
                                std::optional<QString> focusId = std::nullopt,
                                std::unique_ptr<PropheticMedicineSaved> owned = nullptr, QWidget* parent = nullptr);
    ~PropheticMedicinePartScreen() override;

    QLineEdit* searchField() const { return m_search; }
    QList<PropheticMedicineEntryCard*> shownCards() const;

private:
    void rebuildList();

    PropheticMedicineEntries m_entries;
    QList<const PropheticMedicineEntry*> m_cards;
    std::unique_ptr<PropheticMedicineSaved> m_owned;
    PropheticMedicineSaved& m_saved;
    std::optional<QString> m_focusId;
    QHash<QString, bool> m_open; // by card id
    QLineEdit* m_search = nullptr;
    ZorvaBodySlot* m_list = nullptr;
};

class PropheticMedicineScreen : public QWidget {
    Q_OBJECT
public:
    PropheticMedicineScreen(const ContentRoot* root, ProfileToolData& profiles, QWidget* parent = nullptr);
    ~PropheticMedicineScreen() override;

    PropheticMedicineSaved& saved() { return *m_saved; }
    const PropheticMedicineEntries& entries() const { return m_entries; }
    bool failed() const { return m_failed; }
    QCoro::Task<> load();

private:
    void rebuild();
    QWidget* contents();

    const ContentRoot* m_root;
    std::unique_ptr<PropheticMedicineSaved> m_saved;
    PropheticMedicineEntries m_entries;
    bool m_loading = true;
    bool m_failed = false;
    ZorvaBodySlot* m_body = nullptr;
};

// The route "prophetic_medicine".
QCoro::Task<> openPropheticMedicine(QWidget* context);
// The route "prophetic_medicine_part": `entry`'s section with `entry` open and in view.
void openPropheticMedicineCard(QWidget* context, PropheticMedicineEntries entries, const PropheticMedicineEntry& entry);

} // namespace zorva
