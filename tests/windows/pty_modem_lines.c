/* Loaded into Wine (LD_PRELOAD) so that a pseudo-terminal answers for its modem
 * lines as a serial port does. While it waits for bytes, Wine asks the port for
 * them (TIOCMGET); a pseudo-terminal refuses, and Wine then ends the wait with
 * error 995, which a Windows program takes for a lost device. For pseudo-terminal
 * slaves only, the four modem-line requests are answered here: DSR, CTS and DCD
 * up, DTR and RTS as last set. Every other call goes through.
 *   gcc -shared -fPIC -o pty_modem_lines.so pty_modem_lines.c -ldl */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

/* Unix 98 pseudo-terminal slaves: device majors 136 to 143. */
static int is_pty_slave(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

static const int raised = TIOCM_DSR | TIOCM_CTS | TIOCM_CAR;
static const int settable = TIOCM_DTR | TIOCM_RTS;
static int set_lines = TIOCM_DTR | TIOCM_RTS;

int ioctl(int fd, unsigned long request, ...)
{
    static int (*next)(int, unsigned long, ...);
    va_list args;
    va_start(args, request);
    void *arg = va_arg(args, void *);
    va_end(args);
    if (!next)
        next = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");

    if ((request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC)
        && arg && is_pty_slave(fd)) {
        int *lines = arg;
        switch (request) {
        case TIOCMGET: *lines = raised | set_lines; break;
        case TIOCMSET: set_lines = *lines & settable; break;
        case TIOCMBIS: set_lines |= *lines & settable; break;
        case TIOCMBIC: set_lines &= ~(*lines & settable); break;
        }
        return 0;
    }
    return next(fd, request, arg);
}
