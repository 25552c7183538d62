// A second copy of the program for the single-instance test:
//   platform_singleinstance_peer <id> [once|hold|crash]
// prints "primary" or "secondary". As primary, "hold" waits for a raise request, prints
// "raised" and ends; "crash" ends at once without releasing the lock or the socket.
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const QString mode = args.value(2, QStringLiteral("once"));

    kestrel::platform::SingleInstance instance(args.at(1));
    const bool primary = instance.isPrimary();
    std::printf("%s\n", primary ? "primary" : "secondary");
    std::fflush(stdout);
    if (!primary || mode == QLatin1String("once"))
        return 0;
    if (mode == QLatin1String("crash"))
        std::_Exit(0);

    QObject::connect(&instance, &kestrel::platform::SingleInstance::raiseRequested, &app, [] {
        std::printf("raised\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    // Never outlive a test that failed to send the request.
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(3); });
    return app.exec();
}
