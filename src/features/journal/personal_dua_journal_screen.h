#pragma once
// The one screen of the personal journal: a load failure, the code pad while the
// journal is locked, and while it is open the duas and tasks tabs with the lock
// menu. It locks the journal again when the application is hidden and when it
// closes. Also the duas tab with its composer, the saved-dhikr dialog and the
// category picker.

#include "features/journal/personal_journal.h"
#include "features/journal/personal_journal_store.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace zorva {

class PersonalJournalStore;
class JournalTasksView;
class ZorvaButton;
class AppLocalizations;

enum class PersonalJournalTab { duas, tasks };

// Pushes the screen ("personal_duas"), or turns the one already open to `tab`
// after closing whatever stands above it.
QCoro::Task<> openPersonalJournal(QWidget* context, PersonalJournalTab tab = PersonalJournalTab::duas);

QString personalDuaCategoryLabel(const AppLocalizations& l10n, const QString& key);

class PersonalDuaJournalScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 20;
    static constexpr int kGap = 8;
    static constexpr int kMenuWidth = 480;
    static constexpr int kPickerWidth = 420;

    PersonalDuaJournalScreen(PersonalJournalStore& store, PersonalJournalTab tab, QWidget* parent = nullptr);
    ~PersonalDuaJournalScreen() override;

    static PersonalDuaJournalScreen* live();
    // "failed", "loading", "open" or "locked".
    QString view() const { return m_view; }
    PersonalJournalTab tab() const;
    void turnTo(PersonalJournalTab tab);
    const std::optional<QString>& filter() const { return m_filter; }

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onStore();
    void rebuild();
    void refreshBar();
    void refreshDuas();
    QWidget* duaRow(const PersonalDuaEntry& entry);
    void closeAbove();
    QCoro::Task<std::optional<QString>> unlockStep(QString code);
    QCoro::Task<> lockMenu();
    QCoro::Task<> forgot();
    QCoro::Task<> openComposer(std::optional<PersonalDuaEntry> existing);
    QCoro::Task<> openEntry(PersonalDuaEntry entry);
    QCoro::Task<> openSaved(PersonalDuaEntry entry);
    QCoro::Task<> openFilter();
    QCoro::Task<> setFulfilled(QString id, bool value);

    PersonalJournalStore& m_store;
    QPointer<PersonalJournalStore> m_storeAlive;
    PersonalJournalTab m_firstTab;
    QString m_view;
    bool m_wasOpen = false;
    std::optional<QString> m_filter;
    QVBoxLayout* m_body;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QVBoxLayout* m_duaColumn = nullptr;
    JournalTasksView* m_tasksView = nullptr;
    QToolButton* m_filterButton;
    QToolButton* m_lockButton;
    ZorvaButton* m_addButton;
};

// Copies a dua with its translation and source, a blank line apart.
QString journalCopyText(const PersonalDuaEntry& entry);

} // namespace zorva
