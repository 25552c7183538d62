// kestrel-setup: creates an installation of Kestrel under the data root, optionally with the
// sample firm or the large database of a busy shop.
#include "platform/filemodes.h"
#include "setup/installer.h"
#include "setup/paradoximport.h"
#include "setup/passwordinput.h"
#include "setup/shippedresources.h"
#include "setup/storecopy.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using kestrel::setup::Installer;
using kestrel::setup::InstallOptions;

// Parses the command line into InstallOptions and then takes one of three roads: --copy-to runs
// StoreCopy, --import-from runs ParadoxImport, and without either Installer runs. The password,
// size and scale checks come before that choice, so a wrong value stops each of the roads. The
// checks written here return 2, a failed run returns 1 and a finished one 0. Progress goes to
// stdout, errors and warnings to stderr, so a script can tell them apart.
int main(int argc, char *argv[])
{
    // Nothing the installation makes is for users outside the data root's group.
    kestrel::platform::FileModes::restrictNewFiles();
    // The application object must exist before process() reads the arguments through it. Name and
    // version are set before that as well, since --version prints them.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrel-setup"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTREL_VERSION_TEXT));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Создает установку Kestrel в каталоге данных ($KESTREL_ROOT или каталог "
                       "данных пользователя): каталог БД с первым складом, справочники, рабочую "
                       "БД, БД BuhBRD и Account, администратора и при желании пример фирмы."));
    parser.addHelpOption();
    parser.addVersionOption();
    // The path serves twice, in the help text and as the option's default, so parser.value(config)
    // gives it when --config is absent.
    const QString shippedConfig = kestrel::setup::ShippedResources::installConfig();
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Файл настроек установки (по умолчанию %1).").arg(shippedConfig),
        QStringLiteral("FILE"), shippedConfig);
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Дополнить существующую установку: добавить "
                                                  "только недостающее, ничего не перезаписывая."));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Заполнить пример фирмы: продавцы, клиенты, "
                                                 "товары, приходы, накладные и оплаты."));
    const QCommandLineOption size(
        QStringLiteral("size"),
        QStringLiteral("Размер примера: small (по умолчанию) или large "
                       "(пять лет оживленного магазина; включает --demo)."),
        QStringLiteral("small|large"), QStringLiteral("small"));
    // The password options have no default value: when left out they read as an empty string,
    // which InstallOptions takes as "not given".
    const QCommandLineOption adminPassword(
        QStringLiteral("admin-password"),
        QStringLiteral("Числовой пароль администратора без ведущих нулей (по умолчанию "
                       "придумывается и выводится). Виден всем в списке процессов (ps): "
                       "лучше --admin-password-file."),
        QStringLiteral("N"));
    const QCommandLineOption cataloguePassword(
        QStringLiteral("catalogue-password"),
        QStringLiteral("Пароль администратора каталога (по умолчанию придумывается и выводится). "
                       "Виден всем в списке процессов (ps): лучше --catalogue-password-file."),
        QStringLiteral("P"));
    const QCommandLineOption supervisorPassword(
        QStringLiteral("supervisor-password"),
        QStringLiteral("Пароль супервизора (по умолчанию придумывается и выводится). Виден всем "
                       "в списке процессов (ps): лучше --supervisor-password-file."),
        QStringLiteral("N"));
    // A password on the command line is seen by every local user through `ps`; the file forms
    // keep it off it ("-": standard input, asked without echo on a terminal).
    const QString fileHelp = QStringLiteral(
        "Прочитать %1 из первой строки файла FILE (\"-\": из стандартного ввода, с терминала "
        "без эха). В отличие от %2, не виден другим пользователям в списке процессов (ps).");
    const QCommandLineOption adminPasswordFile(
        QStringLiteral("admin-password-file"),
        fileHelp.arg(QStringLiteral("пароль администратора"), QStringLiteral("--admin-password")),
        QStringLiteral("FILE"));
    const QCommandLineOption cataloguePasswordFile(
        QStringLiteral("catalogue-password-file"),
        fileHelp.arg(QStringLiteral("пароль администратора каталога"),
                     QStringLiteral("--catalogue-password")),
        QStringLiteral("FILE"));
    const QCommandLineOption supervisorPasswordFile(
        QStringLiteral("supervisor-password-file"),
        fileHelp.arg(QStringLiteral("пароль супервизора"), QStringLiteral("--supervisor-password")),
        QStringLiteral("FILE"));
    const QCommandLineOption store(
        QStringLiteral("store"),
        QStringLiteral("Хранить БД на сервере PostgreSQL: postgresql://сервер/база (каждая БД "
                       "в своей схеме; пароль сервера берется из ~/.pgpass, не из адреса)."),
        QStringLiteral("URI"));
    const QCommandLineOption copyTo(
        QStringLiteral("copy-to"),
        QStringLiteral("Перенести существующую установку на сервер PostgreSQL "
                       "(postgresql://сервер/база): скопировать все БД, сверить число строк и "
                       "суммы и направить на сервер каталог БД, реестр и псевдонимы."),
        QStringLiteral("URI"));
    const QCommandLineOption importFrom(
        QStringLiteral("import-from"),
        QStringLiteral("Создать новую установку из таблиц старой: DIR - ее диск с каталогом БД "
                       "super.db\\db\\BOX.DB, справочниками Dazud.Db\\Db и каталогами складов, "
                       "которые перечисляет BOX.DB. Старые файлы только читаются."),
        QStringLiteral("DIR"));
    const QCommandLineOption reference(
        QStringLiteral("reference"),
        QStringLiteral("Каталог справочников старой установки, если он не Dazud.Db\\Db."),
        QStringLiteral("DIR"));
    const QCommandLineOption buhbrd(
        QStringLiteral("buhbrd"),
        QStringLiteral("Каталог БД BuhBRD старой установки, если он не Dazud.Db\\BuhBRD."),
        QStringLiteral("DIR"));
    const QCommandLineOption account(
        QStringLiteral("account"),
        QStringLiteral("Каталог БД Account старой установки, если он не Dazud.Db\\Account."),
        QStringLiteral("DIR"));
    const QCommandLineOption codepage(
        QStringLiteral("codepage"),
        QStringLiteral("Кодовая страница таблиц, в заголовке которых она не указана: 866 (по "
                       "умолчанию) или 1251."),
        QStringLiteral("N"), QStringLiteral("866"));
    const QCommandLineOption acceptRefusals(
        QStringLiteral("accept-refusals"),
        QStringLiteral("Считать импорт успешным, даже если часть строк отклонена."));
    // Not const like the others, because setFlags() changes it below.
    QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Доля большого размера."),
                             QStringLiteral("F"), QStringLiteral("1"));
    // Left out of --help but parsed like the rest, since it serves tests.
    scale.setFlags(QCommandLineOption::HiddenFromHelp);
    // Every option has to be registered before process(), which ends the program on a name it does
    // not know.
    parser.addOptions({config, force, demo, size, adminPassword, adminPasswordFile,
                       cataloguePassword, cataloguePasswordFile, supervisorPassword,
                       supervisorPasswordFile, store, copyTo, importFrom, reference, buhbrd,
                       account, codepage, acceptRefusals, scale});
    // Answers --help and --version and reports unknown options by itself, leaving the program in
    // each case, so the code below sees a command line that parsed.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    InstallOptions options;
    options.configFile = parser.value(config);
    options.force = parser.isSet(force);
    options.demo = parser.isSet(demo);
    // Each password from its option or its file, in this order when several come from stdin.
    const struct
    {
        // References to the option objects above, so one loop can ask the parser about both forms
        // and name them in its messages.
        const QCommandLineOption &text, &file;
        QString prompt;
        // Points at a field of options, which the loop fills directly.
        QString *into;
    } passwords[] = {{adminPassword, adminPasswordFile, QStringLiteral("Пароль администратора"),
                      &options.adminPassword},
                     {cataloguePassword, cataloguePasswordFile,
                      QStringLiteral("Пароль администратора каталога"), &options.cataloguePassword},
                     {supervisorPassword, supervisorPasswordFile,
                      QStringLiteral("Пароль супервизора"), &options.supervisorPassword}};
    // Giving both forms is an error, a file is read, and everything else takes the command line's
    // value. With "-" given for all three, standard input has to supply the administrator's
    // password first, then the catalogue's, then the supervisor's.
    for (const auto &p : passwords) {
        // The two sources might disagree, so the run stops before reading either instead of
        // picking one.
        if (parser.isSet(p.text) && parser.isSet(p.file)) {
            err << QStringLiteral("Задайте только одно из --%1 и --%2")
                       .arg(p.text.names().constFirst(), p.file.names().constFirst())
                << Qt::endl;
            return 2;
        }
        // Also taken when neither form is given: the value is then empty and the choice is left to
        // the installer. An empty text given explicitly is caught by the checks further down.
        if (!parser.isSet(p.file)) {
            *p.into = parser.value(p.text);
            // It is taken, but whoever gave it is told that it stood in the open meanwhile.
            if (parser.isSet(p.text))
                err << QStringLiteral("Внимание: %1 в командной строке виден всем пользователям "
                                      "в списке процессов (ps); задавайте его через --%2.")
                           .arg(p.prompt.toLower(), p.file.names().constFirst())
                    << Qt::endl;
            continue;
        }
        auto read = kestrel::setup::PasswordInput::read(parser.value(p.file), p.prompt);
        if (!read) {
            err << read.error() << Qt::endl;
            return 2;
        }
        // An empty first line must not pass for an absent password: the empty field would make the
        // installer use another one, against what the operator asked for.
        if (read->isEmpty()) {
            err << p.prompt << QStringLiteral(" не задан") << Qt::endl;
            return 2;
        }
        *p.into = *read;
    }
    options.store = parser.value(store);
    // Lower-cased first, so LARGE is accepted too. The word small needs no assignment because
    // options.size starts as Small.
    const QString sizeText = parser.value(size).toLower();
    if (sizeText == QStringLiteral("large")) {
        // options.demo is not touched here: the large size implies the sample firm by itself.
        options.size = InstallOptions::Size::Large;
    } else if (sizeText != QStringLiteral("small")) {
        err << QStringLiteral("Неизвестный размер: %1 (small или large)").arg(sizeText) << Qt::endl;
        return 2;
    }
    bool scaleOk = false;
    options.scale = parser.value(scale).toDouble(&scaleOk);
    if (!scaleOk) {
        err << QStringLiteral("Неверная доля размера: %1").arg(parser.value(scale)) << Qt::endl;
        return 2;
    }
    // isSet() tells an empty password given explicitly from an option left out, as both read as an
    // empty string. The file forms were already checked in the loop.
    if (parser.isSet(adminPassword) && options.adminPassword.isEmpty()) {
        err << QStringLiteral("Пароль администратора не задан") << Qt::endl;
        return 2;
    }
    // An empty password would guard nothing.
    if (parser.isSet(cataloguePassword) && options.cataloguePassword.isEmpty()) {
        err << QStringLiteral("Пароль администратора каталога не задан") << Qt::endl;
        return 2;
    }
    // The same rule as for the administrator: leaving the option out gets a made-up password,
    // giving it empty is an error.
    if (parser.isSet(supervisorPassword) && options.supervisorPassword.isEmpty()) {
        err << QStringLiteral("Пароль супервизора не задан") << Qt::endl;
        return 2;
    }

    // Copying works on an installation that already exists, so none of the install options are
    // passed on. It is tested first: given together with --import-from, the copy runs and the
    // import does not.
    if (parser.isSet(copyTo)) {
        kestrel::setup::StoreCopy copy(parser.value(copyTo));
        // Qt::endl flushes each line, so the operator sees progress while the copy is still
        // running.
        copy.setOutput([&out](const QString &line) { out << line << Qt::endl; });
        if (const auto s = copy.run(); !s) {
            err << s.error() << Qt::endl;
            return 1;
        }
        return 0;
    }

    // The install options go along because the import creates a new installation with them before
    // it reads any rows. Directories left out stay empty here, and the import then looks for the
    // usual ones below sourceDir.
    if (parser.isSet(importFrom)) {
        kestrel::setup::ImportOptions import;
        import.sourceDir = parser.value(importFrom);
        import.referenceDir = parser.value(reference);
        import.cashDir = parser.value(buhbrd);
        import.accountsDir = parser.value(account);
        bool codepageOk = false;
        import.codepage = parser.value(codepage).toInt(&codepageOk);
        // Checks just that the text is a number; whether the page is supported is decided in
        // ParadoxImport::run(). So "abc" ends here with 2, while 1252 passes on to that check.
        if (!codepageOk) {
            err << QStringLiteral("Неверная кодовая страница: %1").arg(parser.value(codepage))
                << Qt::endl;
            return 2;
        }
        import.acceptRefusals = parser.isSet(acceptRefusals);
        kestrel::setup::ParadoxImport paradox(import, options);
        paradox.setOutput([&out](const QString &line) { out << line << Qt::endl; });
        if (const auto s = paradox.run(); !s) {
            out.flush();
            err << s.error() << Qt::endl;
            return 1;
        }
        return 0;
    }

    // The plain installation, reached when neither --copy-to nor --import-from is given.
    Installer installer(options);
    installer.setOutput([&out](const QString &line) { out << line << Qt::endl; });
    if (const auto s = installer.run(); !s) {
        err << s.error() << Qt::endl;
        return 1;
    }
    return 0;
}
