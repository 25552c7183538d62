/*
 * Registers the report font files on first use and builds fonts of that family.
 */
#include "reports/reportfonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace kestrel::reports {

namespace {

const char *const kFontDir = "/usr/share/fonts/truetype/dejavu/";
const char *const kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                  "DejaVuSans-BoldOblique.ttf"};

void registerFonts()
{
    static bool done = false;
    // The flag is set after this test, so a call made before the QGuiApplication exists leaves
    // registration to a later call, and once it has run, further calls return here.
    if (done || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    done = true;
    for (const char *file : kFontFiles)
        QFontDatabase::addApplicationFont(QString::fromLatin1(kFontDir) + QLatin1String(file));
}

} // namespace

QString reportFontFamily()
{
    registerFonts();
    return QStringLiteral("DejaVu Sans");
}

QFont reportFont(double points, bool bold)
{
    QFont font(reportFontFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace kestrel::reports
