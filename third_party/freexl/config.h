/* What freexl.c asks of config.h, on Linux and with MinGW alike. */
#define HAVE_ICONV_H 1
#define HAVE_MATH_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDIO_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define PACKAGE "freexl"
#define VERSION "1.0.6"
