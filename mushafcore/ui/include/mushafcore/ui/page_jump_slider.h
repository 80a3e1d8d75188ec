#pragma once
// The panel over the pages grid that picks a page by dragging, stepping or
// typing its number and goes there with one button or Enter. Moving it changes nothing in the reader until the
// button is pressed.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mushafcore {

class PageJumpSlider : public QWidget {
    Q_OBJECT
public:
    // `readerPage`: the reader's page when it could be read.
    PageJumpSlider(QColor accent, QColor text, QString languageCode, std::optional<int> readerPage,
                   QWidget* parent = nullptr);

    double page() const { return m_page; }
    int shownPage() const;
    void setPage(double page);
    void step(int delta);
    void drag(double dx);
    // Closes the sheet and opens the shown page.
    void go();

    QWidget* track() const { return m_track; }
    QPushButton* goButton() const { return m_go; }
    QLineEdit* field() const { return m_field; }
    QString pillText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QString localized(int n) const;

    QColor m_accent;
    QColor m_text;
    QString m_lang;
    double m_page = 1;
    QWidget* m_track = nullptr;
    QLabel* m_pill = nullptr;
    QPushButton* m_go = nullptr;
    QLineEdit* m_field = nullptr;
    bool m_typing = false;
};

} // namespace mushafcore
