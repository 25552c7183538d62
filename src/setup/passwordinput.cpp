/*
 * Reads one password as UTF-8 text, from a named file, from piped input or from a terminal with
 * echo switched off. The source string selects the path, and a lone "-" means standard input. The
 * three paths share one rule: the line end is dropped, whether LF or CRLF, and other characters,
 * spaces included, stay part of the password.
 */
#include "passwordinput.h"

#include <QFile>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace kestrel::setup {

namespace {

// One line, byte by byte: a buffered read would swallow the lines of the passwords after it.
QByteArray readLine(int fd)
{
    QByteArray line;
    char ch = 0;
    while (::read(fd, &ch, 1) == 1 && ch != '\n')
        line.append(ch);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

Result<QString> PasswordInput::read(const QString &source, const QString &prompt)
{
    if (source == QStringLiteral("-"))
        return readStandardInput(prompt);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::failure(QStringLiteral("Не удается прочитать файл пароля %1: %2")
                                            .arg(source, file.errorString()));
    QByteArray text = file.readLine();
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return QString::fromUtf8(text);
}

Result<QString> PasswordInput::readStandardInput(const QString &prompt)
{
    if (!::isatty(STDIN_FILENO))
        return QString::fromUtf8(readLine(STDIN_FILENO));
    termios saved = {};
    // The current settings are kept so that exactly these can be put back after the line is read.
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        return Result<QString>::failure(QStringLiteral("Не удается отключить эхо терминала"));
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    // The prompt goes to stderr, so redirected standard output stays free of it.
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fputs(": ", stderr);
    std::fflush(stderr);
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) != 0)
        return Result<QString>::failure(QStringLiteral("Не удается отключить эхо терминала"));
    const QByteArray line = readLine(STDIN_FILENO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // With echo off the user's Enter is not shown, so the line break is written here.
    std::fputs("\n", stderr);
    return QString::fromUtf8(line);
}

} // namespace kestrel::setup
