#pragma once
// The counter's small editors: a dhikr of the user's own (add, edit, delete)
// and a custom target. Neither touches the store: each gives its result back.

#include "features/tasbih/models/tasbih_dhikr.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace zorva {

struct TasbihDhikrEdit {
    QString text;
    int target = 33;
    bool remove = false;
    bool operator==(const TasbihDhikrEdit&) const = default;
};

// A typed count: ASCII, Arabic-Indic or Persian digits; none unless above 0; at most 99999.
std::optional<int> tasbihTypedCount(const QString& text);
// Lets through only the three kinds of digits, at most `length` of them.
void tasbihCountField(QLineEdit* field, int length = 5);

class TasbihDhikrEditor : public QWidget {
    Q_OBJECT
public:
    explicit TasbihDhikrEditor(std::optional<TasbihCustomDhikr> existing, QWidget* parent = nullptr);

    QLineEdit* textField() const { return m_text; }
    QLineEdit* countField() const { return m_count; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* deleteButton() const { return m_delete; }
    bool valid() const;
    // The edit, when the fields are valid.
    std::optional<TasbihDhikrEdit> edit() const;

signals:
    void finished(const TasbihDhikrEdit& edit);
    void cancelled();

private:
    void submit();

    QLineEdit* m_text;
    QLineEdit* m_count;
    QPushButton* m_save;
    QPushButton* m_delete = nullptr;
};

class TasbihTargetEditor : public QWidget {
    Q_OBJECT
public:
    explicit TasbihTargetEditor(int target, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_value; }
    QPushButton* saveButton() const { return m_save; }

signals:
    void finished(int target);
    void cancelled();

private:
    void submit();

    QLineEdit* m_value;
    QPushButton* m_save;
};

QCoro::Task<std::optional<TasbihDhikrEdit>> showTasbihDhikrEditor(QWidget* context,
                                                                  std::optional<TasbihCustomDhikr> existing);
QCoro::Task<std::optional<int>> showTasbihTargetEditor(QWidget* context, int target);

} // namespace zorva

Q_DECLARE_METATYPE(zorva::TasbihDhikrEdit)
