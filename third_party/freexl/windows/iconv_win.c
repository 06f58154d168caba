/* iconv for FreeXL over MultiByteToWideChar and WideCharToMultiByte. */
#include "iconv.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* The target is always UTF-8, so only the source code page is kept. */
struct iconv_code_page
{
    UINT from; /* 1200: UTF-16LE, read directly */
};

/* Names compare case-insensitively; "CP" followed by a digit is read as a number, so "CP1252"
   gives 1252; 0 means the name is unknown. */
static UINT code_page_named(const char *name)
{
    if (_stricmp(name, "UTF-16LE") == 0)
        return 1200;
    if (_stricmp(name, "UTF-8") == 0)
        return CP_UTF8;
    if (_stricmp(name, "ASCII") == 0)
        return 20127;
    if (_stricmp(name, "MacRoman") == 0)
        return 10000;
    if (_strnicmp(name, "CP", 2) == 0 && name[2] >= '0' && name[2] <= '9')
        return (UINT)strtoul(name + 2, NULL, 10);
    return 0;
}

iconv_t iconv_open(const char *tocode, const char *fromcode)
{
    const UINT from = code_page_named(fromcode);
    iconv_t cd;
    /* 1200 is converted without MultiByteToWideChar, so only the other code pages must be
       installed; failure follows iconv's own convention, (iconv_t)-1 with errno. */
    if (_stricmp(tocode, "UTF-8") != 0 || from == 0 || (from != 1200 && !IsValidCodePage(from))) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    cd = malloc(sizeof *cd);
    if (!cd) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    cd->from = from;
    return cd;
}

size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft)
{
    wchar_t *wide;
    int wideLength, written;
    const int owned = cd->from != 1200;
    /* A call with no input, as when flushing, does nothing and reports success. */
    if (!inbuf || !*inbuf || *inbytesleft == 0)
        return 0;
    /* Both bounds keep the lengths within the int parameters of the conversion calls. */
    if (*inbytesleft > 0x3FFFFFFF || *outbytesleft > 0x7FFFFFFF) {
        errno = E2BIG;
        return (size_t)-1;
    }
    if (owned) {
        /* The first call only measures, and MB_ERR_INVALID_CHARS makes a byte that is invalid in
           the code page fail here as EILSEQ. */
        wideLength = MultiByteToWideChar(cd->from, MB_ERR_INVALID_CHARS, *inbuf, (int)*inbytesleft, NULL, 0);
        if (wideLength <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        wide = malloc(sizeof(wchar_t) * (size_t)wideLength);
        if (!wide) {
            errno = ENOMEM;
            return (size_t)-1;
        }
        MultiByteToWideChar(cd->from, 0, *inbuf, (int)*inbytesleft, wide, wideLength);
    } else {
        /* An odd byte count would leave half a UTF-16 unit. */
        if (*inbytesleft % 2 != 0) {
            errno = EINVAL;
            return (size_t)-1;
        }
        wide = (wchar_t *)*inbuf;
        wideLength = (int)(*inbytesleft / 2);
    }
    /* The whole input is converted in one go; if it does not fit, nothing advances and errno is
       E2BIG, so the caller can retry with more room. For example "A\0B\0" as UTF-16LE is 2 wide
       characters and 2 UTF-8 bytes. */
    written = WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, *outbuf, (int)*outbytesleft, NULL, NULL);
    if (owned)
        free(wide);
    if (written <= 0) {
        errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? E2BIG : EILSEQ;
        return (size_t)-1;
    }
    *inbuf += *inbytesleft;
    *inbytesleft = 0;
    *outbuf += written;
    *outbytesleft -= (size_t)written;
    return 0;
}

int iconv_close(iconv_t cd)
{
    free(cd);
    return 0;
}
