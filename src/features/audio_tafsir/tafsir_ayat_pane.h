#pragma once
// The third pane of the audio tafsir screen: the ayat that the audio explains,
// in Quran script, with the written tafsir under each group of ayat that shares
// one commentary, and per group a way into the mushaf and a copy button. The
// screen owns the one load of the written tafsir and hands it in.

#include "widgets/zorva_live_region.h"
#include "features/audio_tafsir/written_tafsir.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace zorva {

class ContentRoot;
class ZorvaButton;
class ZorvaMessage;
class ZorvaScrollArea;
class ZorvaText;

// One load of the written tafsir: reading until it settles as ready, missing or failed.
class WrittenTafsirLoad : public QObject {
    Q_OBJECT
public:
    enum class Status { reading, ready, missing, failed };

    WrittenTafsirLoad(const ContentRoot& root, QObject* parent = nullptr);
    Status status() const { return m_status; }
    const std::optional<WrittenTafsir>& tafsir() const { return m_tafsir; }
    const QString& error() const { return m_error; }

signals:
    void settled();

private:
    QCoro::Task<> run(const ContentRoot& root);

    Status m_status = Status::reading;
    std::optional<WrittenTafsir> m_tafsir;
    QString m_error;
};

// The commentary of a group, cut to four lines until unfolded.
class TafsirFoldedText : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFoldLines = 4;
    TafsirFoldedText(const QString& text, bool unfolded, std::function<void()> onToggle, QWidget* parent = nullptr);
    ZorvaText* text() const { return m_text; }
    // Shown only when four lines do not hold the text.
    ZorvaButton* toggleButton() const { return m_toggle; }
    bool overflows() const;
    bool isUnfolded() const { return m_unfolded; }
    void setUnfolded(bool unfolded);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();

    ZorvaText* m_text;
    ZorvaButton* m_toggle;
    bool m_unfolded;
};

class TafsirAyahGroupCard : public QWidget {
    Q_OBJECT
public:
    TafsirAyahGroupCard(int surah, const QString& surahName, QList<TafsirAyah> ayat, bool tafsirPresent,
                        std::optional<QString> commentary, bool unfolded, std::function<void()> onToggle,
                        QWidget* parent = nullptr);
    ZorvaText* ayatText() const { return m_ayat; }
    TafsirFoldedText* folded() const { return m_folded; }
    ZorvaText* noTafsirText() const { return m_noTafsir; }
    ZorvaButton* mushafButton() const { return m_mushaf; }
    QWidget* copyButton() const { return m_copy; }
    // What the copy button puts on the clipboard.
    QString copyText() const;

private:
    int m_surah;
    QString m_surahName;
    QList<TafsirAyah> m_records;
    std::optional<QString> m_commentary;
    ZorvaText* m_ayat;
    TafsirFoldedText* m_folded = nullptr;
    ZorvaText* m_noTafsir = nullptr;
    ZorvaButton* m_mushaf;
    QWidget* m_copy;
};

class TafsirAyatPane : public QWidget {
    Q_OBJECT
public:
    TafsirAyatPane(int surah, QString surahName, AyahSpan span, WrittenTafsirLoad* written,
                   std::function<void()> onRetryWritten, QWidget* parent = nullptr);

    // The screen's new values; the ayat are read again only for another surah.
    void setInputs(int surah, QString surahName, AyahSpan span, WrittenTafsirLoad* written);

    int surah() const { return m_surah; }
    AyahSpan span() const { return m_span; }
    // "loading", "failed" or "list".
    QString view() const;
    WrittenTafsirLoad::Status writtenStatus() const;
    const QList<TafsirAyahGroupCard*>& cards() const { return m_cards; }
    ZorvaText* spanLine() const { return m_spanLine; }
    QWidget* statusArea() const { return m_statusArea; }
    ZorvaScrollArea* scrollArea() const { return m_scroll; }
    ZorvaMessage* ayatFailure() const { return m_failure; }
    const QSet<int>& expanded() const { return m_expanded; }
    // "Loading the ayat…", read out while they load.
    const ZorvaLiveRegion& loadingRegion() const { return m_loadingRegion; }

private:
    QCoro::Task<> loadAyat();
    void retryAyat();
    void watch(WrittenTafsirLoad* written);
    void buildList();
    void buildStatus();

    int m_surah;
    QString m_surahName;
    AyahSpan m_span;
    QPointer<WrittenTafsirLoad> m_written;
    std::function<void()> m_onRetryWritten;
    std::optional<QList<TafsirAyah>> m_ayat;
    bool m_ayatPending = true;
    int m_attempt = 0;
    QSet<int> m_expanded;
    QSet<const WrittenTafsirLoad*> m_logged;

    QStackedLayout* m_states;
    ZorvaMessage* m_failure;
    ZorvaScrollArea* m_scroll;
    QVBoxLayout* m_column;
    ZorvaText* m_spanLine = nullptr;
    QWidget* m_statusArea = nullptr;
    QList<TafsirAyahGroupCard*> m_cards;
    QWidget* m_loadingRing = nullptr;
    ZorvaLiveRegion m_loadingRegion;
};

} // namespace zorva
