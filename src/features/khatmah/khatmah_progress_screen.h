#pragma once
// One khatmah in full: its ring and place, today's goal, the daily portions to
// tick, the reminder, a new round once it is finished, and its deletion. Every
// change goes through the store, and the screen redraws from what the store
// then holds. Also the page picker that corrects the position by hand.

#include "features/khatmah/khatmah.h"
#include "features/khatmah/khatmah_text.h"

#include <QCoroTask>
#include <QPointer>
#include <QComboBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace zorva {

class Clock;
class KhatmahCard;
class KhatmahStore;
class ZorvaButton;
class ZorvaText;

struct KhatmahPosition {
    int ayahUq = 0;
    int page = 1;
};

// The ayah choice: the open list names each ayah with its opening words, the
// closed field only the surah and the ayah's number.
class KhatmahAyahField : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kClosedTextRole = Qt::UserRole + 1;
    using QComboBox::QComboBox;
    // What the closed field shows for the current item.
    QString closedText() const;

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;
};

// The content of the "Update page" dialog.
class KhatmahPagePicker : public QWidget {
    Q_OBJECT
public:
    KhatmahPagePicker(int page, int ayahUq, QWidget* parent = nullptr);

    int page() const { return m_page; }
    int ayahUq() const { return m_ayahUq; }
    QLineEdit* pageField() const { return m_field; }
    QComboBox* juzField() const { return m_juz; }
    // Absent until the Quran text is loaded.
    KhatmahAyahField* ayahField() const { return m_ayah; }
    QString positionLine() const;

    void pickJuz(int juz);
    void save();

private:
    void typed(const QString& text);
    void refresh();

    int m_page;
    int m_ayahUq;
    QLineEdit* m_field;
    QComboBox* m_juz;
    KhatmahAyahField* m_ayah = nullptr;
    ZorvaText* m_position;
    QWidget* m_ayahBox;
};

QCoro::Task<std::optional<KhatmahPosition>> showKhatmahPagePicker(QWidget* context, int page, int ayahUq);

// The daily portions of a khatmah with their pages and their first and last
// ayah. Portions, labels and ends are kept until the plan's shape or the
// language changes; the ticks follow the current page on every update.
class KhatmahWirdChecklist : public QWidget {
    Q_OBJECT
public:
    using Tap = std::function<void(const KhatmahWird&)>;
    KhatmahWirdChecklist(const Khatmah& khatmah, Tap tap, QWidget* parent = nullptr);

    void setKhatmah(const Khatmah& khatmah);
    const std::vector<KhatmahWird>& wirds() const { return m_wirds; }
    const QStringList& labels() const { return m_labels; }
    const std::vector<std::optional<KhatmahWirdEnds>>& ends() const { return m_ends; }
    // How often the portions were worked out: once per shape.
    int fills() const { return m_fills; }
    // Total, completed and remaining, as shown.
    QStringList stats() const;
    QList<QWidget*> rows() const { return m_rows; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildIfNeeded();
    void redraw();

    Khatmah m_khatmah;
    Tap m_tap;
    QString m_key;
    std::vector<KhatmahWird> m_wirds;
    QStringList m_labels;
    std::vector<std::optional<KhatmahWirdEnds>> m_ends;
    int m_fills = 0;
    KhatmahCard* m_frame;
    QVBoxLayout* m_column;
    QList<QWidget*> m_rows;
    QList<ZorvaText*> m_stats;
};

class KhatmahProgressScreen : public QWidget {
    Q_OBJECT
public:
    // Opens the mushaf on a reading session of the khatmah (the list's readKhatmah).
    using Reader = std::function<QCoro::Task<>(QWidget* context, KhatmahStore& store, Khatmah khatmah)>;

    KhatmahProgressScreen(KhatmahStore& store, Clock& clock, QString id, Reader read = {}, QWidget* parent = nullptr);

    // Set once the khatmah was deleted from here; the list then announces it.
    std::shared_ptr<bool> deletedFlag() const { return m_deleted; }
    KhatmahWirdChecklist* checklist() const { return m_checklist; }

    QCoro::Task<> editPage();
    QCoro::Task<> toggleWird(KhatmahWird wird);
    QCoro::Task<> editReminder();
    QCoro::Task<> clearReminder();
    QCoro::Task<> restart();
    QCoro::Task<> remove();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* buildView(const Khatmah& k);
    // The store call, with a failure logged and announced; none when it failed.
    template <typename T>
    QCoro::Task<std::optional<T>> guard(std::function<QCoro::Task<T>()> action);

    QPointer<KhatmahStore> m_store;
    Clock& m_clock;
    QString m_id;
    Reader m_read;
    std::shared_ptr<bool> m_deleted = std::make_shared<bool>(false);
    QVBoxLayout* m_body;
    QWidget* m_content = nullptr;
    KhatmahWirdChecklist* m_checklist = nullptr;
};

} // namespace zorva
