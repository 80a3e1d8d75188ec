/*
 * Turns errors, genders and tracks into the wording and colours shown to the user. readErrorText
 * sorts an exception by its type and passes a ReadRefused on to readRefusalText, which goes by the
 * reason. The colour functions come in pairs: ink takes the dark flag directly, and inkOn derives
 * it from a palette.
 */
#include "features/read_teacher/read_teacher_texts.h"

#include "content/live/live_gateway.h"
#include "content/live/read_teacher_service.h"
#include "content/live/zorva_account.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"

namespace zorva {

namespace {

// The gender matters for one reason, unavailable, where the wording differs between female and
// male. Reasons without a case of their own get the generic text.
QString readRefusalText(const AppLocalizations& l10n, const ReadRefused& refused, ReadGender gender)
{
    switch (refused.reason()) {
    // A closed service has two texts: one when desktopOff is set, otherwise the maintenance one.
    case ReadRefusal::closed: return refused.desktopOff() ? l10n.readErrorDesktopPaused() : l10n.readErrorMaintenance();
    case ReadRefusal::banned: return l10n.readErrorBanned();
    case ReadRefusal::quota: return l10n.readErrorQuota();
    case ReadRefusal::unavailable:
        return gender == ReadGender::female ? l10n.readErrorTeacherBusyFemale() : l10n.readErrorTeacherBusyMale();
    case ReadRefusal::duplicate: return l10n.readErrorDuplicate();
    default: return l10n.readErrorGeneric();
    }
}

} // namespace

QString readErrorText(const AppLocalizations& l10n, const std::exception_ptr& error, ReadGender gender)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is answered before the try
    // block.
    if (!error)
        return l10n.readErrorGeneric();
    try {
        // An exception_ptr does not reveal its type, so it is thrown again and sorted by the
        // handlers. They are tried from top to bottom, so a derived type must stand before its
        // base.
        std::rethrow_exception(error);
    } catch (const LiveOffline&) {
        return l10n.readErrorOffline();
    } catch (const LiveUnavailable&) {
        return l10n.readErrorUnreachable();
    } catch (const ZorvaSignedOut&) {
        return l10n.readErrorSignedOut();
    } catch (const ReadRefused& refused) {
        return readRefusalText(l10n, refused, gender);
    } catch (...) {
        return l10n.readErrorGeneric();
    }
}

QColor ReadGenderTones::ink(ReadGender gender, bool dark)
{
    // The values are ARGB, and the leading FF makes each colour fully opaque.
    if (dark)
        return QColor::fromRgba(gender == ReadGender::female ? 0xFFE87BB0 : 0xFF3EA6E0);
    return QColor::fromRgba(gender == ReadGender::female ? 0xFF8C2560 : 0xFF15477F);
}

QColor ReadGenderTones::inkOn(ReadGender gender, const QPalette& context)
{
    return ink(gender, ZorvaEduTheme::isDark(context));
}

QString ReadTrackLook::title(ReadTrack track, const AppLocalizations& l10n)
{
    // Mutoon is the track tested for here and in the functions below; any other value gets the
    // Quran text or colour.
    return track == ReadTrack::mutoon ? l10n.readTrackMutoon() : l10n.readTrackQuran();
}

QString ReadTrackLook::caption(ReadTrack track, const AppLocalizations& l10n)
{
    return track == ReadTrack::mutoon ? l10n.readTrackCaptionMutoon() : l10n.readTrackCaptionQuran();
}

QString ReadTrackLook::shortName(ReadTrack track, const AppLocalizations& l10n)
{
    return track == ReadTrack::mutoon ? l10n.readTrackShortMutoon() : l10n.readTrackShortQuran();
}

QColor ReadTrackLook::ink(ReadTrack track, bool dark)
{
    if (dark)
        return QColor::fromRgba(track == ReadTrack::mutoon ? 0xFF7A6BC0 : 0xFFC9A24B);
    return QColor::fromRgba(track == ReadTrack::mutoon ? 0xFF3B2F6B : 0xFF8A6417);
}

QColor ReadTrackLook::inkOn(ReadTrack track, const QPalette& context)
{
    return ink(track, ZorvaEduTheme::isDark(context));
}

QString readCallNoticeTitle(const AppLocalizations& l10n, const QString& teacherName)
{
    // The name is put in place of the "name" placeholder of the translated text, so each
    // translation can position it freely.
    return fillIn(l10n.readCallNoticeTitle(), {{u"name", teacherName}});
}

} // namespace zorva
