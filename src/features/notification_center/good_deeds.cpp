#include "features/notification_center/reminder_plan.h"

namespace zorva {

const QList<GoodDeed>& fridayGoodDeeds()
{
    static const QList<GoodDeed> list = {
        {u"سورة الكهف", u"Surat al-Kahf", u"اقرأ سورة الكهف في يومك هذا؛ فمن قرأها أضاء له من النور ما بين الجمعتين.",
         u"Read Surat al-Kahf today — light shines for its reader until the next Friday.", GoodDeedTarget::kahf},
        {u"الإكثار من الصلاة على النبي ﷺ", u"Send abundant salawat",
         u"أكثِر من الصلاة على النبي ﷺ يوم الجمعة؛ فصلاتكم معروضةٌ عليه.",
         u"Send abundant salawat upon the Prophet ﷺ this Friday.", GoodDeedTarget::rosary},
        {u"ساعة الإجابة", u"The hour of response",
         u"تحرَّ ساعة الإجابة يوم الجمعة بالدعاء، لا سيّما آخر ساعةٍ قبل المغرب.",
         u"Seek the Friday hour of accepted du‘a, especially before Maghrib.", GoodDeedTarget::none},
    };
    return list;
}

const QList<GoodDeed>& otherDayGoodDeeds()
{
    static const QList<GoodDeed> list = {
        {u"صدقة اليوم", u"Give in charity", u"تصدّق ولو بالقليل؛ فالصدقة تُطفئ الخطيئة كما يُطفئ الماءُ النار.",
         u"Give a little in charity today — charity wipes out sins.", GoodDeedTarget::none},
        {u"برّ الوالدين", u"Honour your parents", u"اتّصل بوالديك أو زُرهما وأدخِل السرور عليهما، وادعُ لهما.",
         u"Call or visit your parents, bring them joy, and pray for them.", GoodDeedTarget::none},
        {u"صلة الرحم", u"Keep family ties", u"صِل رحمًا أو اطمئنّ على قريبٍ لم تسأل عنه منذ مدّة.",
         u"Reconnect with a relative you haven’t checked on lately.", GoodDeedTarget::none},
        {u"الاستغفار", u"Seek forgiveness",
         u"أكثِر من الاستغفار اليوم؛ فمن لزم الاستغفار جعل الله له من كل همٍّ فرجًا.",
         u"Increase your seeking of forgiveness today — count them on the tasbih.", GoodDeedTarget::rosary},
        {u"تلاوة وِرد", u"Read some Quran", u"اقرأ ولو صفحةً من كتاب الله اليوم؛ فبكلّ حرفٍ حسنة.",
         u"Read even one page of the Quran today — each letter is a reward.", GoodDeedTarget::quran},
        {u"أذكار الصباح", u"Morning adhkar", u"حصّن يومك بأذكار الصباح.", u"Fortify your day with the morning adhkar.",
         GoodDeedTarget::morningAdhkar},
        {u"أذكار المساء", u"Evening adhkar", u"لا تنسَ أذكار المساء قبل غروب الشمس.", u"Don’t forget the evening adhkar.",
         GoodDeedTarget::eveningAdhkar},
        {u"إماطة الأذى", u"Clear a harm from the path", u"أمِط أذًى عن الطريق؛ فهي شعبةٌ من الإيمان وصدقة.",
         u"Remove something harmful from a path — it is a charity.", GoodDeedTarget::none},
        {u"الكلمة الطيّبة", u"A kind word", u"ابتسِم في وجه أخيك وقل خيرًا؛ فالكلمة الطيّبة صدقة.",
         u"Smile and say something kind — a good word is a charity.", GoodDeedTarget::none},
        {u"إفشاء السلام", u"Spread the greeting", u"أفشِ السلام على من عرفت ومن لم تعرف؛ تحابّوا به.",
         u"Greet those you know and those you don’t — it spreads love.", GoodDeedTarget::none},
        {u"الدعاء بظهر الغيب", u"Pray for others", u"ادعُ لأخٍ لك بظهر الغيب؛ فالملَك يقول: ولك بمثل.",
         u"Pray for someone in their absence — the angel says: and for you the like.", GoodDeedTarget::none},
        {u"عيادة مريض", u"Visit the sick", u"اطمئنّ على مريضٍ أو زُره؛ فعائد المريض في مَخرَفةِ الجنة.",
         u"Check on or visit someone who is ill.", GoodDeedTarget::none},
        {u"سُقيا الماء", u"Give water", u"اسقِ ماءً؛ فأفضل الصدقة سقي الماء.",
         u"Give someone water — among the best of charities.", GoodDeedTarget::none},
        {u"كتاب اليوم", u"Read a beneficial book", u"اقرأ صفحاتٍ من كتابٍ نافعٍ في مكتبة زورفا.",
         u"Read a few pages of a beneficial book in the library.", GoodDeedTarget::none},
    };
    return list;
}

} // namespace zorva
