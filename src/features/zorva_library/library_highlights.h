#pragma once
// Highlights are the highlighter strokes of a book part. The index groups them
// by ink (pages ascending, drawing order within a page); the panel lists the
// inks with their counts, then one ink's highlights, and closes with the page
// chosen; the naming dialog asks for a highlight's optional name.

#include "features/zorva_library/library_annotation_layer.h"

#include <QWidget>

#include <map>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zorva {

class ZorvaDialog;

struct LibraryHighlight {
    int page = 1;
    std::optional<QString> name;
    bool operator==(const LibraryHighlight&) const = default;
};

class LibraryHighlightIndex {
public:
    static LibraryHighlightIndex of(const LibraryMarks& marks);

    const QList<LibraryHighlight>& of(LibraryHighlighterInk ink) const { return m_byInk.at(ink); }
    int count(LibraryHighlighterInk ink) const { return int(of(ink).size()); }
    bool isEmpty() const;

private:
    std::map<LibraryHighlighterInk, QList<LibraryHighlight>> m_byInk;
};

QString libraryHighlighterInkName(LibraryHighlighterInk ink);

class LibraryHighlightsPanel : public QWidget {
    Q_OBJECT
public:
    LibraryHighlightsPanel(LibraryHighlightIndex index, ZorvaDialog& dialog, QWidget* parent = nullptr);

    // The ink whose highlights are listed; none for the ink list.
    std::optional<LibraryHighlighterInk> ink() const { return m_ink; }
    void show(std::optional<LibraryHighlighterInk> ink);
    // The rows now listed (inks or highlights), first to last.
    QList<QWidget*> rows() const { return m_rows; }
    QWidget* backButton() const { return m_back; }
    QString titleText() const;

private:
    void rebuild();

    LibraryHighlightIndex m_index;
    ZorvaDialog& m_dialog;
    std::optional<LibraryHighlighterInk> m_ink;
    QWidget* m_back = nullptr;
    QLabel* m_title = nullptr;
    QVBoxLayout* m_content = nullptr;
    QList<QWidget*> m_rows;
};

class LibraryHighlightNameDialog : public QWidget {
    Q_OBJECT
public:
    explicit LibraryHighlightNameDialog(ZorvaDialog& dialog, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    QWidget* saveButton() const { return m_save; }
    QWidget* skipButton() const { return m_skip; }

private:
    QLineEdit* m_field = nullptr;
    QWidget* m_save = nullptr;
    QWidget* m_skip = nullptr;
};

// Opens the panel; the page chosen, none when dismissed.
QCoro::Task<std::optional<int>> openLibraryHighlights(QWidget* context, LibraryHighlightIndex index);
// Opens the naming dialog; the text typed, none for Skip or dismissal.
QCoro::Task<std::optional<QString>> askLibraryHighlightName(QWidget* context);

} // namespace zorva
