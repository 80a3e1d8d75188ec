#pragma once
// The dialog in which a signed-in user sets up or completes the Rovez identity
// (username, display name, photo) that online play shows to others. The
// username is checked with the server half a second after the last change; an
// answer for a text the field no longer holds is dropped. The photo is squared
// and shrunk to at most 640 px before it is sent.

#include "content/live/challenge_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLineEdit;

namespace zorva {

class Clock;
class ZorvaButton;
class ZorvaText;

// The centred square of a picture as PNG, its side min(640, the shorter side):
// never enlarged; none for what does not decode. Decodes on a worker.
QCoro::Task<std::optional<QByteArray>> squarePhoto(QByteArray bytes);
// The same, done where it is called.
std::optional<QByteArray> squarePhotoNow(const QByteArray& bytes);
// A picked picture's bytes, refused past the size any picture may have (before
// anything decodes it); the reason goes to `error`.
std::optional<QByteArray> readPickedPhoto(const QString& path, QString* error);

class RovezSetupDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kCheckDelay = std::chrono::milliseconds(500);
    static constexpr qint64 kLargestPhoto = 50LL * 1024 * 1024;
    static constexpr int kNameLength = 40;
    static constexpr int kHandleLength = 24;
    using PhotoPicker = std::function<QCoro::Task<std::optional<QString>>(QWidget* context)>;

    RovezSetupDialog(const RovezIdentity& identity, ChallengeService& service, Clock& clock, PhotoPicker pick,
                     QWidget* parent = nullptr);
    ~RovezSetupDialog() override;

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* handleField() const { return m_handle; }
    ZorvaButton* photoButton() const { return m_photoButton; }
    ZorvaButton* startButton() const { return m_start; }
    ZorvaButton* cancelButton() const { return m_cancel; }
    QString hintText() const;
    QString errorText() const;
    bool checking() const { return m_checking; }
    const std::optional<QByteArray>& photo() const { return m_photo; }
    bool canSave() const;
    // What the dialog closed with: the ready identity, else none.
    const std::optional<RovezIdentity>& result() const { return m_result; }

    QCoro::Task<> pickPhoto();
    QCoro::Task<> save();

signals:
    void stateChanged();

private:
    void scheduleCheck();
    QCoro::Task<> check(quint64 generation);
    void refresh();
    QString trimmedHandle() const;

    RovezIdentity m_identity;
    ChallengeService& m_service;
    Clock& m_clock;
    PhotoPicker m_pick;
    QLineEdit* m_name;
    QLineEdit* m_handle;
    ZorvaText* m_hint;
    ZorvaText* m_error;
    ZorvaButton* m_photoButton;
    ZorvaButton* m_start;
    ZorvaButton* m_cancel;
    class RovezPhotoView* m_avatar;
    quint64 m_generation = 0;
    bool m_checking = false;
    std::optional<QString> m_checked;
    std::optional<RovezHandleState> m_state;
    std::optional<QByteArray> m_photo;
    std::optional<QString> m_errorText;
    bool m_saving = false;
    std::optional<RovezIdentity> m_result;
};

// Shows the dialog at most 520 wide; the identity the server reports ready, else none.
QCoro::Task<std::optional<RovezIdentity>> showRovezSetup(QWidget* context, RovezIdentity identity,
                                                         ChallengeService& service);

} // namespace zorva
