#pragma once
// The colour key of thematic colouring: the seven topics with their colours
// and, once the division is loaded, what each takes in and where it comes from.

#include <QString>
#include <QWidget>

namespace mushafcore {

class ThematicMushaf;

// The topic's name in the reader language; an unknown id is shown as itself.
QString thematicTopicLabel(const QString& topicId, const QString& languageCode);

// A topic's colour as the page shows it: a circle tinted over the page colour, ringed in the full colour.
class ThematicSwatch : public QWidget {
public:
    ThematicSwatch(const QString& topic, bool lightShade, bool isDark, ThematicMushaf& thematic,
                   QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_base;
    QColor m_fill;
};

class ThematicKeyWindow : public QWidget {
    Q_OBJECT
public:
    // `thematic` null: the reader's own.
    ThematicKeyWindow(bool isDark, const QString& languageCode, QWidget* parent = nullptr,
                      ThematicMushaf* thematic = nullptr);
};

// Opens the key over the window of `context`; a click outside closes it.
void openThematicKey(QWidget* context, bool isDark, const QString& languageCode, ThematicMushaf* thematic = nullptr);

} // namespace mushafcore
