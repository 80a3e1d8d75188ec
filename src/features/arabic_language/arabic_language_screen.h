#pragma once
// The Arabic-language library's screens: the shelves (one tile per category),
// a category with its search and, for poetry, the index by rhyme and by poet,
// a poet's entries, and one entry in reading layout with its actions.

#include "features/arabic_language/arabic_language.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QAction;
class QVBoxLayout;

namespace zorva {

class ContentRoot;

QString arabicLanguageCategoryTitle(ArabicLanguageCategory category);
QString arabicLanguageCategoryIcon(ArabicLanguageCategory category);
// "1 text" / "3 texts"; in Arabic by the plural rules, digits shaped.
QString arabicLanguageEntryCount(int count);

class ArabicLanguageScreen : public QWidget {
    Q_OBJECT
public:
    explicit ArabicLanguageScreen(const ContentRoot* root, QWidget* parent = nullptr);
    // Starts a new load (the retry button).
    void retry();
    bool loading() const { return m_loading; }

private:
    QCoro::Task<> load();
    void showShelves(const ArabicLanguageEntries& entries);
    void showFailure();
    void setBody(QWidget* body);

    const ContentRoot* m_root;
    QVBoxLayout* m_holder;
    bool m_loading = false;
    int m_attempt = 0;
};

class ArabicLanguageCategoryScreen : public QWidget {
    Q_OBJECT
public:
    ArabicLanguageCategoryScreen(ArabicLanguageCategory category, QList<ArabicLanguageEntry> entries,
                                 QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    // The entries the results show now (document order); the poetry index shows all.
    const QList<ArabicLanguageEntry>& shown() const { return m_shown; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    ArabicLanguageCategory m_category;
    QList<ArabicLanguageEntry> m_entries;
    QList<ArabicLanguageEntry> m_shown;
    QLineEdit* m_field;
    QAction* m_clear;
    QVBoxLayout* m_results;
};

class ArabicLanguageEntryScreen : public QWidget {
    Q_OBJECT
public:
    // The chosen path, or nothing when the user cancelled.
    using SaveLocationPicker = std::function<std::optional<QString>(QWidget* context, QString suggestedName,
                                                                     QString typeLabel)>;

    ArabicLanguageEntryScreen(ArabicLanguageEntry entry, SaveLocationPicker picker = {}, QWidget* parent = nullptr);
    const ArabicLanguageEntry& entry() const { return m_entry; }

    void copy(const QString& text);
    void save();

private:
    ArabicLanguageEntry m_entry;
    SaveLocationPicker m_picker;
};

// The system save dialog for one text file.
std::optional<QString> pickTextSaveLocation(QWidget* context, QString suggestedName, QString typeLabel);

QCoro::Task<> openArabicLanguage(QWidget* context);
QCoro::Task<> openArabicLanguageEntry(QWidget* context, ArabicLanguageEntry entry);

} // namespace zorva
