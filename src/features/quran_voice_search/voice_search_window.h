#pragma once
// The voice search window: it listens through a VoiceSearchSession, shows what is
// heard, searches the voice-search index when listening ends, and closes with the
// ayahs found. Without the speech model it offers the model's pack instead, and
// starts listening as soon as the pack is installed. VoiceSearchBinding puts it
// behind the reader's search tab.

#include "features/prayer_mushaf/prayer_mushaf_screens.h"
#include "features/quran_voice_search/voice_search_session.h"

#include "mushafcore/reader_hosts.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;

namespace zorva {

class Clock;
class VoiceSearchIndex;
class ZorvaBodySlot;
class ZorvaText;

struct VoiceSearchServices {
    // The model, the speech source, the installed packs and the profiles (for the
    // microphone chosen in the prayer mushaf).
    PrayerMushafServices speech;
    VoiceSearchIndex* index = nullptr;
    Clock* clock = nullptr;

    // These services with every empty field filled from the application.
    VoiceSearchServices resolved(const QWidget* context) const;
};

class VoiceSearchWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxWidth = 480;
    static constexpr int kIndicator = 72;
    static constexpr int kIndicatorIcon = 36;

    explicit VoiceSearchWindow(VoiceSearchServices services, QWidget* parent = nullptr);
    ~VoiceSearchWindow() override;

    VoiceSearchSession* session() const { return m_session.get(); }
    // "offer" (the download offer) or "listening".
    QString body() const { return m_body; }
    QString statusText() const;
    std::optional<QString> message() const { return m_message; }
    bool searching() const { return m_searching; }
    QAbstractButton* searchButton() const { return m_searchButton; }
    QAbstractButton* retryButton() const { return m_retryButton; }

    void searchNow();
    void retry();

signals:
    // The window is done: the result, or none when closed without one.
    void finished(const std::optional<mushafcore::QuranVoiceSearchResult>& result);

private:
    QCoro::Task<> open();
    void onSession();
    QCoro::Task<> search(QString heard);
    void refresh();
    QWidget* listeningBody();
    QWidget* offerBody();
    void close(std::optional<mushafcore::QuranVoiceSearchResult> result);

    VoiceSearchServices m_services;
    std::unique_ptr<VoiceSearchSession> m_session;
    bool m_opening = false;
    bool m_searching = false;
    bool m_closed = false;
    std::optional<QString> m_message;
    QString m_body;
    ZorvaBodySlot* m_slot = nullptr;
    ZorvaText* m_status = nullptr;
    QAbstractButton* m_searchButton = nullptr;
    QAbstractButton* m_retryButton = nullptr;
};

// Shows the window over the context's window: the result, or none when it was closed otherwise.
QCoro::Task<std::optional<mushafcore::QuranVoiceSearchResult>> showVoiceSearchWindow(QWidget* context);

struct VoiceSearchBinding {
    // Fills the reader's voice-search slots: the window and its label.
    static void install();
};

} // namespace zorva
