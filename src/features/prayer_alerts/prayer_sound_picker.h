#pragma once
// The sound picker window (adhan, iqamah tone or night-marker tone): the offered
// groups, the user's own sounds under "My sounds", a preview of any sound, import
// of an audio file and deletion of own sounds. It completes with the chosen id;
// the caller stores it. Also the small pieces the alert screens share: the
// confirmation window, the sound and the display name of an id, and the groups.

#include "features/prayer_alerts/prayer_alert.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace zorva {

class AppLocalizations;
class PrayerAlertSettings;
class PrayerSoundLibrary;
class PrayerSoundPlayer;
class ZorvaText;
struct PrayerOwnSound;
enum class PrayerSoundImportProblem;

struct PrayerSoundGroup {
    std::optional<QString> title;
    QStringList ids;
    bool operator==(const PrayerSoundGroup&) const = default;
};
using PrayerSoundGroupBuilder = std::function<QList<PrayerSoundGroup>(const AppLocalizations&)>;
// Asks for one audio file; nothing when the user cancels.
using PrayerSoundFilePicker = std::function<QCoro::Task<std::optional<QString>>(QString label)>;

QCoro::Task<std::optional<QString>> pickPrayerSoundFile(QString label);
// True only when the confirming button was pressed.
QCoro::Task<bool> confirmPrayerSetting(QWidget* context, QString confirmLabel, QString message);

PrayerAlertSound prayerSoundFor(const QString& id, PrayerEvent event, const QString& fallback);
QString prayerSoundName(const AppLocalizations& l10n, const QString& id, bool isArabic,
                        const PrayerSoundLibrary& library);
QString prayerSoundName(const AppLocalizations& l10n, const QString& id, bool isArabic);
QString prayerSoundImportMessage(PrayerSoundImportProblem problem);

QList<PrayerSoundGroup> adhanSoundGroups(const AppLocalizations& l10n, PrayerEvent event, const QString& current);
QList<PrayerSoundGroup> toneSoundGroups(const QString& current);
QList<PrayerSoundGroup> markerSoundGroups(PrayerEvent event, const QString& current);

QCoro::Task<std::optional<QString>> showPrayerSoundPicker(QWidget* context, QString current, PrayerEvent event,
                                                          QString fallback, PrayerSoundGroupBuilder groups,
                                                          PrayerSoundFilePicker pick = pickPrayerSoundFile);

class PrayerSoundPickerWindow : public QWidget {
    Q_OBJECT
public:
    PrayerSoundPickerWindow(PrayerEvent event, PrayerSoundGroupBuilder groups, QString current, QString fallback,
                            PrayerSoundFilePicker pick, PrayerSoundLibrary& library, PrayerAlertSettings& settings,
                            QWidget* parent = nullptr);
    ~PrayerSoundPickerWindow() override;

    // The ids of the rows in order, own sounds last.
    QStringList rowIds() const;
    QString rowName(const QString& id) const;
    // The line under a row's name (a stand-in, a voice not installed); empty for none.
    QString rowNote(const QString& id) const;
    // Whether the line under a row's name is drawn as an error.
    bool rowNoteIsError(const QString& id) const;
    // Whether the row shows its sound downloading (a turning ring, no listen button).
    bool rowDownloading(const QString& id) const;
    QAbstractButton* row(const QString& id) const;
    QAbstractButton* previewButton(const QString& id) const;
    QAbstractButton* deleteButton(const QString& id) const;
    QAbstractButton* addButton() const { return m_add; }
    QAbstractButton* closeButton() const { return m_close; }
    QString addNote() const;
    QString importError() const;
    // Why the last preview did not play; empty when it did.
    QString previewError() const;
    std::optional<QString> previewing() const { return m_previewing; }
    QStringList headings() const;

    QCoro::Task<> preview(QString id);
    QCoro::Task<> add();
    QCoro::Task<> remove(PrayerOwnSound sound);

private:
    class Row;
    void rebuild();
    void choose(const QString& id);
    // A published sound is downloaded before it is chosen or heard; false when that failed.
    QCoro::Task<bool> download(QString id);
    QCoro::Task<> chooseAfterDownload(QString id);
    // The published list, then the user's choices of sounds it no longer offers are forgotten.
    QCoro::Task<> refreshPublished();
    void onPlaying();
    // The listen/stop buttons and the preview's error, in place: the list keeps its scroll.
    void showPreviewState();

    PrayerEvent m_event;
    PrayerSoundGroupBuilder m_groups;
    QString m_current;
    QString m_fallback;
    PrayerSoundFilePicker m_pick;
    PrayerSoundLibrary& m_library;
    PrayerAlertSettings& m_settings;
    std::unique_ptr<PrayerSoundPlayer> m_player;
    std::optional<QString> m_previewing;
    std::optional<QString> m_error;
    bool m_busy = false;

    QVBoxLayout* m_list = nullptr;
    QList<Row*> m_rows;
    QList<ZorvaText*> m_headings;
    QAbstractButton* m_close = nullptr;
    QAbstractButton* m_add = nullptr;
    ZorvaText* m_note = nullptr;
    ZorvaText* m_errorText = nullptr;
    std::optional<QString> m_previewError;
    // The published sound whose last download failed.
    std::optional<QString> m_failedDownload;
    ZorvaText* m_previewErrorText = nullptr;
};

} // namespace zorva
