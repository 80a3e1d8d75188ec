#pragma once
// The small shared pieces of the race in good deeds: the avatar, the problem
// view, the ayah header, buttons, picker fields and sections, the refusal notice,
// and the dialogs that ask for a yes, a choice, a group name, a code or the
// sharing settings. Every dialog opens through the app's dialog over the window.

#include "content/live/khair_models.h"
#include "content/live/khair_service.h"
#include "widgets/zorva_ink_well.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zorva {

class ZorvaButton;
class ZorvaText;

namespace khair_style {
constexpr int kPagePadding = 24;
constexpr int kGroupPadding = 16;
constexpr int kSectionPadding = 16;
constexpr int kSectionGap = 16;
constexpr int kAvatarRace = 40;
constexpr int kAvatarInvited = 36;
constexpr int kAvatarBoard = 32;
constexpr int kPlaceBadge = 32;
constexpr int kProblemIcon = 48;
constexpr int kButtonHeight = 48;
constexpr int kNameLimit = 40;
constexpr double kHeaderTint = 0.35;
constexpr double kMyRowTint = 0.25;
constexpr double kEncouragementTint = 0.5;
constexpr double kHighlightTint = 0.10;
constexpr double kPickerTint = 0.6;
} // namespace khair_style

// The first whole character (a code point, never half a surrogate pair) of the
// trimmed name, else of the trimmed handle; empty when both are blank.
QString khairAvatarLetter(const KhairPerson& person);

class KhairAvatar : public QWidget {
    Q_OBJECT
public:
    KhairAvatar(KhairPerson person, int size, QWidget* parent = nullptr);
    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_letter;
    int m_size;
};

// An icon, the refusal's text and "Try again".
class KhairProblem : public QWidget {
    Q_OBJECT
public:
    KhairProblem(KhairRefusal refusal, std::function<void()> retry, QWidget* parent = nullptr);
    KhairRefusal refusal() const { return m_refusal; }
    ZorvaButton* retryButton() const { return m_retry; }

private:
    KhairRefusal m_refusal;
    ZorvaButton* m_retry;
};

// The verse that names the race, from the packaged Quran text, and its reference.
class KhairAyahHeader : public QWidget {
    Q_OBJECT
public:
    explicit KhairAyahHeader(QWidget* parent = nullptr);

private:
    QCoro::Task<> fill();
    ZorvaText* m_phrase;
};

// A stadium button, filled (primary) or in the secondary container colour.
ZorvaButton* khairButton(const QString& label, const QString& icon, bool primary, std::function<void()> action,
                         const QString& objectName);
// Two buttons side by side, equally wide.
QWidget* khairButtonPair(QWidget* first, QWidget* second);

class KhairPickerField : public ZorvaInkWell {
    Q_OBJECT
public:
    KhairPickerField(const QString& label, const QString& value, QWidget* parent = nullptr);
    QString value() const { return m_value; }

private:
    QString m_value;
};

// A card with its title and a column the caller fills.
QWidget* khairSection(const QString& title, QVBoxLayout** column, const QString& objectName);

// The thin bar that runs while a load or an action does.
QWidget* khairThinBar();

// A short notice with the refusal's text.
void showKhairRefusal(QWidget* context, KhairRefusal refusal);
// The interface shows Arabic-Indic digits.
bool khairArabicDigits();
QString khairNumber(qint64 value);

QCoro::Task<bool> confirmKhairJoin(QWidget* context, KhairPreview preview);
QCoro::Task<bool> confirmKhair(QWidget* context, QString action, QString question);
// The index of the chosen label, or nothing when dismissed.
QCoro::Task<std::optional<int>> askKhairChoice(QWidget* context, QStringList labels, QStringList icons, int current,
                                               QString title);
QCoro::Task<std::optional<QString>> askKhairGroupName(QWidget* context);
struct KhairSharing {
    KhairItemSet items;
    bool paused = false;
};
QCoro::Task<std::optional<KhairSharing>> askKhairSharing(QWidget* context, KhairGroup group);
// The trimmed text of the code window.
QCoro::Task<std::optional<QString>> askKhairCode(QWidget* context);

} // namespace zorva
