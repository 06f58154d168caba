#include "PseudoTerminal.h"

#include "AppError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// A test and tool library: CMake builds it only where pseudo-terminals exist.
#ifndef Q_OS_UNIX
#error "pseudo-terminals need a Unix system"
#endif
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

AppError systemError(const char *what)
{
    return AppError(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        throw systemError("posix_openpt");
    char name[128];
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name) != 0) {
        const AppError error = systemError("pseudo-terminal");
        close();
        throw error;
    }
    m_slave = QString::fromLocal8Bit(name);

    // Raw from the start: the line discipline's defaults would swallow ^S, ^Q, ^C
    // and turn CR into LF in whatever arrives before the capture sets its own mode.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios tio {};
        if (tcgetattr(slave, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(slave, TCSANOW, &tio);
        }
        ::close(slave);
    }
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return m_master >= 0;
}

QByteArray PseudoTerminal::read()
{
    QByteArray got;
    char buffer[256];
    ssize_t n;
    while (m_master >= 0 && (n = ::read(m_master, buffer, sizeof buffer)) > 0)
        got.append(buffer, qsizetype(n));
    return got;
}

void PseudoTerminal::close()
{
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}
