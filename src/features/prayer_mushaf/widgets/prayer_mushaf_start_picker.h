#pragma once
// The dialog in which the user says where the prayer mushaf starts following: a surah
// with an optional ayah number, or a page of the active print. It answers with the
// start ayah's unique number.

#include "features/prayer_mushaf/services/prayer_mushaf_corpus.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QAbstractButton;

namespace zorva {

class ZorvaDialog;
class ZorvaText;

// A decimal number in ASCII, Arabic-Indic or extended Arabic-Indic digits.
std::optional<int> parsePrayerMushafNumber(const QString& text);

// For every page of the active print, the smallest ayah uq on it.
using PrayerMushafPages = std::function<std::map<int, int>()>;
// The reader's Quran data in the print now active.
std::map<int, int> prayerMushafPagesOfThePrint();

class PrayerMushafStartPicker : public QWidget {
    Q_OBJECT
public:
    enum class By { Surah, Page };

    PrayerMushafStartPicker(std::shared_ptr<const PrayerMushafCorpus> corpus, std::optional<int> presetUq,
                            PrayerMushafPages pages, ZorvaDialog* dialog, QWidget* parent = nullptr);

    By by() const { return m_by; }
    void setBy(By by);
    int surah() const { return m_surah; }
    void pickSurah(int surah);
    bool invalid() const { return m_invalid; }
    // The start ayah for what is entered now, or none.
    std::optional<int> resolve();
    void submit();

    QComboBox* surahMenu() const { return m_surahMenu; }
    QLineEdit* ayahField() const { return m_ayahField; }
    QLineEdit* pageField() const { return m_pageField; }
    QAbstractButton* startButton() const { return m_start; }
    QAbstractButton* cancelButton() const { return m_cancel; }
    QString rangeText() const;
    QString errorText() const;

private:
    void refresh();
    void ensurePages();

    std::shared_ptr<const PrayerMushafCorpus> m_corpus;
    PrayerMushafPages m_pagesSource;
    ZorvaDialog* m_dialog = nullptr;
    By m_by = By::Surah;
    int m_surah = 1;
    bool m_invalid = false;
    std::optional<std::map<int, int>> m_pageFirstAyah;
    int m_lastPage = 0;
    QWidget* m_surahRow = nullptr;
    QWidget* m_pageRow = nullptr;
    QComboBox* m_surahMenu = nullptr;
    QLineEdit* m_ayahField = nullptr;
    QLineEdit* m_pageField = nullptr;
    ZorvaText* m_ayahError = nullptr;
    ZorvaText* m_pageError = nullptr;
    QAbstractButton* m_bySurah = nullptr;
    QAbstractButton* m_byPage = nullptr;
    QAbstractButton* m_start = nullptr;
    QAbstractButton* m_cancel = nullptr;
};

// Completes with the chosen ayah uq, or none when cancelled or dismissed.
QCoro::Task<std::optional<int>> showPrayerMushafStartPicker(QWidget* context,
                                                            std::shared_ptr<const PrayerMushafCorpus> corpus,
                                                            std::optional<int> ayahUq, PrayerMushafPages pages = {});

} // namespace zorva
