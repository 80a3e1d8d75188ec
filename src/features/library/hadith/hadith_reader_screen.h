/*
 * Holds a list of hadiths, a position in it and a loading and a failed flag, and answers the
 * public state queries from these members alone. The hadith to open and the services come in
 * through the constructor, while work that may have to wait (loading, the chapter index, the jump,
 * saving) is declared as coroutine tasks. The widgets are kept as pointers that begin null and are
 * handed out by plain accessors.
 */
#pragma once
// The hadith reader: one hadith at a time, stepping through its collection in
// number order by buttons and keys (Page Up / Page Down, the arrows in the
// reading direction), with the chapter index (⌘I), the jump to a number (⌘G)
// and saving (⌘D). Every hadith it shows becomes the collection's place.

#include "features/library/hadith/hadith_service.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QStackedLayout;

namespace zorva {

// Forward declarations are enough here because these types appear only as pointers; code that
// calls into them needs their own headers.
class ContentRoot;
class HadithBarButton;
class HadithReadingStore;
class ZorvaSelectableText;
class ZorvaText;

class HadithReaderScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 220;
    static constexpr double kArabicSize = 21;
    static constexpr double kArabicLineHeight = 2.05;
    static constexpr double kEnglishLineHeight = 1.7;

    // Plain pointers, null unless filled in. Copying the struct copies the pointers and destroying
    // it deletes nothing, so what they point to has to live as long as it is used through them.
    struct Services {
        HadithService* service = nullptr;
        HadithReadingStore* store = nullptr;
        const ContentRoot* root = nullptr;
    };

    HadithReaderScreen(Hadith hadith, Services services, QWidget* parent = nullptr);
    ~HadithReaderScreen() override;

    bool isLoading() const { return m_loading; }
    bool failed() const { return m_failed; }
    // Stricter than "not loading and not failed": an empty list is not ready either, so a true
    // result means there is at least one hadith to index.
    bool isReady() const { return !m_loading && !m_failed && !m_list.isEmpty(); }
    // Reads 0 before a list exists too, so 0 alone does not prove that a first hadith is there;
    // ask isReady() first.
    int position() const { return m_position; }
    int listSize() const { return int(m_list.size()); }
    std::optional<Hadith> current() const;

    QWidget* readingArea() const { return m_focusArea; }
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    QAbstractButton* chaptersButton() const { return m_chaptersButton; }
    QAbstractButton* jumpButton() const { return m_jumpButton; }
    QAbstractButton* saveButton() const { return m_saveButton; }
    ZorvaText* headerTitle() const { return m_headerTitle; }
    ZorvaText* numberLine() const { return m_numberLine; }
    ZorvaSelectableText* arabicText() const { return m_arabic; }
    ZorvaSelectableText* englishText() const { return m_english; }

    void turn(int delta);
    void go(int index);
    // A QCoro task runs from the call up to its first suspension, not from the await, so calling
    // one of these already begins its work.
    QCoro::Task<> showChapters();
    QCoro::Task<> jump();
    QCoro::Task<> toggleSaved();
    void retry();

protected:
    // Qt calls this only for objects on which this screen was installed as event filter; returning
    // true keeps the event from reaching the watched object.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void place(const Hadith& hadith);
    void arrived();
    void show(const Hadith& hadith);
    void rebuild();
    void refreshShown(bool fade);
    void refreshSaveButton();
    bool handleKey(QKeyEvent* event);
    void applyDirection();

    Hadith m_opened;
    Services m_services;
    // Begins true so that a new screen reports loading, not an empty but finished state, until
    // this flag is changed.
    bool m_loading = true;
    bool m_failed = false;
    QList<Hadith> m_list;
    int m_position = 0;
    bool m_wholeCollection = false;
    QString m_shownKey;

    QStackedLayout* m_body = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_failure = nullptr;
    QWidget* m_focusArea = nullptr;
    ZorvaText* m_title = nullptr;
    QWidget* m_actions = nullptr;
    QAbstractButton* m_chaptersButton = nullptr;
    QAbstractButton* m_jumpButton = nullptr;
    QAbstractButton* m_saveButton = nullptr;
    HadithBarButton* m_saveBar = nullptr;
    ZorvaText* m_headerTitle = nullptr;
    ZorvaText* m_numberLine = nullptr;
    QWidget* m_textColumn = nullptr;
    ZorvaSelectableText* m_arabic = nullptr;
    QWidget* m_textRule = nullptr;
    ZorvaText* m_translationLabel = nullptr;
    ZorvaSelectableText* m_english = nullptr;
    QAbstractButton* m_previous = nullptr;
    QAbstractButton* m_next = nullptr;
};

// Pushes the reader as the route "hadith_reader"; completes when it is closed.
QCoro::Task<> openHadithReader(QWidget* context, Hadith hadith);

} // namespace zorva
