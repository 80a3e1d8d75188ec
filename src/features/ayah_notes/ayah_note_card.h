#pragma once
// One note as a card: optionally its ayah, its kind, text and source, the date of
// its latest change, and the actions copy, image, edit and delete.

#include "features/ayah_notes/ayah_note.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

namespace zorva {

class AyahNoteCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kPadding = 16;
    static constexpr double kAyahSize = 18;
    static constexpr double kAyahLineHeight = 1.7;
    static constexpr double kTextLineHeight = 1.6;
    static constexpr int kSourceIconSize = 15;
    static constexpr double kDeleteDialogWidth = 460;

    AyahNoteCard(AyahNote note, bool showAyah, std::function<void()> onTap = {}, QWidget* parent = nullptr);

    const AyahNote& note() const { return m_note; }
    // The latest change as the card writes it.
    static QString dateText(const QDateTime& time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void copy();
    QCoro::Task<> image();
    QCoro::Task<> edit();
    QCoro::Task<> deleteNote();

    AyahNote m_note;
    std::function<void()> m_onTap;
};

} // namespace zorva
