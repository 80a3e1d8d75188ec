// The shared texts of read to a teacher, in both languages, against the wording
// each failure is to be given: the first matching failure wins, the desktop-off
// closure is not the maintenance one, and only the Arabic busy-teacher text
// follows the teacher's gender.
#include "features/read_teacher/read_teacher_texts.h"

#include "content/live/live_gateway.h"
#include "content/live/read_teacher_service.h"
#include "content/live/zorva_account.h"
#include "l10n/app_localizations.h"
#include "support/interface_language.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Wraps a failure in the std::exception_ptr that readErrorText takes. The stored object has the
// static type E, so each case passes its concrete exception; handed over as a base type, a
// ReadRefused would lose its reason.
template <typename E>
std::exception_ptr readTextFailure(E error)
{
    // Nothing is thrown or caught in the test itself: make_exception_ptr does that internally and
    // hands back a pointer that can be rethrown as often as needed.
    return std::make_exception_ptr(std::move(error));
}

// Runs twelve failures through readErrorText in English and in Arabic, 24 comparisons, then checks
// a track title and the call notice in each language.
TEST(ReadTeacherTextsTest, EachFailureHasItsSentenceInBothLanguages)
{
    // One failure with its expected sentence in both languages; `name` appears only in the message
    // of a failed check.
    struct Case {
        const char* name;
        std::exception_ptr error;
        ReadGender gender;
        QString english;
        QString arabic;
    };
    // Expected for cooldown, gone and rated refusals as well as for a LiveRefused that carries no
    // ReadRefusal: none of them has a sentence of its own here.
    const QString generic = u"Something went wrong. Please try again."_qs;
    const QString genericAr = u"حدث خطأ، حاول مرة أخرى."_qs;
    // The two closed cases differ only in the third argument of ReadRefused, and the two teacher
    // cases only in gender. The English text is the same for both teachers while the Arabic one
    // changes, so a mix-up of genders shows only in the Arabic round.
    const Case cases[] = {
        {"offline", readTextFailure(LiveOffline(u"x"_qs)), ReadGender::male,
         u"Read to a Teacher needs the internet, and there is no connection right now."_qs,
         u"«اقرأ على معلم» يحتاج إلى الإنترنت، ولا يوجد اتصال الآن."_qs},
        {"unavailable", readTextFailure(LiveUnavailable(u"x"_qs)), ReadGender::male,
         u"Zorva's service cannot be reached right now. Try again shortly."_qs,
         u"تعذّر الوصول إلى خدمة زورفا الآن. حاول بعد قليل."_qs},
        {"signed out", readTextFailure(ZorvaSignedOut()), ReadGender::male, u"Sign-in was not accepted. Try again."_qs,
         u"لم يُقبل تسجيل الدخول. حاول مرة أخرى."_qs},
        {"closed on the desktop", readTextFailure(ReadRefused(ReadRefusal::closed, u"m"_qs, true)), ReadGender::male,
         u"“Read to a Teacher” is paused on the computer for now; it still works in the Zorva app on the phone."_qs,
         u"«اقرأ على معلم» متوقف مؤقتًا على الحاسب، ويعمل في تطبيق زورفا على الجوال."_qs},
        {"closed", readTextFailure(ReadRefused(ReadRefusal::closed, u"m"_qs)), ReadGender::male,
         u"This section is under maintenance for now and will be back soon."_qs,
         u"هذا القسم تحت الصيانة مؤقتًا، وسيعود قريبًا بإذن الله."_qs},
        {"quota", readTextFailure(ReadRefused(ReadRefusal::quota, u"m"_qs)), ReadGender::male,
         u"You've reached today's limit. Please try again tomorrow."_qs, u"بلغتَ حدّ اليوم من الطلبات. حاول غدًا."_qs},
        {"a teacher", readTextFailure(ReadRefused(ReadRefusal::unavailable, u"m"_qs)), ReadGender::male,
         u"That teacher just became unavailable — pick another"_qs, u"انشغل هذا المعلم للتو — اختر معلمًا آخر"_qs},
        {"a woman teacher", readTextFailure(ReadRefused(ReadRefusal::unavailable, u"m"_qs)), ReadGender::female,
         u"That teacher just became unavailable — pick another"_qs, u"انشغلت هذه المعلمة للتو — اختاري معلمة أخرى"_qs},
        {"cooldown", readTextFailure(ReadRefused(ReadRefusal::cooldown, u"m"_qs)), ReadGender::male, generic, genericAr},
        {"gone", readTextFailure(ReadRefused(ReadRefusal::gone, u"m"_qs)), ReadGender::female, generic, genericAr},
        {"rated", readTextFailure(ReadRefused(ReadRefusal::rated, u"m"_qs)), ReadGender::male, generic, genericAr},
        {"a refusal without a reason", readTextFailure(LiveRefused(u"INTERNAL"_qs, Json::object(), u"m"_qs)),
         ReadGender::male, generic, genericAr},
    };
    // The language is switched before AppLocalizations::of() is asked, so each round reads the
    // texts of its own language. The first letter, 'e' or 'a', then picks the expected column.
    for (const char* language : {"en", "ar"}) {
        test::useInterfaceLanguage(QString::fromLatin1(language));
        const AppLocalizations& l10n = AppLocalizations::of();
        // The same exception_ptr serves both rounds, so reading a failure must leave it intact for
        // the next call.
        for (const Case& c : cases)
            EXPECT_EQ(readErrorText(l10n, c.error, c.gender), language[0] == 'e' ? c.english : c.arabic)
                << c.name << " in " << language;
    }
    // The loop ended on "ar", so these two checks run in Arabic without another switch.
    EXPECT_EQ(ReadTrackLook::title(ReadTrack::mutoon, AppLocalizations::of()), u"تسميع متون طالب العلم"_qs);
    EXPECT_EQ(readCallNoticeTitle(AppLocalizations::of(), u"Bilal"_qs), u"Bilal يتصل بك الآن"_qs);
    // Switches back to English, which also leaves English as the last language set by this test.
    test::useInterfaceLanguage(u"en"_qs);
    EXPECT_EQ(ReadTrackLook::title(ReadTrack::quran, AppLocalizations::of()), u"Recite the Holy Quran"_qs);
    EXPECT_EQ(readCallNoticeTitle(AppLocalizations::of(), u"Bilal"_qs), u"Bilal is calling you"_qs);
}

// Checks the four inks, two genders on two schemes. The light pair equals ReadListLook::deep and
// the dark pair ReadListLook::gradientEnd, so a change of colour has to be made in both places.
TEST(ReadTeacherTextsTest, GenderInkFollowsTheScheme)
{
    // Window and WindowText are both set by hand, so the contrast that tells light from dark does
    // not come from the palette the application starts with.
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x12, 0x12, 0x12));
    dark.setColor(QPalette::WindowText, Qt::white);
    EXPECT_EQ(ReadGenderTones::inkOn(ReadGender::female, light), QColor(0x8C, 0x25, 0x60));
    EXPECT_EQ(ReadGenderTones::inkOn(ReadGender::male, light), QColor(0x15, 0x47, 0x7F));
    EXPECT_EQ(ReadGenderTones::inkOn(ReadGender::female, dark), QColor(0xE8, 0x7B, 0xB0));
    EXPECT_EQ(ReadGenderTones::inkOn(ReadGender::male, dark), QColor(0x3E, 0xA6, 0xE0));
}

} // namespace
} // namespace zorva
