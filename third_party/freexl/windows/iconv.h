/* The part of iconv that FreeXL uses: one-way conversion to UTF-8 from a
   Windows code page ("CP1252", "UTF-16LE", "ASCII", "MacRoman"), whole buffers. */
#ifndef FIELDTRIALS_ICONV_H
#define FIELDTRIALS_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct iconv_code_page *iconv_t;

iconv_t iconv_open(const char *tocode, const char *fromcode);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
