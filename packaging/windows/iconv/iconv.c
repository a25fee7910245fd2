/*
 * Implements iconv for Windows by turning each encoding name into a code page and converting one
 * input character per loop through UTF-16. The character's byte length is found for the source
 * page, and its bytes are widened, or copied when the source is already UTF-16LE, then narrowed
 * for the target. A handle holds only the two pages, so no state carries over between calls and a
 * null input is a no-op reset. locale_charset names the ANSI code page.
 */
#include "iconv.h"
#include "localcharset.h"

#include <windows.h>

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kUtf16le = 1200 };

struct converter {
    UINT from, to;
};

/* The code page of an encoding's name, ignoring case, '-' and '_'; 0 when unknown. */
static UINT code_page(const char *name)
{
    static const struct { const char *name; UINT page; } known[] = {
        {"UTF8", CP_UTF8},      {"UTF16LE", kUtf16le},  {"UCS2LE", kUtf16le},
        {"ASCII", 20127},       {"USASCII", 20127},     {"GBK", 936},
        {"GB2312", 936},        {"EUCCN", 936},         {"CP936", 936},
        {"GB18030", 54936},     {"BIG5", 950},          {"SHIFTJIS", 932},
        {"SJIS", 932},          {"LATIN1", 28591},      {"ISO88591", 28591},
        {"MACROMAN", 10000},    {"MACINTOSH", 10000},
    };
    /* The name is upper-cased with '-' and '_' dropped and is cut at 31 characters, so "utf-8" and
       "Utf_8" both become "UTF8". */
    char key[32];
    size_t n = 0, i;
    for (; *name && n + 1 < sizeof key; ++name)
        if (*name != '-' && *name != '_')
            key[n++] = (char)toupper((unsigned char)*name);
    key[n] = 0;
    for (i = 0; i < sizeof known / sizeof known[0]; ++i)
        if (strcmp(key, known[i].name) == 0)
            return known[i].page;
    /* Names outside the table fall back to the number after CP or WINDOWS: "windows-1252" becomes
       "WINDOWS1252" and gives 1252, while "CPX" gives 0. */
    if (strncmp(key, "CP", 2) == 0 && isdigit((unsigned char)key[2]))
        return (UINT)atoi(key + 2);
    if (strncmp(key, "WINDOWS", 7) == 0 && isdigit((unsigned char)key[7]))
        return (UINT)atoi(key + 7);
    return 0;
}

static int usable(UINT page)
{
    CPINFO info;
    /* UTF-8 and UTF-16LE pass without asking Windows. Any other page must be one that GetCPInfo
       accepts, and 0, from an unknown name, never passes. */
    return page == CP_UTF8 || page == kUtf16le || (page != 0 && GetCPInfo(page, &info));
}

iconv_t iconv_open(const char *tocode, const char *fromcode)
{
    const UINT to = code_page(tocode), from = code_page(fromcode);
    struct converter *c;
    if (!usable(to) || !usable(from)) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    c = (struct converter *)malloc(sizeof *c);
    if (!c) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    c->from = from;
    c->to = to;
    return c;
}

int iconv_close(iconv_t cd)
{
    free(cd);
    return 0;
}

/* Bytes in the next character of s: 0 when it cannot start one, -1 when it is cut short. */
static int char_length(UINT page, const unsigned char *s, size_t left)
{
    int n;
    switch (page) {
    case kUtf16le:
        if (left < 2)
            return -1;
        /* In little-endian order the second byte holds the high bits, so 0xD8 to 0xDB there marks
           a high surrogate that needs four bytes. */
        n = (s[1] & 0xFC) == 0xD8 ? 4 : 2; /* a high surrogate takes its low one along */
        return (size_t)n > left ? -1 : n;
    case CP_UTF8:
        /* Bytes 0x80 to 0xC1 and 0xF5 upward cannot start a character; whether the bytes that
           follow are valid is left to MultiByteToWideChar. */
        n = s[0] < 0x80 ? 1 : s[0] < 0xC2 ? 0 : s[0] < 0xE0 ? 2 : s[0] < 0xF0 ? 3 : s[0] < 0xF5 ? 4 : 0;
        return (size_t)n > left ? -1 : n;
    case 54936: /* GB18030: one, two or four bytes */
        if (s[0] < 0x80)
            return 1;
        if (left < 2)
            return -1;
        if (s[1] >= 0x30 && s[1] <= 0x39)
            return left < 4 ? -1 : 4;
        return 2;
    default:
        if (IsDBCSLeadByteEx(page, s[0]))
            return left < 2 ? -1 : 2;
        return 1;
    }
}

size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft)
{
    const struct converter *c = (const struct converter *)cd;
    if (!inbuf || !*inbuf)
        return 0; /* a reset: no shift states here */
    while (*inbytesleft > 0) {
        const unsigned char *s = (const unsigned char *)*inbuf;
        const int length = char_length(c->from, s, *inbytesleft);
        WCHAR wide[2];
        char bytes[8];
        int wides, count;
        /* The input ends inside a character. The pointers stay at its first byte and whatever was
           converted before stays converted, so the caller can add more input and call again. */
        if (length < 0) {
            errno = EINVAL;
            return (size_t)-1;
        }
        if (length == 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        if (c->from == kUtf16le) {
            memcpy(wide, s, (size_t)length);
            wides = length / 2;
        } else {
            /* Two UTF-16 units hold any one character, a surrogate pair included. */
            wides = MultiByteToWideChar(c->from, MB_ERR_INVALID_CHARS, (LPCCH)s, length, wide, 2);
            if (wides <= 0) {
                errno = EILSEQ;
                return (size_t)-1;
            }
        }
        if (c->to == kUtf16le) {
            count = wides * 2;
            memcpy(bytes, wide, (size_t)count);
        } else if (c->to == CP_UTF8 || c->to == 54936) {
            /* These two pages are called without WC_NO_BEST_FIT_CHARS or a defaulted flag, which
               Windows refuses for them; both can encode every character. */
            count = WideCharToMultiByte(c->to, 0, wide, wides, bytes, sizeof bytes, NULL, NULL);
        } else {
            /* A character the code page lacks is an error, never a best-fit look-alike or '?'. */
            BOOL defaulted = FALSE;
            count = WideCharToMultiByte(c->to, WC_NO_BEST_FIT_CHARS, wide, wides, bytes, sizeof bytes, NULL,
                                        &defaulted);
            if (defaulted)
                count = 0;
        }
        if (count <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        /* Nothing is written or consumed for a character that does not fit, so the caller can
           empty the output and resume at the same input. */
        if ((size_t)count > *outbytesleft) {
            errno = E2BIG;
            return (size_t)-1;
        }
        memcpy(*outbuf, bytes, (size_t)count);
        *outbuf += count;
        *outbytesleft -= (size_t)count;
        *inbuf += length;
        *inbytesleft -= (size_t)length;
    }
    return 0;
}

const char *locale_charset(void)
{
    /* Each call rewrites this buffer; page 936, for example, gives "CP936". */
    static char name[16];
    const UINT page = GetACP();
    if (page == CP_UTF8)
        return "UTF-8";
    snprintf(name, sizeof name, "CP%u", page);
    return name;
}
