#pragma once
// Where the ayah video maker keeps its files: running jobs, finished clips and
// own-voice takes. It is a folder of this user's alone (0700, owned by them, not a
// link) under their cache folder, never a fixed name in the shared temporary folder,
// where another account could make it first. Nothing stays long: the start-up sweep
// removes files older than six hours, and what a killed render left.

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace zorva {

class AyahVideoWorkArea {
public:
    static constexpr qint64 kKeptSeconds = 6 * 3600;

    explicit AyahVideoWorkArea(QString root);
    // Under the user's cache folder.
    static AyahVideoWorkArea& instance();

    QString root() const { return m_root; }
    // Makes the area (0700) and checks that it is this user's own folder; none when it
    // cannot be made or is not safe to use. The folder named is made too.
    std::optional<QString> ensure(const QString& below = {}) const;
    QString jobFolder(qint64 micros) const;
    QString outputPath(qint64 micros) const;
    QString voiceFolder() const;
    QString takePath(qint64 micros) const;

    // Deletes every file older than six hours before `now`, every unfinished clip a
    // killed render left (made before `now`, when the program started), and the
    // emptied job folders; never follows a link and never throws (a failure is logged).
    QCoro::Task<> sweep(QDateTime now) const;
    // The same, on the calling thread; the log line's text on failure.
    static std::optional<QString> sweepNow(const QString& root, const QDateTime& now);

private:
    QString m_root;
};

} // namespace zorva
