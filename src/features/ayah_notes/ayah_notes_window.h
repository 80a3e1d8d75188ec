#pragma once
// The notes of one ayah in a dialog, following the store live; it opens the
// editor in its place when the ayah has none, and closes once its last note goes.

#include "mushafcore/quran_models.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;

namespace zorva {

class AyahNotesWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxWidth = 640;
    static constexpr int kGap = 8;

    AyahNotesWindow(mushafcore::AyahModel ayah, int surah, QString reference, QWidget* parent = nullptr);

    // The reader's open-window slot: the ayah's notes, or the editor of a first note.
    static QCoro::Task<> open(QWidget* context, int uq);

private:
    void rebuild();
    void closeWhenEmpty();

    mushafcore::AyahModel m_ayah;
    int m_surah;
    QString m_reference;
    QVBoxLayout* m_list = nullptr;
};

} // namespace zorva
