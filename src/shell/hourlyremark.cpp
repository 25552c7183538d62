/*
 * Chooses a fixed caption remark by the hour, with the support telephone as the fallback.
 */
#include "hourlyremark.h"

namespace kestrel::shell {

QString hourlyRemark(int hour, const QString &supportPhone)
{
    // Hours 1 to 5 share their remarks with 13 to 17, so 14 gives the same text as 2; from 6 on,
    // each hour listed has its own. Every text starts with a space, so it can be joined straight
    // onto a caption.
    switch (hour) {
    case 1:
    case 13:
        return QStringLiteral(" Кушать надо!");
    case 2:
    case 14:
        return QStringLiteral(" Незабывайте о работе!");
    case 3:
    case 15:
        return QStringLiteral(" А может передохнешь!");
    case 4:
    case 16:
        return QStringLiteral(" Выпей лучше чаю!");
    case 5:
    case 17:
        return QStringLiteral(" Пора домой!");
    case 6:
        return QStringLiteral(" Послушай музыку!");
    case 7:
        return QStringLiteral(" О! Вы работоголик!");
    case 9:
        return QStringLiteral(" Вот и начался рабочий день!");
    case 10:
        return QStringLiteral(" Прошёл час - отдохни 10 минут!");
    case 11:
        return QStringLiteral(" Прошло 2 часа - отдохни 15 минут!");
    case 12:
        return QStringLiteral(" Прошло 3 часа - ну, совсем заработались!");
    case 18:
        return QStringLiteral(" Выключай меня! Знаешь где кнопка?");
    case 19:
        return QStringLiteral(" Вали на хату!");
    case 20:
        return QStringLiteral(" Покушай и выпей чаю или кофе!");
    case 21:
        return QStringLiteral(" Детское время кончилось!");
    case 22:
        return QStringLiteral(" Время ночного перекура!");
    case 23:
        return QStringLiteral(" Когда же вы дадите мне отдохнуть?");
    default:
        // Reached by hours 0 and 8 and by any value outside 0 to 23, so the result is never empty.
        return QStringLiteral(" Если проблемы с программой - ") + supportPhone;
    }
}

} // namespace kestrel::shell
