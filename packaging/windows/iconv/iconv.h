/* iconv for the Windows build: Debian has no iconv library for MinGW. Converts between UTF-8,
 * UTF-16LE and the Windows code pages (GBK = 936, GB18030 = 54936, CP1252, ...) through
 * MultiByteToWideChar / WideCharToMultiByte, one character at a time, with the POSIX errors
 * (E2BIG, EILSEQ, EINVAL). Enough for tanvel's GBK text and libfreexl's cells. */
#ifndef TANVEL_ICONV_H
#define TANVEL_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *iconv_t;

iconv_t iconv_open(const char *tocode, const char *fromcode);
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
