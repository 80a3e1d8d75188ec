#pragma once
// The counter's small editors: a dhikr of the user's own (add, edit, delete)
// and a custom target. Neither touches the store: each gives its result back.

#include "features/tasbih/models/tasbih_dhikr.h"

#include <QCoroTask>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <functional>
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

// The dhikr's words: one line at first, growing with the text to kMaxLines and
// scrolling past them. It holds at most `limit` characters (typing and pasting
// beyond are refused), and Enter moves on instead of breaking the line.
class TasbihDhikrField : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;

    TasbihDhikrField(const QString& text, int limit, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    // What Enter does.
    void setOnEnter(std::function<void()> action) { m_onEnter = std::move(action); }
    // The lines the words take at the field's width, whatever the limit.
    int lineCount() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    int room() const;

    int m_limit;
    std::function<void()> m_onEnter;
};

class TasbihDhikrEditor : public QWidget {
    Q_OBJECT
public:
    explicit TasbihDhikrEditor(std::optional<TasbihCustomDhikr> existing, QWidget* parent = nullptr);

    TasbihDhikrField* textField() const { return m_text; }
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

    TasbihDhikrField* m_text;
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
