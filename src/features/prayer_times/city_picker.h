#pragma once
// The dialog in which the user finds the city for prayer times. It loads the
// city catalogue in the interface language when it opens, filters it on every
// keystroke, and releases it when it closes. It stores nothing: the caller
// stores the chosen place with PrayerSettings::setPlace.

#include "features/prayer_times/city_catalog.h"
#include "features/prayer_times/prayer_place.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QAction;
class QLineEdit;
class QListView;
class QStackedLayout;
class QToolButton;

namespace zorva {

class ContentRoot;
class ZorvaIconView;
class ZorvaText;

// Opens the picker over the main window that shows `context`, with the content
// root the application hands down to it; completes with the chosen place, or nothing when
// the dialog was closed without a choice.
QCoro::Task<std::optional<PrayerPlace>> showCityPicker(QWidget* context);
// The same over a given content root (null: no catalogue, the picker says it
// could not open the list).
QCoro::Task<std::optional<PrayerPlace>> showCityPicker(QWidget* context, const ContentRoot* root);

class CityPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 520;
    static constexpr int kMessageIconSize = 40;
    static constexpr int kRowHeight = 60;
    static constexpr int kRowIconSize = 24;
    static constexpr int kPadding = 24;

    enum class Shown { loading, results, noMatch, failed };

    CityPicker(const ContentRoot* root, QWidget* parent = nullptr);
    ~CityPicker() override;

    QLineEdit* searchField() const { return m_field; }
    QToolButton* closeButton() const { return m_close; }
    // Shown inside the field while it holds text.
    QAction* clearAction() const { return m_clear; }
    QListView* list() const { return m_list; }
    Shown shown() const { return m_shown; }
    QString captionText() const;
    QString messageTitle() const;
    QString messageBody() const;
    // The rows listed: each row's title and subtitle.
    QList<QPair<QString, QString>> rows() const;
    // Closes the dialog with the place of the row at `index`.
    void choose(int index);
    // Lets the catalogue go (once); the dialog does it when it closes.
    void releaseCatalogue();
    // The place a city becomes.
    static PrayerPlace placeOf(const City& city, const QString& language);

protected:
    void changeEvent(QEvent* event) override;

private:
    class Model;
    class Delegate;

    QCoro::Task<> startLoading();
    void refresh();
    void restyle();
    void showMessage(Shown shown, const QString& icon, const QString& title, const QString& body);

    const ContentRoot* m_root;
    QString m_language;
    bool m_loaded = false;
    bool m_released = false;
    Shown m_shown = Shown::loading;

    ZorvaText* m_title = nullptr;
    QToolButton* m_close = nullptr;
    QLineEdit* m_field = nullptr;
    QAction* m_clear = nullptr;
    QStackedLayout* m_area = nullptr;
    QWidget* m_messagePage = nullptr;
    ZorvaIconView* m_messageIcon = nullptr;
    QWidget* m_spinner = nullptr;
    ZorvaText* m_messageTitle = nullptr;
    ZorvaText* m_messageBody = nullptr;
    QWidget* m_resultsPage = nullptr;
    ZorvaText* m_caption = nullptr;
    QListView* m_list = nullptr;
    Model* m_model = nullptr;
};

} // namespace zorva
