#pragma once
// The reader's slots for the application's features. The reader knows none of
// them: start-up fills these process-wide slots, and wherever a feature's slots
// are empty the reader simply shows nothing of it (no row, button or dot), so
// it runs unchanged without the application. Written and read on the UI thread.

#include "mushafcore/page_reader_state.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace mushafcore {

class ReaderCore;

// The texts of the notes feature in the interface language.
struct AyahNotesLabels {
    QString addNote;
    QString searchNotes;
    std::function<QString(int count)> myNotes;
    std::function<QString(int count)> ayahMark;
};

// The texts of one counted row of the ayah menu.
struct AyahCountLabels {
    std::function<QString(int count)> countLabel;
    QString noneLabel;
    QString loadingLabel;
    QString title; // the count is unknown or failed
};

class AyahNotesHost {
public:
    static inline std::function<QCoro::Task<>(QWidget* context, int ayahUq)> openWindow;
    static inline std::function<QCoro::Task<>(QWidget* context, QString query)> openScreen;
    static inline std::function<int(int ayahUq)> countNotes;
    static inline std::function<AyahNotesLabels(QWidget* context)> labels;
    // Part of each page's fingerprint: pages laid out before a change are laid out again.
    static int revision() { return s_revision; }

    // Present only with all four slots filled; every reader site asks this, never one slot.
    static bool present();
    // The ayah's notes, 0 while the feature is not present.
    static int count(int ayahUq);
    // The notes changed: pages around the reader's page rebuild their dots.
    static void changed();
    // The same against a given controller (null: none registered).
    static void changedOn(ReaderCore* reader);

private:
    static inline int s_revision = 0;
};

// One report of the occasions of revelation, as the application's book gives it.
struct AsbabReport {
    int surah = 0;
    int ayah = 0; // within the surah
    QString text; // an HTML fragment, untrimmed
    bool operator==(const AsbabReport&) const = default;
};

class AsbabHost {
public:
    // Every report of the book, an ayah's reports in their order; throws when the
    // book cannot be read. Empty: the reader has no occasions to show.
    static inline std::function<QCoro::Task<std::vector<AsbabReport>>()> reports;
};

class TadabburHost {
public:
    static inline std::function<std::optional<bool>()> enabled;
    static inline std::function<QCoro::Task<std::optional<int>>(int surah, int ayah)> cachedCount;
    static inline std::function<QCoro::Task<>(QWidget* context, int surah, int ayah)> open;
    static inline std::function<AyahCountLabels(QWidget* context)> labels;

    // The three slots filled, and the application's switch not turned off.
    static bool available();
};

class MutashabihatHost {
public:
    static inline std::function<QCoro::Task<int>(int surah, int ayah)> countFor;
    static inline std::function<QCoro::Task<>(QWidget* context, int surah, int ayah)> open;
    static inline std::function<AyahCountLabels(QWidget* context)> labels;
    static bool present() { return countFor && open && labels; }
};

class WaqfImamsHost {
public:
    static inline std::function<QCoro::Task<std::optional<int>>(int surah, int ayah)> countFor;
    static inline std::function<QCoro::Task<>(QWidget* context, int surah, int ayah)> open;
    static inline std::function<AyahCountLabels(QWidget* context)> labels;
    static bool present() { return countFor && open && labels; }
    // The binding's detach.
    static void clear();
};

struct QuranVoiceSearchResult {
    QString query;
    std::vector<int> ayahUqs;
    bool openFirst = false;
};

class VoiceSearchHost {
public:
    static inline std::function<QCoro::Task<std::optional<QuranVoiceSearchResult>>(QWidget* context)> showWindow;
    static inline std::function<QString(QWidget* context)> label;
    static bool present() { return showWindow && label; }
};

class AyahVideoHost {
public:
    static inline std::function<QCoro::Task<>(QWidget* context, int surah, int firstAyah, int lastAyah)> open;
    static inline std::function<QString(QWidget* context)> label;
    static bool present() { return open && label; }
};

class WordMistakesDelegate {
public:
    virtual ~WordMistakesDelegate() = default;
    virtual bool isEnabled() const = 0;
    virtual QCoro::Task<> setEnabled(bool enabled) = 0;
    virtual QCoro::Task<> markMistake(WordRef word) = 0;
    virtual QCoro::Task<> clearMistake(WordRef word) = 0;
};

class WordMistakesHost {
public:
    // Owned by the application's service; null while it is not attached.
    static inline WordMistakesDelegate* delegate = nullptr;
};

class TajweedLessonsDelegate {
public:
    virtual ~TajweedLessonsDelegate() = default;
    virtual bool hasLessonFor(int ruleIndex) const = 0;
    virtual void openLesson(QWidget* context, int ruleIndex) = 0;
    virtual void openLessonList(QWidget* context) = 0;
};

class TajweedLessons {
public:
    // Set again on every attach: to the binding, or null when no lesson loaded.
    static inline TajweedLessonsDelegate* delegate = nullptr;
};

} // namespace mushafcore
