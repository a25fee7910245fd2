/* libcharset's one function, which libfreexl's configure asks for: the ANSI code page's name. */
#ifndef TANVEL_LOCALCHARSET_H
#define TANVEL_LOCALCHARSET_H

#ifdef __cplusplus
extern "C" {
#endif

const char *locale_charset(void);

#ifdef __cplusplus
}
#endif

#endif
