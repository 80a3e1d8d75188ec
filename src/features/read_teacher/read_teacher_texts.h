#pragma once
// What every read-to-a-teacher screen says the same way: the one sentence for a
// failure of the service, the ink of a name by the gender it belongs to, the
// title of a reading track, and the incoming call's notification.

#include "content/live/read_teacher_models.h"

#include <QColor>
#include <QString>

#include <exception>

class QPalette;

namespace zorva {

class AppLocalizations;

// `gender` is the teacher's where a request to one teacher failed; it picks the
// Arabic wording.
QString readErrorText(const AppLocalizations& l10n, const std::exception_ptr& error,
                      ReadGender gender = ReadGender::male);

struct ReadGenderTones {
    // For text that names a person of that gender, on the palette's scheme. The
    // light pair is also the gender tone of call and rating backgrounds.
    static QColor inkOn(ReadGender gender, const QPalette& context);
    static QColor ink(ReadGender gender, bool dark);
};

struct ReadTrackLook {
    static QString title(ReadTrack track, const AppLocalizations& l10n);
    static QString caption(ReadTrack track, const AppLocalizations& l10n);
    static QString shortName(ReadTrack track, const AppLocalizations& l10n);
    static QColor inkOn(ReadTrack track, const QPalette& context);
    static QColor ink(ReadTrack track, bool dark);
};

// The notification of a ringing call, from the teacher's name.
QString readCallNoticeTitle(const AppLocalizations& l10n, const QString& teacherName);

} // namespace zorva
