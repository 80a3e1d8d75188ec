#pragma once
// Pieces of the Quran study screens (topics and occasions of revelation): the
// verse card, the ayah in ornate brackets, and the page's scrolling column.

#include "features/quiz/quiz_engine.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zorva {

class ZorvaText;

using StudyMushafOpener = std::function<QCoro::Task<>(QWidget* context, int page)>;

// The ayah, trimmed, between "﴿" and "﴾", centred and right to left in the Quran style.
ZorvaText* quranStudyAyah(const QString& text, const QColor& color, double size);

// A scrolling column at the reading width; its layout goes to `column`.
QWidget* quranStudyColumn(QVBoxLayout*& column, int spacing);

// A progress ring in the middle of the space.
QWidget* quranStudyBusy();

class QuranVerseCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double kAyahSize = 24;
    static constexpr double kRadius = 16;
    static constexpr int kPadding = 16;
    static constexpr double kNoteTint = 0.08;

    // Without a verse, `surah` and `ayah` say which one was asked for.
    QuranVerseCard(const QuizVerse* verse, int surah, int ayah, QString note, StudyMushafOpener openMushaf,
                   QWidget* parent = nullptr);
    explicit QuranVerseCard(const QuizVerse& verse, StudyMushafOpener openMushaf, QWidget* parent = nullptr)
        : QuranVerseCard(&verse, verse.surah, verse.ayah, QString(), std::move(openMushaf), parent)
    {
    }

    // "Surah • ayah", with the Arabic comma in Arabic (or "surah:ayah" without a name), in the interface's digits.
    QString reference() const { return m_reference; }
    bool tappable() const { return m_page > 0; }
    void open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_reference;
    int m_page = 0;
    StudyMushafOpener m_openMushaf;
};

} // namespace zorva
